/*
 * Checks the tree of scanned items on small hand-written trees: how a node's path, text name and
 * share of a root are derived, and how sizes, item counts and sibling order follow when nodes are
 * taken out, put back or resized. Each test builds its own tree with makeTree, reaches nodes
 * through child or children, then compares exact numbers. The detach tests depend on their order
 * of calls, since each expectation builds on the state the previous call left.
 */
#include "Model/tree/FSNode.h"
#include "TestTrees.h"

#include <gtest/gtest.h>

using Names = std::vector<std::string>;

TEST(FSNode, PathJoinsNamesBelowTheScannedPath)
{
    // The root's name already ends in a slash, so joining must not add another: "/Users", not
    // "//Users".
    auto slash = makeTree(dir("/", {dir("Users", {dir("a", {})})}));
    FSNode* users = child(slash->root(), "Users");
    EXPECT_EQ(slash->root()->path(), "/");
    EXPECT_EQ(users->path(), "/Users");
    EXPECT_EQ(child(users, "a")->path(), "/Users/a");

    // Here the root's name is itself a path, and names below it are appended with one slash.
    auto folder = makeTree(dir("/Users", {dir("a", {})}));
    EXPECT_EQ(child(folder->root(), "a")->path(), "/Users/a");
    EXPECT_EQ(folder->root()->path(), "/Users");
}

TEST(FSNode, NamesKeepTheirBytesForPathsAndShowReplacementsAsText)
{
    // A lone 0xE9 is not valid UTF-8. The path must keep that byte to name the same file on disk,
    // while the text shows U+FFFD, whose UTF-8 bytes are EF BF BD.
    auto tree = makeTree(dir("/t", {file("caf\xe9", 1)}));
    FSNode* f = tree->root()->children()[0];
    EXPECT_EQ(f->nativePath(), "/t/caf\xe9");
    EXPECT_EQ(f->name(), QString::fromUtf8("caf\xef\xbf\xbd"));
}

TEST(FSNode, RangeIsTheShareOfTheReferenceRoot)
{
    auto tree = makeTree(dir("/r", {file("a", 50), file("b", 30), file("c", 20)}));
    FSNode* root = tree->root();
    EXPECT_EQ(root->range(root), std::make_optional(std::pair{0.0, 1.0}));
    // Siblings are laid end to end by size: a takes 50 of 100, so b starts at 0.5 and its 30 ends
    // at 0.8.
    EXPECT_EQ(child(root, "b")->range(root), std::make_optional(std::pair{0.5, 0.8}));

    // A root that is not above the node gives no range.
    auto other = makeTree(dir("/o", {file("x", 5)}));
    EXPECT_FALSE(child(root, "b")->range(other->root()).has_value());

    // With a total of 0 there is nothing to divide by, so the result is empty rather than a
    // number.
    auto empty = makeTree(dir("/e", {file("z", 0)}));
    EXPECT_FALSE(child(empty->root(), "z")->range(empty->root()).has_value());
}

TEST(FSNode, DetachAndReattachKeepEveryTotalAbove)
{
    // top (own 1) > folder (own 0, 100 bytes, 9 items) > {victim 10 bytes/3 items, ...}
    auto tree = makeTree(dir("/top", {
        dir("folder", {dir("victim", {file("v1", 6), file("v2", 4)}),
                       file("same", 10), file("big", 60),
                       dir("rest", {file("r", 20)}, 0, 0, 2)}),
    }, 1));
    FSNode* top = tree->root();
    FSNode* folder = child(top, "folder");
    FSNode* victim = child(folder, "victim");
    ASSERT_EQ(folder->size(), 100);
    ASSERT_EQ(folder->itemCount(), 10);

    victim->detach();
    EXPECT_TRUE(victim->detached());
    EXPECT_EQ(folder->size(), 90);
    EXPECT_EQ(folder->itemCount(), 7);
    // The loss reaches every ancestor: 101 - 10 bytes here, and 11 - 3 items below, as victim
    // counts itself and its two files.
    EXPECT_EQ(top->size(), 91);
    EXPECT_EQ(top->itemCount(), 8);
    EXPECT_EQ(names(folder), (Names{"big", "rest", "same"}));
    EXPECT_EQ(victim->path(), "/top/folder/victim");   // a detached node still knows where it was

    victim->detach();   // a second detach changes nothing
    EXPECT_EQ(folder->size(), 90);

    victim->reattach();
    EXPECT_FALSE(victim->detached());
    EXPECT_EQ(folder->size(), 100);
    EXPECT_EQ(top->itemCount(), 11);
    EXPECT_EQ(names(folder), (Names{"big", "rest", "same", "victim"}));   // after its equal

    victim->reattach();   // not detached: nothing happens
    EXPECT_EQ(folder->size(), 100);
    tree->root()->detach();   // a root has no parent: nothing happens
    EXPECT_FALSE(tree->root()->detached());
}

// An item taken out (collected) whose files are charged anew meanwhile (a folder beside it
// walked again) grows up to itself only: it is not in the totals above until it is back.
TEST(FSNode, GrowingInsideADetachedItemStopsAtIt)
{
    auto tree = makeTree(dir("/top", {dir("folder", {dir("victim", {file("v1", 6), file("v2", 4)}), file("big", 60)})}, 1));
    FSNode* folder = child(tree->root(), "folder");
    FSNode* victim = child(folder, "victim");
    victim->detach();
    // v1 loses 6 bytes while victim is out: victim drops from 10 to 4, but folder stays at 60 and
    // the root at 61.
    const std::pair<FSNode*, std::int64_t> growth[] = {{child(victim, "v1"), -6}};
    tree->grow(growth);
    EXPECT_EQ(victim->size(), 4);
    EXPECT_EQ(folder->size(), 60);
    EXPECT_EQ(tree->root()->size(), 61);
    // Reattaching adds victim's present 4 bytes, not the 10 it left with: 60 + 4 and 61 + 4.
    victim->reattach();
    EXPECT_EQ(folder->size(), 64);
    EXPECT_EQ(tree->root()->size(), 65);
}

TEST(FSNode, AFolderThatShrinksMovesBehindItsSiblings)
{
    auto tree = makeTree(dir("/r", {dir("a", {file("a1", 40), file("a2", 30)}), dir("b", {file("b1", 50)})}));
    FSNode* a = child(tree->root(), "a");
    ASSERT_EQ(names(tree->root()), (Names{"a", "b"}));
    // a falls from 70 to 30, below b's 50, so the change must reorder the parent's children as
    // well as its totals.
    child(a, "a1")->detach();
    EXPECT_EQ(names(tree->root()), (Names{"b", "a"}));
    EXPECT_EQ(tree->root()->size(), 80);
}

TEST(FSNode, AncestryAndDescendants)
{
    auto tree = makeTree(dir("/r", {dir("a", {file("f", 1)})}));
    FSNode* a = child(tree->root(), "a");
    FSNode* f = child(a, "f");
    // Ancestry runs from the root down and ends with the node itself.
    EXPECT_EQ(f->ancestry(), (std::vector<FSNode*>{tree->root(), a, f}));
    // A node counts as its own descendant.
    EXPECT_TRUE(f->isDescendant(f));
    EXPECT_TRUE(f->isDescendant(tree->root()));
    EXPECT_FALSE(a->isDescendant(f));
}

TEST(FSNode, TitlesLiveOnTheRootOnly)
{
    auto tree = makeTree(dir("/", {file("x", 1)}));
    EXPECT_FALSE(tree->root()->title().has_value());
    // The title is kept apart from the name, which stays "/" afterwards.
    tree->setTitle(tree->root(), QStringLiteral("Disk"));
    EXPECT_EQ(tree->root()->title(), QStringLiteral("Disk"));
    EXPECT_EQ(tree->root()->name(), "/");
    EXPECT_FALSE(tree->root()->children()[0]->title().has_value());
}
