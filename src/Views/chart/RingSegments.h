#pragma once
// The ring chart's segments as one frame draws them: the frame's drawing state, the shape of
// a segment clipped to the view, and its fill with its separator, through the painter or
// straight into the pixels of the image it fills (RingRaster).

#include "Views/chart/RingRaster.h"
#include "Views/chart/Sunburst.h"

#include <QBrush>
#include <QColor>
#include <QPointF>
#include <QPolygonF>

#include <algorithm>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

class TypeLens;

namespace Sunburst::RingSegments {

inline constexpr double minimumRadius = 0.5;   // outer radius at or below: skipped; inner: a wedge
inline constexpr double arcTolerance = 0.05;   // device pixels between a drawn arc and the circle
inline constexpr double degreesToRadians = std::numbers::pi / 180;

QColor toColor(const Rgb& c, double alpha);

// A segment faded to `alpha`, already laid over the window's background. Segments never
// overlap and the chart sits on Palette::bg, so this gives the faded pixels with an opaque
// fill, which QPainter draws far faster than a translucent one (it hands large
// translucent fills to worker threads and waits for them, several times a frame).
QColor faded(const Rgb& c, double alpha);

// A ring segment as drawn: angles in radians clockwise from 3 o'clock, radii in drawing
// units (r0 at or below minimumRadius: a wedge to the centre), and the compass angle of
// its middle.
struct Piece {
    double thetaA = 0, thetaB = 0;
    double r0 = 0, r1 = 0;
    double phi = 0;
};

// Where the selected node was drawn, so its outline can go on top of everything drawn
// after it (its children and later siblings would otherwise cover half of it).
struct Outline {
    double a = 0, b = 0;
    int depth = 0;
    double alpha = 0;
};

// The rows of the drawing (in drawing units) that one painter fills: all of them, or a band.
struct Rows {
    double top = -std::numeric_limits<double>::infinity();
    double bottom = std::numeric_limits<double>::infinity();

    bool all() const { return std::isinf(top) && std::isinf(bottom); }
    // Whether something spanning top to bottom may leave a pixel in these rows.
    bool meet(double from, double to) const { return to >= top - 1 && from <= bottom + 1; }
};

// Built once per frame and carried down the recursion.
struct Env {
    QPainter* painter;
    RingGeometry geo;
    RenderFrame frame;
    double rootSize = 0;
    FSNode* hovered = nullptr;
    FSNode* hoveredSmaller = nullptr;
    FSNode* highlighted = nullptr;
    FSNode* selected = nullptr;
    const ChangeTree* changes = nullptr;
    const SearchMatches* found = nullptr;
    const TypeLens* types = nullptr;
    // The intro: a fade applied to everything drawn, and a turn (radians, clockwise) and
    // scale about the centre, which the rings and the disc take into their geometry so
    // that the raster engine fills them untransformed; only the label is drawn turned.
    double opacity = 1;
    double turn = 0;
    double scale = 1;
    // Ring radii by depth below the root, B(depth − d − 1), for the depths that can be drawn.
    static constexpr int radiusSlots = ringLimit + 3;
    int firstDepth = 0;
    std::array<double, radiusSlots> radii{};
    double tolerance = arcTolerance;    // in drawing units
    // Segments are filled straight into an image's pixels when it allows (else through the
    // painter), `deviceScale` and `deviceOffset` taking drawing units to its pixels.
    RingRaster* raster = nullptr;
    double deviceScale = 1;
    QPointF deviceOffset;
    Rows rows;                          // the rows filled here; the rest are left to others
    QPolygonF polygon;                  // one outline reused by every segment
    std::array<QBrush, 2> brushes{QBrush(Qt::SolidPattern), QBrush(Qt::SolidPattern)};
    int nextBrush = 0;
    std::optional<Outline> outline;
};

// The inner radius of the ring that nodes `depth` levels below the root are drawn on.
inline double radiusAt(const Env& e, int depth)
{
    const int slot = depth - e.firstDepth;
    if (slot >= 0 && slot < Env::radiusSlots)
        return e.radii[slot];
    return e.geo.boundary(depth - e.frame.view.d - 1);
}

// The annular segment from a to b (fractions of the root) on the ring of nodes `depth`
// levels below the root, clipped to the visible window; absent when nothing of it shows.
inline std::optional<Piece> segment(const Env& e, double a, double b, int depth)
{
    const ViewSpec& v = e.frame.view;
    const double a1 = std::max(a, v.s);
    const double b1 = std::min(b, v.s + v.z);
    if (b1 <= a1)
        return std::nullopt;
    const double r1 = radiusAt(e, depth + 1);
    const double r0 = std::max(radiusAt(e, depth), 0.0);
    if (r1 <= minimumRadius || r1 <= r0)
        return std::nullopt;
    const Piece piece{(a1 - v.s) / v.z * 360 * degreesToRadians, (b1 - v.s) / v.z * 360 * degreesToRadians, r0, r1,
                      ((a1 - v.s) + (b1 - v.s)) / (2 * v.z) * 360 + 90};
    // A view that is not a number draws nothing rather than a polygon of endless points.
    if (!std::isfinite(piece.thetaA) || !std::isfinite(piece.thetaB) || !std::isfinite(r1))
        return std::nullopt;
    return piece;
}

// Whether the part of the chart from a to b (fractions of the root) on the ring of nodes
// `depth` levels below the root, and on every ring outside it, may reach the rows this
// painter fills: a folder whose share of the chart lies elsewhere is not walked at all.
inline bool reachesRows(const Env& e, double a, double b, int depth)
{
    const ViewSpec& v = e.frame.view;
    constexpr double turn = 2 * std::numbers::pi, quarter = std::numbers::pi / 2;
    const double from = (std::max(a, v.s) - v.s) / v.z * turn + e.turn;
    const double to = (std::min(b, v.s + v.z) - v.s) / v.z * turn + e.turn;
    if (!std::isfinite(from) || !std::isfinite(to))
        return true;
    const double inner = std::max(radiusAt(e, depth), 0.0) * e.scale;
    const double outer = e.geo.boundary(ringLimit + 1) * e.scale;
    // The sine's range over the angles: its ends, or ±1 where a lowest or highest point lies between.
    double low = std::min(std::sin(from), std::sin(to)), high = std::max(std::sin(from), std::sin(to));
    if (std::ceil((from - quarter) / turn) * turn + quarter <= to)
        high = 1;
    if (std::ceil((from - 3 * quarter) / turn) * turn + 3 * quarter <= to)
        low = -1;
    const double cy = e.geo.center.y();
    return e.rows.meet(cy + std::min(inner * low, outer * low), cy + std::max(inner * high, outer * high));
}

// Builds into e.polygon the outline of `p` moved `inset` inwards from each of its edges
// (0 gives the segment itself: outer arc clockwise, the line in, inner arc back); false
// when nothing of it is left.
bool outline(Env& e, const Piece& p, double inset);

// Fills `p` in `colour` at `alpha` with its separator, the segment's outline stroked
// `separatorWidth` wide in the background colour at the same alpha.
void paint(Env& e, const Piece& p, const Rgb& colour, double alpha, double separatorWidth);

} // namespace Sunburst::RingSegments
