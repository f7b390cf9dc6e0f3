/*
 * Adds up one folder's contents during a scan and turns the sum into a tree node. Large entries
 * become child nodes, while the rest are merged into smallSize and smallCount.
 */
#include "Model/FolderSum.h"

#include <algorithm>

void FolderSum::addFile(FSTree& tree, std::string_view name, std::int64_t bytes)
{
    size += bytes;
    ++itemCount;
    if (keepsFile(bytes)) {
        children.push_back(tree.makeNode(name, bytes, FSNode::Kind::file, nullptr));
    } else {
        smallSize += bytes;
        ++smallCount;
    }
}

void FolderSum::addRepeatedLink()
{
    // A further link to a file already counted adds an item but no bytes.
    ++itemCount;
    ++smallCount;
}

FSNode* FolderSum::addFolder(FSTree& tree, std::string_view name, const FolderSum& sub)
{
    size += sub.size;
    itemCount += sub.itemCount;
    const bool showsUnreadable = sub.unreadable || sub.holdsUnreadable;
    holdsUnreadable |= showsUnreadable;
    holdsLinks |= sub.holdsLinks;
    // A small folder still gets its own node if it is unreadable or holds something unreadable or
    // linked. Otherwise its whole item count joins the small items and null is returned.
    if (sub.size >= smallThreshold || showsUnreadable || sub.holdsLinks) {
        children.push_back(sub.node(tree, name));
        return children.back();
    }
    smallSize += sub.size;
    smallCount += sub.itemCount;
    return nullptr;
}

void FolderSum::sortChildren()
{
    std::stable_sort(children.begin(), children.end(), [](const FSNode* a, const FSNode* b) { return a->size() > b->size(); });
}

FSNode* FolderSum::node(FSTree& tree, std::string_view name) const
{
    FSNode* n = tree.makeNode(name, size, FSNode::Kind::dir, nullptr);
    n->setSmall(smallSize, smallCount);
    n->setItemCount(itemCount);
    n->setUnreadable(unreadable);
    n->setInode(inode);
    tree.setChildren(n, children);
    return n;
}
