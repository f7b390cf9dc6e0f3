/*
 * Paints a set of small controls by hand: a pill button, a symbol button and a check box, with
 * helpers for a rounded outline and a soft shadow. The controls derive from QAbstractButton, which
 * handles clicks and the pressed and checked states, so the code here settles size, focus and
 * drawing. For the pill, one function supplies the measures and colours to the constructor, the
 * size hint and the painting, which keeps the three in step.
 */
#include "Views/controls/Controls.h"

#include "Views/controls/Style.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

QPainterPath roundedPath(const QRectF& r, double leftRadius, double rightRadius)
{
    // Radii are limited to half the shorter side: 50 on a 30 by 20 rectangle becomes 10, a
    // capsule. The rectangle must not have a negative size, as std::clamp needs an upper bound no
    // lower than 0.
    const double half = std::min(r.width(), r.height()) / 2;
    const double lr = std::clamp(leftRadius, 0.0, half);
    const double rr = std::clamp(rightRadius, 0.0, half);
    QPainterPath p;
    p.moveTo(r.left() + lr, r.top());
    p.lineTo(r.right() - rr, r.top());
    // The outline runs clockwise, and Qt counts angles counter-clockwise, hence the sweeps of -90.
    // With a radius of 0 the lines already meet in the corner and the arc is skipped.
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

void paintSoftShadow(QPainter& painter, const QRectF& shape, double radius, double blur, const QColor& color)
{
    if (color.alphaF() <= 0 || blur <= 0)
        return;
    constexpr int layers = 12;
    QColor layer = color;
    // Chosen so that all layers stacked give the colour's own alpha: for 0.5 each layer gets about
    // 0.056, and twelve of them leave half of the background showing.
    layer.setAlphaF(float(1 - std::pow(1 - color.alphaF(), 1.0 / layers)));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(layer);
    for (int i = 0; i < layers; ++i) {
        // Goes from outside the shape to inside it: a blur of 12 gives 11, 9, 7 and so on to -11.
        // At the shape's edge six of the twelve layers overlap, so the shadow fades across the
        // edge.
        const double grow = blur - 2 * blur * (i + 0.5) / layers;
        const QRectF r = shape.adjusted(-grow, -grow, grow, grow);
        // In a small shape the innermost layers shrink to nothing and are left out.
        if (r.width() <= 0 || r.height() <= 0)
            continue;
        // The radius changes with the layer, so the corners stay concentric; layers shrunk beyond
        // the radius get square corners.
        const double rr = std::max(0.0, radius + grow);
        painter.drawRoundedRect(r, rr, rr);
    }
    painter.restore();
}

// ---- PillButton ------------------------------------------------------------------------

namespace {

struct PillLook {
    QFont font;
    double height;
    double padding;
    double radius;       // a capsule when it is half the height
    QColor label;
    // Whether a press fades the label together with the fill, or the fill alone.
    enum class Pressed { dimsWhole, dimsFill } pressed;
    enum class LabelWidth { nearestPixel, roundedUp } labelWidth;
    Qt::FocusPolicy focus;
};

// The small capsules sit on the map screen, where the keyboard belongs to the chart.
PillLook look(PillSize size)
{
    if (size == PillSize::small)
        return {systemFont(11.5, QFont::DemiBold), 20, 12, 10, Qt::white, PillLook::Pressed::dimsWhole,
                PillLook::LabelWidth::nearestPixel, Qt::NoFocus};
    return {systemFont(12.5, QFont::Medium), PillButton::pillHeight, PillButton::padding, PillButton::radius,
            white(0.95), PillLook::Pressed::dimsFill, PillLook::LabelWidth::roundedUp, Qt::TabFocus};
}

} // namespace

PillButton::PillButton(const QString& text, const QColor& color, PillSize size, PillCorners corners, QWidget* parent)
    : QAbstractButton(parent), color_(color), size_(size), corners_(corners)
{
    const PillLook l = look(size);
    setText(text);
    setFont(l.font);
    setFixedHeight(int(l.height));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(l.focus);
}

QSize PillButton::sizeHint() const
{
    const PillLook l = look(size_);
    const double label = QFontMetricsF(font()).horizontalAdvance(text());
    // A small pill's label of 41.3 counts as 41 and, with 12 on either side, makes 65. The other
    // size keeps the fraction and rounds the sum up, so its text is not cut.
    const double width = (l.labelWidth == PillLook::LabelWidth::nearestPixel ? std::round(label) : label) + 2 * l.padding;
    return {int(std::ceil(width)), int(l.height)};
}

void PillButton::paintEvent(QPaintEvent*)
{
    const PillLook l = look(size_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.45);
    QColor fill = color_;
    if (isDown() && l.pressed == PillLook::Pressed::dimsWhole)
        p.setOpacity(p.opacity() * 0.7);
    else if (isDown())
        fill.setAlphaF(fill.alphaF() * 0.7f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // A flat trailing end has radius 0, which leaves both right corners square.
    p.drawPath(roundedPath(QRectF(rect()), l.radius, trailingFlat() ? 0 : l.radius));
    p.setFont(font());
    p.setPen(l.label);
    p.drawText(QRectF(rect()), Qt::AlignCenter, text());
}

// ---- SymbolButton ----------------------------------------------------------------------

SymbolButton::SymbolButton(Symbol symbol, QSize frame, double glyphSize, double weight, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), frame_(frame), glyphSize_(glyphSize), weight_(weight)
{
    setFixedSize(frame);
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = qcolor(isDown() ? Palette::text : Palette::dim, isEnabled() ? 1.0 : 0.35);
    QRectF box(QPointF(), QSizeF(glyphSize_, glyphSize_));
    // The glyph is centred in the whole button, so the area that takes clicks can be larger than
    // the drawing.
    box.moveCenter(QRectF(rect()).center());
    drawSymbol(p, symbol_, box, color, weight_);
}

// ---- CheckBox --------------------------------------------------------------------------

CheckBox::CheckBox(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setText(text);
    setCheckable(true);
    // Keeps the box out of the Tab order and stops a click from moving the keyboard focus to it.
    setFocusPolicy(Qt::NoFocus);
}

QSize CheckBox::sizeHint() const
{
    // Measured with the font that paintEvent() sets, not the widget's font(); the two must stay
    // alike.
    const QFontMetrics fm(systemFont(11.5));
    return {box + gap + fm.horizontalAdvance(text()) + 1, std::max(box, fm.height())};
}

void CheckBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = qcolor(isChecked() ? Palette::danger : Palette::dim);
    // The half-pixel inset puts a 1-pixel line on pixel centres. Were the box 14 in a height of
    // 20, the rectangle would run from 3.5 to 16.5 and its line would cover 3 to 17.
    const QRectF b(0.5, (height() - box) / 2.0 + 0.5, box - 1, box - 1);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(b, 3, 3);
        QPainterPath tick;
        // The tick's points are fixed distances from the box's edges, so they need adjusting if
        // the box changes size.
        tick.moveTo(b.left() + 2.6, b.center().y() + 0.2);
        tick.lineTo(b.left() + 4.8, b.bottom() - 2.8);
        tick.lineTo(b.right() - 2.4, b.top() + 2.8);
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.setPen(QPen(color, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(b, 3, 3);
    }
    // The label shares the box's colour and so turns to the danger colour when checked.
    p.setPen(color);
    p.setFont(systemFont(11.5));
    p.drawText(QRectF(box + gap, 0, width() - box - gap, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}
