#pragma once
// Where an item lies below its scan's root, and one folder of a tree put in the place of
// another: what a folder walked again and a deletion that failed part way change.

#include "Model/tree/FSNode.h"

#include <cstdint>
#include <string>
#include <string_view>

// Puts a copy of `walked` (a tree of the folder `old`, found by a new walk) in place of
// `old` in `tree`, every total above corrected, and the walk's hard links in `tree`'s
// record; returns the copy. `old` stays out of the tree for good.
FSNode* replaceSubtree(FSTree& tree, FSNode* old, const FSTree& walked);

// Where `node` lies below its tree's root ("docs/old"); empty for the root.
std::string pathBelowRoot(const FSNode* node);
// Takes into a scan's record of hard links what a walk of its folder `below` found there:
// the files that folder carried before are replaced by those it carries now.
void mergeLinks(FSTree::HardLinks& scan, const FSTree::HardLinks& walked, std::string_view below);

// The folders in and below `node` that could not be read.
std::int64_t unreadableBelow(const FSNode* node);
