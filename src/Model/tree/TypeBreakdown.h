#pragma once

#include "Model/tree/FileTypes.h"
#include "Model/tree/FSNode.h"

#include <unordered_map>

namespace TypeBreakdown {
// The type of what a node stands for when it is not a folder: a file by its name; hidden
// space and a file's other names (0 bytes) are "other".
FileType ofItem(const FSNode& node);
// Everything below `node` by type, from the nodes in the tree and the table of what its
// folders folded; bytes no file accounts for (the folders' own blocks, links, items of a scan
// older than types) count as "other", so the bytes always add up to the node's size.
TypeCounts of(const FSNode& node, const FolderTypes& folded);
}   // namespace TypeBreakdown

// Every folder's breakdown of one tree at once, in one pass over its nodes (no disk), for a
// chart that colours each folder by its largest type. Made again after the tree changes.
class TypeTotals {
public:
    TypeTotals() = default;
    TypeTotals(const FSNode& root, const FolderTypes& folded);
    // Zeros for a node the pass did not see.
    const TypeCounts& of(const FSNode* node) const;
    FileType largest(const FSNode& node) const;

private:
    std::unordered_map<const FSNode*, TypeCounts> folders_;
};
