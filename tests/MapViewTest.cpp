// The map screen with real widgets: the chart's hover, clicks, menus and drags, the
// crumbs of a deep focus, and the window's commands on each screen.
#include "App/MainWindow.h"
#include "FakeServices.h"
#include "Model/store/ScanStore.h"
#include "TestTrees.h"
#include "Views/chart/BreadcrumbBar.h"
#include "Views/collector/CollectorBar.h"
#include "Views/collector/CollectorList.h"
#include "Views/chart/MapView.h"
#include "Views/sidebar/SidebarView.h"
#include "Views/chart/SunburstView.h"
#include "Views/controls/ToastView.h"
#include "Views/disks/DisksView.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each test gets a real window over a model made by the fake world. Time that goes through the
// world's scheduler passes only when a test advances it, so zooms, countdowns and notices stop
// exactly where a test wants to look.
class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GIO moves deleted items to the home Trash under XDG_DATA_HOME: a folder of the test's own.
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        model = world.model();
        window = std::make_unique<MainWindow>(*model, world.desktop);
        // The tests work out pointer positions from the chart's current size, and a fixed window
        // size keeps those points the same from run to run.
        window->resize(1160, 760);
        window->show();
    }
    // The window goes first, while the model and the fake desktop it was built on still exist.
    void TearDown() override { window.reset(); }

    // /t: big (600: inner 400 dir, x 200), film (250 file), small (150: s 150)
    void openSample()
    {
        // The sizes add up to 1000, so each size reads directly as a share of the circle: big
        // spans 0 to 0.6, film 0.6 to 0.85 and small 0.85 to 1.
        tree = makeTree(dir("/t", {dir("big", {dir("inner", {file("deep", 400)}), file("x", 200)}),
                                   file("film", 250), dir("small", {file("s", 150)})}));
        // The result shares the tree with the fixture, so node pointers from node() can be
        // compared directly with those the model hands out.
        model->open(std::make_shared<ScanResult>(tree, QStringLiteral("/t"), std::nullopt, 0, 0, QStringLiteral("t")));
        settle();
    }
    // Lets the intro and any zoom run out on the driven clock, and the widgets catch up.
    void settle()
    {
        // One second outlasts both movements: a zoom takes 0.62 s and the intro 0.75 s.
        world.scheduler.advance(1.0);
        QApplication::processEvents();
    }
    SunburstView* chart() const { return window->mapView()->chart(); }
    // Walks down one name at a time, starting below the root, so node({"big", "inner"}) is the
    // folder inside big. The tree must have been made before the call.
    FSNode* node(std::initializer_list<const char*> names) const
    {
        FSNode* n = tree->root();
        for (const char* name : names)
            n = child(n, name);
        return n;
    }
    // The middle of `n`'s segment in the still view of the focus.
    QPoint pointOn(const FSNode* n) const
    {
        // Built from the chart's size at the moment of the call, so a point worked out before a
        // resize no longer fits.
        const RingGeometry g(QSizeF(chart()->size()));
        // The span is a pair of fractions of the full circle, relative to the focus. It is read
        // without a check, so `n` must lie below the current focus.
        const auto span = *n->range(model->navigator().focus());
        // Starting at -1 gives a direct child of the focus ring 0 and a grandchild ring 1. The
        // loop stops only at the focus, which therefore has to be an ancestor of `n`.
        int ring = -1;
        for (const FSNode* p = n; p != model->navigator().focus(); p = p->parent())
            ++ring;
        const double r = (g.boundary(ring) + g.boundary(ring + 1)) / 2;
        // Fractions of a turn become radians. For film in the sample the middle is (0.6 + 0.85) /
        // 2 = 0.725 of a turn, or 261 degrees; as y grows downwards in a widget, that point lies
        // nearly straight above the centre.
        const double a = (span.first + span.second) / 2 * 2 * M_PI;
        return QPoint(int(std::lround(g.center.x() + r * std::cos(a))), int(std::lround(g.center.y() + r * std::sin(a))));
    }
    // Moves the pointer over the chart with no button down (QTest sends nothing then).
    void hover(QPoint at) const
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), chart()->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // sendEvent runs the handler before it returns, so the hover state can be checked on the
        // next line.
        QApplication::sendEvent(chart(), &move);
    }
    // Opens `w`'s context menu at `at` and, while it is open, moves the pointer to `then`
    // (global) and closes the menu by choosing `choose` (or dismissing it when empty).
    static void useMenu(QWidget* w, QPoint at, QPoint then, const QString& choose = {})
    {
        // Queued before the menu is asked for, because the call that opens it may not return until
        // the menu has closed. The values are captured by copy, so the timer does not depend on
        // this function's locals.
        QTimer::singleShot(0, [then, choose] {
            QCursor::setPos(then);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // A failed assertion here leaves only the lambda; the test is marked as failed but
            // goes on.
            ASSERT_TRUE(menu);
            // Making the action the active one lets the Return key below trigger it as a user at
            // the keyboard would, closing the menu in the same step.
            for (QAction* a : menu->actions())
                if (!choose.isEmpty() && a->text() == choose)
                    menu->setActiveAction(a);
            if (choose.isEmpty())
                menu->close();
            else
                QTest::keyClick(menu, Qt::Key_Return);
        });
        // The real cursor is put where the event claims to be, so code that asks for the cursor
        // position and code that reads the event agree.
        QCursor::setPos(w->mapToGlobal(at));
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &event);
        // A desktop gives the window the keyboard back once the menu has gone; here the
        // test does.
        w->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
    }
    // Separators become "-", so that a comparison of the list also checks where the groups of the
    // menu divide.
    QStringList menuTitles(QMenu& menu) const
    {
        QStringList titles;
        for (QAction* a : menu.actions())
            titles << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return titles;
    }

    // Declared before the world and the model, so it is destroyed after them: the data folder
    // lasts as long as anything that could still use it.
    QTemporaryDir data;
    FakeWorld world;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<MainWindow> window;
    // Keeps the nodes alive for the raw pointers the tests hold. A second openSample() replaces
    // it, so pointers taken from the earlier sample must not be used afterwards.
    std::shared_ptr<FSTree> tree;
};

} // namespace

TEST_F(MapViewTest, HoveringTheChartSetsHoveredAndClearsTheHighlight)
{
    openSample();
    // Set by hand beforehand, so that the check below proves the hover removed it rather than that
    // it was never there.
    model->navigator().setHighlighted(node({"small"}));
    hover(pointOn(node({"film"})));
    ASSERT_TRUE(model->navigator().hovered());
    EXPECT_EQ(model->navigator().hovered()->nodeTarget(), node({"film"}));
    EXPECT_FALSE(model->navigator().highlighted());
    // The middle of the chart is a target of its own, distinct from any node, and hovering it
    // replaces the film target.
    hover(chart()->rect().center());
    EXPECT_EQ(model->navigator().hovered(), HoverTarget::center());
}

TEST_F(MapViewTest, ClicksZoomIntoFoldersAndToggleTheSelectionOfFiles)
{
    openSample();
    QTest::mouseClick(chart(), Qt::LeftButton, {}, pointOn(node({"film"})));
    EXPECT_EQ(model->navigator().selected(), node({"film"}));
    // The same click a second time takes the selection off again, so a file needs no other place
    // to click to be deselected.
    QTest::mouseClick(chart(), Qt::LeftButton, {}, pointOn(node({"film"})));
    EXPECT_FALSE(model->navigator().selected());

    // The focus changes at once, while the picture is still on its way there; that is why the
    // checks below find the new focus and a running animation together.
    QTest::mouseClick(chart(), Qt::LeftButton, {}, pointOn(node({"big"})));
    EXPECT_EQ(model->navigator().focus(), node({"big"}));
    EXPECT_TRUE(model->navigator().isAnimating());
    EXPECT_TRUE(chart()->clockRunning());
    QTest::mouseClick(chart(), Qt::LeftButton, {}, chart()->rect().center());   // ignored while zooming
    EXPECT_EQ(model->navigator().focus(), node({"big"}));
    settle();
    // settle() moves only the driven clock. The wait lets the event loop run for a moment of real
    // time before the chart's timer is expected to have stopped.
    QTest::qWait(40);
    EXPECT_FALSE(chart()->clockRunning());   // no timer while nothing moves
    // With the zoom over, the same click on the centre that was ignored above now leads to the
    // parent.
    QTest::mouseClick(chart(), Qt::LeftButton, {}, chart()->rect().center());
    EXPECT_EQ(model->navigator().focus(), tree->root());
}

TEST_F(MapViewTest, TheChartMenuFollowsWhatThePointerIsOver)
{
    openSample();
    // Placed in the tree by hand as the last child of the root, which gives the pointer a segment
    // of this kind to rest on.
    FSNode* hidden = tree->makeNode("hidden space", 500, FSNode::Kind::hidden, tree->root());
    tree->insertChild(tree->root(), hidden, tree->root()->children().size());
    // The root must grow with its new child, or the spans would add up to more than a full circle.
    // With 1500 in all, the hidden segment covers 1000/1500 to 1, and film moves to 0.4 to about
    // 0.567.
    tree->root()->setSize(tree->root()->size() + 500);
    hover(pointOn(node({"film"})));
    chart()->grab();   // renders, as the screen would
    QMenu onFile;
    // fillMenu() fills a menu the test owns, without opening it, so the entries can be read with
    // no popup in the way.
    chart()->fillMenu(onFile);
    EXPECT_EQ(menuTitles(onFile), QStringList({"Reveal in File Manager", "Open", "Preview", "Copy Path", "-",
                                               "Collect for Deletion"}));
    hover(pointOn(node({"big"})));
    chart()->grab();   // renders, as the screen would
    QMenu onFolder;
    chart()->fillMenu(onFolder);
    // Only the entries that a folder has beyond those of a file are checked here, not the whole
    // list.
    EXPECT_TRUE(menuTitles(onFolder).contains("Zoom In"));
    EXPECT_TRUE(menuTitles(onFolder).contains("Rescan Folder"));

    hover(pointOn(hidden));
    chart()->grab();   // renders, as the screen would
    QMenu atRoot;
    chart()->fillMenu(atRoot);
    EXPECT_TRUE(atRoot.isEmpty());   // hidden space at the root: nothing to zoom out to
}

TEST_F(MapViewTest, DraggingASegmentOntoTheCollectorCollectsItAndARowBackPutsItBack)
{
    openSample();
    MapView* map = window->mapView();
    FSNode* film = node({"film"});
    const QPoint from = pointOn(film);
    // While a button is held, the widget that was pressed keeps getting the mouse events. The
    // bar's centre is therefore expressed in the chart's coordinates, by way of the screen's.
    const QPoint barCentre = chart()->mapFromGlobal(map->collectorBar()->mapToGlobal(map->collectorBar()->rect().center()));
    QTest::mousePress(chart(), Qt::LeftButton, {}, from);
    hover(from + QPoint(3, 0));   // under 5 points: no drag yet
    EXPECT_FALSE(model->collector().drag());
    // Unlike hover(), this move reports the left button as held, which makes it part of a drag.
    // One jump is enough to pass the threshold and land on the bar.
    QMouseEvent move(QEvent::MouseMove, QPointF(barCentre), chart()->mapToGlobal(QPointF(barCentre)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chart(), &move);
    ASSERT_TRUE(model->collector().drag());
    EXPECT_TRUE(model->collector().dropTargeted());
    QTest::mouseRelease(chart(), Qt::LeftButton, {}, barCentre);
    EXPECT_EQ(model->collector().items(), std::vector<FSNode*>{film});
    EXPECT_FALSE(model->navigator().selected());   // the release of a drag is not a click

    // Out of the open list and onto the chart: the item goes back into the tree.
    model->collector().setExpanded(true);
    // The list has to be shown and laid out before its rows have sizes and positions to aim at.
    QApplication::processEvents();
    ASSERT_TRUE(map->collectorList()->isVisible());
    CollectedRow* row = map->collectorList()->rows().at(0);
    const QPoint onRow = row->rect().center();
    // The row is now the pressed widget, so the point on the chart is converted into the row's
    // coordinates, the reverse of the first drag.
    const QPoint onChart = row->mapFromGlobal(chart()->mapToGlobal(pointOn(node({"big"}))));
    QTest::mousePress(row, Qt::LeftButton, {}, onRow);
    QMouseEvent out(QEvent::MouseMove, QPointF(onChart), row->mapToGlobal(QPointF(onChart)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(row, &out);
    EXPECT_FALSE(model->collector().dropTargeted());
    QTest::mouseRelease(row, Qt::LeftButton, {}, onChart);
    EXPECT_TRUE(model->collector().items().empty());
    EXPECT_FALSE(film->detached());
    // Collected again because the drag out has emptied the collector, and a deletion needs
    // something to delete.
    model->collector().collect(film);

    model->collector().requestDelete();
    EXPECT_EQ(model->collector().deletion().kind, Deletion::Kind::countdown);
    // Stopped before the countdown ends, so this test never reaches the removal itself.
    model->collector().stopDelete();
    EXPECT_TRUE(model->collector().deletion().isIdle());
}

TEST_F(MapViewTest, ADeepFocusShowsTheRootAnEllipsisAndTheLastFourCrumbs)
{
    // Eight levels from the root to g, one more than the root and four last crumbs could explain
    // without a gap: a, b and c are the ones the ellipsis stands for.
    tree = makeTree(dir("/r", {dir("a", {dir("b", {dir("c", {dir("d", {dir("e", {dir("f", {dir("g", {file("z", 100)})})})})})})})}));
    tree->setTitle(tree->root(), QStringLiteral("Root"));
    model->open(std::make_shared<ScanResult>(tree, QStringLiteral("/r"), std::nullopt, 0, 0, QStringLiteral("Root")));
    FSNode* g = tree->root();
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g"})
        g = child(g, name);
    // Instant motion leaves no zoom to wait for, so the crumbs only need the pending events to be
    // handled.
    model->navigator().navigate(g, Navigator::History::record, Navigator::Motion::instant);
    QApplication::processEvents();
    EXPECT_EQ(window->mapView()->breadcrumbs()->crumbTitles(),
              QStringList({"Disks and Folders", "Root", "…", "d", "e", "f", "g"}));
}

TEST_F(MapViewTest, CommandsAreEnabledAsTheScreenAllows)
{
    // One row per command and one column per screen. The columns are chosen through pointers to
    // members, so the check below serves all three.
    struct Expect { const char* title; bool onDisks; bool onMapRoot; bool onMapDeeper; };
    // Forward is off in every column because no step back has been taken. Back and Parent Folder
    // differ only below the root, where there is somewhere to return to.
    const Expect table[] = {
        {"Scan Folder…", true, true, true},       {"Scan Home Folder", true, true, true},
        {"Back", false, false, true},             {"Forward", false, false, false},
        {"Parent Folder", false, false, true}, {"Disks and Folders", true, true, true},
        {"Preview", false, true, true},        {"Reveal in File Manager", false, true, true},
        {"Collect for Deletion", false, true, true},
    };
    auto check = [&](auto column, const char* where) {
        for (const Expect& e : table) {
            QAction* action = window->command(QString::fromUtf8(e.title));
            // An assertion that fails inside the lambda ends only this column; the other screens
            // are still checked.
            ASSERT_TRUE(action) << e.title;
            EXPECT_EQ(action->isEnabled(), e.*column) << e.title << " on " << where;
        }
    };
    check(&Expect::onDisks, "the disks screen");
    openSample();
    check(&Expect::onMapRoot, "the map at the root");
    // There is no settle() after this, so the last column holds while the zoom is still running
    // too.
    model->navigator().navigate(node({"big"}), Navigator::History::record, Navigator::Motion::animated);
    check(&Expect::onMapDeeper, "the map below the root");

    // A running scan turns off the commands that would start another one, and cancelling it brings
    // them back without any change of screen.
    model->startScan(QStringLiteral("/usr"));
    EXPECT_FALSE(window->command(QStringLiteral("Scan Folder…"))->isEnabled());
    EXPECT_FALSE(window->command(QStringLiteral("Scan Home Folder"))->isEnabled());
    model->cancelScan();
    EXPECT_TRUE(window->command(QStringLiteral("Scan Folder…"))->isEnabled());
}

TEST_F(MapViewTest, EscapeLeavesTheFocusForItsParent)
{
    openSample();
    // At the root there is no parent to go to, so the key must leave the focus where it is.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(model->navigator().focus(), tree->root());
    model->navigator().navigate(node({"big"}), Navigator::History::record, Navigator::Motion::instant);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(model->navigator().focus(), tree->root());
}

// Escape closes a menu of the menu bar and nothing more: the next Escape reaches the
// window, whatever has the keyboard, and leaves the focus for its parent.
TEST_F(MapViewTest, EscapeAfterAMenuClosedByEscapeStillLeavesTheFocus)
{
    openSample();
    QMenuBar* bar = window->menuBar();
    for (QAction* menu : bar->actions()) {
        SCOPED_TRACE(menu->text().toStdString());
        // Each pass ends at the root, so the focus has to be moved down again before the next menu
        // is tried.
        model->navigator().navigate(node({"big"}), Navigator::History::record, Navigator::Motion::instant);
        settle();
        // Clicks the middle of the menu's title in the bar, which opens the popup without entering
        // its own event loop.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu).center());
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(popup);
        QTest::keyClick(popup, Qt::Key_Escape);
        EXPECT_FALSE(QApplication::activePopupWidget());
        EXPECT_EQ(model->navigator().focus(), node({"big"}));   // the first Escape only closed the menu
        // A desktop gives the window the keyboard back once the menu has gone; here the
        // test does.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Sends the key where a keyboard would: to the widget with the focus if there is one,
        // otherwise to the window itself.
        QWidget* keyboard = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(keyboard, Qt::Key_Escape);
        EXPECT_EQ(model->navigator().focus(), tree->root());
    }
}

TEST_F(MapViewTest, NoticesShowOnTheDisksScreenToo)
{
    openSample();
    // Leaving the map by its shortcut during the countdown stops it.
    model->collector().collect(node({"film"}));
    model->collector().requestDelete();
    QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(model->screen(), Screen::disks);
    EXPECT_TRUE(model->collector().deletion().isIdle());

    // A deletion already running ends while the disks screen shows: its notice is seen
    // there. The fixture's files do not exist, so the notice reports the failure.
    model->open(model->current());
    settle();
    model->collector().requestDelete();
    // Just past the countdown's five seconds, after which leaving the map can no longer stop the
    // deletion.
    world.scheduler.advance(5.01);
    // The background work may already be done, but the countdown is over either way.
    EXPECT_NE(model->collector().deletion().kind, Deletion::Kind::countdown);
    model->showDisks();
    // The removal reports back from the background, so the scheduler is driven until the collector
    // is idle rather than for a fixed time.
    ASSERT_TRUE(world.scheduler.runUntil([&] { return model->collector().deletion().isIdle(); }));
    QApplication::processEvents();
    DisksView* disks = window->disksView();
    ASSERT_TRUE(disks->isVisible());
    ToastView* toast = disks->toast();
    ASSERT_TRUE(model->toast());
    // Only the start is compared, since the reason after the colon may depend on the system.
    EXPECT_TRUE(model->toast()->startsWith(QStringLiteral("1 item could not be removed: ")));
    EXPECT_TRUE(toast->isVisible());
    EXPECT_TRUE(toast->showing());
    EXPECT_EQ(toast->text(), *model->toast());
    // Centred, 74 points above the bottom edge, over the list.
    EXPECT_EQ(toast->geometry().bottom() + 1, disks->height() - 74);
    // Whole pixels cannot centre an odd width in an even one, so a difference of one is allowed.
    EXPECT_LE(std::abs(toast->geometry().center().x() - disks->rect().center().x()), 1);
    EXPECT_NE(disks->childAt(toast->geometry().center()), toast);   // lets clicks through

    model->flash(QStringLiteral("Path copied"), 3.5);
    EXPECT_EQ(toast->text(), QStringLiteral("Path copied"));
    world.scheduler.advance(3.6);
    EXPECT_FALSE(toast->showing());
}

TEST_F(MapViewTest, AfterAChartMenuTheKeysActOnWhatThePointerIsOver)
{
    const struct {
        const char* label;
        const char* choose;   // empty: dismissed
        bool overBig;         // the pointer ends on "big", else off the chart
    } cases[] = {
        {"dismissed, pointer off the chart", "", false},
        {"Copy Path chosen, pointer off the chart", "Copy Path", false},
        {"dismissed, pointer on another segment", "", true},
    };
    for (const auto& c : cases) {
        // Opened afresh for each case, so no hover or focus from the one before decides the
        // outcome.
        openSample();
        FSNode* film = node({"film"});
        hover(pointOn(film));
        chart()->grab();   // renders, as the screen would
        // Near the bottom right corner of the window, inside it but away from the chart.
        const QPoint offChart = window->mapToGlobal(QPoint(window->width() - 40, window->height() - 20));
        useMenu(chart(), pointOn(film), c.overBig ? chart()->mapToGlobal(pointOn(node({"big"}))) : offChart,
                QString::fromUtf8(c.choose));
        if (c.overBig) {
            ASSERT_TRUE(model->navigator().hovered()) << c.label;
            EXPECT_EQ(model->navigator().hovered()->nodeTarget(), node({"big"})) << c.label;
        } else {
            EXPECT_FALSE(model->navigator().hovered()) << c.label;
        }
        EXPECT_NE(model->navigator().itemInQuestion(), film) << c.label;
        QTest::keyClick(window.get(), Qt::Key_Space);
        // Space previews the item under the pointer, so a preview appears only when the pointer
        // ended on big.
        EXPECT_EQ(model->previewed() != nullptr, c.overBig) << c.label;
        model->preview(nullptr);
        QTest::keyClick(window.get(), Qt::Key_Backspace, Qt::ControlModifier);
        // The film was under the pointer when the menu opened. Had the hover outlived the menu,
        // this key would have collected it.
        EXPECT_FALSE(film->detached()) << c.label;
        model->collector().putAllBack();
    }
}

TEST_F(MapViewTest, AfterARowMenuItsHighlightGoesWithThePointer)
{
    openSample();
    SidebarView* sidebar = window->mapView()->sidebar();
    FSNode* film = node({"film"});
    const struct {
        const char* label;
        const char* choose;
        bool stay;   // the pointer ends on the row again
    } cases[] = {
        {"dismissed, pointer elsewhere", "", false},
        {"Open chosen, pointer elsewhere", "Open", false},
        {"dismissed, pointer back on the row", "", true},
    };
    for (const auto& c : cases) {
        // Looked up anew in each pass, as the pass before may have changed the tree and with it
        // the rows.
        SidebarRow* row = sidebar->row(QStringLiteral("film"));
        ASSERT_TRUE(row);
        QEnterEvent enter(QPointF(20, 5), QPointF(20, 5), row->mapToGlobal(QPointF(20, 5)));
        QApplication::sendEvent(row, &enter);
        ASSERT_EQ(model->navigator().highlighted(), film);
        const QPoint on(20, row->height() / 2);
        // A point low in the sidebar and away from the film's row, so the pointer leaves the row
        // without leaving the sidebar.
        const QPoint elsewhere = sidebar->mapToGlobal(QPoint(sidebar->width() / 2, sidebar->height() - 10));
        useMenu(row, on, c.stay ? row->mapToGlobal(on) : elsewhere, QString::fromUtf8(c.choose));
        EXPECT_EQ(model->navigator().highlighted(), c.stay ? film : nullptr) << c.label;
        EXPECT_EQ(row->isHovered(), c.stay) << c.label;
        // The key collects the highlighted item, which makes it a second proof: the film goes only
        // if its highlight was meant to stay.
        QTest::keyClick(window.get(), Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(film->detached(), c.stay) << c.label;
        model->collector().putAllBack();
        // The case that stays on the row keeps its highlight, which must not carry over into
        // another pass.
        model->navigator().setHighlighted(nullptr);
    }
}

TEST_F(MapViewTest, TheRootSaysWhichFoldersCouldNotBeRead)
{
    using Reason = UnreadableFolder::Reason;
    const std::string home = QDir::homePath().toStdString();
    tree = makeTree(dir(home, {dir("Projects", {file("orbit.tar", 48'000'000), file("site.zip", 9'000'000)}),
                               file("Holiday film.mkv", 26'000'000), dir("Photos", {file("2024.tar", 13'000'000)}),
                               dir(".cache", {file("blob", 5'000'000)}), file("readme.txt", 4'000)}));
    UnreadableFolders folders;
    folders.add({home + "/.local/share/containers/storage", Reason::permission});
    folders.add({home + "/Projects/site/node_modules/.cache", Reason::permission});
    folders.add({home + "/mnt/usb-stick/DCIM", Reason::ioError});
    folders.add({home + "/.cache/thumbnails/tmp-4181", Reason::vanished});
    folders.add({home + "/Photos/2019", Reason::unknown});
    // Stands for folders that were counted but not listed; the sidebar sums them up in its "and 12
    // more" line.
    folders.omitted = 12;
    model->open(std::make_shared<ScanResult>(tree, QString::fromStdString(home), std::nullopt, folders.total(), 0,
                                             QStringLiteral("Home"), QDateTime::currentDateTimeUtc(), folders));
    settle();
    UnreadableSection* section = window->mapView()->sidebar()->unreadable();
    ASSERT_TRUE(section->isVisible());
    EXPECT_EQ(section->rows().size(), 5u);
    // The home folder at the start of a path is shortened to "~", which is why the tree is rooted
    // at the real home.
    EXPECT_EQ(section->rows()[0]->row().shown, QStringLiteral("~/.local/share/containers/storage"));
    EXPECT_EQ(section->more()->text(), QStringLiteral("and 12 more"));
    // Every row is inside the sidebar's width, its reveal button at the right end.
    for (UnreadableFolderRow* r : section->rows()) {
        // A row's position is relative to its own parent, so it is mapped to the sidebar before
        // being held against the sidebar's width.
        const QRect inSidebar(r->mapTo(window->mapView()->sidebar(), QPoint()), r->size());
        EXPECT_LE(inSidebar.right(), SidebarView::sidebarWidth);
        EXPECT_GT(r->revealButton()->x(), r->width() / 2);
    }
    // Saves a picture of the window into the folder this variable names; with the variable unset
    // or empty, nothing is written.
    const QString shots = qEnvironmentVariable("ORBISIGHT_SHOTS");
    if (!shots.isEmpty())
        window->grab().save(shots + QStringLiteral("/map-unreadable.png"));
}
