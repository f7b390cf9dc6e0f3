/*
 * Sums sizes and file counts by type, either for one node on request or for all folders of a tree
 * at once. Both ways use `addOwn` for a folder's own part and `addItem` for children that are not
 * folders, so their figures agree. `TypeTotals` keys its sums by node address and holds them until
 * it is built again.
 */
#include "Model/tree/TypeBreakdown.h"

#include <vector>

namespace {

// Adds what `node` holds itself (its folded items, its own blocks) to `into`, leaving its
// children to the caller.
void addOwn(TypeCounts& into, const FSNode& node, const FolderTypes& folded)
{
    const TypeCounts own = folded.folded(&node);
    into += own;
    std::int64_t accounted = own.total();
    for (const FSNode* c : node.children())
        accounted += c->size();
    // What nothing accounts for goes to "other": a folder of 100 bytes with 30 folded and 60 in
    // children adds 10.
    into.bytes[std::size_t(FileType::other)] += node.size() - accounted;
}

void addItem(TypeCounts& into, const FSNode& node)
{
    // An extra link adds no file, so a file with several names is counted once.
    into.add(TypeBreakdown::ofItem(node), node.size(), node.extraLink() ? 0 : 1);
}

// Post-order over the folders below `root`, without recursion: trees can be very deep.
template <typename Done>
void eachFolderBottomUp(const FSNode& root, Done&& done)
{
    std::vector<std::pair<const FSNode*, bool>> stack{{&root, false}};
    while (!stack.empty()) {
        auto [n, expanded] = stack.back();
        stack.pop_back();
        if (expanded) {
            done(*n);
            continue;
        }
        // The folder goes back under its subfolders, so it comes up again, marked, only when they
        // are all done.
        stack.emplace_back(n, true);
        for (const FSNode* c : n->children())
            if (c->isDir())
                stack.emplace_back(c, false);
    }
}

}   // namespace

namespace TypeBreakdown {

FileType ofItem(const FSNode& node)
{
    if (node.kind() != FSNode::Kind::file)
        return FileType::other;
    return FileTypes::of(node.rawName());
}

TypeCounts of(const FSNode& node, const FolderTypes& folded)
{
    TypeCounts sum;
    if (!node.isDir()) {
        addItem(sum, node);
        return sum;
    }
    std::vector<const FSNode*> todo{&node};
    while (!todo.empty()) {
        const FSNode* n = todo.back();
        todo.pop_back();
        addOwn(sum, *n, folded);
        for (const FSNode* c : n->children()) {
            if (c->isDir())
                todo.push_back(c);
            else
                addItem(sum, *c);
        }
    }
    return sum;
}

}   // namespace TypeBreakdown

TypeTotals::TypeTotals(const FSNode& root, const FolderTypes& folded)
{
    if (!root.isDir())
        return;
    eachFolderBottomUp(root, [&](const FSNode& n) {
        TypeCounts sum;
        addOwn(sum, n, folded);
        for (const FSNode* c : n.children()) {
            // Already filled, as subfolders are done first; in another order `[]` would add zeros
            // here.
            if (c->isDir())
                sum += folders_[c];
            else
                addItem(sum, *c);
        }
        folders_[&n] = sum;
    });
}

const TypeCounts& TypeTotals::of(const FSNode* node) const
{
    // Static, so that the reference returned for an unknown node stays valid after the call.
    static const TypeCounts none;
    const auto at = folders_.find(node);
    return at == folders_.end() ? none : at->second;
}

FileType TypeTotals::largest(const FSNode& node) const
{
    return node.isDir() ? of(&node).largest() : TypeBreakdown::ofItem(node);
}
