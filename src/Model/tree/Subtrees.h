#pragma once
// Where an item lies below its scan's root, and one folder of a tree put in the place of
// another: what a folder walked again and a deletion that failed part way change.

#include "Model/tree/FSNode.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// A copy of a folder's new walk put in the place of the folder.
struct ReplacedSubtree {
    FSNode* fresh = nullptr;
    // What files outside it are charged more (less when negative), now that the extents they
    // share with it are measured again.
    std::int64_t chargedOutside = 0;
    // What its files share with files outside it that the scan's record does not hold, more
    // than they did (DiskOwners::UnplacedSharing): the figures are not exact until the whole
    // scan is walked again.
    std::int64_t unplacedSharing = 0;
};
// Puts a copy of `walked` (a tree of the folder `old`, found by a new walk) in place of
// `old` in `tree`, every total above corrected, and the walk's hard links in `tree`'s
// record. `old` stays out of the tree for good.
ReplacedSubtree replaceSubtree(FSTree& tree, FSNode* old, const FSTree& walked);

// A file that shares extents with a file carried in a folder, as a scan's record has it, and
// may not be met by a new walk of the folder: one outside it, or one carried in it by a name
// that may be gone, read by its name outside. The walk reads its map too, so that what they
// share is measured again.
struct SharingPartner {
    std::uint64_t inode = 0;
    std::string path;      // full, as the file system spells it: of its name, or of the
    bool folded = false;   // folder it folds into, where the name is found by its inode
};
std::vector<SharingPartner> sharingPartners(const FSTree& tree, const FSNode* folder);

// Where `node` lies below its tree's root ("docs/old"); empty for the root.
std::string pathBelowRoot(const FSNode* node);
// Takes into a scan's record of hard links what a walk of its folder `below` found there:
// the files that folder carried before are replaced by those it carries now.
void mergeLinks(FSTree::HardLinks& scan, const FSTree::HardLinks& walked, std::string_view below);

// A name, outside a folder walked again, of a file whose carrying name lay in that folder and
// that the walk met no more: the name that may carry the file now.
struct OutsideName {
    FSNode* node = nullptr;
    std::uint64_t inode = 0;
    std::string path;   // full, as the file system spells it, for checking it on disk
};
// The files the record says are carried below `below` (a path below the root, as
// `pathBelowRoot` gives it).
std::unordered_set<std::uint64_t> carriedBelow(const FSTree::HardLinks& record, std::string_view below);
// The names, kept as nodes of `tree` outside `folder`, of the files `inodes`. A reader on
// another thread holding the tree's lock shared: it gives way (nothing) when a change waits.
std::optional<std::vector<OutsideName>> namesOutside(const FSTree& tree, const FSNode* folder,
                                                     const std::unordered_set<std::uint64_t>& inodes);
// A folder outside a folder walked again into which names of such files fold: small, they
// have no node, and are found on disk by their inodes, in the folder or in one of its
// subfolders that folded into it.
struct FoldedNames {
    FSNode* folder = nullptr;
    std::string path;    // full, as the file system spells it, for listing it on disk
    std::string below;   // below the root, as `pathBelowRoot` gives it
    std::unordered_map<std::uint64_t, std::int32_t> names;   // of each file, how many fold here
    std::unordered_set<std::string> kept;   // its subfolders that are nodes: their names are not its own
};
// The folders outside `folder` where the record of `tree` places folded names of the files
// `inodes`. A reader on another thread holding the tree's lock shared, as `namesOutside`.
std::optional<std::vector<FoldedNames>> foldedOutside(const FSTree& tree, const FSNode* folder,
                                                      const std::unordered_set<std::uint64_t>& inodes);
// A name that takes up a file its carrying name left, with what the disk says of it now.
struct NewCarrier {
    FSNode* node = nullptr;   // its node, or the folder it folds into
    std::int64_t bytes = 0;   // as the scan's rules measure them
    std::int32_t links = 2;   // the file's names on the volume now: with one, it is linked no more
    // A name folded into `node`: its path below that folder, and the file's inode.
    std::string folded = {};
    std::uint64_t inode = 0;

    std::uint64_t file() const { return folded.empty() ? node->inode() : inode; }
    bool linked() const { return links >= 2; }
};
// Each name takes its file's bytes, every total above grown (a folded name's in its folder's
// smaller objects), and, when the file has other names still, becomes the one that carries
// it in the tree's record. One name a file (the one whose path sorts first, as a walk picks
// it); the others stay at 0 bytes. The result is the bytes given.
std::int64_t carryAgain(FSTree& tree, std::span<const NewCarrier> carriers);

// The folders in and below `node` that could not be read.
std::int64_t unreadableBelow(const FSNode* node);
