#pragma once
// Find's matches among the items a scan folded into "smaller objects": their names are not
// in the tree, so they are read from the disk (NameWalk) and each is placed under the node
// whose smaller objects hold it.

#include "Model/tree/Search.h"
#include "Model/walk/NameWalk.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class ScanResult;

struct FoldedMatch {
    FSNode* folder = nullptr;   // the node whose smaller objects hold the item
    std::string relative;       // its path below the scan's root, as the file system's bytes
    QString name;
    std::int64_t size = 0;      // as the scan's rules measure, read when it was found
    NameWalk::Examined examined;

    // Its path on disk, as the file system's bytes: below the root of its folder's tree.
    std::string nativePath() const;
};

struct FoldedFinds {
    std::vector<FoldedMatch> matches;   // largest first, equal sizes by path
    // The small items of a scan whose disk is not here (an import, another device mounted
    // at its path): they cannot be searched.
    std::int64_t unsearchable = 0;
};

// Reads the disk and the tree: for a background thread. The tree is read under its shape
// lock, held shared and let go whenever a change waits; the disk is never read while it is
// held. Nothing when `cancelled` became true.
std::optional<FoldedFinds> findFolded(const ScanResult& scan, const NameMatcher& matcher,
                                      std::span<FSNode* const> collected, const std::atomic<bool>& cancelled);

// Where the names found on disk lie in the tree: each name that has no node of its own, with
// the node that folds it; names inside `collected` items are left out. Nothing when a change
// of the tree waited (`yieldTo`) and the placing let go part way.
std::optional<std::vector<FoldedMatch>> placeFolded(const FSNode& root, std::span<const NameWalk::Found> found,
                                                    std::span<FSNode* const> collected, const ShapeLock* yieldTo);

// How many small items the tree holds only as counts.
std::int64_t foldedCount(const FSNode& root);
