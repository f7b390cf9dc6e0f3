/*
 * Draws each symbol as strokes and fills scaled to the shorter side of the box, around the box's
 * centre. drawSymbol sets up a round-capped pen that the chevrons, the arc and the diagonal arrow
 * stroke with; the filled parts replace it with a brush. Painter state is saved and restored
 * around the whole drawing, so the cases may change pen, brush and composition mode freely.
 */
#include "Views/controls/Symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The direction must be a unit vector along an axis. For (1, 0) in a 16 by 16 box s is 4, and the
// points lie at (-2, 4), (2, 0) and (-2, -4) from the centre: a "V" 8 high whose tip is on the
// right.
QPainterPath chevron(const QRectF& b, double dx, double dy)
{
    // A "V" rotated to point along (dx, dy), half the box's size.
    const QPointF c = b.center();
    const double s = std::min(b.width(), b.height()) * 0.25;
    QPainterPath p;
    p.moveTo(c + QPointF(-dy * s - dx * s * 0.5, dx * s - dy * s * 0.5));
    p.lineTo(c + QPointF(dx * s * 0.5, dy * s * 0.5));
    p.lineTo(c + QPointF(dy * s - dx * s * 0.5, -dx * s - dy * s * 0.5));
    return p;
}

} // namespace

void drawSymbol(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color, double weight)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double size = std::min(box.width(), box.height());
    // The stroke never gets thinner than 1: at weight 1 a size of 8 would give 0.88 and is raised
    // to 1.
    QPen pen(color, std::max(1.0, size * 0.11 * weight), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    switch (symbol) {
    case Symbol::chevronLeft: painter.drawPath(chevron(box, -1, 0)); break;
    case Symbol::chevronRight: painter.drawPath(chevron(box, 1, 0)); break;
    case Symbol::chevronUp: painter.drawPath(chevron(box, 0, -1)); break;
    case Symbol::chevronDown: painter.drawPath(chevron(box, 0, 1)); break;
    case Symbol::xmarkCircleFill: {
        const double r = size * 0.42;
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(c, r, r);
        // The cross is cut out of the disc.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        // DestinationOut uses just the alpha of what is drawn, so black stands for any opaque
        // colour here. This stroke does not follow `weight`.
        painter.setPen(QPen(Qt::black, std::max(1.0, size * 0.1), Qt::SolidLine, Qt::RoundCap));
        const double k = r * 0.42;
        painter.drawLine(c + QPointF(-k, -k), c + QPointF(k, k));
        painter.drawLine(c + QPointF(-k, k), c + QPointF(k, -k));
        break;
    }
    case Symbol::arrowClockwise: {
        const double r = size * 0.32;
        const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
        QPainterPath arc;
        arc.arcMoveTo(circle, 70);
        // Qt counts these angles anticlockwise from three o'clock: the arc runs from 70 through
        // 290 degrees to 360, leaving a gap of 70 degrees at the upper right.
        arc.arcTo(circle, 70, 290);
        painter.drawPath(arc);
        // Percent 0 is the arc's start at 70 degrees; the head sits there and points right, into
        // the gap, which reads as clockwise.
        const QPointF tip = arc.pointAtPercent(0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        QPainterPath head;
        head.moveTo(tip + QPointF(size * 0.16, -size * 0.02));
        head.lineTo(tip + QPointF(-size * 0.06, -size * 0.14));
        head.lineTo(tip + QPointF(-size * 0.04, size * 0.12));
        head.closeSubpath();
        painter.drawPath(head);
        break;
    }
    case Symbol::arrowUpRight: {
        const double s = size * 0.28;
        painter.drawLine(c + QPointF(-s, s), c + QPointF(s, -s));
        painter.drawLine(c + QPointF(-s * 0.3, -s), c + QPointF(s, -s));
        painter.drawLine(c + QPointF(s, -s), c + QPointF(s, s * 0.3));
        break;
    }
    }
    painter.restore();
}
