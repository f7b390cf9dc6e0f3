// The dark appearance reaches the tooltips too, which Qt draws with a palette of their own.
#include "Views/Appearance.h"
#include "Views/Style.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QLabel>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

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
