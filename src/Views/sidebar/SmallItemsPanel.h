#pragma once

#include "Views/sidebar/EntryRows.h"

#include <QWidget>

class AppModel;
class QLabel;
class QListView;

// The small items of one folder's smaller objects, over the map screen: opened by a click on
// the sidebar's "smaller objects…" row or on the chart's smaller-objects arc. The items with
// nodes are listed at once; the disk is read in the background for the items the scan folded
// and for what changed since. A row's menu holds the item actions, a row with a node can be
// dragged onto the collector, Space previews the current row, Escape closes it.
class SmallItemsPanel : public QWidget {
    Q_OBJECT
public:
    SmallItemsPanel(AppModel& model, QWidget* mapSpace, QWidget* parent = nullptr);

    QListView* list() const { return list_; }
    EntryListRows& rows() { return rows_; }
    QLabel* heading() const { return heading_; }
    QLabel* status() const { return status_; }

Q_SIGNALS:
    // The panel closed: the keyboard goes back to the chart.
    void closed();

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void follow();
    FSNode* nodeAt(QPoint viewportPoint) const;

    AppModel& model_;
    QLabel* heading_;
    QLabel* status_;
    QListView* list_;
    EntryListRows rows_;
};
