#include "Views/chart/Sunburst.h"

#include "Model/session/TypeLens.h"

#include "Model/tree/Format.h"
#include "Model/tree/Search.h"
#include "Views/chart/RingRaster.h"
#include "Views/chart/RingSegments.h"
#include "Views/chart/VectorState.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace Sunburst {

using namespace RingSegments;

namespace {

constexpr double minimumAlpha = 0.01;
constexpr double wideSegment = 2;       // degrees above which separators are 1.0 wide
constexpr double wideSeparator = 1.0, thinSeparator = 0.5;
constexpr double centreInset = 1.5;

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

} // namespace Sunburst
