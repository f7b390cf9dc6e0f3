/*
 * Paints the volume capacity bar, the striped scan progress and the loading spinner, and assembles
 * the row that streaming scans share. Setters store new data and ask for a repaint, and for a new
 * layout where the size may change; the paint handlers derive the rest from that data. Size hints
 * and painting use the same fonts, gaps and line helpers, so a change to one must be made in the
 * other. The two animated views run their timers just while shown.
 */
#include "Views/disks/DiskPanels.h"

#include "Model/tree/Format.h"
#include "Views/controls/Controls.h"
#include "Views/controls/IconCache.h"
#include "Views/controls/Style.h"
#include "Views/controls/Symbols.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Rounded up to whole pixels, so that lines stacked by this height do not overlap.
double lineHeight(const QFont& font) { return std::ceil(QFontMetricsF(font).height()); }

QFont capacityFont() { return systemFont(11.5, QFont::Medium); }
QFont countFont() { return systemFont(11); }
QFont stalledFont() { return systemFont(10.5, QFont::Medium); }

QPainterPath capsule(const QRectF& r)
{
    QPainterPath p;
    p.addRoundedRect(r, r.height() / 2, r.height() / 2);
    return p;
}

} // namespace

// ---- Stripes ---------------------------------------------------------------------------

namespace Stripes {

// Builds slanted stripes, each half a period wide and leaning right towards the top. Phase moves
// them right by that share of a period, so 0 and 1 look alike and the motion loops without a jump.
QPainterPath path(const QRectF& r, double phase)
{
    QPainterPath p;
    // Stripes and the band added below overlap; with the default odd-even rule the overlaps would
    // become holes.
    p.setFillRule(Qt::WindingFill);
    const double half = period / 2;
    // Starts up to a period before the left edge to keep that edge covered: at phase 0.25 the
    // first stripe begins 0.75 of a period outside. The figures overshoot the rectangle, so the
    // caller has to clip.
    for (double x = r.left() + phase * period - period; x < r.right() + half; x += period) {
        QPolygonF figure;
        figure << QPointF(x, r.bottom()) << QPointF(x + half, r.top()) << QPointF(x + period, r.top())
               << QPointF(x + half, r.bottom());
        p.addPolygon(figure);
        p.closeSubpath();
    }
    // A solid band through the middle half of the height joins the stripes, leaving them distinct
    // in the top and bottom quarters.
    p.addRect(r.adjusted(0, r.height() / 4, 0, -r.height() / 4));
    return p;
}

// One cycle a second, in the range from 0 up to but not including 1: 1250 gives 0.25. The
// remainder of a negative time is negative, so -250 is lifted to 750 and gives 0.75.
double phaseAt(qint64 msecsSinceEpoch)
{
    const qint64 ms = msecsSinceEpoch % 1000;
    return double(ms < 0 ? ms + 1000 : ms) / 1000.0;
}

} // namespace Stripes

// ---- CapacityView ----------------------------------------------------------------------

CapacityView::CapacityView(const VolumeInfo& volume, QWidget* parent) : QWidget(parent), volume_(volume)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Called directly because setVolume would find the volume equal to the stored one and return.
    applyVolume();
}

void CapacityView::setVolume(const VolumeInfo& volume)
{
    // Rows hand the volume over on every model change; only a real change costs a layout.
    if (volume == volume_)
        return;
    volume_ = volume;
    applyVolume();
}

void CapacityView::applyVolume()
{
    const VolumeInfo& volume = volume_;
    // Used space is total less free, held at 0 should free exceed total.
    setToolTip(tr("%1 used of %2 \u00B7 %3 available")
                   .arg(Fmt::size(std::max<std::int64_t>(volume.total - volume.free, 0)), Fmt::size(volume.total),
                        Fmt::size(volume.freePurgeable)));
    // The width of the free text takes part in the size hint, so a new volume can change the
    // layout.
    updateGeometry();
    update();
}

double CapacityView::usedWidth(const VolumeInfo& volume)
{
    // A quarter free fills three quarters of the bar; a nearly empty volume still shows
    // minimumUsed.
    return std::max((1.0 - volume.freeFraction()) * barWidth, minimumUsed);
}

QString CapacityView::freeText() const { return tr("%1 free", "a size").arg(Fmt::size(volume_.free)); }

QRectF CapacityView::barRect() const { return {width() - barWidth, 0, barWidth, barHeight}; }

QSize CapacityView::sizeHint() const
{
    const double textWidth = QFontMetricsF(capacityFont()).horizontalAdvance(freeText());
    // The 5 is the gap between bar and text, which paintEvent repeats.
    return {int(std::ceil(std::max(barWidth, textWidth))), int(barHeight + 5 + lineHeight(capacityFont()))};
}

void CapacityView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = qcolor(Palette::capacity(volume_.freeFraction()));
    const QRectF bar = barRect();
    p.setPen(Qt::NoPen);
    p.setBrush(white(0.08));
    p.drawPath(capsule(bar));
    p.setBrush(color);
    p.drawPath(capsule(QRectF(bar.left(), bar.top(), std::min(usedWidth(), barWidth), barHeight)));
    p.setFont(capacityFont());
    p.setPen(color);
    p.drawText(QRectF(0, barHeight + 5, width(), lineHeight(capacityFont())), Qt::AlignRight | Qt::AlignVCenter,
               freeText());
}

// ---- ScanProgressView ------------------------------------------------------------------

ScanProgressView::ScanProgressView(const ActiveScan& scan, QWidget* parent) : QWidget(parent), scan_(scan)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    timer_.setInterval(16);
    // Repaints just the bar, about sixty times a second; the texts change through setScan.
    connect(&timer_, &QTimer::timeout, this, [this] { update(barRect().toAlignedRect()); });
}

void ScanProgressView::setScan(const ActiveScan& scan)
{
    // The stalled lines are the one part that alters the height, since the width is fixed at
    // panelWidth. Skipping the layout otherwise keeps frequent progress updates cheap.
    const bool reshaped = scan.stalled != scan_.stalled;
    scan_ = scan;
    if (reshaped)
        updateGeometry();
    update();
}

double ScanProgressView::filledWidth(const ActiveScan& scan)
{
    return std::max(scan.fraction() * barWidth, minimumBar);
}

QString ScanProgressView::countText() const
{
    return tr("scanning\u2026 %1 \u00B7 %2", "a count of items and their size").arg(Fmt::counted(scan_.items), Fmt::size(scan_.bytes));
}

std::optional<QString> ScanProgressView::stalledText() const
{
    if (!scan_.stalled)
        return std::nullopt;
    return tr("Waiting for \u201C%1\u201D to respond").arg(IconCache::displayName(*scan_.stalled));
}

// Breaks the stalled message into lines of at most panelWidth. Both sizeHint and paintEvent call
// it, so the space reserved matches the lines drawn.
QStringList ScanProgressView::stalledLines() const
{
    const auto text = stalledText();
    if (!text)
        return {};
    const QFont font = stalledFont();
    QTextLayout layout(*text, font);
    QTextOption option;
    // A long folder name without spaces may break inside the word instead of running out of the
    // panel.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line's length is read, as it decides where this line
        // ends and the next one starts.
        line.setLineWidth(panelWidth);
        if (lines.size() == maxStalledLines - 1) {
            // The last line allowed takes the rest of the text, cut with an ellipsis.
            lines << QFontMetricsF(font).elidedText(text->mid(line.textStart()), Qt::ElideRight, panelWidth);
            break;
        }
        // A wrapped line keeps the space it broke at, which would push right-aligned text off the
        // edge.
        lines << text->mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QRectF ScanProgressView::barRect() const { return {width() - barWidth, 0, barWidth, barHeight}; }

// Adds up the same heights as paintEvent does before its first stalled line; the tooltip's hit
// test relies on that.
double ScanProgressView::stalledTop() const { return barHeight + lineGap + lineHeight(countFont()) + lineGap; }

QString ScanProgressView::toolTipAt(QPoint pos) const
{
    if (!scan_.stalled || pos.y() < stalledTop())
        return {};
    // The whole stored path, where the visible message has just its display name and may be cut
    // short.
    return *scan_.stalled;
}

QSize ScanProgressView::sizeHint() const
{
    double h = barHeight + lineGap + lineHeight(countFont());
    const int lines = int(stalledLines().size());
    if (lines > 0)
        h += lineGap + lines * lineHeight(stalledFont());
    return {int(panelWidth), int(std::ceil(h))};
}

void ScanProgressView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = barRect();
    p.setPen(Qt::NoPen);
    p.setBrush(white(0.08));
    p.drawPath(capsule(bar));

    const QRectF filled(bar.left(), bar.top(), filledWidth(), barHeight);
    p.save();
    // Keeps the stripes, which reach past both ends, inside the rounded fill.
    p.setClipPath(capsule(filled));
    p.setBrush(qcolor(Palette::accent));
    // The phase comes from the clock, not from a counter, so late timer ticks do not slow the
    // motion and several bars move in step.
    p.drawPath(Stripes::path(filled, Stripes::phaseAt(QDateTime::currentMSecsSinceEpoch())));
    p.restore();

    const double w = width();
    double y = barHeight + lineGap;
    p.setFont(countFont());
    p.setPen(qcolor(Palette::dim));
    p.drawText(QRectF(0, y, w, lineHeight(countFont())), Qt::AlignRight | Qt::AlignVCenter, countText());
    y += lineHeight(countFont()) + lineGap;

    p.setFont(stalledFont());
    p.setPen(qcolor(Palette::warning));
    // Runs zero times when nothing is stalled.
    for (const QString& line : stalledLines()) {
        p.drawText(QRectF(0, y, w, lineHeight(stalledFont())), Qt::AlignRight | Qt::AlignVCenter, line);
        y += lineHeight(stalledFont());
    }
}

bool ScanProgressView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            // Ignoring the event lets Qt offer it to the parent widget, which may have a tooltip
            // of its own.
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void ScanProgressView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    timer_.start();
}

void ScanProgressView::hideEvent(QHideEvent* event)
{
    timer_.stop();
    QWidget::hideEvent(event);
}

// ---- LoadingSaved ----------------------------------------------------------------------

namespace {
constexpr int spokes = 12;
QFont loadingFont() { return systemFont(11.5); }
QString loadingText() { return QCoreApplication::translate("LoadingSaved", "Loading last scan\u2026"); }
}

LoadingSaved::LoadingSaved(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The spinner steps a spoke at a time, as small system spinners do.
    timer_.setInterval(1000 / spokes);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Twelve steps of 83 ms make one turn in about a second.
        step_ = (step_ + 1) % spokes;
        update(QRect(0, 0, int(spinnerSize) + 1, height()));
    });
}

QSize LoadingSaved::sizeHint() const
{
    const QFontMetricsF fm(loadingFont());
    return {int(std::ceil(spinnerSize + 6 + fm.horizontalAdvance(loadingText()))),
            int(std::ceil(std::max(spinnerSize, fm.height())))};
}

void LoadingSaved::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(spinnerSize / 2, height() / 2.0);
    const double inner = spinnerSize * 0.22, outer = spinnerSize * 0.48;
    for (int i = 0; i < spokes; ++i) {
        // The spoke at the current step is brightest; the ones behind it fade out.
        const int age = (step_ - i + spokes) % spokes;
        // Opacity falls from 1 at age 0 to 0.25 at age 11. At step 0, spoke 11 has age (0 - 11 +
        // 12) % 12 = 1; adding `spokes` keeps the remainder from going negative.
        p.setPen(QPen(qcolor(Palette::dim, 1.0 - 0.75 * age / (spokes - 1)), 1.6, Qt::SolidLine, Qt::RoundCap));
        // Measured clockwise from twelve o'clock: spoke 3 has a quarter turn, so its direction is
        // (1, 0), to the right.
        const double a = 2 * M_PI * i / spokes;
        p.drawLine(c + QPointF(std::sin(a), -std::cos(a)) * inner, c + QPointF(std::sin(a), -std::cos(a)) * outer);
    }
    p.setFont(loadingFont());
    p.setPen(qcolor(Palette::dim));
    p.drawText(QRectF(spinnerSize + 6, 0, width() - spinnerSize - 6, height()), Qt::AlignLeft | Qt::AlignVCenter,
               loadingText());
}

void LoadingSaved::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    timer_.start();
}

void LoadingSaved::hideEvent(QHideEvent* event)
{
    timer_.stop();
    QWidget::hideEvent(event);
}

// ---- StreamingRowParts -----------------------------------------------------------------

StreamingRowParts makeStreamingRow(QWidget* owner)
{
    // Installs the layout on `owner`, which also becomes the parent of the widgets, so the
    // returned pointers are valid as long as it lives. The caller fills in the texts and the scan
    // and connects Stop.
    StreamingRowParts p;
    p.row = new QHBoxLayout(owner);
    p.row->setContentsMargins(16, 12, 16, 12);
    p.row->setSpacing(14);
    p.texts = new QVBoxLayout;
    p.texts->setSpacing(2);
    p.title = styledLabel(QString(), systemFont(13, QFont::Medium), qcolor(Palette::text), owner);
    p.detail = styledLabel(QString(), systemFont(11.5), qcolor(Palette::dim), owner);
    p.detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    p.texts->addWidget(p.title);
    p.texts->addWidget(p.detail);
    // Stretch 1 gives spare width to the texts and keeps progress and Stop at the right edge.
    p.row->addLayout(p.texts, 1);
    // An empty scan stands in until the caller passes one to setScan.
    p.progress = new ScanProgressView(ActiveScan{}, owner);
    p.row->addWidget(p.progress, 0, Qt::AlignVCenter);
    p.stop = new PillButton(QCoreApplication::translate("StreamingRow", "Stop"), white(0.16), PillSize::regular,
                            PillCorners::round, owner);
    p.row->addWidget(p.stop, 0, Qt::AlignVCenter);
    return p;
}
