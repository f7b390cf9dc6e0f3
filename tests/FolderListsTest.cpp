/*
 * Compares a folder's lists, the smaller objects panel and the details table, with what `ls` and
 * `stat` report for the same folder on disk. The tests build a temporary tree, scan it, open the
 * result in a model and start a read, which stays under way until the fake scheduler runs. Entries
 * join the scan's nodes with folded items that have none, and much of what is checked is how the
 * two differ: in sorting, collecting and previewing. Changes made to the disk after the scan stand
 * for a folder that has moved on.
 */
#include "App/MainWindow.h"
#include "Model/session/AppModel.h"
#include "Model/session/SidebarContent.h"
#include "Model/walk/Scanner.h"
#include "Views/chart/MapView.h"
#include "Views/sidebar/DetailsPanel.h"
#include "Views/sidebar/EntryRows.h"
#include "Views/sidebar/PreviewPanel.h"
#include "Views/sidebar/SidebarView.h"
#include "Views/sidebar/SmallItemsPanel.h"
#include "FakeServices.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QListView>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <cstdio>
#include <map>
#include <set>

#include <sys/stat.h>

namespace {

// What `stat` says of each entry `ls -A` lists in `folder`.
struct Listed {
    std::int64_t allocated = 0;   // blocks × 512
    std::int64_t apparent = 0;
    std::int64_t modified = 0;
    std::int64_t links = 0;
};

// Keyed by the name's raw bytes. A folder that cannot be listed gives an empty map, which
// expectAsLs refuses, so a failed command does not pass for an empty folder.
std::map<std::string, Listed> lsA(const std::string& folder)
{
    std::map<std::string, Listed> out;
    // `read -r` with an empty IFS keeps backslashes and outer spaces, and `--` keeps a name
    // starting with a dash from being read as an option. The name is printed last because it may
    // contain spaces. The folder is put in single quotes, so its path must not contain one.
    const std::string command = "cd '" + folder + "' && ls -A | while IFS= read -r n; do stat -c '%b %s %Y %h %n' -- \"$n\"; done";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        long long blocks, size, mtime, links;
        int used = 0;
        // %n stores how far the scan got and is not counted in the result, so 4 means that the
        // numbers were all read. In "8 100 1500000000 1 Small_0" it gives 19, where the name
        // starts.
        if (std::sscanf(line, "%lld %lld %lld %lld %n", &blocks, &size, &mtime, &links, &used) != 4)
            continue;
        std::string name(line + used);
        name.pop_back();   // the newline
        out[name] = {blocks * 512, size, mtime, links};
    }
    ::pclose(pipe);
    return out;
}

// Sets access and modification time alike, to a whole second. A link is changed itself, not the
// file it points to.
void setModified(const TempTree& t, const std::string& relative, std::time_t when)
{
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, t.at(relative).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A folder "mix" of three large files, small files the scan folds, a small folder, a second
// name of a large file and a link; a folder "tiny" of small items only.
void makeFolders(const TempTree& t)
{
    t.folder("mix");
    for (int i = 0; i < 3; ++i)
        t.file("mix/large_" + std::to_string(i), 70000 + std::size_t(i) * 9000);
    // Sizes run from 100 to 7800 bytes. The capital S matters to the name column: by bytes these
    // would come before "large_0", with case folded they come after it.
    for (int i = 0; i < 12; ++i)
        t.file("mix/Small_" + std::to_string(i), 100 + std::size_t(i) * 700);
    t.folder("mix/sub");
    t.file("mix/sub/inner", 50);
    t.hardLink("mix/large_0", "mix/other_name");
    t.symlink("large_1", "mix/link");
    t.folder("tiny");
    for (int i = 0; i < 20; ++i)   // together large enough for the folder to keep its node
        t.file("tiny/t" + std::to_string(i), 10 + std::size_t(i) * 200);
    t.folder("tiny/deeper");
    // One day apart, with Small_0 the oldest. The other entries keep the time of their creation,
    // so sorting by date gives an order that size does not.
    for (int i = 0; i < 5; ++i)
        setModified(t, "mix/Small_" + std::to_string(i), 1'500'000'000 + i * 86400);
}

class FolderListsTest : public ::testing::Test {
protected:
    void openScan(const TempTree& t)
    {
        Scanner scanner(t.root());
        tree = scanner.run().tree;
        ASSERT_TRUE(tree);
        model = world.model();
        model->open(std::make_shared<ScanResult>(tree, QString::fromStdString(t.root()), std::nullopt, 0, 0,
                                                 QStringLiteral("t"), QDateTime::currentDateTimeUtc()));
        world.scheduler.advance(1);
    }
    // The read finishes through the fake scheduler, so entries looked at before this may be
    // incomplete. The result refers to the reader's own entries, not to a copy.
    const FolderEntries& read(FolderEntriesRead& r)
    {
        EXPECT_TRUE(world.scheduler.runUntil([&] { return !r.reading(); }));
        return r.entries();
    }
    // Matches entries by raw name in both directions, so neither an invented nor a missing one
    // passes. The size of a node that is an extra hard link is left out, since `stat` reports the
    // full blocks under each name of a file while the tree may count them elsewhere.
    static void expectAsLs(const FolderEntries& listed, const std::string& folder)
    {
        const std::map<std::string, Listed> ls = lsA(folder);
        ASSERT_FALSE(ls.empty());
        std::set<std::string> names;
        for (const FolderEntry& e : listed.entries) {
            names.insert(e.rawName);
            const auto at = ls.find(e.rawName);
            ASSERT_NE(at, ls.end()) << e.rawName;
            ASSERT_TRUE(e.now) << e.rawName;
            EXPECT_EQ(e.now->allocated, at->second.allocated) << e.rawName;
            EXPECT_EQ(e.now->apparent, at->second.apparent) << e.rawName;
            EXPECT_EQ(e.now->modified, at->second.modified) << e.rawName;
            EXPECT_EQ(e.now->links, at->second.links) << e.rawName;
            // A folded item's size is read now; a node's is the scan's, the same here.
            if (!(e.node && e.node->extraLink()))
                EXPECT_EQ(e.size, at->second.allocated) << e.rawName;
        }
        std::set<std::string> expected;
        for (const auto& [name, _] : ls)
            expected.insert(name);
        EXPECT_EQ(names, expected);
        // The set of names would hide an entry listed twice, for instance as a node and again from
        // the disk; the plain count does not.
        EXPECT_EQ(listed.entries.size(), ls.size()) << "each entry once";
    }

    FakeWorld world;
    std::unique_ptr<AppModel> model;
    std::shared_ptr<FSTree> tree;
};

} // namespace

TEST_F(FolderListsTest, TheSmallerObjectsRowListsTheFoldersSmallItemsAsTheDiskHoldsThem)
{
    TempTree t;
    makeFolders(t);
    openScan(t);
    FSNode* tiny = tree->root()->descendantAt("tiny");
    ASSERT_NE(tiny, nullptr);
    ASSERT_GT(tiny->smallCount(), 0) << "the scan folded them";
    const SidebarContent c = sidebarContent(*model, tiny, std::nullopt);
    ASSERT_FALSE(c.rows.empty());
    const SidebarItem& row = c.rows.back();
    ASSERT_EQ(row.name, QStringLiteral("smaller objects…"));
    ASSERT_EQ(row.smallerOf, tiny);
    // Passes on what the sidebar row itself carries, so the row's data is tested together with the
    // list it leads to.
    model->smallItems().read(row.smallerOf, row.small);
    EXPECT_TRUE(model->smallItems().reading()) << "read in the background";
    const FolderEntries& listed = read(model->smallItems());
    EXPECT_TRUE(listed.fromDisk);
    expectAsLs(listed, t.at("tiny"));
    for (std::size_t i = 1; i < listed.entries.size(); ++i)
        EXPECT_GE(listed.entries[i - 1].size, listed.entries[i].size) << "largest first";
    EXPECT_EQ(listed.changed, 0);
}

TEST_F(FolderListsTest, CountsWhatChangedSinceTheScanAndWhatIsGone)
{
    TempTree t;
    makeFolders(t);
    openScan(t);
    FSNode* mix = tree->root()->descendantAt("mix");
    // Taken before the file is removed, so the read is still given large_2's node. The disk no
    // longer lists that name, and the node is what lets the entry appear as gone.
    const auto children = mix->children();
    // One folded file touched after the scan, one large one removed.
    setModified(t, "mix/Small_7", std::time(nullptr) + 3600);
    ASSERT_EQ(::unlink(t.at("mix/large_2").c_str()), 0);
    model->details().read(mix, std::vector<FSNode*>(children.begin(), children.end()));
    const FolderEntries& listed = read(model->details());
    EXPECT_EQ(listed.changed, 2);
    // Exactly these two may be marked. Small_7 was dated an hour ahead, so the change shows even
    // if scan and touch fall in the same second. expectAsLs would not fit here, as `ls` no longer
    // knows large_2.
    for (const FolderEntry& e : listed.entries)
        EXPECT_EQ(e.changed, e.rawName == "Small_7" || e.rawName == "large_2") << e.rawName;
}

TEST_F(FolderListsTest, TheDetailsListShowsTheShownFolderAsLsSeesItSortedByEveryColumn)
{
    TempTree t;
    makeFolders(t);
    openScan(t);
    MainWindow window(*model, world.desktop);
    window.show();
    FSNode* mix = tree->root()->descendantAt("mix");
    // An instant move leaves no animation to wait for, so mix is the shown folder by the time the
    // command runs.
    model->navigator().navigate(mix, Navigator::History::record, Navigator::Motion::instant);
    QAction* showList = window.command(QStringLiteral("Show as List"));
    ASSERT_NE(showList, nullptr);
    EXPECT_EQ(showList->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    showList->trigger();
    DetailsPanel* details = window.findChild<MapView*>()->details();
    ASSERT_TRUE(details->isVisible());
    EXPECT_EQ(model->details().folder(), mix);
    const FolderEntries& listed = read(model->details());
    expectAsLs(listed, t.at("mix"));
    // The other four of the 18 entries have nodes: three large files and other_name, the second
    // name of large_0.
    EXPECT_EQ(listed.folded, 14) << "twelve small files, the small folder and the link";
    EXPECT_EQ(details->table()->accessibleName(), QStringLiteral("Details of “mix”"));

    // Each column sorts both ways by what the disk and the tree say of the entries.
    const std::map<std::string, Listed> ls = lsA(t.at("mix"));
    using Key = std::function<QVariant(const FolderEntry&)>;
    // The keys for date, apparent size and links come from `stat`, not from the table, so a column
    // that sorts by the wrong value is caught. Share uses the size as its key, because within one
    // folder both give the same order.
    const struct {
        DetailsRows::Column column;
        Key key;
    } columns[] = {
        {DetailsRows::name, [](const FolderEntry& e) { return QVariant(e.name.toCaseFolded()); }},
        {DetailsRows::size, [&](const FolderEntry& e) { return QVariant(qlonglong(e.size)); }},
        {DetailsRows::share, [&](const FolderEntry& e) { return QVariant(qlonglong(e.size)); }},
        {DetailsRows::items, [](const FolderEntry& e) {
             // A folded folder has no node to count its items, so it takes -1 and sorts below
             // anything with a known count. `now` is read only where there is no node.
             return QVariant(qlonglong(e.node ? (e.node->isDir() ? e.node->itemCount() : 1) : (e.now->folder ? -1 : 1)));
         }},
        {DetailsRows::modified, [&](const FolderEntry& e) { return QVariant(qlonglong(ls.at(e.rawName).modified)); }},
        {DetailsRows::apparent, [&](const FolderEntry& e) { return QVariant(qlonglong(ls.at(e.rawName).apparent)); }},
        {DetailsRows::links, [&](const FolderEntry& e) { return QVariant(qlonglong(ls.at(e.rawName).links)); }},
    };
    QSortFilterProxyModel* sorted = details->sorted();
    ASSERT_EQ(sorted->rowCount(), int(ls.size()));
    for (const auto& c : columns) {
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            details->table()->sortByColumn(c.column, order);
            std::set<std::string> seen;
            for (int r = 0; r < sorted->rowCount(); ++r) {
                const FolderEntry* e = details->entryAt(r);
                ASSERT_NE(e, nullptr);
                seen.insert(e->rawName);
                if (r == 0)
                    continue;
                const QVariant before = c.key(*details->entryAt(r - 1));
                const QVariant here = c.key(*e);
                // Comparing neighbours is enough to prove the whole order. Equal values pass both
                // ways, since ties are normal here: large_0 and other_name are one file. An
                // unordered result, as from values that do not compare, fails in either direction.
                const auto cmp = QVariant::compare(before, here);
                if (order == Qt::AscendingOrder)
                    EXPECT_TRUE(cmp == QPartialOrdering::Less || cmp == QPartialOrdering::Equivalent)
                        << "column " << c.column << " row " << r;
                else
                    EXPECT_TRUE(cmp == QPartialOrdering::Greater || cmp == QPartialOrdering::Equivalent)
                        << "column " << c.column << " row " << r;
            }
            // Rows in the right order could still repeat one entry and drop another; the distinct
            // names rule that out.
            EXPECT_EQ(seen.size(), ls.size());
        }
    }
    // The modified order is not the size order: the dates were set apart.
    details->table()->sortByColumn(DetailsRows::modified, Qt::AscendingOrder);
    EXPECT_EQ(details->entryAt(0)->rawName, "Small_0");

    showList->trigger();
    EXPECT_FALSE(details->isVisible());
    EXPECT_TRUE(window.findChild<MapView*>()->sidebar()->isVisible());
}

TEST_F(FolderListsTest, AFoldedItemIsNotCollectedAndItsPanelClosesWithEscape)
{
    TempTree t;
    makeFolders(t);
    openScan(t);
    MainWindow window(*model, world.desktop);
    window.show();
    FSNode* tiny = tree->root()->descendantAt("tiny");
    model->navigator().navigate(tiny, Navigator::History::record, Navigator::Motion::instant);
    world.scheduler.advance(1);
    SidebarRow* row = window.findChild<MapView*>()->sidebar()->row(QStringLiteral("smaller objects…"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(model->smallItems().folder(), tiny) << "a click on the row opens its list";
    read(model->smallItems());
    SmallItemsPanel* panel = window.findChild<MapView*>()->smallItems();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->heading()->text(), QStringLiteral("Smaller objects in “tiny”"));
    ASSERT_GT(panel->rows().rowCount(), 0);
    const FolderEntry* folded = panel->rows().entry(0);
    ASSERT_EQ(folded->node, nullptr);
    QMenu menu;
    // The menu is filled but not shown, so its actions can be triggered without an event loop of
    // its own.
    addEntryMenuItems(menu, *model, *tiny, *folded);
    QAction* collect = nullptr;
    for (QAction* a : menu.actions())
        if (a->text() == QStringLiteral("Collect for Deletion"))
            collect = a;
    ASSERT_NE(collect, nullptr);
    // The action has to stay enabled for a folded item, since triggering a disabled one does
    // nothing and there would be no toast. There is no node to collect, so the collector stays
    // empty and the user is told what to do instead.
    collect->trigger();
    EXPECT_TRUE(model->collector().items().empty());
    ASSERT_TRUE(model->toast());
    EXPECT_TRUE(model->toast()->contains(QStringLiteral("Rescan its folder to collect it")));
    // The key goes to the list, which has the focus in use, and must still close the panel.
    // Closing also clears the folder in the model.
    QTest::keyClick(panel->list(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(model->smallItems().folder(), nullptr);
}

TEST_F(FolderListsTest, AFoldedTextFilePreviewsItsTextFromTheMenuAndWithSpace)
{
    TempTree t;
    makeFolders(t);
    t.write("tiny/note.txt", "folded words\nsecond line\n");
    openScan(t);
    MainWindow window(*model, world.desktop);
    window.show();
    FSNode* tiny = tree->root()->descendantAt("tiny");
    // Opens the panel through the model, without a click on the sidebar row.
    model->smallItems().read(tiny, {});
    read(model->smallItems());
    SmallItemsPanel* panel = window.findChild<MapView*>()->smallItems();
    PreviewPanel* preview = window.findChild<PreviewPanel*>();
    ASSERT_NE(preview, nullptr);
    int row = -1;
    for (int i = 0; i < panel->rows().rowCount(); ++i)
        if (panel->rows().entry(i)->name == QStringLiteral("note.txt"))
            row = i;
    ASSERT_GE(row, 0);
    // A copy, so the entry stays valid for the menu whatever the panel's rows do later.
    const FolderEntry note = *panel->rows().entry(row);
    ASSERT_EQ(note.node, nullptr) << "folded into the smaller objects";
    const auto expectText = [&](const char* how) {
        // The spy is in place before the mode is looked at, and the wait is skipped if loading has
        // already ended; waiting then would time out for a signal that has passed. Loading runs on
        // the real event loop, not on the fake scheduler.
        QSignalSpy loaded(preview, &PreviewPanel::loaded);
        ASSERT_TRUE(preview->isVisible()) << how;
        if (preview->mode() == PreviewPanel::Mode::loading) {
            ASSERT_TRUE(loaded.wait(5000)) << how;
        }
        EXPECT_EQ(preview->path(), QString::fromStdString(t.at("tiny/note.txt"))) << how;
        EXPECT_EQ(preview->windowTitle(), QStringLiteral("note.txt")) << how;
        ASSERT_EQ(preview->mode(), PreviewPanel::Mode::text) << how;
        EXPECT_EQ(preview->text(), QStringLiteral("folded words\nsecond line")) << how;
    };

    QMenu menu;
    addEntryMenuItems(menu, *model, *tiny, note);
    QAction* previewAction = nullptr;
    for (QAction* a : menu.actions())
        if (a->text() == QStringLiteral("Preview"))
            previewAction = a;
    ASSERT_NE(previewAction, nullptr);
    previewAction->trigger();
    expectText("from the menu");
    // Space closes the preview as well as opening it, and the model has to forget the item too, or
    // the next request would start from a stale state.
    QTest::keyClick(preview, Qt::Key_Space);
    EXPECT_FALSE(preview->isVisible());
    EXPECT_FALSE(model->previewedFolded());

    // Space acts on the current row, so note.txt must be made current first.
    panel->list()->setCurrentIndex(panel->rows().index(row));
    QTest::keyClick(panel->list(), Qt::Key_Space);
    expectText("with Space");
    QTest::keyClick(preview, Qt::Key_Escape);
    EXPECT_FALSE(preview->isVisible());
    EXPECT_FALSE(model->previewedFolded());
}

TEST_F(FolderListsTest, APathOutsideTheScanIsNotPreviewed)
{
    TempTree t;
    makeFolders(t);
    openScan(t);
    // In turn: a path elsewhere, one that starts with the root but climbs out through "..", a
    // sibling that merely shares the root's text (for /tmp/a it is /tmp/ax/y), and the root
    // itself. A plain comparison of prefixes would let the middle two through.
    for (const std::string& path : {std::string("/etc/hostname"), t.root() + "/../x", t.root() + "x/y", t.root()}) {
        model->previewPath(path, QStringLiteral("x"), 1);
        EXPECT_FALSE(model->previewedFolded()) << path;
    }
    // The counterpart: a path inside the scan is accepted, so the refusals above are not just
    // previews failing altogether.
    model->previewPath(t.at("mix/Small_1"), QStringLiteral("Small_1"), 4096);
    EXPECT_TRUE(model->previewedFolded());
}

TEST_F(FolderListsTest, TooSmallToDrawOnlyWhereTheChartCouldNotDrawIt)
{
    TempTree t;
    makeFolders(t);
    t.folder("big");
    t.file("big/huge", 100'000'000);
    openScan(t);
    FSNode* root = tree->root();
    FSNode* tiny = root->descendantAt("tiny");
    // Both cases point at the same smaller objects and differ in focus alone. The files in tiny
    // hold 38,200 bytes, about 0.04 % of the 100 MB beside them, but they fill the ring once tiny
    // is the centre, where "too small to draw" would be untrue.
    const struct {
        const char* label;
        FSNode* focus;
        const char* subtitle;
    } cases[] = {
        {"beside 100 MB the folded total is a sliver", root, "Too small to draw, inside “tiny”"},
        {"zoomed in, the folded total is the whole ring", tiny, "Small items the scan kept as one total, inside “tiny”"},
    };
    for (const auto& c : cases) {
        const SidebarContent content = sidebarContent(*model, c.focus, HoverTarget::smaller(tiny));
        EXPECT_EQ(content.subtitle, QString::fromUtf8(c.subtitle)) << c.label;
    }
}
