#pragma once

#include <tbb/enumerable_thread_specific.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class BtrfsRecords;
class FSNode;
class FSTree;
class SeenFiles;
struct FoldSlot;
struct SharingPartner;

// The extents that files of a copy-on-write volume (btrfs, XFS) share, gathered while the
// walk examines each regular file, so that shared bytes count once in a scan. At the end
// each stretch of the disk that several files use is carried by the one of them with the
// lowest inode, whatever order the walkers met them in; the others lose those bytes from
// their size and show them as shared (the tree's SharedBytes). On any other volume nothing
// is read. The walkers hand over each folder's files; threads of its own read the maps
// meanwhile, each with a descriptor table of its own, since opening and closing a file in
// the table every walker shares waits on one lock.
class SharedExtents {
public:
    // Where a file's bytes end up: its own node, the folder it folds into, or, for a file
    // with several links, wherever its carrying name puts them.
    struct Holder {
        FSNode* node = nullptr;
        FoldSlot* slot = nullptr;
        bool linked = false;
    };

    // The regular files of one folder whose maps are wanted, gathered while it is listed.
    class Batch {
    public:
        void add(const char* name, std::uint64_t ino, std::int64_t allocated, Holder holder);
        bool empty() const { return files_.empty(); }

    private:
        friend class SharedExtents;
        struct Wanted {
            std::uint32_t nameAt;   // in names_, ended by a zero
            std::uint64_t ino;
            std::int64_t allocated;
            Holder holder;
        };
        std::string folder_;   // its path, for a reader to open it again
        std::uint64_t dev_ = 0, ino_ = 0;
        std::string names_;
        std::vector<Wanted> files_;
    };

    SharedExtents();
    ~SharedExtents();
    SharedExtents(const SharedExtents&) = delete;
    SharedExtents& operator=(const SharedExtents&) = delete;

    // Whether the volume holding `path` can share extents between files.
    static bool volumeShares(const char* path);
    // Extent maps asked of the kernel by this process so far, for checking that a walk of
    // a volume that shares nothing asks for none.
    static std::int64_t mapsRead() { return mapsRead_.load(std::memory_order_relaxed); }
    // Whether btrfs's records may stand in for the maps (they may unless told otherwise); for
    // comparing the two.
    static void allowRecords(bool allowed) { recordsAllowed_.store(allowed, std::memory_order_relaxed); }

    // Starts the readers, for the walk of `root`. As administrator on btrfs, the volume's
    // own records stand in for the maps where they can (BtrfsRecords).
    void enable(const std::string& root);
    bool enabled() const { return enabled_; }

    // Has the maps of the batch's files read, their folder being at `folder` and open as
    // `dirFd` now. A reader
    // takes them, or, when the readers are far behind or the folder's path too long to open
    // again, the caller reads them at once. The files whose map shows shared extents are kept.
    void submit(Batch&& batch, const std::string& folder, int dirFd);

    // When the walk is of one folder of a scan: reads the maps of the files outside it that
    // share with its files (on the device `dev`), so that the stretches they share are
    // measured again; their records have no carrier, as they are not in the walk's tree.
    void readPartners(std::span<const SharingPartner> partners, std::uint64_t dev);

    // Once the tree's root is set, before `links` settles: learns where each linked file's
    // bytes will go.
    void learnLinks(const SeenFiles& links);
    // Once the links are settled: takes each shared stretch's bytes from every file but its
    // carrier, and records in the tree what each item shares. The result is the bytes taken,
    // with what compressed extents read from btrfs's records take less than their blocks.
    // Waits for the readers first.
    std::int64_t settle(FSTree& tree);

private:
    class Readers;

    struct Range {
        std::uint64_t start, end;   // on the disk, in bytes
    };
    struct FileMap {
        std::uint64_t ino;
        std::int64_t allocated;
        Holder holder;
        std::vector<Range> shared;
        std::int64_t compressedSaving = 0;   // its blocks less what its compressed extents take
        bool partner = false;                // outside the folder walked (readPartners)
    };
    struct Gathered {
        std::vector<FileMap> files;
        std::int32_t unknownFiles = 0;
        std::int64_t unknownBytes = 0;
        std::int32_t compressedFiles = 0;
        std::int64_t compressedBytes = 0;
    };

    FSNode* placeOf(const FileMap& file, const FSTree& tree) const;
    // Reads the maps of the batch's files through `dirFd`, the descriptor of its folder.
    void readBatch(const Batch& batch, int dirFd);
    // Opens the batch's folder again, on a reader's own descriptor table, and reads them.
    void readElsewhere(const Batch& batch);
    // Reads the batch's files from btrfs's records; those they cannot tell are left to the maps.
    void readRecords(const Batch& batch, int dirFd, Gathered& mine);
    // Reads the map of one file of the folder `dirFd`, on the thread whose record is `mine`.
    void readFile(int dirFd, const Batch& batch, const Batch::Wanted& file, Gathered& mine);
    // The shared extents of the open file `fd`, and whether any is compressed; false when
    // the kernel refuses its map.
    static bool readMap(int fd, std::vector<Range>& shared, bool& encoded);

    bool enabled_ = false;
    std::unique_ptr<Readers> readers_;
    std::unique_ptr<BtrfsRecords> records_;
    tbb::enumerable_thread_specific<Gathered> gathered_;
    std::vector<std::pair<std::uint64_t, Holder>> links_;   // sorted by inode
    static std::atomic<std::int64_t> mapsRead_;
    static std::atomic<bool> recordsAllowed_;
};
