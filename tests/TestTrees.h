#pragma once
// Small trees written out in tests: `dir("a", {file("x", 10)})` with sizes and counts
// computed the way a scan leaves them.

#include "Model/tree/FSNode.h"

#include <algorithm>
#include <string>
#include <vector>

struct Shape {
    std::string name;
    std::int64_t size = 0;          // a file's size, or a folder's own allocation
    FSNode::Kind kind = FSNode::Kind::file;
    std::vector<Shape> children;
    // Counted into the folder's totals by build(), with no child node to show for it.
    std::int64_t smallSize = 0;
    std::int32_t smallCount = 0;
};

inline Shape file(std::string name, std::int64_t size) { return {std::move(name), size, FSNode::Kind::file, {}}; }
inline Shape dir(std::string name, std::vector<Shape> children, std::int64_t own = 0, std::int64_t smallSize = 0,
                std::int32_t smallCount = 0)
{
    return {std::move(name), own, FSNode::Kind::dir, std::move(children), smallSize, smallCount};
}

inline FSNode* build(FSTree& tree, const Shape& s, FSNode* parent)
{
    FSNode* n = tree.makeNode(s.name, s.size, s.kind, parent);
    std::vector<FSNode*> kids;
    // Own size 5, small 7 in 2 items and files of 10 and 30 give size 52 and item count 5.
    std::int64_t size = s.size + s.smallSize;
    std::int32_t items = 1 + s.smallCount;
    for (const Shape& c : s.children) {
        kids.push_back(build(tree, c, n));
        size += kids.back()->size();
        items += kids.back()->itemCount();
    }
    // Largest first; stable, so children of equal size keep the order they were written in.
    std::stable_sort(kids.begin(), kids.end(), [](FSNode* a, FSNode* b) { return a->size() > b->size(); });
    tree.setChildren(n, kids);
    n->setSize(size);
    n->setItemCount(items);
    n->setSmall(s.smallSize, s.smallCount);
    return n;
}

// The device trees written out here claim, which no disk has: the item's identity is never
// looked up on disk for them (see FakeServices.h).
inline constexpr std::uint64_t shapedDevice = 0xfeedfacecafe0001;

// A tree as a scan leaves it, each item with an inode of its own.
inline std::shared_ptr<FSTree> makeTree(const Shape& root)
{
    auto tree = FSTree::make();
    tree->setRoot(build(*tree, root, nullptr));
    tree->setDevice(shapedDevice);
    std::uint64_t inode = 0;
    for (std::vector<FSNode*> todo{tree->root()}; !todo.empty();) {
        FSNode* n = todo.back();
        todo.pop_back();
        if (n->kind() != FSNode::Kind::hidden)
            n->setInode(++inode);
        todo.insert(todo.end(), n->children().begin(), n->children().end());
    }
    return tree;
}

inline FSNode* child(const FSNode* n, std::string_view name)
{
    for (FSNode* c : n->children())
        if (c->rawName() == name)
            return c;
    return nullptr;
}

inline std::vector<std::string> names(const FSNode* n)
{
    std::vector<std::string> out;
    for (FSNode* c : n->children())
        out.emplace_back(c->rawName());
    return out;
}

// `root` and every node below it, parents before their children.
inline std::vector<FSNode*> allNodes(FSNode* root)
{
    std::vector<FSNode*> all;
    std::vector<FSNode*> todo{root};
    while (!todo.empty()) {
        FSNode* n = todo.back();
        todo.pop_back();
        all.push_back(n);
        todo.insert(todo.end(), n->children().begin(), n->children().end());
    }
    return all;
}
