// A file with several hard links is counted once, under the name whose path sorts first,
// whatever order the walkers meet its names in; every other name stays as an item of 0 bytes.
#include "Model/walk/Scanner.h"
#include "NativeCommand.h"
#include "TempTree.h"
#include "TestTrees.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every node, path by path in children order, with what it counts.
std::string dump(const FSNode* root)
{
    std::ostringstream out;
    std::vector<std::pair<const FSNode*, std::string>> todo{{root, ""}};
    while (!todo.empty()) {
        auto [n, path] = todo.back();
        todo.pop_back();
        out << path << ' ' << n->size() << ' ' << n->smallSize() << ' ' << n->smallCount() << ' ' << n->itemCount()
            << ' ' << n->extraLink() << ' ' << (n->inode() != 0) << '\n';
        const auto kids = n->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            todo.emplace_back(*it, path + "/" + std::string((*it)->rawName()));
    }
    return out.str();
}

FSNode* at(FSNode* n, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        n = n ? child(n, name) : nullptr;
    return n;
}

class HardLinkScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Many folders, so that parallel walkers meet the names in varying order.
        for (int i = 0; i < 12; ++i) {
            const std::string d = "d" + std::to_string(i);
            t.folder(d);
            t.file(d + "/own", 20000 + 4096 * i);
        }
        t.folder("m");
        t.folder("m/sub");
        t.folder("z");
        t.folder("a");
        t.folder("a/y");
        t.file("m/sub/big", 3 << 20);        // large: names in m/sub, a, z and d7
        t.hardLink("m/sub/big", "z/big");
        t.hardLink("m/sub/big", "a/big-link");
        t.hardLink("m/sub/big", "d7/big");
        t.file("z/small", 8192);             // small: its carrier folds into a
        t.hardLink("z/small", "m/small");
        t.hardLink("z/small", "a/y/small");
        t.file("d3/mid", 1 << 20);           // two names in one folder
        t.hardLink("d3/mid", "d3/a-mid");
        t.file("d9/alone", 200000);          // its other name lies outside the walk
        t.hardLink("d9/alone", "../outside-" + std::to_string(::getpid()));
        outside = t.root() + "/../outside-" + std::to_string(::getpid());
    }
    void TearDown() override { ::unlink(outside.c_str()); }

    TempTree t;
    std::string outside;
};

} // namespace

// Twenty walks of an unchanged tree give the same tree, byte for byte, and the total du gives.
TEST_F(HardLinkScan, EveryWalkCountsEachFileUnderTheSameName)
{
    std::string first;
    for (int run = 0; run < 20; ++run) {
        Scanner scanner(t.root(), 8);
        auto tree = scanner.run().tree;
        ASSERT_TRUE(tree);
        const std::string d = dump(tree->root());
        if (run == 0) {
            first = d;
            EXPECT_EQ(tree->root()->size(), duBytes(t.root()));
            EXPECT_EQ(scanner.progress().finish().bytes, tree->root()->size() - t.allocated(""));
        }
        ASSERT_EQ(d, first) << "walk " << run;
    }

    Scanner scanner(t.root(), 8);
    auto tree = scanner.run().tree;
    FSNode* root = tree->root();
    const std::int64_t big = t.allocated("m/sub/big"), small = t.allocated("z/small");
    // The name that sorts first carries the blocks; the others are 0-byte items that stay.
    EXPECT_EQ(at(root, {"a", "big-link"})->size(), big);
    EXPECT_FALSE(at(root, {"a", "big-link"})->extraLink());
    for (auto path : {std::initializer_list<const char*>{"m", "sub", "big"}, {"z", "big"}, {"d7", "big"}}) {
        FSNode* n = at(root, path);
        ASSERT_TRUE(n);
        EXPECT_EQ(n->size(), 0);
        EXPECT_TRUE(n->extraLink());
        EXPECT_EQ(n->inode(), at(root, {"a", "big-link"})->inode());
    }
    EXPECT_EQ(at(root, {"d3", "a-mid"})->size(), t.allocated("d3/mid"));
    EXPECT_EQ(at(root, {"d3", "mid"})->size(), 0);
    EXPECT_EQ(at(root, {"d9", "alone"})->size(), t.allocated("d9/alone"));
    // The small file's first name is a/y/small: its folder folds into a, which holds its bytes.
    FSNode* a = at(root, {"a"});
    EXPECT_FALSE(at(root, {"a", "y"}));
    EXPECT_EQ(a->smallSize(), t.allocated("a/y") + small);
    EXPECT_EQ(a->size(), t.allocated("a") + t.allocated("a/y") + small + big);
    EXPECT_EQ(a->itemCount(), 1 + 1 + 1 + 1);
    EXPECT_EQ(at(root, {"z"})->smallSize(), 0);
    EXPECT_EQ(at(root, {"z"})->smallCount(), 1);

    EXPECT_EQ(tree->hardLinks().size(), 4u);
    EXPECT_EQ(tree->hardLinks().at(at(root, {"d3", "mid"})->inode()), "d3/a-mid");
    EXPECT_EQ(tree->hardLinks().at(at(root, {"z", "big"})->inode()), "a/big-link");
    struct stat st {};
    ::lstat(t.at("z/small").c_str(), &st);
    EXPECT_EQ(tree->hardLinks().at(st.st_ino), "a/y/small");
    ::lstat(t.root().c_str(), &st);
    EXPECT_EQ(tree->device(), std::uint64_t(st.st_dev));
    EXPECT_EQ(root->inode(), std::uint64_t(st.st_ino));
}

// A walk of one folder of a scan counts no name whose file the scan counts elsewhere, and
// records the files it carries by their paths below the scan's root.
TEST_F(HardLinkScan, AFolderWalkedAgainCountsNoLinkCarriedOutsideIt)
{
    auto scan = Scanner(t.root(), 8).run().tree;
    ASSERT_TRUE(scan);
    struct Case {
        const char* folder;
        std::int64_t size;   // what the folder's walk gives it
        std::map<std::string, std::string> record;
    } cases[] = {
        {"z", t.allocated("z"), {}},   // both its files are carried in a
        {"a", at(scan->root(), {"a"})->size(), {{"big-link", "a/big-link"}, {"y/small", "a/y/small"}}},
        {"d3", at(scan->root(), {"d3"})->size(), {{"a-mid", "d3/a-mid"}}},
    };
    for (const Case& c : cases) {
        Scanner walk(t.at(c.folder), 8);
        walk.setRules({}, c.folder);
        walk.setKnownLinks(scan->hardLinks());
        auto tree = walk.run().tree;
        ASSERT_TRUE(tree) << c.folder;
        EXPECT_EQ(tree->root()->size(), c.size) << c.folder;
        EXPECT_EQ(dump(tree->root()).substr(dump(tree->root()).find('\n')),
                  dump(at(scan->root(), {c.folder})).substr(dump(at(scan->root(), {c.folder})).find('\n')))
            << c.folder;
        std::map<std::string, std::string> record;
        for (const auto& [ino, path] : tree->hardLinks())
            record[path.substr(std::string(c.folder).size() + 1)] = path;
        EXPECT_EQ(record, c.record) << c.folder;
    }
}
