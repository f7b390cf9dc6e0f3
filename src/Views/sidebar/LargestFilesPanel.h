#pragma once

#include <QWidget>

class AppModel;
class NodeList;
class QLabel;

// The largest files of the scan on screen, over the map screen: the 100 largest files
// that have a node of their own with their paths and sizes. A row's context menu has the
// chart's item actions, dragging a row onto the collector collects it, Enter or a double
// click zooms to the file's folder and selects it.
class LargestFilesPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int listed = 100;

    LargestFilesPanel(AppModel& model, QWidget* mapSpace, QWidget* parent = nullptr);

    NodeList* list() const { return list_; }
    void toggle();

Q_SIGNALS:
    // The panel closed: the keyboard goes back to the chart.
    void closed();

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    void refresh();

    AppModel& model_;
    QLabel* heading_;
    NodeList* list_;
};
