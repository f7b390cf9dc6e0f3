// The ring chart's drawing: pixels of painted frames against the palette, the minimum angle
// and ring limit, the intro and zoom fades, the colours of a comparison and the direct fill.
#include "Model/changes/ChangeTree.h"
#include "Views/chart/RingRaster.h"
#include "Views/chart/Sunburst.h"

#include "ChartPixels.h"
#include "TestTrees.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <tbb/task_arena.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// `colour` drawn at `alpha` over `under`, in 8-bit sRGB as the painter blends it.
Rgb over(const Rgb& colour, double alpha, const Rgb& under = Palette::bg)
{
    return {colour.r * alpha + under.r * (1 - alpha), colour.g * alpha + under.g * (1 - alpha),
            colour.b * alpha + under.b * (1 - alpha)};
}

int distanceFromBackground(QRgb p)
{
    const Rgb bg = Palette::bg;
    return std::max({std::abs(qRed(p) - int(std::lround(bg.r * 255))), std::abs(qGreen(p) - int(std::lround(bg.g * 255))),
                     std::abs(qBlue(p) - int(std::lround(bg.b * 255)))});
}

// root (1000): a 400 [0, .4) with a1 > a11 > a111 > x and a file a2; f file 250 [.4, .65);
// s folder 200 [.65, .85) with only its own bytes; h hidden 150 [.85, 1).
struct Fixture {
    std::shared_ptr<FSTree> tree = makeTree(dir("root", {
        dir("a", {dir("a1", {dir("a11", {dir("a111", {file("x", 300 * unit)})})}),
                  file("a2", 100 * unit)}),
        file("f", 250 * unit),
        dir("s", {}, 200 * unit),
        hidden("h", 150 * unit),
    }));
    FSNode* root = tree->root();
    FSNode* a = child(root, "a");
    FSNode* f = child(root, "f");
    FSNode* s = child(root, "s");
    FSNode* h = child(root, "h");
};

struct Sample {
    const char* what;
    double a, b;   // the segment's span
    double ring;
    Rgb colour;
};

void expectSamples(const QImage& image, const std::vector<Sample>& samples, const std::string& context)
{
    for (const Sample& s : samples)
        EXPECT_TRUE(near(pixel(image, polar((s.a + s.b) / 2, mid(s.ring))), s.colour)) << context << ": " << s.what;
}

} // namespace

TEST(SunburstDraw, SegmentsHaveThePaletteColours)
{
    Fixture t;
    const QImage image = render(still(t.root));
    expectSamples(image,
                  {
                      {"folder on ring 0", 0, 0.4, 0, Palette::folder(phiOf(0, 0.4), 0, 0)},
                      {"folder on ring 3", 0, 0.3, 3, Palette::folder(phiOf(0, 0.3), 3, 0)},
                      {"file on ring 4", 0, 0.3, 4, Palette::file(4, 0)},
                      {"file on ring 1", 0.3, 0.4, 1, Palette::file(1, 0)},
                      {"file on ring 0", 0.4, 0.65, 0, Palette::file(0, 0)},
                      {"folder with only its own bytes", 0.65, 0.85, 0, Palette::folder(phiOf(0.65, 0.85), 0, 0)},
                      {"its smaller-objects arc", 0.65, 0.85, 1, Rgb::white(0.3)},
                      {"hidden space", 0.85, 1, 0, Palette::hiddenColor(0)},
                      {"nothing beyond a file", 0.4, 0.65, 1, Palette::bg},
                      {"nothing beyond hidden space", 0.85, 1, 1, Palette::bg},
                      {"nothing beyond the deepest file", 0, 0.3, 5, Palette::bg},
                  },
                  "still");
    EXPECT_TRUE(near(pixel(image, geo.center + QPointF(-40, 0)), Palette::centerDisk));
    EXPECT_TRUE(near(pixel(image, geo.center + QPointF(geo.maxR + 3, 0)), Palette::bg));
}

TEST(SunburstDraw, HoveredAndHighlightedNodesAreLifted)
{
    Fixture t;
    const double aPhi = phiOf(0, 0.4), a1Phi = phiOf(0, 0.3), sPhi = phiOf(0.65, 0.85);
    const std::vector<Sample> liftedA = {
        {"the lifted folder", 0, 0.4, 0, Palette::folder(aPhi, 0, 1)},
        {"its child folder", 0, 0.3, 1, Palette::folder(a1Phi, 1, 0.35)},
        {"its child file", 0.3, 0.4, 1, Palette::file(1, 0.35)},
        {"its grandchild", 0, 0.3, 2, Palette::folder(a1Phi, 2, 0.3)},
        {"deeper still", 0, 0.3, 3, Palette::folder(a1Phi, 3, 0.3)},
        {"the deepest file", 0, 0.3, 4, Palette::file(4, 0.3)},
        {"a sibling stays plain", 0.4, 0.65, 0, Palette::file(0, 0)},
        {"another sibling's arc stays plain", 0.65, 0.85, 1, Rgb::white(0.3)},
    };
    struct Case {
        const char* what;
        Sunburst::Inputs inputs;
        std::vector<Sample> samples;
    };
    const std::vector<Case> cases = {
        {"hovered a", {HoverTarget::node(t.a)}, liftedA},
        {"highlighted a", {std::nullopt, t.a}, liftedA},
        {"hovered file", {HoverTarget::node(t.f)}, {{"file", 0.4, 0.65, 0, Palette::file(0, 1)}}},
        {"hovered hidden", {HoverTarget::node(t.h)}, {{"hidden", 0.85, 1, 0, Palette::hiddenColor(1)}}},
        {"hovered s",
         {HoverTarget::node(t.s)},
         {{"folder", 0.65, 0.85, 0, Palette::folder(sPhi, 0, 1)}, {"its arc", 0.65, 0.85, 1, Rgb::white(0.3 + 0.18 * 0.35)}}},
        {"hovered arc of s",
         {HoverTarget::smaller(t.s)},
         {{"folder stays plain", 0.65, 0.85, 0, Palette::folder(sPhi, 0, 0)}, {"the arc", 0.65, 0.85, 1, Rgb::white(0.48)}}},
    };
    for (const Case& c : cases)
        expectSamples(render(still(t.root), c.inputs), c.samples, c.what);
}

TEST(SunburstDraw, CentreDiscAndLabel)
{
    Fixture t;
    const QPointF onDisc = geo.center + QPointF(-40, 0);
    struct Case {
        std::optional<HoverTarget> hovered;
        Rgb disc;
    };
    for (const Case& c : {Case{std::nullopt, Palette::centerDisk}, Case{HoverTarget::center(), Palette::panelHi},
                          Case{HoverTarget::node(t.a), Palette::centerDisk}})
        EXPECT_TRUE(near(pixel(render(still(t.root), {c.hovered}), onDisc), c.disc));

    // The label is in the focus colour: the number above the centre, the unit below it.
    const Rgb red{1, 0, 0};
    const QImage image = render(still(t.root), {std::nullopt, nullptr, nullptr, red});
    const double fs = std::max(0.34 * geo.c, 11.0);
    auto reddest = [&](double y0, double y1) {
        int best = 0;
        for (int y = int(geo.center.y() + y0); y <= int(geo.center.y() + y1); ++y)
            for (int x = int(geo.center.x() - 30); x <= int(geo.center.x() + 30); ++x) {
                const QRgb p = image.pixel(x, y);
                best = std::max(best, qRed(p) - qGreen(p));
            }
        return best;
    };
    EXPECT_GT(reddest(-0.48 * fs - 0.3 * fs, -0.48 * fs + 0.3 * fs), 200);   // "1" at full strength
    EXPECT_GT(reddest(0.55 * fs - 0.25 * fs, 0.55 * fs + 0.25 * fs), 150);   // "MB" at 0.85
    EXPECT_LT(reddest(-0.48 * fs - 1.5 * fs, -0.48 * fs - 0.8 * fs), 10);    // nothing well above
}

TEST(SunburstDraw, AnEmptyRootShowsOnlyTheDiscAndItsLabel)
{
    auto tree = makeTree(dir("empty", {}));
    FSNode* root = tree->root();
    // Even during the intro and with the pointer over it: no transform, no hover colour.
    const QImage image = render(still(root, 0), {HoverTarget::center(), nullptr, nullptr, Rgb{1, 0, 0}});
    EXPECT_TRUE(near(pixel(image, geo.center + QPointF(-40, 0)), Palette::centerDisk));
    int redPixels = 0, other = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const double r = std::hypot(x + 0.5 - geo.center.x(), y + 0.5 - geo.center.y());
            redPixels += qRed(p) - qGreen(p) > 100;
            other += r > geo.c && distanceFromBackground(p) > 0;
        }
    EXPECT_GT(redPixels, 20);   // "0" and "bytes"
    EXPECT_EQ(other, 0);
}

TEST(SunburstDraw, NoFrameDrawsNothing)
{
    QImage blank(800, 600, QImage::Format_ARGB32_Premultiplied);
    blank.fill(qcolor(Palette::bg));
    EXPECT_EQ(render(std::nullopt), blank);
}

// A wedge of exactly 0.4 degrees, carried out to ring 10 where it is about 2 px wide.
TEST(SunburstDraw, TheMinimumAngleIsDrawnAndNothingNarrower)
{
    struct Case {
        std::int64_t bytes;   // of 900,000
        bool drawn;
    };
    for (const Case& c : {Case{1000, true}, Case{999, false}}) {
        auto tree = makeTree(dir("root", {file("big", 900'000 - c.bytes), chain("narrow", 10, c.bytes)}));
        ASSERT_EQ(child(tree->root(), "big"), tree->root()->children()[0]);
        const QImage image = render(still(tree->root()));
        const double start = double(900'000 - c.bytes) / 900'000;
        int strongest = 0;
        for (double f = start - 0.0005; f < 1.0005; f += 0.00005)
            for (double ring : {3.0, 10.0})
                strongest = std::max(strongest, distanceFromBackground(pixel(image, polar(f, mid(ring)))));
        if (c.drawn)
            EXPECT_GT(strongest, 40) << c.bytes;
        else
            EXPECT_LE(strongest, 2) << c.bytes;
    }
}

// A file of 2 degrees ends just above 3 o'clock; its outer edge there is a vertical line
// at x ≈ 497.8. Its separator is 0.5 wide, so that edge stays lighter than at 2.01 degrees.
TEST(SunburstDraw, SeparatorsAreThinnerUpToTwoDegrees)
{
    auto edgeLightness = [](std::int64_t bytes) {
        auto tree = makeTree(dir("root", {file("a", 27'000'000 - bytes), file("b", 9'000'000), file("x", bytes)}));
        EXPECT_EQ(tree->root()->children()[2]->rawName(), "x");
        const QImage image = render(still(tree->root()));
        int sum = 0;
        for (int y = 298; y <= 299; ++y)
            for (int x = 495; x <= 500; ++x)
                sum += qRed(image.pixel(x, y));
        return sum;
    };
    const int thin = edgeLightness(200'000);   // exactly 2 degrees of 36,000,000
    const int wide = edgeLightness(201'000);   // 2.01 degrees
    EXPECT_GT(thin - wide, 40) << thin << " " << wide;
}

TEST(SunburstDraw, NothingIsDrawnOnRingEleven)
{
    // Twelve levels below the root; the folder on ring 10 has own bytes, so it would have an arc.
    Shape deep = chain("c", 12, 1000 * unit);
    Shape* ring10 = &deep;
    for (int i = 0; i < 10; ++i)
        ring10 = &ring10->children[0];
    ring10->size = 100 * unit;
    auto tree = makeTree(dir("root", {deep}));
    FSNode* c10 = tree->root();
    for (int i = 0; i <= 10; ++i)
        c10 = c10->children()[0];
    ASSERT_EQ(c10->rawName(), "c10");

    const QImage plain = render(still(tree->root()));
    EXPECT_TRUE(near(pixel(plain, polar(0.5, mid(10))), Palette::folder(270, 10, 0)));
    for (double r = geo.maxR + 1.5; r < geo.boundary(12) + 3; r += 1)
        for (double f : {0.125, 0.5, 0.875, 0.95})   // c10's own bytes would be an arc from 0.91 on
            EXPECT_TRUE(near(pixel(plain, polar(f, r)), Palette::bg)) << r << " " << f;

    // The selected folder's outline: the outer half lies on the background beyond ring 10,
    // whose outer edge is exactly 286 here, so the pixel left of x = 114 is fully covered.
    ASSERT_DOUBLE_EQ(geo.boundary(11), 286);
    const QImage selected = render(still(tree->root()), {std::nullopt, nullptr, c10});
    EXPECT_TRUE(near(selected.pixel(113, 300), over(Palette::white, 0.9)));
    EXPECT_TRUE(near(plain.pixel(113, 300), Palette::bg));
}

TEST(SunburstDraw, TheSelectedNodeIsOutlinedOnTopOfItsNeighbours)
{
    Fixture t;
    // f is a file on ring 0 from 0.4 to 0.65; its outer edge at 9 o'clock borders the empty
    // ring 1 and its start edge borders a, drawn before it; its end edge borders s, after it.
    const QImage plain = render(still(t.root));
    const QImage image = render(still(t.root), {std::nullopt, nullptr, t.f});
    int changed = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            changed += image.pixel(x, y) != plain.pixel(x, y);
    EXPECT_GT(changed, 200);
    const QPointF inside = polar(0.5, mid(0));
    EXPECT_EQ(pixel(image, inside), pixel(plain, inside));
    // Both sides of the end edge, s's side included, are white: nothing drawn later covers it.
    for (double side : {-1.0, 1.0}) {
        const double f = 0.65 + side * 0.6 / (2 * pi * mid(0));
        const QRgb p = pixel(image, polar(f, mid(0)));
        EXPECT_GT(qRed(p), 150) << side;
        EXPECT_GT(qBlue(p), 150) << side;
    }

    // A selection outside the window or below the minimum angle shows nothing.
    auto tree = makeTree(dir("root", {file("big", 900'000), file("tiny", 100)}));
    const QImage none = render(still(tree->root()));
    EXPECT_EQ(render(still(tree->root()), {std::nullopt, nullptr, child(tree->root(), "tiny")}), none);
    RenderFrame zoomed = still(t.root);
    zoomed.view = {0, 0.4, 0};
    EXPECT_EQ(render(zoomed, {std::nullopt, nullptr, t.f}), render(zoomed));
}

// Intro 0.5: opacity 0.8, scale 0.94375, turned 4.375 degrees anticlockwise.
TEST(SunburstDraw, TheIntroFadesTurnsAndGrows)
{
    auto tree = makeTree(dir("root", {chain("a", 10, 500 * unit), file("b", 500 * unit)}));
    FSNode* root = tree->root();
    ASSERT_EQ(root->children()[0]->rawName(), "a0");

    const QImage invisible = render(still(root, 0));
    QImage blank(800, 600, QImage::Format_ARGB32_Premultiplied);
    blank.fill(qcolor(Palette::bg));
    EXPECT_EQ(invisible, blank);

    struct Case {
        double intro, opacity, turn, scale;
    };
    for (const Case& c : {Case{0.25, 0.4, -35 * std::pow(0.75, 3), 0.55 + 0.45 * (1 - std::pow(0.75, 3))},
                          Case{0.5, 0.8, -4.375, 0.94375}, Case{0.625, 1, -35 * std::pow(0.375, 3), 0.55 + 0.45 * (1 - std::pow(0.375, 3))},
                          Case{1, 1, 0, 1}}) {
        const QImage image = render(still(root, c.intro));
        const Rgb a0 = over(Palette::folder(phiOf(0, 0.5), 0, 0), c.opacity);
        const Rgb b = over(Palette::file(0, 0), c.opacity);
        EXPECT_TRUE(near(pixel(image, polar(0.25, mid(0), c.turn, c.scale)), a0)) << c.intro;
        EXPECT_TRUE(near(pixel(image, polar(0.75, mid(0), c.turn, c.scale)), b)) << c.intro;
        EXPECT_TRUE(near(pixel(image, polar(0.25, mid(10), c.turn, c.scale)), over(Palette::file(10, 0), c.opacity)))
            << c.intro;
        EXPECT_TRUE(near(pixel(image, geo.center + QPointF(-40, 0) * c.scale), over(Palette::centerDisk, c.opacity)))
            << c.intro;
    }

    // At 0.5, geometrically: the a/b boundary at 3 o'clock has turned up by 4.375 degrees,
    // and the outer edge of ring 10 has shrunk from 286 to 269.9.
    const QImage image = render(still(root, 0.5));
    const Rgb a0 = over(Palette::folder(phiOf(0, 0.5), 0, 0), 0.8);
    const Rgb b = over(Palette::file(0, 0), 0.8);
    const Rgb a10 = over(Palette::file(10, 0), 0.8);
    EXPECT_TRUE(near(pixel(image, polar(0, mid(0), -2.5)), a0));
    EXPECT_TRUE(near(pixel(image, polar(0, mid(0), -6.5)), b));
    EXPECT_TRUE(near(pixel(image, polar(0.5, mid(0), -2.5)), b));
    EXPECT_TRUE(near(pixel(image, polar(0.5, mid(0), -6.5)), a0));
    EXPECT_TRUE(near(pixel(image, polar(0.25, 266, -4.375)), a10));
    EXPECT_TRUE(near(pixel(image, polar(0.25, 273, -4.375)), Palette::bg));
    EXPECT_TRUE(near(pixel(image, polar(0.25, 0.94375 * geo.boundary(10) + 1.5, -4.375)), a10));
    EXPECT_TRUE(near(pixel(image, polar(0.25, 0.94375 * geo.boundary(10) - 1.5, -4.375)),
                     over(Palette::folder(phiOf(0, 0.5), 9, 0), 0.8)));
}

// Zooming: what lies only under `from` fades out with 1 − t, what lies only under `to` fades
// in with t, what lies under both stays, and a segment on ring −1 < r < 0 fades with 1 + r.
TEST(SunburstDraw, ZoomFramesFadeByFromAndTo)
{
    auto tree = makeTree(dir("F", {dir("D", {file("d1", 250 * unit)}), dir("C", {file("c1", 250 * unit)}),
                                   file("E", 250 * unit), file("G", 250 * unit)}));
    FSNode* F = tree->root();
    FSNode* C = child(F, "C");
    FSNode* D = child(F, "D");
    ASSERT_EQ(F->children()[1], C);

    // Into C, half way: the window [0.2, 0.6] fills the circle and rings sit half a ring inwards.
    const RenderFrame into{F, {0.2, 0.4, 0.5}, 0.5, F, C, 1};
    const QImage zoom = render(into);
    const double inner = (geo.c + geo.boundary(0.5)) / 2;
    struct Probe {
        const char* what;
        double f, r;
        Rgb colour;
    };
    const std::vector<Probe> intoProbes = {
        {"C: under both, ring -0.5", 0.4375, inner, over(Palette::folder(phiOf(0.125, 0.75), -0.5, 0), 0.5)},
        {"D: from only, ring -0.5", 0.0625, inner, over(Palette::folder(phiOf(0, 0.125), -0.5, 0), 0.25)},
        {"E: from only, clipped", 0.875, inner, over(Palette::file(0, 0), 0.25)},
        {"c1: under both", 0.4375, mid(0.5), Palette::file(0.5, 0)},
        {"d1: from only", 0.0625, mid(0.5), over(Palette::file(0.5, 0), 0.5)},
        {"nothing beyond c1", 0.4375, mid(1.5), Palette::bg},
    };
    for (const Probe& p : intoProbes)
        EXPECT_TRUE(near(pixel(zoom, polar(p.f, p.r)), p.colour)) << p.what;

    // From D across to C with F as the common root, a quarter of the way.
    const RenderFrame across{F, {0, 1, 0}, 0.25, D, C, 1};
    const QImage image = render(across);
    const std::vector<Probe> acrossProbes = {
        {"D fades out", 0.125, mid(0), over(Palette::folder(phiOf(0, 0.25), 0, 0), 0.75)},
        {"d1 fades out", 0.125, mid(1), over(Palette::file(1, 0), 0.75)},
        {"C fades in", 0.375, mid(0), over(Palette::folder(phiOf(0.25, 0.5), 0, 0), 0.25)},
        {"c1 fades in", 0.375, mid(1), over(Palette::file(1, 0), 0.25)},
        {"E is under neither", 0.625, mid(0), Palette::bg},
    };
    for (const Probe& p : acrossProbes)
        EXPECT_TRUE(near(pixel(image, polar(p.f, p.r)), p.colour)) << p.what;
}


// Coloured by change: a grown folder in the growth colour, a new file as new, an unchanged
// file dimmed, all at their usual places.
TEST(SunburstDraw, ChangesColourSegmentsByWhatGrew)
{
    const auto before = makeTree(dir("root", {dir("a", {file("x", 300 * unit)}), file("f", 250 * unit)}));
    const auto after = makeTree(dir("root", {dir("a", {file("x", 500 * unit)}), file("f", 250 * unit), file("n", 100 * unit)}));
    const ChangeTree changes = ChangeTree::compare(before, *after->root());
    Sunburst::Inputs inputs;
    inputs.changes = &changes;
    const QImage image = render(still(after->root()), inputs);
    const double a = 500.0 / 850, f = a + 250.0 / 850;
    expectSamples(image,
                  {
                      {"grown folder", 0, a, 0, Palette::change(0.4, 0)},
                      {"unchanged file", a, f, 0, Palette::change(0, 0)},
                      {"new file", f, 1, 0, Palette::change(1, 0)},
                  },
                  "changes");
    const QRgb grown = pixel(image, polar(a / 2, mid(0)));
    EXPECT_GT(qBlue(grown), qRed(grown) + 60);   // blue, plainly: apart from shrinkage for every eye
}

namespace {

// Draws frames with Sunburst::draw, so that a test can paint it as a window does.
class ChartWidget : public QWidget {
public:
    ChartWidget(RenderFrame frame, Sunburst::Inputs inputs) : frame_(frame), inputs_(inputs) { resize(800, 600); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        Sunburst::draw(painter, area, frame_, inputs_);
    }

private:
    RenderFrame frame_;
    Sunburst::Inputs inputs_;
};

} // namespace

// An image's rings are filled straight into its pixels, in bands of rows at once. That gives
// the pixels of one band, nearly those of the painter's own polygons, and the same pixels in
// a window's part repainted at an offset.
TEST(SunburstDraw, RingsFilledDirectlyInBandsLookAsThePainterDrawsThem)
{
    auto tree = generatedTree(3000);
    FSNode* root = tree->root();
    FSNode* big = nullptr;
    for (FSNode* c : root->children())
        if (!big && c->isDir())
            big = c;
    const RenderFrame zoom{root, {0.1, 0.6, 0.5}, 0.5, root, big, 1};
    Sunburst::Inputs selected;
    selected.selected = big->children()[0];
    const struct {
        const char* what;
        RenderFrame frame;
        Sunburst::Inputs inputs;
    } cases[] = {{"still", still(root), {}}, {"zoom", zoom, {}}, {"intro", still(root, 0.4), {}},
                 {"selection", still(root), selected}};
    tbb::task_arena fourThreads(4);
    for (const auto& c : cases) {
        QImage banded;
        fourThreads.execute([&] { banded = render(c.frame, c.inputs); });
        QImage oneBand;
        tbb::task_arena oneThread(1);
        oneThread.execute([&] { oneBand = render(c.frame, c.inputs); });
        EXPECT_EQ(banded, oneBand) << c.what;

        // A clip of its own makes the painter fill the polygons itself.
        QImage painted(800, 600, QImage::Format_ARGB32_Premultiplied);
        painted.fill(qcolor(Palette::bg));
        {
            QPainter painter(&painted);
            painter.setClipRect(0, 0, 800, 600);
            Sunburst::draw(painter, area, c.frame, c.inputs);
        }
        ASSERT_NE(banded, painted) << c.what << ": the painter was not made to fill the polygons";
        double total = 0;
        int far = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const QRgb a = banded.pixel(x, y), b = painted.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                total += d;
                far += d > 64;
            }
        EXPECT_LT(total / (800 * 600), 0.5) << c.what;
        EXPECT_LT(far, 800 * 600 / 1000) << c.what;

        // The window's part from (100, 150) to (700, 450), painted at (30, 40) of a larger image:
        // the part is as drawn, and around it, where the chart has rings, nothing is painted.
        ChartWidget widget(c.frame, c.inputs);
        QImage window(900, 700, QImage::Format_ARGB32_Premultiplied);
        window.fill(qcolor(Palette::bg));
        const QRect part(100, 150, 600, 300);
        const QPoint offset = QPoint(30, 40) - part.topLeft();
        fourThreads.execute([&] { widget.render(&window, QPoint(30, 40), QRegion(part), QWidget::RenderFlags()); });
        EXPECT_EQ(window.copy(part.translated(offset)), banded.copy(part)) << c.what;
        int ringsOutside = 0;
        for (int y = 0; y < 600; y += 7)
            for (int x = 0; x < 800; x += 7)
                if (!part.contains(x, y) && window.rect().contains(QPoint(x, y) + offset) &&
                    distanceFromBackground(banded.pixel(x, y)) > 8) {
                    ++ringsOutside;
                    EXPECT_EQ(window.pixel(QPoint(x, y) + offset), qcolor(Palette::bg).rgb()) << c.what << ": painted outside its part";
                }
        EXPECT_GT(ringsOutside, 100) << c.what;
    }

    // On a screen of two device pixels a point, filled directly and by the painter.
    const auto twice = [&](bool clipped) {
        QImage image(1600, 1200, QImage::Format_RGB32);
        image.fill(qcolor(Palette::bg));
        QPainter painter(&image);
        painter.scale(2, 2);
        if (clipped)
            painter.setClipRect(0, 0, 800, 600);
        Sunburst::draw(painter, area, still(root), {});
        return image;
    };
    const QImage direct = twice(false), painted = twice(true);
    ASSERT_NE(direct, painted);
    int far = 0;
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x)
            far += std::abs(qGreen(direct.pixel(x, y)) - qGreen(painted.pixel(x, y))) > 64;
    EXPECT_LT(far, 1600 * 1200 / 1000);
}

// A faded segment and its rim in one pass give the pixels of the rim filled first and the
// segment, its edges moved in by the rim's width, over it.
TEST(SunburstDraw, ASegmentAndItsRimInOnePassLookAsInTwo)
{
    constexpr double pi = std::numbers::pi;
    const struct {
        const char* what;
        RingSector sector;
        double rim;
    } cases[] = {
        {"narrow", {200, 150, 60, 140, 0.3, 0.5, 0}, 0.5},
        {"wedge", {200, 150, 0, 90, 1.0, 2.2, 0}, 1.5},
        {"wider than half a turn", {200, 150, 40, 130, -0.4, 4.1, 0}, 0.75},
        {"a whole ring", {200, 150, 50, 120, 0, 2 * pi, 0}, 0.5},
        {"too narrow for the segment", {200, 150, 50, 120, 1.0, 1.004, 0}, 0.5},
        {"thinner than its rims", {200, 150, 100, 101.5, 2.0, 3.0, 0}, 1},
    };
    const QRgb under = 0xff202028, colour = 0xff5080c0, rimColour = 0xff182838;
    for (const auto& c : cases) {
        QImage once(400, 300, QImage::Format_RGB32), twice(400, 300, QImage::Format_RGB32);
        once.fill(under);
        twice.fill(under);
        const auto raster = [](QImage& image) { return RingRaster(reinterpret_cast<std::uint32_t*>(image.bits()), image.bytesPerLine() / 4, image.rect()); };
        raster(once).fill(c.sector, colour, RingRim{c.rim, rimColour});
        RingSector in = c.sector;
        in.inner = in.inner > 0 ? in.inner + c.rim : 0;
        in.outer -= c.rim;
        in.inset += c.rim;
        auto second = raster(twice);
        second.fill(c.sector, rimColour);
        if (c.sector.to - c.sector.from > 2 * std::asin(std::min(in.inset / in.outer, 1.0)))
            second.fill(in, colour);
        int off = 0, drawn = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                const QRgb a = once.pixel(x, y), b = twice.pixel(x, y);
                off += std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) > 1;
                drawn += a != under;
            }
        EXPECT_EQ(off, 0) << c.what;
        EXPECT_GT(drawn, 0) << c.what;
    }
}
