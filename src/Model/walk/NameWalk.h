#pragma once
// Names on disk that a scan folded away: a walk of a scan's root that reads folder listings
// only (no item is examined, only folders, for their device), keeps to the scan's devices
// and leaves out what its rules leave out, and gives the names a matcher takes. Find uses it
// to see the small items the tree holds only as a count; each name found is examined once.

#include "Model/tree/Search.h"
#include "Model/walk/ScanRules.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace NameWalk {

struct Found {
    std::string relative;   // its path below the root, as the file system's bytes
    bool folder = false;
};

// Every name below `root` that `matcher` takes, in no fixed order; nothing when `cancelled`
// became true on the way or the root cannot be read. Folders on other devices, bind-mount
// loops, kernel file systems and what `rules` exclude are left out, as a scan leaves them.
std::optional<std::vector<Found>> matching(const std::string& root, const ScanRules& rules,
                                           const NameMatcher& matcher, const std::atomic<bool>& cancelled);

// An item at `relative` below `root` as it is now, never following a link.
struct Examined {
    std::int64_t allocated = 0;   // blocks × 512
    std::int64_t apparent = 0;
    std::int64_t modified = 0;    // seconds since 1970
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int32_t links = 1;
    bool folder = false;
};
std::optional<Examined> examine(const std::string& root, const std::string& relative);

} // namespace NameWalk
