#include "Model/session/AppModel.h"
#include "Model/walk/NameWalk.h"
#include "Model/walk/Scanner.h"
#include "FakeServices.h"
#include "SmallTmpfs.h"
#include "TempTree.h"
#include "TestTrees.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include <sys/mount.h>

namespace {

// How many items below `root` `find` names for `-iname pattern`.
int findCount(const std::string& root, const std::string& pattern)
{
    const std::string command = "find '" + root + "' -mindepth 1 -iname '" + pattern + "' | wc -l";
    FILE* pipe = ::popen(command.c_str(), "r");
    int count = -1;
    if (pipe) {
        if (std::fscanf(pipe, "%d", &count) != 1)
            count = -1;
        ::pclose(pipe);
    }
    return count;
}

// 500 files named file_*: twenty large ones, the rest small in a folder, and two hundred in
// small folders that fold whole; one small file has a second name elsewhere.
void make500(const TempTree& t)
{
    for (const char* f : {"big", "small", "nest", "links"})
        t.folder(f);
    for (int i = 0; i < 20; ++i)
        t.file("big/file_" + std::to_string(i), 70000);
    for (int i = 20; i < 300; ++i)
        t.file("small/file_" + std::to_string(i), 100);
    for (int d = 0; d < 20; ++d) {
        const std::string folder = "nest/d" + std::to_string(d);
        t.folder(folder);
        for (int i = 0; i < 10; ++i)
            t.file(folder + "/file_" + std::to_string(300 + d * 10 + i), 10);
    }
    t.file("links/pad", 70000);
    t.hardLink("small/file_150", "links/other_file_150");
}

class FoldedFindTest : public ::testing::Test {
protected:
    AppModel& openScan(const TempTree& t, ScanRules rules = {}, std::optional<QString> importedFrom = std::nullopt)
    {
        Scanner scanner(t.root());
        scanner.setRules(rules);
        tree = scanner.run().tree;
        EXPECT_TRUE(tree);
        model = world.model();
        model->open(std::make_shared<ScanResult>(tree, QString::fromStdString(t.root()), std::nullopt, 0, 0,
                                                 QStringLiteral("t"), QDateTime::currentDateTimeUtc(), std::nullopt,
                                                 rules, importedFrom));
        world.scheduler.advance(1);
        return *model;
    }
    Finder& find(const QString& text)
    {
        Finder& f = model->finder();
        f.open();
        f.setText(text);
        world.scheduler.advance(Finder::typingPause);
        EXPECT_TRUE(world.scheduler.runUntil([&] { return !f.searching() && !f.searchingDisk(); }));
        return f;
    }
    std::set<std::string> foldedPaths(const Finder& f)
    {
        std::set<std::string> paths;
        for (const FoldedMatch& m : f.folded().matches)
            paths.insert(m.relative);
        return paths;
    }

    FakeWorld world;
    std::unique_ptr<AppModel> model;
    std::shared_ptr<FSTree> tree;
};

} // namespace

TEST_F(FoldedFindTest, FindListsEveryNameOnDiskLargeAndFoldedAlike)
{
    TempTree t;
    make500(t);
    openScan(t);
    ASSERT_EQ(tree->root()->descendantAt("nest/d3"), nullptr) << "the small folders fold whole";
    ASSERT_EQ(tree->root()->descendantAt("small/file_120"), nullptr);
    const Finder& f = find(QStringLiteral("file_1"));
    const int onDisk = findCount(t.root(), "*file_1*");
    EXPECT_EQ(onDisk, 112);   // 111 named file_1…, and the second name of file_150
    EXPECT_EQ(f.matchCount(), onDisk);
    EXPECT_EQ(f.matches().nodes.size(), 11u);   // file_1 and file_10 to file_19 are large
    const std::set<std::string> folded = foldedPaths(f);
    EXPECT_TRUE(folded.count("small/file_150"));
    EXPECT_TRUE(folded.count("links/other_file_150"));
    for (const FoldedMatch& m : f.folded().matches) {
        EXPECT_EQ(m.size, t.allocated(m.relative)) << m.relative;
        EXPECT_EQ(m.folder, tree->root()->descendantAt(m.relative.substr(0, m.relative.find('/')))) << m.relative;
    }
    // Largest first: every folded size is at most the one before.
    for (std::size_t i = 1; i < f.folded().matches.size(); ++i)
        EXPECT_GE(f.folded().matches[i - 1].size, f.folded().matches[i].size);
}

TEST_F(FoldedFindTest, ChoosingAFoldedMatchZoomsToItsFolderAndPointsAtItsSmallerObjects)
{
    TempTree t;
    make500(t);
    AppModel& m = openScan(t);
    Finder& f = find(QStringLiteral("file_305"));
    ASSERT_EQ(f.matchCount(), 1);
    ASSERT_NE(f.chosenFolded(), nullptr);
    f.goToChosen();
    world.scheduler.advance(1);
    FSNode* nest = tree->root()->descendantAt("nest");
    EXPECT_EQ(m.navigator().focus(), nest);
    ASSERT_TRUE(m.navigator().hovered());
    EXPECT_EQ(*m.navigator().hovered(), HoverTarget::smaller(nest));
}

// A folded match is previewed by its path on disk, as the smaller objects' items are: by its
// row's Preview, or by the preview command while nothing in the chart is in question, also
// once Enter has gone to its folder. An item of the chart in question comes first.
TEST_F(FoldedFindTest, AFoldedMatchIsPreviewedByItsPathOnDisk)
{
    TempTree t;
    make500(t);
    AppModel& m = openScan(t);
    Finder& f = find(QStringLiteral("file_305"));
    ASSERT_NE(f.chosenFolded(), nullptr);
    const FoldedItem expected{t.at("nest/d0/file_305"), QStringLiteral("file_305"), t.allocated("nest/d0/file_305")};
    ASSERT_EQ(f.chosenFolded()->nativePath(), expected.path);
    const auto previewed = [&] { return m.previewedFolded().value_or(FoldedItem{}); };

    m.previewFolded(*f.chosenFolded());   // the row's Preview
    EXPECT_EQ(previewed(), expected);
    m.quickLook();   // closes it, as it closes any preview
    EXPECT_FALSE(m.previewedFolded());

    m.quickLook();   // nothing in the chart in question: the chosen match
    EXPECT_EQ(previewed(), expected);
    m.quickLook();
    f.goToChosen();
    world.scheduler.advance(1);
    m.quickLook();   // its folder on screen, its smaller objects pointed at
    EXPECT_EQ(previewed(), expected);
    m.quickLook();

    FSNode* big = tree->root()->descendantAt("big/file_1");
    m.navigator().setSelected(big);
    m.quickLook();
    EXPECT_EQ(m.previewed(), big);
    EXPECT_FALSE(m.previewedFolded());
}

TEST_F(FoldedFindTest, LeavesOutWhatTheScanLeftOutAndWhatWasCollected)
{
    TempTree t;
    make500(t);
    t.folder("cache");
    t.file("cache/file_1_cached", 10);
    ScanRules rules;
    rules.excludes = {"cache"};
    AppModel& m = openScan(t, rules);
    SmallTmpfs other(1 << 20);
    if (other.mounted()) {
        t.folder("mnt");
        ASSERT_EQ(::mount("tmpfs", t.at("mnt").c_str(), "tmpfs", 0, "size=1m"), 0);
        t.file("mnt/file_1_elsewhere", 10);
    }
    m.collector().collect(tree->root()->descendantAt("links"));
    const std::set<std::string> folded = foldedPaths(find(QStringLiteral("file_1")));
    if (other.mounted())
        ::umount2(t.at("mnt").c_str(), MNT_DETACH);
    EXPECT_FALSE(folded.count("cache/file_1_cached"));
    EXPECT_FALSE(folded.count("mnt/file_1_elsewhere"));
    EXPECT_FALSE(folded.count("links/other_file_150"));
    EXPECT_TRUE(folded.count("small/file_150"));
}

TEST_F(FoldedFindTest, AnImportedScanSaysHowManySmallItemsCannotBeSearched)
{
    TempTree t;
    make500(t);
    openScan(t, {}, QStringLiteral("export.json"));
    const Finder& f = find(QStringLiteral("file_1"));
    EXPECT_TRUE(f.folded().matches.empty());
    EXPECT_EQ(f.folded().unsearchable, foldedCount(*tree->root()));
    EXPECT_GT(f.folded().unsearchable, 400);
}

TEST(NameWalk, GivesUpWhenCancelled)
{
    TempTree t;
    make500(t);
    const std::atomic<bool> cancelled = true;
    EXPECT_FALSE(NameWalk::matching(t.root(), {}, NameMatcher(QStringLiteral("file")), cancelled));
    const std::atomic<bool> going = false;
    const auto all = NameWalk::matching(t.root(), {}, NameMatcher(QStringLiteral("file")), going);
    ASSERT_TRUE(all);
    EXPECT_EQ(int(all->size()), findCount(t.root(), "*file*"));
}
