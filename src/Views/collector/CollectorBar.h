#pragma once
// The collector bar under the chart: its round gauge and the capsule whose content follows
// the deletion.

#include "Views/controls/Controls.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <optional>

class AppModel;
class QMimeData;
class QDropEvent;
class QTimer;
class QVariantAnimation;

// The round gauge of the collector bar: a disc, a faint outline, a coloured arc (a part of
// the ring from 12 o'clock, or a short arc that turns once a second) and a small content.
// While targeted it grows to 1.12 and glows in its ring colour; the change is animated.
// The widget is larger than the 46-point circle so that the grown circle and its glow
// are not cut off; `circleRect()` is the circle's own square.
class CollectorCircle : public QWidget {
    Q_OBJECT
public:
    static constexpr int diameter = 46;
    static constexpr int bleed = 16;   // room around the circle for the scale and the glow

    struct Content {
        enum class Kind { none, dot, text };
        Kind kind = Kind::none;
        QString text;
        QFont font;
        QColor color;
        // Under the text, smaller: the unit of a size, so the number never stands without it.
        QString unit;
        bool operator==(const Content& o) const
        {
            return kind == o.kind && text == o.text && font == o.font && color == o.color && unit == o.unit;
        }
    };

    explicit CollectorCircle(QWidget* parent = nullptr);

    void setTargeted(bool targeted);
    void setRing(const QColor& ring);
    void setTrim(double trim);
    void setSpinning(bool spinning);
    void setContent(const Content& content);

    bool targeted() const { return targeted_; }
    QColor ring() const { return ring_; }
    double trim() const { return trim_; }
    bool spinning() const { return spinning_; }
    const Content& content() const { return content_; }
    // The scale drawn now: 1 at rest, 1.12 once fully targeted, in between while animating.
    double scale() const;
    // Whether anything keeps redrawing the circle: the spinner or the targeted animation.
    bool ticking() const;
    QRect circleRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateSpinner();

    bool targeted_ = false;
    QColor ring_;
    double trim_ = 1;
    bool spinning_ = false;
    Content content_;
    double progress_ = 0;   // 0 at rest, 1 fully targeted
    QVariantAnimation* animation_;
    QTimer* spinner_;
};

// The bar under the chart, 50 high: the circle and a capsule whose content follows the
// deletion state. It writes its frame in the map screen's coordinates into the model
// whenever it moves, is resized or shown, and when one of its ancestors below the map
// screen moves.
class CollectorBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 50;
    static constexpr int capsuleHeight = 30;

    // What the bar shows now, rebuilt on every change of the model and, during the
    // countdown, every 0.05 seconds.
    struct Shown {
        QStringList texts;          // the capsule's texts, left to right
        QList<QColor> colors;       // the colour of each text
        int spacing = 8;
        bool chevron = false;       // a chevron follows the texts
        bool chevronDown = false;   // pointing down (the list is open) or up
        bool capsuleHighlighted = false;
    };

    CollectorBar(AppModel& model, QWidget* mapSpace, QWidget* parent = nullptr);
    ~CollectorBar() override;

    const Shown& shown() const { return shown_; }
    CollectorCircle* circle() const { return circle_; }
    // Where the bar lies in the map screen; nothing while it is not shown there.
    std::optional<QRectF> frameInMap() const;
    PillButton* deleteButton() const { return deleteButton_; }
    PillButton* stopButton() const { return stopButton_; }
    QRect capsuleRect() const;
    // Whether the 0.05-second countdown clock runs.
    bool countdownTicking() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Files and folders dropped from the file manager are collected (AppModel::collectDropped).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The keyboard: Enter or Space on the capsule opens and closes the list.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Keeps the keyboard in the bar when the button that had it goes with a change of layout.
    void handOverFocus(bool hadFocus);
    void sync();
    void placeChildren();
    void watchAncestors();

    AppModel& model_;
    QPointer<QWidget> mapSpace_;
    QPointer<CollectorCircle> circle_;
    PillButton* deleteButton_;
    PillButton* stopButton_;
    QTimer* countdown_;
    Shown shown_;
    bool pressedOnCapsule_ = false;
};

// The bytes of the local files' paths a drop from outside carries; empty when it has none.
std::vector<std::string> droppedPaths(const QMimeData& mime);
// The paths a drop brings, the drop accepted when there are any and ignored otherwise.
std::vector<std::string> takeDroppedPaths(QDropEvent& event);
