#include "Model/ChangeTree.h"

#include <algorithm>
#include <deque>

#include <tbb/parallel_for.h>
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

// Two children stand for the same item when their names are the same bytes; the hidden
// space is told apart from a file of the same name by its kind.
bool sameItem(const FSNode* a, const FSNode* b)
{
    return a->rawName() == b->rawName() && (a->kind() == FSNode::Kind::hidden) == (b->kind() == FSNode::Kind::hidden);
}

bool before(const FSNode* a, const FSNode* b)
{
    const bool ha = a->kind() == FSNode::Kind::hidden, hb = b->kind() == FSNode::Kind::hidden;
    return a->rawName() != b->rawName() ? a->rawName() < b->rawName() : ha < hb;
}

// An item still to be compared: its node in each scan (either may be missing).
struct Pending {
    const FSNode* before;
    const FSNode* after;
    std::int32_t parent;
};

// Pairs the children of two folders by name; a folder of few children is searched through,
// a larger one by its names in order.
class ChildMatcher {
public:
    // For each child of `after` in turn, its counterpart among `before`, or null; then
    // `unmatched` lists the children of `before` that none stood for.
    template <typename Found>
    void match(std::span<FSNode* const> before, std::span<FSNode* const> after, Found found)
    {
        before_ = before;
        used_.assign(before.size(), false);
        order_.clear();
        for (std::size_t i = 0; i < after.size(); ++i)
            found(after[i], find(i, after[i]));
        unmatched_.clear();
        for (std::size_t i = 0; i < before.size(); ++i)
            if (!used_[i])
                unmatched_.push_back(before[i]);
    }
    const std::vector<const FSNode*>& unmatched() const { return unmatched_; }

private:
    // Both lists are in size order, so an item that kept its size sits at the same place:
    // that place is tried first. A larger folder is then searched by its names in order.
    const FSNode* find(std::size_t at, const FSNode* a)
    {
        if (at < before_.size() && !used_[at] && sameItem(before_[at], a))
            return take(at);
        if (before_.size() <= 12) {
            for (std::size_t i = 0; i < before_.size(); ++i)
                if (!used_[i] && sameItem(before_[i], a))
                    return take(i);
            return nullptr;
        }
        if (order_.empty()) {
            for (std::size_t i = 0; i < before_.size(); ++i)
                order_.push_back(i);
            std::sort(order_.begin(), order_.end(), [&](std::size_t x, std::size_t y) { return ::before(before_[x], before_[y]); });
        }
        const auto it = std::lower_bound(order_.begin(), order_.end(), a, [&](std::size_t x, const FSNode* n) { return ::before(before_[x], n); });
        if (it == order_.end() || !sameItem(before_[*it], a) || used_[*it])
            return nullptr;
        return take(*it);
    }
    const FSNode* take(std::size_t i)
    {
        used_[i] = true;
        return before_[i];
    }

    std::span<FSNode* const> before_;
    std::vector<std::size_t> order_;
    std::vector<bool> used_;
    std::vector<const FSNode*> unmatched_;
};

} // namespace

namespace {

// What a run of the comparison yields: its items, and the names of those gone.
struct Run {
    std::vector<ChangeTree::Item> items;
    std::vector<ChangeTree::Gone> gone;
};

// Emits the item of `p` (and its folder's small items) into `run`, and hands each pair of
// children still to compare to `next`.
template <typename Next>
void compareOne(const Pending& p, Run& run, ChildMatcher& matcher, Next next)
{
    auto& items = run.items;
    const std::int32_t self = std::int32_t(items.size());
    const bool existed = p.before != nullptr;
    items.push_back({p.after, existed ? p.before->size() : 0, p.parent, false, existed});
    if (!p.after)
        run.gone.push_back({self, p.before->kind(), std::string(p.before->rawName())});
    const auto hasSmall = [](const FSNode* n) { return n && (n->smallSize() || n->smallCount()); };
    if (hasSmall(p.before) || hasSmall(p.after))
        items.push_back({p.after, existed ? p.before->smallSize() : 0, self, true, existed});
    const auto none = std::span<FSNode* const>();
    matcher.match(p.before ? p.before->children() : none, p.after ? p.after->children() : none,
                  [&](const FSNode* a, const FSNode* b) { next(Pending{b, a, self}); });
    for (const FSNode* gone : matcher.unmatched())
        next(Pending{gone, nullptr, self});
}

// Everything below `from`, depth first, with parents counted within the run: −1 is from's own folder.
Run compareBelow(Pending from)
{
    Run run;
    ChildMatcher matcher;
    from.parent = -1;
    std::vector<Pending> stack{from};
    while (!stack.empty()) {
        const Pending p = stack.back();
        stack.pop_back();
        compareOne(p, run, matcher, [&](Pending next) { stack.push_back(next); });
    }
    return run;
}

// Pairs enough to keep every core busy when the top of the trees is taken breadth first.
constexpr std::size_t parallelRuns = 512;

} // namespace

ChangeTree ChangeTree::compare(std::shared_ptr<const FSTree> beforeTree, const FSNode& after)
{
    ChangeTree tree;
    // The top of both trees, breadth first, until there are enough subtrees to share out.
    Run top;
    std::deque<Pending> frontier{{beforeTree->root(), &after, -1}};
    ChildMatcher matcher;
    while (!frontier.empty() && frontier.size() < parallelRuns) {
        const Pending p = frontier.front();
        frontier.pop_front();
        compareOne(p, top, matcher, [&](Pending next) { frontier.push_back(next); });
    }
    const std::vector<Pending> runs(frontier.begin(), frontier.end());
    std::vector<Run> below(runs.size());
    tbb::parallel_for(std::size_t(0), runs.size(), [&](std::size_t i) { below[i] = compareBelow(runs[i]); });

    // Laid end to end, each run after the top, its parents moved by where it starts; every
    // page of the result is first touched by the thread that fills it.
    std::vector<std::size_t> starts(runs.size());
    std::size_t total = top.items.size();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        starts[i] = total;
        total += below[i].items.size();
    }
    tree.items_ = std::make_unique_for_overwrite<Item[]>(total);
    tree.count_ = total;
    std::copy(top.items.begin(), top.items.end(), tree.items_.get());
    tree.gone_ = std::move(top.gone);
    for (std::size_t i = 0; i < runs.size(); ++i)
        for (Gone& g : below[i].gone)
            tree.gone_.push_back({g.item + std::int32_t(starts[i]), g.kind, std::move(g.name)});
    tbb::parallel_for(std::size_t(0), runs.size(), [&](std::size_t i) {
        Item* out = tree.items_.get() + starts[i];
        for (Item item : below[i].items) {
            item.parent = item.parent < 0 ? runs[i].parent : item.parent + std::int32_t(starts[i]);
            *out++ = item;
        }
        Run().items.swap(below[i].items);
    });

    std::vector<std::pair<const FSNode*, std::int32_t>> seen;
    seen.reserve(total);
    for (std::size_t i = 0; i < total; ++i)
        if (const Item& item = tree.items_[i]; item.after && !item.smaller)
            seen.emplace_back(item.after, std::int32_t(i));
    tbb::parallel_sort(seen.begin(), seen.end());
    tree.seen_.reserve(seen.size());
    tree.seenItems_.reserve(seen.size());
    for (const auto& [node, item] : seen) {
        tree.seen_.push_back(node);
        tree.seenItems_.push_back(item);
    }
    std::vector<std::pair<const FSNode*, std::int32_t>>().swap(seen);

    for (std::size_t i = 1; i < total; ++i)
        if (!tree.items_[i].smaller)
            tree.byFolder_.push_back(std::int32_t(i));
    const Item* items = tree.items_.get();
    tbb::parallel_sort(tree.byFolder_.begin(), tree.byFolder_.end(), [items](std::int32_t a, std::int32_t b) {
        return items[a].parent != items[b].parent ? items[a].parent < items[b].parent : a < b;
    });
    tree.byFolder_.shrink_to_fit();
    return tree;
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
    if (const auto it = std::lower_bound(seen_.begin(), seen_.end(), node); it != seen_.end() && *it == node) {
        const Item& item = items_[std::size_t(seenItems_[std::size_t(it - seen_.begin())])];
        return item.existed ? &item : nullptr;
    }
    const Item* folder = node->parent() ? counterpart(node->parent()) : nullptr;
    if (!folder)
        return nullptr;
    const auto parent = std::int32_t(folder - items_.get());
    const Item* items = items_.get();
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
