#pragma once

#include <QPointF>
#include <QSizeF>

#include <cmath>
#include <cstdint>
#include <optional>

// An opaque sRGB colour, components in 0 to 1. Plain maths: the views turn it into QColor.
struct Rgb {
    double r = 0, g = 0, b = 0;

    static constexpr Rgb hex(std::uint32_t rgb)
    {
        return {double((rgb >> 16) & 0xff) / 255.0, double((rgb >> 8) & 0xff) / 255.0, double(rgb & 0xff) / 255.0};
    }
    static constexpr Rgb bytes(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
    static constexpr Rgb white(double level) { return {level, level, level}; }
    // Each component x becomes x + (1 − x) × k.
    constexpr Rgb mixedTowardsWhite(double k) const
    {
        return {r + (1 - r) * k, g + (1 - g) * k, b + (1 - b) * k};
    }
    bool operator==(const Rgb&) const = default;
};

// The ring layout for a drawing area: eleven rings, each 0.84 times as wide as the one
// inside it, exactly filling the space between the centre disc and the outer radius.
struct RingGeometry {
    static constexpr double q = 0.84;
    static constexpr int rings = 11;
    static constexpr double margin = 14;
    static constexpr double minimumRadius = 60;
    static constexpr double centreShare = 0.19;
    static constexpr double lnQ = -0.1743533871447778;

    QPointF center;
    double maxR = 0;
    double c = 0;
    double t0 = 0;

    RingGeometry() = default;
    explicit RingGeometry(QSizeF area);

    // The inner edge of ring k (k may be fractional or negative while zooming).
    double boundary(double k) const;
    // −1 for the centre disc, 0 to 10 for a ring, absent outside the rings.
    std::optional<int> ring(double r) const;
};

// Every colour of the interface, and the chart's colour functions. Angles are compass
// degrees: clockwise from 12 o'clock; a chart position f has the angle f × 360 + 90.
namespace Palette {
inline constexpr Rgb bg = Rgb::bytes(17, 17, 20);
inline constexpr Rgb panel = Rgb::bytes(26, 26, 32);
inline constexpr Rgb panelHi = Rgb::bytes(37, 37, 45);
inline constexpr Rgb centerDisk = Rgb::bytes(8, 8, 10);
inline constexpr Rgb accent = Rgb::bytes(65, 105, 225);
inline constexpr Rgb accentText = Rgb::bytes(166, 187, 255);
inline constexpr Rgb danger = Rgb::bytes(225, 29, 72);
inline constexpr Rgb warning = Rgb::bytes(245, 158, 11);
inline constexpr Rgb text = Rgb::bytes(244, 244, 245);
inline constexpr Rgb dim = Rgb::bytes(161, 161, 170);
inline constexpr Rgb faint = Rgb::bytes(113, 113, 122);
inline constexpr Rgb hidden = Rgb::bytes(154, 163, 199);
inline constexpr Rgb smaller = Rgb::white(0.3);
inline constexpr Rgb white = Rgb::white(1);
// Change colours on a blue–orange axis, which red–green colour blindness keeps apart.
inline constexpr Rgb growth = Rgb::bytes(96, 165, 250);
inline constexpr Rgb shrinkage = Rgb::bytes(251, 146, 60);
// A new item: far lighter than any growth, so that it is not read as one.
inline constexpr Rgb added = Rgb::bytes(207, 250, 254);
// A gone item: far darker than any shrinkage.
inline constexpr Rgb gone = Rgb::bytes(120, 53, 15);

// The hue wheel of folders at a compass angle.
Rgb base(double phi);
// A folder segment: lighter on outer rings and when lifted (hovered, highlighted).
Rgb folder(double phi, double ring, double lift);
// A file segment: grey, lighter outwards and when lifted.
Rgb file(double ring, double lift);
Rgb hiddenColor(double lift);
// A segment coloured by its change since the previous scan: `share` is the change against
// the larger of the two sizes, from −1 (gone) through 0 (unchanged, dimmed) to 1 (new);
// growth in blues and shrinkage in oranges, deeper the larger the share; new and gone
// items in colours of their own.
Rgb change(double share, double lift);
// Green while plenty is free, then yellow, orange and red.
Rgb capacity(double freeFraction);
}
