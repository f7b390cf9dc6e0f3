// The map screen from the keyboard: moving the selection round the chart, zooming, going
// back, collecting, previewing; Find and Largest Files with their keys.
#include "App/MainWindow.h"
#include "FakeServices.h"
#include "TestTrees.h"
#include "TempTree.h"
#include "Views/chart/BreadcrumbBar.h"
#include "Views/collector/CollectorBar.h"
#include "Views/collector/CollectorList.h"
#include "Views/disks/DiskRows.h"
#include "Views/disks/DisksView.h"
#include "Views/sidebar/FindBar.h"
#include "Views/sidebar/LargestFilesPanel.h"
#include "Views/chart/MapView.h"
#include "Views/sidebar/NodeList.h"
#include "Views/sidebar/SidebarView.h"
#include "Views/sidebar/SmallItemsPanel.h"
#include "Views/chart/SunburstView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs a real MainWindow on fake services, with a scheduler the tests move on by hand. SetUp opens
// a small tree directly, without a scan; each test then sends keys through press(), which lets the
// scheduler and Qt catch up before returning, and compares the nodes held by the model with those
// node() finds in the same tree.
class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the model and the window are built, so that whatever they look up under this
        // variable falls in the test's own temporary folder.
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        model = world.model();
        window = std::make_unique<MainWindow>(*model, world.desktop);
        window->resize(1160, 760);
        window->show();
        window->activateWindow();
        // Keyboard focus exists only in an active window: before that QApplication::focusWidget()
        // is null and hasFocus() is false. A failed assertion here also keeps the test's body from
        // running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // /t: big (600: inner 400 dir, x 200), film (250 file), small (150: s 150)
        tree = makeTree(dir("/t", {dir("big", {dir("inner", {file("deep", 400'000)}), file("x", 200'000)}),
                                   file("film", 250'000), dir("small", {file("s", 150'000)})}));
        // The result shares ownership of the tree with the fixture, so the nodes the model hands
        // out are the very ones node() returns, and comparing pointers is enough.
        model->open(std::make_shared<ScanResult>(tree, QStringLiteral("/t"), std::nullopt, 0, 0, QStringLiteral("t")));
        settle();
    }
    // The window is built on references to the model and to the fake desktop, so it goes while
    // both are alive. Left to the destructor, the tree, declared last, would be let go before it.
    void TearDown() override { window.reset(); }
    // Moves the fake clock on by a second, then delivers the Qt events, in that order, so that
    // events posted by the scheduled work are handled before a test looks at the result.
    void settle()
    {
        world.scheduler.advance(1.0);
        QApplication::processEvents();
    }
    SunburstView* chart() const { return window->mapView()->chart(); }
    // Follows the names down from the root, so node({"big", "x"}) is the file x in big and an
    // empty list is the root itself. The names have to exist in the tree currently held in `tree`.
    FSNode* node(std::initializer_list<const char*> names) const
    {
        FSNode* n = tree->root();
        for (const char* name : names)
            n = child(n, name);
        return n;
    }
    // A key to whatever has the keyboard, as a user would press it.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Looked up afresh for each key, so a key goes to wherever the one before it moved the
        // focus. With no focus widget the window itself gets it.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, key, modifiers);
        settle();
    }

    QTemporaryDir data;
    FakeWorld world;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<MainWindow> window;
    // Held here as well as by the model, so the raw node pointers stay valid for a whole test. A
    // test that opens another tree assigns it here too, or node() would search the old one.
    std::shared_ptr<FSTree> tree;
};

TEST_F(KeyboardTest, ArrowsMoveTheSelectionRoundTheChart)
{
    chart()->setFocus();
    ASSERT_TRUE(chart()->hasFocus());
    // Each step starts from where the last one ended. Round the centre the order is by size, big
    // 600, film 250, small 150, and it wraps both ways. One ring further out, Right from x goes on
    // to s in small: the neighbour is the next item at that depth, not the next child of big, and
    // film, a file, has nothing there.
    const struct {
        Qt::Key key;
        std::vector<const char*> selected;
    } steps[] = {
        {Qt::Key_Down, {"big"}},   {Qt::Key_Right, {"film"}},         {Qt::Key_Right, {"small"}},
        {Qt::Key_Right, {"big"}},  {Qt::Key_Left, {"small"}},         {Qt::Key_Left, {"film"}},
        {Qt::Key_Left, {"big"}},   {Qt::Key_Down, {"big", "inner"}},  {Qt::Key_Right, {"big", "x"}},
        {Qt::Key_Right, {"small", "s"}}, {Qt::Key_Up, {"small"}},
    };
    for (const auto& s : steps) {
        press(s.key);
        // The expected node is found by path from the root, and the message gives the last name of
        // that path, which tells the failing step.
        FSNode* expected = tree->root();
        for (const char* name : s.selected)
            expected = child(expected, name);
        EXPECT_EQ(model->navigator().selected(), expected) << s.selected.back();
    }
}

TEST_F(KeyboardTest, EnterZoomsBackspaceAndAltKeysGoBackDeleteCollects)
{
    chart()->setFocus();
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(model->navigator().focus(), node({"big"}));
    // Backspace goes up to the parent as a new step in the history, it does not take the last one
    // back. The history is then /t, big, /t, which is why Alt+Left next returns to big and
    // Alt+Right to /t.
    press(Qt::Key_Backspace);
    EXPECT_EQ(model->navigator().focus(), tree->root());
    press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(model->navigator().focus(), node({"big"}));
    press(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(model->navigator().focus(), tree->root());
    press(Qt::Key_Up);   // from "big": its parent is the centre, so the selection stays
    EXPECT_EQ(model->navigator().selected(), node({"big"}));
    press(Qt::Key_Right);
    // Fatal, since the preview and what follows it make sense only with the file selected; on a
    // folder Enter would zoom instead.
    ASSERT_EQ(model->navigator().selected(), node({"film"}));
    press(Qt::Key_Enter);   // a file: its preview, which takes the keyboard
    EXPECT_EQ(model->previewed(), node({"film"}));
    press(Qt::Key_Escape);
    EXPECT_EQ(model->previewed(), nullptr);
    // The preview took the activation along with the keyboard, so the window has to be active
    // again before the chart can report the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_TRUE(chart()->hasFocus());   // back where it was
    press(Qt::Key_Delete);
    // The message names the widget that has the focus and the active window, which tells a focus
    // that moved within the window from one lost to another window.
    EXPECT_TRUE(chart()->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none") << " active " << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    EXPECT_TRUE(chart()->hasFocus());
}

TEST_F(KeyboardTest, TabGoesFromTheChartToTheOtherParts)
{
    chart()->setFocus();
    bool sidebar = false, crumb = false, backToChart = false;
    // The order of the stops is left open: the sidebar and a breadcrumb only have to turn up
    // before Tab comes round to the chart again. Twelve presses bound the loop should it never
    // come back.
    for (int i = 0; i < 12 && !backToChart; ++i) {
        press(Qt::Key_Tab);
        EXPECT_TRUE(window->mapView()->isAncestorOf(QApplication::focusWidget()));
        sidebar = sidebar || window->mapView()->sidebar()->hasFocus();
        crumb = crumb || qobject_cast<Crumb*>(QApplication::focusWidget());
        backToChart = chart()->hasFocus();
    }
    EXPECT_TRUE(sidebar);
    EXPECT_TRUE(crumb);
    EXPECT_TRUE(backToChart);

    // A crumb takes Enter as a click.
    window->mapView()->findChild<BreadcrumbBar*>()->crumb(QStringLiteral("Disks and Folders"))->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_EQ(model->screen(), Screen::disks);
}

TEST_F(KeyboardTest, FindTypedChosenAndClosedFromTheKeyboard)
{
    press(Qt::Key_F, Qt::ControlModifier);
    FindBar* bar = window->mapView()->findBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(bar->field()->hasFocus());
    // Typed straight into the field, not through press(), so the clock stands still until the next
    // line moves it. The capital S also shows that case is ignored: of the names in the tree only
    // "small" and "s" contain the letter.
    QTest::keyClicks(bar->field(), QStringLiteral("S"));   // "small", "s"; a space or Delete would be typed too
    // The search waits for a pause in the typing, so the clock is moved by just that pause and the
    // search's own work is then run job by job.
    world.scheduler.advance(Finder::typingPause);
    // Ends when the finder is done; should runNext() report false first, the assertion fails the
    // test at once and the loop cannot spin for ever.
    while (model->finder().searching())
        ASSERT_TRUE(world.scheduler.runNext());
    QApplication::processEvents();
    EXPECT_EQ(bar->results()->rows().rowCount(), 2);
    EXPECT_EQ(bar->status()->text(), QStringLiteral("2 matches"));
    press(Qt::Key_Down);
    EXPECT_EQ(model->finder().chosenNode(), node({"small", "s"}));
    // Enter on a file found makes its folder the centre and the file the selection, so both are
    // checked.
    press(Qt::Key_Return);
    EXPECT_EQ(model->navigator().focus(), node({"small"}));
    EXPECT_EQ(model->navigator().selected(), node({"small", "s"}));
    press(Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(model->finder().highlighting());
    EXPECT_EQ(model->navigator().focus(), node({"small"}));   // Escape only closed the search
}

TEST_F(KeyboardTest, LargestFilesListsFilesAndEnterGoesToOne)
{
    press(Qt::Key_L, Qt::ControlModifier);
    LargestFilesPanel* panel = window->mapView()->largestFiles();
    ASSERT_TRUE(panel->isVisible());
    NodeRows& rows = panel->list()->rows();
    // The files come from all depths, largest first: deep 400, film 250, x 200, s 150. Folders are
    // not listed.
    ASSERT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(rows.node(0), node({"big", "inner", "deep"}));
    EXPECT_EQ(rows.node(3), node({"small", "s"}));
    // One Down and Enter land on film, row 1 in that order. It lies directly in /t, so the centre
    // is the root.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(model->navigator().focus(), node({"film"})->parent());
    EXPECT_EQ(model->navigator().selected(), node({"film"}));
    // A collected file leaves the open list without its being reopened: four rows become three.
    model->collector().collect(node({"film"}));
    QApplication::processEvents();
    EXPECT_EQ(rows.rowCount(), 3);
    press(Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
}

// Help › About names the program, its version and what it is.
TEST_F(KeyboardTest, AboutSaysTheNameAndVersion)
{
    QAction* about = window->command(QStringLiteral("About Orbisight"));
    ASSERT_TRUE(about);
    // The trigger returns with the dialog still open, so the test can read its labels and has to
    // close it itself at the end.
    about->trigger();
    QDialog* dialog = window->findChild<QDialog*>(QStringLiteral("about"));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Orbisight")));
    // The macro is a string literal joined to "Version " when this is compiled, so the dialog must
    // show the version this test was built with.
    EXPECT_TRUE(texts.contains(QStringLiteral("Version " ORBISIGHT_VERSION))) << texts.join('|').toStdString();
    // The name, the version and one more label; a fourth text in the dialog would fail here.
    EXPECT_EQ(texts.size(), 3);
    dialog->reject();
}

// With no previous scan to compare with, the commands of the changes say why they are off.
TEST_F(KeyboardTest, ChangesCommandsSayWhyTheyAreOff)
{
    for (const char* title : {"Show Changes", "Grew Most…"}) {
        SCOPED_TRACE(title);
        // The titles hold characters outside ASCII, such as the ellipsis, and have to match the
        // menu's text exactly, hence fromUtf8.
        QAction* command = window->command(QString::fromUtf8(title));
        ASSERT_TRUE(command);
        EXPECT_FALSE(command->isEnabled());
        EXPECT_EQ(command->toolTip(), QStringLiteral("needs a second scan of this folder"));
    }
}

// The largest files' note writes its threshold as every other size is written.
TEST_F(KeyboardTest, TheLargestFilesNoteUsesTheDecimalUnits)
{
    // Comparing the whole list checks the wording and also that exactly one label starts this way.
    // In decimal units 65 536 bytes are 65.536 thousand, written 65.5 KB; in binary units the same
    // size would read 64.
    QStringList notes;
    for (QLabel* label : window->mapView()->largestFiles()->findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("Files under")))
            notes << label->text();
    EXPECT_EQ(notes, QStringList{QStringLiteral("Files under 65.5 KB are counted in their folders")});
}

// The menu shows the history keys of Linux desktops; the bracket keys still work.
TEST_F(KeyboardTest, HistoryShowsAltArrowsAndTheBracketsStillWork)
{
    // shortcut() gives only an action's primary key, the one a menu shows. Other keys of the same
    // command do not appear here, so the brackets are tested below by pressing them.
    EXPECT_EQ(window->command(QStringLiteral("Back"))->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Left));
    EXPECT_EQ(window->command(QStringLiteral("Forward"))->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Right));
    EXPECT_EQ(window->command(QStringLiteral("Parent Folder"))->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Up));
    chart()->setFocus();
    // Recorded, so that there is a step for Ctrl+[ to take back, and instant, so that no zoom is
    // under way when the keys arrive.
    model->navigator().navigate(node({"big"}), Navigator::History::record, Navigator::Motion::instant);
    settle();
    press(Qt::Key_BracketLeft, Qt::ControlModifier);
    EXPECT_EQ(model->navigator().focus(), tree->root());
    press(Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(model->navigator().focus(), node({"big"}));
    // Goes from big to its parent: Ctrl+Up works beside the Alt+Up that the menu shows.
    press(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(model->navigator().focus(), tree->root());
}

TEST_F(KeyboardTest, EveryMenuCommandShowsAShortcut)
{
    for (const char* title : {"Find…", "Largest Files", "Back", "Forward", "Parent Folder", "Preview",
                              "Collect for Deletion"}) {
        QAction* action = window->command(QString::fromUtf8(title));
        ASSERT_TRUE(action) << title;
        EXPECT_FALSE(action->shortcut().isEmpty()) << title;
    }
}

} // namespace

namespace {

TEST_F(KeyboardTest, TheSidebarListTakesArrowsAndEnter)
{
    SidebarView* sidebar = window->mapView()->sidebar();
    sidebar->setFocus();
    ASSERT_TRUE(sidebar->hasFocus());
    // In the sidebar the arrows move the navigator's highlight, not the chart's selection. Down
    // twice and Up once end on big, the row Enter then zooms into.
    press(Qt::Key_Down);
    EXPECT_EQ(model->navigator().highlighted(), node({"big"}));
    press(Qt::Key_Down);
    EXPECT_EQ(model->navigator().highlighted(), node({"film"}));
    press(Qt::Key_Up);
    press(Qt::Key_Return);
    EXPECT_EQ(model->navigator().focus(), node({"big"}));
}

TEST_F(KeyboardTest, TheSidebarKeysReachTheSmallerObjectsAndEnterListsThem)
{
    // /u: a (500), b (300) and twelve small items folded into 40 kB
    tree = makeTree(dir("/u", {file("a", 500'000), file("b", 300'000)}, 0, 40'000, 12));
    model->open(std::make_shared<ScanResult>(tree, QStringLiteral("/u"), std::nullopt, 0, 0, QStringLiteral("u")));
    settle();
    SidebarView* sidebar = window->mapView()->sidebar();
    SidebarRow* smaller = sidebar->row(QStringLiteral("smaller objects…"));
    ASSERT_NE(smaller, nullptr);
    ASSERT_EQ(sidebar->rows().back(), smaller);
    sidebar->setFocus();
    // Two items and then the row for the folded ones: the third Down passes a and b and stands on
    // the smaller objects.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down})
        press(key);
    // Asked for again after the keys, so that the test does not depend on the row widgets
    // outliving a change in the sidebar.
    smaller = sidebar->row(QStringLiteral("smaller objects…"));
    EXPECT_EQ(model->navigator().highlighted(), nullptr) << "the smaller objects lift no item";
    EXPECT_TRUE(smaller->isChosen());
    // Unlike the chart's ring the list does not wrap: Down on the last row leaves it chosen.
    press(Qt::Key_Down);
    EXPECT_TRUE(sidebar->row(QStringLiteral("smaller objects…"))->isChosen()) << "the last row stays chosen";
    press(Qt::Key_Up);
    EXPECT_EQ(model->navigator().highlighted(), node({"b"}));
    EXPECT_FALSE(sidebar->row(QStringLiteral("smaller objects…"))->isChosen());
    press(Qt::Key_Down);
    // Choosing the row opens nothing by itself; the folder is still null until Enter is pressed.
    EXPECT_EQ(model->smallItems().folder(), nullptr);
    press(Qt::Key_Return);
    EXPECT_EQ(model->smallItems().folder(), tree->root()) << "Enter lists them as a click does";
    EXPECT_TRUE(window->mapView()->smallItems()->isVisible());
}

// What a screen reader is told as focus: the names of the objects the Focus events are about.
QStringList* toldFocus = nullptr;

// Qt takes a plain function as the update handler, so it cannot capture a test's list and writes
// through toldFocus instead. Events are dropped while that is null, and those without an
// accessible interface are skipped.
void recordFocus(QAccessibleEvent* event)
{
    if (toldFocus && event->type() == QAccessible::Focus)
        if (QAccessibleInterface* told = event->accessibleInterface())
            toldFocus->push_back(told->text(QAccessible::Name));
}

// Each row the keyboard chooses in the sidebar is told to a screen reader, the smaller
// objects, which lift nothing in the chart, as the items are.
TEST_F(KeyboardTest, TheSidebarRowTheKeyboardChoosesIsToldAsTheFocus)
{
    tree = makeTree(dir("/u", {file("a", 500'000), file("b", 300'000)}, 0, 40'000, 12));
    model->open(std::make_shared<ScanResult>(tree, QStringLiteral("/u"), std::nullopt, 0, 0, QStringLiteral("u")));
    settle();
    SidebarView* sidebar = window->mapView()->sidebar();
    sidebar->setFocus();
    QStringList told;
    toldFocus = &told;
    // Stands in for the handler that was there, which is kept to be put back below. Qt passes on
    // events only while accessibility is active, which is why the check of `told` in the loop
    // depends on isActive().
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(recordFocus);
    // The smaller objects are reached twice, with b between, so that coming back to a row already
    // told once must be told again.
    const struct {
        Qt::Key key;
        const char* row;
    } steps[] = {{Qt::Key_Down, "a"}, {Qt::Key_Down, "b"}, {Qt::Key_Down, "smaller objects…"}, {Qt::Key_Up, "b"}, {Qt::Key_Down, "smaller objects…"}};
    for (const auto& step : steps) {
        // Emptied before the key, so the list compared below holds the events of this step alone;
        // a second focus event for the same key would fail the comparison.
        told.clear();
        press(step.key);
        const SidebarRow* row = sidebar->row(QString::fromUtf8(step.row));
        ASSERT_TRUE(row) << step.row;
        EXPECT_FALSE(row->accessibleName().isEmpty());
        // Where the reader asks which child has the focus, and what state the row is in.
        QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(sidebar)->focusChild();
        ASSERT_TRUE(focused) << step.row;
        EXPECT_EQ(focused->object(), row) << step.row;
        EXPECT_EQ(focused->text(QAccessible::Name), row->accessibleName());
        EXPECT_TRUE(focused->state().focused && focused->state().selected) << step.row;
        EXPECT_EQ(focused->role(), QAccessible::ListItem);
        // Told as the focus moving, where a reader listens.
        if (QAccessible::isActive())
            EXPECT_EQ(told, QStringList{row->accessibleName()}) << step.row << ": " << told.join(QStringLiteral(" | ")).toStdString();
    }
    // The old handler goes back first and the pointer is cleared after it, so the checks below
    // record nothing.
    QAccessible::installUpdateHandler(before);
    toldFocus = nullptr;
    // The rows the keyboard is not on are not focused.
    for (SidebarRow* other : sidebar->rows())
        if (other != sidebar->row(QStringLiteral("smaller objects…")))
            EXPECT_FALSE(QAccessible::queryAccessibleInterface(other)->state().focused) << other->item().name.toStdString();
    // The last row stays the one the keyboard chose, yet without the focus on the sidebar no child
    // may be reported as focused.
    sidebar->clearFocus();
    settle();
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(sidebar)->focusChild());
}

} // namespace

namespace {

TEST_F(KeyboardTest, TheDisksRowsTakeArrowsAndAreNamed)
{
    for (const char* path : {"/mnt/a", "/mnt/b"})
        world.volumes.push_back({QString::fromUtf8(path), QString::fromUtf8(path).mid(5), 2'000'000'000, 500'000'000,
                                 500'000'000, QStringLiteral("ext4"), true, false, true});
    model->refreshVolumes();
    // The volumes arrive through the scheduler, not from the call above, so it is run until both
    // are in the model.
    ASSERT_TRUE(world.scheduler.runUntil([&] { return model->volumes().size() == 2; }));
    model->showDisks();
    settle();
    QList<DiskRow*> rows = window->disksView()->findChildren<DiskRow*>();
    // findChildren() also returns rows that are hidden, and those cannot take the focus.
    rows.removeIf([](DiskRow* r) { return !r->isVisible(); });
    ASSERT_GE(rows.size(), 2);
    // Put in the order seen on the screen, which findChildren() does not promise. The rows can
    // have different parents, so their positions are compared in the window's coordinates.
    std::sort(rows.begin(), rows.end(), [](DiskRow* a, DiskRow* b) {
        return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
    });
    for (DiskRow* r : rows)
        EXPECT_TRUE(r->accessibleName().startsWith(r->name() + QStringLiteral(", "))) << r->accessibleName().toStdString();
    // Rows under one heading: Down and Up move between them.
    DiskRow* first = rows[0];
    // The nearest row below the first that shares its parent, as rows under one heading do; the
    // list is sorted, so the first match is the nearest.
    DiskRow* next = nullptr;
    for (DiskRow* r : rows)
        if (r != first && r->parentWidget() == first->parentWidget()) {
            next = r;
            break;
        }
    ASSERT_TRUE(next);
    first->setFocus();
    press(Qt::Key_Down);
    EXPECT_TRUE(next->hasFocus());
    press(Qt::Key_Up);
    EXPECT_TRUE(first->hasFocus());
}

} // namespace

namespace {

// What a screen reader says for each button or button-like widget shown, where it says nothing.
QStringList unnamedButtons(QWidget* top)
{
    QStringList unnamed;
    const QList<QWidget*> widgets = top->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // Asks whether the widget would show if `top` did, so the pages and panels hidden inside
        // it are left out.
        if (!w->isVisibleTo(top))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a)
            continue;
        const QAccessible::Role role = a->role();
        // A widget counts by its class or by the role it reports, so that one drawn by hand but
        // announced as a button or a link is held to the same rule.
        const bool button = qobject_cast<QAbstractButton*>(w) || role == QAccessible::Button
                         || role == QAccessible::PushButton || role == QAccessible::CheckBox
                         || role == QAccessible::RadioButton || role == QAccessible::Link || role == QAccessible::ButtonMenu;
        // A name of blanks alone counts as none. Each entry gives the class, the object name and
        // the parent's class, enough to find the widget from the failure's text.
        if (button && a->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName() + QStringLiteral(" in ")
                           + QString::fromLatin1(w->parentWidget() ? w->parentWidget()->metaObject()->className() : "none");
    }
    return unnamed;
}

} // namespace

// Every button on both screens, with the find bar open and items collected, has a name.
TEST_F(KeyboardTest, EveryButtonHasANameForScreenReaders)
{
    model->finder().open();
    settle();
    QTest::keyClicks(window->findChild<FindBar*>()->findChild<QLineEdit*>(), QStringLiteral("fi"));   // its clear button
    model->collector().collect(node({"film"}));
    model->collector().setExpanded(true);
    settle();
    // Compared as text with an empty string, so a failure prints the list of the unnamed widgets
    // and not just a count.
    EXPECT_EQ(unnamedButtons(window.get()).join(", ").toStdString(), "") << "on the map screen";
    world.volumes = {VolumeInfo{QStringLiteral("/"), QStringLiteral("System"), 100'000'000, 40'000'000, 45'000'000,
                                QStringLiteral("ext4"), true, false, true}};
    model->refreshVolumes();
    model->showDisks();
    settle();
    // Without a row on the screen the check below could pass with nothing to look at.
    ASSERT_FALSE(window->findChildren<DiskRow*>().isEmpty());
    EXPECT_EQ(unnamedButtons(window.get()).join(", ").toStdString(), "") << "on the disks screen";
}

namespace {

// The chart's selection, moved by the keyboard, is what the sidebar describes.
TEST_F(KeyboardTest, TheSidebarShowsTheSelectionTheKeyboardMoved)
{
    chart()->setFocus();
    SidebarView* sidebar = window->mapView()->sidebar();
    // With nothing selected the sidebar describes the folder at the centre.
    EXPECT_EQ(sidebar->content().title, QStringLiteral("/t"));
    // The first entry spells out std::tuple because the loop takes the list's type from it; the
    // second is converted to match. A folder's size is the sum of its files: big is 400 000 + 200
    // 000 = 600 000.
    for (const auto& [key, name, size] : {std::tuple{Qt::Key_Down, "big", 600'000}, {Qt::Key_Right, "film", 250'000}}) {
        press(key);
        EXPECT_EQ(sidebar->content().title, QString::fromUtf8(name));
        EXPECT_EQ(sidebar->content().size, size) << name;
    }
    press(Qt::Key_Return);   // a file's preview; the sidebar stays on it
    press(Qt::Key_Escape);
    EXPECT_EQ(sidebar->content().title, QStringLiteral("film"));
    // film is not inside small, so the sidebar turns to the new centre instead of staying on the
    // selection.
    model->navigator().navigate(node({"small"}), Navigator::History::record, Navigator::Motion::instant);
    settle();
    EXPECT_EQ(sidebar->content().title, QStringLiteral("small"));   // the selection is outside the chart now
}

// Every place Tab reaches on the map screen, the collector's included, is named and seen.
TEST_F(KeyboardTest, EveryTabStopIsNamedAndShown)
{
    // With an item collected and the list expanded, the collector's own controls take part in the
    // Tab order.
    model->collector().collect(node({"film"}));
    model->collector().setExpanded(true);
    settle();
    CollectorBar* bar = window->mapView()->collectorBar();
    CollectorList* list = window->mapView()->collectorList();
    chart()->setFocus();
    QList<QWidget*> stops;
    // Thirty is only a bound. The loop is meant to end at the chart, which is not added to the
    // stops, and the check after it tells that end from running out of presses.
    for (int i = 0; i < 30; ++i) {
        press(Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        ASSERT_TRUE(w);
        if (w == chart())
            break;
        stops << w;
        EXPECT_TRUE(w->isVisible()) << w->metaObject()->className();
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        EXPECT_FALSE(a && a->text(QAccessible::Name).trimmed().isEmpty())
            << "unnamed " << w->metaObject()->className() << " in " << w->parentWidget()->metaObject()->className();
    }
    EXPECT_EQ(QApplication::focusWidget(), chart());
    const QList<QWidget*> collector = {bar, list->rowsFocus(), list->deleteForeverBox(), list->putAllBackButton(),
                                       bar->deleteButton()};
    ASSERT_GE(stops.size(), collector.size());
    // Only the first five stops are fixed; what follows the collector may change freely.
    EXPECT_EQ(stops.mid(0, collector.size()), collector);   // right after the chart, in this order
}

// A keyboard alone, on a real folder: choose, collect, open the list, put one back, start
// and stop the countdown, then delete to the Trash.
TEST(KeyboardRoad, ScanCollectListAndDeleteToTheTrash)
{
    QTemporaryDir data;
    // Besides settings this decides where the Trash is, so the file deleted at the end lands in
    // the temporary folder and not in the user's own Trash.
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    TempTree t;
    t.folder("a");
    t.file("a/big", 300'000);
    t.file("b.bin", 200'000);
    t.file("c.bin", 100'000);
    FakeWorld world;
    auto model = world.model();
    MainWindow window(*model, world.desktop);
    window.resize(1160, 760);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    model->startScan(QString::fromStdString(t.root()));
    // Waits for the scan to be over and for its result to be open, as the nodes below come from
    // the current tree.
    ASSERT_TRUE(world.scheduler.runUntil([&] { return !model->active() && model->current(); }));
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, key, modifiers);
        // Half a second for each key, so a countdown started by one is still running when the next
        // check looks at it.
        world.scheduler.advance(0.5);
        QApplication::processEvents();
    };
    const auto named = [&](const char* name) { return child(model->current()->root(), name); };
    MapView* map = window.mapView();
    map->chart()->setFocus();
    FSNode* b = named("b.bin");
    FSNode* c = named("c.bin");
    ASSERT_TRUE(b && c);

    press(Qt::Key_Down);    // a, b.bin, c.bin round the centre, largest first
    press(Qt::Key_Right);
    ASSERT_EQ(model->navigator().selected(), b);
    EXPECT_EQ(map->sidebar()->content().title, QStringLiteral("b.bin"));
    press(Qt::Key_Delete);
    // The second from the sidebar's list: the capsule, Delete, then the sidebar.
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Tab);
    ASSERT_TRUE(map->sidebar()->hasFocus());
    // Down is pressed until c.bin is reached, so the test does not depend on how many rows stand
    // above it.
    for (int i = 0; i < 3 && model->navigator().highlighted() != c; ++i)
        press(Qt::Key_Down);
    ASSERT_EQ(model->navigator().highlighted(), c);
    press(Qt::Key_Delete);
    // The collector keeps the order of collecting, which is why b.bin is the row chosen when the
    // list opens.
    ASSERT_EQ(model->collector().items(), (std::vector<FSNode*>{b, c}));
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(map->collectorBar()->deleteButton()->hasFocus());
    press(Qt::Key_Tab, Qt::ShiftModifier);   // the collector's capsule
    ASSERT_TRUE(map->collectorBar()->hasFocus());
    press(Qt::Key_Space);   // opens the list, the keyboard on its rows
    EXPECT_TRUE(map->collectorList()->isVisible());
    EXPECT_EQ(model->previewed(), nullptr);   // Space was not the window's Preview
    ASSERT_TRUE(map->collectorList()->rowsFocus()->hasFocus());
    EXPECT_EQ(map->collectorList()->chosen(), b);
    press(Qt::Key_Down);
    EXPECT_EQ(map->collectorList()->chosen(), c);
    press(Qt::Key_Space);   // the row chosen is previewed, not the chart's selection
    EXPECT_EQ(model->previewed(), c);
    press(Qt::Key_Space);   // closes it, the keyboard back on the rows
    EXPECT_EQ(model->previewed(), nullptr);
    ASSERT_TRUE(map->collectorList()->rowsFocus()->hasFocus());
    press(Qt::Key_Delete);   // puts it back, not collects
    EXPECT_EQ(model->collector().items(), std::vector<FSNode*>{b});
    EXPECT_EQ(map->collectorList()->chosen(), b);

    for (int i = 0; i < 3; ++i)   // the checkbox, Put All Back, then Delete
        press(Qt::Key_Tab);
    ASSERT_TRUE(map->collectorBar()->deleteButton()->hasFocus());
    // Enter on the button deletes nothing yet: it starts the countdown and moves the focus to
    // Stop, so Escape can end it with b.bin still collected.
    press(Qt::Key_Return);
    ASSERT_EQ(model->collector().deletion().kind, Deletion::Kind::countdown);
    EXPECT_TRUE(map->collectorBar()->stopButton()->hasFocus());
    press(Qt::Key_Escape);
    EXPECT_TRUE(model->collector().deletion().isIdle());
    EXPECT_EQ(model->collector().items(), std::vector<FSNode*>{b});
    EXPECT_TRUE(map->collectorBar()->hasFocus());

    press(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);   // Edit › Delete Collected Items
    ASSERT_EQ(model->collector().deletion().kind, Deletion::Kind::countdown);
    // Takes the clock past the end of the countdown; the deletion itself then needs the scheduler
    // run until the collector is idle again.
    world.scheduler.advance(5.01);
    ASSERT_TRUE(world.scheduler.runUntil([&] { return model->collector().deletion().isIdle(); }));
    // The Trash keeps a record of each item under info, named after it. It is read to see that the
    // file was moved there with its old path, since a file gone from its folder could as well have
    // been erased.
    QFile info(data.path() + QStringLiteral("/Trash/info/b.bin.trashinfo"));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(info.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Trash Info]\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Path=") + QString::fromStdString(t.at("b.bin")))) << text.toStdString();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(t.at("b.bin"))));
    // c.bin was put back from the list before the countdown, so it must survive.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(t.at("c.bin"))));
}

// Edit holds the collector's two commands, with keys.
TEST_F(KeyboardTest, EditShowsAndDeletesTheCollectedItems)
{
    QAction* show = window->command(QStringLiteral("Show Collected Items"));
    QAction* remove = window->command(QStringLiteral("Delete Collected Items"));
    ASSERT_TRUE(show && remove);
    EXPECT_EQ(show->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    EXPECT_EQ(remove->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    EXPECT_FALSE(show->isEnabled());   // nothing collected
    model->collector().collect(node({"film"}));
    // The command's state is checked only after this, once the change in the collector has reached
    // the menu.
    settle();
    ASSERT_TRUE(show->isEnabled());
    chart()->setFocus();
    press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(window->mapView()->collectorList()->isVisible());
    EXPECT_TRUE(window->mapView()->collectorList()->rowsFocus()->hasFocus());
    press(Qt::Key_Escape);   // closes the list; the keyboard goes to the bar
    EXPECT_FALSE(window->mapView()->collectorList()->isVisible());
    EXPECT_TRUE(window->mapView()->collectorBar()->hasFocus());
}

} // namespace
