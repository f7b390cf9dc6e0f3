#pragma once

#include "Model/session/ChartFrame.h"

#include <QWidget>

#include <optional>

class AppModel;
class ItemDrag;
class QMenu;
class QPainter;
class QTimer;

// The ring chart on screen: draws the model's frame for the moment, turns pointer
// activity into hover, clicks, the context menu and item drags. A frame clock runs only
// while a zoom or the intro animates; otherwise the chart redraws only when the model
// fields it shows change.
class SunburstView : public QWidget {
    Q_OBJECT
public:
    SunburstView(AppModel& model, QWidget* mapSpace, QWidget* parent = nullptr);

    AppModel& model() const { return model_; }
    // Frames painted since creation, for measuring how smoothly a zoom runs.
    int framesPainted() const { return framesPainted_; }
    bool clockRunning() const;
    // The context menu for what the chart last showed as hovered.
    void fillMenu(QMenu& menu);
    // After a context menu closes: hover what the pointer is over now, nothing off the chart.
    void followPointer();

protected:
    bool event(QEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    std::optional<HoverTarget> hitAt(QPointF local) const;
    void drawChangeLegend(QPainter& painter) const;
    void followAnimation();
    void click(QPointF local);
    // Enter on the selection: zooms into a folder, previews a file.
    void enterSelection();

    AppModel& model_;
    QWidget* mapSpace_;
    QTimer* clock_;
    ItemDrag* drag_;
    std::optional<HoverTarget> renderedHover_;   // what the last frame showed as hovered
    int framesPainted_ = 0;
};
