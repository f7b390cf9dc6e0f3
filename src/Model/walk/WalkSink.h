#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string_view>

// What a walk reports of every entry it meets, besides the folded tree it builds, for a
// writer that must see each one (the export). Branches of the walk run in parallel: each
// writes to its own stream, and a finished branch is joined into its parent's stream in the
// order of the folders, so every folder's entries stay together.
class WalkSink {
public:
    class Stream {
    public:
        virtual ~Stream() = default;
    };

    enum class Type : std::uint8_t { folder, file, other };
    // Why a folder was left out of the walk.
    enum class Excluded : std::uint8_t { otherDevice, kernelFiles, pattern };

    struct Entry {
        std::string_view name;
        std::int64_t apparent = 0;   // st_size
        std::int64_t allocated = 0;  // st_blocks × 512
        std::uint64_t dev = 0;
        std::uint64_t ino = 0;
        std::int64_t links = 1;
        Type type = Type::file;

        static Entry of(std::string_view name, const struct stat& st)
        {
            const Type type = S_ISDIR(st.st_mode) ? Type::folder : S_ISREG(st.st_mode) ? Type::file : Type::other;
            return {name, std::int64_t(st.st_size), std::int64_t(st.st_blocks) * 512, std::uint64_t(st.st_dev),
                    std::uint64_t(st.st_ino), std::int64_t(st.st_nlink), type};
        }
    };

    virtual ~WalkSink() = default;

    // The stream the walk starts on.
    virtual Stream& top() = 0;
    // A stream for one parallel branch, to be joined once the branch is done.
    virtual std::unique_ptr<Stream> fork() = 0;
    virtual void join(Stream& into, std::unique_ptr<Stream> branch) = 0;

    // A folder is about to be listed; its entries and its subfolders follow, then folderEnd.
    virtual void folderBegin(Stream& s, const Entry& folder) = 0;
    // The folder begun last could not be listed to the end: what was written of it is
    // dropped, and it stays as an empty unreadable folder (folderEnd still follows).
    virtual void folderFailed(Stream& s, const Entry& folder) = 0;
    // A folder that could not be opened at all: complete in itself.
    virtual void folderUnreadable(Stream& s, const Entry& folder) = 0;
    virtual void folderEnd(Stream& s) = 0;
    // Anything that is not a folder, every hard link to a file included.
    virtual void item(Stream& s, const Entry& entry) = 0;
    virtual void excluded(Stream& s, std::string_view name, Excluded why) = 0;
};
