#pragma once
// Colours and fonts of the interface, shared by every view.

#include "Model/session/Theme.h"

#include <QColor>
#include <QFont>
#include <QLabel>

inline QColor qcolor(const Rgb& c, double opacity = 1.0)
{
    QColor color = QColor::fromRgbF(float(c.r), float(c.g), float(c.b));
    color.setAlphaF(float(opacity));
    return color;
}

inline QColor white(double opacity) { return qcolor(Palette::white, opacity); }

// The system font at a size in points (drawn 1:1 as pixels) and a weight.
inline QFont systemFont(double size, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(weight);
    return font;
}

// `font` at `factor` times its size, whichever unit it was set in (systemFont sets pixels,
// so its point size reads −1), never below one.
inline QFont scaledFont(QFont font, double factor)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(qMax(1, qRound(font.pixelSize() * factor)));
    else
        font.setPointSizeF(qMax(1.0, font.pointSizeF() * factor));
    return font;
}

// A label in one of the palette's colours.
inline QLabel* styledLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}
