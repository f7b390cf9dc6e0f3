/*
 * Gathers a folder's entries into totals, and decides which get nodes and which fold into counts.
 * Entries go in through addFile, addLink and addFolder; node() then turns the sums into a tree
 * node. A subfolder must be finished before addFolder, which reads its totals and may build its
 * node at once.
 */
#include "Model/tree/FolderSum.h"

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
        foldedTypes.add(FileTypes::of(name), bytes);
    }
}

void FolderSum::addLink(FSTree& tree, SeenFiles& names, std::string_view name, std::string_view path, std::uint64_t dev,
                        std::uint64_t ino, std::int64_t bytes, bool carriedElsewhere,
                        std::int32_t links)
{
    // Only the item is counted here; `size` stays as it is, since the bytes may belong to another
    // name.
    ++itemCount;
    FSNode* node = nullptr;
    if (keepsFile(bytes)) {
        node = tree.makeNode(name, 0, FSNode::Kind::file, nullptr);
        node->setInode(ino);
        node->setExtraLink(true);
        children.push_back(node);
        holdsLinks = true;
    } else {
        ++smallCount;
    }
    if (carriedElsewhere)
        return;
    // One slot serves all small linked names of this folder.
    if (!node && !slot)
        slot = names.newSlot();
    names.offer(dev_t(dev), ino_t(ino), path, bytes, node, slot, links);
}

FSNode* FolderSum::addFolder(FSTree& tree, std::string_view name, const FolderSum& sub)
{
    size += sub.size;
    itemCount += sub.itemCount;
    const bool showsUnreadable = sub.unreadable || sub.holdsUnreadable;
    holdsUnreadable |= showsUnreadable;
    holdsLinks |= sub.holdsLinks;
    // The flags travel upwards too, so every ancestor of an unreadable folder or a large linked
    // name keeps its node.
    if (sub.size >= smallThreshold || showsUnreadable || sub.holdsLinks) {
        children.push_back(sub.node(tree, name));
        return children.back();
    }
    smallSize += sub.size;
    // The subfolder counts itself: one with three small files adds 4.
    smallCount += sub.itemCount;
    foldedTypes += sub.foldedTypes;   // a folder this small has no nodes below it
    // Its small names of linked files go wherever this folder's go.
    if (sub.slot && !slot)
        slot = sub.slot;
    else if (sub.slot)
        sub.slot->into = slot;
    return nullptr;
}

void FolderSum::sortChildren()
{
    std::stable_sort(children.begin(), children.end(), [](const FSNode* a, const FSNode* b) { return a->size() > b->size(); });
}

// Call sortChildren() first if order matters: the children are handed over as they stand.
FSNode* FolderSum::node(FSTree& tree, std::string_view name) const
{
    FSNode* n = tree.makeNode(name, size, FSNode::Kind::dir, nullptr);
    n->setInode(inode);
    n->setSmall(smallSize, smallCount);
    n->setItemCount(itemCount);
    n->setUnreadable(unreadable);
    n->setInode(inode);
    if (!foldedTypes.empty())
        tree.folderTypes().setFolded(n, foldedTypes);
    if (slot)
        slot->node = n;   // its small names of linked files, and its folded folders', are in it
    tree.setChildren(n, children);
    return n;
}
