#include "Views/chart/Sunburst.h"

#include "Model/session/TypeLens.h"

#include "Model/tree/Format.h"
#include "Model/tree/Search.h"
#include "Views/chart/RingRaster.h"
#include "Views/chart/VectorState.h"

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <vector>

namespace Sunburst {

namespace {

constexpr double minimumAlpha = 0.01;
constexpr double minimumRadius = 0.5;   // outer radius at or below: skipped; inner: a wedge
constexpr double wideSegment = 2;       // degrees above which separators are 1.0 wide
constexpr double wideSeparator = 1.0, thinSeparator = 0.5;
constexpr double arcTolerance = 0.05;   // device pixels between a drawn arc and the circle
constexpr double centreInset = 1.5;
constexpr double degreesToRadians = std::numbers::pi / 180;

QColor toColor(const Rgb& c, double alpha)
{
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(std::clamp(alpha, 0.0, 1.0)));
}

// A segment faded to `alpha`, already laid over the window's background. Segments never
// overlap and the chart sits on Palette::bg, so this gives the faded pixels with an opaque
// fill, which QPainter draws far faster than a translucent one (it hands large
// translucent fills to worker threads and waits for them, several times a frame).
QColor faded(const Rgb& c, double alpha)
{
    const double a = std::clamp(alpha, 0.0, 1.0);
    const Rgb& bg = Palette::bg;
    return QColor::fromRgbF(float(bg.r + (c.r - bg.r) * a), float(bg.g + (c.g - bg.g) * a), float(bg.b + (c.b - bg.b) * a));
}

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

// Whether a node is (or is under) the node zoomed away from and the node zoomed to.
struct Lineage {
    bool inFrom = false;
    bool inTo = false;
};

// The fade of a segment on `ring` of a node with this lineage.
double fade(const Env& e, Lineage in, double ring)
{
    double alpha;
    if (!e.frame.from || (in.inFrom && in.inTo))
        alpha = 1;
    else if (in.inFrom)
        alpha = 1 - e.frame.t;
    else if (in.inTo)
        alpha = e.frame.t;
    else
        alpha = 0;
    if (ring < 0)
        alpha *= 1 + ring;
    return alpha;
}

// The inner radius of the ring that nodes `depth` levels below the root are drawn on.
double radiusAt(const Env& e, int depth)
{
    const int slot = depth - e.firstDepth;
    if (slot >= 0 && slot < Env::radiusSlots)
        return e.radii[slot];
    return e.geo.boundary(depth - e.frame.view.d - 1);
}

// The annular segment from a to b (fractions of the root) on the ring of nodes `depth`
// levels below the root, clipped to the visible window; absent when nothing of it shows.
std::optional<Piece> segment(const Env& e, double a, double b, int depth)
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
bool reachesRows(const Env& e, double a, double b, int depth)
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

// Builds into e.polygon the outline of `p` moved `inset` inwards from each of its edges
// (0 gives the segment itself: outer arc clockwise, the line in, inner arc back); false
// when nothing of it is left. The straight edges move parallel to themselves, so on each
// arc they start asin(inset / r) later and end as much earlier; where they meet before the
// inner arc, the outline ends in that point.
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

// Fills `p` in `colour` at `alpha` with its separator, the segment's outline stroked
// `separatorWidth` wide in the background colour at the same alpha. A segment is drawn
// after the neighbours on its inner and starting edges (its parent, earlier siblings),
// whose own separators already cover the half of its stroke that falls outside it; what
// shows of its stroke is the half inside. So the segment is filled shrunk by that half,
// and when faded, the rim left around it gets the colour the stroke gives over the faded
// fill. This needs only opaque fills, which the raster engine draws several times faster
// than strokes and translucent fills. (Where a wider segment of another folder follows a
// narrower one, that one's gap is up to a quarter pixel narrower than a stroke leaves.)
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

Rgb colourOf(const FSNode& node, double phi, double ring, double lift)
{
    switch (node.kind()) {
    case FSNode::Kind::dir:
        return Palette::folder(phi, ring, lift);
    case FSNode::Kind::file:
        return Palette::file(ring, lift);
    case FSNode::Kind::hidden:
        return Palette::hiddenColor(lift);
    }
    return Palette::file(ring, lift);
}

Rgb segmentColour(const Env& e, const FSNode& node, double phi, double ring, double lift)
{
    if (e.changes && node.kind() != FSNode::Kind::hidden)
        return Palette::change(e.changes->changeOf(&node).share(), lift);
    if (e.types)
        return e.types->segmentColour(node, lift);
    return colourOf(node, phi, ring, lift);
}

// The smaller-objects arc of `folder`: its items without a node and its children `rest`.
Rgb smallerColour(const Env& e, const FSNode& folder, std::span<FSNode* const> rest, double lift)
{
    if (!e.changes && e.types)
        return e.types->smallerColour(folder, rest, lift);
    if (!e.changes)
        return Rgb::white(0.3 + 0.18 * lift);
    ItemChange change = e.changes->smallChangeOf(&folder);
    for (const FSNode* c : rest) {
        const ItemChange more = e.changes->changeOf(c);
        change = {change.before + more.before, change.after + more.after, false};
    }
    return Palette::change(change.share(), lift);
}

// While finding, what is not found is drawn faint.
double foundShade(const Env& e, const FSNode* node)
{
    return !e.found || (node && e.found->contains(node)) ? 1.0 : 0.22;
}

// With a kind chosen, what is not of that kind is drawn faint.
double kindShade(const Env& e, const FSNode* node)
{
    return e.types ? e.types->shade(node) : 1.0;
}

// Draws `node` (starting at `start`, a fraction of the root, `depth` levels below it),
// then its children, then its smaller-objects arc.
void walk(Env& e, FSNode* node, double start, int depth, Lineage in, double lift)
{
    const ViewSpec& v = e.frame.view;
    const double frac = double(node->size()) / e.rootSize;
    const double end = start + frac;
    if (v.s >= end || start >= v.s + v.z)
        return;
    const double angle = frac / v.z * 360;
    if (SmallerObjects::tooNarrow(angle))
        return;
    in.inFrom = in.inFrom || !e.frame.from || node == e.frame.from;
    in.inTo = in.inTo || node == e.frame.to;
    if (node == e.hovered || node == e.highlighted)
        lift = 1;
    const double ring = depth - v.d - 1;
    if (ring >= ringLimit)
        return;
    if (!e.rows.all() && !reachesRows(e, start, end, depth))
        return;

    if (ring > -1) {
        const double alpha = fade(e, in, ring) * foundShade(e, node) * kindShade(e, node);
        if (alpha > minimumAlpha) {
            if (const auto piece = segment(e, start, end, depth)) {
                paint(e, *piece, segmentColour(e, *node, piece->phi, ring, lift), alpha,
                      angle > wideSegment ? wideSeparator : thinSeparator);
                if (node == e.selected)
                    e.outline = Outline{start, end, depth, alpha};
            }
        }
    }

    if (!node->isDir() || ring + 1 >= ringLimit)
        return;
    // A lifted folder's children get 0.35, everything deeper 0.3.
    const double childLift = lift > 0 ? std::max(0.35 * lift, 0.3) : 0;
    // Children are largest first: once one is too narrow, so are all after it. Finding
    // the drawn ones first reads their sizes back to back, so that the memory waits of a
    // big tree overlap instead of coming one child at a time between drawing calls; the
    // lists of their own children are asked for on the way, for the same reason.
    const auto children = node->children();
    std::size_t drawn = 0;
    while (drawn < children.size() && SmallerObjects::wideEnough(double(children[drawn]->size()) / e.rootSize / v.z * 360)) {
        __builtin_prefetch(children[drawn]->children().data());
        ++drawn;
    }
    double pos = start;
    for (std::size_t i = 0; i < drawn; ++i) {
        walk(e, children[i], pos, depth + 1, in, childLift);
        pos += double(children[i]->size()) / e.rootSize;
    }

    // Everything of the folder without a drawn child: narrow children, small items, itself.
    const double r = ring + 1;
    const double arcAngle = (end - pos) / v.z * 360;
    if (r <= -1 || SmallerObjects::tooNarrow(arcAngle))
        return;
    const double alpha = fade(e, in, r);
    if (alpha <= minimumAlpha)
        return;
    if (const auto piece = segment(e, pos, end, depth + 1)) {
        const double arcLift = node == e.hoveredSmaller ? 1 : childLift;
        const double kinds = e.types ? e.types->smallerShade(*node, children.subspan(drawn)) : 1.0;
        paint(e, *piece, smallerColour(e, *node, children.subspan(drawn), arcLift), alpha * foundShade(e, nullptr) * kinds,
              thinSeparator);
    }
}

// The size of the focus in two lines, centred on the disc.
void drawLabel(QPainter& painter, const RingGeometry& geo, const FSNode* to, const Rgb& colour, double opacity)
{
    if (!to)
        return;
    const auto [number, unit] = Fmt::parts(to->size());
    const double fs = std::max(0.34 * geo.c, 11.0);
    // Sizes are in drawing-area units; fonts are set in points of the device's resolution.
    const QPaintDevice* device = painter.device();
    const double pointsPerUnit = 72.0 / (device ? device->logicalDpiY() : 96);

    auto centred = [&](const QString& text, double y, double size, QFont::Weight weight, double alpha) {
        QFont font;
        font.setPointSizeF(size * pointsPerUnit);
        font.setWeight(weight);
        const QFontMetricsF metrics(font, device);
        const double width = metrics.horizontalAdvance(text);
        const double baseline = y - (metrics.ascent() + metrics.descent()) / 2 + metrics.ascent();
        painter.setFont(font);
        painter.setPen(toColor(colour, alpha));
        painter.drawText(QPointF(geo.center.x() - width / 2, baseline), text);
    };
    centred(number, geo.center.y() - 0.48 * fs, fs, QFont::Medium, opacity);
    centred(unit, geo.center.y() + 0.55 * fs, 0.72 * fs, QFont::Normal, 0.85 * opacity);
}

void drawDisc(Env& e, const Rgb& colour)
{
    const double r = (e.geo.c - centreInset) * e.scale;
    e.painter->setBrush(toColor(colour, e.opacity));
    e.painter->drawEllipse(e.geo.center, r, r);
}

// The image a raster painter fills, when it fills one.
QImage* rasterImage(QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine && engine->type() == QPaintEngine::Raster ? engine->paintDevice() : nullptr;
    return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
}

// The part of `image` that the rings may be filled into directly: when the painter fills
// it plainly (32-bit pixels, no clip of its own or one rectangle of a window's, neither
// turned nor stretched, full opacity); else nothing.
std::optional<QRect> directArea(QPainter& painter, const QImage* image)
{
    const QTransform device = painter.deviceTransform();
    const QRegion clip = painter.paintEngine()->systemClip();   // a window's part to repaint
    const bool plain = image &&
                       (image->format() == QImage::Format_ARGB32_Premultiplied || image->format() == QImage::Format_RGB32) &&
                       device.type() <= QTransform::TxScale && device.m11() == device.m22() && device.m11() > 0 &&
                       !painter.hasClipping() && painter.opacity() >= 1 &&
                       painter.compositionMode() == QPainter::CompositionMode_SourceOver && clip.rectCount() <= 1;
    if (!plain)
        return std::nullopt;
    return clip.isEmpty() ? image->rect() : image->rect() & clip.boundingRect();
}

// Fewer rows than this are not worth a band of their own.
constexpr int minimumBandRows = 64;

// Fills the rings of the whole frame: through the painter, or straight into the image it
// fills, its rows split into one band per core, each filled at once and walking only what
// reaches its rows. The rings are opaque, so the bands need nothing of each other.
void fillRings(Env& e)
{
    QImage* image = rasterImage(*e.painter);
    const auto area = directArea(*e.painter, image);
    if (!area) {
        walk(e, e.frame.root, 0, 0, Lineage{}, 0);
        return;
    }
    const QTransform device = e.painter->deviceTransform();
    const int bands = std::max(1, std::min(tbb::this_task_arena::max_concurrency(), area->height() / minimumBandRows));
    // The painter keeps its image detached while it paints: its pixels are written where it writes them.
    auto* origin = reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(image->constBits()));
    const qsizetype pixelsPerLine = image->bytesPerLine() / 4;
    std::vector<std::optional<Outline>> outlines(static_cast<std::size_t>(bands));
    tbb::parallel_for(0, bands, [&](int band) {
        const int top = area->top() + area->height() * band / bands;
        const int bottom = area->top() + area->height() * (band + 1) / bands;
        RingRaster raster(origin, pixelsPerLine, QRect(area->left(), top, area->width(), bottom - top));
        Env b = e;
        b.painter = nullptr;
        b.raster = &raster;
        b.deviceScale = device.m11();
        b.deviceOffset = QPointF(device.dx(), device.dy());
        b.rows = {(top - device.dy()) / device.m11(), (bottom - device.dy()) / device.m11()};
        walk(b, b.frame.root, 0, 0, Lineage{}, 0);
        outlines[std::size_t(band)] = b.outline;
    }, tbb::simple_partitioner());
    for (const auto& outline : outlines)
        if (outline)
            e.outline = outline;
}

} // namespace

void draw(QPainter& painter, QSizeF area, const std::optional<RenderFrame>& frame, const Inputs& inputs)
{
    if (!frame || !frame->root)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    clearVectorUpperHalves();   // the window's background was just filled
    painter.setPen(Qt::NoPen);
    Env e{&painter, RingGeometry(area), *frame};
    const FSNode* to = frame->to ? frame->to : frame->root;
    const bool overCentre = inputs.hovered && inputs.hovered->kind() == HoverTarget::Kind::center;

    if (frame->root->size() <= 0) {
        drawDisc(e, Palette::centerDisk);
        drawLabel(painter, e.geo, to, inputs.focusColor, 1);
        painter.restore();
        return;
    }

    if (frame->intro < 1) {
        const double intro = std::max(frame->intro, 0.0);
        const double eased = 1 - std::pow(1 - intro, 3);
        e.opacity = std::min(1.6 * intro, 1.0);
        e.turn = -35 * (1 - eased) * degreesToRadians;
        e.scale = 0.55 + 0.45 * eased;
    }

    e.rootSize = double(frame->root->size());
    if (inputs.hovered) {
        if (inputs.hovered->kind() == HoverTarget::Kind::node)
            e.hovered = inputs.hovered->subject();
        else if (inputs.hovered->kind() == HoverTarget::Kind::smaller)
            e.hoveredSmaller = inputs.hovered->subject();
    }
    e.highlighted = inputs.highlighted;
    e.selected = inputs.selected;
    e.changes = inputs.changes;
    e.found = inputs.found;
    e.types = inputs.types;
    // Arcs are flattened finely enough for the device's pixels, under any scale.
    e.tolerance = arcTolerance / std::max(std::sqrt(std::abs(painter.deviceTransform().determinant())), 1e-3);
    e.firstDepth = std::isfinite(frame->view.d) ? std::clamp(int(std::floor(frame->view.d)), 0, 1 << 20) : 0;
    for (int i = 0; i < Env::radiusSlots; ++i)
        e.radii[i] = e.geo.boundary(e.firstDepth + i - frame->view.d - 1);

    fillRings(e);

    if (e.outline) {
        const auto piece = segment(e, e.outline->a, e.outline->b, e.outline->depth);
        if (piece && outline(e, *piece, 0)) {
            QPen pen(toColor(Palette::white, e.opacity * 0.9 * e.outline->alpha), 2 * e.scale, Qt::SolidLine,
                     Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPolygon(e.polygon);
            painter.setPen(Qt::NoPen);
        }
    }

    drawDisc(e, overCentre ? Palette::panelHi : Palette::centerDisk);
    if (e.turn != 0 || e.scale != 1) {
        const QPointF c = e.geo.center;
        painter.translate(c);
        painter.rotate(e.turn / degreesToRadians);
        painter.scale(e.scale, e.scale);
        painter.translate(-c);
    }
    drawLabel(painter, e.geo, to, inputs.focusColor, e.opacity);
    painter.restore();
}

namespace {

// The ring at distance r, with exact boundaries in the outer ring. The logarithm that
// RingGeometry::ring inverts the boundaries with can land a hair inside the inner ring,
// so the guess is checked against the radii the drawing uses.
std::optional<int> ringAt(const RingGeometry& g, double r)
{
    if (std::isnan(r))
        return std::nullopt;
    if (r < g.c)
        return -1;
    if (r >= g.boundary(ringLimit))
        return std::nullopt;
    int k = std::clamp(g.ring(r).value_or(ringLimit - 1), 0, ringLimit - 1);
    while (k + 1 < ringLimit && r >= g.boundary(k + 1))
        ++k;
    while (k > 0 && r < g.boundary(k))
        --k;
    return k;
}

} // namespace

std::optional<HoverTarget> hit(QPointF at, QSizeF size, FSNode* focus)
{
    const RingGeometry g(size);
    const double dx = at.x() - size.width() * 0.5;
    const double dy = at.y() - size.height() * 0.5;
    const auto k = ringAt(g, std::hypot(dx, dy));
    if (!k)
        return std::nullopt;
    if (*k == -1)
        return HoverTarget::center();
    if (!focus || focus->size() <= 0 || !focus->isDir())
        return std::nullopt;

    double deg = std::atan2(dx, -dy) / degreesToRadians;   // compass: 0 at 12 o'clock, clockwise
    if (deg < 0)
        deg += 360;
    double a = std::fmod(deg - 90, 360.0);
    if (a < 0)
        a += 360;
    // Just above 3 o'clock, a + 360 can round up to a full turn; it still ends the circle.
    const double f = std::min(a / 360, std::nextafter(1.0, 0.0));

    const double total = double(focus->size());
    FSNode* q = focus;
    int ring = 0;       // the ring of q's children
    double base = 0;    // q's start
    for (;;) {
        double pos = base;
        FSNode* into = nullptr;
        for (FSNode* child : q->children()) {
            const double cf = double(child->size()) / total;
            if (SmallerObjects::tooNarrow(cf * 360))
                break;
            if (pos <= f && f < pos + cf) {
                if (ring == *k)
                    return HoverTarget::node(child);
                if (!child->isDir())
                    return std::nullopt;   // nothing lies beyond a file or hidden segment
                into = child;
                break;
            }
            pos += cf;
        }
        if (!into) {
            const double end = base + double(q->size()) / total;
            if (pos <= f && f < end && SmallerObjects::wideEnough((end - pos) * 360) && ring == *k)
                return HoverTarget::smaller(q);
            return std::nullopt;
        }
        q = into;
        base = pos;
        ++ring;
    }
}

} // namespace Sunburst
