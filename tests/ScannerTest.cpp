#include "Model/walk/Scanner.h"
#include "HangFs.h"
#include "TempTree.h"
#include "TestTrees.h"

#include <gtest/gtest.h>

#include <set>

#include <sys/mount.h>

namespace {

// For tests that need only the tree: the Scanner is gone on return, while the shared pointer keeps
// the tree alive. Tests that look at progress as well build their own Scanner.
std::shared_ptr<FSTree> scan(const TempTree& t)
{
    Scanner scanner(QString::fromStdString(t.root()));
    return scanner.run().tree;
}

} // namespace

TEST(Scanner, SmallFilesFoldIntoTheirFolderAndLargeOnesGetNodes)
{
    TempTree t;
    t.folder("f");
    t.file("f/big", 102400);
    for (int i = 0; i < 10; ++i)
        t.file("f/small" + std::to_string(i), 4096);
    auto tree = scan(t);
    ASSERT_TRUE(tree);
    FSNode* f = child(tree->root(), "f");
    ASSERT_TRUE(f);
    EXPECT_EQ(names(f), (std::vector<std::string>{"big"}));
    EXPECT_EQ(f->smallSize(), 10 * t.allocated("f/small0"));
    EXPECT_EQ(f->smallCount(), 10);
    // The folder itself, "big" and the ten small files: 1 + 1 + 10 = 12. Files without a node
    // still count as items.
    EXPECT_EQ(f->itemCount(), 12);
    EXPECT_EQ(f->size(), t.allocated("f") + t.allocated("f/big") + 10 * t.allocated("f/small0"));
    EXPECT_EQ(f->parent(), tree->root());
}

// A walk says how it ended: with a tree, at a root that could not be examined and why, or
// cancelled.
TEST(Scanner, AWalkSaysHowItEnded)
{
    using Ending = Scanner::Walked::Ending;
    TempTree t;
    t.file("f", 100);
    // `error` is the errno value expected in `rootError`, and 0 when the root could be examined. A
    // path that goes through the plain file "f" gives ENOTDIR, not ENOENT.
    struct Case {
        std::string root;
        bool cancel;
        Ending ending;
        int error;
    } cases[] = {{t.root() + "/missing", false, Ending::rootUnreadable, ENOENT},
                 {t.root() + "/f/below", false, Ending::rootUnreadable, ENOTDIR},
                 {"", false, Ending::rootUnreadable, ENOENT},
                 {t.root(), false, Ending::finished, 0},
                 {t.root(), true, Ending::cancelled, 0}};
    for (const Case& c : cases) {
        Scanner scanner(c.root);
        // Cancelled before the run starts, so the outcome doesn't depend on how fast the walk is.
        if (c.cancel)
            scanner.progress().cancel();
        const Scanner::Walked walked = scanner.run();
        EXPECT_EQ(walked.ending, c.ending) << c.root;
        EXPECT_EQ(walked.tree != nullptr, c.ending == Ending::finished) << c.root;
        EXPECT_EQ(walked.rootError, c.error) << c.root;
    }
}

TEST(Scanner, TheThresholdIs64KiBForFilesAndFolders)
{
    TempTree t;
    t.file("exact", 65536);     // gets a node
    t.file("below", 61440);     // small
    t.folder("kept");           // 4096 of its own + 61440 = 65536: stays
    t.file("kept/x", 61440);
    t.folder("folded");         // 4096 + 57344 = 61440: folds into the root
    t.file("folded/x", 57344);
    t.folder("locked", 0);      // unreadable only without privileges; see ToolTest
    auto tree = scan(t);
    ASSERT_TRUE(tree);
    FSNode* root = tree->root();
    // The figures below hold only where a folder takes 4096 bytes of its own; with any other block
    // layout the test stops here instead of failing on each sum.
    ASSERT_EQ(t.allocated("kept") + t.allocated("kept/x"), 65536) << "needs 4 KiB blocks";
    EXPECT_TRUE(child(root, "exact"));
    EXPECT_FALSE(child(root, "below"));
    EXPECT_TRUE(child(root, "kept"));
    EXPECT_FALSE(child(root, "folded"));
    // "below" (1), "folded" with its file (2) and "locked" when readable and empty (1)
    const bool lockedKept = child(root, "locked") != nullptr;
    EXPECT_EQ(root->smallCount(), 3 + (lockedKept ? 0 : 1));
    EXPECT_EQ(root->smallSize(), 61440 + 61440 + (lockedKept ? 0 : t.allocated("locked")));
    // Equal sizes: nodes that were not walked (files) come before subfolders.
    EXPECT_EQ(names(root)[0], "exact");
    EXPECT_EQ(names(root)[1], "kept");
    // The root, "exact", "below", "kept" with its file, "folded" with its file, and "locked": 8
    // items, whether or not "locked" could be read.
    EXPECT_EQ(root->itemCount(), 1 + 1 + 1 + 2 + 2 + 1);
}

TEST(Scanner, HardLinksCountOnceAndLinksAreNotFollowed)
{
    TempTree t;
    t.folder("a");
    t.folder("b");
    t.file("a/movie", 1 << 20);
    t.hardLink("a/movie", "b/movie");
    t.folder("target");
    t.file("target/data", 1 << 20);
    t.symlink(t.at("target"), "link");
    auto tree = scan(t);
    ASSERT_TRUE(tree);
    FSNode* root = tree->root();
    FSNode* a = child(root, "a");
    FSNode* b = child(root, "b");
    // The name that sorts first carries the blocks; the other stays an item of 0 bytes.
    ASSERT_TRUE(a && b && child(a, "movie") && child(b, "movie"));
    EXPECT_EQ(child(a, "movie")->size(), t.allocated("a/movie"));
    EXPECT_FALSE(child(a, "movie")->extraLink());
    EXPECT_EQ(child(b, "movie")->size(), 0);
    EXPECT_TRUE(child(b, "movie")->extraLink());
    EXPECT_EQ(b->size(), t.allocated("b"));
    EXPECT_EQ(tree->hardLinks().at(child(b, "movie")->inode()), "a/movie");
    // The link is one small item of its own size; its target counts once, where it is.
    EXPECT_FALSE(child(root, "link"));
    EXPECT_EQ(child(root, "target")->size(), t.allocated("target") + t.allocated("target/data"));
    EXPECT_EQ(root->size(), t.allocated("") + t.allocated("a") + t.allocated("b") + t.allocated("a/movie")
                                + t.allocated("target") + t.allocated("target/data") + t.allocated("link"));
    EXPECT_EQ(root->itemCount(), 1 + 2 + 2 + 2 + 1);
}

// A folder whose listing works but where some entries cannot be examined (a FUSE server
// refusing them) keeps every entry it could see; each refused one stays as an unreadable
// item of its own and is listed with the unreadable folders, as du reports it and goes on.
TEST(Scanner, EntriesThatCannotBeExaminedDoNotLoseTheirFolder)
{
    if (const auto why = HangFs::unavailable())
        GTEST_SKIP() << *why;
    HangFs fs(HangFs::Mode::deny);
    ASSERT_TRUE(fs.mounted());
    const std::string root = QFile::encodeName(fs.path()).toStdString();
    Scanner scanner(root, 1);   // walkers started before the mount would not see it
    auto tree = scanner.run().tree;
    ASSERT_TRUE(tree);
    FSNode* top = tree->root();
    EXPECT_FALSE(top->unreadable());
    ASSERT_TRUE(child(top, "big"));
    EXPECT_EQ(child(top, "big")->size(), 131072);
    EXPECT_EQ(top->smallSize(), 4096);
    EXPECT_EQ(top->smallCount(), 1);
    EXPECT_EQ(top->itemCount(), 1 + 1 + 1 + 2);
    ASSERT_TRUE(child(top, "locked") && child(top, "secret"));
    EXPECT_TRUE(child(top, "locked")->unreadable());
    EXPECT_TRUE(child(top, "locked")->isDir());
    EXPECT_TRUE(child(top, "secret")->unreadable());
    EXPECT_EQ(child(top, "secret")->kind(), FSNode::Kind::file);
    EXPECT_EQ(child(top, "secret")->size(), 0);

    EXPECT_EQ(scanner.progress().finish().unreadable, 2);
    std::set<std::string> listed, inTree;
    for (const UnreadableFolder& f : scanner.unreadableFolders().listed) {
        listed.insert(f.path);
        EXPECT_EQ(f.reason, UnreadableFolder::Reason::permission) << f.path;
    }
    for (const UnreadableFolder& f : UnreadableFolders::fromTree(top).listed)
        inTree.insert(f.path);
    EXPECT_EQ(listed, (std::set<std::string>{root + "/locked", root + "/secret"}));
    EXPECT_EQ(inTree, listed);   // a saved scan lists them too
}

TEST(Scanner, OtherDevicesAreLeftOutButCounted)
{
    TempTree t;
    t.folder("mnt");
    if (::mount("none", t.at("mnt").c_str(), "tmpfs", 0, "size=4m") != 0)
        GTEST_SKIP() << "mounting needs root";
    // Written after mounting, so that it lies on the tmpfs and not in the folder underneath.
    t.file("mnt/inside", 1 << 20);
    Scanner scanner(QString::fromStdString(t.root()));
    auto tree = scanner.run().tree;
    ::umount(t.at("mnt").c_str());
    // Checked only after unmounting: a failed ASSERT leaves the test at once and would leave the
    // tmpfs mounted.
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->root()->children().size(), 0u);
    EXPECT_EQ(tree->root()->smallCount(), 0);
    EXPECT_EQ(tree->root()->size(), t.allocated(""));
    EXPECT_EQ(scanner.progress().poll().items, 1);   // the mount point was examined
    EXPECT_EQ(scanner.progress().finish().bytes, 0);
}

TEST(Scanner, ProgressBytesAddUpToTheTreeBelowTheRoot)
{
    TempTree t;
    for (int i = 0; i < 8; ++i) {
        const std::string d = "d" + std::to_string(i);
        t.folder(d);
        t.folder(d + "/sub");
        // "f" stays below the 64 KiB threshold at 1000 to 8000 bytes, while "g" starts at 70000
        // and is above it, so the totals cover both folded files and files with nodes.
        t.file(d + "/sub/f", std::size_t(1000 * (i + 1)));
        t.file(d + "/g", std::size_t(70000 * (i + 1)));
    }
    Scanner scanner(QString::fromStdString(t.root()));
    EXPECT_EQ(scanner.progress().poll().items, 0);
    EXPECT_TRUE(scanner.progress().poll().current.isEmpty());
    auto tree = scanner.run().tree;
    ASSERT_TRUE(tree);
    const auto poll = scanner.progress().poll();
    // Progress leaves out the root's own blocks, which the tree's size includes; the item counts
    // below differ by one for the same reason: 32 against 33.
    EXPECT_EQ(poll.bytes, tree->root()->size() - t.allocated(""));
    EXPECT_EQ(poll.items, 8 * 4);
    EXPECT_EQ(tree->root()->itemCount(), 1 + 8 * 4);
    EXPECT_EQ(scanner.progress().finish().unreadable, 0);
}

TEST(Scanner, MissingRootGivesNothingAndAFileRootIsUnreadable)
{
    TempTree t;
    EXPECT_FALSE(Scanner(QString::fromStdString(t.at("missing"))).run().tree);
    t.file("plain", 10);
    Scanner scanner(QString::fromStdString(t.at("plain")));
    auto tree = scanner.run().tree;
    // Unlike a missing root, a plain file still yields a tree, whose root is marked unreadable and
    // listed under its full path.
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree->root()->unreadable());
    EXPECT_EQ(scanner.progress().finish().unreadable, 1);
    EXPECT_EQ(tree->root()->name(), QString::fromStdString(t.at("plain")));
    ASSERT_EQ(scanner.unreadableFolders().listed.size(), 1u);
    EXPECT_EQ(scanner.unreadableFolders().listed[0].path, t.at("plain"));
}

// A root given as bytes is walked and named by them, whether or not they are UTF-8; a
// link to it is resolved without losing them.
TEST(Scanner, ARootGivenAsBytesIsWalkedAndNamedByThem)
{
    TempTree t;
    t.folder("caf\xe9");
    // The byte e9 alone is not valid UTF-8, so these paths go to the Scanner as std::string; a
    // trip through QString would not keep it.
    t.file("caf\xe9/big.bin", 100000);
    t.symlink(t.at("caf\xe9"), "link");
    for (const std::string& given : {t.at("caf\xe9"), t.at("link/")}) {
        auto tree = Scanner(given).run().tree;
        ASSERT_TRUE(tree) << given;
        EXPECT_EQ(tree->root()->nativePath(), t.at("caf\xe9"));
        EXPECT_EQ(tree->root()->size(), t.allocated("caf\xe9") + t.allocated("caf\xe9/big.bin"));
    }
}

TEST(Scanner, CancelledWalkGivesNothing)
{
    TempTree t;
    t.folder("a");
    Scanner scanner(QString::fromStdString(t.root()));
    scanner.progress().cancel();
    // Cancelling twice is the same as cancelling once.
    scanner.progress().cancel();
    EXPECT_TRUE(scanner.progress().cancelled());
    EXPECT_FALSE(scanner.run().tree);
}

TEST(ScanProgress, StalledNamesTheOldestOpenPastTheThreshold)
{
    using namespace std::chrono;
    ScanProgress progress;
    const auto now = ScanProgress::Clock::now();
    const std::string slow = "/net/slow", slower = "/net/slower";
    EXPECT_FALSE(progress.stalled(1.5, now));

    // Open for 1400 ms at `now`, under the 1.5 s limit; 200 ms later it is 1600 ms and counts as
    // stalled.
    progress.beginOpen(&slow, now - milliseconds(1400));
    EXPECT_FALSE(progress.stalled(1.5, now));
    EXPECT_EQ(progress.stalled(1.5, now + milliseconds(200)), QStringLiteral("/net/slow"));

    // Begun later in the test but with an earlier start time, so age decides which is named, not
    // the order of the calls.
    progress.beginOpen(&slower, now - milliseconds(3000));
    EXPECT_EQ(progress.stalled(1.5, now), QStringLiteral("/net/slower"));
    progress.endOpen(&slower);
    EXPECT_EQ(progress.stalled(1.5, now + milliseconds(200)), QStringLiteral("/net/slow"));
    progress.endOpen(&slow);
    // With nothing open there is no stall, however much time has passed.
    EXPECT_FALSE(progress.stalled(1.5, now + seconds(10)));
}
