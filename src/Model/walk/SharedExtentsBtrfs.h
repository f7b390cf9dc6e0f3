#pragma once

#include <tbb/enumerable_thread_specific.h>

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

// btrfs's own records of a subvolume's files, read as administrator: the extents each file
// uses, whether another file uses them too, and what compressed extents take on the disk.
// One search over a folder's inodes and one over their extents replace a map asked of the
// kernel for every file, which costs far more, and they give the compressed size the maps
// cannot. The records tell sharing exactly only where no two subvolumes share a tree block,
// so a subvolume that was snapshotted, or is a snapshot, is left to the maps.
class BtrfsRecords {
public:
    // The records of the subvolume that `fd` (a folder) lies in, when they can be read and
    // tell sharing exactly; nothing otherwise (not administrator, not btrfs, snapshots).
    // Changes not yet committed are committed first: a reflink shows in the records of the
    // extents only once its transaction is.
    static std::unique_ptr<BtrfsRecords> open(int fd);

    struct File {
        std::uint64_t ino = 0;
        bool known = false;            // false: the records could not tell; ask for its map
        bool compressed = false;
        std::int64_t compressedSaving = 0;   // its blocks as stat counts them, less what its compressed extents take
        std::vector<std::pair<std::uint64_t, std::uint64_t>> shared;   // [start, end) on the disk
    };
    // The records of the files `inos` of one folder (`fd`, in this subvolume), in the same
    // order.
    std::vector<File> read(int fd, std::span<const std::uint64_t> inos) const;

    explicit BtrfsRecords(std::uint64_t tree) : tree_(tree) {}

private:
    std::uint64_t tree_;   // the subvolume's tree
    // Per reader, the extents found used by several files: their disk bytes, by start.
    mutable tbb::enumerable_thread_specific<std::unordered_map<std::uint64_t, std::uint64_t>> manyUse_;
};
