/*
 * Pins ring layout and palette colours to worked numbers. The ring test takes one area, checks its
 * boundaries, then the lookup from a radius back to its ring. The palette tests compare colours
 * exactly or channel by channel within a tolerance.
 */
#include "Model/Theme.h"

#include <gtest/gtest.h>

namespace {

// Channels are scaled from 0..1 to 0..255; the default tolerance leaves room for expectations
// rounded to one decimal.
void expectNear(const Rgb& actual, double r, double g, double b, double tolerance = 0.06)
{
    EXPECT_NEAR(actual.r * 255, r, tolerance);
    EXPECT_NEAR(actual.g * 255, g, tolerance);
    EXPECT_NEAR(actual.b * 255, b, tolerance);
}

} // namespace

TEST(RingGeometry, An800By600AreaHasTheseRings)
{
    const RingGeometry g(QSizeF(800, 600));
    EXPECT_EQ(g.center, QPointF(400, 300));
    EXPECT_DOUBLE_EQ(g.maxR, 286);
    EXPECT_NEAR(g.c, 54.34, 1e-9);
    EXPECT_NEAR(g.t0, 43.449, 1e-3);
    const double boundaries[] = {54.34, 97.79, 134.29, 164.94, 190.70, 212.33, 230.50, 245.76, 258.58, 269.35, 278.40, 286.0};
    for (int k = 0; k <= 11; ++k)
        EXPECT_NEAR(g.boundary(k), boundaries[k], 0.01) << k;
    EXPECT_NEAR(g.boundary(-1), g.c - g.t0, 1e-9);

    struct Case { double r; std::optional<int> ring; };
    // A ring includes its inner boundary: 54.34 is in ring 0, 54.33 still in -1. Past maxR there
    // is no ring.
    for (const Case& c : {Case{0, -1}, Case{54.33, -1}, Case{54.34, 0}, Case{100, 1}, Case{285.9, 10},
                          Case{286.1, std::nullopt}, Case{400, std::nullopt}})
        EXPECT_EQ(g.ring(c.r), c.ring) << c.r;
    // Half the shorter side less 14, as in 300 - 14 = 286, would give 36 here; the radius stops at
    // 60.
    EXPECT_DOUBLE_EQ(RingGeometry(QSizeF(100, 100)).maxR, 60);
    EXPECT_DOUBLE_EQ(RingGeometry(QSizeF(20, 900)).maxR, 60);
}

TEST(Palette, TheHueWheelAndItsLighterRings)
{
    expectNear(Palette::base(90), 45, 212, 191);
    expectNear(Palette::base(180), 59.3, 158.3, 239.6);
    expectNear(Palette::base(449.9), 236.0, 72.0, 153.3);
    // Angles wrap by 360, and the wheel's seam lies at 90: 449.9, just below it, has the last
    // colour, not the first.
    EXPECT_EQ(Palette::base(-270), Palette::base(90));
    EXPECT_EQ(Palette::base(450), Palette::base(90));
    expectNear(Palette::base(std::nan("")), 236, 72, 153);

    expectNear(Palette::folder(120, 0, 0), 62.8, 203.8, 221.6);
    expectNear(Palette::folder(120, 3, 0), 93.5, 212.0, 227.0);
    expectNear(Palette::folder(120, 0, 1), 113.9, 217.4, 230.5);
    EXPECT_EQ(Palette::file(0, 0), Rgb::white(0.44));
    EXPECT_NEAR(Palette::file(10, 0).r, 0.56, 1e-12);
    EXPECT_NEAR(Palette::file(0, 1).r, 0.66, 1e-12);
}

TEST(Palette, HiddenSpaceAndCapacityColours)
{
    const Rgb plain = Rgb::bytes(86, 93, 128);
    EXPECT_EQ(Palette::hiddenColor(0), plain.mixedTowardsWhite(0.08));
    EXPECT_EQ(Palette::hiddenColor(1), plain.mixedTowardsWhite(0.38));
    // 0.08 plus 0.3 a step reaches 1.01 at 3.1, so the mix is held at white.
    EXPECT_EQ(Palette::hiddenColor(3.1), Rgb::white(1));

    EXPECT_EQ(Palette::capacity(0.5), Rgb::hex(0x4ADE80));
    EXPECT_EQ(Palette::capacity(0.3), Rgb::hex(0xFACC15));
    EXPECT_EQ(Palette::capacity(0.1), Rgb::hex(0xFB923C));
    EXPECT_EQ(Palette::capacity(0.07), Rgb::hex(0xF43F5E));
}
