#include "Model/tree/Subtrees.h"

#include <vector>

FSNode* replaceSubtree(FSTree& tree, FSNode* old, const FSTree& walked)
{
    mergeLinks(tree.hardLinks(), walked.hardLinks(), pathBelowRoot(old));
    FSNode* fresh = tree.copySubtree(*walked.root(), old->rawName(), &walked.folderTypes());
    old->detach();
    tree.putInPlaceOf(old, fresh);
    return fresh;
}

std::string pathBelowRoot(const FSNode* node)
{
    std::string below;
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
    std::erase_if(scan, [&](const auto& link) {
        const std::string& path = link.second;
        return below.empty()
            || (path.size() > below.size() && path.compare(0, below.size(), below) == 0 && path[below.size()] == '/');
    });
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
