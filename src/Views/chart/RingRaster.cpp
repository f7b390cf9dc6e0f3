#include "Views/chart/RingRaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr double pi = std::numbers::pi;

// `colour` laid over `under` with coverage c of 256, two channels at a time.
inline std::uint32_t blend(std::uint32_t colour, std::uint32_t under, std::uint32_t c)
{
    const std::uint32_t rb = (((colour & 0xFF00FFu) * c + (under & 0xFF00FFu) * (256 - c)) >> 8) & 0xFF00FFu;
    const std::uint32_t ag = ((colour >> 8 & 0xFF00FFu) * c + (under >> 8 & 0xFF00FFu) * (256 - c)) & 0xFF00FF00u;
    return rb | ag;
}

// Sets n ≥ 1 pixels from `p` on to `colour`, four at a time where the processor can.
inline void fillRun(std::uint32_t* p, int n, std::uint32_t colour)
{
#if defined(__SSE2__)
    if (n >= 4) {
        const __m128i four = _mm_set1_epi32(int(colour));
        for (int i = 0; i + 4 <= n; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 4), four);   // the last, overlapping
        return;
    }
#endif
    for (int i = 0; i < n; ++i)
        p[i] = colour;
}

// A straight edge of a segment: the line from the centre at its angle, with the normal
// pointing into the segment, and the ray along it that the segment's edge is.
struct Edge {
    double nx = 0, ny = 0;
    double ux = 0, uy = 0;
    double k = 0;   // added to the distance to make a coverage: half a pixel less the inset; endless for no edge

    // How far inside the segment (px, py) lies as far as this edge goes: within the segment
    // the distance to the ray (to the centre behind it, `d` away), outside the distance to the
    // line. Both are worked out and one taken, as a branch here would often be mispredicted.
    double inside(double px, double py, double d) const
    {
        const double h = nx * px + ny * py;
        const bool line = (h < 0) | (ux * px + uy * py >= 0);
        return (line ? h : d) + k;
    }
};

// An angle's sine and cosine, taken once.
struct Direction {
    double sin, cos;
};
Direction direction(double angle) { return {std::sin(angle), std::cos(angle)}; }

Edge startEdge(Direction d) { return {-d.sin, d.cos, d.cos, d.sin, 0}; }
Edge endEdge(Direction d) { return {d.sin, -d.cos, d.cos, d.sin, 0}; }
// An edge that bounds nothing, for parts with fewer than two.
constexpr Edge noEdge{0, 0, 0, 0, HUGE_VAL};

// Where in a row (as offsets px from the centre) conditions hold.
struct Range {
    double low = -HUGE_VAL, high = HUGE_VAL;

    bool empty() const { return low > high; }
};

// A condition nx·px ≥ k − ny·py on the offsets (px, py) of a row's pixels, worked out for
// every row of a segment at once: a lower or upper bound on px that moves linearly with py.
struct Bound {
    enum class Kind : std::uint8_t { lower, upper, level } kind = Kind::level;
    double at = 0, slope = 0;   // the bound at py, at + slope·py; for a level line, k and −ny

    Bound() = default;   // 0 ≥ 0: holds everywhere
    Bound(double nx, double ny, double k)
    {
        if (nx > 1e-12 || nx < -1e-12) {
            kind = nx > 0 ? Kind::lower : Kind::upper;
            at = k / nx;
            slope = -ny / nx;
        } else {
            at = k;
            slope = -ny;
        }
    }

    void narrow(Range& r, double py) const
    {
        const double b = at + slope * py;
        if (kind == Kind::lower)
            r.low = std::max(r.low, b);
        else if (kind == Kind::upper)
            r.high = std::min(r.high, b);
        else if (b > 0)
            r.low = HUGE_VAL;
    }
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
    const double first = std::min(std::max(low + cx - 0.5, -1e9), 1e9);
    const double last = std::min(std::max(high + cx - 0.5, -1e9), 1e9);
    const int up = int(first), down = int(last);
    return {up + (double(up) < first), down - (double(down) > last)};
}

// A convex part of a segment: at most π wide. A segment wider than π is filled as two,
// split along its middle line, each pixel going to exactly one of them.
struct Part {
    std::array<Edge, 2> edges;
    // Where each edge lets a pixel show at all, and where it leaves it whole; the bounds of
    // a missing edge hold everywhere.
    std::array<Bound, 2> shows, whole;
    bool split = false;        // only the pixels on `side` of the middle line
    Bound middle;              // where pixels lie on the side the middle line's normal points to
    bool side = true;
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
    double cx = 0, cy = 0;
    double outer = 0;
    std::array<Part, 2> parts;
    int partCount = 1;
    double left = 0, right = 0;   // its bounding box's columns, as offsets from the centre
    // Squared radii: beyond `reach` nothing shows, within `full` the outer circle leaves a
    // pixel whole; within `empty` the inner circle leaves nothing, beyond `part` it leaves
    // a pixel whole (−1 where a circle has no such row).
    double reach = 0, full = 0, empty = -1, partial = -1;
    double innerEdge = -HUGE_VAL;   // the inner radius less half a pixel, where there is one
    QRgb colour = 0;
    // With a rim: the segment `rim` inside these edges is filled in `colour` over a band
    // between them in `rimColour`; the whole runs are those of the segment.
    double rim = 0;
    QRgb rimColour = 0;
};

RingRaster::RingRaster(std::uint32_t* origin, qsizetype pixelsPerLine, QRect area)
    : origin_(origin), pixelsPerLine_(pixelsPerLine), area_(area)
{
}

namespace {

Part convexPart(std::initializer_list<Edge> edges, double inset, double rim)
{
    Part part;
    part.edges = {noEdge, noEdge};
    int i = 0;
    for (const Edge& e : edges) {
        part.edges[i] = e;
        part.edges[i].k = 0.5 - inset;
        // Behind the centre a pixel near the line may still be inside: only a narrow
        // separator lets the line bound what shows.
        if (inset <= 0.5)
            part.shows[i] = Bound(e.nx, e.ny, inset - 0.5);
        part.whole[i] = Bound(e.nx, e.ny, inset + rim + 0.5);
        ++i;
    }
    return part;
}

bool isWholeRing(const RingSector& s) { return s.to - s.from >= 2 * pi - 1e-9 && s.inset <= 0; }

} // namespace

RingSector within(const RingSector& s, double by)
{
    RingSector in = s;
    in.outer -= by;
    in.inner = s.inner > 0 ? s.inner + by : 0;
    in.inset += by;
    // Edges moved in meet before the outer arc where the arc is narrower than they are apart.
    if (in.outer <= in.inner || in.outer <= 0 || (in.inset > 0 && s.to - s.from <= 2 * std::asin(std::min(in.inset / in.outer, 1.0))))
        in.outer = in.inner = 0;
    return in;
}

void RingRaster::fill(const RingSector& s, QRgb colour, std::optional<RingRim> rim)
{
    if (!(s.outer > s.inner) || !(s.outer > 0) || !(s.to >= s.from) || !std::isfinite(s.cx) || !std::isfinite(s.cy))
        return;
    if (rim) {
        // The segment and its rim are filled in one pass where they have the same edges;
        // a rim round a whole ring has none where the segment in it has two.
        const RingSector in = within(s, rim->width);
        if (isWholeRing(s) || !(in.outer > in.inner)) {
            fill(s, rim->colour);
            fill(in, colour);
            return;
        }
    }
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
    shape.cx = s.cx;
    shape.cy = s.cy;
    shape.outer = s.outer;
    shape.colour = colour;
    if (rim) {
        shape.rim = rim->width;
        shape.rimColour = rim->colour;
    }
    const double width = s.to - s.from;
    if (isWholeRing(s)) {
        shape.parts[0] = convexPart({}, s.inset, shape.rim);
    } else if (width <= pi) {
        shape.parts[0] = convexPart({startEdge(start), endEdge(end)}, s.inset, shape.rim);
    } else {
        const Edge middle = endEdge(direction((s.from + s.to) / 2));
        for (int i = 0; i < 2; ++i) {
            Part& part = shape.parts[i];
            part = convexPart({i == 0 ? startEdge(start) : endEdge(end)}, s.inset, shape.rim);
            part.split = true;
            part.middle = Bound(middle.nx, middle.ny, 0);
            part.side = i == 0;
        }
        shape.partCount = 2;
    }
    const auto [cosLow, cosHigh] = extremes(s.from, s.to, start, end, true);
    shape.left = std::min(s.inner * cosLow, s.outer * cosLow) - 1;
    shape.right = std::max(s.inner * cosHigh, s.outer * cosHigh) + 1;

    const auto square = [](double r) { return r > 0 ? r * r : -1; };
    shape.reach = square(s.outer + 0.5);
    shape.full = square(s.outer - shape.rim - 0.5);
    if (s.inner > 0) {
        shape.innerEdge = s.inner - 0.5;
        shape.empty = square(s.inner - 0.5);
        shape.partial = square(s.inner + shape.rim + 0.5);
    }
    for (int y = firstRow; y <= lastRow; ++y) {
        if (rim)
            fillRow<true>(shape, y);
        else
            fillRow<false>(shape, y);
    }
}

template <bool rimmed>
void RingRaster::fillRow(const Shape& shape, int y) const
{
    const double py = y + 0.5 - shape.cy, py2 = py * py;
    if (py2 >= shape.reach)
        return;
    const double cx = shape.cx, outer = shape.outer, rim = shape.rim;
    const QRgb colour = shape.colour;
    const double outerReach = std::sqrt(shape.reach - py2);
    const double fullReach = py2 < shape.full ? std::sqrt(shape.full - py2) : -HUGE_VAL;   // −∞: none whole
    // Within the inner circle less half a pixel nothing shows; within it plus half a pixel
    // nothing is whole.
    const double hole = py2 < shape.empty ? std::sqrt(shape.empty - py2) : -1;
    const double partHole = py2 < shape.partial ? std::sqrt(shape.partial - py2) : -1;

    std::uint32_t* row = origin_ + qsizetype(y) * pixelsPerLine_;
    // A pixel's coverage, 1 or more where whole, 0 or less where empty; worked out alike
    // for every pixel, as branches on which edge is near would be mispredicted.
    const double innerEdge = shape.innerEdge;
    const auto coverage = [&](int x, const Part& part) __attribute__((always_inline)) {
        const double px = x + 0.5 - cx;
        const double d = std::sqrt(px * px + py2);
        const double c = std::min(outer + 0.5 - d, d - innerEdge);
        return std::min(c, std::min(part.edges[0].inside(px, py, d), part.edges[1].inside(px, py, d)));
    };

    for (int p = 0; p < shape.partCount; ++p) {
        const Part& part = shape.parts[p];
        Range maybe{std::max(-outerReach, shape.left), std::min(outerReach, shape.right)};
        Range full{-fullReach, fullReach};
        // A part of a split segment takes the pixels whose centres lie on its side of the
        // middle line; those on the line go to the first part.
        Run allowed{area_.left(), area_.right()};
        if (part.split) {
            Range first;
            part.middle.narrow(first, py);
            const Run taken = pixelsOf(first.low, first.high, cx);
            if (part.side)
                allowed = {std::max(allowed.first, taken.first), std::min(allowed.last, taken.last)};
            else if (part.middle.kind == Bound::Kind::lower)
                allowed.last = std::min(allowed.last, taken.first - 1);
            else if (part.middle.kind == Bound::Kind::upper)
                allowed.first = std::max(allowed.first, taken.last + 1);
            else if (!first.empty())
                continue;
        }
        for (int i = 0; i < 2; ++i) {
            part.shows[i].narrow(maybe, py);
            part.whole[i].narrow(full, py);
        }
        if (maybe.empty())
            continue;

        // The pixels of `shows` that may show, filled where they are whole: in `wholes`, up
        // to two runs from left to right.
        const auto paint = [&](Run shows, Run left, Run right = {}) __attribute__((always_inline)) {
            int x = std::max(shows.first, allowed.first);
            const int last = std::min(shows.last, allowed.last);
            const auto blendUpTo = [&](int end) __attribute__((always_inline)) {
                for (; x <= end; ++x) {
                    const double c = coverage(x, part);
                    std::uint32_t under = row[x];
                    if constexpr (rimmed)
                        under = blend(shape.rimColour, under, std::uint32_t(std::clamp(c, 0.0, 1.0) * 256));
                    row[x] = blend(colour, under, std::uint32_t(std::clamp(c - rim, 0.0, 1.0) * 256));
                }
            };
            for (const Run& whole : {left, right}) {
                const int from = std::max(whole.first, x), to = std::min(whole.last, last);
                if (from > to)
                    continue;
                blendUpTo(from - 1);
                fillRun(row + from, to + 1 - from, colour);
                x = to + 1;
            }
            blendUpTo(last);
        };
        // What may show, less the inner circle; what is whole, less the inner circle's rim
        // (which reaches further, so a row may pass the rim but not the circle).
        if (hole >= 0) {
            if (maybe.low <= -hole)
                paint(pixelsOf(maybe.low, std::min(maybe.high, -hole), cx), pixelsOf(full.low, std::min(full.high, -partHole), cx));
            if (maybe.high >= hole)
                paint(pixelsOf(std::max(maybe.low, hole), maybe.high, cx), pixelsOf(std::max(full.low, partHole), full.high, cx));
        } else if (partHole >= 0) {
            paint(pixelsOf(maybe.low, maybe.high, cx), pixelsOf(full.low, std::min(full.high, -partHole), cx),
                  pixelsOf(std::max(full.low, partHole), full.high, cx));
        } else {
            paint(pixelsOf(maybe.low, maybe.high, cx), pixelsOf(full.low, full.high, cx));
        }
    }
}
