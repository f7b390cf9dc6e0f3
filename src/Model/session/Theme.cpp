/*
 * Works out the chart's radii and colours as plain maths. RingGeometry derives its layout once
 * from the drawing area, and boundary() and ring() then convert between ring index and radius. The
 * palette functions pick a base colour or grey and raise it towards white by ring depth or lift.
 */
#include "Model/session/Theme.h"

#include <cmath>

#include <algorithm>
#include <array>

// Each value builds on the one before, so the members must stay declared in the order maxR, c, t0.
// t0 is the innermost ring's width, from the geometric sum that makes boundary(rings) equal maxR;
// an 800 by 600 area gives maxR 286.
RingGeometry::RingGeometry(QSizeF area)
    : center(area.width() * 0.5, area.height() * 0.5),
      maxR(std::max(std::min(area.width(), area.height()) * 0.5 - margin, minimumRadius)),
      c(centreShare * maxR),
      t0((maxR - c) * (1 - q) / (1 - std::pow(q, rings)))
{
}

double RingGeometry::boundary(double k) const
{
    if (k >= 0)
        return c + t0 * (1 - std::pow(q, k)) / (1 - q);
    // Inwards of the centre's edge the steps stay t0 wide instead of growing.
    return c + k * t0;
}

std::optional<int> RingGeometry::ring(double r) const
{
    if (r < c)
        return -1;
    const double x = 1 - (1 - q) * (r - c) / t0;
    // x is q to the power k, so at zero or below no ring could reach r and the logarithm would be
    // undefined; NaN is caught too.
    if (!(x > 0))
        return std::nullopt;
    const double k = std::floor(std::log(x) / lnQ);
    if (k >= rings)
        return std::nullopt;
    return int(k);
}

namespace Palette {

namespace {
struct Stop { double angle; std::uint32_t rgb; };
constexpr std::array<Stop, 8> stops{{
    {90, 0x2DD4BF}, {150, 0x38BDF8}, {232, 0x4169E1}, {292, 0x6366F1},
    {335, 0x8B5CF6}, {375, 0xA855F7}, {415, 0xD946EF}, {450, 0xEC4899},
}};
}

Rgb base(double phi)
{
    double x = std::fmod(phi, 360.0);
    if (x < 0)
        x += 360;
    // The stops run from 90 to 450, so 30 becomes 390 and lies 15/40 of the way from 375 to 415.
    if (x < 90)
        x += 360;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (stops[i].angle >= x) {
            const double t = (x - stops[i - 1].angle) / (stops[i].angle - stops[i - 1].angle);
            const Rgb a = Rgb::hex(stops[i - 1].rgb), b = Rgb::hex(stops[i].rgb);
            return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
        }
    }
    return Rgb::hex(stops.back().rgb);
}

Rgb folder(double phi, double ring, double lift)
{
    const double k = std::clamp(std::min(0.06 + 0.05 * std::max(ring, 0.0), 0.62) + 0.25 * lift, 0.0, 1.0);
    return base(phi).mixedTowardsWhite(k);
}

Rgb file(double ring, double lift)
{
    return Rgb::white(std::min(0.44 + 0.012 * std::max(ring, 0.0) + 0.22 * lift, 0.85));
}

Rgb change(double share, double lift)
{
    const double k = std::clamp(std::abs(share), 0.0, 1.0);
    // A NaN share passes through the clamp and is drawn as unchanged.
    if (k == 0 || std::isnan(share))
        return Rgb::white(0.2 + 0.15 * lift);
    const double lighter = std::clamp(0.25 * lift, 0.0, 1.0);
    if (share >= 1)
        return added.mixedTowardsWhite(lighter);
    if (share <= -1)
        return gone.mixedTowardsWhite(lighter);
    // Even a small change must stand apart from the dimmed unchanged items.
    const Rgb deep = share > 0 ? Rgb::bytes(29, 78, 216) : Rgb::bytes(234, 88, 12);
    const Rgb pale = share > 0 ? growth : shrinkage;
    // The square root spreads small shares apart: 0.25 gives t = 0.675.
    const double t = 0.35 + 0.65 * std::sqrt(k);
    const Rgb c{pale.r + (deep.r - pale.r) * t, pale.g + (deep.g - pale.g) * t, pale.b + (deep.b - pale.b) * t};
    return c.mixedTowardsWhite(lighter);
}

Rgb hiddenColor(double lift)
{
    return Rgb::bytes(86, 93, 128).mixedTowardsWhite(std::clamp(0.08 + 0.3 * lift, 0.0, 1.0));
}

Rgb capacity(double freeFraction)
{
    if (freeFraction > 0.3)
        return Rgb::bytes(74, 222, 128);
    if (freeFraction > 0.15)
        return Rgb::bytes(250, 204, 21);
    if (freeFraction > 0.07)
        return Rgb::bytes(251, 146, 60);
    return Rgb::bytes(244, 63, 94);
}

} // namespace Palette
