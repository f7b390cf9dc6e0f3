/*
 * Checks how a scan accounts for space the volume reports as used but the walk did not reach.
 * Small trees with known sizes go through HiddenSpace::add, which puts the difference under the
 * root as one extra node if it is large enough, and the root's size, item count and child order
 * are then read back. Whether a scan covers a whole volume is tested separately, on paths alone.
 */
#include "Model/walk/ScanResult.h"
#include "TestTrees.h"

#include <gtest/gtest.h>

namespace {

// A volume root whose walk reached `walked` bytes in two children of 40 % and 60 %.
std::shared_ptr<FSTree> walkedTree(std::int64_t walked)
{
    // The second child takes the remainder, so rounding in the division never makes the two differ
    // from `walked` in sum.
    return makeTree(dir("/", {file("a", walked / 5 * 2), file("b", walked - walked / 5 * 2)}));
}

} // namespace

TEST(HiddenSpace, OnlySpaceBeyondTheThresholdGetsANode)
{
    struct Case { std::int64_t used, walked; std::int64_t node; };
    const Case cases[] = {
        {500'000'000'000, 499'000'000'000, 0},                  // 1 GB below 1.25 GB
        {500'000'000'000, 498'000'000'000, 2'000'000'000},
        {300'000'000, 299'500'000, 0},                          // 500 KB below the 1 MB floor
        {300'000'000, 298'000'000, 2'000'000},
        {0, 1'000'000, 0},                                      // nothing reported as used
    };
    for (const Case& c : cases) {
        auto tree = walkedTree(c.walked);
        FSNode* node = HiddenSpace::add(*tree, c.used);
        EXPECT_EQ(node ? node->size() : 0, c.node) << c.used << " " << c.walked;
        EXPECT_EQ(tree->root()->size(), c.node ? c.used : c.walked);
        // Root and two files make three; the added node is not counted as an item.
        EXPECT_EQ(tree->root()->itemCount(), 3);
        if (node) {
            EXPECT_EQ(node->kind(), FSNode::Kind::hidden);
            EXPECT_EQ(node->parent(), tree->root());
            EXPECT_EQ(node->name(), "hidden space");
        }
    }
    EXPECT_EQ(HiddenSpace::threshold(500'000'000'000), 1'250'000'000);
}

TEST(HiddenSpace, TheNodeGoesBehindChildrenOfItsOwnSize)
{
    auto tree = makeTree(dir("/", {file("big", 5'000'000), file("same", 2'000'000), file("less", 1'000'000)}));
    // 10,000,000 used less 8,000,000 walked gives a node of 2,000,000, a tie with "same", which
    // stays in front.
    FSNode* node = HiddenSpace::add(*tree, 10'000'000);
    ASSERT_TRUE(node);
    EXPECT_EQ(names(tree->root()), (std::vector<std::string>{"big", "same", "hidden space", "less"}));
    // A later detach and reattach of a sibling still finds room.
    FSNode* less = child(tree->root(), "less");
    less->detach();
    less->reattach();
    EXPECT_EQ(tree->root()->children().size(), 4u);
    EXPECT_EQ(tree->root()->size(), 10'000'000);
}

TEST(HiddenSpace, OnlyAScanOfTheMountPointIsAVolumeScan)
{
    VolumeInfo v;
    v.path = QStringLiteral("/media/usb");
    EXPECT_TRUE(HiddenSpace::isVolumeScan(QStringLiteral("/media/usb"), v));
    EXPECT_FALSE(HiddenSpace::isVolumeScan(QStringLiteral("/media/usb/photos"), v));
    EXPECT_FALSE(HiddenSpace::isVolumeScan(QStringLiteral("/media/usb"), std::nullopt));
}
