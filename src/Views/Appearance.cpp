/*
 * Builds one palette from the Palette constants and gives it to the application, along with the
 * Fusion style that draws its controls from it, and to the tooltips.
 */
#include "Views/Appearance.h"

#include "Views/Style.h"

#include <QApplication>
#include <QStyleFactory>
#include <QToolTip>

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
    // setColor without a group writes to all groups, so the disabled colours must come after the
    // general ones, which would otherwise overwrite them.
    p.setColor(QPalette::Disabled, QPalette::Text, qcolor(Palette::faint));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, qcolor(Palette::faint));
    p.setColor(QPalette::Disabled, QPalette::WindowText, qcolor(Palette::faint));
    return p;
}

void applyDarkAppearance(QApplication& app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setPalette(darkPalette());
    QToolTip::setPalette(darkPalette());
}
