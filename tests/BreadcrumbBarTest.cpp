// The breadcrumb bar on small trees: which crumbs show, what clicking them and the arrows
// does to the model, the crumbs' shape and their hover colours.
#include "FakeServices.h"
#include "TestTrees.h"
#include "Views/chart/BreadcrumbBar.h"
#include "Views/controls/Style.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Long enough that its crumb gets squeezed in the 420-wide bar of the narrow-bar test, yet fits at
// 1100.
const std::string longName = "a-folder-whose-name-goes-on-and-on-and-on-and-on-and-on-and-on-and-on";

// Every test gets its own world, model, tree and bar. SetUp opens no scan, so a test that reads
// crumbs or navigates calls openTree first, while those that only call crumbEntries or crumbPath
// can skip it. The bar holds a reference to the model, so it is declared after it and destroyed
// before it.
class BreadcrumbBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = world.model();
        // /t holds a chain l1 ⊃ l2 ⊃ … ⊃ l8, each beside a file so that zooms have room, and
        // a folder with a long name.
        Shape chain = dir("l8", {file("f8", 100)});
        // Builds the chain from the inside out: the first pass wraps l8 in l7 beside f7, the last
        // yields l1, which then goes under the root.
        for (int i = 7; i >= 1; --i)
            chain = dir("l" + std::to_string(i), {chain, file("f" + std::to_string(i), 100)});
        tree = makeTree(dir("/t", {chain, file("top", 100), dir(longName, {dir("sub", {file("f", 10)})})}));
        // The bar is built before any scan is open, so whatever it shows later has to reach it
        // through changes in the model.
        bar = std::make_unique<BreadcrumbBar>(*model);
        bar->resize(1100, BreadcrumbBar::barHeight);
        // Shown because the tests check the crumbs' visibility and click on them.
        bar->show();
    }
    void openTree(std::optional<QString> title = std::nullopt)
    {
        // The title is set before the tree is opened; without one, the root's crumb reads "/t".
        if (title)
            tree->setTitle(tree->root(), title);
        model->open(std::make_shared<ScanResult>(tree, QStringLiteral("/t"), std::nullopt, 0, 0, QStringLiteral("t")));
    }
    // The folder `depth` levels below the root.
    FSNode* level(int depth)
    {
        // Walks down by name, so level(0) is the root and level(2) is /t/l1/l2. The chain ends at
        // l8, so depth must stay within 0 to 8.
        FSNode* n = tree->root();
        for (int i = 1; i <= depth; ++i)
            n = child(n, "l" + std::to_string(i));
        return n;
    }
    std::vector<QString> titles() const
    {
        // Copied into a vector so that it compares directly with the expected lists in the tests.
        const QStringList t = bar->crumbTitles();
        return {t.begin(), t.end()};
    }
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    FakeWorld world;
    std::unique_ptr<AppModel> model;
    std::shared_ptr<FSTree> tree;
    std::unique_ptr<BreadcrumbBar> bar;
};

// Decodes UTF-8, so that the "…" of the gap crumb becomes one character.
QString q(const char* s) { return QString::fromUtf8(s); }

} // namespace

TEST_F(BreadcrumbBarTest, CrumbsFollowTheAncestryAndShortenLongOnes)
{
    openTree();
    const struct {
        int depth;
        std::vector<QString> titles;
    } cases[] = {
        {0, {q("Disks and Folders"), q("/t")}},
        {5, {q("Disks and Folders"), q("/t"), q("l1"), q("l2"), q("l3"), q("l4"), q("l5")}},
        {7, {q("Disks and Folders"), q("/t"), q("…"), q("l4"), q("l5"), q("l6"), q("l7")}},
        {8, {q("Disks and Folders"), q("/t"), q("…"), q("l5"), q("l6"), q("l7"), q("l8")}},
    };
    // The depths share one model and bar, so each step also checks that the crumbs of the previous
    // depth are replaced.
    for (const auto& c : cases) {
        model->navigator().navigate(level(c.depth), Navigator::History::record, Navigator::Motion::instant);
        // Read straight after an instant navigation, without running the event loop: the bar has
        // to be up to date by then.
        EXPECT_EQ(titles(), c.titles) << "depth " << c.depth;
        const auto crumbs = bar->crumbs();
        // Only the focus's crumb is current; only the first is primary and rounded.
        for (std::size_t i = 0; i < crumbs.size(); ++i) {
            // The i > 0 part keeps the leading "Disks and Folders" crumb from counting as current,
            // even if it stood alone.
            EXPECT_EQ(crumbs[i]->isCurrent(), i + 1 == crumbs.size() && i > 0) << "depth " << c.depth << " crumb " << i;
            EXPECT_EQ(crumbs[i]->isPrimary(), i == 0);
            EXPECT_EQ(crumbs[i]->isFirst(), i == 0);
            EXPECT_TRUE(crumbs[i]->isVisible());
        }
    }
}

TEST_F(BreadcrumbBarTest, TheRootShowsItsTitleWhenItHasOne)
{
    openTree(q("Data Disk"));
    EXPECT_EQ(titles(), (std::vector<QString>{q("Disks and Folders"), q("Data Disk")}));
    EXPECT_TRUE(bar->crumb(q("Data Disk"))->isCurrent());
}

// Up to six folders come back unchanged. From seven on, the result is the root, a null for the gap
// and the last four: seven folders drop a[1] and a[2], nine drop a[1] to a[4]. The "Disks and
// Folders" crumb is not part of this list.
TEST_F(BreadcrumbBarTest, CrumbEntriesOfShortAndLongAncestries)
{
    std::vector<FSNode*> a;
    for (int i = 0; i <= 8; ++i)
        a.push_back(level(i));
    const auto first = [&](int n) { return std::vector<FSNode*>(a.begin(), a.begin() + n); };
    EXPECT_EQ(crumbEntries({}), std::vector<FSNode*>{});
    EXPECT_EQ(crumbEntries(first(1)), first(1));
    EXPECT_EQ(crumbEntries(first(6)), first(6));
    EXPECT_EQ(crumbEntries(first(7)), (std::vector<FSNode*>{a[0], nullptr, a[3], a[4], a[5], a[6]}));
    EXPECT_EQ(crumbEntries(first(9)), (std::vector<FSNode*>{a[0], nullptr, a[5], a[6], a[7], a[8]}));
}

TEST_F(BreadcrumbBarTest, BackAndForwardFollowTheHistory)
{
    openTree();
    EXPECT_FALSE(bar->backButton()->isEnabled());
    EXPECT_FALSE(bar->forwardButton()->isEnabled());

    // Opening the scan left one history entry at index 0; this adds a second at index 1, so only
    // the back arrow has somewhere to go.
    model->navigator().navigate(level(2), Navigator::History::record, Navigator::Motion::instant);
    EXPECT_TRUE(bar->backButton()->isEnabled());
    EXPECT_FALSE(bar->forwardButton()->isEnabled());

    click(bar->backButton());
    EXPECT_EQ(model->navigator().focus(), level(0));
    EXPECT_FALSE(bar->backButton()->isEnabled());
    EXPECT_TRUE(bar->forwardButton()->isEnabled());

    click(bar->forwardButton());
    EXPECT_EQ(model->navigator().focus(), level(2));
    EXPECT_TRUE(bar->backButton()->isEnabled());
    EXPECT_FALSE(bar->forwardButton()->isEnabled());

    // A disabled arrow does nothing when clicked.
    click(bar->forwardButton());
    // Still 1, the index of the last of the two entries: the click neither moved past the end nor
    // added an entry.
    EXPECT_EQ(model->navigator().historyIndex(), 1);
}

TEST_F(BreadcrumbBarTest, ClickingTheRootZoomsOutWithANewHistoryEntry)
{
    openTree();
    model->navigator().navigate(level(3), Navigator::History::record, Navigator::Motion::instant);
    // With the intro finished, the transition found after the click can only come from the click.
    world.scheduler.advance(1);   // the intro is over
    ASSERT_EQ(model->navigator().history().size(), 2u);

    click(bar->crumb(q("/t")));
    EXPECT_EQ(model->navigator().focus(), level(0));
    // The entries are now the root, l3 and the root again. The crumb appends a visit instead of
    // stepping back to index 0, as the back arrow would.
    EXPECT_EQ(model->navigator().history().size(), 3u);
    EXPECT_EQ(model->navigator().historyIndex(), 2);
    EXPECT_TRUE(model->navigator().transition().has_value());   // animated
    EXPECT_EQ(titles(), (std::vector<QString>{q("Disks and Folders"), q("/t")}));
}

TEST_F(BreadcrumbBarTest, TheGapAndTheCurrentCrumbDoNothing)
{
    openTree();
    // Eight folders from /t to l7 are over the limit of six, so l1 to l3 fall into the gap.
    model->navigator().navigate(level(7), Navigator::History::record, Navigator::Motion::instant);
    const auto history = model->navigator().history();

    click(bar->crumb(q("…")));
    click(bar->crumb(q("l7")));
    EXPECT_EQ(model->navigator().focus(), level(7));
    EXPECT_EQ(model->navigator().history(), history);
    EXPECT_EQ(model->screen(), Screen::map);
}

TEST_F(BreadcrumbBarTest, ClickingAMiddleCrumbZoomsThere)
{
    openTree();
    model->navigator().navigate(level(7), Navigator::History::record, Navigator::Motion::instant);
    click(bar->crumb(q("l5")));
    EXPECT_EQ(model->navigator().focus(), level(5));
    // Only six folders remain from /t to l5, so the gap goes and l1 to l3 show again.
    EXPECT_EQ(titles(), (std::vector<QString>{q("Disks and Folders"), q("/t"), q("l1"), q("l2"), q("l3"), q("l4"), q("l5")}));
}

TEST_F(BreadcrumbBarTest, TheFirstCrumbLeavesForTheDisks)
{
    openTree();
    click(bar->crumb(q("Disks and Folders")));
    EXPECT_EQ(model->screen(), Screen::disks);
}

TEST_F(BreadcrumbBarTest, CrumbShapes)
{
    // The rectangle spans x 10 to 110. Point and notch are both 7 deep, so the slopes start at x
    // 103 and the notch's tip lies at x 17.
    const QRectF r(10, 0, 100, 22);   // midY 11
    const QPainterPath first = crumbPath(r, CrumbPosition::first), other = crumbPath(r, CrumbPosition::inner);
    const struct {
        QPointF at;
        bool inFirst;
        bool inOther;
    } cases[] = {
        {{10.3, 0.3}, false, true},    // top-left corner: rounded away only on the first crumb
        {{10.3, 21.7}, false, true},   // bottom-left corner likewise
        {{12, 11}, true, false},       // in the notch of the others
        {{16.5, 11}, true, false},     // just short of the notch's tip
        {{17.5, 11}, true, true},      // just past it
        {{107, 11}, true, true},       // inside the point
        {{108, 2}, false, false},      // beside the point's slope
        {{108, 20}, false, false},
        {{60, 11}, true, true},
    };
    // At y 2 the slope has reached x 103 + 7 × 2 / 11, about 104.3, so (108, 2) is outside. At y
    // 0.3 the notch reaches only x 10.2, so (10.3, 0.3) is still inside an inner crumb.
    for (const auto& c : cases) {
        EXPECT_EQ(first.contains(c.at), c.inFirst) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(other.contains(c.at), c.inOther) << c.at.x() << "," << c.at.y();
    }
    EXPECT_EQ(first.boundingRect(), r);
    EXPECT_EQ(other.boundingRect(), r);
    // The point's tip sits at the right edge's middle, 7 beyond where the slopes start.
    EXPECT_EQ(other.elementAt(1), QPointF(103, 0));
    // Looked up by index, so these checks also depend on the order in which crumbPath adds its
    // corners.
    EXPECT_EQ(other.elementAt(2), QPointF(110, 11));
    EXPECT_EQ(other.elementAt(5), QPointF(17, 11));
}

TEST_F(BreadcrumbBarTest, HoverChangesTheFill)
{
    openTree();
    model->navigator().navigate(level(1), Navigator::History::record, Navigator::Motion::instant);
    Crumb* disks = bar->crumb(q("Disks and Folders"));
    Crumb* root = bar->crumb(q("/t"));
    Crumb* current = bar->crumb(q("l1"));
    EXPECT_EQ(disks->fillColor(), qcolor(Palette::accent, 1.0));
    EXPECT_EQ(root->fillColor(), white(0.04));
    EXPECT_EQ(current->fillColor(), white(0.08));

    // The events are sent directly to each crumb, so the result doesn't depend on where the real
    // pointer is.
    for (Crumb* c : {disks, root, current}) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), c->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(c, &enter);
    }
    EXPECT_EQ(disks->fillColor(), qcolor(Palette::accent, 0.85));
    EXPECT_EQ(root->fillColor(), white(0.12));
    EXPECT_EQ(current->fillColor(), white(0.12));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(root, &leave);
    EXPECT_EQ(root->fillColor(), white(0.04));
}

TEST_F(BreadcrumbBarTest, CrumbsSitInOrderWithTheDragAreaLast)
{
    openTree();
    model->navigator().navigate(level(2), Navigator::History::record, Navigator::Motion::instant);
    // Lets pending layout work finish before positions are read.
    QApplication::processEvents();
    const auto crumbs = bar->crumbs();
    EXPECT_EQ(bar->height(), 40);
    EXPECT_GT(crumbs.front()->x(), bar->forwardButton()->geometry().right());
    // QRect::right() is x + width - 1, hence the extra 1: a crumb at x 100 that is 50 wide has
    // right 149, and the next starts at 154.
    for (std::size_t i = 1; i < crumbs.size(); ++i)
        EXPECT_EQ(crumbs[i]->x(), crumbs[i - 1]->geometry().right() + 1 + 4) << i;   // 4 apart
    EXPECT_EQ(bar->dragArea()->x(), crumbs.back()->geometry().right() + 1 + 4);
    EXPECT_GT(bar->dragArea()->width(), 300);
    // Pressing the empty area moves the window and changes nothing in the model.
    QTest::mousePress(bar->dragArea(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(bar->dragArea(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(model->navigator().focus(), level(2));
}

TEST_F(BreadcrumbBarTest, InANarrowBarTheLongestNamesGiveWay)
{
    openTree();
    FSNode* sub = child(child(tree->root(), longName), "sub");
    model->navigator().navigate(sub, Navigator::History::record, Navigator::Motion::instant);
    const struct {
        int width;
        bool squeezed;
    } cases[] = {{1100, false}, {420, true}};
    for (const auto& c : cases) {
        bar->resize(c.width, BreadcrumbBar::barHeight);
        const auto crumbs = bar->crumbs();
        ASSERT_EQ(crumbs.size(), 4u);
        Crumb* longOne = crumbs[2];
        EXPECT_EQ(longOne->title(), QString::fromStdString(longName));
        // Below its size hint means squeezed: expected at 420, not at 1100.
        EXPECT_EQ(longOne->width() < longOne->sizeHint().width(), c.squeezed) << c.width;
        // The short names keep their width; everything stays inside the bar.
        for (Crumb* other : {crumbs[0], crumbs[1], crumbs[3]})
            EXPECT_EQ(other->width(), other->sizeHint().width()) << c.width << " " << other->title().toStdString();
        // Keeps 14 free at the right edge: at width 420 the last crumb may reach 406.
        EXPECT_LE(crumbs.back()->geometry().right(), c.width - 14) << c.width;
        EXPECT_GE(bar->dragArea()->width(), 0);
    }
}
