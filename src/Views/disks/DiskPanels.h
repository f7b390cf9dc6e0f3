#pragma once
// The small panels of the disks screen: a volume's capacity, a running scan's progress
// and the notice shown while a saved scan loads.

#include "Model/session/AppModel.h"
#include "Model/walk/Volumes.h"

#include <QPainterPath>
#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>


// The moving pattern of a running scan's bar: slanted figures 8 points wide, one every 16
// points, and a band through the middle, all filled with one colour.
namespace Stripes {
inline constexpr double period = 16;
// The pattern in `rect` for a phase in 0 to 1; a whole phase moves it one period right.
QPainterPath path(const QRectF& rect, double phase);
// The phase at a moment: the fractional part of the seconds, so 16 points per second.
double phaseAt(qint64 msecsSinceEpoch);
}

// A volume's used share as a bar and its free space as text, right-aligned.
class CapacityView : public QWidget {
    Q_OBJECT
public:
    static constexpr double barWidth = 170;
    static constexpr double barHeight = 4;
    static constexpr double minimumUsed = 3;

    explicit CapacityView(const VolumeInfo& volume, QWidget* parent = nullptr);

    void setVolume(const VolumeInfo& volume);
    const VolumeInfo& volume() const { return volume_; }

    // The width of the used share on the bar: never under 3 points, so a nearly empty
    // volume still shows it has a bar.
    static double usedWidth(const VolumeInfo& volume);
    double usedWidth() const { return usedWidth(volume_); }
    QString freeText() const;
    QRectF barRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyVolume();

    VolumeInfo volume_;
};

// A running scan: its bar with moving stripes, the counted items and bytes, and the
// folder the walk is waiting for, if any. The stripes are redrawn about 60 times a
// second, only while the panel is visible.
class ScanProgressView : public QWidget {
    Q_OBJECT
public:
    static constexpr double panelWidth = 260;
    static constexpr double barWidth = 170;
    static constexpr double barHeight = 4;
    static constexpr double minimumBar = 6;
    static constexpr double lineGap = 5;
    static constexpr int maxStalledLines = 2;

    explicit ScanProgressView(const ActiveScan& scan, QWidget* parent = nullptr);

    void setScan(const ActiveScan& scan);
    const ActiveScan& scan() const { return scan_; }

    // The filled width: never under 6 points, so a scan that just started still shows.
    static double filledWidth(const ActiveScan& scan);
    double filledWidth() const { return filledWidth(scan_); }

    QString countText() const;
    // "Waiting for “name” to respond" while the walk is stuck on a folder.
    std::optional<QString> stalledText() const;
    // The stalled line as drawn: at most two lines, the last one elided.
    QStringList stalledLines() const;
    // The full stalled path over the stalled line, nothing elsewhere.
    QString toolTipAt(QPoint pos) const;
    bool animating() const { return timer_.isActive(); }
    QRectF barRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double stalledTop() const;

    ActiveScan scan_;
    QTimer timer_;
};

// "Loading last scan…" with a small spinner, while a saved scan is read back.
class LoadingSaved : public QWidget {
    Q_OBJECT
public:
    static constexpr double spinnerSize = 14;

    explicit LoadingSaved(QWidget* parent = nullptr);

    bool animating() const { return timer_.isActive(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer timer_;
    int step_ = 0;
};

class PillButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The parts of a row under the disks for a scan that streams in (as administrator, from a
// server): its title and what it reads on the left, the walk's progress and Stop on the
// right. The row adds what is its own to `texts` and `row`.
struct StreamingRowParts {
    QHBoxLayout* row;
    QVBoxLayout* texts;
    QLabel* title;
    QLabel* detail;
    ScanProgressView* progress;
    PillButton* stop;
};
StreamingRowParts makeStreamingRow(QWidget* owner);
