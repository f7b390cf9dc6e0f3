#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

class FSNode;
class FSTree;

// Which files of a scan use the stretches of the disk that more than one file or name
// uses, kept after the walk: files with several names, and files of a copy-on-write volume
// whose extents are shared. Only those files are kept, so most scans keep nothing. With it,
// what deleting some items would give back is known without asking the disk again, and
// after a deletion the bytes the files left still use are charged to them once more.
class DiskOwners {
public:
    struct File {
        std::uint64_t ino = 0;
        std::int64_t allocated = 0;     // its blocks, as the scan's rules measure them
        std::int64_t sharedRefs = 0;    // bytes of its shared extents, as often as it uses them
        std::int64_t charged = 0;       // what its carrier's size holds of it
        FSNode* carrier = nullptr;      // where that is: its node, or the folder it folds into
        std::int32_t links = 1;         // its names on the volume
        std::vector<FSNode*> names;     // where each name the walk met lies (linked files only)
        // With no carrier: a file the record no longer places (its names were walked again
        // and not met, or a scan file lost them); it keeps its stretches in use and never goes.
    };
    // A stretch of the disk several references share, and the files using it: the first of
    // them, by inode, carries it.
    struct Ref {
        std::uint32_t file;
        std::int32_t count;
    };
    struct Stretch {
        std::uint64_t length;
        std::uint32_t firstRef, refs;   // its files, in `refs()`
    };
    // Bytes that files of a folder walked again share with files outside it that the record
    // does not hold: a copy made since of a file that shared nothing when it was scanned (or a
    // file outside the scan). Deleting items apart from the folder may free that much less
    // than the rest of the record tells, until the whole scan is walked again.
    struct UnplacedSharing {
        FSNode* folder;
        std::int64_t bytes;
    };

    // ---- Built at the end of a walk: linked files first, then the sharing of extents.
    void addLinked(std::uint64_t ino, std::int64_t bytes, std::int32_t links, FSNode* carrier, std::vector<FSNode*> names);
    // Room for `files` more records, so that a walk's end grows the record once.
    void reserve(std::size_t files) { files_.reserve(files_.size() + files); }
    // The record of file `ino`, made when it has none; its index.
    std::uint32_t fileOf(std::uint64_t ino);
    File& file(std::uint32_t index) { return files_[index]; }
    void addStretch(std::uint64_t length, std::span<const Ref> refs);
    void built() { byIno_ = {}; }

    bool empty() const { return files_.empty(); }
    const std::vector<File>& files() const { return files_; }
    const std::vector<Stretch>& stretches() const { return stretches_; }
    const std::vector<Ref>& refs() const { return refs_; }
    const std::vector<UnplacedSharing>& unplacedSharing() const { return unplaced_; }
    // Their bytes, all folders together.
    std::int64_t unplacedBytes() const;
    // The record as a scan file kept it; false, and nothing kept, when it does not hold
    // together (a stretch beyond the references, a reference to no file).
    bool restore(std::vector<File> files, std::vector<Stretch> stretches, std::vector<Ref> refs,
                 std::vector<UnplacedSharing> unplaced = {});

    // What deleting `items` (disjoint items of the tree) would give back to the volume: their
    // size, less what files outside them still use, and less the extents that something
    // outside the scan shares (a copy elsewhere, a snapshot).
    std::int64_t freedIfDeleted(std::span<FSNode* const> items) const;
    // For every item at once, what deleting it alone would free less its size, where that
    // is not 0 (the walk's own tree: nothing taken out of it).
    std::unordered_map<const FSNode*, std::int64_t> freedLessSize() const;
    // Once `items` are deleted: the files they held leave the record, and the bytes the
    // files left still use are charged to them (another name of a linked file, the next
    // file by inode of a shared extent). Records each item's shared bytes and the scan's
    // saving afresh. The result is the bytes charged again.
    std::int64_t forget(std::span<FSNode* const> items, FSTree& tree);

    // A folder walked again: `old`, still in the tree, gives way to `fresh`, the copy of a
    // walk of it whose record is `walked`, its nodes found in the tree by `copyOf`. Names in
    // `old` leave the record; the walk's files come in, one record a file with the names it
    // has outside too (matched by inode when `sameVolume`). The stretches the folder's files
    // shared with files outside it are kept: the walk of the folder alone cannot measure
    // them again, so a file of the folder that shares with outside is taken as still using
    // them, and a stretch the walk saw within the folder that may be one of them counts as
    // used by something that is never deleted: what deleting frees is never said larger.
    // The result is what the folder's files share with files the record does not hold, more
    // than they did (`unplacedSharing`).
    std::int64_t replaceFolder(const FSNode* old, FSNode* fresh, const DiskOwners& walked,
                       const std::function<FSNode*(const FSNode*)>& copyOf, bool sameVolume);
    // Charges each file as the walk's end does, the first user of a stretch carrying it, every
    // total above corrected, and records each item's shared bytes and the scan's saving
    // afresh; a file marked in `carrierWent` lost its carrier and is charged anew in full.
    // The result is the bytes charged again.
    std::int64_t chargeAfresh(FSTree& tree, const std::vector<bool>& carrierWent = {});
    // A file whose carrying name a folder walked again lost: `node`, outside it, carries its
    // `bytes` now; `links`: its names on the volume now.
    void carriedAgain(std::uint64_t ino, FSNode* node, std::int64_t bytes, std::int32_t links);

private:
    class Inside;

    // What deleting `items` may free less than the rest of the record tells (`unplacedSharing`).
    std::int64_t unplacedLess(std::span<FSNode* const> items) const;

    std::vector<File> files_;
    std::vector<Stretch> stretches_;
    std::vector<Ref> refs_;
    std::vector<UnplacedSharing> unplaced_;
    // While built, and only once the sharing of extents asks for it: a walk of a volume
    // without shared extents never needs it.
    std::unordered_map<std::uint64_t, std::uint32_t> byIno_;
};
