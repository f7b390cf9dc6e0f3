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
    return ItemChange{beforeSize(), afterSize(), !smaller && !before}.status();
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

// Emits the item of `p` (and its folder's small items) into `items`, and hands each pair of
// children still to compare to `next`.
template <typename Next>
void compareOne(const Pending& p, std::vector<ChangeTree::Item>& items, ChildMatcher& matcher, Next next)
{
    const std::int32_t self = std::int32_t(items.size());
    items.push_back({p.before, p.after, p.parent, false});
    const auto hasSmall = [](const FSNode* n) { return n && (n->smallSize() || n->smallCount()); };
    if (hasSmall(p.before) || hasSmall(p.after))
        items.push_back({p.before, p.after, self, true});
    const auto none = std::span<FSNode* const>();
    matcher.match(p.before ? p.before->children() : none, p.after ? p.after->children() : none,
                  [&](const FSNode* a, const FSNode* b) { next(Pending{b, a, self}); });
    for (const FSNode* gone : matcher.unmatched())
        next(Pending{gone, nullptr, self});
}

// Everything below `from`, depth first, with parents counted within the run: −1 is from's own folder.
std::vector<ChangeTree::Item> compareBelow(Pending from)
{
    std::vector<ChangeTree::Item> items;
    ChildMatcher matcher;
    from.parent = -1;
    std::vector<Pending> stack{from};
    while (!stack.empty()) {
        const Pending p = stack.back();
        stack.pop_back();
        compareOne(p, items, matcher, [&](Pending next) { stack.push_back(next); });
    }
    return items;
}

// Pairs enough to keep every core busy when the top of the trees is taken breadth first.
constexpr std::size_t parallelRuns = 512;

} // namespace

ChangeTree ChangeTree::compare(std::shared_ptr<const FSTree> beforeTree, const FSNode& after)
{
    ChangeTree tree;
    tree.before_ = std::move(beforeTree);
    // The top of both trees, breadth first, until there are enough subtrees to share out.
    std::vector<Item> top;
    std::deque<Pending> frontier{{tree.before_->root(), &after, -1}};
    ChildMatcher matcher;
    while (!frontier.empty() && frontier.size() < parallelRuns) {
        const Pending p = frontier.front();
        frontier.pop_front();
        compareOne(p, top, matcher, [&](Pending next) { frontier.push_back(next); });
    }
    const std::vector<Pending> runs(frontier.begin(), frontier.end());
    std::vector<std::vector<Item>> below(runs.size());
    tbb::parallel_for(std::size_t(0), runs.size(), [&](std::size_t i) { below[i] = compareBelow(runs[i]); });

    // Laid end to end, each run after the top, its parents moved by where it starts; every
    // page of the result is first touched by the thread that fills it.
    std::vector<std::size_t> starts(runs.size());
    std::size_t total = top.size();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        starts[i] = total;
        total += below[i].size();
    }
    tree.items_ = std::make_unique_for_overwrite<Item[]>(total);
    tree.count_ = total;
    std::copy(top.begin(), top.end(), tree.items_.get());
    tbb::parallel_for(std::size_t(0), runs.size(), [&](std::size_t i) {
        Item* out = tree.items_.get() + starts[i];
        for (Item item : below[i]) {
            item.parent = item.parent < 0 ? runs[i].parent : item.parent + std::int32_t(starts[i]);
            *out++ = item;
        }
        std::vector<Item>().swap(below[i]);
    });

    auto& counterparts = tree.counterparts_;
    counterparts.reserve(total);
    for (const Item& item : tree.items())
        if (item.after && !item.smaller)
            counterparts.emplace_back(item.after, item.before);
    tbb::parallel_sort(counterparts.begin(), counterparts.end());
    return tree;
}

const FSNode* ChangeTree::counterpart(const FSNode* node) const
{
    if (!node)
        return nullptr;
    const auto it = std::lower_bound(counterparts_.begin(), counterparts_.end(), std::pair(node, static_cast<const FSNode*>(nullptr)));
    if (it != counterparts_.end() && it->first == node)
        return it->second;
    const FSNode* folder = node->parent() ? counterpart(node->parent()) : nullptr;
    if (!folder)
        return nullptr;
    const auto children = folder->children();
    const auto match = std::find_if(children.begin(), children.end(), [&](const FSNode* c) { return sameItem(c, node); });
    return match == children.end() ? nullptr : *match;
}

ItemChange ChangeTree::changeOf(const FSNode* node) const
{
    const FSNode* before = counterpart(node);
    return {before ? before->size() : 0, node->size(), !before};
}

ItemChange ChangeTree::smallChangeOf(const FSNode* folder) const
{
    const FSNode* before = counterpart(folder);
    return {before ? before->smallSize() : 0, folder->smallSize(), false};
}

std::string ChangeTree::relativePath(const Item& item) const
{
    std::vector<std::string_view> names;
    for (const Item* i = &item; i->parent >= 0; i = &items_[std::size_t(i->parent)])
        if (!i->smaller)
            names.push_back((i->after ? i->after : i->before)->rawName());
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty())
            path += '/';
        path += *it;
    }
    return path;
}
