#include "Model/tree/SeenFiles.h"
#include "Model/tree/FSNode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

// Each file has one leading name however often it is met, whatever its numbers: the largest
// device and inode included, and across the table's growth.
TEST(SeenFiles, EachFileHasOneLeadingName)
{
    SeenFiles seen;
    const std::uint64_t all = ~std::uint64_t(0);
    struct Case { dev_t dev; ino_t ino; };
    const Case cases[] = {{0, 0}, {dev_t(all), ino_t(all)}, {1, 2}, {2, 1}, {dev_t(all), 0}, {0, ino_t(all)}};
    for (const Case& c : cases)
        EXPECT_TRUE(seen.offer(c.dev, c.ino, "m", 10, nullptr, nullptr)) << c.dev << ":" << c.ino;
    for (const Case& c : cases)
        EXPECT_FALSE(seen.offer(c.dev, c.ino, "z", 10, nullptr, nullptr)) << c.dev << ":" << c.ino;
    for (ino_t ino = 100; ino < 200'000; ++ino)
        ASSERT_TRUE(seen.offer(7, ino, "m", 1, nullptr, nullptr)) << ino;
    for (ino_t ino = 100; ino < 200'000; ino += 997)
        EXPECT_FALSE(seen.offer(7, ino, "m", 1, nullptr, nullptr)) << ino;
    EXPECT_EQ(seen.size(), std::size(cases) + (200'000 - 100));
}

// The name whose path sorts first (as bytes) leads, in whatever order the names come.
TEST(SeenFiles, ThePathThatSortsFirstLeads)
{
    const std::vector<std::string> orders[] = {{"b/x", "a/x", "a-b/x", "a/\xe9"}, {"a/\xe9", "a-b/x", "a/x", "b/x"}};
    for (const auto& order : orders) {
        SeenFiles seen;
        for (const std::string& path : order)
            seen.offer(1, 5, path, 100, nullptr, nullptr);
        seen.forEach([](std::uint64_t ino, const SeenFiles::Name& n) {
            EXPECT_EQ(ino, 5u);
            EXPECT_EQ(n.path, "a-b/x");
        });
    }
}

// Walkers on many threads meeting the same files in different orders: each file ends with
// the same leading name.
TEST(SeenFiles, ThreadsAgreeOnTheLeadingName)
{
    SeenFiles seen;
    constexpr int threads = 4, files = 50'000;
    std::vector<std::thread> walkers;
    for (int t = 0; t < threads; ++t)
        walkers.emplace_back([&, t] {
            for (int i = 0; i < files; ++i) {
                const int ino = (i * 7919 + t * 13) % files;
                seen.offer(3, ino_t(ino), "t" + std::to_string((t + ino) % threads), 1, nullptr, nullptr);
            }
        });
    for (auto& w : walkers)
        w.join();
    EXPECT_EQ(seen.size(), std::size_t(files));
    seen.forEach([](std::uint64_t, const SeenFiles::Name& n) { EXPECT_EQ(n.path, "t0"); });
}

// A folder folded into its parent hands its small names on; the first folder kept holds them.
TEST(SeenFiles, AFoldedFolderHandsItsNamesToTheFolderKept)
{
    auto tree = FSTree::make();
    FSNode* node = tree->makeNode("kept", 0, FSNode::Kind::dir, nullptr);
    FoldSlot kept{node, nullptr}, folded{nullptr, &kept}, deeper{nullptr, &folded}, lost;
    EXPECT_EQ(deeper.holder(), node);
    EXPECT_EQ(folded.holder(), node);
    EXPECT_EQ(lost.holder(), nullptr);
}

// Every name of a file reaches the record of who uses its blocks, however many it has, in
// the order met, and only the leading one's path is kept.
TEST(SeenFiles, EveryNameReachesTheRecordOfOwners)
{
    for (const int names : {1, 2, 3, 5, 9}) {
        auto tree = FSTree::make();
        FSNode* root = tree->makeNode("root", 0, FSNode::Kind::dir, nullptr);
        std::vector<FSNode*> folders;
        for (int i = 0; i < names; ++i)
            folders.push_back(tree->makeNode("d" + std::to_string(i), 0, FSNode::Kind::dir, nullptr));
        tree->setChildren(root, folders);
        tree->setRoot(root);
        SeenFiles seen;
        std::vector<FoldSlot*> slots;
        for (int i = 0; i < names; ++i) {
            slots.push_back(seen.newSlot());
            slots.back()->node = folders[std::size_t(i)];
        }
        // Longer paths after shorter ones, and a shorter one last, so the leading path is
        // written over and grown alike.
        for (int i = names - 1; i >= 0; --i)
            seen.offer(1, 42, std::string(std::size_t(i + 1), 'p') + (i == 0 ? "" : "/x"), 100,
                       nullptr, slots[std::size_t(i)], names);
        EXPECT_EQ(seen.settle(*tree, "top/"), 100);
        ASSERT_EQ(tree->diskOwners().files().size(), 1u);
        const DiskOwners::File& f = tree->diskOwners().files().front();
        std::vector<FSNode*> expected(folders.rbegin(), folders.rend());
        EXPECT_EQ(f.names, expected) << names;
        EXPECT_EQ(f.carrier, folders[0]);
        EXPECT_EQ(f.links, names);
        EXPECT_EQ(tree->hardLinks().at(42), "top/p");
        EXPECT_EQ(folders[0]->smallSize(), 100);
    }
}
