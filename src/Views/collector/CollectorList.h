#pragma once
// The list of collected items that opens above the collector bar, one row per item.

#include "Views/controls/Controls.h"

#include <QAbstractButton>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class AppModel;
class FSNode;
class QKeyEvent;
class QMenu;
class QScrollArea;
class QVBoxLayout;

// One collected item in the list: dot, name, size and a put-back button; it lights up
// under the pointer and can be dragged out of the list to put the item back.
class CollectedRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 22;

    CollectedRow(AppModel& model, FSNode* node, QWidget* mapSpace, QWidget* parent = nullptr);

    FSNode* node() const { return node_; }
    bool hovered() const { return hover_; }
    // The row the keyboard is on: ringed, its put-back button bright.
    bool chosen() const { return chosen_; }
    void setChosen(bool chosen);
    QAbstractButton* putBackButton() const { return putBack_; }
    // The context menu the row offers: "Put Back", "Reveal in File Manager", "Preview".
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
    bool chosen_ = false;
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
    PillButton* putAllBackButton() const { return putAllBack_; }
    // The rows as one stop of the keyboard: Up and Down choose a row, Delete or Backspace
    // puts its item back, Escape closes the list.
    QWidget* rowsFocus() const { return rowsHolder_; }
    // The item of the row the keyboard is on, or null.
    FSNode* chosen() const { return chosen_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(FSNode* node);
    // The keys of the rows; false for keys they leave to others.
    bool rowsKey(const QKeyEvent& event);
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
    FSNode* chosen_ = nullptr;
    QAbstractButton* checkBox_;
    PillButton* putAllBack_;
};
