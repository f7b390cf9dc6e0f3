#include "Model/store/ScanFile.h"

#include <QCoreApplication>
#include <QLocale>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ScanFile {

namespace {

// The fixed part of a record, up to its name's bytes, and what every record of the second
// version adds after its name (and the root's title): the inode and a flags byte.
constexpr std::size_t fixedBytes = 34;
constexpr std::size_t identityBytes = 9;
constexpr std::uint8_t extraLinkFlag = 1;
constexpr std::uint8_t sharedFlag = 2;   // third version: 8 bytes of shared bytes follow

template <typename T>
void put(QByteArray& into, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    into.append(bytes, qsizetype(sizeof(T)));
}

void putText(QByteArray& into, std::string_view text)
{
    put(into, std::uint32_t(text.size()));   // lengths beyond 32 bits are cut, as counts are
    into.append(text.data(), qsizetype(text.size()));
}

// What the collected nodes add to the tree as it is written: the nodes themselves among
// their parents' children, and their sizes and items in every total above them.
class Restored {
public:
    explicit Restored(std::span<FSNode* const> collected)
    {
        const std::unordered_set<const FSNode*> taken(collected.begin(), collected.end());
        for (FSNode* c : collected) {
            if (!c || !c->parent() || !c->detached() || !reachable(c, taken))
                continue;
            extra_[c->parent()].push_back(c);
            for (const FSNode* p = c->parent(); p; p = p->parent()) {
                Growth& g = growth_[p];
                g.bytes += c->size();
                g.items += c->itemCount();
            }
        }
    }

    bool empty() const { return extra_.empty(); }
    std::int64_t size(const FSNode& n) const
    {
        const auto g = growth_.find(&n);
        return n.size() + (g == growth_.end() ? 0 : g->second.bytes);
    }
    std::int32_t items(const FSNode& n) const
    {
        const auto g = growth_.find(&n);
        return n.itemCount() + (g == growth_.end() ? 0 : g->second.items);
    }
    // The children of `n` as written: a node that nothing changed below keeps its list.
    std::span<FSNode* const> children(const FSNode& n, std::vector<FSNode*>& scratch) const
    {
        const auto extra = extra_.find(&n);
        const bool grew = std::any_of(n.children().begin(), n.children().end(),
                                      [&](const FSNode* c) { return growth_.contains(c); });
        if (extra == extra_.end() && !grew)
            return n.children();
        scratch.assign(n.children().begin(), n.children().end());
        if (extra != extra_.end())
            scratch.insert(scratch.end(), extra->second.begin(), extra->second.end());
        // Largest first; of equal sizes, those in the tree before those put back, as a put back
        // places them.
        std::stable_sort(scratch.begin(), scratch.end(), [&](const FSNode* a, const FSNode* b) { return size(*a) > size(*b); });
        return scratch;
    }

private:
    // A collected node is written when everything above it is in the tree or collected too.
    static bool reachable(const FSNode* c, const std::unordered_set<const FSNode*>& taken)
    {
        for (const FSNode* p = c->parent(); p; p = p->parent())
            if (p->detached() && !taken.contains(p))
                return false;
        return true;
    }

    struct Growth {
        std::int64_t bytes = 0;
        std::int32_t items = 0;
    };
    std::unordered_map<const FSNode*, std::vector<FSNode*>> extra_;
    std::unordered_map<const FSNode*, Growth> growth_;
};

void putRecord(QByteArray& into, const FSNode& x, const Restored& restored, std::uint32_t childCount,
               const SharedBytes* shared)
{
    put(into, std::uint8_t(x.kind()));
    put(into, std::uint8_t(x.unreadable() ? 1 : 0));
    put(into, restored.size(x));
    put(into, x.smallSize());
    put(into, x.smallCount());
    put(into, restored.items(x));
    put(into, childCount);
    putText(into, x.rawName());
    if (!x.parent()) {
        const QByteArray title = x.title().value_or(QString()).toUtf8();
        putText(into, std::string_view(title.constData(), std::size_t(title.size())));
    }
    put(into, x.inode());
    const std::int64_t elsewhere = shared ? shared->of(&x) : 0;
    put(into, std::uint8_t((x.extraLink() ? extraLinkFlag : 0) | (elsewhere > 0 ? sharedFlag : 0)));
    if (elsewhere > 0)
        put(into, elsewhere);
}

// Writes `root` and every node below it, depth first, without recursion; false when a node
// lies deeper than the reader takes. `afterRoot` writes what follows the root's record.
enum class Put { done, tooDeep, gaveWay };

// Every record of the tree below `root`; a reader of a tree on screen gives way to a change
// of it (`yieldTo`) at every record.
// `places`, when given, learns the place among the records of each node it holds.
using Places = std::unordered_map<const FSNode*, std::uint32_t>;
Put putTree(QByteArray& into, const FSNode& root, const Restored& restored, const std::function<void()>& afterRoot,
            const ShapeLock* yieldTo = nullptr, const SharedBytes* shared = nullptr,
            std::vector<std::pair<std::uint32_t, const FSNode*>>* folders = nullptr, Places* places = nullptr)
{
    std::uint32_t ordinal = 0;
    std::vector<std::pair<const FSNode*, int>> stack{{&root, 0}};
    std::vector<FSNode*> scratch;
    while (!stack.empty()) {
        if (yieldTo && yieldTo->changeWaiting())
            return Put::gaveWay;
        const auto [x, depth] = stack.back();
        stack.pop_back();
        if (depth > maxDepth)
            return Put::tooDeep;
        const std::span<FSNode* const> children = restored.children(*x, scratch);
        putRecord(into, *x, restored, std::uint32_t(children.size()), shared);
        if (folders && x->isDir())
            folders->emplace_back(ordinal, x);
        if (places)
            if (const auto at = places->find(x); at != places->end())
                at->second = ordinal;
        ++ordinal;
        if (depth == 0)
            afterRoot();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.emplace_back(*it, depth + 1);
    }
    return Put::done;
}

// The kinds of what the folders folded, those that folded any, in record order.
void putFolded(QByteArray& into, const FolderTypes* types, std::span<const std::pair<std::uint32_t, const FSNode*>> folders)
{
    std::vector<std::pair<std::uint32_t, TypeCounts>> kept;
    if (types)
        for (const auto& [ordinal, folder] : folders)
            if (TypeCounts c = types->folded(folder); !c.empty())
                kept.emplace_back(ordinal, c);
    put(into, std::uint32_t(kept.size()));
    for (const auto& [ordinal, c] : kept) {
        put(into, ordinal);
        for (std::int64_t b : c.bytes)
            put(into, b);
        for (std::int32_t f : c.files)
            put(into, f);
    }
}

// The places of the nodes the record of shared blocks names, each `noPlace` until the tree
// is written.
Places ownerPlaces(const DiskOwners& owners)
{
    Places places;
    for (const DiskOwners::File& f : owners.files()) {
        if (f.carrier)
            places.emplace(f.carrier, Cursor::noPlace);
        for (const FSNode* n : f.names)
            places.emplace(n, Cursor::noPlace);
    }
    for (const DiskOwners::UnplacedSharing& u : owners.unplacedSharing())
        places.emplace(u.folder, Cursor::noPlace);
    return places;
}

// The record of the files that share blocks: its files, then its stretches with their
// references. A node the file does not hold (a part of the tree replaced) has no place.
void putOwners(QByteArray& into, const DiskOwners* owners, const Places& places)
{
    const auto placeOf = [&](const FSNode* n) {
        const auto at = n ? places.find(n) : places.end();
        return at == places.end() ? Cursor::noPlace : at->second;
    };
    put(into, std::uint32_t(owners ? owners->files().size() : 0));
    if (owners)
        for (const DiskOwners::File& f : owners->files()) {
            put(into, f.ino);
            put(into, f.allocated);
            put(into, f.sharedRefs);
            put(into, f.charged);
            put(into, placeOf(f.carrier));
            put(into, f.links);
            put(into, std::uint32_t(f.names.size()));
            for (const FSNode* n : f.names)
                put(into, placeOf(n));
        }
    put(into, std::uint32_t(owners ? owners->stretches().size() : 0));
    if (owners)
        for (const DiskOwners::Stretch& s : owners->stretches()) {
            put(into, s.length);
            put(into, s.refs);
            for (const DiskOwners::Ref& r : std::span(owners->refs()).subspan(s.firstRef, s.refs)) {
                put(into, r.file);
                put(into, r.count);
            }
        }
}

// The folders whose files share with files the record does not hold; one whose node the file
// does not hold is left out.
void putUnplaced(QByteArray& into, const DiskOwners* owners, const Places& places)
{
    std::vector<std::pair<std::uint32_t, std::int64_t>> kept;
    if (owners)
        for (const DiskOwners::UnplacedSharing& u : owners->unplacedSharing())
            if (const auto at = places.find(u.folder); at != places.end() && at->second != Cursor::noPlace)
                kept.emplace_back(at->second, u.bytes);
    put(into, std::uint32_t(kept.size()));
    for (const auto& [place, bytes] : kept) {
        put(into, place);
        put(into, bytes);
    }
}

void putLinks(QByteArray& into, const FSTree::HardLinks& links)
{
    // In inode order, so that one tree is always one file.
    std::vector<std::pair<std::uint64_t, std::string_view>> sorted(links.begin(), links.end());
    std::sort(sorted.begin(), sorted.end());
    put(into, std::uint32_t(sorted.size()));
    for (const auto& [inode, path] : sorted) {
        put(into, inode);
        putText(into, path);
    }
}

// A name below the root must name one entry of its folder, or a path built from it could
// leave the scanned tree.
bool safeName(std::string_view name, bool isRoot)
{
    if (name.find('\0') != std::string_view::npos)
        return false;
    if (isRoot)
        return true;
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// A link's carrier is a path below the root: names that each could be one.
bool safeRelativePath(std::string_view path)
{
    if (path.empty())
        return false;
    for (std::size_t from = 0;;) {
        const std::size_t slash = path.find('/', from);
        if (!safeName(path.substr(from, slash == path.npos ? path.npos : slash - from), false))
            return false;
        if (slash == path.npos)
            return true;
        from = slash + 1;
    }
}

FSNode* makeNode(FSTree& tree, const Record& r, FSNode* parent)
{
    FSNode* n = tree.makeNode(r.name, r.size, r.kind, parent);
    tree.sharedBytes().add(n, r.shared);
    n->setSmall(r.smallSize, r.smallCount);
    n->setItemCount(r.itemCount);
    n->setUnreadable(r.unreadable);
    n->setInode(r.inode);
    n->setExtraLink(r.extraLink);
    if (!parent && !r.title.empty())
        tree.setTitle(n, QString::fromUtf8(r.title.data(), qsizetype(r.title.size())));
    return n;
}

// Pages behind a reader are let go in steps of this much.
constexpr std::size_t passedStep = std::size_t(4) << 20;

} // namespace

Encoding encode(const FSTree& tree, const Header& header, std::span<FSNode* const> collected, const ShapeLock* yieldTo)
{
    Encoding out;
    QByteArray& into = out.bytes;
    into.reserve(1 << 20);
    const SharedBytes& sharing = tree.sharedBytes();
    put(into, magic);
    const Restored restored(collected);
    std::vector<std::pair<std::uint32_t, const FSNode*>> folders;
    const DiskOwners& owners = tree.diskOwners();
    Places places = ownerPlaces(owners);
    const Put outcome = putTree(into, *tree.root(), restored, [&] {
        out.headerAt = std::size_t(into.size());
        into += *headerBlock(header.json, std::size_t(header.json.size()) + header.room);
        put(into, std::uint8_t(tree.device() ? 1 : 0));
        put(into, tree.device().value_or(0));
    }, yieldTo, &sharing, &folders, places.empty() ? nullptr : &places);
    if (outcome == Put::gaveWay) {
        out.bytes.clear();
        out.gaveWay = true;
        return out;
    }
    if (outcome == Put::tooDeep) {
        out.bytes.clear();
        out.problem = QCoreApplication::translate("ScanFile", "the scan is nested deeper than %1 folders and cannot be saved")
                          .arg(QLocale(QLocale::English).toString(maxDepth));
        return out;
    }
    putLinks(into, tree.hardLinks());
    put(into, sharing.saved());
    put(into, sharing.unknownFiles());
    put(into, sharing.unknownBytes());
    putOwners(into, &owners, places);
    putUnplaced(into, &owners, places);
    putFolded(into, &tree.folderTypes(), folders);
    return out;
}

QByteArray encode(const FSNode& root)
{
    QByteArray into;
    into.reserve(1 << 20);
    put(into, magic);
    const Restored nothing({});
    const Put outcome = putTree(into, root, nothing, [&] {
        into += *headerBlock({}, 0);
        put(into, std::uint8_t(0));
        put(into, std::uint64_t(0));
    });
    if (outcome != Put::done)
        return {};
    putLinks(into, {});
    put(into, std::int64_t(0));   // nothing saved by sharing, nothing unknown
    put(into, std::int32_t(0));
    put(into, std::int64_t(0));
    putOwners(into, nullptr, {});
    putUnplaced(into, nullptr, {});
    putFolded(into, nullptr, {});
    return into;
}

std::optional<QByteArray> headerBlock(const QByteArray& json, std::size_t room)
{
    if (std::size_t(json.size()) > room || room > 0xFFFFFFFFu)
        return std::nullopt;
    QByteArray block;
    put(block, std::uint32_t(room));
    block += json;
    block.append(qsizetype(room) - json.size(), ' ');
    return block;
}

Cursor::Cursor(std::span<const std::byte> bytes, Passed passed)
    : bytes_(bytes), passed_(std::move(passed)), tellAt_(passed_ ? passedStep : std::size_t(-1))
{
    const std::uint32_t m = read<std::uint32_t>();
    if (m == magic)
        version_ = 5;
    else if (m == magicV4)
        version_ = 4;
    else if (m == magicV3)
        version_ = 3;
    else if (m == magicV2)
        version_ = 2;
    else if (m == magicV1)
        version_ = 1;
    else
        ok_ = false;
    pending_ = 1;   // the root
}

std::optional<Record> Cursor::next()
{
    if (complete_ || !take(fixedBytes))
        return std::nullopt;
    const std::byte* at = bytes_.data() + pos_;
    pos_ += fixedBytes;
    Record r;
    r.depth = int(depth_);
    const auto kindByte = std::uint8_t(at[0]);
    r.kind = kindByte == 0 ? FSNode::Kind::dir : kindByte == 2 ? FSNode::Kind::hidden : FSNode::Kind::file;
    r.unreadable = at[1] != std::byte(0);
    r.size = qFromLittleEndian<std::int64_t>(at + 2);
    r.smallSize = qFromLittleEndian<std::int64_t>(at + 10);
    r.smallCount = qFromLittleEndian<std::int32_t>(at + 18);
    r.itemCount = qFromLittleEndian<std::int32_t>(at + 22);
    r.childCount = qFromLittleEndian<std::uint32_t>(at + 26);
    r.name = text(qFromLittleEndian<std::uint32_t>(at + 30));
    if (r.depth == 0)
        r.title = text(read<std::uint32_t>());
    if (version_ >= 2) {
        r.inode = read<std::uint64_t>();
        const auto flags = read<std::uint8_t>();
        r.extraLink = (flags & extraLinkFlag) != 0;
        if (version_ >= 3 && (flags & sharedFlag)) {
            r.shared = read<std::int64_t>();
            if (r.shared <= 0)
                ok_ = false;
        }
    }
    if (!safeName(r.name, r.depth == 0) || r.depth > maxDepth || r.childCount > maxChildren)
        ok_ = false;
    // No count or size of a scan is negative.
    if (r.size < 0 || r.smallSize < 0 || r.smallCount < 0 || r.itemCount < 0)
        ok_ = false;
    if (ok_ && r.depth == 0 && version_ >= 2 && !readHeader())
        ok_ = false;
    if (ok_ && !placed(r))
        ok_ = false;
    ++records_;
    if (ok_ && depth_ == 0 && pending_ == 0 && !readTail())
        ok_ = false;
    if (!ok_)
        return std::nullopt;
    if (pos_ >= tellAt_) {
        tellAt_ = pos_ + passedStep;
        passed_(pos_);
    }
    return r;
}

bool Cursor::placed(const Record& r)
{
    --pending_;
    if (depth_ > 0) {
        Open& folder = open_[depth_ - 1];
        --folder.left;
        folder.names.emplace_back(r.name, r.kind == FSNode::Kind::hidden);
    }
    // Every record still to come takes at least the fixed bytes: a count the rest of the
    // file cannot hold is refused before anything is set aside for it.
    pending_ += r.childCount;
    const std::size_t smallest = fixedBytes + (version_ >= 2 ? identityBytes : 0);
    if (pending_ > (bytes_.size() - pos_) / smallest)
        return false;
    if (r.childCount > 0) {
        if (depth_ == open_.size())
            open_.emplace_back();
        open_[depth_].left = r.childCount;
        open_[depth_].names.clear();
        ++depth_;
        return true;
    }
    while (depth_ > 0 && open_[depth_ - 1].left == 0) {
        if (!siblingsDiffer(depth_ - 1))
            return false;
        --depth_;
    }
    return true;
}

// Two items of one name in one folder are not what a folder can hold: a path would name both.
bool Cursor::siblingsDiffer(std::size_t level)
{
    auto& names = open_[level].names;
    if (names.size() < 2)
        return true;
    std::sort(names.begin(), names.end());
    return std::adjacent_find(names.begin(), names.end()) == names.end();
}

// The header after the root's record: its JSON, the spaces after it, and the device.
bool Cursor::readHeader()
{
    std::string_view block = text(read<std::uint32_t>());
    while (!block.empty() && block.back() == ' ')
        block.remove_suffix(1);
    header_ = block;
    const bool hasDevice = read<std::uint8_t>() != 0;
    const auto device = read<std::uint64_t>();
    if (hasDevice)
        device_ = device;
    return ok_;
}

// What follows the root's last record: the links (from the second version), what sharing
// saved and the kinds of what folders folded (from the third), then nothing.
bool Cursor::readTail()
{
    if (version_ >= 2) {
        const std::uint32_t count = read<std::uint32_t>();
        // Each link takes at least 13 bytes.
        if (count > (bytes_.size() - pos_) / 13)
            return false;
        links_.reserve(count);
        for (std::uint32_t i = 0; i < count && ok_; ++i) {
            const auto inode = read<std::uint64_t>();
            const std::string_view path = text(read<std::uint32_t>());
            if (!ok_ || !safeRelativePath(path))
                return false;
            links_.emplace_back(inode, path);
        }
    }
    if (version_ >= 3) {
        saved_ = read<std::int64_t>();
        unknownFiles_ = read<std::int32_t>();
        unknownBytes_ = read<std::int64_t>();
        if (saved_ < 0 || unknownFiles_ < 0 || unknownBytes_ < 0)
            return false;
        if (version_ >= 4 && !readOwners())
            return false;
        if (version_ >= 5 && !readUnplaced())
            return false;
        if (!readFolded())
            return false;
    }
    if (!ok_ || pos_ != bytes_.size())
        return false;
    complete_ = true;
    return true;
}

bool Cursor::readFolded()
{
    constexpr std::size_t entryBytes = 4 + fileTypeCount * 12;
    const std::uint32_t count = read<std::uint32_t>();
    if (!ok_ || count > (bytes_.size() - pos_) / entryBytes)
        return false;
    folded_.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Folded f{read<std::uint32_t>(), {}};
        for (std::int64_t& b : f.second.bytes)
            b = read<std::int64_t>();
        for (std::int32_t& n : f.second.files)
            n = read<std::int32_t>();
        const bool negative = std::any_of(f.second.bytes.begin(), f.second.bytes.end(), [](auto b) { return b < 0; })
            || std::any_of(f.second.files.begin(), f.second.files.end(), [](auto n) { return n < 0; });
        if (!ok_ || f.first >= records_ || negative)
            return false;
        folded_.push_back(f);
    }
    return true;
}

bool Cursor::readOwners()
{
    const auto left = [&] { return bytes_.size() - pos_; };
    const auto place = [&](std::uint32_t at) { return at == noPlace || at < records_; };
    constexpr std::size_t ownerBytes = 8 + 3 * 8 + 4 + 4 + 4;
    const std::uint32_t count = read<std::uint32_t>();
    if (!ok_ || count > left() / ownerBytes)
        return false;
    owners_.resize(count);
    for (Owner& o : owners_) {
        o.ino = read<std::uint64_t>();
        o.allocated = read<std::int64_t>();
        o.sharedRefs = read<std::int64_t>();
        o.charged = read<std::int64_t>();
        o.carrier = read<std::uint32_t>();
        o.links = read<std::int32_t>();
        const std::uint32_t names = read<std::uint32_t>();
        if (!ok_ || o.allocated < 0 || o.sharedRefs < 0 || o.charged < 0 || o.links < 1 || !place(o.carrier)
            || names > left() / 4)
            return false;
        o.names.resize(names);
        for (std::uint32_t& n : o.names)
            if (!place(n = read<std::uint32_t>()))
                return false;
    }
    // Each stretch takes at least its length, its count and one reference.
    const std::uint32_t stretches = read<std::uint32_t>();
    if (!ok_ || stretches > left() / 20)
        return false;
    ownerStretches_.reserve(stretches);
    for (std::uint32_t i = 0; i < stretches; ++i) {
        const auto length = read<std::uint64_t>();
        const auto refs = read<std::uint32_t>();
        if (!ok_ || refs == 0 || refs > left() / 8)
            return false;
        ownerStretches_.push_back({length, std::uint32_t(ownerRefs_.size()), refs});
        for (std::uint32_t k = 0; k < refs; ++k) {
            const DiskOwners::Ref r{read<std::uint32_t>(), read<std::int32_t>()};
            if (r.file >= count || r.count < 1)
                return false;
            ownerRefs_.push_back(r);
        }
    }
    return ok_;
}

bool Cursor::readUnplaced()
{
    const std::uint32_t count = read<std::uint32_t>();
    if (!ok_ || count > (bytes_.size() - pos_) / 12)
        return false;
    unplaced_.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto place = read<std::uint32_t>();
        const auto bytes = read<std::int64_t>();
        if (!ok_ || place >= records_ || bytes < 0)
            return false;
        unplaced_.emplace_back(place, bytes);
    }
    return true;
}

bool Cursor::take(std::size_t width)
{
    if (!ok_ || width > bytes_.size() - pos_) {
        ok_ = false;
        return false;
    }
    return true;
}

// A short read clears `ok_`, and every later read yields zero without moving.
template <typename T>
T Cursor::read()
{
    if (!take(sizeof(T)))
        return T(0);
    T value = qFromLittleEndian<T>(bytes_.data() + pos_);
    pos_ += sizeof(T);
    return value;
}

// The raw bytes of a text; names keep their bytes, titles are decoded by the caller.
std::string_view Cursor::text(std::uint32_t length)
{
    if (!take(length))
        return {};
    std::string_view view(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return view;
}

std::shared_ptr<FSTree> decode(std::span<const std::byte> bytes, Passed passed)
{
    Cursor cursor(bytes, std::move(passed));
    const std::optional<Record> r = cursor.next();
    if (!r)
        return nullptr;
    auto tree = FSTree::make();
    tree->setRoot(makeNode(*tree, *r, nullptr));
    tree->setDevice(cursor.device());
    std::vector<FSNode*> inOrder{tree->root()};   // for the kinds of what folders folded
    // The folders being filled, from the root down, each with the next slot to fill.
    std::vector<std::pair<FSNode*, std::span<FSNode*>>> filling;
    if (r->childCount > 0)
        filling.emplace_back(tree->root(), tree->makeChildren(tree->root(), r->childCount));
    while (!filling.empty()) {
        auto& [folder, slots] = filling.back();
        if (slots.empty()) {
            filling.pop_back();
            continue;
        }
        const std::optional<Record> c = cursor.next();
        if (!c)
            return nullptr;   // the slots left unfilled go with the whole tree
        FSNode* child = makeNode(*tree, *c, folder);
        inOrder.push_back(child);
        slots.front() = child;
        slots = slots.subspan(1);
        if (c->childCount > 0)
            filling.emplace_back(child, tree->makeChildren(child, c->childCount));
    }
    if (!cursor.complete())
        return nullptr;
    for (const auto& [inode, path] : cursor.links())
        tree->hardLinks().emplace(inode, std::string(path));
    tree->sharedBytes().setSaved(cursor.saved());
    tree->sharedBytes().setUnknown(cursor.unknownFiles(), cursor.unknownBytes());
    for (const auto& [ordinal, counts] : cursor.folded())
        if (inOrder[ordinal]->isDir())
            tree->folderTypes().setFolded(inOrder[ordinal], counts);
    if (!cursor.owners().empty()) {
        const auto node = [&](std::uint32_t at) { return at == Cursor::noPlace ? nullptr : inOrder[at]; };
        std::vector<DiskOwners::UnplacedSharing> unplaced;
        for (const auto& [place, bytes] : cursor.unplacedSharing())
            unplaced.push_back({inOrder[place], bytes});
        std::vector<DiskOwners::File> files;
        files.reserve(cursor.owners().size());
        for (const Cursor::Owner& o : cursor.owners()) {
            DiskOwners::File f{o.ino, o.allocated, o.sharedRefs, o.charged, node(o.carrier), o.links, {}};
            for (const std::uint32_t n : o.names)
                if (FSNode* name = node(n))
                    f.names.push_back(name);
            files.push_back(std::move(f));
        }
        if (!tree->diskOwners().restore(std::move(files), cursor.ownerStretches(), cursor.ownerRefs(), std::move(unplaced)))
            return nullptr;
    }
    return tree;
}

std::optional<Record> root(std::span<const std::byte> bytes)
{
    return Cursor(bytes).next();
}

std::optional<QByteArray> header(std::span<const std::byte> bytes)
{
    Cursor cursor(bytes);
    if (!cursor.next() || cursor.version() < 2)
        return std::nullopt;
    return QByteArray(cursor.header().data(), qsizetype(cursor.header().size()));
}

} // namespace ScanFile
