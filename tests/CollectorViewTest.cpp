// The collector bar, its circle and the list of collected items, as real widgets on a
// small map screen, driven by the model's clock and by mouse events.
#include "FakeServices.h"
#include "Model/tree/Format.h"
#include "Model/store/ScanStore.h"
#include "TestTrees.h"
#include "Views/collector/ItemDrag.h"
#include "Views/collector/CollectorBar.h"
#include "Views/collector/CollectorList.h"
#include "Views/controls/Style.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

// Compares red, green and blue separately and leaves out alpha. The limit itself still passes:
// with a tolerance of 10, 100 matches 110 but not 111.
bool near(const QColor& a, const QColor& b, int tolerance = 10)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

::testing::AssertionResult looksLike(const QColor& seen, const Rgb& expected, int tolerance = 10)
{
    if (near(seen, qcolor(expected), tolerance))
        return ::testing::AssertionSuccess();
    // Prints both colours as hex names, so a failed pixel check can be read without looking at the
    // picture.
    return ::testing::AssertionFailure() << "pixel is " << seen.name().toStdString() << ", expected "
                                         << qcolor(expected).name().toStdString();
}

// A mouse event sent straight to a widget, through its event filters.
void mouse(QWidget* w, QEvent::Type type, QPointF local, Qt::MouseButtons buttons)
{
    // Derived from the local point, so that a handler reading either position sees the same place.
    const QPointF global = w->mapToGlobal(local);
    // Qt names no button as the cause of a move, only the buttons held. `buttons` is the state
    // after the event, which is why a release is sent with none.
    QMouseEvent e(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    // Delivered synchronously: the handlers have run by the time this returns, so the model can be
    // checked on the next line.
    QApplication::sendEvent(w, &e);
}

// Opens an invented tree in the model, with no scan and no real files behind it, and lays the bar
// and the list out on a shown widget of fixed size. Tests act through the collector or through
// mouse events, then read back the texts shown, the geometry and painted pixels. Time does not
// pass by itself: a test advances the world's scheduler and fires the widgets' clocks by hand.
class CollectorViewTest : public ::testing::Test {
protected:
    // A map screen 800 × 420 with the list above the bar, as the map screen lays them out.
    void SetUp() override
    {
        // GIO moves deleted items to the home Trash under XDG_DATA_HOME: a folder of the test's own.
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        model = world.model();
        // Under an empty temporary folder, so that no deletion can reach a real file.
        root = files.path() + QStringLiteral("/t");
        // The sizes are chosen for their sums. big and half make 1.5 GB, p and q make exactly 1 GB
        // so that p alone is 42.9 percent, and r and s make 100 bytes so that r alone is 29
        // percent.
        tree = makeTree(dir(root.toStdString(), {
            file("big", 1'000'000'000),
            file("half", 500'000'000),
            file("p", 429'000'000),
            file("q", 571'000'000),
            file("r", 29),
            file("s", 71),
            dir("d", {file("x", 10)}),
        }));
        model->open(std::make_shared<ScanResult>(tree, root, std::nullopt, 0, 0, QStringLiteral("t")));

        map.resize(800, 420);
        map.setAutoFillBackground(true);
        QPalette palette = map.palette();
        // A known colour behind the widgets, so that sampled pixels do not depend on the desktop's
        // theme.
        palette.setColor(QPalette::Window, qcolor(Palette::bg));
        map.setPalette(palette);
        list = new CollectorList(*model, &map, &map);
        // The list ends at y 354 and the bar starts at 356. The sample points below and the drop
        // points in the tests are worked out from these numbers.
        list->setGeometry(40, 0, 700, 420 - 66);
        bar = new CollectorBar(*model, &map, &map);
        bar->setGeometry(40, 356, 600, 50);
        map.show();
    }

    // Finds an item directly under the root, and gives null while that item is collected. A test
    // that needs the pointer afterwards has to fetch it before collecting.
    FSNode* node(const char* name) { return child(tree->root(), name); }
    // Paints the whole map anew on each call, so it shows the current state. Map coordinates serve
    // as image coordinates, which holds at a device pixel ratio of 1.
    QColor pixel(QPoint at) { return map.grab().toImage().pixelColor(at); }
    // Circle centre and capsule sample point in the map's coordinates.
    QPoint circleCentre() const { return bar->pos() + QPoint(23, 25); }
    // With the bar at (40, 356) and 600 wide this is (620, 381), near the right end and far from
    // the circle's centre at (63, 381).
    QPoint capsuleSpot() const { return bar->pos() + QPoint(bar->width() - 20, 25); }
    void finishCircleAnimation()
    {
        // Jumps to the end of the animation instead of waiting for it. Reaching the end applies
        // the final value and stops the animation, which the checks on ticking() rely on.
        auto* animation = bar->circle()->findChild<QVariantAnimation*>();
        ASSERT_NE(animation, nullptr);
        animation->setCurrentTime(animation->duration());
    }
    // What the bar's 0.05-second clock does when it fires.
    void tick()
    {
        // Only direct children are searched, so that a timer belonging to a widget inside the bar
        // is not taken for the bar's own.
        auto* timer = bar->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(timer && timer->isActive());
        // The signal is invoked by name because QTimer does not let outside code emit it. No real
        // time passes, so advance the scheduler before calling this if the count is meant to
        // change.
        QMetaObject::invokeMethod(timer, "timeout");
    }

    // Both folders are declared first and so removed last, after the model that works with paths
    // inside them.
    QTemporaryDir data, files;
    FakeWorld world;
    std::unique_ptr<AppModel> model;
    std::shared_ptr<FSTree> tree;
    QString root;
    // Declared after the model and so destroyed before it, together with the bar and the list,
    // which are its children and refer to the model.
    QWidget map;
    CollectorBar* bar = nullptr;
    CollectorList* list = nullptr;
};

} // namespace

TEST_F(CollectorViewTest, EmptyBarInvitesADropAndIgnoresClicks)
{
    EXPECT_EQ(bar->shown().texts, QStringList{QStringLiteral("Drag and drop files here to collect them")});
    EXPECT_EQ(bar->circle()->content().kind, CollectorCircle::Content::Kind::dot);
    EXPECT_FALSE(bar->shown().chevron);
    EXPECT_FALSE(bar->deleteButton()->isVisible());
    EXPECT_TRUE(looksLike(pixel(circleCentre()), Palette::accent));   // the blue dot
    EXPECT_TRUE(looksLike(pixel(capsuleSpot()), Palette::panel));

    // The point lies on the capsule, where the same click opens the list once something has been
    // collected.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(200, 25));
    EXPECT_FALSE(model->collector().expanded());
}

TEST_F(CollectorViewTest, ADragOverTheBarGrowsTheCircleAndLightsTheCapsule)
{
    // The circle's centre is 25 pixels below the bar's top edge, so 30 above the centre is 5
    // pixels outside the bar. The calm colour is taken before the drag for comparison.
    const QPoint glowSpot = circleCentre() + QPoint(0, -30);
    const QColor calm = pixel(glowSpot);
    model->collector().beginDrag(node("big"), DragState::Source::chart);
    model->collector().dragOver(DropTarget::collector);
    ASSERT_TRUE(model->collector().dropTargeted());
    EXPECT_EQ(bar->shown().texts, QStringList{QStringLiteral("Release to collect")});
    EXPECT_TRUE(bar->circle()->targeted());
    EXPECT_TRUE(bar->circle()->ticking());   // the change is animated
    finishCircleAnimation();
    EXPECT_DOUBLE_EQ(bar->circle()->scale(), 1.12);
    EXPECT_FALSE(bar->circle()->ticking());   // nothing runs once it has settled
    EXPECT_TRUE(looksLike(pixel(capsuleSpot()), Palette::panelHi));
    // Still inside the circle but clear of the dot in its middle, so this samples the circle's
    // fill, which lights up with the capsule.
    EXPECT_TRUE(looksLike(pixel(circleCentre() + QPoint(0, 14)), Palette::panelHi));
    // The glow reaches above the bar's own edge, in the ring's blue.
    const QColor glow = pixel(glowSpot);
    // Compares how far blue exceeds red rather than the brightness, so a glow that was merely
    // lighter would not pass.
    EXPECT_GT(glow.blue() - glow.red(), calm.blue() - calm.red() + 15);

    model->collector().dragOver(DropTarget::none);   // away again
    EXPECT_FALSE(bar->circle()->targeted());
    finishCircleAnimation();
    EXPECT_DOUBLE_EQ(bar->circle()->scale(), 1.0);
    EXPECT_EQ(bar->shown().texts, QStringList{QStringLiteral("Drag and drop files here to collect them")});
    EXPECT_TRUE(looksLike(pixel(capsuleSpot()), Palette::panel));
}

TEST_F(CollectorViewTest, CollectedItemsShowTheirTotalAndCount)
{
    struct Case {
        std::vector<const char*> items;
        QString number;
        QString unit;
        QStringList texts;
    };
    // The unit stays with its number, in the circle.
    const std::vector<Case> cases{
        {{"big", "half"}, "1.5", "GB", {"collected", "· 2 items"}},
        {{"half"}, "500", "MB", {"collected", "· 1 item"}},
        {{"d"}, "10", "bytes", {"collected", "· 1 item"}},
    };
    for (const Case& c : cases) {
        // Comes first in each round because node() finds only items that are in the tree, and half
        // is used by two cases.
        model->collector().putAllBack();
        for (const char* name : c.items)
            model->collector().collect(node(name));
        SCOPED_TRACE(c.texts.join(' ').toStdString());
        EXPECT_EQ(bar->circle()->content().kind, CollectorCircle::Content::Kind::text);
        EXPECT_EQ(bar->circle()->content().text, c.number);
        EXPECT_EQ(bar->circle()->content().unit, c.unit);
        EXPECT_EQ(bar->shown().texts, c.texts);
        // The circle and the capsule divide the total between them on screen; the description has
        // to join number, unit and text into one phrase.
        EXPECT_TRUE(bar->accessibleDescription().startsWith(c.number + ' ' + c.unit + " collected"))
            << bar->accessibleDescription().toStdString();
        EXPECT_TRUE(bar->shown().chevron);
        EXPECT_FALSE(bar->shown().chevronDown);
        EXPECT_TRUE(bar->deleteButton()->isVisible());
    }
}

TEST_F(CollectorViewTest, ClickingTheCapsuleOpensAndClosesTheList)
{
    model->collector().collect(node("big"));
    // Position (200, 25) is right of the circle, on the capsule itself.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(200, 25));
    EXPECT_TRUE(model->collector().expanded());
    EXPECT_TRUE(bar->shown().chevronDown);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(200, 25));
    EXPECT_FALSE(model->collector().expanded());
    EXPECT_FALSE(bar->shown().chevronDown);
    // The circle is not part of the capsule.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(20, 25));
    EXPECT_FALSE(model->collector().expanded());
}

TEST_F(CollectorViewTest, DeleteCountsDownWithAShrinkingRedRing)
{
    struct Case {
        bool forever;
        QStringList texts;
    };
    const std::vector<Case> cases{
        {false, {"seconds to start.", "1.5 GB will go to the Trash."}},
        {true, {"seconds to start.", "The files will be", "deleted forever!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forever);
        model->collector().collect(node("big"));
        model->collector().collect(node("half"));
        model->collector().setDeleteForever(c.forever);
        // The clock must run only during a countdown, so it is checked before the start, during it
        // and after the stop.
        EXPECT_FALSE(bar->countdownTicking());
        QTest::mouseClick(bar->deleteButton(), Qt::LeftButton);
        ASSERT_EQ(model->collector().deletion().kind, Deletion::Kind::countdown);
        EXPECT_TRUE(bar->countdownTicking());
        EXPECT_EQ(bar->circle()->content().text, QStringLiteral("5"));
        EXPECT_EQ(bar->shown().texts, c.texts);
        EXPECT_FALSE(bar->deleteButton()->isVisible());
        EXPECT_TRUE(bar->stopButton()->isVisible());
        // Two points on the ring, at 3 and at 9 o'clock, 23 pixels from the centre. Both are red
        // while the ring is whole.
        const QPoint east = circleCentre() + QPoint(23, 0), west = circleCentre() - QPoint(23, 0);
        EXPECT_TRUE(looksLike(pixel(east), Palette::danger, 40));
        EXPECT_TRUE(looksLike(pixel(west), Palette::danger, 40));

        // The count is rounded up: after 0.5 seconds 4.5 remain and it still says 5, and only
        // after a full second does it say 4.
        world.scheduler.advance(0.5);
        tick();
        EXPECT_EQ(bar->circle()->content().text, QStringLiteral("5"));
        world.scheduler.advance(0.5);
        tick();
        EXPECT_EQ(bar->circle()->content().text, QStringLiteral("4"));
        EXPECT_EQ(bar->shown().texts.first(), QStringLiteral("seconds to start."));
        world.scheduler.advance(1.5);   // half the time: the ring runs from 12 to 6 o'clock
        tick();
        EXPECT_DOUBLE_EQ(bar->circle()->trim(), 0.5);
        EXPECT_TRUE(looksLike(pixel(east), Palette::danger, 40));
        // The tolerance is wider here because the check is negative: the pixel has to be clearly
        // different from the red, not just a shade off.
        EXPECT_FALSE(looksLike(pixel(west), Palette::danger, 80));
        // Altogether 4.5 of the 5 seconds are now gone, and the half second left is rounded up to
        // 1.
        world.scheduler.advance(2.0);   // the last second: the noun follows the count
        tick();
        EXPECT_EQ(bar->circle()->content().text, QStringLiteral("1"));
        EXPECT_EQ(bar->shown().texts.first(), QStringLiteral("second to start."));

        QTest::mouseClick(bar->stopButton(), Qt::LeftButton);
        EXPECT_TRUE(model->collector().deletion().isIdle());
        EXPECT_FALSE(bar->countdownTicking());
        EXPECT_EQ(bar->shown().texts, (QStringList{"collected", "· 2 items"}));
        // Returns both items to the tree, where the next case looks them up again.
        model->collector().putAllBack();
    }
}

TEST_F(CollectorViewTest, RunningDeletionShowsTheTruncatedPercentBesideASpinner)
{
    struct Case {
        const char* first;
        const char* second;
        bool forever;
        QString text;
    };
    const std::vector<Case> cases{
        {"p", "q", false, QStringLiteral("Moving to the Trash… 42%")},   // 429 MB of 1 GB after the first item
        {"p", "q", true, QStringLiteral("Deleting… 42%")},
        {"r", "s", false, QStringLiteral("Moving to the Trash… 29%")},   // 0.29 × 100 is a hair below 29
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        model->collector().collect(node(c.first));
        model->collector().collect(node(c.second));
        model->collector().setDeleteForever(c.forever);
        QStringList midway;
        bool spinning = false;
        // The text in question is shown only between two items, so it is read from inside the
        // signal. Qt calls slots in the order they were connected, and this one is connected after
        // SetUp built the bar.
        auto seen = QObject::connect(&model->collector(), &Collector::deletionChanged, [&] {
            const Deletion& d = model->collector().deletion();
            // The strict bounds leave out the start and the end, so with two items only the state
            // after the first one is recorded.
            if (d.kind == Deletion::Kind::running && d.fraction > 0 && d.fraction < 1) {
                midway = bar->shown().texts;
                spinning = bar->circle()->spinning() && bar->circle()->ticking();
            }
        });
        model->collector().requestDelete();
        // Lets the whole countdown run out, which turns the request into a running deletion.
        world.scheduler.advance(5.0);
        ASSERT_TRUE(world.scheduler.runUntil([&] { return model->collector().deletion().isIdle(); }));
        // The slot holds references to variables of this round, so it must be cut off before they
        // go out of scope.
        QObject::disconnect(seen);
        EXPECT_EQ(midway, QStringList{c.text});
        EXPECT_TRUE(spinning);
        EXPECT_FALSE(bar->circle()->spinning());
        EXPECT_FALSE(bar->circle()->ticking());   // the spinner stops with the deletion
        EXPECT_FALSE(bar->countdownTicking());
        // The second case collects p and q again, so they have to be back in the tree by then.
        model->collector().putAllBack();
    }
}

// The label of a dragged item follows the pointer but never leaves the map screen, even
// at its bottom edge over the collector bar.
TEST_F(CollectorViewTest, TheDragLabelStaysInsideTheMap)
{
    DragLabel label(*model, &map);
    label.setGeometry(map.rect());
    model->collector().beginDrag(node("big"), DragState::Source::chart);
    // One point with room on all sides, one close to the bottom right corner and one outside the
    // map altogether; the box must be moved inwards for the last two.
    for (const QPointF at : {QPointF(100, 100), QPointF(795, 415), QPointF(-20, -20)}) {
        label.follow(at);
        const QRectF box = label.box();
        EXPECT_FALSE(box.isEmpty());
        EXPECT_TRUE(QRectF(map.rect()).contains(box)) << at.x() << "," << at.y();
    }
    label.follow(QPointF(100, 100));
    // The offset is 14 to the right and 8 down: (100, 100) gives (114, 108).
    EXPECT_EQ(label.box().topLeft(), QPointF(114, 108));   // below and right of the pointer
    model->collector().endDrag(DropTarget::none);
}

TEST_F(CollectorViewTest, BarAndListFindTheirFramesInMapCoordinates)
{
    QWidget column(&map);
    column.setGeometry(10, 20, 700, 400);
    CollectorBar inner(*model, &map, &column);
    inner.setGeometry(30, 300, 500, 50);
    column.show();
    // The column's position plus the bar's within it: 10 + 30 and 20 + 300.
    EXPECT_EQ(inner.frameInMap(), QRectF(40, 320, 500, 50));
    // Only the column gets a move event here; the bar's own geometry inside it is unchanged, so
    // its frame in the map has to be updated through its ancestors.
    column.move(15, 20);   // an ancestor moves: so does the bar in the map
    EXPECT_EQ(inner.frameInMap(), QRectF(45, 320, 500, 50));
    inner.resize(520, 50);
    EXPECT_EQ(inner.frameInMap(), QRectF(45, 320, 520, 50));
    // Within 16 points of the bar a drag is over the collector; the list's panel counts as itself.
    const QRectF frame = *inner.frameInMap();
    const QRectF listPanel(100, 100, 300, 100);
    // The frame starts at (45, 320), so this is (29, 304). The margin includes its limit and
    // applies on both axes at once, so the corner of the widened rectangle counts.
    EXPECT_EQ(dropTargetAt(frame.topLeft() - QPointF(16, 16), frame, listPanel), DropTarget::collector);
    EXPECT_EQ(dropTargetAt(frame.topLeft() - QPointF(16.5, 0), frame, listPanel), DropTarget::none);
    EXPECT_EQ(dropTargetAt(frame.bottomRight() + QPointF(15.9, 15.9), frame, listPanel), DropTarget::collector);
    // Inside the list's panel and far from the bar. The same point without a panel, as in the next
    // check, is over nothing.
    EXPECT_EQ(dropTargetAt(QPointF(150, 150), frame, listPanel), DropTarget::collectorList);
    EXPECT_EQ(dropTargetAt(QPointF(150, 150), frame, std::nullopt), DropTarget::none);
    // The circle rises above the bar's column but stays below what the map laid on top later.
    QWidget overlay(&map);
    overlay.show();
    // Moving the bar makes its circle take its place again, and that must not lift it over the
    // overlay created in the meantime.
    inner.move(30, 290);
    // Qt keeps sibling widgets in this list in stacking order, the last one on top, so a higher
    // index means nearer to the viewer.
    const QObjectList& order = map.children();
    EXPECT_GT(order.indexOf(inner.circle()), order.indexOf(&column));
    EXPECT_LT(order.indexOf(inner.circle()), order.indexOf(&overlay));

    model->collector().collect(node("big"));
    const QRect panel = list->panelRect();
    // The list is 700 wide. From a left edge of 56 there would be 644 left, so the limit of 560
    // decides the width.
    EXPECT_EQ(panel.left(), 56);
    EXPECT_EQ(panel.width(), 560);
    // QRect's bottom() is the last row inside the rectangle, so height - 1 means that the panel
    // reaches the widget's lower edge.
    EXPECT_EQ(panel.bottom(), list->height() - 1);
    EXPECT_EQ(list->panelInMap(), QRectF(panel.translated(list->pos())));
    list->move(40, 10);
    EXPECT_EQ(list->panelInMap(), QRectF(panel.translated(QPoint(40, 10))));
    CollectorList innerList(*model, &map, &column);
    innerList.setGeometry(0, 0, 680, 200);
    innerList.show();
    // The inner list sits at the column's origin, so the column's new position alone is the
    // distance from its own coordinates to the map's.
    column.move(25, 30);   // an ancestor of the list moves
    EXPECT_EQ(innerList.panelInMap(), QRectF(innerList.panelRect().translated(QPoint(25, 30))));
}

TEST_F(CollectorViewTest, TheListIsNeverWiderThan560AndScrollsBeyond220)
{
    list->resize(1000, list->height());
    EXPECT_EQ(list->panelRect().width(), 560);
    list->resize(400, list->height());
    // Below the limit the panel gives up 56 of the widget's width: 400 leaves 344.
    EXPECT_EQ(list->panelRect().width(), 400 - 56);

    // The sizes rise with the number, so rows sorted by size, largest first, would come out in the
    // opposite order to the one checked at the end.
    auto kids = std::vector{file("f0", 1000)};
    for (int i = 1; i < 12; ++i)
        kids.push_back(file("f" + std::to_string(i), 1000 + i));
    auto many = makeTree(dir(root.toStdString(), kids));
    model->open(std::make_shared<ScanResult>(many, root, std::nullopt, 0, 0, QStringLiteral("t")));
    // The height with nothing collected serves as the baseline, so the checks below see only what
    // the rows add.
    const int empty = list->sizeHint().height();
    for (int i = 0; i < 9; ++i)
        model->collector().collect(child(many->root(), "f" + std::to_string(i)));
    // Nine rows still fit and count in full, while eleven would pass 220 and are held at it. A
    // change of rowHeight can break either half of this.
    EXPECT_EQ(list->sizeHint().height(), empty + 9 * CollectedRow::rowHeight);
    model->collector().collect(child(many->root(), "f9"));
    model->collector().collect(child(many->root(), "f10"));
    EXPECT_EQ(list->sizeHint().height(), empty + 220);
    // The list only hints at its height; whoever lays it out has to apply it, and here that is the
    // test.
    list->resize(list->width(), list->sizeHint().height());
    EXPECT_EQ(list->rowsArea()->height(), 220);
    QCoreApplication::sendPostedEvents();   // the rows' layout settles
    EXPECT_EQ(list->rowsArea()->widget()->height(), 11 * CollectedRow::rowHeight);
    EXPECT_EQ(list->rowsArea()->verticalScrollBar()->maximum(), 11 * CollectedRow::rowHeight - 220);   // the rest scrolls
    ASSERT_EQ(list->rows().size(), 11u);
    EXPECT_EQ(list->rows().front()->node()->name(), QStringLiteral("f0"));   // in collector order
    EXPECT_EQ(list->rows().back()->node()->name(), QStringLiteral("f10"));
}

TEST_F(CollectorViewTest, RowsPutBackFromTheirButtonAndMenu)
{
    model->collector().collect(node("big"));
    model->collector().collect(node("half"));
    ASSERT_EQ(list->rows().size(), 2u);
    CollectedRow* first = list->rows()[0];
    EXPECT_EQ(first->node(), model->collector().items()[0]);
    // Collecting takes the item out of its folder, which is why the row is compared with the
    // collector's own entry above.
    EXPECT_EQ(node("big"), nullptr);   // collected: out of the tree
    EXPECT_EQ(first->toolTip(), root + QStringLiteral("/big"));
    EXPECT_EQ(first->putBackButton()->toolTip(), QStringLiteral("Put back"));

    auto menu = first->makeMenu();
    QStringList titles;
    for (QAction* a : menu->actions())
        titles << a->text();
    // The order matters beyond looks: the actions are triggered by these positions below.
    EXPECT_EQ(titles, (QStringList{"Put Back", "Reveal in File Manager", "Preview"}));
    menu->actions()[2]->trigger();
    ASSERT_TRUE(model->previewed());
    EXPECT_EQ(model->previewed()->path(), root + QStringLiteral("/big"));
    menu->actions()[1]->trigger();
    EXPECT_EQ(world.desktop.revealed, std::vector<std::string>{(root + QStringLiteral("/big")).toStdString()});
    // Triggered last, because it removes the item whose row and menu the other two actions were
    // tried on.
    menu->actions()[0]->trigger();
    EXPECT_EQ(model->collector().items().size(), 1u);
    EXPECT_EQ(node("big")->size(), 1'000'000'000);   // back in the tree

    // The rows are fetched again, since the list has changed and half's row is now the first.
    CollectedRow* second = list->rows()[0];
    QTest::mouseClick(second->putBackButton(), Qt::LeftButton);
    EXPECT_TRUE(model->collector().items().empty());
    EXPECT_FALSE(model->collector().expanded());
}

TEST_F(CollectorViewTest, HoveringARowLightsItAndItsPutBackButton)
{
    model->collector().collect(node("big"));
    list->resize(list->width(), list->sizeHint().height());
    CollectedRow* row = list->rows().at(0);
    // Two pixels below the row's top edge at half its width, away from the text, so that the
    // sample is plain background.
    const QPoint spot = row->mapTo(&map, QPoint(row->width() / 2, 2));
    const QColor before = pixel(spot);
    EXPECT_FALSE(row->hovered());
    // Sent by hand, so the result does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(row, &enter);
    EXPECT_TRUE(row->hovered());
    EXPECT_GT(pixel(spot).lightness(), before.lightness());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
    EXPECT_FALSE(row->hovered());
    // Compared exactly, with no tolerance: no trace of the highlight may stay behind.
    EXPECT_EQ(pixel(spot), before);
}

TEST_F(CollectorViewTest, TooltipWritesTheHomeFolderAsTilde)
{
    // Only the path matters. The tree is invented, so nothing is created in the home folder.
    const QString home = QDir::homePath() + QStringLiteral("/orbisight-fixture");
    auto homeTree = makeTree(dir(home.toStdString(), {file("a", 10), file("b", 5)}));
    model->open(std::make_shared<ScanResult>(homeTree, home, std::nullopt, 0, 0, QStringLiteral("h")));
    model->collector().collect(child(homeTree->root(), "a"));
    ASSERT_EQ(list->rows().size(), 1u);
    EXPECT_EQ(list->rows()[0]->toolTip(), QStringLiteral("~/orbisight-fixture/a"));
}

TEST_F(CollectorViewTest, ADraggedRowIsPutBackUnlessDroppedOnTheBarOrTheList)
{
    struct Case {
        const char* where;
        QPointF drop;   // in the map
        bool staysCollected;
    };
    const std::vector<Case> cases{
        {"far from both", {400, 40}, false},
        {"on the bar", {300, 380}, true},
        {"within the bar's margin", {300, 345}, true},
        {"back on the open list", {300, 0}, true},   // replaced below by a point on the panel
    };
    // Taken by copy, because the cases are constant and the last one gets its drop point filled in
    // below.
    for (Case c : cases) {
        SCOPED_TRACE(c.where);
        model->collector().collect(node("big"));
        model->collector().setExpanded(true);
        list->resize(list->width(), list->sizeHint().height());
        // Places the list's lower edge 10 pixels above the bar, whose top is at 356.
        list->move(40, 356 - 10 - list->height());
        // The panel's centre is known only after the list has been sized and moved, so it cannot
        // stand in the table.
        if (std::string(c.where) == "back on the open list")
            c.drop = QPointF(list->mapTo(&map, list->panelRect().center()));
        CollectedRow* row = list->rows().at(0);
        // The row's corner in the map. Subtracting it turns a drop point given in map coordinates
        // into the row's own, which the events need.
        const QPointF origin(row->mapTo(&map, QPoint()));
        const QPointF press(20, 10);
        mouse(row, QEvent::MouseButtonPress, press, Qt::LeftButton);
        // A move of 8 pixels with the button held is enough to turn the press into a drag.
        mouse(row, QEvent::MouseMove, press + QPointF(0, -8), Qt::LeftButton);
        ASSERT_TRUE(model->collector().drag());
        EXPECT_EQ(model->collector().drag()->source, DragState::Source::collector);
        mouse(row, QEvent::MouseMove, c.drop - origin, Qt::LeftButton);
        EXPECT_FALSE(model->collector().dropTargeted());   // a collected row never targets the bar
        mouse(row, QEvent::MouseButtonRelease, c.drop - origin, Qt::NoButton);
        EXPECT_FALSE(model->collector().drag());
        EXPECT_EQ(!model->collector().items().empty(), c.staysCollected);
        // The item is in exactly one place afterwards, either in the collector or back in the
        // tree.
        EXPECT_EQ(node("big") != nullptr, !c.staysCollected);
        // Widgets given to deleteLater() go only when their event is delivered, and no event loop
        // runs here, so old rows would otherwise pile up from case to case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        model->collector().putAllBack();
    }
}

TEST_F(CollectorViewTest, DeleteImmediatelyIsBoundToTheModel)
{
    model->collector().collect(node("big"));
    QAbstractButton* box = list->deleteForeverBox();
    EXPECT_EQ(box->text(), QStringLiteral("Delete immediately (skip the Trash)"));
    EXPECT_FALSE(box->isChecked());
    // Near the left edge at half the height, where the box itself is drawn, as the widget may be
    // wider than its label.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    EXPECT_TRUE(model->collector().deleteForever());
    // The binding goes the other way too: a change in the model has to clear the box.
    model->collector().setDeleteForever(false);
    EXPECT_FALSE(box->isChecked());
}

TEST_F(CollectorViewTest, PutAllBackDoesNothingWhileADeletionIsPending)
{
    model->collector().collect(node("big"));
    model->collector().collect(node("half"));
    EXPECT_EQ(list->putAllBackButton()->text(), QStringLiteral("Put All Back"));
    // The scheduler is not advanced, so the deletion stays in its countdown while the button is
    // tried.
    model->collector().requestDelete();
    QTest::mouseClick(list->putAllBackButton(), Qt::LeftButton);
    EXPECT_EQ(model->collector().items().size(), 2u);
    model->collector().stopDelete();
    // The same click now works, so it was the pending deletion that held it back and not the
    // button's place or state.
    QTest::mouseClick(list->putAllBackButton(), Qt::LeftButton);
    EXPECT_TRUE(model->collector().items().empty());
    EXPECT_EQ(node("big")->size(), 1'000'000'000);
    EXPECT_TRUE(list->rows().empty());
}

// A file dropped from the file manager onto the bar, as a file:// URL, is collected when it is
// in the scan on screen; one from elsewhere is refused with a notice.
TEST_F(CollectorViewTest, AFileDroppedFromOutsideIsCollectedWhenItIsInTheScan)
{
    // Plays a whole drop, the entering event and then the drop itself, and returns whether the bar
    // accepted the latter. That says nothing about whether the file was collected.
    const auto drop = [&](const QString& path) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at(200, 25);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
        return event.isAccepted();
    };
    // Fetched before the drop, as node() no longer finds the item once it is collected.
    FSNode* half = node("half");
    EXPECT_TRUE(drop(root + QStringLiteral("/half")));
    EXPECT_EQ(model->collector().items(), std::vector<FSNode*>{half});
    // The event is accepted even for a file outside the scan; the refusal shows in the unchanged
    // items and in the notice, which names the file without its folder.
    EXPECT_TRUE(drop(QStringLiteral("/nowhere/else.bin")));
    EXPECT_EQ(model->collector().items(), std::vector<FSNode*>{half});
    EXPECT_EQ(model->toast(), QStringLiteral("“else.bin” is not in the scan on screen"));
}
