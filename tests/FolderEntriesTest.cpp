// A folder's entries as its lists show them: the tree's nodes and what the disk lists beside
// them, folded items marked as such.
#include "Model/session/FolderEntries.h"

#include "TestTrees.h"

#include <gtest/gtest.h>

namespace {

FolderListing::Entry onDisk(std::string name, std::int64_t allocated)
{
    NameWalk::Examined e;
    e.allocated = allocated;
    e.apparent = allocated;
    return {std::move(name), e};
}

std::vector<std::string> named(const FolderEntries& entries)
{
    std::vector<std::string> out;
    for (const FolderEntry& e : entries.entries)
        out.push_back(e.rawName + (e.node ? "" : " (folded)"));
    return out;
}

} // namespace

TEST(FolderEntries, ACollectedItemIsNeitherListedNorTakenForAFoldedOne)
{
    auto tree = makeTree(dir("/r", {file("big", 900000), file("other", 700000)}, 0, 4096, 1));
    FSNode* big = child(tree->root(), "big");
    FSNode* other = child(tree->root(), "other");
    big->detach();   // in the collector
    const std::vector<FolderListing::Entry> disk{onDisk("big", 900000), onDisk("other", 700000), onDisk("tiny", 4096)};
    const std::vector<FSNode*> listed{other};
    const std::vector<FSNode*> collected{big};
    const FolderEntries entries = joinEntries(*tree->root(), listed, disk, false, 0, collected);
    EXPECT_EQ(named(entries), (std::vector<std::string>{"other", "tiny (folded)"}));
    EXPECT_EQ(entries.folded, 1);
}
