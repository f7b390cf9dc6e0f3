// Collecting the last copy of a duplicated file asks first, whatever the route: the collector
// holds the question until the user answers, and the window puts it to the user.
#include "FakeServices.h"
#include "TempTree.h"
#include "Views/collector/CollectConfirm.h"
#include "Views/controls/Controls.h"
#include "Views/sidebar/TypesPanel.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Builds a real temporary tree with two files of equal content and one that stands alone, and has
// the model scan it before each test. A test usually runs search() first, so that the collector
// can know which copies belong together, then collects items by path and reads the collector's
// question, its answer's effect and its items.
class CollectConfirmTest : public RealFilesTest {
protected:
    void SetUp() override
    {
        RealFilesTest::SetUp();
        // The same 300000 bytes go into a.mkv and f/b.mkv, which makes them the single group that
        // search() expects. solo.mkv differs in size and content, so it belongs to no group.
        const std::string content(300000, 'd');
        t.write("a.mkv", content);
        t.folder("f");
        t.write("f/b.mkv", content);
        t.write("solo.mkv", std::string(200000, 's'));
        m = scanned(w, QString::fromStdString(t.root()));
        // at() goes through current(), so a failed scan must end here; a fatal failure in SetUp
        // keeps the test body from running.
        ASSERT_TRUE(m->current());
    }
    // Drives the scheduler until the search is no longer running, so that its groups are complete
    // when this returns. An ASSERT that fails in here leaves only this helper, not the calling
    // test.
    void search()
    {
        m->duplicates().start();
        ASSERT_TRUE(w.scheduler.runUntil([&] { return m->duplicates().state() != DuplicateSearch::State::running; }));
        ASSERT_EQ(m->duplicates().groups().size(), 1u);
    }
    FSNode* at(const char* path) const { return m->current()->root()->descendantAt(path); }
    // Looks through the collector's items by path instead of asking the tree, since a collected
    // item is no longer found there.
    bool collected(const char* path) const
    {
        const auto& items = m->collector().items();
        return std::any_of(items.begin(), items.end(), [&](const FSNode* n) { return n->nativePath() == t.at(path); });
    }

    TempTree t;
    FakeWorld w;
    // Declared last and so destroyed first, while the world and the files it was made with still
    // exist.
    std::unique_ptr<AppModel> m;
};

// Each way an item reaches the collector, as the window drives it.
struct Route {
    const char* label;
    // Gets both the node and its full path, because a drop from outside knows nothing but a path
    // while the other routes work on the node or on the whole type.
    std::function<void(AppModel& m, FSNode* node, const std::string& path)> take;
};

const Route routes[] = {
    {"menu and Delete key",
     [](AppModel& m, FSNode* node, const std::string&) {
         // Moves to the item's folder first and selects afterwards, so for f/b.mkv the focus is f
         // when the selection is set and collected.
         m.navigator().navigate(node->parent(), Navigator::History::record, Navigator::Motion::instant);
         m.navigator().setSelected(node);
         m.collector().collect(m.navigator().itemInQuestion());
     }},
    {"drag onto the collector",
     [](AppModel& m, FSNode* node, const std::string&) {
         m.collector().beginDrag(node, DragState::Source::chart);
         m.collector().dragOver(DropTarget::collector);
         m.collector().endDrag(DropTarget::collector);
     }},
    {"drop from the file manager", [](AppModel& m, FSNode*, const std::string& path) { m.collectDropped({path}); }},
    {"Collect All of the type lens",
     [](AppModel& m, FSNode*, const std::string&) {
         // The type has to be chosen before the click, as Collect All takes what the lens shows.
         // With a.mkv already collected, f/b.mkv is the video left for it.
         m.typeLens().setShown(true);
         m.typeLens().choose(FileType::video);
         TypesPanel panel(m, nullptr);
         for (PillButton* b : panel.findChildren<PillButton*>())
             if (b->text() == QStringLiteral("Collect All"))
                 b->click();
     }},
};

}   // namespace

TEST_F(CollectConfirmTest, EveryRouteAsksBeforeTheLastCopyAndCollectsOnlyOnYes)
{
    search();
    // The first copy goes without a question, because f/b.mkv still remains outside the collector.
    m->collector().collect(at("a.mkv"));
    ASSERT_TRUE(collected("a.mkv"));
    EXPECT_EQ(m->collector().question(), nullptr);
    for (const Route& r : routes) {
        // No comes before yes: a refused file stays in the tree, so the same route can take it
        // again and must ask again.
        for (const bool yes : {false, true}) {
            r.take(*m, at("f/b.mkv"), t.at("f/b.mkv"));
            // Read only until the answer below, after which there is no question to point to.
            const CollectQuestion* q = m->collector().question();
            ASSERT_NE(q, nullptr) << r.label;
            EXPECT_EQ(q->below, "f/b.mkv") << r.label;
            EXPECT_TRUE(q->text.contains(QStringLiteral("b.mkv"))) << r.label;
            EXPECT_FALSE(collected("f/b.mkv")) << r.label;
            m->collector().answer(yes);
            EXPECT_EQ(m->collector().question(), nullptr) << r.label;
            EXPECT_EQ(collected("f/b.mkv"), yes) << r.label;
        }
        // Puts the next route in the same position: everything back, then a.mkv taken again so
        // that f/b.mkv is once more the last copy.
        m->collector().putAllBack();
        m->collector().collect(at("a.mkv"));
        ASSERT_TRUE(collected("a.mkv")) << r.label;
    }
}

TEST_F(CollectConfirmTest, AFolderHoldingTheLastCopyAsksToo)
{
    search();
    m->collector().collect(at("a.mkv"));
    m->collector().collect(at("f"));
    ASSERT_NE(m->collector().question(), nullptr);
    // The question names the folder that was taken, not the copy inside it.
    EXPECT_EQ(m->collector().question()->below, "f");
    EXPECT_FALSE(collected("f"));
    m->collector().answer(true);
    EXPECT_TRUE(collected("f"));
    // One copy of many taken, or a file of no group: nothing to ask.
    m->collector().putAllBack();
    // This time a.mkv is back in the tree, so the folder holds one copy of two and can go without
    // asking.
    m->collector().collect(at("f"));
    m->collector().collect(at("solo.mkv"));
    EXPECT_EQ(m->collector().question(), nullptr);
    EXPECT_TRUE(collected("f"));
    EXPECT_TRUE(collected("solo.mkv"));
}

// Takes both copies by each route without calling search(), so no duplicate groups have been found
// and nothing can be recognised as a last copy.
TEST_F(CollectConfirmTest, WithNoSearchDoneNothingAsks)
{
    for (const Route& r : routes) {
        m->collector().collect(at("a.mkv"));
        r.take(*m, at("f/b.mkv"), t.at("f/b.mkv"));
        EXPECT_EQ(m->collector().question(), nullptr) << r.label;
        EXPECT_TRUE(collected("f/b.mkv")) << r.label;
        m->collector().putAllBack();
    }
}

TEST_F(CollectConfirmTest, TheWindowPutsTheQuestionAndAnswersIt)
{
    search();
    QWidget window;
    CollectConfirm confirm(m->collector(), &window);
    QStringList asked;
    // Stands in for the dialog: it notes the question's text and answers yes at once, so the test
    // needs no user.
    confirm.setAsk([&](const QString& question) {
        asked << question;
        return true;
    });
    m->collector().collect(at("a.mkv"));
    m->collector().collect(at("f/b.mkv"));
    EXPECT_TRUE(asked.isEmpty());   // once the route has returned
    // The question is put from the event loop, so this call both asks it and passes the answer on
    // to the collector.
    QCoreApplication::processEvents();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(collected("f/b.mkv"));
    EXPECT_EQ(m->collector().question(), nullptr);
}

TEST_F(CollectConfirmTest, AnotherScanOnScreenDropsTheQuestion)
{
    search();
    m->collector().collect(at("a.mkv"));
    m->collector().collect(at("f/b.mkv"));
    ASSERT_NE(m->collector().question(), nullptr);
    m->collector().release();
    EXPECT_EQ(m->collector().question(), nullptr);
    // A yes that arrives after the question was dropped must not collect the file.
    m->collector().answer(true);
    EXPECT_FALSE(collected("f/b.mkv"));
}
