// The disks screen's panels: the capacity bar's used share and colour, the scan bar's
// fill and stripes, the stalled line, the redraw clock that runs only while a panel shows,
// and the pill button's look.
#include "Views/disks/DiskPanels.h"
#include "Views/controls/Controls.h"
#include "Views/controls/Style.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

VolumeInfo volume(std::int64_t total, std::int64_t free, std::int64_t purgeable = -1)
{
    return {QStringLiteral("/v"), QStringLiteral("V"), total, free, purgeable < 0 ? free : purgeable,
            QStringLiteral("ext4"), true, false, true};
}

QImage render(QWidget& w)
{
    w.resize(w.sizeHint());
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Whether a pixel is close to a colour drawn over black.
bool near(QRgb pixel, const QColor& color, int tolerance = 40)
{
    return std::abs(qRed(pixel) - color.red()) <= tolerance && std::abs(qGreen(pixel) - color.green()) <= tolerance
        && std::abs(qBlue(pixel) - color.blue()) <= tolerance;
}

} // namespace

TEST(CapacityViewTest, UsedShareHasAFloorAndFollowsTheFreeFraction)
{
    struct Case {
        std::int64_t total, free;
        double used;
        double freeFraction;
    } cases[] = {
        {1000, 1000, 3, 1.0},         // nothing used still shows a sliver
        {1000, 0, 170, 0.0},          // full: the whole bar
        {1000, 500, 85, 0.5},
        {1000, 999, 3, 0.999},        // 0.17 points rounds up to the floor
        {0, 0, 170, 0.0},             // no total reported counts as full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " / " << c.free);
        CapacityView view(volume(c.total, c.free));
        EXPECT_DOUBLE_EQ(view.usedWidth(), c.used);
        EXPECT_DOUBLE_EQ(view.volume().freeFraction(), c.freeFraction);

        // Painted: the used share in the capacity colour, the rest of the track dark.
        const QImage image = render(view);
        const QRectF bar = view.barRect();
        const QColor used = qcolor(Palette::capacity(c.freeFraction));
        EXPECT_TRUE(near(image.pixel(int(bar.left() + 1.5), 2), used));
        if (c.used < 160) {
            EXPECT_FALSE(near(image.pixel(int(bar.left() + c.used + 6), 2), used));
        } else {
            EXPECT_TRUE(near(image.pixel(int(bar.right() - 4), 2), used));
        }
    }
}

TEST(CapacityViewTest, TextAndToolTip)
{
    CapacityView view(volume(2'000'000'000'000, 500'000'000'000, 650'000'000'000));
    EXPECT_EQ(view.freeText(), QStringLiteral("500 GB free"));
    EXPECT_EQ(view.toolTip(), QStringLiteral("1.5 TB used of 2 TB \u00B7 650 GB available"));

    // More free than total (a racing report) never shows a negative used size.
    view.setVolume(volume(100, 200));
    EXPECT_TRUE(view.toolTip().startsWith(QStringLiteral("0 bytes used of 100 bytes")));
    EXPECT_GE(view.sizeHint().width(), int(CapacityView::barWidth));
}

TEST(ScanProgressViewTest, BarFillsTowardsTheUsedSpaceAndHasAFloor)
{
    struct Case {
        std::optional<VolumeInfo> volume;
        std::int64_t bytes;
        double width;
    } cases[] = {
        {std::nullopt, 0, 170},                    // a folder scan shows a full moving bar
        {volume(2000, 1000), 0, 6},                // never narrower than 6
        {volume(2000, 1000), 500, 85},
        {volume(2000, 1000), 5000, 0.995 * 170},   // counted more than used: never full
        {volume(1000, 1000), 10, 0.995 * 170},     // nothing used: divided by one byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bytes " << c.bytes << (c.volume ? " volume" : " folder"));
        ActiveScan scan;
        scan.path = QStringLiteral("/v");
        scan.volume = c.volume;
        scan.bytes = c.bytes;
        ScanProgressView view(scan);
        EXPECT_NEAR(view.filledWidth(), c.width, 1e-9);

        // The band through the middle of the stripes is accent up to the filled width.
        const QImage image = render(view);
        const QRectF bar = view.barRect();
        const QColor accent = qcolor(Palette::accent);
        EXPECT_TRUE(near(image.pixel(int(bar.left() + 3), 2), accent));
        if (c.width < 150) {
            EXPECT_FALSE(near(image.pixel(int(bar.left() + c.width + 6), 2), accent));
        }
    }
}

TEST(ScanProgressViewTest, CountsLine)
{
    ActiveScan scan;
    scan.items = 1234567;
    scan.bytes = 4'500'000'000;
    ScanProgressView view(scan);
    EXPECT_EQ(view.countText(), QStringLiteral("scanning\u2026 ") + QLocale().toString(1234567)
                                    + QStringLiteral(" items \u00B7 4.5 GB"));
    EXPECT_EQ(view.sizeHint().width(), int(ScanProgressView::panelWidth));
}

TEST(ScanProgressViewTest, StalledLineShowsOnlyWhileStalled)
{
    ActiveScan scan;
    scan.path = QStringLiteral("/net");
    ScanProgressView view(scan);
    view.resize(view.sizeHint());
    const int calmHeight = view.sizeHint().height();
    EXPECT_FALSE(view.stalledText());
    EXPECT_TRUE(view.toolTipAt(QPoint(200, calmHeight - 1)).isEmpty());

    scan.stalled = QStringLiteral("/net/share/Projects");
    view.setScan(scan);
    view.resize(view.sizeHint());
    ASSERT_TRUE(view.stalledText());
    EXPECT_EQ(*view.stalledText(), QStringLiteral("Waiting for \u201CProjects\u201D to respond"));
    EXPECT_EQ(view.stalledLines(), QStringList{*view.stalledText()});
    EXPECT_GT(view.sizeHint().height(), calmHeight);
    // The full path is the tooltip of the stalled line only.
    EXPECT_EQ(view.toolTipAt(QPoint(200, view.height() - 2)), QStringLiteral("/net/share/Projects"));
    EXPECT_TRUE(view.toolTipAt(QPoint(200, 1)).isEmpty());

    // A name too long for two lines is cut on the second.
    scan.stalled = QStringLiteral("/net/") + QString(200, QLatin1Char('x'));
    view.setScan(scan);
    const QStringList lines = view.stalledLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));

    scan.stalled.reset();
    view.setScan(scan);
    EXPECT_FALSE(view.stalledText());
    EXPECT_TRUE(view.stalledLines().isEmpty());
    EXPECT_EQ(view.sizeHint().height(), calmHeight);
    view.resize(view.sizeHint());
    EXPECT_TRUE(view.toolTipAt(QPoint(200, view.height() - 2)).isEmpty());
}

TEST(StripesTest, SlantedFiguresEverySixteenPointsAndAMiddleBand)
{
    const QRectF r(0, 0, 170, 4);
    // At y = 0.5 (above the band) a figure starting at x covers x + 7 to x + 15.
    struct Case {
        double phase, x, y;
        bool inside;
    } cases[] = {
        {0, 11, 0.5, true},     {0, 19, 0.5, false},  // a figure, then a gap
        {0.5, 11, 0.5, false},  {0.5, 19, 0.5, true}, // half a phase moves it 8 points right
        {0, 19, 2, true},       {0.5, 11, 2, true},   // the band fills the middle
        {0, 168, 0.5, true},                          // figures reach past the right edge
        {0.25, 1, 0.5, true},                         // the first figure starts before the left edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << " at " << c.x << "," << c.y);
        EXPECT_EQ(Stripes::path(r, c.phase).contains(QPointF(c.x, c.y)), c.inside);
    }
    EXPECT_DOUBLE_EQ(Stripes::path(r, 0.25).elementAt(0).x, 0.25 * 16 - 16);
    EXPECT_DOUBLE_EQ(Stripes::phaseAt(12'345'250), 0.25);
}

TEST(PanelClockTest, RedrawsOnlyWhileVisible)
{
    QWidget parent;
    auto* progress = new ScanProgressView(ActiveScan{}, &parent);
    auto* loading = new LoadingSaved(&parent);
    EXPECT_FALSE(progress->animating());
    EXPECT_FALSE(loading->animating());
    parent.show();
    EXPECT_TRUE(progress->animating());
    EXPECT_TRUE(loading->animating());
    // Hiding the screen that holds them stops them too.
    parent.hide();
    EXPECT_FALSE(progress->animating());
    EXPECT_FALSE(loading->animating());
    parent.show();
    progress->hide();
    EXPECT_FALSE(progress->animating());
    EXPECT_TRUE(loading->animating());
}

TEST(PillButtonTest, FillCornersAndPressedFill)
{
    const QColor accent = qcolor(Palette::accent);
    struct Case {
        PillSize size;
        PillCorners corners;
        bool pressed;
        bool cornerFilled;   // the top-right corner pixel
        int alpha;           // of the fill at the left middle, over transparency
        int height;
    } cases[] = {
        {PillSize::regular, PillCorners::round, false, false, 255, 26},
        {PillSize::regular, PillCorners::trailingFlat, false, true, 255, 26},
        {PillSize::regular, PillCorners::round, true, false, 178, 26},   // 70 % while pressed
        {PillSize::small, PillCorners::round, false, false, 255, 20},
        {PillSize::small, PillCorners::round, true, false, 178, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "small " << (c.size == PillSize::small) << " flat "
                                        << (c.corners == PillCorners::trailingFlat) << " pressed " << c.pressed);
        PillButton button(QStringLiteral("Show"), accent, c.size, c.corners);
        button.resize(button.sizeHint());
        button.setDown(c.pressed);
        QImage image(button.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(qAlpha(image.pixel(button.width() - 1, 0)) > 128, c.cornerFilled);
        EXPECT_NEAR(qAlpha(image.pixel(button.height() / 2, button.height() / 2)), c.alpha, 2);
        EXPECT_EQ(button.height(), c.height);
    }
    PillButton wide(QStringLiteral("Scan Folder\u2026"), accent);
    PillButton narrow(QStringLiteral("Scan"), accent);
    EXPECT_GT(wide.sizeHint().width(), narrow.sizeHint().width());
}
