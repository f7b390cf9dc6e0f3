#include "Views/controls/Appearance.h"

#include "Views/controls/Style.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolTip>

namespace {

// Fusion outlines check boxes and radio buttons a shade darker than the window, which on a
// dark window is no outline at all: each gets a visible one over Fusion's drawing.
class OutlinedIndicators : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(Qt::NoBrush);
        QColor outline = indicatorOutline();
        if (!(option->state & State_Enabled))
            outline.setAlphaF(0.6);
        painter->setPen(QPen(outline, 1));
        // Pixel centres, so the line is crisp: on Fusion's circle, inside its square.
        const QRectF box = QRectF(option->rect);
        if (element == PE_IndicatorRadioButton)
            painter->drawEllipse(box.adjusted(1.5, 1.5, -1.5, -1.5));
        else
            painter->drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
    }
};

} // namespace

QColor indicatorOutline() { return qcolor(Palette::dim); }

QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, qcolor(Palette::bg));
    p.setColor(QPalette::WindowText, qcolor(Palette::text));
    p.setColor(QPalette::Base, qcolor(Palette::panel));
    p.setColor(QPalette::AlternateBase, qcolor(Palette::panelHi));
    p.setColor(QPalette::Text, qcolor(Palette::text));
    p.setColor(QPalette::Button, qcolor(Palette::panelHi));
    p.setColor(QPalette::ButtonText, qcolor(Palette::text));
    p.setColor(QPalette::Highlight, qcolor(Palette::accent));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, qcolor(Palette::panelHi));
    p.setColor(QPalette::ToolTipText, qcolor(Palette::text));
    // Disabled texts and placeholders stay readable (4.5:1 on every background here): dimmer
    // than the text, never as faint as decoration.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        p.setColor(QPalette::Disabled, role, qcolor(Palette::dim));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::PlaceholderText, qcolor(Palette::dim));
    return p;
}

void applyDarkAppearance(QApplication& app)
{
    app.setStyle(new OutlinedIndicators(QStyleFactory::create(QStringLiteral("Fusion"))));
    app.setPalette(darkPalette());
    QToolTip::setPalette(darkPalette());
}
