/*
 * Pins the exact numbers of the ring layout and the palette, then checks that the colours for
 * change can be told apart. The first three tests compare geometry and colours with fixed
 * references, so retuning a constant means updating them. The last test holds no reference
 * colours: it passes each colour through a vision matrix into CIELAB with `seen`, and measures the
 * gap with `distance`. The tests share no state and can run in any order.
 */
#include "Model/session/Theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Channels run from 0 to 1 but references are on the 0–255 scale with one decimal, so the default
// tolerance just covers their rounding of up to 0.05.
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
    // Twelve boundaries enclose eleven rings, each 0.84 times as thick as the one inside it:
    // 43.45, then 36.50, then 30.66, until the last ends at `maxR`.
    const double boundaries[] = {54.34, 97.79, 134.29, 164.94, 190.70, 212.33, 230.50, 245.76, 258.58, 269.35, 278.40, 286.0};
    for (int k = 0; k <= 11; ++k)
        EXPECT_NEAR(g.boundary(k), boundaries[k], 0.01) << k;
    EXPECT_NEAR(g.boundary(-1), g.c - g.t0, 1e-9);

    struct Case { double r; std::optional<int> ring; };
    // A ring owns its inner edge: 54.33 is still the centre (-1), while 54.34 is ring 0. Past
    // `maxR` there is no ring.
    for (const Case& c : {Case{0, -1}, Case{54.33, -1}, Case{54.34, 0}, Case{100, 1}, Case{285.9, 10},
                          Case{286.1, std::nullopt}, Case{400, std::nullopt}})
        EXPECT_EQ(g.ring(c.r), c.ring) << c.r;
    // Half the shorter side is only 50 here and 10 below, so 60 is a floor on the radius.
    EXPECT_DOUBLE_EQ(RingGeometry(QSizeF(100, 100)).maxR, 60);
    EXPECT_DOUBLE_EQ(RingGeometry(QSizeF(20, 900)).maxR, 60);
}

TEST(Palette, TheHueWheelAndItsLighterRings)
{
    expectNear(Palette::base(90), 45, 212, 191);
    expectNear(Palette::base(180), 59.3, 158.3, 239.6);
    // Just short of a full turn from 90, this is the far end of the wheel. At 450 the colour jumps
    // back to that of 90, and NaN lands on this end too.
    expectNear(Palette::base(449.9), 236.0, 72.0, 153.3);
    EXPECT_EQ(Palette::base(-270), Palette::base(90));
    EXPECT_EQ(Palette::base(450), Palette::base(90));
    expectNear(Palette::base(std::nan("")), 236, 72, 153);

    expectNear(Palette::folder(120, 0, 0), 62.8, 203.8, 221.6);
    // Red goes from 62.8 to 93.5, 16% of the way to 255, and green moves by the same share.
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
    // Continuing the line through 0.08 and 0.38 gives 0.08 + 3.1 × 0.30 = 1.01, so this input
    // checks that the mix stops at white.
    EXPECT_EQ(Palette::hiddenColor(3.1), Rgb::white(1));

    EXPECT_EQ(Palette::capacity(0.5), Rgb::hex(0x4ADE80));
    EXPECT_EQ(Palette::capacity(0.3), Rgb::hex(0xFACC15));
    EXPECT_EQ(Palette::capacity(0.1), Rgb::hex(0xFB923C));
    EXPECT_EQ(Palette::capacity(0.07), Rgb::hex(0xF43F5E));
}

namespace {

// CIELAB of an sRGB colour, as seen through `vision` (a matrix on linear RGB).
struct Lab {
    double l, a, b;
};
using Vision = std::array<std::array<double, 3>, 3>;
// The rows of all three matrices sum to 1 within rounding, so greys look the same through each.
constexpr Vision normalVision{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
// Machado, Oliveira and Fernandes (2009), severity 1.
constexpr Vision deuteranopia{{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
constexpr Vision protanopia{{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};

Lab seen(const Rgb& c, const Vision& m)
{
    // Undoes the sRGB curve first, because the matrices apply to linear light.
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double in[3] = {linear(c.r), linear(c.g), linear(c.b)};
    double rgb[3];
    // Negative coefficients can push a channel out of range: pure blue gives red -0.228 under
    // deuteranopia, which becomes 0.
    for (int i = 0; i < 3; ++i)
        rgb[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
    const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
    const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
    // The straight piece near zero makes black come out at lightness 0: f(0) = 16/116, and 116 ×
    // 16/116 - 16 = 0.
    const auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double distance(const Lab& p, const Lab& q)
{
    return std::hypot(p.l - q.l, p.a - q.a, p.b - q.b);
}

} // namespace

// Grown, shrunk, new, gone and unchanged items stay apart for people with red–green colour
// blindness too: every colour of one kind is far from every colour of another.
TEST(Palette, ChangeColoursStayApartForRedGreenColourBlindness)
{
    constexpr double apart = 20;   // CIE76; 2.3 is a just noticeable difference
    // The ends are kinds of their own, so 0.99 must differ visibly from 1.
    const std::vector<std::pair<const char*, std::vector<double>>> kinds{
        {"unchanged", {0}}, {"grown", {0.05, 0.3, 0.7, 0.99}}, {"new", {1}},
        {"shrunk", {-0.05, -0.3, -0.7, -0.99}}, {"gone", {-1}}};
    const std::pair<const char*, Vision> visions[] = {{"normal", normalVision}, {"deuteranopia", deuteranopia}, {"protanopia", protanopia}};
    for (const auto& [who, vision] : visions)
        for (double lift : {0.0, 1.0})
            for (std::size_t i = 0; i < kinds.size(); ++i)
                for (std::size_t j = i + 1; j < kinds.size(); ++j)
                    for (double a : kinds[i].second)
                        for (double b : kinds[j].second) {
                            const double d = distance(seen(Palette::change(a, lift), vision), seen(Palette::change(b, lift), vision));
                            EXPECT_GE(d, apart) << who << ": " << kinds[i].first << ' ' << a << " and " << kinds[j].first << ' ' << b
                                                << " at lift " << lift;
                        }
    // The sidebar's change marks too.
    for (const auto& [who, vision] : visions)
        EXPECT_GE(distance(seen(Palette::growth, vision), seen(Palette::shrinkage, vision)), 2 * apart) << who;
}
