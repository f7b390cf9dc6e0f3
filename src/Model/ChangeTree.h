#pragma once
// What changed between two scans of the same path: every folder and file that has a node in
// either scan, with its size before and after, and each folder's items without a node of
// their own ("smaller objects") as one item holding their total.

#include "Model/FSNode.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class ChangeTree;

// One item's change, with the sizes it has now in the tree on screen: collecting and
// deleting count at once.
struct ItemChange {
    std::int64_t before = 0;
    std::int64_t after = 0;
    bool added = false;   // it did not exist in the previous scan

    std::int64_t delta() const { return after - before; }
    // The change against the larger of the two sizes: 1 for a new item, −1 for one now empty.
    double share() const;
    enum class Status : std::uint8_t { unchanged, grown, shrunk, added, gone };
    Status status() const;
};

class ChangeTree {
public:
    using Status = ItemChange::Status;

    // Sizes are read from the nodes: in a tree on screen they are those of now.
    struct Item {
        const FSNode* before;   // its node in the older scan; none when it is new
        const FSNode* after;    // in the newer scan; none when it is gone
        std::int32_t parent;    // index of its folder's item; −1 for the root
        bool smaller;           // the folder's items without a node of their own

        std::int64_t beforeSize() const { return sizeIn(before); }
        std::int64_t afterSize() const { return sizeIn(after); }
        std::int64_t delta() const { return afterSize() - beforeSize(); }
        Status status() const;

    private:
        std::int64_t sizeIn(const FSNode* n) const { return !n ? 0 : smaller ? n->smallSize() : n->size(); }
    };

    // Compares two scans of the same root. `before` is kept alive for the names of gone
    // items. A tree on screen is read under its shape lock (FSTree::shapeLock), held shared.
    static ChangeTree compare(std::shared_ptr<const FSTree> before, const FSNode& after);

    // items()[0] is the root; every item comes after its folder's.
    std::span<const Item> items() const { return {items_.get(), count_}; }
    const FSNode* beforeRoot() const { return before_->root(); }

    // The node of the older scan that `node` of the newer one stands for, by the names from
    // the root down: null when it is new. Nodes the comparison saw are found at once;
    // others (a folder walked again since) are found through their nearest such ancestor.
    const FSNode* counterpart(const FSNode* node) const;
    // The change of `node` of the newer tree, as it is now.
    ItemChange changeOf(const FSNode* node) const;
    // The change of `folder`'s items that have no node of their own.
    ItemChange smallChangeOf(const FSNode* folder) const;
    // The item's path below the root, as the file system's bytes ("docs/old/a.log").
    std::string relativePath(const Item& item) const;

private:
    std::shared_ptr<const FSTree> before_;
    std::unique_ptr<Item[]> items_;   // left unset when made, so that filling them is all the work
    std::size_t count_ = 0;
    std::vector<std::pair<const FSNode*, const FSNode*>> counterparts_;   // after → before, sorted by after
};
