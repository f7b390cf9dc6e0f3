#pragma once

#include "Model/tree/FSNode.h"
#include "Model/tree/FileTypes.h"
#include "Model/tree/SeenFiles.h"

#include <cstdint>
#include <string_view>
#include <vector>

// A folder's totals while its entries are added, and the rule that keeps a tree small:
// items under 64 KiB fold into their folder as one count and one size, unless a folder
// holds an unreadable one or a large name of a hard-linked file, which must stay visible. The walk and the import both build
// their trees through it, so both fold alike.
struct FolderSum {
    static constexpr std::int64_t smallThreshold = 65536;

    std::int64_t size = 0;        // its own allocation, then everything below it
    std::int64_t smallSize = 0;
    std::int32_t smallCount = 0;
    std::int32_t itemCount = 1;
    bool unreadable = false;
    bool holdsUnreadable = false; // kept whatever its size, so that the unreadable one shows
    bool holdsLinks = false;      // likewise for a large file's name of its own, carrying its blocks or not
    std::uint64_t inode = 0;      // as the walk saw it; 0 when not known (an import)
    TypeCounts foldedTypes;       // of the small files folded in, by name (FolderTypes)
    FoldSlot* slot = nullptr;     // where its small names of hard-linked files go, when it has any
    std::vector<FSNode*> children;

    static constexpr bool keepsFile(std::int64_t bytes) { return bytes >= smallThreshold; }

    // A file (or other non-folder) of `bytes`: a node of `tree` when it is large enough.
    void addFile(FSTree& tree, std::string_view name, std::int64_t bytes);
    // A name (`path` below the root) of a file with several links: an item at once, with no
    // bytes until every name is known and `names` settles which one carries them. A large
    // file's every name keeps a node of its own. `carriedElsewhere`: the file's bytes are
    // known to belong to a name outside the tree, so this one never carries them.
    void addLink(FSTree& tree, SeenFiles& names, std::string_view name, std::string_view path, std::uint64_t dev,
                 std::uint64_t ino, std::int64_t bytes, bool carriedElsewhere = false,
                 std::int32_t links = 0);
    // A finished subfolder: a node of `tree` (the result), or folded into this one when
    // small (null).
    FSNode* addFolder(FSTree& tree, std::string_view name, const FolderSum& sub);
    // Largest first; equal sizes keep the order they came in.
    void sortChildren();
    // This folder as a node of `tree` with the children gathered; the parent is set later.
    FSNode* node(FSTree& tree, std::string_view name) const;
};
