#pragma once

#include "Model/tree/DiskOwners.h"
#include "Model/tree/FSNode.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

// The binary form of a scan: a 4-byte magic, then the root's record, the scan's header and
// every record below the root, depth first, then the hard links the scan met; little-endian,
// no padding (docs/scan-file.md). Files of the first version ("OBS1") have neither header,
// inodes nor links, and are still read, as are files of the second version ("OBS2"), which lack
// the bytes each item shares elsewhere, what the scan saved by sharing, and the kinds of the
// small files each folder folded (these then count as "other"). The third version ("OBS3")
// writes each record with bytes shared elsewhere carrying them after its flags, and after
// the links what sharing saved, then the kinds of what folders folded. The fourth ("OBS4")
// adds, between the two, the record of which files use the blocks that several names or
// files share (DiskOwners), for what deleting frees; a third-version file reads without it,
// and what deleting frees is then each item's size, as for a scan that shared nothing. The
// fifth ("OBS5") adds after that record the folders whose files share with files it does
// not hold (DiskOwners::UnplacedSharing); a fourth-version file has none.
namespace ScanFile {
constexpr std::uint32_t magic = 0x4F425335;     // "OBS5", what the writer writes
constexpr std::uint32_t magicV4 = 0x4F425334;   // "OBS4": no folders sharing with files not held
constexpr std::uint32_t magicV3 = 0x4F425333;   // "OBS3": no record of the files that share blocks
constexpr std::uint32_t magicV2 = 0x4F425332;   // "OBS2": no shared bytes, no kinds of folded files
constexpr std::uint32_t magicV1 = 0x4F425331;   // "OBS1": no header, inodes or links
// Whether a file starting with these 4 bytes (read little-endian) is a scan file.
constexpr bool knownMagic(std::uint32_t m)
{
    return m == magic || m == magicV4 || m == magicV3 || m == magicV2 || m == magicV1;
}
// Records nested deeper than this make a load fail, and a tree deeper than this is not
// written: no real tree gets near it.
constexpr int maxDepth = 4096;
constexpr std::uint32_t maxChildren = 50'000'000;
// A file larger than this is refused unread: far beyond the scan of any real disk.
constexpr std::int64_t maxBytes = std::int64_t(1) << 36;

// One node as the file holds it; its children's records follow it (and theirs).
struct Record {
    FSNode::Kind kind;
    bool unreadable;
    std::int64_t size;
    std::int64_t smallSize;
    std::int32_t smallCount;
    std::int32_t itemCount;
    std::uint32_t childCount;
    std::string_view name;    // the file's bytes: valid while they are
    std::string_view title;   // the root's alone; empty for none
    std::uint64_t inode = 0;  // 0 in files of the first version
    bool extraLink = false;
    std::int64_t shared = 0;  // bytes counted under another item (third version)
    int depth = 0;            // folders between it and the root (0: the root)
};

// Told, every few megabytes, how far a reading from start to end has got: nothing before
// that offset is read again.
using Passed = std::function<void(std::size_t offset)>;

// One hard-linked file the scan met: its inode and the path below the root (bytes, no
// leading slash) of the name that carries its blocks.
using Link = std::pair<std::uint64_t, std::string_view>;

// Reads a file's records one at a time, in the file's order, checking each as it comes:
// the magic, short reads, safe names, the depth, the number of children against what the
// rest of the file can hold, and siblings of one name. The record that completes the tree
// comes only when what follows it (the links) reads well and ends the file exactly. Once
// anything is wrong, no more records come.
class Cursor {
public:
    explicit Cursor(std::span<const std::byte> bytes, Passed passed = {});

    // The next record; nothing once the file is short, impossible or unsafe, or the tree is
    // complete. The depth is the cursor's own count; the argument is kept for older callers.
    std::optional<Record> next();
    std::optional<Record> next(int /*depth*/) { return next(); }
    bool ok() const { return ok_; }
    // Whether the whole tree and what follows it have been read, and the file ends there.
    bool complete() const { return complete_; }
    std::uint32_t version() const { return version_; }

    // Known once the root's record has been read (version 2; empty and none for version 1).
    std::string_view header() const { return header_; }
    std::optional<std::uint64_t> device() const { return device_; }
    // Known once the tree is complete.
    const std::vector<Link>& links() const { return links_; }
    // Known once the tree is complete (third version; zero before it): what the scan saved by
    // sharing and the files whose sharing is unknown.
    std::int64_t saved() const { return saved_; }
    std::int32_t unknownFiles() const { return unknownFiles_; }
    std::int64_t unknownBytes() const { return unknownBytes_; }
    // The kinds of the small files folded into folders, by the folder's place among the
    // records (the root is 0); empty before the third version.
    using Folded = std::pair<std::uint32_t, TypeCounts>;
    const std::vector<Folded>& folded() const { return folded_; }
    // The record of the files that share blocks (fourth version; empty before it), their
    // places in the tree given by the place of the record (the root is 0), or `noPlace`.
    static constexpr std::uint32_t noPlace = ~std::uint32_t(0);
    struct Owner {
        std::uint64_t ino = 0;
        std::int64_t allocated = 0, sharedRefs = 0, charged = 0;
        std::uint32_t carrier = noPlace;
        std::int32_t links = 1;
        std::vector<std::uint32_t> names;
    };
    const std::vector<Owner>& owners() const { return owners_; }
    const std::vector<DiskOwners::Stretch>& ownerStretches() const { return ownerStretches_; }
    const std::vector<DiskOwners::Ref>& ownerRefs() const { return ownerRefs_; }
    // The folders whose files share with files the record does not hold, by their places,
    // with the bytes (fifth version; empty before it).
    const std::vector<std::pair<std::uint32_t, std::int64_t>>& unplacedSharing() const { return unplaced_; }

private:
    bool take(std::size_t width);
    template <typename T>
    T read();
    std::string_view text(std::uint32_t length);
    bool readHeader();
    bool readTail();
    bool readFolded();
    bool readOwners();
    bool readUnplaced();
    // One more record at the depth of the innermost open folder, and the folders it closes.
    bool placed(const Record& r);
    bool siblingsDiffer(std::size_t level);

    std::span<const std::byte> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
    bool complete_ = false;
    std::uint32_t version_ = 0;
    Passed passed_;
    std::size_t tellAt_;     // where `passed_` is told next; never without one
    std::string_view header_;
    std::optional<std::uint64_t> device_;
    std::vector<Link> links_;
    std::int64_t saved_ = 0;
    std::int32_t unknownFiles_ = 0;
    std::int64_t unknownBytes_ = 0;
    std::vector<Folded> folded_;
    std::vector<Owner> owners_;
    std::vector<DiskOwners::Stretch> ownerStretches_;
    std::vector<DiskOwners::Ref> ownerRefs_;
    std::vector<std::pair<std::uint32_t, std::int64_t>> unplaced_;
    std::uint64_t records_ = 0;     // read so far
    // The folders open from the root down: how many of their children are still to come,
    // and the names of those that came. Kept for their memory as folders close.
    struct Open {
        std::uint32_t left = 0;
        std::vector<std::pair<std::string_view, bool>> names;   // the name, and whether hidden space
    };
    std::vector<Open> open_;
    std::size_t depth_ = 0;         // folders open now
    std::uint64_t pending_ = 0;     // records still to come
};

// The facts a store keeps in the file beside the tree, so that a lost index can be rebuilt
// from its files: a JSON object the store makes and reads; this file only carries it.
struct Header {
    QByteArray json;
    std::uint32_t room = 0;   // spaces after it, so that it can be rewritten in place longer
};

// The whole file of a tree: its bytes, or why it cannot be written (nothing then).
struct Encoding {
    QByteArray bytes;
    std::size_t headerAt = 0;   // where the header's length starts
    std::optional<QString> problem;
    bool gaveWay = false;   // a change of the tree waited: nothing is encoded, try again
};
// The file for `tree` as if the `collected` (detached) nodes were still in place: each at
// its sorted place among its parent's children, every total above it grown by it. Other
// detached nodes are not in it. A tree nested deeper than maxDepth is not written. Read under
// `yieldTo` held shared, it gives way to a change of the tree (`gaveWay`).
Encoding encode(const FSTree& tree, const Header& header, std::span<FSNode* const> collected = {},
                const ShapeLock* yieldTo = nullptr);
// The file for the tree below `root`, without header, device or links; empty when too deep.
QByteArray encode(const FSNode& root);
// The header block as it stands at `Encoding::headerAt`, `room` bytes of it free: nothing
// when `json` does not fit.
std::optional<QByteArray> headerBlock(const QByteArray& json, std::size_t room);
// The tree in `bytes`, or nothing when anything in it is short, impossible or unsafe. The
// tree keeps the inodes, the device and the links the file holds. `passed` as for Cursor.
std::shared_ptr<FSTree> decode(std::span<const std::byte> bytes, Passed passed = {});
// The root's record alone (its name is the scanned path), checked as a load checks it.
std::optional<Record> root(std::span<const std::byte> bytes);
// The header a file holds (trailing spaces removed), read without the records below the
// root; nothing for a first-version file or one whose root does not read.
std::optional<QByteArray> header(std::span<const std::byte> bytes);
}
