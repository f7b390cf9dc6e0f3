// The dark appearance reaches the tooltips too, which Qt draws with a palette of their own,
// and keeps disabled texts, placeholders and indicators readable.
#include "Views/controls/Appearance.h"
#include "Views/controls/Style.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QLabel>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

QWidget* shownTip()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

TEST(Appearance, TooltipsAreDarkLikeTheWindow)
{
    // A desktop theme gives tooltips a light palette of their own at start-up.
    QPalette light;
    light.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    light.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(light);
    applyDarkAppearance(*qApp);
    QLabel owner(QStringLiteral("Refresh"));
    owner.show();
    QToolTip::showText(owner.mapToGlobal(QPoint(4, 4)), QStringLiteral("Refresh disks"), &owner);
    ASSERT_TRUE(QTest::qWaitFor([] { return shownTip() != nullptr; }));
    QWidget* tip = shownTip();
    EXPECT_EQ(tip->palette().color(QPalette::ToolTipBase), qcolor(Palette::panelHi));
    EXPECT_EQ(tip->palette().color(QPalette::ToolTipText), qcolor(Palette::text));
    // The label's background, beside its text.
    const QImage image = tip->grab().toImage();
    EXPECT_LT(QColor(image.pixel(1, image.height() / 2)).lightnessF(), 0.3);
    QToolTip::hideText();
}

namespace {

// WCAG 2 relative luminance and contrast ratio.
double luminance(const QColor& c)
{
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST(Appearance, ContrastRatio)
{
    EXPECT_NEAR(contrast(Qt::black, Qt::white), 21, 1e-9);
    EXPECT_NEAR(contrast(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
}

// Disabled menu items and buttons, placeholders and the outlines of radio buttons and check
// boxes are read against the window, the panels, the buttons and the menus (Fusion lightens
// the base a little for menus): AA asks 4.5:1.
TEST(Appearance, DisabledTextPlaceholdersAndIndicatorsReachAA)
{
    const QPalette p = darkPalette();
    const QColor base = p.color(QPalette::Active, QPalette::Base);
    const std::vector<std::pair<const char*, QColor>> backgrounds{
        {"window", p.color(QPalette::Active, QPalette::Window)}, {"base", base},
        {"menu", base.lighter(108)},                              {"button", p.color(QPalette::Active, QPalette::Button)},
        {"alternate", p.color(QPalette::Active, QPalette::AlternateBase)},
    };
    const std::vector<std::pair<const char*, QColor>> foregrounds{
        {"disabled text", p.color(QPalette::Disabled, QPalette::Text)},
        {"disabled window text", p.color(QPalette::Disabled, QPalette::WindowText)},
        {"disabled button text", p.color(QPalette::Disabled, QPalette::ButtonText)},
        {"placeholder", p.color(QPalette::Active, QPalette::PlaceholderText)},
        {"inactive placeholder", p.color(QPalette::Inactive, QPalette::PlaceholderText)},
        {"indicator outline", indicatorOutline()},
    };
    for (const auto& [fore, f] : foregrounds)
        for (const auto& [back, b] : backgrounds)
            EXPECT_GE(contrast(f, b), 4.5) << fore << " on " << back;
    // Still told apart from enabled text.
    EXPECT_NE(p.color(QPalette::Disabled, QPalette::Text), p.color(QPalette::Active, QPalette::Text));
}

// Fusion's own outline of a radio button is darker than the window; the one drawn over it
// is the readable one.
TEST(Appearance, RadioButtonsShowTheirOutline)
{
    applyDarkAppearance(*qApp);
    QRadioButton radio(QStringLiteral("Apparent size"));
    radio.resize(radio.sizeHint());
    const QImage image = radio.grab().toImage();
    QStyleOptionButton option;
    option.initFrom(&radio);
    const QRect indicator = radio.style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, &radio);
    double best = 1;
    for (int x = indicator.left(); x <= indicator.right(); ++x)
        best = std::max(best, contrast(QColor(image.pixel(x, indicator.center().y())), qcolor(Palette::bg)));
    EXPECT_GE(best, 4.5);
}
