// What the keyboard's selection does when its item is collected: it goes on to the segment
// beside it, so that Delete, Delete, Delete collects one item after another, and nothing
// collected stays selected.
#include "ShownScan.h"

#include <gtest/gtest.h>

namespace {

class CollectSelectionTest : public ShownScan {};

} // namespace

TEST_F(CollectSelectionTest, TheSelectionGoesOnToTheSegmentBeside)
{
    AppModel& m = open(dir("/t", {file("a", 500000), file("b", 300000), dir("c", {file("d", 150000)})}));
    FSNode *a = node({"a"}), *b = node({"b"}), *c = node({"c"}), *d = node({"c", "d"});
    Navigator& nav = m.navigator();
    nav.setSelected(a);
    const FSNode* beside = Navigator::stepFrom(a, nav.focus(), Navigator::Step::next);
    ASSERT_TRUE(beside);
    m.collector().collect(a);
    ASSERT_TRUE(m.collector().isCollected(a));
    EXPECT_EQ(nav.selected(), beside);

    // A selection inside a collected folder goes on past the folder.
    nav.setSelected(d);
    m.collector().collect(c);
    ASSERT_TRUE(m.collector().isCollected(c));
    EXPECT_EQ(nav.selected(), b);

    // The last item of the ring leaves nothing selected.
    m.collector().collect(b);
    ASSERT_TRUE(m.collector().isCollected(b));
    EXPECT_EQ(nav.selected(), nullptr);
}
