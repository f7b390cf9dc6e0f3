/*
 * Writes what a tree knows of shared and compressed blocks as one flat array of numbers, and reads
 * such an array back onto a tree built from an export. `render` makes the text from the tree's
 * SharedBytes and DiskOwners. A Record works in a fixed order: `add` gathers the numbers, `close`
 * checks them all and learns the inodes they name, `place` notes where those entries landed, and
 * `apply` changes the finished tree. The array has no separators between its parts, so `render`
 * and `parse` must agree number for number. A record that fails a check is dropped whole.
 */
#include "Model/interchange/ExportExtents.h"

#include "Model/tree/DiskOwners.h"
#include "Model/tree/SeenFiles.h"
#include "Model/tree/SharedBytes.h"

#include <algorithm>
#include <limits>

namespace ExportExtents {

namespace {

// Written first and compared first: `parse` refuses an array that starts with another number.
constexpr std::uint64_t form = 1;
// No figure of a real volume comes near this; within it, no sum of the record overflows.
constexpr std::uint64_t largest = std::uint64_t(1) << 62;

void append(std::string& out, std::uint64_t n)
{
    // The comma follows each number, so the text ends in one too; `render` turns that last comma
    // into the closing bracket.
    out += std::to_string(n);
    out += ',';
}

// The record's numbers read in order; `ok` turns false on the first that cannot be there.
class Numbers {
public:
    explicit Numbers(const std::vector<std::uint64_t>& n) : n_(n) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == n_.size(); }
    std::uint64_t next(std::uint64_t most = largest)
    {
        // A failed read returns 0 and does not advance. `ok_` is never set back to true, so
        // callers may read on and test it later.
        if (at_ >= n_.size() || n_[at_] > most) {
            ok_ = false;
            return 0;
        }
        return n_[at_++];
    }
    // A count of entries of `each` numbers, no more than the numbers left can hold.
    std::uint64_t count(std::size_t each) { return next((n_.size() - std::min(at_ + 1, n_.size())) / each); }

private:
    const std::vector<std::uint64_t>& n_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

} // namespace

std::string render(const FSTree& tree)
{
    const SharedBytes& sharing = tree.sharedBytes();
    const DiskOwners& owners = tree.diskOwners();
    // A file can have shared bytes without being in a stretch of this tree, so both are looked at.
    const bool shares = !owners.stretches().empty()
        || std::any_of(owners.files().begin(), owners.files().end(), [](const DiskOwners::File& f) { return f.sharedRefs > 0; });
    if (!shares && sharing.compressedSavings().empty() && sharing.unknownFiles() == 0 && sharing.compressedFiles() == 0)
        return {};
    std::string out = "[";
    append(out, form);
    append(out, std::uint64_t(sharing.unknownFiles()));
    append(out, std::uint64_t(sharing.unknownBytes()));
    append(out, std::uint64_t(sharing.compressedFiles()));
    append(out, std::uint64_t(sharing.compressedBytes()));
    append(out, sharing.compressedSavings().size());
    for (const auto& [ino, saving] : sharing.compressedSavings()) {
        append(out, ino);
        append(out, std::uint64_t(saving));
    }
    // The files that share extents, in the record's order, so that a stretch's first user
    // stays first; a file the record no longer places (inode 0) is left out.
    const auto& files = owners.files();
    constexpr std::uint32_t none = ~std::uint32_t(0);
    // Filled in passes: 0 marks a file as wanted, inode 0 takes the mark away, then the marked
    // ones are numbered. With inodes 7, 0, 9 and 5, the last sharing nothing, the places are 0,
    // none, 1 and none. Stretches name files by these places, so they must follow the order in
    // which the files are written.
    std::vector<std::uint32_t> place(files.size(), none);
    std::uint32_t kept = 0;
    // Those in stretches, and those sharing only with something outside the scan.
    for (const DiskOwners::Ref& r : owners.refs())
        place[r.file] = 0;
    for (std::uint32_t i = 0; i < files.size(); ++i)
        if (files[i].sharedRefs > 0)
            place[i] = 0;
    for (std::uint32_t i = 0; i < files.size(); ++i)
        if (files[i].ino == 0)
            place[i] = none;
    for (std::uint32_t i = 0; i < files.size(); ++i)
        if (place[i] != none)
            place[i] = kept++;
    append(out, kept);
    for (std::uint32_t i = 0; i < files.size(); ++i)
        if (place[i] != none) {
            append(out, files[i].ino);
            append(out, std::uint64_t(files[i].allocated));
            append(out, std::uint64_t(files[i].sharedRefs));
        }
    // Gathered apart because the count of stretches comes before them in the array, and is known
    // only once those without a placed user are passed over.
    std::string stretches;
    std::uint64_t stretchCount = 0;
    for (const DiskOwners::Stretch& s : owners.stretches()) {
        const auto users = std::span(owners.refs()).subspan(s.firstRef, s.refs);
        // The count written must match the users written below, so both leave out the files
        // without a place.
        const auto placed = std::count_if(users.begin(), users.end(), [&](const DiskOwners::Ref& r) { return place[r.file] != none; });
        if (placed == 0)
            continue;
        ++stretchCount;
        append(stretches, s.length);
        append(stretches, std::uint64_t(placed));
        for (const DiskOwners::Ref& r : users)
            if (place[r.file] != none) {
                append(stretches, place[r.file]);
                append(stretches, std::uint64_t(r.count));
            }
    }
    append(out, stretchCount);
    out += stretches;
    // There is always a comma to replace, as the form is written whatever the tree holds.
    out.back() = ']';
    return out;
}

void Record::close()
{
    // `parse` fills the lists while it checks, so after a failure they may hold a part of the
    // record and are emptied.
    valid_ = !spoiled_ && parse();
    numbers_ = {};
    if (!valid_) {
        savings_.clear();
        files_.clear();
        stretches_.clear();
        users_.clear();
        return;
    }
    // Both lists are needed: a compressed file may share nothing, and a sharing file may have no
    // saving.
    for (const Saving& saving : savings_)
        wanted_.insert(saving.ino);
    for (const File& f : files_)
        wanted_.insert(f.ino);
}

bool Record::parse()
{
    Numbers r(numbers_);
    constexpr std::uint64_t any = std::numeric_limits<std::uint64_t>::max();
    bool ok = r.next() == form;
    unknownFiles_ = r.next();
    unknownBytes_ = r.next();
    compressedFiles_ = r.next();
    compressedBytes_ = r.next();
    // The count is bounded by what is left to read, so a huge one cannot drive the loop. With 4
    // numbers after the count and 2 to an entry, at most 2 entries pass.
    for (std::uint64_t n = r.count(2); n > 0 && r.ok(); --n) {
        const std::uint64_t ino = r.next(any);
        savings_.push_back({ino, r.next()});
    }
    for (std::uint64_t n = r.count(3); n > 0 && r.ok(); --n) {
        const std::uint64_t ino = r.next(any);
        const std::uint64_t blocks = r.next();
        // A file's shared bytes may not exceed its blocks.
        files_.push_back({ino, blocks, r.next(blocks)});
    }
    // What each file uses of stretches is part of its shared bytes, and those of its blocks.
    std::vector<std::uint64_t> left;
    for (const File& f : files_)
        left.push_back(f.shared);
    // The smallest stretch takes 4 numbers: its length, its count of users, and one user's place
    // and count.
    for (std::uint64_t n = r.count(4); n > 0 && r.ok() && ok; --n) {
        const std::uint64_t length = r.next();
        const std::uint64_t users = r.next(numbers_.size() / 2);
        ok = users > 0 && !files_.empty();
        stretches_.push_back({length, std::uint32_t(users_.size()), std::uint32_t(users)});
        for (std::uint64_t k = 0; k < users && r.ok() && ok; ++k) {
            const std::uint64_t file = r.next(files_.empty() ? 0 : files_.size() - 1);
            const std::uint64_t count = r.next(std::numeric_limits<std::int32_t>::max());
            std::uint64_t uses = 0;
            // Each use is taken from what the file has left. A file with 8192 shared bytes may use
            // a stretch of 4096 twice, which leaves 0; one more use fails the record. Bytes left
            // over at the end are allowed, as they can be shared with something outside the scan.
            ok = count > 0 && !__builtin_mul_overflow(length, count, &uses) && uses <= left[file];
            left[file] -= ok ? uses : 0;
            users_.push_back({std::uint32_t(file), std::int32_t(count)});
        }
    }
    // Numbers left after the last stretch fail the record too.
    return ok && r.ok() && r.atEnd();
}

void Record::place(std::uint64_t ino, FSNode* node, FoldSlot* slot, std::int64_t blocks)
{
    places_[ino] = {node, slot, blocks};
}

FSNode* Record::holderOf(const Place& p) const
{
    // A slot is asked for its holder only now, not in `place`: a small file is placed while its
    // folder is still being read. The result may be null.
    return p.node ? p.node : p.slot ? p.slot->holder() : nullptr;
}

void Record::apply(FSTree& tree) const
{
    if (!valid_)
        return;
    SharedBytes& sharing = tree.sharedBytes();
    // The record's figures go up to 2^62, while the counts kept are 32-bit, so larger ones are cut
    // to the largest that fits.
    const auto count = [](std::uint64_t n) { return std::int32_t(std::min<std::uint64_t>(n, std::numeric_limits<std::int32_t>::max())); };
    sharing.setUnknown(count(unknownFiles_), std::int64_t(unknownBytes_));
    sharing.setCompressed(count(compressedFiles_), std::int64_t(compressedBytes_));

    // Where each named file's blocks are: a linked file's where the links' record put them.
    DiskOwners& owners = tree.diskOwners();
    // Built before `fileOf` is called below, so it holds just the files the links' record put
    // there.
    std::unordered_map<std::uint64_t, std::uint32_t> linked;
    for (std::uint32_t i = 0; i < owners.files().size(); ++i)
        linked.emplace(owners.files()[i].ino, i);
    struct Where {
        FSNode* node = nullptr;
        std::int64_t blocks = 0;
    };
    // Kept across both loops: the savings lower `blocks` here, and the files then see the lowered
    // figure. An inode found in neither map keeps a null node and 0 blocks.
    std::unordered_map<std::uint64_t, Where> where;
    const auto whereOf = [&](std::uint64_t ino) -> Where& {
        const auto [at, added] = where.try_emplace(ino);
        if (added) {
            if (const auto l = linked.find(ino); l != linked.end())
                at->second = {owners.files()[l->second].carrier, owners.files()[l->second].allocated};
            else if (const auto p = places_.find(ino); p != places_.end())
                at->second = {holderOf(p->second), p->second.blocks};
        }
        return at->second;
    };

    std::vector<std::pair<FSNode*, std::int64_t>> growths;
    for (const Saving& s : savings_) {
        Where& w = whereOf(s.ino);
        // Never more than the entry has. An entry of 1000 with a saving of 300 goes on with 700.
        const std::int64_t saving = std::min(std::int64_t(s.bytes), w.blocks);
        if (!w.node || saving <= 0)
            continue;
        // The holder is a folder when the file has no node of its own. Its bytes are then in the
        // folder's small size, which is lowered while the count of small files stays.
        if (w.node->isDir())
            w.node->setSmall(std::max<std::int64_t>(w.node->smallSize() - saving, 0), w.node->smallCount());
        growths.emplace_back(w.node, -saving);
        w.blocks -= saving;
        // A linked file already has its entry in the owners, which must show the lowered blocks as
        // well.
        if (const auto l = linked.find(s.ino); l != linked.end())
            owners.file(l->second).charged = owners.file(l->second).allocated = w.blocks;
    }
    tree.grow(growths);

    std::vector<std::uint32_t> index;
    for (const File& file : files_) {
        // Even a file that was not found gets an entry, with no carrier and 0 blocks, so that
        // `index` stays in step with the places the stretches use.
        const Where w = whereOf(file.ino);
        const std::uint32_t i = owners.fileOf(file.ino);
        DiskOwners::File& f = owners.file(i);
        f.carrier = w.node;
        // The record's blocks are already less the saving, and so is `w.blocks`; the smaller one
        // wins if the two disagree.
        f.allocated = std::min(std::int64_t(file.blocks), w.blocks);
        f.sharedRefs = std::int64_t(file.shared);
        f.charged = f.allocated;   // what its place holds of it so far
        index.push_back(i);
    }
    std::vector<DiskOwners::Ref> refs;
    for (const Stretch& s : stretches_) {
        refs.clear();
        // The users keep the record's order, as the first one carries the stretch.
        for (const User& u : std::span(users_).subspan(s.firstUser, s.users))
            refs.push_back({index[u.file], u.count});
        owners.addStretch(s.length, refs);
    }
    // Only after all files and stretches are in, since the new charges rest on the whole record.
    owners.built();
    owners.chargeAfresh(tree);
}

} // namespace ExportExtents
