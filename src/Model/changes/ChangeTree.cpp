#include "Model/changes/ChangeTree.h"

#include <algorithm>
#include <functional>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

#include <tbb/parallel_sort.h>

double ItemChange::share() const
{
    const std::int64_t larger = std::max(before, after);
    return added ? 1 : larger > 0 ? double(delta()) / double(larger) : 0;
}

ItemChange::Status ItemChange::status() const
{
    if (added)
        return Status::added;
    if (after == before)
        return Status::unchanged;
    return after > before ? Status::grown : Status::shrunk;
}

ChangeTree::Status ChangeTree::Item::status() const
{
    if (!smaller && !after)
        return Status::gone;
    return ItemChange{beforeSize(), afterSize(), !smaller && !existed}.status();
}

namespace {

bool isHidden(FSNode::Kind kind)
{
    return kind == FSNode::Kind::hidden;
}

// What pairs a child of one scan with one of the other: its name's bytes, and whether it is
// the hidden space, which is told apart from a file of the same name by its kind.
struct Key {
    std::string_view name;
    bool hidden;
};

bool sameItem(const FSNode* node, Key key)
{
    return node->rawName() == key.name && isHidden(node->kind()) == key.hidden;
}

bool before(const FSNode* node, Key key)
{
    return node->rawName() != key.name ? node->rawName() < key.name : isHidden(node->kind()) < key.hidden;
}

// A folder of the older scan whose children's records are being read, and its counterpart
// in the newer scan, whose children they are paired with by name.
class OpenFolder {
public:
    std::int32_t item = 0;   // the folder's item
    std::uint32_t left = 0;  // records of its children still to come

    void open(const FSNode* after, std::int32_t folderItem, std::uint32_t childCount)
    {
        children_ = after ? after->children() : std::span<FSNode* const>();
        item = folderItem;
        left = childCount;
        at_ = 0;
        used_.assign(children_.size(), false);
        byName_.clear();
    }

    // The counterpart of the next child record, or null. Both lists are in size order, so an
    // item that kept its size sits at the same place: that place is tried first. A larger
    // folder is then searched by its names in order.
    const FSNode* find(Key key)
    {
        const std::size_t at = at_++;
        if (at < children_.size() && !used_[at] && sameItem(children_[at], key))
            return take(at);
        if (children_.size() <= 12) {
            for (std::size_t i = 0; i < children_.size(); ++i)
                if (!used_[i] && sameItem(children_[i], key))
                    return take(i);
            return nullptr;
        }
        if (byName_.empty()) {
            byName_.resize(children_.size());
            for (std::uint32_t i = 0; i < byName_.size(); ++i)
                byName_[i] = i;
            std::sort(byName_.begin(), byName_.end(), [&](std::uint32_t x, std::uint32_t y) {
                return before(children_[x], Key{children_[y]->rawName(), isHidden(children_[y]->kind())});
            });
        }
        const auto it = std::lower_bound(byName_.begin(), byName_.end(), key,
                                         [&](std::uint32_t x, Key k) { return before(children_[x], k); });
        if (it == byName_.end() || !sameItem(children_[*it], key) || used_[*it])
            return nullptr;
        return take(*it);
    }

    // Calls `unmatched` with each child of the newer folder that no record stood for.
    template <typename Unmatched>
    void forUnmatched(Unmatched unmatched) const
    {
        for (std::size_t i = 0; i < children_.size(); ++i)
            if (!used_[i])
                unmatched(children_[i]);
    }

private:
    const FSNode* take(std::size_t i)
    {
        used_[i] = true;
        return children_[i];
    }

    std::span<FSNode* const> children_;
    std::size_t at_ = 0;
    std::vector<bool> used_;
    std::vector<std::uint32_t> byName_;   // indexes of children_, by name; made when first needed
};

} // namespace

void ChangeTree::Unmap::operator()(Item* items) const
{
    ::munmap(items, bytes);
}

// Makes a comparison's items, in the order of the older scan's file: each item before its
// children's, a folder's small items right after it.
class ChangeTree::Builder {
public:
    ~Builder()
    {
        if (items_)
            ::munmap(items_, bytes_);
    }

    // Reads every record of `cursor`, pairing it with its counterpart below `after`; false when
    // a record does not read or there is no memory for the items.
    bool run(ScanFile::Cursor& cursor, const FSNode& after, const ShapeLock* yieldTo = nullptr)
    {
        const std::optional<ScanFile::Record> root = cursor.next(0);
        if (!root)
            return false;
        open(&after, emit(&*root, &after, -1), root->childCount);
        while (depth_ > 0) {
            if (yieldTo && yieldTo->changeWaiting()) {
                gaveWay = true;
                return false;
            }
            OpenFolder& folder = folders_[depth_ - 1];
            if (folder.left == 0) {
                folder.forUnmatched([&](const FSNode* node) { emitNew(node, folder.item); });
                --depth_;
                continue;
            }
            const std::optional<ScanFile::Record> record = cursor.next(int(depth_));
            if (!record)
                return false;
            --folder.left;
            const FSNode* match = folder.find({record->name, isHidden(record->kind)});
            const std::int32_t self = emit(&*record, match, folder.item);
            if (record->childCount > 0 || (match && !match->children().empty()))
                open(match, self, record->childCount);
        }
        return !failed_;
    }

    bool gaveWay = false;   // a change of the tree waited: the comparison let go part way

    // Hands the items over to `tree`, the memory past them given back.
    void finish(ChangeTree& tree)
    {
        const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
        const std::size_t used = (count_ * sizeof(Item) + page - 1) / page * page;
        if (used < bytes_) {
            ::munmap(reinterpret_cast<std::byte*>(items_) + used, bytes_ - used);
            bytes_ = used;
        }
        tree.items_ = std::unique_ptr<Item[], Unmap>(items_, Unmap{bytes_});
        tree.count_ = count_;
        tree.gone_ = std::move(gone_);
        items_ = nullptr;
    }

private:
    void open(const FSNode* after, std::int32_t item, std::uint32_t childCount)
    {
        if (depth_ == folders_.size())
            folders_.emplace_back();
        folders_[depth_++].open(after, item, childCount);
    }

    // The item of a node of either scan or both (and its folder's small items); its index.
    std::int32_t emit(const ScanFile::Record* before, const FSNode* after, std::int32_t parent)
    {
        const auto self = std::int32_t(count_);
        const bool existed = before != nullptr;
        push({after, existed ? before->size : 0, parent, false, existed});
        if (!after)
            gone_.push_back({self, before->kind, std::string(before->name)});
        const bool smallBefore = existed && (before->smallSize || before->smallCount);
        const bool smallAfter = after && (after->smallSize() || after->smallCount());
        if (smallBefore || smallAfter)
            push({after, existed ? before->smallSize : 0, self, true, existed});
        return self;
    }

    // `node` and everything below it, all new.
    void emitNew(const FSNode* node, std::int32_t parent)
    {
        newStack_.push_back({node, parent});
        while (!newStack_.empty()) {
            const auto [n, folder] = newStack_.back();
            newStack_.pop_back();
            const std::int32_t self = emit(nullptr, n, folder);
            const auto children = n->children();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                newStack_.push_back({*it, self});
        }
    }

    void push(const Item& item)
    {
        if (count_ == capacity_ && !grow())
            return;
        ::new (items_ + count_++) Item(item);
    }

    // Doubles the room for items; the kernel moves pages rather than copying them.
    bool grow()
    {
        if (failed_)
            return false;
        const std::size_t bytes = items_ ? bytes_ * 2 : std::size_t(1) << 20;
        void* at = items_ ? ::mremap(items_, bytes_, bytes, MREMAP_MAYMOVE)
                          : ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED) {
            failed_ = true;
            return false;
        }
        items_ = static_cast<Item*>(at);
        bytes_ = bytes;
        capacity_ = bytes / sizeof(Item);
        return true;
    }

    Item* items_ = nullptr;
    std::size_t bytes_ = 0;
    std::size_t count_ = 0;
    std::size_t capacity_ = 0;
    bool failed_ = false;
    std::vector<Gone> gone_;
    std::vector<OpenFolder> folders_;   // the folders open from the root down; kept for their memory
    std::size_t depth_ = 0;
    std::vector<std::pair<const FSNode*, std::int32_t>> newStack_;
};

std::optional<ChangeTree> ChangeTree::compare(std::span<const std::byte> beforeFile, const FSNode& after,
                                              ScanFile::Passed passed)
{
    ScanFile::Cursor cursor(beforeFile, std::move(passed));
    Builder builder;
    if (!builder.run(cursor, after))
        return std::nullopt;
    ChangeTree tree;
    builder.finish(tree);
    tree.index();
    return tree;
}

ChangeTree::Attempt ChangeTree::compareGivingWay(std::span<const std::byte> beforeFile, const FSNode& after,
                                                 ScanFile::Passed passed, const ShapeLock& yieldTo)
{
    ScanFile::Cursor cursor(beforeFile, std::move(passed));
    Builder builder;
    if (!builder.run(cursor, after, &yieldTo))
        return {std::nullopt, builder.gaveWay};
    ChangeTree tree;
    builder.finish(tree);
    tree.index();
    return {std::move(tree), false};
}

ChangeTree ChangeTree::compare(std::shared_ptr<const FSTree> before, const FSNode& after)
{
    const QByteArray file = ScanFile::encode(*before->root());
    before.reset();
    return compare({reinterpret_cast<const std::byte*>(file.constData()), std::size_t(file.size())}, after)
        .value_or(ChangeTree());
}

void ChangeTree::index()
{
    const Item* items = items_.get();
    std::size_t nodes = 0;
    for (std::size_t i = 0; i < count_; ++i)
        nodes += items[i].after && !items[i].smaller;
    seen_.reserve(nodes);
    for (std::size_t i = 0; i < count_; ++i)
        if (items[i].after && !items[i].smaller)
            seen_.push_back(std::int32_t(i));
    tbb::parallel_sort(seen_.begin(), seen_.end(), [items](std::int32_t a, std::int32_t b) {
        return std::less<const FSNode*>()(items[a].after, items[b].after);
    });

    std::size_t folded = 0;
    for (std::size_t i = 1; i < count_; ++i)
        folded += !items[i].smaller;
    byFolder_.reserve(folded);
    for (std::size_t i = 1; i < count_; ++i)
        if (!items[i].smaller)
            byFolder_.push_back(std::int32_t(i));
    tbb::parallel_sort(byFolder_.begin(), byFolder_.end(), [items](std::int32_t a, std::int32_t b) {
        return items[a].parent != items[b].parent ? items[a].parent < items[b].parent : a < b;
    });
}

const ChangeTree::Gone* ChangeTree::gone(std::size_t item) const
{
    const auto it = std::lower_bound(gone_.begin(), gone_.end(), item,
                                     [](const Gone& g, std::size_t i) { return std::size_t(g.item) < i; });
    return it != gone_.end() && std::size_t(it->item) == item ? &*it : nullptr;
}

bool ChangeTree::standsFor(std::size_t item, const FSNode* node) const
{
    const Item& i = items_[item];
    std::string_view name;
    FSNode::Kind kind;
    if (i.after) {
        name = i.after->rawName();
        kind = i.after->kind();
    } else if (const Gone* g = gone(item)) {
        name = g->name;
        kind = g->kind;
    } else {
        return false;
    }
    const auto hidden = FSNode::Kind::hidden;
    return name == node->rawName() && (kind == hidden) == (node->kind() == hidden);
}

const ChangeTree::Item* ChangeTree::counterpart(const FSNode* node) const
{
    if (!node)
        return nullptr;
    const Item* items = items_.get();
    const auto it = std::lower_bound(seen_.begin(), seen_.end(), node, [items](std::int32_t i, const FSNode* n) {
        return std::less<const FSNode*>()(items[i].after, n);
    });
    if (it != seen_.end() && items[*it].after == node)
        return items[*it].existed ? &items[*it] : nullptr;
    const Item* folder = node->parent() ? counterpart(node->parent()) : nullptr;
    if (!folder)
        return nullptr;
    const auto parent = std::int32_t(folder - items);
    auto at = std::lower_bound(byFolder_.begin(), byFolder_.end(), parent,
                               [items](std::int32_t i, std::int32_t p) { return items[i].parent < p; });
    for (; at != byFolder_.end() && items[*at].parent == parent; ++at)
        if (items[*at].existed && standsFor(std::size_t(*at), node))
            return &items[*at];
    return nullptr;
}

FSNode::Kind ChangeTree::kindOf(const Item& item) const
{
    if (item.after)
        return item.after->kind();
    const Gone* g = gone(std::size_t(&item - items_.get()));
    return g ? g->kind : FSNode::Kind::file;
}

ItemChange ChangeTree::changeOf(const FSNode* node) const
{
    const Item* before = counterpart(node);
    return {before ? before->before : 0, node->size(), !before};
}

// A folder's small items have their item right after the folder's, when either scan had any.
ItemChange ChangeTree::smallChangeOf(const FSNode* folder) const
{
    std::int64_t before = 0;
    if (const Item* item = counterpart(folder)) {
        const std::size_t at = std::size_t(item - items_.get()) + 1;
        if (at < count_ && items_[at].smaller && std::size_t(items_[at].parent) == at - 1)
            before = items_[at].before;
    }
    return {before, folder->smallSize(), false};
}

std::string ChangeTree::relativePath(const Item& item) const
{
    std::vector<std::string_view> names;
    for (const Item* i = &item; i->parent >= 0; i = &items_[std::size_t(i->parent)])
        if (!i->smaller) {
            const Gone* g = i->after ? nullptr : gone(std::size_t(i - items_.get()));
            names.push_back(i->after ? i->after->rawName() : g ? std::string_view(g->name) : std::string_view());
        }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty())
            path += '/';
        path += *it;
    }
    return path;
}

std::string_view ChangeTree::nameOf(const Item& item) const
{
    if (item.smaller)
        return {};
    if (item.after)
        return item.after->rawName();
    const Gone* g = gone(std::size_t(&item - items_.get()));
    return g ? std::string_view(g->name) : std::string_view();
}

std::vector<const ChangeTree::Item*> ChangeTree::goneChildren(const FSNode* folder) const
{
    std::vector<const Item*> out;
    const Item* item = counterpart(folder);
    if (!item)
        return out;
    const Item* items = items_.get();
    const auto parent = std::int32_t(item - items);
    auto at = std::lower_bound(byFolder_.begin(), byFolder_.end(), parent,
                               [items](std::int32_t i, std::int32_t p) { return items[i].parent < p; });
    // By name against the folder's children now: a folder walked again since has new nodes.
    std::vector<Key> now;
    now.reserve(folder->children().size());
    for (const FSNode* n : folder->children())
        now.push_back({n->rawName(), isHidden(n->kind())});
    const auto order = [](const Key& a, const Key& b) { return a.name != b.name ? a.name < b.name : a.hidden < b.hidden; };
    std::sort(now.begin(), now.end(), order);
    for (; at != byFolder_.end() && items[*at].parent == parent; ++at) {
        const Item& child = items[*at];
        const Key key{nameOf(child), isHidden(kindOf(child))};
        if (child.existed && !std::binary_search(now.begin(), now.end(), key, order))
            out.push_back(&child);
    }
    return out;
}
