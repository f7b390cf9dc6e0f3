#pragma once

#include "Model/tree/FSNode.h"

#include <span>
#include <vector>

// The largest files of a scan, largest first (equal sizes in the tree's order). Only files
// with a node of their own are found: files under the folding threshold are counted in
// their folders, and a hard-linked file has one node however many names it has. Collected
// items and everything they hold are left out.
std::vector<FSNode*> largestFiles(const FSNode& root, int count, std::span<FSNode* const> collected = {});
