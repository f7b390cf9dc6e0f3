// The smaller-objects rule: which children of a folder are too narrow at the focus to get a
// segment of their own, as the chart draws and the sidebar lists them.
#include "Model/tree/SmallerObjects.h"
#include "TestTrees.h"

#include <gtest/gtest.h>

TEST(SmallerObjects, ListsTheChildrenTooNarrowForTheFocus)
{
    // 50 %, 30 %, 19.95 % and 0.05 %: only the last is under 0.4 degrees.
    auto tree = makeTree(dir("F", {file("a", 500'000), file("b", 300'000), file("c", 199'500), file("d", 500)}, 0, 7000, 3));
    FSNode* F = tree->root();
    auto smaller = SmallerObjects::of(*F, *F);
    ASSERT_EQ(smaller.nodes.size(), 1u);
    EXPECT_EQ(smaller.nodes[0], child(F, "d"));
    EXPECT_EQ(smaller.bytes, 500 + 7000);

    // A folder further down is measured against the focus, not against itself.
    auto deep = makeTree(dir("F", {dir("x", {file("x1", 5000), file("x2", 1111), file("x3", 1110)}, 0, 40), file("y", 992'739)}));
    FSNode* x = child(deep->root(), "x");
    smaller = SmallerObjects::of(*x, *deep->root());   // threshold 1111.11 bytes
    ASSERT_EQ(smaller.nodes.size(), 2u);
    EXPECT_EQ(smaller.nodes[0], child(x, "x2"));
    EXPECT_EQ(smaller.nodes[1], child(x, "x3"));
    EXPECT_EQ(smaller.bytes, 1111 + 1110 + 40);
    EXPECT_TRUE(SmallerObjects::of(*x, *x).nodes.empty());
}

TEST(SmallerObjects, AnEmptyFocusFoldsNothing)
{
    auto tree = makeTree(dir("F", {dir("x", {file("x1", 0)}, 0, 0, 2)}));
    FSNode* x = child(tree->root(), "x");
    const auto smaller = SmallerObjects::of(*x, *tree->root());
    EXPECT_TRUE(smaller.nodes.empty());
    EXPECT_EQ(smaller.bytes, 0);
}
