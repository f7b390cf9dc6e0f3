/*
 * Swaps one folder of a scanned tree for a copy of its new walk, and hands hard-linked files to
 * another name when the one that carried their bytes is gone. `sharingPartners` lists the files to
 * measure along with the folder, and `replaceSubtree` brings nodes, links and disk owners up to
 * date together. `carriedBelow`, `namesOutside` and `foldedOutside` look up files and candidate
 * names, and `carryAgain` charges the chosen ones. The link record holds paths below the scan's
 * root; paths for reading the disk come from `nativePath`.
 */
#include "Model/tree/Subtrees.h"

#include "Model/tree/DiskOwners.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Strictly below: with `below` "docs", "docs/old" matches, "docs" itself fails on length and
// "docs2/a" fails on the slash. An empty `below` is the root and matches every path.
bool liesBelow(std::string_view path, std::string_view below)
{
    return below.empty()
        || (path.size() > below.size() && path.compare(0, below.size(), below) == 0 && path[below.size()] == '/');
}

// Each node of `from` and its copy `copy`, as `FSTree::copySubtree` makes it: the same
// children in the same order.
std::unordered_map<const FSNode*, FSNode*> copies(const FSNode& from, FSNode* copy)
{
    std::unordered_map<const FSNode*, FSNode*> of;
    std::vector<std::pair<const FSNode*, FSNode*>> todo{{&from, copy}};   // no recursion: trees can be very deep
    while (!todo.empty()) {
        const auto [source, made] = todo.back();
        todo.pop_back();
        of.emplace(source, made);
        const auto children = source->children();
        // Pairs are made by position alone, so both sides must keep the same order; a child
        // without a counterpart gets no entry.
        for (std::size_t i = 0; i < children.size() && i < made->children().size(); ++i)
            todo.emplace_back(children[i], made->children()[i]);
    }
    return of;
}

} // namespace

ReplacedSubtree replaceSubtree(FSTree& tree, FSNode* old, const FSTree& walked)
{
    // The path is taken while `old` still hangs in the tree. The walk's own paths are stored as
    // they come, so they must already start from the scan's root.
    mergeLinks(tree.hardLinks(), walked.hardLinks(), pathBelowRoot(old));
    FSNode* fresh = tree.copySubtree(*walked.root(), old->rawName(), &walked.folderTypes());
    // Asked before `replaceFolder` changes the owners: stretches that only the old folder had
    // still call for charging afresh.
    const bool shares = !tree.diskOwners().stretches().empty() || !walked.diskOwners().stretches().empty();
    std::int64_t unplaced = 0;
    if (!tree.diskOwners().empty() || !walked.diskOwners().empty()) {
        const auto of = copies(*walked.root(), fresh);
        // A device that is not known on either side counts as the same volume.
        const bool sameVolume = !tree.device() || !walked.device() || *tree.device() == *walked.device();
        // The walk's owners point at nodes of `walked`; the lookup turns each into its copy in
        // `tree`, or null where there is none.
        unplaced = tree.diskOwners().replaceFolder(old, fresh, walked.diskOwners(), [&](const FSNode* n) -> FSNode* {
            const auto at = of.find(n);
            return at == of.end() ? nullptr : at->second;
        }, sameVolume);
    }
    old->detach();
    tree.putInPlaceOf(old, fresh);
    // The folder's files were charged as its walk found them; those outside sharing with
    // them, and what items share, follow from the record now.
    return {fresh, shares ? tree.diskOwners().chargeAfresh(tree) : 0, unplaced};
}

std::vector<SharingPartner> sharingPartners(const FSTree& tree, const FSNode* folder)
{
    const DiskOwners& owners = tree.diskOwners();
    const auto& files = owners.files();
    const auto inFolder = [&](const DiskOwners::File& f) {
        return f.carrier && (f.carrier == folder || f.carrier->isDescendant(folder));
    };
    const auto outside = [&](const FSNode* n) { return n != folder && !n->isDescendant(folder); };
    // Where the file is read from: where it lies, or, carried in the folder, a name outside it,
    // which takes it up if the walk does not meet it again.
    std::vector<const FSNode*> from(files.size(), nullptr);
    // A stretch names its users as a run of `refs`. One with no user carried in the folder is
    // skipped, since a new walk of the folder does not change it.
    for (const DiskOwners::Stretch& s : owners.stretches()) {
        const auto users = std::span(owners.refs()).subspan(s.firstRef, s.refs);
        if (std::none_of(users.begin(), users.end(), [&](const DiskOwners::Ref& r) { return inFolder(files[r.file]); }))
            continue;
        for (const DiskOwners::Ref& r : users) {
            const DiskOwners::File& f = files[r.file];
            if (f.carrier && !inFolder(f))
                from[r.file] = f.carrier;
            else if (const auto name = std::find_if(f.names.begin(), f.names.end(), outside); name != f.names.end())
                from[r.file] = *name;
        }
    }
    // `from` has one slot per file, so a file that shares several stretches is listed once. A
    // directory as its place means that the name is folded into it.
    std::vector<SharingPartner> partners;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (from[i])
            partners.push_back({files[i].ino, from[i]->nativePath(), from[i]->isDir()});
    return partners;
}

std::string pathBelowRoot(const FSNode* node)
{
    std::string below;
    // The root has no parent and is left out, which gives it an empty path and the others no
    // leading slash.
    for (const FSNode* n : node->ancestry())
        if (n->parent()) {
            if (!below.empty())
                below += '/';
            below += n->rawName();
        }
    return below;
}

void mergeLinks(FSTree::HardLinks& scan, const FSTree::HardLinks& walked, std::string_view below)
{
    // The folder's old carriers go: what the walk found there takes their place.
    std::erase_if(scan, [&](const auto& link) { return liesBelow(link.second, below); });
    // An inode carried outside the folder until now is overwritten too: with 7 at "a/x" and the
    // walk finding it at "docs/x", the record ends with "docs/x".
    for (const auto& [inode, path] : walked)
        scan[inode] = path;
}

std::int64_t unreadableBelow(const FSNode* node)
{
    std::int64_t count = 0;
    std::vector<const FSNode*> todo{node};   // no recursion: trees can be very deep
    while (!todo.empty()) {
        const FSNode* n = todo.back();
        todo.pop_back();
        count += n->unreadable() ? 1 : 0;
        todo.insert(todo.end(), n->children().begin(), n->children().end());
    }
    return count;
}

// `mergeLinks` drops the folder's old carriers, so what it carried before a walk has to be read
// from the record before that merge.
std::unordered_set<std::uint64_t> carriedBelow(const FSTree::HardLinks& record, std::string_view below)
{
    std::unordered_set<std::uint64_t> inodes;
    for (const auto& [inode, path] : record)
        if (liesBelow(path, below))
            inodes.insert(inode);
    return inodes;
}

std::optional<std::vector<OutsideName>> namesOutside(const FSTree& tree, const FSNode* folder,
                                                     const std::unordered_set<std::uint64_t>& inodes)
{
    std::vector<OutsideName> names;
    // Nothing to look for gives an empty list, which a caller can tell from the `nullopt` of a
    // search that gave way.
    if (inodes.empty())
        return names;
    std::vector<FSNode*> todo{tree.root()};   // no recursion: trees can be very deep
    while (!todo.empty()) {
        // Asked at each node, so a waiting change is held up for one step at most; the names found
        // so far are dropped.
        if (tree.shapeLock().changeWaiting())
            return std::nullopt;
        FSNode* n = todo.back();
        todo.pop_back();
        // Skipping the folder here leaves out everything below it as well, since its children are
        // never pushed.
        if (n == folder)
            continue;
        if (n->kind() == FSNode::Kind::file && n->extraLink() && inodes.contains(n->inode()))
            names.push_back({n, n->inode(), n->nativePath()});
        todo.insert(todo.end(), n->children().begin(), n->children().end());
    }
    return names;
}

std::optional<std::vector<FoldedNames>> foldedOutside(const FSTree& tree, const FSNode* folder,
                                                      const std::unordered_set<std::uint64_t>& inodes)
{
    std::vector<FoldedNames> places;
    if (inodes.empty())
        return places;
    // Holds indices into `places`, not pointers, because the vector may move its elements as it
    // grows.
    std::unordered_map<const FSNode*, std::size_t> placeOf;
    for (const DiskOwners::File& f : tree.diskOwners().files()) {
        if (tree.shapeLock().changeWaiting())
            return std::nullopt;
        if (!inodes.contains(f.ino))
            continue;
        for (FSNode* n : f.names) {
            if (!n->isDir() || n == folder || n->isDescendant(folder) || n->insideDetached())
                continue;   // a name of its own, or one the walk of the folder met
            // `places.size()` is the index the new element will get, so the entry is right only if
            // the element is appended at once.
            const auto [at, added] = placeOf.emplace(n, places.size());
            if (added) {
                FoldedNames& p = places.emplace_back();
                p.folder = n;
                p.path = n->nativePath();
                p.below = pathBelowRoot(n);
                for (const FSNode* c : n->children())
                    if (c->isDir())
                        p.kept.emplace(c->rawName());
            }
            // A folder listed twice among a file's names holds two folded names of it, and its
            // count becomes 2.
            ++places[at->second].names[f.ino];
        }
    }
    return places;
}

std::int64_t carryAgain(FSTree& tree, std::span<const NewCarrier> carriers)
{
    std::vector<std::pair<std::string, const NewCarrier*>> byPath;
    for (const NewCarrier& c : carriers) {
        std::string path = pathBelowRoot(c.node);
        if (!c.folded.empty())
            path += (path.empty() ? "" : "/") + c.folded;
        byPath.emplace_back(std::move(path), &c);
    }
    // Sorting first makes the choice independent of the order of `carriers`: offered "b/x" and
    // "a/x" for one file, the loop meets "a/x" first and passes over "b/x".
    std::sort(byPath.begin(), byPath.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::unordered_set<std::uint64_t> carried;
    std::vector<std::pair<FSNode*, std::int64_t>> growths;
    std::int64_t given = 0;
    for (auto& [path, c] : byPath) {
        const std::uint64_t file = c->file();
        if (!carried.insert(file).second)
            continue;   // a name before it carries the file
        if (c->linked())
            tree.hardLinks()[file] = std::move(path);
        // A name with a node of its own stops being an extra link. A folded one adds its bytes to
        // the folder's small items, whose count stays because the name was folded there already.
        if (c->folded.empty())
            c->node->setExtraLink(false);
        else
            c->node->setSmall(c->node->smallSize() + c->bytes, c->node->smallCount());
        tree.diskOwners().carriedAgain(file, c->node, c->bytes, c->links);
        growths.emplace_back(c->node, c->bytes);
        given += c->bytes;
    }
    // The totals above grow once for all carriers, before the sharing is charged on top of them.
    tree.grow(growths);
    // A file carried again may share extents: what it and its sharers are charged follows.
    if (given != 0 && !tree.diskOwners().stretches().empty())
        given += tree.diskOwners().chargeAfresh(tree);
    // Includes the change in charges, which may be negative: 100 bytes given and a change of -30
    // return 70.
    return given;
}
