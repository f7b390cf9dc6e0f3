#pragma once
// One folder's entries as the disk holds them now: its listing, each entry examined without
// following links, and what a scan would leave out left out. The lists of a folder's small
// items and of its details read it, since the tree keeps no names, dates or links of them.

#include "Model/walk/NameWalk.h"
#include "Model/walk/ScanRules.h"

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace FolderListing {

struct Entry {
    std::string name;   // the file system's bytes
    NameWalk::Examined examined;
};

// The entries of the folder at `path` (`relative`: its path below the scan's root, empty for
// the root; `rootIsSlash`: the scan's root is "/"), in listing order. Left out, as a scan
// leaves them out: what `rules` exclude, folders on another device than the folder's, tagged
// caches when the rules say so, and /dev. Nothing when the folder cannot be opened or
// `cancelled` became true.
std::optional<std::vector<Entry>> read(const std::string& path, std::string_view relative, bool rootIsSlash,
                                       const ScanRules& rules, const std::atomic<bool>& cancelled);

} // namespace FolderListing
