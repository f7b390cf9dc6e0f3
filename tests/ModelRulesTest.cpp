// The model's rules on small trees in memory: notifications, navigation and zoom frames,
// node colours, the collector, dragging, notices and the restore order.
#include "FakeServices.h"
#include "Model/store/ScanStore.h"
#include "TestTrees.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The same fake world as for the window tests, but with no widgets: the rules are checked through
// the model's state and signals alone, and scheduled work runs as the tests advance the clock.
class ModelRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GIO moves deleted items to the home Trash under XDG_DATA_HOME: a folder of the test's own.
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        model = world.model();
    }

    // Opens a tree under /t: a (250: a1 150 dir, a2 100 file), b (250 file), c (500: c1 500 dir).
    FSNode* openSample()
    {
        // The total is 1000, so the expected sizes can be worked out at sight: without a2, for
        // instance, a falls from 250 to 150.
        tree = makeTree(dir("/t", {
            dir("a", {dir("a1", {file("deep", 150)}), file("a2", 100)}),
            file("b", 250),
            dir("c", {dir("c1", {file("x", 500)})}),
        }));
        // Opening also starts the intro, so a test that looks at frames has to let it run out or
        // take it into account.
        model->open(std::make_shared<ScanResult>(tree, QStringLiteral("/t"), std::nullopt, 0, 0, QStringLiteral("t")));
        return tree->root();
    }
    FSNode* node(std::initializer_list<const char*> names)
    {
        FSNode* n = tree->root();
        for (const char* name : names)
            n = child(n, name);
        return n;
    }

    QTemporaryDir data;
    FakeWorld world;
    std::unique_ptr<AppModel> model;
    // Owns the nodes that the tests keep raw pointers to. It is shared with the scan result, so
    // forgetting the scan in the model does not free them.
    std::shared_ptr<FSTree> tree;
};

} // namespace

TEST_F(ModelRulesTest, EqualValuesNotifyNobody)
{
    openSample();
    VolumeInfo v{QStringLiteral("/"), QStringLiteral("Computer"), 100, 50, 50, QStringLiteral("ext4"), true, false, true};
    world.volumes = {v};
    // The first refresh brings the volume in before the spies exist, so the second one below finds
    // an equal list.
    model->refreshVolumes();
    QSignalSpy volumes(model.get(), &AppModel::volumesChanged), hovered(&model->navigator(), &Navigator::hoveredChanged),
        deletion(&model->collector(), &Collector::deletionChanged), expanded(&model->collector(), &Collector::expandedChanged),
        active(model.get(), &AppModel::activeChanged);

    model->refreshVolumes();
    model->navigator().setHovered(HoverTarget::node(node({"a"})));
    // The same target twice: only the first call is a change, hence the single notification
    // expected below.
    model->navigator().setHovered(HoverTarget::node(node({"a"})));
    // Nothing is being deleted and the list is already closed, so neither this call nor the next
    // has anything to report.
    model->collector().stopDelete();
    model->collector().setExpanded(false);
    EXPECT_EQ(volumes.count(), 0);
    EXPECT_EQ(hovered.count(), 1);
    EXPECT_EQ(deletion.count(), 0);
    EXPECT_EQ(expanded.count(), 0);

    world.volumes[0].free = 49;   // a changed free space is a changed list
    // A mount event reloads the list by itself, with no call to refreshVolumes().
    world.events.mountChanged();
    EXPECT_EQ(volumes.count(), 1);

    model->startScan(QStringLiteral("/usr"));
    // Starting a scan may notify as well, so the count is taken afterwards and only the polls are
    // measured.
    const int afterStart = active.count();
    // The time ends between the third poll and a fourth, which keeps the count clear of rounding.
    world.scheduler.advance(0.35);   // three polls of a walk, each a new value
    EXPECT_EQ(active.count(), afterStart + 3);
    // Ends the walk, so it does not go on past the test.
    model->cancelScan();
}

TEST_F(ModelRulesTest, TheVolumeTimerActsOnlyOnTheDisksScreen)
{
    openSample();
    const int before = world.volumeLoads;
    // Just over the timer's eight seconds. On the map, that much time must pass without a load.
    world.scheduler.advance(8.01);
    EXPECT_EQ(world.volumeLoads, before);
    model->showDisks();
    // Showing the disks may load the volumes at once, so the count is read again before the timer
    // is measured on its own.
    const int shown = world.volumeLoads;
    world.scheduler.advance(8.01);
    EXPECT_EQ(world.volumeLoads, shown + 1);
    // With the disks on screen no scan is noted for reopening, so the next start would have none
    // to bring back.
    EXPECT_FALSE(world.preferences.string(AppModel::reopenKey));
}

TEST_F(ModelRulesTest, NavigationKeepsABrowserLikeHistory)
{
    openSample();
    const int version = model->treeVersion();
    model->navigator().navigate(node({"b"}), Navigator::History::record, Navigator::Motion::animated);            // a file: nothing
    model->navigator().navigate(tree->root(), Navigator::History::record, Navigator::Motion::animated);           // the focus: nothing
    // Refused navigation must leave no trace: neither the version nor the history may change.
    EXPECT_EQ(model->treeVersion(), version);
    EXPECT_EQ(model->navigator().history().size(), 1u);

    model->navigator().navigate(node({"a"}), Navigator::History::record, Navigator::Motion::animated);
    model->navigator().navigate(node({"a", "a1"}), Navigator::History::record, Navigator::Motion::animated);
    // The history is root, a, a1 with the index at 2; two steps back bring the index to 0 and keep
    // the later entries.
    model->navigator().goBack();
    model->navigator().goBack();
    EXPECT_EQ(model->navigator().historyIndex(), 0);
    EXPECT_EQ(model->navigator().focus(), tree->root());
    // At the oldest entry a further step back does nothing, and the index cannot fall below 0.
    model->navigator().goBack();
    EXPECT_EQ(model->navigator().historyIndex(), 0);
    // Navigating from the middle of the history drops what lay ahead: a and a1 go, leaving root
    // and c.
    model->navigator().navigate(node({"c"}), Navigator::History::record, Navigator::Motion::animated);
    EXPECT_EQ(model->navigator().history(), (std::vector<FSNode*>{tree->root(), node({"c"})}));
    EXPECT_EQ(model->navigator().historyIndex(), 1);
    EXPECT_FALSE(model->navigator().canGoForward());
    // The index is already at the last entry, so going forward is as harmless as going back from
    // the first.
    model->navigator().goForward();
    EXPECT_EQ(model->navigator().historyIndex(), 1);
}

TEST_F(ModelRulesTest, ZoomFramesFollowTheAnchor)
{
    // F with a child C spanning (0.25, 0.5).
    tree = makeTree(dir("/f", {file("big", 250), dir("c", {file("x", 250)}), file("rest", 250), file("more", 250)}));
    model->open(std::make_shared<ScanResult>(tree, QStringLiteral("/f"), std::nullopt, 0, 0, QStringLiteral("f")));
    FSNode* c = child(tree->root(), "c");
    // Four equal files of 250 make quarters, and c comes second. The exact comparison works
    // because these fractions are exact in binary.
    ASSERT_EQ(c->range(tree->root()), std::make_optional(std::pair{0.25, 0.5}));
    world.scheduler.advance(1);   // the intro is over

    // The driven clock stands still between advances, so this is also the moment the zoom starts.
    const Instant start = world.scheduler.now();
    model->navigator().navigate(c, Navigator::History::record, Navigator::Motion::animated);
    ASSERT_TRUE(model->navigator().transition());
    EXPECT_EQ(model->navigator().transition()->v0, (ViewSpec{0, 1, 0}));
    EXPECT_EQ(model->navigator().transition()->v1, (ViewSpec{0.25, 0.25, 1}));
    // 310 ms is half of the zoom's 620. The time is passed in, so any frame can be asked for
    // without moving the clock.
    const auto half = model->navigator().frame(start + std::chrono::milliseconds(310));
    ASSERT_TRUE(half);
    EXPECT_EQ(half->root, tree->root());
    // The reciprocals of 1 and 0.25 are 1 and 4, whose middle is 2.5, hence 0.4. The point one
    // third round the circle holds its place: (1/3 - 0.2) / 0.4 is 1/3, just as (1/3 - 0) / 1 at
    // the start and (1/3 - 0.25) / 0.25 at the end.
    EXPECT_NEAR(half->view.z, 0.4, 1e-9);
    EXPECT_NEAR(half->view.s, 0.2, 1e-9);
    EXPECT_NEAR(half->view.d, 0.5, 1e-9);
    EXPECT_NEAR(half->t, 0.5, 1e-9);
    const auto done = model->navigator().frame(start + std::chrono::milliseconds(620));
    // The last frame is told in terms of the target: c is the root and fills the whole view, so
    // the still picture follows without a jump.
    EXPECT_EQ(done->root, c);
    EXPECT_EQ(done->view, (ViewSpec{0, 1, 0}));

    // The clearing of a first zoom leaves a second one alone.
    world.scheduler.advance(0.5);
    // Only half a second has passed on the clock, so this zoom begins while the first is
    // unfinished. Unlike a click on the chart, navigate() does not refuse it.
    model->navigator().navigate(tree->root(), Navigator::History::record, Navigator::Motion::animated);
    const QUuid second = model->navigator().transition()->id;
    world.scheduler.advance(0.2);   // the first clearing falls due now
    ASSERT_TRUE(model->navigator().transition());
    // Comparing the identity shows that it is the second zoom that survived. At 0.7 s the first
    // one's clearing has fired, but it may remove only its own transition.
    EXPECT_EQ(model->navigator().transition()->id, second);
    // Now 0.7 s after the second zoom began, so its own clearing has come due as well.
    world.scheduler.advance(0.5);
    EXPECT_FALSE(model->navigator().transition());
    EXPECT_FALSE(model->navigator().isAnimating());
}

TEST_F(ModelRulesTest, IntroRisesOverThreeQuartersOfASecond)
{
    openSample();
    const Instant start = *model->navigator().introStart();
    // The rise is linear: 300 of 750 ms is 0.4.
    EXPECT_NEAR(model->navigator().frame(start + std::chrono::milliseconds(300))->intro, 0.4, 1e-9);
    EXPECT_EQ(model->navigator().frame(start + std::chrono::milliseconds(750))->intro, 1);
    // Slightly more than the 750 ms, as the start time is cleared only once the intro has ended.
    world.scheduler.advance(0.81);
    EXPECT_FALSE(model->navigator().introStart());
}

TEST_F(ModelRulesTest, AnEmptyTargetChangesFocusWithoutAZoom)
{
    tree = makeTree(dir("/z", {file("f", 100), dir("empty", {})}));
    model->open(std::make_shared<ScanResult>(tree, QStringLiteral("/z"), std::nullopt, 0, 0, QStringLiteral("z")));
    // The folder has size 0 and so spans nothing. A zoom would have to magnify a view of no width,
    // so the focus changes directly even though animated motion was asked for.
    model->navigator().navigate(child(tree->root(), "empty"), Navigator::History::record, Navigator::Motion::animated);
    EXPECT_EQ(model->navigator().focus(), child(tree->root(), "empty"));
    EXPECT_FALSE(model->navigator().transition());
}

TEST_F(ModelRulesTest, NodeColoursMatchTheChart)
{
    tree = makeTree(dir("/k", {dir("half", {dir("inner", {file("f", 100)})}), file("other", 100)}));
    model->open(std::make_shared<ScanResult>(tree, QStringLiteral("/k"), std::nullopt, 0, 0, QStringLiteral("k")));
    FSNode* half = child(tree->root(), "half");
    EXPECT_EQ(model->navigator().color(half, tree->root(), 0), Palette::folder(180, 0, 0));
    // The colour is asked for relative to half, which need not be the focus: any ancestor can
    // serve as the reference.
    EXPECT_NEAR(model->navigator().color(child(child(half, "inner"), "f"), half, 0).r, 0.452, 1e-12);
    // A node that does not lie under the given reference has no place in that chart and falls back
    // to the focus colour.
    EXPECT_EQ(model->navigator().color(half, child(tree->root(), "other"), 0), model->navigator().focusColor());
    FSNode* hidden = HiddenSpace::add(*tree, 1'000'000'000);
    EXPECT_EQ(model->navigator().color(hidden, tree->root(), 0.5), Palette::hiddenColor(0.5));

    // Taken after the hidden space was added, because the larger root changes the share of the
    // circle that half covers.
    const Rgb asChild = model->navigator().color(half, tree->root(), 0);
    model->navigator().navigate(half, Navigator::History::record, Navigator::Motion::instant);
    // Entering a folder keeps its colour: as the focus it looks the way it did as a child of the
    // root.
    EXPECT_EQ(model->navigator().focusColor(), asChild);
    EXPECT_EQ(model->navigator().sidebarColor(half), model->navigator().focusColor());
    // Above the focus, the sidebar shows the root in white, while a sibling of the focus keeps the
    // colour it has in the root's chart.
    EXPECT_EQ(model->navigator().sidebarColor(tree->root()), Palette::white);
    EXPECT_EQ(model->navigator().sidebarColor(child(tree->root(), "other")),
              model->navigator().color(child(tree->root(), "other"), tree->root(), 0));
}

TEST_F(ModelRulesTest, CollectingTakesItemsOutWholeAndPuttingBackRestoresThem)
{
    FSNode* root = openSample();
    FSNode* a = node({"a"});
    FSNode* a2 = node({"a", "a2"});
    FSNode* a1 = node({"a", "a1"});
    FSNode* deep = node({"a", "a1", "deep"});
    model->collector().collect(a2);
    // A collected item's size leaves its ancestors at once: 250 - 100 = 150.
    EXPECT_EQ(a->size(), 150);
    EXPECT_EQ(model->collector().total(), 100);
    model->collector().collect(deep);
    // The folder absorbs what was taken out of it: a2 and deep return to a first, so it is
    // collected whole at 250 and counted once, and the root is left with 750.
    model->collector().collect(a);
    EXPECT_EQ(model->collector().items(), std::vector<FSNode*>{a});
    EXPECT_EQ(a->size(), 250);
    EXPECT_EQ(root->size(), 750);

    const int version = model->treeVersion();
    for (FSNode* refused : {root, a1, a})   // the root, inside a collected folder, twice
        model->collector().collect(refused);
    // b was never collected, so putting it back must be as quiet as the three refusals above.
    model->collector().uncollect(node({"b"}));
    EXPECT_EQ(model->treeVersion(), version);
    EXPECT_EQ(model->collector().items(), std::vector<FSNode*>{a});

    model->collector().setExpanded(true);
    model->collector().uncollect(a);
    // Taking out the last item closes the open list, as nothing is left to show in it.
    EXPECT_FALSE(model->collector().expanded());
    EXPECT_EQ(root->size(), 1000);
    EXPECT_EQ(model->collector().total(), 0);
}

// Items dropped from the file manager are found in the scan on screen by their paths and
// collected as "Collect for Deletion" would; any other is refused with a notice naming it.
TEST_F(ModelRulesTest, DroppedItemsInTheScanAreCollectedAndOthersRefused)
{
    openSample();
    // The cases share one model and run in order, so `collected` lists everything gathered up to
    // that point and not just what the case itself added.
    struct Case {
        std::vector<std::string> dropped;
        std::vector<std::string> collected;   // names, in the collector afterwards
        std::optional<QString> notice;
    };
    // The paths cover the edges of the lookup: a trailing slash still finds b, "/tt/c" begins with
    // the same letters as "/t" but is not inside it, and one good path is collected even when
    // others in the same drop are refused.
    const Case cases[] = {
        {{"/t/a/a2", "/t/b/"}, {"a2", "b"}, std::nullopt},
        {{"/t/b"}, {"a2", "b"}, std::nullopt},   // already collected: it stays so, unsaid
        {{"/elsewhere/x"}, {"a2", "b"}, QStringLiteral("“x” is not in the scan on screen")},
        {{"/t/nothing", "/tt/c", "/t/c/c1"}, {"a2", "b", "c1"},
         QStringLiteral("“nothing” is not in the scan on screen, nor are 1 more of the items dropped")},
        {{"/t"}, {"a2", "b", "c1"}, QStringLiteral("“t” is the whole scan: collect the items in it")},
    };
    for (const Case& c : cases) {
        model->collectDropped(c.dropped);
        std::vector<std::string> names;
        for (const FSNode* n : model->collector().items())
            names.emplace_back(n->rawName());
        // Sorted so that the comparison does not depend on the order in which the collector keeps
        // its items.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.collected) << c.dropped.front();
        EXPECT_EQ(model->toast(), c.notice) << c.dropped.front();
        // A brief empty notice replaces the last one and runs out, so the next case starts with
        // none and a missing notice really means silence.
        model->flash(QString(), 0.01);
        world.scheduler.advance(0.02);
    }
}

TEST_F(ModelRulesTest, CollectingTheFocusMovesItToTheParentFirst)
{
    openSample();
    model->navigator().navigate(node({"c", "c1"}), Navigator::History::record, Navigator::Motion::animated);
    // The focus c1 lies inside c, so taking c out would leave it outside the tree. The focus moves
    // up to the root, and the zoom that had just begun is dropped.
    model->collector().collect(node({"c"}));
    EXPECT_EQ(model->navigator().focus(), tree->root());
    EXPECT_FALSE(model->navigator().transition());
    EXPECT_EQ(model->navigator().history().back(), tree->root());
}

TEST_F(ModelRulesTest, ProtectedPlacesAndHiddenSpaceStayPut)
{
    // The root must be "/" for this, since the folder is protected as /usr.
    tree = makeTree(dir("/", {dir("usr", {file("big", 900)}), dir("srv2", {file("x", 10)})}));
    model->open(std::make_shared<ScanResult>(tree, QStringLiteral("/"), std::nullopt, 0, 0, QStringLiteral("Computer")));
    model->collector().collect(child(tree->root(), "usr"));
    EXPECT_TRUE(model->collector().items().empty());
    EXPECT_EQ(model->toast(), QStringLiteral("“usr” is needed by the system and is protected"));
    // The notice lasts 3.5 s: it is still there after 3.4 and gone after 3.6.
    world.scheduler.advance(3.4);
    EXPECT_TRUE(model->toast());
    world.scheduler.advance(0.2);
    EXPECT_FALSE(model->toast());
    FSNode* hidden = HiddenSpace::add(*tree, 1'000'000'000);
    // Hidden space is a figure and not something on disk, so it cannot be collected.
    model->collector().collect(hidden);
    EXPECT_TRUE(model->collector().items().empty());
}

TEST_F(ModelRulesTest, ReleasingPutsEqualSiblingsBackLatestFirst)
{
    tree = makeTree(dir("/e", {file("one", 100), file("two", 100), file("three", 100)}));
    model->open(std::make_shared<ScanResult>(tree, QStringLiteral("/e"), std::nullopt, 0, 0, QStringLiteral("e")));
    FSNode* one = child(tree->root(), "one");
    FSNode* two = child(tree->root(), "two");
    model->collector().collect(one);
    model->collector().collect(two);
    // With equal sizes, an item put back goes behind its equals. Latest first means two returns
    // behind three, and then one behind both.
    model->collector().putAllBack();
    EXPECT_EQ(names(tree->root()), (std::vector<std::string>{"three", "two", "one"}));
    model->collector().collect(one);
    model->collector().collect(two);
    // Here the order of return is chosen by hand, one and then two, and the siblings end up in
    // just that order.
    model->collector().uncollect(one);
    model->collector().uncollect(two);
    EXPECT_EQ(names(tree->root()), (std::vector<std::string>{"three", "one", "two"}));
}

TEST_F(ModelRulesTest, DraggingOntoTheCollectorCollectsAndOutOfItPutsBack)
{
    openSample();
    Collector& c = model->collector();
    FSNode* b = node({"b"});
    // The same calls the widgets make: begin, any number of moves over targets, then an end that
    // names where the item was let go.
    c.beginDrag(b, DragState::Source::chart);
    c.dragOver(DropTarget::collector);
    EXPECT_TRUE(c.dropTargeted());
    c.dragOver(DropTarget::none);
    EXPECT_FALSE(c.dropTargeted());
    c.dragOver(DropTarget::collector);
    c.endDrag(DropTarget::collector);
    // Ending a drag clears both the target mark and the drag itself, so nothing stays lit once the
    // item is collected.
    EXPECT_FALSE(c.dropTargeted());
    EXPECT_FALSE(c.drag());
    EXPECT_EQ(c.items(), std::vector<FSNode*>{b});

    c.setExpanded(true);
    c.beginDrag(b, DragState::Source::collector);
    c.dragOver(DropTarget::collector);
    EXPECT_FALSE(c.dropTargeted());   // a collected row never targets
    c.endDrag(DropTarget::collectorList);   // back onto the open list: stays
    EXPECT_EQ(c.items(), std::vector<FSNode*>{b});
    c.beginDrag(b, DragState::Source::collector);
    // Letting go of a collected row away from the collector is what puts it back; the same target
    // does nothing for a row dropped on the list.
    c.endDrag(DropTarget::none);
    EXPECT_TRUE(c.items().empty());

    c.beginDrag(tree->root(), DragState::Source::chart);   // the root cannot be dragged
    EXPECT_FALSE(c.drag());
    // An item has to be collected for requestDelete() to start a countdown, and that countdown is
    // what blocks the next drag.
    c.collect(b);
    c.requestDelete();
    c.beginDrag(node({"a"}), DragState::Source::chart);   // nor anything during a deletion
    EXPECT_FALSE(model->collector().drag());
    model->collector().stopDelete();
}

TEST_F(ModelRulesTest, NoticesReplaceEachOther)
{
    QSignalSpy toast(model.get(), &AppModel::toastChanged);
    model->flash(QStringLiteral("first"), 3.5);
    world.scheduler.advance(2);
    model->flash(QStringLiteral("second"), 3.5);
    // At 5.4 s in all. The first notice would have ended at 3.5, but its expiry must not take away
    // the second, which lasts until 5.5.
    world.scheduler.advance(3.4);
    EXPECT_EQ(model->toast(), QStringLiteral("second"));
    model->flash(QStringLiteral("second"), 3.5);   // same text: no re-render now
    // Two changes of text, two signals. The repeated notice sends none but does start its time
    // again, from 5.4 s to 8.9.
    EXPECT_EQ(toast.count(), 2);
    // At 8.8 s the notice would be long gone if the repeat had not extended it; 0.2 s more takes
    // it past its new end.
    world.scheduler.advance(3.4);
    EXPECT_TRUE(model->toast());
    world.scheduler.advance(0.2);
    EXPECT_FALSE(model->toast());
}

TEST_F(ModelRulesTest, ItemActionsChooseTheItemInQuestion)
{
    openSample();
    FSNode* hidden = HiddenSpace::add(*tree, 1'000'000'000);
    model->navigator().setSelected(node({"b"}));
    // A group of smaller items stands for no single item, so the choice falls to the selected b.
    model->navigator().setHovered(HoverTarget::smaller(node({"a"})));
    model->quickLook();
    EXPECT_EQ(model->previewed(), node({"b"}));
    model->navigator().setHovered(HoverTarget::node(node({"c"})));
    model->quickLook();   // a second press closes the preview
    EXPECT_FALSE(model->previewed());
    model->navigator().setHovered(HoverTarget::node(hidden));
    // The preview stays closed although b is still selected: a refused hover does not fall back to
    // the selection.
    model->quickLook();   // hidden space is chosen first, then refused
    EXPECT_FALSE(model->previewed());
    model->preview(hidden);
    EXPECT_FALSE(model->previewed());
    model->reveal(hidden);
    model->openItem(hidden);
    // The calls with hidden space must leave nothing behind, so each list below holds exactly the
    // one real item.
    model->reveal(node({"b"}));
    model->openItem(node({"a", "a2"}));
    EXPECT_EQ(world.desktop.revealed, std::vector<std::string>{"/t/b"});
    EXPECT_EQ(world.desktop.opened, std::vector<std::string>{"/t/a/a2"});
    model->copyPath(node({"c"}));
    EXPECT_EQ(world.desktop.copied, QStringLiteral("/t/c"));
    EXPECT_EQ(model->toast(), QStringLiteral("Path copied"));
}

TEST_F(ModelRulesTest, RestoreOpensTheLastScanFirstAndListsFolders)
{
    // Writes one scan to the store. The Documents one carries no volume, which marks it as the
    // scan of a folder; the other two are saved as volumes.
    auto save = [this](const char* path) {
        auto t = makeTree(dir(path, {file("x", 100)}));
        t->setTitle(t->root(), QString::fromLatin1(path));
        std::optional<VolumeInfo> volume;
        if (QString::fromLatin1(path) != QLatin1String("/Users/a/Documents"))
            volume = VolumeInfo{QString::fromLatin1(path), QStringLiteral("v"), 10, 5, 5, {}, true, false, true};
        world.store.save(ScanResult(t, QString::fromLatin1(path), volume, 0, 0, QString::fromLatin1(path)));
    };
    save("/Volumes/Backup");   // the index lists the newest first: /, Documents, Backup
    save("/Users/a/Documents");
    save("/");
    // Saving goes on in the background, and the worlds made below read the same folder, so the
    // files must be complete first.
    world.store.waitForWrites();

    for (bool backupMounted : {true, false}) {
        // A new world over the old store plays the part of the next start of the program, once
        // with the backup volume mounted and once without.
        FakeWorld w(world.store.folder());
        w.volumes = {VolumeInfo{QStringLiteral("/"), QStringLiteral("Computer"), 10, 5, 5, {}, true, false, true}};
        if (backupMounted)
            w.volumes.push_back(VolumeInfo{QStringLiteral("/Volumes/Backup"), QStringLiteral("Backup"), 10, 5, 5, {}, false, true, true});
        // The scan to reopen is neither the newest nor the first in the index, so opening it
        // cannot come from the order alone.
        w.preferences.setString(AppModel::reopenKey, QStringLiteral("/Users/a/Documents"));
        std::vector<QString> order;
        auto m = w.model();
        // Notes each path when it first turns up among the loaded scans. The list ends with a
        // single entry, so the other two were known but not read.
        QObject::connect(m.get(), &AppModel::scansChanged, [&] {
            for (const auto& [path, result] : m->scans())
                if (std::find(order.begin(), order.end(), path) == order.end())
                    order.push_back(path);
        });
        qsizetype loading = 0;   // the most rows loading at once: only the scan to reopen is read
        QObject::connect(&m->savedScans(), &SavedScans::loadingChanged,
                         [&] { loading = std::max(loading, m->savedScans().loading().size()); });
        ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->savedScans().restoring(); }));
        EXPECT_EQ(loading, 1);
        // The saved scan of a volume that is not mounted has no disk to belong to, so it is listed
        // with the folders.
        EXPECT_EQ(m->folderScans(), backupMounted ? QStringList{"/Users/a/Documents"}
                                                  : QStringList({"/Users/a/Documents", "/Volumes/Backup"}));
        EXPECT_EQ(order, std::vector<QString>{"/Users/a/Documents"});
        EXPECT_EQ(m->current()->path(), QStringLiteral("/Users/a/Documents"));
        EXPECT_EQ(m->screen(), Screen::map);
        // Known from the index alone: a path counts as scanned before its file has been read.
        EXPECT_EQ(m->stateOf(QStringLiteral("/")), PathState::scanned);
        // A saved scan is read when it is first shown, hence the wait for it to become the current
        // one.
        m->show(QStringLiteral("/Volumes/Backup"));
        ASSERT_TRUE(w.scheduler.runUntil([&] { return m->current()->path() == QStringLiteral("/Volumes/Backup"); }));
        // The volume data stored with the scan is kept only while such a volume is mounted.
        EXPECT_EQ(m->current()->volume().has_value(), backupMounted);
    }
}

TEST_F(ModelRulesTest, GoingToTheDisksBeforeTheRestoreKeepsTheDisksUp)
{
    auto t = makeTree(dir("/p", {file("x", 100)}));
    world.store.save(ScanResult(t, QStringLiteral("/p"), std::nullopt, 0, 0, QStringLiteral("p")));
    // The store derives the file name from the path, which lets the test find the file and
    // overwrite it once the proper one has been written.
    QFile bad(world.store.folder() + "/" + ScanStore::fileName(QStringLiteral("/bad")));
    world.store.save(ScanResult(t, QStringLiteral("/bad"), std::nullopt, 0, 0, QStringLiteral("bad")));
    world.store.waitForWrites();
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));   // a corrupt file
    bad.write("OBS1 but not really");
    bad.close();

    FakeWorld w(world.store.folder());
    w.preferences.setString(AppModel::reopenKey, QStringLiteral("/p"));
    auto m = w.model();
    // Called before the scheduler has run, so it overtakes the restore, which must then not pull
    // the user back to the map.
    m->showDisks();
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->savedScans().restoring(); }));
    // The index has been read all the same, so the row exists although no scan was loaded.
    EXPECT_EQ(m->stateOf(QStringLiteral("/p")), PathState::scanned);
    EXPECT_TRUE(m->scans().empty());   // nothing to reopen any more: nothing read
    EXPECT_FALSE(m->current());
    EXPECT_EQ(m->screen(), Screen::disks);
    // The corrupt one keeps its row, once opened saying why, and stays on disk.
    EXPECT_EQ(m->folderScans(), (QStringList{"/bad", "/p"}));
    // Only opening the scan reads its file, and that is when the damage is found and recorded with
    // its reason.
    m->show(QStringLiteral("/bad"));
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->savedScans().restoring(); }));
    EXPECT_EQ(m->savedScans().unreadable(), (std::map<QString, QString>{{"/bad", "its file is damaged"}}));
    // A failed read does not remove the entry from the index.
    EXPECT_EQ(w.store.loadIndex().size(), 2u);
}

TEST_F(ModelRulesTest, ForgettingTheScanOnScreenClearsItsNodes)
{
    openSample();
    // The lines from here fill each place that can hold a node: focus, history, selection,
    // collector and preview. Forgetting the scan has to empty them all, or they would keep
    // pointing into a tree the model has let go.
    model->navigator().navigate(node({"a"}), Navigator::History::record, Navigator::Motion::animated);
    model->navigator().setSelected(node({"b"}));
    FSNode* inside = node({"c", "c1"});
    model->collector().collect(node({"c"}));
    model->preview(inside);   // inside a collected item
    model->forget(QStringLiteral("/t"));
    EXPECT_FALSE(model->current());
    EXPECT_FALSE(model->previewed());
    EXPECT_FALSE(model->navigator().focus());
    EXPECT_FALSE(model->navigator().selected());
    EXPECT_TRUE(model->navigator().history().empty());
    EXPECT_TRUE(model->collector().items().empty());
    // Without a focus there is nothing to draw, so no frame is returned.
    EXPECT_FALSE(model->navigator().frame(world.scheduler.now()));
    EXPECT_EQ(model->screen(), Screen::map);   // the screen stays
}

TEST_F(ModelRulesTest, OpeningAnotherScanEndsThePreview)
{
    openSample();
    model->preview(node({"b"}));
    // Attached after the preview was opened, so the one signal counted is its closing.
    QSignalSpy previewed(model.get(), &AppModel::previewedChanged);
    auto other = makeTree(dir("/u", {file("z", 10)}));
    model->open(std::make_shared<ScanResult>(other, QStringLiteral("/u"), std::nullopt, 0, 0, QStringLiteral("u")));
    EXPECT_FALSE(model->previewed());
    EXPECT_EQ(previewed.count(), 1);
}

TEST_F(ModelRulesTest, WhenDeleteAndTheCollectorListAct)
{
    openSample();
    Collector& c = model->collector();
    EXPECT_FALSE(c.canRequestDelete());   // nothing collected
    EXPECT_FALSE(c.canShowList());
    // The wish for an open list is kept although there is nothing to show, so collecting b below
    // is enough to make the list appear.
    c.setExpanded(true);
    EXPECT_FALSE(c.listShown());            // an open list with nothing in it stays away
    FSNode* b = node({"b"});
    c.collect(b);
    EXPECT_TRUE(c.isCollected(b));
    EXPECT_FALSE(c.isCollected(node({"c"})));
    EXPECT_TRUE(c.listShown());
    EXPECT_TRUE(c.canRequestDelete());
    EXPECT_TRUE(c.canShowList());
    c.requestDelete();                     // counting down, the list closed
    EXPECT_FALSE(c.listShown());
    EXPECT_FALSE(c.canRequestDelete());
    EXPECT_FALSE(c.canShowList());
    // Stopping keeps the collected item, so a deletion can be requested again at once.
    c.stopDelete();
    EXPECT_TRUE(c.canRequestDelete());
}

TEST_F(ModelRulesTest, HiddenSpaceIsNoItem)
{
    openSample();
    FSNode* hidden = HiddenSpace::add(*tree, 1000);
    // The answer depends on the node alone and needs no model. Null is accepted and counts as no
    // item, so callers can pass a choice that may be empty.
    EXPECT_FALSE(AppModel::isItem(hidden));
    EXPECT_FALSE(AppModel::isItem(nullptr));
    EXPECT_TRUE(AppModel::isItem(node({"b"})));
    EXPECT_TRUE(AppModel::isItem(node({"a"})));
}

TEST_F(ModelRulesTest, RevealAndOpenSayWhenNothingAnswers)
{
    openSample();
    // Each case sets how the fake desktop answers, performs one action and names the notice that
    // must follow. In the unreadable folder's name, the byte \xff is not valid UTF-8, so the
    // notice shows U+FFFD in its place while the path itself stays raw bytes.
    const struct {
        const char* label;
        bool revealFails, openFails;
        std::function<void()> act;
        std::optional<QString> notice;
    } cases[] = {
        {"reveal shown", false, false, [&] { model->reveal(node({"b"})); }, std::nullopt},
        {"reveal unanswered", true, false, [&] { model->reveal(node({"b"})); },
         QStringLiteral("Could not show “b”: no file manager answered.")},
        {"unreadable folder unanswered", true, false, [&] { model->revealPath("/t/locked\xff"); },
         QStringLiteral("Could not show “locked\uFFFD”: no file manager answered.")},
        {"open started", false, false, [&] { model->openItem(node({"a", "a2"})); }, std::nullopt},
        {"open without application", false, true, [&] { model->openItem(node({"a", "a2"})); },
         QStringLiteral("Could not open “a2”: no application is set to open it.")},
    };
    for (const auto& c : cases) {
        // Far longer than a notice stays up, so what is read after the action can only come from
        // that action.
        world.scheduler.advance(60);   // the last notice is gone
        ASSERT_FALSE(model->toast()) << c.label;
        // Both answers are set in every pass, so a failure from one case does not carry over into
        // the next.
        world.desktop.revealFails = c.revealFails;
        world.desktop.openFails = c.openFails;
        c.act();
        EXPECT_EQ(model->toast(), c.notice) << c.label;
    }
}
