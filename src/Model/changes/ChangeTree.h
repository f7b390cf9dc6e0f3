// The room "changes": comparing scans: what changed between two scans of a path (ChangeTree)
// and the comparison of the scan on screen with its previous one (ScanChanges). It may use
// "store", "walk", "tree" and "base".

#pragma once
// What changed between two scans of the same path: every folder and file that has a node in
// either scan, with its size before and after, and each folder's items without a node of
// their own ("smaller objects") as one item holding their total.

#include "Model/tree/FSNode.h"
#include "Model/store/ScanFile.h"

#include <cstdint>
#include <memory>
#include <optional>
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

    // Sizes in the newer scan are read from its nodes: in a tree on screen they are those of
    // now. Of the older scan only its sizes are kept, and the names of gone items: its tree,
    // as large as the one on screen, is not kept.
    struct Item {
        const FSNode* after;    // in the newer scan; none when it is gone
        std::int64_t before;    // its size in the older scan (its folder's small items' for `smaller`)
        std::int32_t parent;    // index of its folder's item; −1 for the root
        bool smaller;           // the folder's items without a node of their own
        bool existed;           // it was in the older scan; not when it is new

        std::int64_t beforeSize() const { return before; }
        std::int64_t afterSize() const { return !after ? 0 : smaller ? after->smallSize() : after->size(); }
        std::int64_t delta() const { return afterSize() - beforeSize(); }
        Status status() const;
    };

    // Compares two scans of the same root: the older one as its scan file's bytes, read once
    // from start to end as the comparison goes (`passed` is told how far it got), never as a
    // tree. A tree on screen is read under its shape lock (FSTree::shapeLock), held shared.
    // Nothing when the file is short, impossible or unsafe (as ScanFile::decode refuses it).
    static std::optional<ChangeTree> compare(std::span<const std::byte> beforeFile, const FSNode& after,
                                             ScanFile::Passed passed = {});
    // The same under `yieldTo` held shared, letting go part way (`gaveWay`) when a change of
    // the tree waits: the window's thread never waits for a comparison.
    struct Attempt;
    static Attempt compareGivingWay(std::span<const std::byte> beforeFile, const FSNode& after, ScanFile::Passed passed,
                                    const ShapeLock& yieldTo);
    // The same with the older scan as a tree, through its file's bytes; `before` is not needed
    // afterwards. Empty when the file cannot hold the tree (nested deeper than it allows).
    static ChangeTree compare(std::shared_ptr<const FSTree> before, const FSNode& after);

    // items()[0] is the root; every item comes after its folder's.
    std::span<const Item> items() const { return {items_.get(), count_}; }

    // The item of the older scan's node that `node` of the newer one stands for, by the names
    // from the root down: null when it is new. Nodes the comparison saw are found at once;
    // others (a folder walked again since) are found through their nearest such ancestor.
    const Item* counterpart(const FSNode* node) const;
    // The item's kind: its node's in the newer scan, else in the older one.
    FSNode::Kind kindOf(const Item& item) const;
    // The change of `node` of the newer tree, as it is now.
    ItemChange changeOf(const FSNode* node) const;
    // The change of `folder`'s items that have no node of their own.
    ItemChange smallChangeOf(const FSNode* folder) const;
    // The item's path below the root, as the file system's bytes ("docs/old/a.log").
    std::string relativePath(const Item& item) const;
    // The name of the item's file or folder, as the file system's bytes; empty for small items.
    std::string_view nameOf(const Item& item) const;

    // The children of `folder` (of the newer tree) in the older scan that no child of it in
    // the tree now stands for: those without a node in the newer scan, and those whose node
    // has since been taken out of the tree (collected, deleted).
    std::vector<const Item*> goneChildren(const FSNode* folder) const;

    // A gone item's name and kind, which no node of the newer scan holds.
    struct Gone {
        std::int32_t item;
        FSNode::Kind kind;
        std::string name;
    };

private:
    class Builder;
    // Sorts the items for counterpart(): by node, and by folder.
    void index();
    const Gone* gone(std::size_t item) const;
    // Whether `item` (not a folder's small items) stands for `node` by its name and kind.
    bool standsFor(std::size_t item, const FSNode* node) const;

    // Items live in memory of their own that the kernel grows as they are made, so that they
    // are never copied; what is left over is given back.
    struct Unmap {
        std::size_t bytes;   // of the mapping
        void operator()(Item* items) const;
    };
    std::unique_ptr<Item[], Unmap> items_;
    std::size_t count_ = 0;
    std::vector<std::int32_t> seen_;       // the items of the newer scan's nodes (not small items), by node
    std::vector<std::int32_t> byFolder_;   // every item but the root and small items, by its folder's item
    std::vector<Gone> gone_;               // by item
};

struct ChangeTree::Attempt {
    std::optional<ChangeTree> tree;   // nothing when the file is refused or the comparison gave way
    bool gaveWay = false;
};
