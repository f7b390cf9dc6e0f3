#pragma once

#include <tbb/enumerable_thread_specific.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class FSNode;
class FSTree;
class SeenFiles;
struct FoldSlot;

// The extents that files of a copy-on-write volume (btrfs, XFS) share, gathered while the
// walk examines each regular file, so that shared bytes count once in a scan. At the end
// each stretch of the disk that several files use is carried by the one of them with the
// lowest inode, whatever order the walkers met them in; the others lose those bytes from
// their size and show them as shared (the tree's SharedBytes). On any other volume nothing
// is read. Files on many threads are offered at once.
class SharedExtents {
public:
    // Where a file's bytes end up: its own node, the folder it folds into, or, for a file
    // with several links, wherever its carrying name puts them.
    struct Holder {
        FSNode* node = nullptr;
        FoldSlot* slot = nullptr;
        bool linked = false;
    };

    // Whether the volume holding `path` can share extents between files.
    static bool volumeShares(const char* path);
    // Extent maps asked of the kernel by this process so far, for checking that a walk of
    // a volume that shares nothing asks for none.
    static std::int64_t mapsRead() { return mapsRead_.load(std::memory_order_relaxed); }

    void enable() { enabled_ = true; }
    bool enabled() const { return enabled_; }

    // Reads the extent map of the regular file `name` of the folder `dirFd`, inode `ino`,
    // `allocated` bytes; keeps it when some of it is shared. `holder` is asked only then.
    void read(int dirFd, const char* name, std::uint64_t ino, std::int64_t allocated,
              const std::function<Holder()>& holder);

    // Once the tree's root is set, before `links` settles: learns where each linked file's
    // bytes will go.
    void learnLinks(const SeenFiles& links);
    // Once the links are settled: takes each shared stretch's bytes from every file but its
    // carrier, and records in the tree what each item shares. The result is the bytes taken.
    std::int64_t settle(FSTree& tree);

private:
    struct Range {
        std::uint64_t start, end;   // on the disk, in bytes
    };
    struct FileMap {
        std::uint64_t ino;
        std::int64_t allocated;
        Holder holder;
        std::vector<Range> shared;
    };
    struct Gathered {
        std::vector<FileMap> files;
        std::int32_t unknownFiles = 0;
        std::int64_t unknownBytes = 0;
        std::int32_t compressedFiles = 0;
        std::int64_t compressedBytes = 0;
    };

    FSNode* placeOf(const FileMap& file, const FSTree& tree) const;

    bool enabled_ = false;
    tbb::enumerable_thread_specific<Gathered> gathered_;
    std::vector<std::pair<std::uint64_t, Holder>> links_;   // sorted by inode
    static std::atomic<std::int64_t> mapsRead_;
};
