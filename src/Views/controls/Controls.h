#pragma once
// The buttons, check box and painting helpers every screen draws with, each written once.

#include "Views/controls/Symbols.h"

#include <QAbstractButton>
#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QSize>

class QPainter;

// A rounded rectangle whose left corners have `leftRadius` and right corners `rightRadius`.
QPainterPath roundedPath(const QRectF& rect, double leftRadius, double rightRadius);

// A blurred shadow of a rounded rectangle (a circle when the radius is half its side),
// drawn as stacked translucent layers from `blur` outside the shape to `blur` inside it,
// so that it is half as strong at the shape's edge and fades out `blur` beyond it.
void paintSoftShadow(QPainter& painter, const QRectF& shape, double radius, double blur, const QColor& color);

// The disks screen's pill (26 high, 12.5-point medium label) or the collector's small
// capsule (20 high, 11.5-point semibold label).
enum class PillSize { regular, small };
// `trailingFlat` squares the right corners so that another part can sit flush.
enum class PillCorners { round, trailingFlat };

// A push button: a white label on a rounded fill of `color`, padded either side. While
// pressed a regular pill dims its fill to 70 %, a small one the whole capsule. A disabled
// pill stays in place but reads as unavailable.
class PillButton : public QAbstractButton {
    Q_OBJECT
public:
    // The regular size, which other parts of the disks screen line up with.
    static constexpr double pillHeight = 26;
    static constexpr double padding = 14;
    static constexpr double radius = 7;

    PillButton(const QString& text, const QColor& color, PillSize size = PillSize::regular,
               PillCorners corners = PillCorners::round, QWidget* parent = nullptr);

    QColor color() const { return color_; }
    PillSize pillSize() const { return size_; }
    bool trailingFlat() const { return corners_ == PillCorners::trailingFlat; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    PillSize size_;
    PillCorners corners_;
};

// A borderless button showing one drawn symbol of `glyphSize` centred in `frame`: `dim`,
// `text` while pressed, faded while disabled. `weight` scales the symbol's strokes.
class SymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    SymbolButton(Symbol symbol, QSize frame, double glyphSize, double weight, QWidget* parent = nullptr);

    Symbol symbol() const { return symbol_; }
    QSize sizeHint() const override { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol symbol_;
    QSize frame_;
    double glyphSize_;
    double weight_;
};

// A small check box (11.5-point label) whose box and label take the colour of its state:
// `danger` while checked, `dim` otherwise.
class CheckBox : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int box = 12;
    static constexpr int gap = 6;

    explicit CheckBox(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
