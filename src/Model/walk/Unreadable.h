#pragma once
// Folders a walk could not read, kept so that the user can see which ones and why: an
// unreadable folder can be small enough to vanish from the chart, and a whole-disk scan as
// an ordinary user skips many.

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class FSNode;

struct UnreadableFolder {
    enum class Reason : std::uint8_t { permission, ioError, vanished, tooManyOpen, unknown };
    std::string path;   // the file system's own bytes
    Reason reason = Reason::unknown;

    static Reason fromErrno(int error);
    // Why, in words: "permission denied", "input/output error", "vanished during the scan", …
    QString why() const;
    bool operator==(const UnreadableFolder&) const = default;
};

// The first `cap` unreadable folders of a walk; the rest are only counted.
struct UnreadableFolders {
    static constexpr std::size_t cap = 1000;
    std::vector<UnreadableFolder> listed;
    std::int64_t omitted = 0;

    void add(UnreadableFolder folder);
    std::int64_t total() const { return std::int64_t(listed.size()) + omitted; }
    // For a tree whose walk's reasons were not kept (a saved scan): every unreadable folder
    // below `root`, root included, with an unknown reason. Unreadable folders are never
    // folded, so the tree holds them all.
    static UnreadableFolders fromTree(const FSNode* root);
    bool operator==(const UnreadableFolders&) const = default;
};
