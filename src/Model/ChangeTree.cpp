#include "Model/ChangeTree.h"

#include <algorithm>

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
    if (!before && !smaller)
        return Status::added;
    if (!after && !smaller)
        return Status::gone;
    if (afterSize == beforeSize)
        return Status::unchanged;
    return afterSize > beforeSize ? Status::grown : Status::shrunk;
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
        used_.assign(before.size(), false);
        const bool sorted = before.size() > 12;
        if (sorted) {
            order_.assign(before.begin(), before.end());
            std::sort(order_.begin(), order_.end(), ::before);
        }
        for (const FSNode* a : after)
            found(a, sorted ? findSorted(a) : findLinear(before, a));
        unmatched_.clear();
        if (sorted) {
            for (std::size_t i = 0; i < order_.size(); ++i)
                if (!used_[i])
                    unmatched_.push_back(order_[i]);
        } else {
            for (std::size_t i = 0; i < before.size(); ++i)
                if (!used_[i])
                    unmatched_.push_back(before[i]);
        }
    }
    const std::vector<const FSNode*>& unmatched() const { return unmatched_; }

private:
    const FSNode* findLinear(std::span<FSNode* const> before, const FSNode* a)
    {
        for (std::size_t i = 0; i < before.size(); ++i)
            if (!used_[i] && sameItem(before[i], a)) {
                used_[i] = true;
                return before[i];
            }
        return nullptr;
    }
    const FSNode* findSorted(const FSNode* a)
    {
        const auto it = std::lower_bound(order_.begin(), order_.end(), a, ::before);
        if (it == order_.end() || !sameItem(*it, a) || used_[std::size_t(it - order_.begin())])
            return nullptr;
        used_[std::size_t(it - order_.begin())] = true;
        return *it;
    }

    std::vector<bool> used_;
    std::vector<const FSNode*> order_;
    std::vector<const FSNode*> unmatched_;
};

} // namespace

ChangeTree ChangeTree::compare(std::shared_ptr<const FSTree> beforeTree, const FSNode& after)
{
    ChangeTree tree;
    tree.before_ = std::move(beforeTree);
    std::vector<Item>& items = tree.items_;
    // Pages reserved and never touched cost nothing: the items fit without moving.
    items.reserve(std::size_t(std::min(after.itemCount(), 1 << 24)) + 16);
    std::vector<Pending> stack{{tree.before_->root(), &after, -1}};
    ChildMatcher matcher;
    while (!stack.empty()) {
        const Pending p = stack.back();
        stack.pop_back();
        const std::int32_t self = std::int32_t(items.size());
        items.push_back({p.before, p.after, p.before ? p.before->size() : 0, p.after ? p.after->size() : 0, p.parent, false});
        const std::int64_t smallBefore = p.before ? p.before->smallSize() : 0, smallAfter = p.after ? p.after->smallSize() : 0;
        if (smallBefore || smallAfter || (p.before && p.before->smallCount()) || (p.after && p.after->smallCount()))
            items.push_back({p.before, p.after, smallBefore, smallAfter, self, true});

        const auto none = std::span<FSNode* const>();
        matcher.match(p.before ? p.before->children() : none, p.after ? p.after->children() : none,
                      [&](const FSNode* a, const FSNode* b) { stack.push_back({b, a, self}); });
        for (const FSNode* gone : matcher.unmatched())
            stack.push_back({gone, nullptr, self});
    }

    auto& counterparts = tree.counterparts_;
    for (const Item& item : items)
        if (item.after && !item.smaller)
            counterparts.emplace_back(item.after, item.before);
    std::sort(counterparts.begin(), counterparts.end());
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
