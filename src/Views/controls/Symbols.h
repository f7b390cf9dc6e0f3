#pragma once
// The small interface symbols, drawn with paths so that no icon theme is needed.

#include <QColor>
#include <QRectF>

class QPainter;

enum class Symbol {
    chevronLeft,
    chevronRight,
    chevronUp,
    chevronDown,
    xmarkCircleFill,
    arrowClockwise,
    arrowUpRight,
};

// Draws `symbol` centred in `box`, stroked or filled with `color`; `weight` scales strokes.
void drawSymbol(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color, double weight = 1.0);
