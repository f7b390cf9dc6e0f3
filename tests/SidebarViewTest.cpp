// The sidebar's rows driven with real mouse events on the offscreen platform; what it lists
// is the model's (SidebarContentTest).
#include "FakeServices.h"
#include "ShownScan.h"
#include "TestTrees.h"
#include "Views/collector/ItemDrag.h"
#include "Views/sidebar/NodeMenu.h"
#include "Model/tree/Format.h"
#include "Views/sidebar/SidebarView.h"
#include "Views/controls/Style.h"

#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Style = SidebarItem::Style;

// Being in an unnamed namespace, this and hiddenSpace() don't clash with the helpers of the same
// name in SidebarContentTest.cpp when both are linked into one program.
QString q(const char* s) { return QString::fromUtf8(s); }

// Looked up as "hidden space" in the tree but as "hidden space…" among the rows.
Shape hiddenSpace(std::int64_t size) { return {"hidden space", size, FSNode::Kind::hidden, {}}; }

// Puts a real SidebarView over the fixture's model and sends it events. A test calls open() first,
// then sidebar(), which dereferences the model. The host is a member of this class, so it goes,
// together with the view inside it, before the model that the view refers to.
class SidebarViewTest : public ShownScan {
protected:
    // A sidebar inside a host that stands for the map screen.
    SidebarView& sidebar()
    {
        host = std::make_unique<QWidget>();
        host->resize(900, 700);
        view = new SidebarView(*model, host.get(), host.get());
        // With a width of 320 the view ends at 580 + 320 = 900 and 40 + 660 = 700, flush with the
        // right and bottom edges of the host.
        view->setGeometry(580, 40, SidebarView::sidebarWidth, 660);
        // A widget reports isVisible() only if its parents are shown too, and the positions
        // compared in the tests need the layout that is done while these events are processed.
        host->show();
        QApplication::processEvents();
        return *view;
    }
    static void enter(QWidget* w)
    {
        // The event goes straight to the widget, whatever the position of the real pointer. That
        // lets a test choose the order of enter and leave events between two rows.
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(w, &e);
    }
    static void leave(QWidget* w)
    {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(20, w->height() / 2)); }
    // A real double click: press and release, then the second press as a double click.
    static void doubleClick(QWidget* w)
    {
        const QPoint at(20, w->height() / 2);
        // All of these events go to the same widget, even if the first click has given the row
        // another item.
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        QTest::mouseDClick(w, Qt::LeftButton, {}, at);
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    }

    // Owns the view through Qt's parent relation, so `view` below is only a borrowed pointer and
    // is never deleted by hand.
    std::unique_ptr<QWidget> host;
    SidebarView* view = nullptr;
};

} // namespace

// The hover is set on the navigator and the view is read right after it, with no event processing
// in between, so the view has to update within the call.
TEST_F(SidebarViewTest, TheViewShowsTheContentAndFollowsTheHover)
{
    const VolumeInfo vol{q("/t"), q("Data"), 100'000, 40'000, 45'000, q("ext4"), true, false, true};
    world.volumes = {vol};
    open(dir("/t", {dir("docs", {file("a.txt", 3000)}), file("movie.mkv", 9000)}, 0, 10, 1), vol);
    SidebarView& s = sidebar();
    EXPECT_EQ(s.width(), 320);
    // Two children and the aggregate for the 10 bytes of tiny items, largest child first.
    ASSERT_EQ(s.rows().size(), 3u);
    EXPECT_EQ(s.rows()[0]->item().name, q("movie.mkv"));
    EXPECT_EQ(s.rows()[2]->item().name, q("smaller objects…"));
    // The volume's path is the scanned folder and the volume is still listed, so the root shows
    // its free space.
    EXPECT_TRUE(s.freeSpace()->isVisible());
    EXPECT_FALSE(s.note()->isVisible());
    // Rows stack downwards, one under the other.
    EXPECT_LT(s.rows()[0]->mapTo(&s, QPoint()).y(), s.rows()[1]->mapTo(&s, QPoint()).y());
    // A row's tooltip is the path of its node. An aggregate row has no node and so no path to
    // show.
    EXPECT_EQ(s.row(q("docs"))->toolTip(), q("/t/docs"));
    EXPECT_EQ(s.row(q("smaller objects…"))->toolTip(), QString());

    model->navigator().setHovered(HoverTarget::node(node({"movie.mkv"})));
    EXPECT_EQ(s.content().title, q("movie.mkv"));
    EXPECT_TRUE(s.rows().empty());
    EXPECT_FALSE(s.freeSpace()->isVisible());
    EXPECT_TRUE(s.note()->isVisible());
    EXPECT_EQ(s.note()->text(), q("Press Space to preview · drag to the circle below to collect"));

    model->navigator().setHovered(HoverTarget::node(node({"docs"})));
    ASSERT_EQ(s.rows().size(), 1u);
    EXPECT_EQ(s.rows()[0]->item().name, q("a.txt"));

    // Coming back to the centre must restore the root's rows, which the hover on a file had
    // emptied.
    model->navigator().setHovered(HoverTarget::center());
    EXPECT_EQ(s.rows().size(), 3u);
    EXPECT_EQ(s.content().title, q("/t"));
}

// A scan read from a file says so under the root's heading, and only there.
TEST_F(SidebarViewTest, AnImportedScanSaysWhereItCameFrom)
{
    // Opened by hand because the source name is the last argument of ScanResult, which the helpers
    // don't pass.
    model = world.model();
    tree = makeTree(dir("/srv/host", {dir("docs", {file("a.txt", 3000)}), file("movie.mkv", 9000)}));
    model->open(std::make_shared<ScanResult>(tree, q("/srv/host"), std::nullopt, 0, 0, q("host"), QDateTime::currentDateTimeUtc(),
                                             std::nullopt, ScanRules(), q("host-export.json")));
    world.scheduler.advance(1);
    SidebarView& s = sidebar();
    // The source stands where the path would be. The 4 items are the root, docs, a.txt and
    // movie.mkv.
    EXPECT_EQ(s.content().subtitle, q("4 items · imported from host-export.json"));
    model->navigator().setHovered(HoverTarget::node(node({"docs"})));
    EXPECT_FALSE(s.content().subtitle.contains(q("imported"))) << s.content().subtitle.toStdString();
}

TEST_F(SidebarViewTest, UnreadableFoldersAreListedAndRevealed)
{
    using Reason = UnreadableFolder::Reason;
    UnreadableFolders folders;
    // Each path holds a byte that isn't valid UTF-8, so the text shown and the path handed to the
    // desktop have to differ. The 45 folders are five more than the section lists.
    for (int i = 0; i < 45; ++i)
        folders.add({"/t/locked\xff" + std::to_string(i), Reason::permission});
    openUnreadable(dir("/t", {dir("docs", {file("a", 3000)}), file("b", 2000)}), folders);
    SidebarView& s = sidebar();
    UnreadableSection* section = s.unreadable();
    ASSERT_TRUE(section->isVisible());
    EXPECT_EQ(section->heading()->text(), q("45 folders couldn’t be read"));
    const auto rows = section->rows();
    // The section stops at 40 rows, and the heading still counts all 45.
    ASSERT_EQ(rows.size(), 40u);
    EXPECT_EQ(rows[0]->row().shown, q("/t/locked\uFFFD0"));
    EXPECT_EQ(rows[0]->toolTip(), q("/t/locked\uFFFD0 — permission denied"));
    EXPECT_TRUE(section->more()->isVisible());
    EXPECT_EQ(section->more()->text(), q("and 5 more"));
    // Under the root's own rows, one under the other.
    EXPECT_LT(s.rows().back()->mapTo(&s, QPoint()).y(), section->mapTo(&s, QPoint()).y());
    EXPECT_LT(rows[0]->mapTo(&s, QPoint()).y(), rows[1]->mapTo(&s, QPoint()).y());

    ASSERT_TRUE(rows[1]->revealButton()->isVisible());
    QTest::mouseClick(rows[1]->revealButton(), Qt::LeftButton);
    // The desktop must get the original bytes, since a path with the replacement character would
    // name another file. The literal is split because a hex escape takes in every hex digit that
    // follows: "\xff1" would be one escape that is too large.
    EXPECT_EQ(world.desktop.revealed, std::vector<std::string>{"/t/locked\xff" "1"});
    QMenu menu;
    rows[2]->fillMenu(menu);
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(), q("Reveal in File Manager"));
    menu.actions()[0]->trigger();
    // The menu entry and the button lead to the same action, so this path too arrives in its
    // original bytes.
    EXPECT_EQ(world.desktop.revealed.back(), "/t/locked\xff" "2");

    model->navigator().setHovered(HoverTarget::node(node({"docs"})));
    // The section is hidden and shown again rather than made anew, so the pointer taken above
    // stays valid.
    EXPECT_FALSE(section->isVisible());
    model->navigator().setHovered(HoverTarget::center());
    EXPECT_TRUE(section->isVisible());
    EXPECT_EQ(section->rows().size(), 40u);
}

// A row sets the navigator's highlight on entering and clears it on leaving, but only if the
// highlight is still its own. Qt events may reach two rows in either order, and the later row must
// win.
TEST_F(SidebarViewTest, HoveringRowsHighlightsTheirNodes)
{
    open(dir("/t", {dir("docs", {file("a.txt", 3000)}), file("movie.mkv", 9000)}, 0, 10, 1));
    SidebarView& s = sidebar();
    SidebarRow* movie = s.row(q("movie.mkv"));
    SidebarRow* docs = s.row(q("docs"));
    SidebarRow* rest = s.row(q("smaller objects…"));

    enter(movie);
    EXPECT_EQ(model->navigator().highlighted(), node({"movie.mkv"}));
    EXPECT_TRUE(movie->isHovered());
    // Entering the next row before the first one reports leaving: the first leaves the
    // highlight alone because it is no longer its node.
    enter(docs);
    EXPECT_EQ(model->navigator().highlighted(), node({"docs"}));
    leave(movie);
    EXPECT_EQ(model->navigator().highlighted(), node({"docs"}));
    // An aggregate row highlights nothing and leaves another row's highlight alone.
    enter(rest);
    leave(rest);
    EXPECT_EQ(model->navigator().highlighted(), node({"docs"}));
    // "docs" still owns the highlight here, so leaving it does clear it.
    leave(docs);
    EXPECT_EQ(model->navigator().highlighted(), nullptr);
    EXPECT_FALSE(docs->isHovered());
}

// A click on a folder zooms into it, one on a file or the hidden space selects it, and one on an
// aggregate row has no effect.
TEST_F(SidebarViewTest, ClickingRowsZoomsOrSelects)
{
    open(dir("/t", {dir("docs", {file("a.txt", 3000), file("b.txt", 2000)}), file("movie.mkv", 9000), hiddenSpace(4000)},
             0, 10, 1));
    SidebarView& s = sidebar();

    click(s.row(q("movie.mkv")));
    EXPECT_EQ(model->navigator().selected(), node({"movie.mkv"}));
    click(s.row(q("movie.mkv")));   // no toggling
    EXPECT_EQ(model->navigator().selected(), node({"movie.mkv"}));
    click(s.row(q("hidden space…")));
    EXPECT_EQ(model->navigator().selected(), node({"hidden space"}));
    // Selecting leaves the focus where it was; only a folder's row moves it.
    EXPECT_EQ(model->navigator().focus(), tree->root());

    click(s.row(q("smaller objects…")));   // an aggregate row does nothing
    EXPECT_EQ(model->navigator().focus(), tree->root());
    // One entry is the root itself, so none of the clicks so far has been recorded as navigation.
    EXPECT_EQ(model->navigator().history().size(), 1u);

    click(s.row(q("docs")));
    EXPECT_EQ(model->navigator().focus(), node({"docs"}));
    EXPECT_EQ(model->navigator().historyIndex(), 1);
    EXPECT_TRUE(model->navigator().transition().has_value());   // animated
    // The sidebar follows the focus by itself, without a new view.
    EXPECT_EQ(s.content().title, q("docs"));
    ASSERT_EQ(s.rows().size(), 2u);
    EXPECT_EQ(s.rows()[0]->item().name, q("a.txt"));
}

TEST_F(SidebarViewTest, DoubleClickingAFileOpensItAndAFolderOnlyZooms)
{
    open(dir("/t", {dir("docs", {file("a.txt", 3000)}), file("movie.mkv", 9000)}));
    SidebarView& s = sidebar();

    doubleClick(s.row(q("movie.mkv")));
    // Comparing the whole list shows that the file was opened exactly once, though the double
    // click starts with a normal click.
    EXPECT_EQ(world.desktop.opened, std::vector<std::string>{"/t/movie.mkv"});
    EXPECT_EQ(model->navigator().selected(), node({"movie.mkv"}));

    // The first click zooms into the folder and puts its file on this row; the double
    // click opens neither the folder nor that file, and the release after it does not
    // click again.
    SidebarRow* row = s.row(q("docs"));
    // After the first click the same row widget shows a.txt, so the events that follow reach a
    // different item from the one that was clicked.
    doubleClick(row);
    EXPECT_EQ(world.desktop.opened.size(), 1u);
    EXPECT_EQ(model->navigator().focus(), node({"docs"}));
    // Had the last release counted as a click, a.txt would now be selected.
    EXPECT_EQ(model->navigator().selected(), node({"movie.mkv"}));
}

TEST_F(SidebarViewTest, DraggingARowStartsAnItemDrag)
{
    open(dir("/t", {dir("docs", {file("a.txt", 3000)}), file("movie.mkv", 9000)}, 0, 10, 1));
    SidebarView& s = sidebar();
    // The label lives in the host, so its pointer position is in the host's coordinates and not in
    // the row's.
    DragLabel label(*model, host.get());
    const struct {
        const char* row;
        FSNode* dragged;
    } cases[] = {{"movie.mkv", node({"movie.mkv"})}, {"smaller objects…", nullptr}};
    for (const auto& c : cases) {
        SidebarRow* row = s.row(q(c.row));
        QTest::mousePress(row, Qt::LeftButton, {}, QPoint(20, 10));
        // Built by hand so that the left button is given as held; without that the move would be
        // mere hovering. It goes 20 pixels across and 2 down from the press, more than Qt's
        // default distance of 10 for starting a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 12), row->mapToGlobal(QPointF(40, 12)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(row, &move);
        // An aggregate row has no node to carry, so the same movement must start no drag there.
        EXPECT_EQ(model->collector().drag() ? model->collector().drag()->node : nullptr, c.dragged) << c.row;
        if (c.dragged) {   // the label follows, in the map screen's coordinates
            EXPECT_EQ(label.pointer(), QPointF(row->mapTo(host.get(), QPoint(40, 12))));
        }
        QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(40, 12));
        EXPECT_FALSE(model->collector().drag()) << c.row;
        EXPECT_EQ(model->navigator().selected(), nullptr) << c.row;   // the release of a drag is no click
    }
}

TEST_F(SidebarViewTest, RowMenus)
{
    open(dir("/t", {dir("docs", {file("a.txt", 3000)}), file("movie.mkv", 9000), hiddenSpace(5000)}, 0, 10, 1));
    SidebarView& s = sidebar();
    // Separators have no text, so a dash stands for them and their place in the menu is checked
    // too.
    const auto titles = [](QMenu& m) {
        std::vector<QString> out;
        for (QAction* a : m.actions())
            out.push_back(a->isSeparator() ? q("—") : a->text());
        return out;
    };
    const std::vector<QString> common{q("Reveal in File Manager"), q("Open"), q("Preview"), q("Copy Path"), q("—"),
                                      q("Collect for Deletion")};
    std::vector<QString> folder = common;
    // "Zoom In" goes before "Copy Path". The next index, 5, already counts it, so "Rescan Folder"
    // lands after "Copy Path" and before the separator.
    folder.insert(folder.begin() + 3, q("Zoom In"));
    folder.insert(folder.begin() + 5, q("Rescan Folder"));
    const struct {
        const char* row;
        bool has;
        std::vector<QString> items;
    } cases[] = {
        {"movie.mkv", true, common},
        {"docs", true, folder},
        {"hidden space…", false, {}},
        {"smaller objects…", false, {}},
    };
    for (const auto& c : cases) {
        QMenu menu;
        // The result tells the caller whether there is a menu to show. For hidden space and
        // aggregates it is false and the menu stays empty.
        EXPECT_EQ(s.row(q(c.row))->fillMenu(menu), c.has) << c.row;
        EXPECT_EQ(titles(menu), c.items) << c.row;
    }
}

TEST_F(SidebarViewTest, NodeMenuActions)
{
    open(dir("/t", {dir("docs", {file("a.txt", 3000)}), file("movie.mkv", 9000)}));
    // Builds a fresh menu for the node and triggers the entry with this title. It returns false if
    // there is none, which also serves to check that an entry is absent. The menu is gone on
    // return, so an action has to take effect at once.
    const auto trigger = [&](FSNode* n, const char* title) {
        QMenu menu;
        addNodeMenuItems(menu, *model, n);
        for (QAction* a : menu.actions())
            if (a->text() == q(title)) {
                a->trigger();
                return true;
            }
        return false;
    };
    FSNode* docs = node({"docs"});
    FSNode* movie = node({"movie.mkv"});

    ASSERT_TRUE(trigger(movie, "Reveal in File Manager"));
    EXPECT_EQ(world.desktop.revealed, std::vector<std::string>{"/t/movie.mkv"});
    ASSERT_TRUE(trigger(movie, "Open"));
    EXPECT_EQ(world.desktop.opened, std::vector<std::string>{"/t/movie.mkv"});
    ASSERT_TRUE(trigger(movie, "Preview"));
    EXPECT_EQ(model->previewed(), movie);
    ASSERT_TRUE(trigger(movie, "Copy Path"));
    EXPECT_EQ(world.desktop.copied, q("/t/movie.mkv"));
    EXPECT_EQ(model->toast(), q("Path copied"));
    // Only folders can be zoomed into, so a file's menu lacks the entry.
    EXPECT_FALSE(trigger(movie, "Zoom In"));
    ASSERT_TRUE(trigger(docs, "Zoom In"));
    EXPECT_EQ(model->navigator().focus(), docs);
    EXPECT_EQ(model->navigator().historyIndex(), 1);
    EXPECT_TRUE(model->navigator().transition().has_value());
    // The focus is now docs, so this collects a file outside the folder on screen: the entry acts
    // on the node it was made for.
    ASSERT_TRUE(trigger(movie, "Collect for Deletion"));
    EXPECT_EQ(model->collector().items(), std::vector<FSNode*>{movie});
}

// The sidebar's rows refer to nodes of the tree on display, so when the scan changes they must be
// replaced without touching the old nodes, which may already be freed.
TEST_F(SidebarViewTest, ReplacingTheScanOnDisplayShowsTheNewOne)
{
    open(dir("/t", {file("old", 9000)}));
    SidebarView& s = sidebar();
    ASSERT_NE(s.row(q("old")), nullptr);
    // The first tree is held by nothing but the model, so it goes as the next scan opens.
    tree.reset();
    // This stays a local variable and not the fixture's `tree`, so node() can't be used from here
    // on.
    auto next = makeTree(dir("/u", {file("new", 500)}));
    model->open(std::make_shared<ScanResult>(next, q("/u"), std::nullopt, 0, 0, q("u")));
    EXPECT_EQ(s.content().title, q("/u"));
    ASSERT_EQ(s.rows().size(), 1u);
    EXPECT_EQ(s.rows()[0]->item().name, q("new"));

    // Forgetting the scan on display leaves the view alive with nothing to show, so it must cope
    // with having no focus.
    model->forget(q("/u"));
    EXPECT_TRUE(s.rows().empty());
    EXPECT_TRUE(s.content().title.isEmpty());
}

// A folder's rescan shows under the heading while it runs, and Escape's cancel hides it.
TEST_F(SidebarViewTest, ARescanShowsWhileItRuns)
{
    open(dir("/nowhere/t", {dir("docs", {file("a", 100000)}), file("b", 100000)}));
    SidebarView& s = sidebar();
    EXPECT_FALSE(s.rescanning()->isVisible());
    model->rescanFolder(node({"docs"}));
    // The line can only be checked while the rescan runs, so the test stops here if it didn't
    // start.
    ASSERT_TRUE(model->folderRefresh().running());
    EXPECT_TRUE(s.rescanning()->isVisible());
    // No progress has been reported yet, hence 0 items.
    EXPECT_EQ(s.rescanning()->text(), QStringLiteral("Rescanning “docs” · 0 items · Esc stops"));
    model->cancelRescanFolder();
    EXPECT_FALSE(s.rescanning()->isVisible());
}

namespace {

// Every Qt warning while it lives, as text.
class QtWarnings {
public:
    // Takes the place of Qt's message handler for the life of the object and puts the earlier one
    // back at the end, so later tests print their messages as usual. Meanwhile messages are only
    // collected and not passed on.
    QtWarnings() { previous_ = qInstallMessageHandler(&QtWarnings::record); }
    ~QtWarnings() { qInstallMessageHandler(previous_); }
    // Qt takes a plain function as handler, with no pointer to an object, so the list has to be
    // static. It therefore outlives the object and has to be cleared before each use.
    static QStringList& seen()
    {
        static QStringList list;
        return list;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // Warnings and anything more serious are kept; debug and info messages are dropped.
        if (type != QtDebugMsg && type != QtInfoMsg)
            seen() << message;
    }
    QtMessageHandler previous_;
};

} // namespace

// A change mark is drawn in a smaller type than the row's: scaled in the row font's own unit,
// so no font with a size of zero or less is ever made.
TEST_F(SidebarViewTest, AChangeMarkDrawsInASmallerTypeWithoutWarnings)
{
    open(dir("/t", {file("movie.mkv", 2'000'000)}));
    QtWarnings::seen().clear();
    QtWarnings warnings;
    // The row has no parent and is never shown. grab() makes it paint into a pixmap, which is
    // enough to run the drawing code.
    SidebarRow row(*model, nullptr);
    SidebarItem item;
    item.name = q("movie.mkv");
    item.size = 2'000'000;
    // The change is what makes the row draw the mark in the smaller font; without it the test
    // would pass without reaching that code.
    item.change = ItemChange{1'000'000, 2'000'000, false};
    row.setItem(item);
    row.resize(SidebarView::sidebarWidth, row.sizeHint().height());
    row.grab();
    EXPECT_TRUE(QtWarnings::seen().isEmpty()) << QtWarnings::seen().join('\n').toStdString();
}

// A QFont has its size either in pixels or in points, and reports -1 for the unit not in use.
// Scaling that -1 would give a negative size and a Qt warning, so scaledFont() must use the unit
// that is set.
TEST(ScaledFont, KeepsTheUnitAndStaysPositive)
{
    const QFont pixels = scaledFont(systemFont(13), 0.82);
    // 13 * 0.82 = 10.66, rounded to the nearest whole pixel.
    EXPECT_EQ(pixels.pixelSize(), 11);
    QFont points;
    points.setPointSizeF(10);
    EXPECT_DOUBLE_EQ(scaledFont(points, 0.5).pointSizeF(), 5);
    // 1 * 0.1 would round to 0, which is no valid pixel size, so the result stops at 1.
    EXPECT_EQ(scaledFont(systemFont(1), 0.1).pixelSize(), 1);
}
