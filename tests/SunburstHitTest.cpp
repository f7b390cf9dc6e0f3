// What lies under a point of the ring chart: the targets of the still view, the minimum
// angle, ring boundaries, and the hit test's agreement with the drawing's pixels.
#include "Views/chart/Sunburst.h"

#include "ChartPixels.h"
#include "TestTrees.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// F (1000): A 500 [0, .5) with a1 file 300, a2 folder 150 (a21 file 150), a3 file 49 and 1
// own; B file 250 [.5, .75); H hidden 150 [.75, .9); D folder 90 [.9, .99) with d1 file 60,
// ten 1-unit files and 20 own (its arc [.96, .99) on ring 1); t 1 and 9 small [.99, 1).
struct HitFixture {
    std::shared_ptr<FSTree> tree = makeTree(dir("F", {
        dir("A", {file("a1", 300 * unit), dir("a2", {file("a21", 150 * unit)}), file("a3", 49 * unit)}, 1 * unit),
        file("B", 250 * unit),
        hidden("H", 150 * unit),
        dir("D", {file("d1", 60 * unit), file("e0", unit), file("e1", unit), file("e2", unit), file("e3", unit),
                  file("e4", unit), file("e5", unit), file("e6", unit), file("e7", unit), file("e8", unit), file("e9", unit)},
            20 * unit),
        file("t", unit),
    }, 0, 9 * unit, 3));
    FSNode* F = tree->root();
};

std::optional<HoverTarget> hitAt(double f, double r, FSNode* focus)
{
    return Sunburst::hit(polar(f, r), area, focus);
}

} // namespace

TEST(SunburstHit, TargetsOfTheStillView)
{
    HitFixture t;
    FSNode* F = t.F;
    FSNode* A = child(F, "A");
    ASSERT_EQ(F->size(), 1000 * unit);
    const auto node = HoverTarget::node;
    const auto smaller = HoverTarget::smaller;
    struct Case {
        const char* what;
        QPointF at;
        std::optional<HoverTarget> expected;
    };
    const std::vector<Case> cases = {
        {"ring 0 just below 3 o'clock", {470, 305}, node(A)},
        {"the centre", {400, 300}, HoverTarget::center()},
        {"beyond the outer ring", {690, 300}, std::nullopt},
        {"far outside", {0, 0}, std::nullopt},
        {"exactly 3 o'clock on ring 0", {400 + mid(0), 300}, node(A)},
        {"exactly 3 o'clock on ring 1", {400 + mid(1), 300}, node(child(A, "a1"))},
        {"9 o'clock: A ends, B starts", {400 - mid(0), 300}, node(child(F, "B"))},
        {"12 o'clock: B ends, H starts", {400, 300 - mid(0)}, node(child(F, "H"))},
        {"a folder on ring 1", polar(0.375, mid(1)), node(child(A, "a2"))},
        {"a file on ring 2", polar(0.375, mid(2)), node(at(A, {"a2", "a21"}))},
        {"beyond that file", polar(0.375, mid(3)), std::nullopt},
        {"a file on ring 0", polar(0.6, mid(0)), node(child(F, "B"))},
        {"beyond a file on ring 0", polar(0.6, mid(1)), std::nullopt},
        {"hidden space on ring 0", polar(0.8, mid(0)), node(child(F, "H"))},
        {"beyond hidden space", polar(0.8, mid(1)), std::nullopt},
        {"beyond hidden space, far out", polar(0.8, mid(10)), std::nullopt},
        {"a narrow file in A's span: A's arc is 1 unit, too narrow", polar(0.4995, mid(1)), std::nullopt},
        {"D's arc on ring 1", polar(0.975, mid(1)), smaller(child(F, "D"))},
        {"D's arc is not on ring 2", polar(0.975, mid(2)), std::nullopt},
        {"D's arc is not D", polar(0.975, mid(0)), node(child(F, "D"))},
        {"F's arc on ring 0", polar(0.995, mid(0)), smaller(F)},
        {"nothing beyond F's arc", polar(0.995, mid(1)), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sunburst::hit(c.at, area, F), c.expected) << c.what;

    // The remainder after the last drawn child is under 0.4 degrees: nothing there.
    auto narrow = makeTree(dir("F", {file("x", 999'000), file("y", 500)}, 0, 500, 1));
    EXPECT_EQ(hitAt(0.9995, mid(0), narrow->root()), std::nullopt);
    EXPECT_EQ(hitAt(0.5, mid(0), narrow->root()), node(child(narrow->root(), "x")));
}

// The same 0.4-degree limit as the drawing: a child exactly that wide is hit, one just
// narrower folds into its parent's arc, here too narrow itself to be hit.
TEST(SunburstHit, TheMinimumAngleIsHitAndNothingNarrower)
{
    struct Case {
        std::int64_t bytes;   // of 900,000
        bool hit;
    };
    for (const Case& c : {Case{1000, true}, Case{999, false}}) {
        auto tree = makeTree(dir("root", {file("big", 900'000 - c.bytes), chain("narrow", 10, c.bytes)}));
        FSNode* narrow = child(tree->root(), "narrow0");
        const double middle = 1 - double(c.bytes) / 900'000 / 2;
        for (int ring : {0, 4, 10}) {
            FSNode* expected = narrow;
            for (int i = 0; i < ring; ++i)
                expected = expected->children()[0];
            EXPECT_EQ(hitAt(middle, mid(ring), tree->root()),
                      c.hit ? std::optional(HoverTarget::node(expected)) : std::nullopt)
                << c.bytes << " ring " << ring;
        }
    }
}

// A point on a ring boundary belongs to the outer ring; at exactly c it is ring 0.
TEST(SunburstHit, RingBoundariesBelongToTheOuterRing)
{
    auto tree = makeTree(dir("root", {chain("c", 11, 1000 * unit)}));
    std::vector<FSNode*> ring{tree->root()->children()[0]};
    while (!ring.back()->children().empty())
        ring.push_back(ring.back()->children()[0]);
    ASSERT_EQ(ring.size(), 12u);

    // At 3 o'clock, x − 400 is exact, so these are the two distances either side of B(k).
    for (int k = 0; k <= 11; ++k) {
        double x = 400 + geo.boundary(k);
        while (x - 400 < geo.boundary(k))
            x = std::nextafter(x, 1000.0);
        while (std::nextafter(x, 0.0) - 400 >= geo.boundary(k))
            x = std::nextafter(x, 0.0);
        const auto onOrAfter = Sunburst::hit({x, 300}, area, tree->root());
        const auto before = Sunburst::hit({std::nextafter(x, 0.0), 300}, area, tree->root());
        EXPECT_EQ(onOrAfter, k <= 10 ? std::optional(HoverTarget::node(ring[k])) : std::nullopt) << k;
        EXPECT_EQ(before, k == 0 ? HoverTarget::center() : HoverTarget::node(ring[k - 1])) << k;
    }

    // Around a centre at the origin the distances are the boundaries themselves.
    const QSizeF none(0, 0);
    const RingGeometry g(none);
    for (int k = 0; k <= 11; ++k) {
        const auto expected = k <= 10 ? std::optional(HoverTarget::node(ring[k])) : std::nullopt;
        EXPECT_EQ(Sunburst::hit({g.boundary(k), 0}, none, tree->root()), expected) << k;
    }
}

TEST(SunburstHit, FocusWithoutSizeOrChildren)
{
    auto tree = makeTree(dir("root", {dir("empty", {}), file("f", 10)}));
    FSNode* empty = child(tree->root(), "empty");
    FSNode* f = child(tree->root(), "f");
    for (FSNode* focus : {empty, f, static_cast<FSNode*>(nullptr)}) {
        EXPECT_EQ(Sunburst::hit({400, 300}, area, focus), HoverTarget::center());
        EXPECT_EQ(Sunburst::hit({400 + geo.c - 0.01, 300}, area, focus), HoverTarget::center());
        for (double ring : {0, 3, 10})
            EXPECT_EQ(hitAt(0.3, mid(ring), focus), std::nullopt) << ring;
        EXPECT_EQ(Sunburst::hit({799, 599}, area, focus), std::nullopt);
    }
}

TEST(SunburstHit, TargetsCompareByIdentity)
{
    auto tree = makeTree(dir("root", {file("same", 10), file("same", 10)}));
    FSNode* x = tree->root()->children()[0];
    FSNode* y = tree->root()->children()[1];
    EXPECT_EQ(HoverTarget::node(x), HoverTarget::node(x));
    EXPECT_NE(HoverTarget::node(x), HoverTarget::node(y));
    EXPECT_NE(HoverTarget::node(x), HoverTarget::smaller(x));
    EXPECT_EQ(HoverTarget::smaller(x), HoverTarget::smaller(x));
    EXPECT_EQ(HoverTarget::center(), HoverTarget::center());
    EXPECT_NE(HoverTarget::center(), HoverTarget::node(x));
}

namespace {

int countNodes(const FSNode* n)
{
    int total = 1;
    for (const FSNode* c : n->children())
        total += countNodes(c);
    return total;
}

// The colour the still view of `focus` paints for a hit target.
Rgb colourOf(const HoverTarget& target, FSNode* focus)
{
    FSNode* n = target.subject();
    int depth = 0;
    for (FSNode* p = n; p != focus; p = p->parent())
        ++depth;
    const auto [a, b] = *n->range(focus);
    if (target.kind() == HoverTarget::Kind::smaller)
        return Rgb::white(0.3);
    const double ring = depth - 1;
    switch (n->kind()) {
    case FSNode::Kind::dir:
        return Palette::folder(phiOf(a, b), ring, 0);
    case FSNode::Kind::file:
        return Palette::file(ring, 0);
    case FSNode::Kind::hidden:
        return Palette::hiddenColor(0);
    }
    return {};
}

} // namespace

// Every point whose neighbourhood hits one target lies on a pixel of that target's colour.
TEST(SunburstHit, AgreesWithTheDrawing)
{
    auto tree = generatedTree(3000);
    FSNode* focus = tree->root();
    ASSERT_GT(countNodes(focus), 2000);
    const QImage image = render(still(focus));

    int nodes = 0, arcs = 0, empty = 0, mismatches = 0;
    std::set<FSNode*> seen;
    for (int y = 1; y < 600; y += 3)
        for (int x = 1; x < 800; x += 3) {
            const QPointF p(x + 0.5, y + 0.5);
            const auto target = Sunburst::hit(p, area, focus);
            if (target && target->kind() == HoverTarget::Kind::center)
                continue;
            // Separators are stroked along the edges: skip points within 2.5 px of another
            // target. Within one ring the target depends only on the angle, so the
            // neighbourhood is checked along the arc, more finely than the narrowest segment.
            const double r = std::hypot(p.x() - geo.center.x(), p.y() - geo.center.y());
            bool nearBoundary = false;
            for (int k = 0; k < 12 && r < geo.maxR + 2.5; ++k)
                nearBoundary = nearBoundary || std::abs(r - geo.boundary(k)) < 2.5;
            if (nearBoundary)
                continue;
            const double f = std::atan2(p.y() - geo.center.y(), p.x() - geo.center.x()) / (2 * pi);
            const double reach = std::asin(std::min(1.0, 2.5 / r)) / (2 * pi) * 1.05;
            bool uniform = true;
            for (double d = 0.2 / (2 * pi * r); d <= reach && uniform; d += 0.2 / (2 * pi * r))
                uniform = hitAt(f + d, r, focus) == target && hitAt(f - d, r, focus) == target;
            if (!uniform)
                continue;
            const Rgb expected = target ? colourOf(*target, focus) : Palette::bg;
            const auto ok = near(image.pixel(x, y), expected);
            mismatches += !ok;
            EXPECT_TRUE(ok) << x << ", " << y << (target ? " " + target->subject()->path().toStdString() : " (nothing)");
            if (mismatches > 10)
                return;
            if (!target)
                ++empty;
            else if (target->kind() == HoverTarget::Kind::smaller)
                ++arcs;
            else
                ++nodes, seen.insert(target->subject());
        }
    EXPECT_GT(nodes, 8000);
    EXPECT_GT(seen.size(), 120u);
    EXPECT_GT(arcs, 300);
    EXPECT_GT(empty, 10000);
}
