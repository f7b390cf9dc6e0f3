#pragma once
// What a scanned item was when the scan saw it, and the check, when it is collected and
// again just before it is deleted, that its path still leads to that very item.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

class FSNode;
class FSTree;

// The item a scan saw: the same device, inode and kind (a folder or not) means the same
// item, and a file must still measure what the scan measured.
struct ItemIdentity {
    // A file's size as its scan measured it.
    struct Size {
        std::int64_t bytes = 0;
        bool apparent = false;   // the size the file claims, rather than its allocated blocks
        bool operator==(const Size&) const = default;
    };

    dev_t device = 0;   // full width
    ino_t inode = 0;
    bool folder = false;
    // Absent for a folder, whose size is its contents', and for another name of a
    // hard-linked file, which carries no bytes.
    std::optional<Size> size;

    bool operator==(const ItemIdentity&) const = default;

    // Whether the item examined as `st` (not following a final link) is this one.
    bool matches(const struct stat& st) const;
    enum class Found { same, changed, gone };
    // What `path` names now against this item, looked up from "/" following no link on the way.
    Found at(const std::string& path) const;

    // What `path` names now, without following a final link, whatever its size; nothing
    // when it is gone.
    static std::optional<ItemIdentity> of(const std::string& path);
    // What the scan of `tree` saw of `node`, measured by apparent sizes or not; nothing when
    // the scan did not keep it (a scan file of an older version, an import).
    static std::optional<ItemIdentity> scanned(const FSNode& node, const FSTree& tree, bool apparentSizes);
};

// An open descriptor, closed when it goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A collected item found again: the folder that holds it, reached from "/" one name at a
// time without following any link, and the item's name in it.
struct FoundItem {
    UniqueFd folder;
    std::string name;
};

// Walks `path` (absolute, without "." or "..") from "/" and checks that it still names
// the item of `identity`. Nothing when a folder on the way has become a link, or the item
// is gone or is another one now.
std::optional<FoundItem> findItem(const std::string& path, const ItemIdentity& identity);
