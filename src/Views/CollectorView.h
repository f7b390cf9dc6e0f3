#pragma once
// The collector on the map screen: the bar under the chart with its round gauge, the list
// of collected items that opens above it, and the small capsule buttons they share.

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class AppModel;
class FSNode;
class QMenu;
class QScrollArea;
class QTimer;
class QVariantAnimation;
class QVBoxLayout;

// A capsule button 20 high: white semibold label on `color`, dimmed to 70 % while pressed.
class SmallPill : public QAbstractButton {
    Q_OBJECT
public:
    SmallPill(const QString& text, const QColor& color, QWidget* parent = nullptr);

    QColor color() const { return color_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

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
        bool operator==(const Content& o) const
        {
            return kind == o.kind && text == o.text && font == o.font && color == o.color;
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
    SmallPill* deleteButton() const { return deleteButton_; }
    SmallPill* stopButton() const { return stopButton_; }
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

private:
    void sync();
    void placeChildren();
    void watchAncestors();

    AppModel& model_;
    QPointer<QWidget> mapSpace_;
    QPointer<CollectorCircle> circle_;
    SmallPill* deleteButton_;
    SmallPill* stopButton_;
    QTimer* countdown_;
    Shown shown_;
    bool pressedOnCapsule_ = false;
};

// One collected item in the list: dot, name, size and a put-back button; it lights up
// under the pointer and can be dragged out of the list to put the item back.
class CollectedRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 22;

    CollectedRow(AppModel& model, FSNode* node, QWidget* mapSpace, QWidget* parent = nullptr);

    FSNode* node() const { return node_; }
    bool hovered() const { return hover_; }
    QAbstractButton* putBackButton() const { return putBack_; }
    // The context menu the row offers: "Put Back", "Reveal in File Manager", "Quick Look".
    std::unique_ptr<QMenu> makeMenu();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    AppModel& model_;
    FSNode* node_;
    QString name_;
    QString size_;
    bool hover_ = false;
    QAbstractButton* putBack_;
};

// The panel of collected items that opens above the bar: the rows (scrolling beyond 220
// points), the "Delete immediately" checkbox and "Put All Back". The widget spans the width
// it is given; the panel starts 56 points in, lined up with the bar's capsule, is at most
// 560 wide and sits at the widget's bottom. Only the panel and its shadow take the pointer.
class CollectorList : public QWidget {
    Q_OBJECT
public:
    static constexpr int leading = 56;
    static constexpr int maxPanelWidth = 560;
    static constexpr int maxRowsHeight = 220;
    static constexpr int padding = 12;
    static constexpr int shadowBleed = 14;

    CollectorList(AppModel& model, QWidget* mapSpace, QWidget* parent = nullptr);

    // The panel inside the widget.
    QRect panelRect() const;
    // Where the panel lies in the map screen; nothing while it is not shown there.
    std::optional<QRectF> panelInMap() const;
    QScrollArea* rowsArea() const { return scroll_; }
    std::vector<CollectedRow*> rows() const;
    QAbstractButton* deleteForeverBox() const { return checkBox_; }
    SmallPill* putAllBackButton() const { return putAllBack_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void syncRows();
    void placeChildren();
    int rowsHeight() const;
    int panelHeight() const;

    AppModel& model_;
    QPointer<QWidget> mapSpace_;
    QScrollArea* scroll_;
    QWidget* rowsHolder_;
    QVBoxLayout* rowsLayout_;
    std::map<FSNode*, CollectedRow*> rows_;
    QAbstractButton* checkBox_;
    SmallPill* putAllBack_;
};
