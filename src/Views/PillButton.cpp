/*
 * Draws a push button as a filled rounded shape with a centred label, leaving clicks, focus and
 * the pressed state to QAbstractButton. The width follows from the label's measured advance while
 * the height is fixed, and each paint rebuilds the outline from the widget's current rectangle.
 */
#include "Views/PillButton.h"

#include "Views/Style.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

QPainterPath roundedPath(const QRectF& r, double leftRadius, double rightRadius)
{
    // Radii are capped at half the shorter side so that neighbouring arcs can't overlap: a 60 × 26
    // rectangle allows at most 13.
    const double half = std::min(r.width(), r.height()) / 2;
    const double lr = std::clamp(leftRadius, 0.0, half);
    const double rr = std::clamp(rightRadius, 0.0, half);
    QPainterPath p;
    p.moveTo(r.left() + lr, r.top());
    p.lineTo(r.right() - rr, r.top());
    // Qt measures arc angles counterclockwise from three o'clock, so a sweep of −90 follows the
    // clockwise outline.
    if (rr > 0)
        p.arcTo(QRectF(r.right() - 2 * rr, r.top(), 2 * rr, 2 * rr), 90, -90);
    p.lineTo(r.right(), r.bottom() - rr);
    if (rr > 0)
        p.arcTo(QRectF(r.right() - 2 * rr, r.bottom() - 2 * rr, 2 * rr, 2 * rr), 0, -90);
    p.lineTo(r.left() + lr, r.bottom());
    if (lr > 0)
        p.arcTo(QRectF(r.left(), r.bottom() - 2 * lr, 2 * lr, 2 * lr), 270, -90);
    p.lineTo(r.left(), r.top() + lr);
    if (lr > 0)
        p.arcTo(QRectF(r.left(), r.top(), 2 * lr, 2 * lr), 180, -90);
    p.closeSubpath();
    return p;
}

PillButton::PillButton(const QString& text, const QColor& color, bool trailingFlat, QWidget* parent)
    : QAbstractButton(parent), color_(color), trailingFlat_(trailingFlat)
{
    setText(text);
    setFont(systemFont(12.5, QFont::Medium));
    setFixedHeight(int(pillHeight));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

QSize PillButton::sizeHint() const
{
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    // Rounded up so that a fraction doesn't eat into the padding: an advance of 40.2 gives 68.2,
    // hence 69.
    return {int(std::ceil(textWidth + 2 * padding)), int(pillHeight)};
}

void PillButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A disabled button stays in place but reads as unavailable.
    if (!isEnabled())
        p.setOpacity(0.45);
    QColor fill = color_;
    if (isDown())
        fill.setAlphaF(fill.alphaF() * 0.7f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(roundedPath(QRectF(rect()), radius, trailingFlat_ ? 0 : radius));
    p.setFont(font());
    p.setPen(white(0.95));
    p.drawText(QRectF(rect()), Qt::AlignCenter, text());
}
