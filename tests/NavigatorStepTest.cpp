// Moving the selection from the keyboard: neighbours round a ring, the parent, the largest
// child, over the segments the chart draws.
#include "Model/session/Navigator.h"

#include "TestTrees.h"

#include <gtest/gtest.h>

namespace {

using Step = Navigator::Step;

// Ring 1: a (600), b (300), c (100), tiny (1, too narrow to draw). Ring 2: a1, a2, b1.
Shape sample()
{
    return dir("root", {dir("a", {file("a1", 400), file("a2", 200)}), dir("b", {file("b1", 300)}), file("c", 100),
                        file("tiny", 1)});
}

struct StepCase {
    std::vector<const char*> from;   // empty: nothing selected
    Step step;
    std::vector<const char*> to;     // empty: nowhere to go
};

FSNode* at(FSNode* root, const std::vector<const char*>& path)
{
    FSNode* n = root;
    for (const char* name : path)
        n = child(n, name);
    return n;
}

TEST(NavigatorStep, RingNeighboursParentAndLargestChild)
{
    const auto tree = makeTree(sample());
    FSNode* root = tree->root();
    const StepCase cases[] = {
        {{}, Step::next, {"a"}},                      // nothing selected: the largest segment
        {{}, Step::outward, {"a"}},
        {{"a"}, Step::next, {"b"}},
        {{"b"}, Step::next, {"c"}},
        {{"c"}, Step::next, {"a"}},                   // round the circle, past the narrow one
        {{"a"}, Step::previous, {"c"}},
        {{"a", "a2"}, Step::next, {"b", "b1"}},       // across folders within the ring
        {{"b", "b1"}, Step::next, {"a", "a1"}},
        {{"a", "a1"}, Step::previous, {"b", "b1"}},
        {{"a"}, Step::outward, {"a", "a1"}},
        {{"a", "a2"}, Step::inward, {"a"}},
        {{"a"}, Step::inward, {}},                    // its parent is the centre
        {{"c"}, Step::outward, {}},
        {{"tiny"}, Step::next, {"a"}},                // not drawn: as if nothing were selected
    };
    for (const StepCase& c : cases) {
        FSNode* from = c.from.empty() ? nullptr : at(root, c.from);
        FSNode* expected = c.to.empty() ? nullptr : at(root, c.to);
        EXPECT_EQ(Navigator::stepFrom(from, root, c.step), expected)
            << (from ? from->rawName() : "nothing") << " step " << int(c.step);
    }
}

TEST(NavigatorStep, TheRingIsThatOfTheFocus)
{
    const auto tree = makeTree(sample());
    FSNode* a = child(tree->root(), "a");
    EXPECT_EQ(Navigator::stepFrom(child(a, "a1"), a, Step::next), child(a, "a2"));
    EXPECT_EQ(Navigator::stepFrom(child(a, "a2"), a, Step::next), child(a, "a1"));
    // Outside the focus: not drawn, so the step starts from the focus's largest child.
    EXPECT_EQ(Navigator::stepFrom(child(tree->root(), "b"), a, Step::next), child(a, "a1"));
}

} // namespace
