// Finding duplicates from the window: the copies are the scan's own items, the search runs
// in the background and can be stopped, and collecting a group's last copy asks first.
#include "FakeServices.h"
#include "TempTree.h"
#include "TestTrees.h"
#include "Views/collector/CollectorBar.h"
#include "Views/sidebar/DuplicatesSheet.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A fixture with two pairs of equal files, scanned into the model before each test body runs.
// Whatever a test changes on disk afterwards is seen by the search but not by the scanned items,
// which is how the two can be made to disagree.
class DuplicateSearchTest : public RealFilesTest {
protected:
    void SetUp() override
    {
        RealFilesTest::SetUp();
        const std::string content(300000, 'd');
        t.write("a.bin", content);
        t.folder("f");
        t.write("f/b.bin", content);
        t.write("small1", "same");
        t.write("small2", "same");   // folded: listed, but no item of its own to collect
        m = scanned(w, QString::fromStdString(t.root()));
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use
        // current() unchecked.
        ASSERT_TRUE(m->current());
    }
    void search()
    {
        m->duplicates().start();
        // Waits for any state but running, so a test that needs a finished search still has to
        // check for done.
        ASSERT_TRUE(w.scheduler.runUntil([&] { return m->duplicates().state() != DuplicateSearch::State::running; }));
    }
    FSNode* at(const char* path) const { return m->current()->root()->descendantAt(path); }

    // Members are destroyed in reverse: the model goes before the world it was scanned with, and
    // the tree outlives both.
    TempTree t;
    FakeWorld w;
    std::unique_ptr<AppModel> m;
};

}   // namespace

TEST_F(DuplicateSearchTest, CopiesAreTheScansItemsAndTheLastOneNeedsAConfirmation)
{
    search();
    ASSERT_EQ(m->duplicates().state(), DuplicateSearch::State::done);
    const auto& groups = m->duplicates().groups();
    // The larger waste comes first: 300000 bytes for the big pair, 4 for the small one. The
    // indexes below rely on that.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].copies[0].node, at("a.bin"));
    EXPECT_EQ(groups[0].copies[1].node, at("f/b.bin"));
    EXPECT_EQ(groups[1].copies[0].node, nullptr);   // a folded small file

    FSNode* a = at("a.bin");
    EXPECT_FALSE(m->duplicates().takesLastCopy(a));
    m->collector().collect(a);
    // With a.bin collected, f/b.bin is the only copy left outside the collector.
    EXPECT_TRUE(m->duplicates().takesLastCopy(at("f/b.bin")));

    // The sheet asks before taking the last copy, and a "no" leaves it.
    DuplicatesSheet sheet(*m, nullptr);
    QStringList asked;
    bool answer = false;
    // The answer is captured by reference, so changing it later changes the reply without setting
    // a new callback.
    sheet.setConfirm([&](const QString& question) {
        asked << question;
        return answer;
    });
    // Top-level rows are groups and their children are copies, matched by path in column 0.
    // Clearing first leaves no earlier choice selected.
    const auto choose = [&](const char* path) {
        sheet.tree()->clearSelection();
        for (int g = 0; g < sheet.tree()->topLevelItemCount(); ++g)
            for (int c = 0; c < sheet.tree()->topLevelItem(g)->childCount(); ++c)
                if (sheet.tree()->topLevelItem(g)->child(c)->text(0) == QString::fromLatin1(path))
                    sheet.tree()->topLevelItem(g)->child(c)->setSelected(true);
    };
    choose("f/b.bin");
    sheet.collectChosen();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(m->collector().items(), (std::vector<FSNode*>{a}));
    answer = true;
    choose("f/b.bin");
    sheet.collectChosen();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(m->collector().items().size(), 2u);
}

TEST_F(DuplicateSearchTest, ACopyChangedSinceTheScanIsNotOffered)
{
    // b.bin is replaced by another file of the same content: not the item scanned.
    t.write("f/b.new", std::string(300000, 'd'));
    // Both files exist until the rename, so the new one cannot have been given the old one's inode
    // number.
    ASSERT_EQ(::rename(t.at("f/b.new").c_str(), t.at("f/b.bin").c_str()), 0);
    search();
    ASSERT_FALSE(m->duplicates().groups().empty());
    const auto& copies = m->duplicates().groups()[0].copies;
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].node, at("a.bin"));
    // The scan's item is still found at this path and has an inode, so the null node below does
    // not come from a missing item.
    ASSERT_NE(at("f/b.bin")->inode(), 0u);
    EXPECT_EQ(copies[1].node, nullptr);
}

TEST_F(DuplicateSearchTest, ACopyIsDraggedFromTheSheetOntoTheCollector)
{
    search();
    QWidget map;
    map.resize(800, 420);
    auto* bar = new CollectorBar(*m, &map, &map);
    bar->setGeometry(40, 356, 600, 50);
    map.show();
    DuplicatesSheet sheet(*m, nullptr, &map);
    sheet.move(900, 0);
    sheet.show();
    QTreeWidgetItem* row = nullptr;
    for (int g = 0; g < sheet.tree()->topLevelItemCount(); ++g)
        for (int c = 0; c < sheet.tree()->topLevelItem(g)->childCount(); ++c)
            if (sheet.tree()->topLevelItem(g)->child(c)->text(0) == QStringLiteral("f/b.bin"))
                row = sheet.tree()->topLevelItem(g)->child(c);
    ASSERT_NE(row, nullptr);
    QWidget* viewport = sheet.tree()->viewport();
    const auto send = [&](QEvent::Type type, QPointF local, Qt::MouseButtons buttons) {
        // A move names no button of its own and a release no longer lists the left one as held, as
        // in real Qt events.
        QMouseEvent e(type, local, viewport->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    };
    const QPointF press = sheet.tree()->visualItemRect(row).center();
    // The bar's centre is (339, 380) in the map, converted to viewport coordinates because every
    // event goes to the viewport, even for a point outside it.
    const QPointF drop = viewport->mapFromGlobal(map.mapToGlobal(QPointF(bar->geometry().center())));
    send(QEvent::MouseButtonPress, press, Qt::LeftButton);
    send(QEvent::MouseMove, press + QPointF(0, 8), Qt::LeftButton);
    ASSERT_TRUE(m->collector().drag());
    EXPECT_EQ(m->collector().drag()->node, at("f/b.bin"));
    send(QEvent::MouseMove, drop, Qt::LeftButton);
    EXPECT_TRUE(m->collector().dropTargeted());
    send(QEvent::MouseButtonRelease, drop, Qt::NoButton);
    EXPECT_FALSE(m->collector().drag());
    // a.bin stays uncollected, so this drop does not take the last copy.
    ASSERT_EQ(m->collector().items().size(), 1u);
    EXPECT_EQ(m->collector().items()[0]->name(), QStringLiteral("b.bin"));
}
