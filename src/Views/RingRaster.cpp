#include "Views/RingRaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// `colour` laid over `under` with coverage c of 256, two channels at a time.
inline std::uint32_t blend(std::uint32_t colour, std::uint32_t under, std::uint32_t c)
{
    const std::uint32_t rb = (((colour & 0xFF00FFu) * c + (under & 0xFF00FFu) * (256 - c)) >> 8) & 0xFF00FFu;
    const std::uint32_t ag = ((colour >> 8 & 0xFF00FFu) * c + (under >> 8 & 0xFF00FFu) * (256 - c)) & 0xFF00FF00u;
    return rb | ag;
}

// A straight edge of a segment: the line from the centre at its angle, with the normal
// pointing into the segment, and the ray along it that the segment's edge is.
struct Edge {
    double nx = 0, ny = 0;
    double ux = 0, uy = 0;

    // How far inside the segment (px, py) lies as far as this edge goes: within the segment
    // the distance to the ray (to the centre behind it), outside the distance to the line.
    double inside(double px, double py, double d2) const
    {
        const double h = nx * px + ny * py;
        return h < 0 || ux * px + uy * py >= 0 ? h : std::sqrt(d2);
    }
};

// An angle's sine and cosine, taken once.
struct Direction {
    double sin, cos;
};
Direction direction(double angle) { return {std::sin(angle), std::cos(angle)}; }

Edge startEdge(Direction d) { return {-d.sin, d.cos, d.cos, d.sin}; }
Edge endEdge(Direction d) { return {d.sin, -d.cos, d.cos, d.sin}; }

// Where in a row (as offsets px from the centre) a linear condition a·px ≥ b holds.
struct Range {
    double low = -HUGE_VAL, high = HUGE_VAL;

    void atLeast(double a, double b)
    {
        if (a > 1e-12)
            low = std::max(low, b / a);
        else if (a < -1e-12)
            high = std::min(high, b / a);
        else if (b > 0)
            low = HUGE_VAL;
    }
    bool empty() const { return low > high; }
};

// Pixels from `first` to `last` of a row, both included.
struct Run {
    int first = 0, last = -1;
};

// The pixels whose centres lie within [low, high] of offsets from the centre `cx`.
inline Run pixelsOf(double low, double high, double cx)
{
    // Offsets beyond any image are cut before they become pixel numbers; rounding by
    // conversion, as std::ceil and std::floor are calls where the processor has no instruction.
    const double first = std::clamp(low + cx - 0.5, -1e9, 1e9), last = std::clamp(high + cx - 0.5, -1e9, 1e9);
    const int up = int(first), down = int(last);
    return {up + (double(up) < first), down - (double(down) > last)};
}

// A convex part of a segment: at most π wide. A segment wider than π is filled as two,
// split along its middle line, each pixel going to exactly one of them.
struct Part {
    std::array<Edge, 2> edges;
    int edgeCount = 0;
    bool split = false;   // only the pixels on `side` of the middle line
    Edge middle;
    bool side = true;     // true: where middle's normal points
};

// The range of sin (or cos, with `cosine`) over the angles from `from` to `to`, in the
// directions `start` and `end`.
std::pair<double, double> extremes(double from, double to, Direction start, Direction end, bool cosine)
{
    const double shift = cosine ? pi / 2 : 0;
    const double a = from + shift, b = to + shift;
    const double atA = cosine ? start.cos : start.sin, atB = cosine ? end.cos : end.sin;
    double low = std::min(atA, atB), high = std::max(atA, atB);
    if (std::ceil((a - pi / 2) / (2 * pi)) * 2 * pi + pi / 2 <= b)
        high = 1;
    if (std::ceil((a - 3 * pi / 2) / (2 * pi)) * 2 * pi + 3 * pi / 2 <= b)
        low = -1;
    return {low, high};
}

} // namespace

// What a segment's rows are worked out from, computed once for all of them.
struct RingRaster::Shape {
    std::array<Part, 2> parts;
    int partCount = 1;
    double left = 0, right = 0;   // its bounding box's columns, as offsets from the centre
};

RingRaster::RingRaster(std::uint32_t* origin, qsizetype pixelsPerLine, QRect area)
    : origin_(origin), pixelsPerLine_(pixelsPerLine), area_(area)
{
}

void RingRaster::fill(const RingSector& s, QRgb colour)
{
    if (!(s.outer > s.inner) || !(s.outer > 0) || !(s.to >= s.from) || !std::isfinite(s.cx) || !std::isfinite(s.cy))
        return;
    // The rows of the segment's bounding box, from the extremes of its angles.
    const Direction start = direction(s.from), end = direction(s.to);
    const auto [sinLow, sinHigh] = extremes(s.from, s.to, start, end, false);
    const double top = s.cy + std::min(s.inner * sinLow, s.outer * sinLow) - 1;
    const double bottom = s.cy + std::max(s.inner * sinHigh, s.outer * sinHigh) + 1;
    const int firstRow = int(std::max(std::floor(top), double(area_.top())));
    const int lastRow = int(std::min(std::ceil(bottom), double(area_.bottom())));
    if (firstRow > lastRow)
        return;

    Shape shape;
    const double width = s.to - s.from;
    if (width >= 2 * pi - 1e-9 && s.inset <= 0) {
        shape.parts[0].edgeCount = 0;   // a whole ring
    } else if (width <= pi) {
        shape.parts[0].edges = {startEdge(start), endEdge(end)};
        shape.parts[0].edgeCount = 2;
    } else {
        Part& first = shape.parts[0];
        first.edges[0] = startEdge(start);
        first.edgeCount = 1;
        first.split = true;
        first.middle = endEdge(direction((s.from + s.to) / 2));
        shape.parts[1] = first;
        shape.parts[1].edges[0] = endEdge(end);
        shape.parts[1].side = false;
        shape.partCount = 2;
    }
    const auto [cosLow, cosHigh] = extremes(s.from, s.to, start, end, true);
    shape.left = std::min(s.inner * cosLow, s.outer * cosLow) - 1;
    shape.right = std::max(s.inner * cosHigh, s.outer * cosHigh) + 1;
    for (int y = firstRow; y <= lastRow; ++y)
        fillRow(s, shape, y, colour);
}

void RingRaster::fillRow(const RingSector& s, const Shape& shape, int y, QRgb colour) const
{
    const double py = y + 0.5 - s.cy;
    const double reach = s.outer + 0.5;
    if (std::abs(py) >= reach)
        return;
    const auto& parts = shape.parts;
    const int partCount = shape.partCount;
    const double left = shape.left, right = shape.right;

    const double outerReach = std::sqrt(reach * reach - py * py);
    const double fullRadius = s.outer - 0.5;
    const double fullReach = std::abs(py) < fullRadius ? std::sqrt(fullRadius * fullRadius - py * py) : -1;
    // Within the inner circle less half a pixel nothing shows; within it plus half a pixel
    // nothing is whole.
    const double emptyRadius = s.inner - 0.5, partRadius = s.inner + 0.5;
    const double hole = s.inner > 0 && std::abs(py) < emptyRadius ? std::sqrt(emptyRadius * emptyRadius - py * py) : -1;
    const double partHole = s.inner > 0 && std::abs(py) < partRadius ? std::sqrt(partRadius * partRadius - py * py) : -1;

    std::uint32_t* row = origin_ + qsizetype(y) * pixelsPerLine_;
    // A pixel's coverage; the distance to the centre is taken only near a circle.
    const double wholeOuter = fullRadius > 0 ? fullRadius * fullRadius : -1, wholeInner = partRadius * partRadius;
    const auto coverage = [&](int x, const Part& part) __attribute__((always_inline)) {
        const double px = x + 0.5 - s.cx;
        const double d2 = px * px + py * py;
        double c = 1;
        if (d2 > wholeOuter)
            c = s.outer - std::sqrt(d2) + 0.5;
        if (s.inner > 0 && d2 < wholeInner)
            c = std::min(c, std::sqrt(d2) - s.inner + 0.5);
        if (part.edgeCount > 0)
            c = std::min(c, part.edges[0].inside(px, py, d2) - s.inset + 0.5);
        if (part.edgeCount > 1)
            c = std::min(c, part.edges[1].inside(px, py, d2) - s.inset + 0.5);
        return c;
    };

    for (int p = 0; p < partCount; ++p) {
        const Part& part = parts[p];
        Range maybe{std::max(-outerReach, left), std::min(outerReach, right)};
        Range full{-fullReach, fullReach};
        // A part of a split segment takes the pixels whose centres lie on its side of the
        // middle line; those on the line go to the first part.
        Run allowed{area_.left(), area_.right()};
        if (part.split) {
            Range first;
            first.atLeast(part.middle.nx, -part.middle.ny * py);
            const Run taken = pixelsOf(first.low, first.high, s.cx);
            if (part.side)
                allowed = {std::max(allowed.first, taken.first), std::min(allowed.last, taken.last)};
            else if (part.middle.nx > 1e-12)
                allowed.last = std::min(allowed.last, taken.first - 1);
            else if (part.middle.nx < -1e-12)
                allowed.first = std::max(allowed.first, taken.last + 1);
            else if (!first.empty())
                continue;
        }
        for (int i = 0; i < part.edgeCount; ++i) {
            const Edge& e = part.edges[i];
            // Behind the centre a pixel near the line may still be inside: only a narrow
            // separator lets the line bound what shows.
            if (s.inset <= 0.5)
                maybe.atLeast(e.nx, s.inset - 0.5 - e.ny * py);
            full.atLeast(e.nx, s.inset + 0.5 - e.ny * py);
        }
        if (maybe.empty())
            continue;

        // What may show, less the inner circle; what is whole, less the inner circle's rim.
        std::array<Run, 2> shows, wholes;
        int showCount = 0, wholeCount = 0;
        const auto cut = [&](const Range& r, double h, std::array<Run, 2>& into, int& count) __attribute__((always_inline)) {
            if (r.empty())
                return;
            if (h < 0) {
                into[count++] = pixelsOf(r.low, r.high, s.cx);
                return;
            }
            into[count++] = pixelsOf(r.low, std::min(r.high, -h), s.cx);
            into[count++] = pixelsOf(std::max(r.low, h), r.high, s.cx);
        };
        cut(maybe, hole, shows, showCount);
        if (fullReach >= 0)
            cut(full, partHole, wholes, wholeCount);

        for (int i = 0; i < showCount; ++i) {
            const int first = std::max(shows[i].first, allowed.first), last = std::min(shows[i].last, allowed.last);
            int x = first;
            const auto blendUpTo = [&](int end) __attribute__((always_inline)) {
                for (; x <= end; ++x) {
                    const double c = coverage(x, part);
                    if (c >= 1)
                        row[x] = colour;
                    else if (c > 0)
                        row[x] = blend(colour, row[x], std::uint32_t(c * 256));
                }
            };
            for (int j = 0; j < wholeCount; ++j) {
                const int from = std::max(wholes[j].first, x), to = std::min(wholes[j].last, last);
                if (from > to)
                    continue;
                blendUpTo(from - 1);
                std::fill(row + from, row + to + 1, colour);
                x = to + 1;
            }
            blendUpTo(last);
        }
    }
}
