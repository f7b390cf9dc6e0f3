/*
 * Keeps a scanned tree in shape while items are taken out, put back, renamed, copied or grown, and
 * hands out the arena memory the nodes live in. Nodes link both ways: parent pointers serve paths
 * and totals, and children tables, kept largest first by the operations that change sizes, serve
 * lookup and shares. A node taken out keeps its parent pointer and leaves a free slot behind,
 * which is what putting it back, or putting another in its place, relies on. Arena memory is
 * released only with the tree, so replaced names and tables stay allocated until then. The arena's
 * mutex covers allocation alone; the tree's shape is not guarded here.
 */
#include "Model/tree/FSNode.h"

#include <sys/mman.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <cstring>

QString FSNode::name() const
{
    return QString::fromUtf8(name_, qsizetype(nameLength_));
}

QString FSNode::displayName() const
{
    return title().value_or(name());
}

std::optional<QString> FSNode::title() const
{
    if (!hasTitle_)
        return std::nullopt;
    std::uint32_t length = 0;
    // The length lies right after the name's last byte, at whatever address that is, so it is
    // copied out rather than read through a pointer that might be misaligned.
    std::memcpy(&length, name_ + nameLength_, sizeof length);
    return QString::fromUtf8(name_ + nameLength_ + sizeof length, qsizetype(length));
}

std::vector<FSNode*> FSNode::ancestry() const
{
    std::vector<FSNode*> chain;
    for (auto* n = const_cast<FSNode*>(this); n; n = n->parent_)
        chain.push_back(n);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

std::string FSNode::nativePath() const
{
    // Built from the top down without recursion: a walked tree may be very deep.
    std::vector<const FSNode*> chain;
    std::size_t bytes = 0;
    for (const FSNode* n = this; n; n = n->parent_) {
        chain.push_back(n);
        // One byte more per name for its separator: a slight overestimate that spares the string
        // from growing while it is built.
        bytes += n->nameLength_ + 1;
    }
    std::string path;
    path.reserve(bytes);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // A top node named "/" already ends in the separator: "/" and "usr" give "/usr", while
        // "/data" and "usr" give "/data/usr".
        if (it != chain.rbegin() && path != "/")
            path += '/';
        path += (*it)->rawName();
    }
    return path;
}

QString FSNode::path() const
{
    return QString::fromUtf8(nativePath());
}

// A node counts as its own descendant, since the climb starts at the node itself.
bool FSNode::isDescendant(const FSNode* of) const
{
    for (auto* n = this; n; n = n->parent_)
        if (n == of)
            return true;
    return false;
}

FSNode* FSNode::descendantAt(std::string_view relative) const
{
    auto* n = const_cast<FSNode*>(this);
    while (n && !relative.empty()) {
        const std::size_t slash = relative.find('/');
        const std::string_view name = relative.substr(0, slash);
        // Without another slash the rest becomes empty, which ends the loop after this name. Empty
        // names are skipped, so "a//b" and "/a/b/" both find b under a, and an empty path gives
        // this node.
        relative = slash == relative.npos ? std::string_view() : relative.substr(slash + 1);
        if (name.empty())
            continue;
        const auto kids = n->children();
        const auto it = std::find_if(kids.begin(), kids.end(),
                                     [&](const FSNode* c) { return c->rawName() == name && c->kind_ != Kind::hidden; });
        n = it == kids.end() ? nullptr : *it;
    }
    return n;
}

// Only the item taken out carries the mark, not the nodes below it, so the whole chain of parents
// has to be asked.
bool FSNode::insideDetached() const
{
    for (auto* n = this; n; n = n->parent_)
        if (n->detached_)
            return true;
    return false;
}

// Sums the sizes of the siblings placed before the node, at each level up to `root`. With a root
// of 100 whose children are 60 and 40, an item of 10 that follows one of 30 inside the second
// starts at 30 + 60 = 90, giving 0.9 to 1.0. There is no result when `root` has no size or is not
// above the node.
std::optional<std::pair<double, double>> FSNode::range(const FSNode* root) const
{
    if (root->size_ <= 0)
        return std::nullopt;
    std::int64_t offset = 0;
    for (const FSNode* x = this; x != root;) {
        const FSNode* p = x->parent_;
        if (!p)
            return std::nullopt;
        for (FSNode* child : p->children()) {
            if (child == x)
                break;
            offset += child->size_;
        }
        x = p;
    }
    const double total = double(root->size_);
    return std::pair{double(offset) / total, double(offset + size_) / total};
}

void FSNode::detach()
{
    if (!parent_ || detached_)
        return;
    FSNode** begin = parent_->children_;
    FSNode** end = begin + parent_->childCount_;
    FSNode** at = std::find(begin, end, this);
    if (at != end) {
        // Closes the gap and leaves the free slot at the end of the table; the capacity stays as
        // it was, so reattach finds room there.
        std::move(at + 1, end, at);
        --parent_->childCount_;
    }
    detached_ = true;
    propagate(parent_, -size_, -itemCount_);
}

void FSNode::reattach()
{
    if (!parent_ || !detached_)
        return;
    detached_ = false;
    FSNode** begin = parent_->children_;
    FSNode** end = begin + parent_->childCount_;
    // The first strictly smaller sibling marks the place, so the node lands after those of its own
    // size. This relies on the list already being sorted largest first.
    FSNode** at = std::find_if(begin, end, [this](FSNode* n) { return n->size_ < size_; });
    // A detached child left its slot free (table never shrink), so there is room.
    Q_ASSERT(parent_->childCount_ < parent_->childCapacity_);
    std::move_backward(at, end, end + 1);
    *at = this;
    ++parent_->childCount_;
    // Runs after the node is back in the list, so the totals above and their order are settled
    // with it in place.
    propagate(parent_, size_, itemCount_);
}

void FSNode::propagate(FSNode* from, std::int64_t bytes, std::int32_t items)
{
    for (FSNode* n = from; n; n = n->parent_) {
        n->size_ += bytes;
        n->itemCount_ += items;
        if (n->parent_ && !n->detached_)
            n->parent_->sortChildren();
    }
}

// An insertion sort: 50, 40, 70 moves 70 past both and becomes 70, 50, 40. The strict comparison
// leaves equal sizes in their order.
void FSNode::sortChildren()
{
    FSNode** a = children_;
    for (std::uint32_t i = 1; i < childCount_; ++i) {
        FSNode* x = a[i];
        std::uint32_t j = i;
        for (; j > 0 && a[j - 1]->size_ < x->size_; --j)
            a[j] = a[j - 1];
        a[j] = x;
    }
}

FSTree::~FSTree() = default;   // nodes are trivially destructible: freeing the blocks is enough

// No node's destructor is ever run, so a member that owned memory, such as a string, would leak
// it.
static_assert(std::is_trivially_destructible_v<FSNode>);

void* FSTree::allocate(std::size_t bytes, std::size_t align)
{
    std::lock_guard guard(lock_);
    // The mask works only for alignments that are powers of two. A cursor 5 bytes past a multiple
    // of 8 needs 3 bytes of padding.
    auto misalign = reinterpret_cast<std::uintptr_t>(cursor_) & (align - 1);
    std::size_t pad = misalign ? align - misalign : 0;
    if (!cursor_ || pad + bytes > left_) {
        // Adding the alignment makes the request fit even after padding at the block's start. What
        // was left of the previous block is given up.
        std::size_t blockSize = std::max(nextBlock_, bytes + align);
        nextBlock_ = std::min<std::size_t>(nextBlock_ * 2, std::size_t(64) << 20);
        // newBlock rounds `blockSize` up in place, so the total and the room left below count the
        // size really allocated.
        blocks_.push_back(newBlock(blockSize));
        total_ += blockSize;
        cursor_ = blocks_.back().get();
        left_ = blockSize;
        misalign = reinterpret_cast<std::uintptr_t>(cursor_) & (align - 1);
        pad = misalign ? align - misalign : 0;
    }
    std::byte* result = cursor_ + pad;
    cursor_ += pad + bytes;
    left_ -= pad + bytes;
    return result;
}

// Blocks grow with the tree. The large ones of a large tree are backed by huge pages where
// the system allows them: loading a scan of millions of nodes would otherwise spend most of
// its time faulting in 4 KiB pages one at a time.
std::unique_ptr<std::byte, FSTree::FreeBlock> FSTree::newBlock(std::size_t& bytes)
{
    constexpr std::size_t hugePage = std::size_t(2) << 20;
    const bool huge = bytes >= 2 * hugePage;
    // aligned_alloc takes only a size that is a whole number of its alignment.
    const std::size_t align = huge ? hugePage : alignof(std::max_align_t);
    // For a large block, 5 MiB becomes 6 MiB. The caller sees the new value through the reference.
    bytes = (bytes + align - 1) / align * align;
    void* block = std::aligned_alloc(align, bytes);
    if (!block)
        throw std::bad_alloc();
    // Only advice to the kernel: the result is ignored because the block is usable either way.
    if (huge)
        ::madvise(block, bytes, MADV_HUGEPAGE);
    return std::unique_ptr<std::byte, FreeBlock>(static_cast<std::byte*>(block));
}

void FSTree::FreeBlock::operator()(std::byte* block) const { std::free(block); }

std::size_t FSTree::arenaBytes() const
{
    std::lock_guard guard(lock_);
    return total_;
}

// Lays out the name, then for a title its length in four bytes and its text, with no terminators.
// FSNode::title reads this same layout, so the two must change together.
const char* FSTree::copyName(std::string_view name, std::optional<std::string_view> title)
{
    std::size_t bytes = name.size() + (title ? sizeof(std::uint32_t) + title->size() : 0);
    auto* out = static_cast<char*>(allocate(std::max<std::size_t>(bytes, 1), 1));
    if (!name.empty())
        std::memcpy(out, name.data(), name.size());
    if (title) {
        auto length = std::uint32_t(title->size());
        std::memcpy(out + name.size(), &length, sizeof length);
        if (!title->empty())
            std::memcpy(out + name.size() + sizeof length, title->data(), title->size());
    }
    return out;
}

// The node, its inode and its name in one piece: one allocation, and the name next to what
// refers to it.
FSNode* FSTree::makeNode(std::string_view name, std::int64_t size, FSNode::Kind kind, FSNode* parent)
{
    constexpr std::size_t inodeBytes = sizeof(std::uint64_t);
    static_assert(sizeof(FSNode) % alignof(std::uint64_t) == 0);
    // inode() reads the eight bytes directly behind the node, so a node made without this extra
    // room would read and write its neighbour's memory.
    auto* slot = static_cast<std::byte*>(allocate(sizeof(FSNode) + inodeBytes + name.size(), alignof(FSNode)));
    char* stored = reinterpret_cast<char*>(slot + sizeof(FSNode) + inodeBytes);
    if (!name.empty())
        std::memcpy(stored, name.data(), name.size());
    FSNode* node = new (slot) FSNode(stored, std::uint32_t(name.size()), size, kind, parent);
    node->setInode(0);
    return node;
}

std::span<FSNode*> FSTree::makeChildren(FSNode* node, std::uint32_t count)
{
    // The slots start uninitialised yet count as children at once, so the caller must fill them
    // all before anything walks the list.
    auto* table = count ? static_cast<FSNode**>(allocate(count * sizeof(FSNode*), alignof(FSNode*))) : nullptr;
    node->children_ = table;
    node->childCount_ = node->childCapacity_ = count;
    return {table, count};
}

// The pointers are copied, so the caller may reuse its own list afterwards. Neither sizes nor
// order are adjusted here.
void FSTree::setChildren(FSNode* node, std::span<FSNode* const> children)
{
    FSNode** table = nullptr;
    if (!children.empty()) {
        table = static_cast<FSNode**>(allocate(children.size_bytes(), alignof(FSNode*)));
        std::copy(children.begin(), children.end(), table);
    }
    for (FSNode* child : children)
        child->parent_ = node;
    node->children_ = table;
    node->childCount_ = node->childCapacity_ = std::uint32_t(children.size());
}

void FSTree::insertChild(FSNode* node, FSNode* child, std::size_t index)
{
    // Grow by one slot beyond the current capacity, so table kept for detached children stay.
    std::uint32_t capacity = node->childCapacity_ + 1;
    // With 4 children and 5 slots, one of them kept for a detached child, the new table has 6
    // slots and 5 children: the kept slot is still free. Totals above are left to the caller.
    auto* table = static_cast<FSNode**>(allocate(capacity * sizeof(FSNode*), alignof(FSNode*)));
    auto kids = node->children();
    index = std::min(index, kids.size());
    std::copy(kids.begin(), kids.begin() + std::ptrdiff_t(index), table);
    table[index] = child;
    std::copy(kids.begin() + std::ptrdiff_t(index), kids.end(), table + std::ptrdiff_t(index) + 1);
    child->parent_ = node;
    node->children_ = table;
    node->childCount_ += 1;
    node->childCapacity_ = capacity;
}

void FSTree::setTitle(FSNode* node, const std::optional<QString>& title)
{
    if (!title) {
        node->hasTitle_ = false;
        return;
    }
    QByteArray utf8 = title->toUtf8();
    node->name_ = copyName(node->rawName(), std::string_view(utf8.constData(), std::size_t(utf8.size())));
    node->hasTitle_ = true;
}

void FSTree::rename(FSNode* node, std::string_view name)
{
    // Read before the name is replaced, because the title is found behind the old name by its old
    // length.
    const std::optional<QString> title = node->title();
    node->name_ = copyName(name, std::nullopt);
    node->nameLength_ = std::uint32_t(name.size());
    node->hasTitle_ = false;
    setTitle(node, title);
}

FSNode* FSTree::copySubtree(const FSNode& from, std::string_view name, const FolderTypes* types)
{
    auto copyOne = [this, types](const FSNode& n, std::string_view nodeName) {
        FSNode* copy = makeNode(nodeName, n.size_, n.kind_, nullptr);
        copy->smallSize_ = n.smallSize_;
        copy->smallCount_ = n.smallCount_;
        copy->itemCount_ = n.itemCount_;
        copy->unreadable_ = n.unreadable_;
        copy->extraLink_ = n.extraLink_;
        copy->setInode(n.inode());
        // The types are kept beside the nodes and looked up by node, so the copy needs an entry of
        // its own.
        if (types && n.isDir())
            folderTypes_.setFolded(copy, types->folded(&n));
        return copy;
    };
    FSNode* top = copyOne(from, name);
    // A list of folders still to copy rather than recursion: trees can be very deep.
    std::vector<std::pair<const FSNode*, FSNode*>> todo{{&from, top}};
    std::vector<FSNode*> children;
    while (!todo.empty()) {
        // Taken by value: the additions below may move the list's storage, which would leave a
        // reference dangling.
        const auto [source, copy] = todo.back();
        todo.pop_back();
        children.clear();
        for (const FSNode* child : source->children()) {
            children.push_back(copyOne(*child, child->rawName()));
            todo.emplace_back(child, children.back());
        }
        setChildren(copy, children);
    }
    return top;
}

// Marking `fresh` as detached lets reattach do the work. If `old` was 30 and left its parent at
// 70, a `fresh` of 50 brings the parent to 120.
void FSTree::putInPlaceOf(FSNode* old, FSNode* fresh)
{
    Q_ASSERT(old->detached_ && old->parent_ && !fresh->parent_);
    fresh->parent_ = old->parent_;
    fresh->detached_ = true;
    fresh->reattach();
}

void FSTree::grow(std::span<const std::pair<FSNode*, std::int64_t>> growths)
{
    // Many small names share the folder that holds them: one walk up from each folder.
    std::unordered_map<FSNode*, std::int64_t> direct, added;
    // Repeated entries merge first: 4 and 6 bytes for one folder become a single climb with 10.
    for (const auto& [node, bytes] : growths)
        direct[node] += bytes;
    // Up to an item taken out, whose size the totals above it do not hold until it is back.
    for (const auto& [node, bytes] : direct)
        for (FSNode* n = node; n; n = n->detached_ ? nullptr : n->parent_)
            added[n] += bytes;
    std::unordered_set<FSNode*> touched;
    for (const auto& [n, bytes] : added) {
        // Sizes change only once all sums are known, and sorting waits until every size is final,
        // so no list is ordered by half-updated values.
        n->size_ += bytes;
        if (n->parent_ && !n->detached_)
            touched.insert(n->parent_);
    }
    // Many children of one folder may have grown: one stable sort each, not one pass per child.
    for (FSNode* p : touched)
        std::stable_sort(p->children_, p->children_ + p->childCount_,
                         [](const FSNode* a, const FSNode* b) { return a->size_ > b->size_; });
}
