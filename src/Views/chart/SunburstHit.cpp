#include "Views/chart/Sunburst.h"

#include "Views/chart/RingSegments.h"

#include <algorithm>
#include <cmath>

// What lies under a point of the still chart: the same rings and angles the drawing uses.
namespace Sunburst {

using RingSegments::degreesToRadians;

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
