#include "Views/chart/RingSegments.h"

#include "Views/chart/VectorState.h"

#include <QPainter>

#include <algorithm>

namespace Sunburst::RingSegments {

QColor toColor(const Rgb& c, double alpha)
{
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(std::clamp(alpha, 0.0, 1.0)));
}

QColor faded(const Rgb& c, double alpha)
{
    const double a = std::clamp(alpha, 0.0, 1.0);
    const Rgb& bg = Palette::bg;
    return QColor::fromRgbF(float(bg.r + (c.r - bg.r) * a), float(bg.g + (c.g - bg.g) * a), float(bg.b + (c.b - bg.b) * a));
}

namespace {

// Appends the arc on radius r from angle `from` to `to` (either way round) as chords that
// stay within `tolerance` of the circle. The points between the ends lie on a grid of
// angles that depends only on the radius and includes the quarter turns, so arcs on the
// same circle share their corners; the ends are exact, so neighbours meet on one line.
void appendArc(QPolygonF& polygon, QPointF c, double r, double from, double to, double tolerance)
{
    constexpr double quarter = std::numbers::pi / 2;
    const double widest = tolerance < r ? 2 * std::acos(1 - tolerance / r) : quarter;
    const double grid = quarter / std::max(1.0, std::ceil(quarter / widest));
    auto add = [&](double x, double y) { polygon.append(QPointF(c.x() + r * x, c.y() + r * y)); };

    add(std::cos(from), std::sin(from));
    const bool clockwise = to >= from;
    const double first = clockwise ? std::floor(from / grid) + 1 : std::ceil(from / grid) - 1;
    const double last = clockwise ? std::ceil(to / grid) - 1 : std::floor(to / grid) + 1;
    const int inner = int(clockwise ? last - first : first - last) + 1;
    if (inner > 0) {
        const double step = clockwise ? grid : -grid;
        const double cs = std::cos(step), sn = std::sin(step);
        double x = std::cos(first * grid), y = std::sin(first * grid);
        for (int i = 0; i < inner; ++i) {
            add(x, y);
            const double turned = x * cs - y * sn;
            y = x * sn + y * cs;
            x = turned;
        }
    }
    add(std::cos(to), std::sin(to));
}

} // namespace

// The straight edges move parallel to themselves, so on each arc they start asin(inset / r)
// later and end as much earlier; where they meet before the inner arc, the outline ends in
// that point.
bool outline(Env& e, const Piece& p, double inset)
{
    QPolygonF& polygon = e.polygon;
    polygon.clear();
    const QPointF c = e.geo.center;
    inset *= e.scale;
    const double a = p.thetaA + e.turn, b = p.thetaB + e.turn;
    const double outer = p.r1 * e.scale - inset;
    const double inner = p.r0 > minimumRadius ? p.r0 * e.scale + inset : 0;
    if (outer <= inner || outer <= 0)
        return false;
    const double outerTurn = inset > 0 ? std::asin(inset / outer) : 0;
    if (b - a <= 2 * outerTurn)
        return false;
    appendArc(polygon, c, outer, a + outerTurn, b - outerTurn, e.tolerance);
    const double innerTurn = inner > inset ? std::asin(inset / inner) : std::numbers::pi / 2;
    const double half = (b - a) / 2;
    if (inner > 0 && b - a > 2 * innerTurn) {
        appendArc(polygon, c, inner, b - innerTurn, a + innerTurn, e.tolerance);
    } else {
        const double meet = half < std::numbers::pi / 2 ? inset / std::sin(half) : inset;
        polygon.append(QPointF(c.x() + meet * std::cos(a + half), c.y() + meet * std::sin(a + half)));
    }
    return true;
}

namespace {

// Two brushes are recoloured in turn: the painter holds on to the one it was given last,
// so the other can change colour without being copied.
void fillOutline(Env& e, const QColor& colour)
{
    QBrush& brush = e.brushes[e.nextBrush];
    e.nextBrush ^= 1;
    brush.setColor(colour);
    e.painter->setBrush(brush);
    e.painter->drawPolygon(e.polygon, Qt::WindingFill);
    clearVectorUpperHalves();
}

// `p` moved `inset` inwards from each of its edges in the image's pixels, as outline() has
// it; absent when nothing of it is left.
std::optional<RingSector> sectorOf(const Env& e, const Piece& p, double inset)
{
    const double k = e.deviceScale * e.scale;
    const QPointF c = e.geo.center * e.deviceScale + e.deviceOffset;
    const RingSector whole{c.x(), c.y(), p.r0 > minimumRadius ? p.r0 * k : 0, p.r1 * k, p.thetaA + e.turn, p.thetaB + e.turn, 0};
    const RingSector in = within(whole, inset * k);
    if (!(in.outer > in.inner))
        return std::nullopt;
    return in;
}

// Fills `p` moved `inset` inwards from each of its edges.
void fillPiece(Env& e, const Piece& p, double inset, const QColor& colour)
{
    if (!e.raster) {
        if (outline(e, p, inset))
            fillOutline(e, colour);
    } else if (const auto sector = sectorOf(e, p, inset)) {
        e.raster->fill(*sector, colour.rgba());
    }
}

} // namespace

// A segment is drawn after the neighbours on its inner and starting edges (its parent,
// earlier siblings), whose own separators already cover the half of its stroke that falls
// outside it; what shows of its stroke is the half inside. So the segment is filled shrunk
// by that half, and when faded, the rim left around it gets the colour the stroke gives over
// the faded fill. This needs only opaque fills, which the raster engine draws several times
// faster than strokes and translucent fills. (Where a wider segment of another folder
// follows a narrower one, that one's gap is up to a quarter pixel narrower than a stroke leaves.)
void paint(Env& e, const Piece& p, const Rgb& colour, double alpha, double separatorWidth)
{
    const double a = std::clamp(e.opacity * alpha, 0.0, 1.0);
    if (a < 1 && e.raster) {
        // Filled directly, the rim and the segment within it take one pass.
        if (const auto sector = sectorOf(e, p, 0))
            e.raster->fill(*sector, faded(colour, a).rgba(),
                           RingRim{separatorWidth / 2 * e.scale * e.deviceScale, faded(colour, a * (1 - a)).rgba()});
        return;
    }
    if (a < 1)
        fillPiece(e, p, 0, faded(colour, a * (1 - a)));
    fillPiece(e, p, separatorWidth / 2, faded(colour, a));
}

} // namespace Sunburst::RingSegments
