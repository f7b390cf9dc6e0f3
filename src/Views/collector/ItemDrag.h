#pragma once

#include "Model/deletion/Collector.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppModel;
class FSNode;

// A widget's origin in the map screen's coordinates (the window's when there is no map
// screen); nothing while it is not inside the map screen.
std::optional<QPointF> originIn(const QWidget* widget, const QWidget* mapSpace);

// Which part of the collector a point of the map screen is over: the bar grown by
// `dropMargin` on every side, else the open list's panel.
DropTarget dropTargetAt(QPointF point, std::optional<QRectF> bar, std::optional<QRectF> list);

// The floating label of the item being dragged, just below and right of the pointer, kept
// inside the map screen. A child of the map screen; the drag sources move it.
class DragLabel : public QWidget {
    Q_OBJECT
public:
    DragLabel(AppModel& model, QWidget* mapSpace);

    void follow(QPointF mapPoint);
    QPointF pointer() const { return pointer_; }
    // The label's box for the item, in the map screen.
    QRectF box() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppModel& model_;
    QPointF pointer_;
};

// Makes a widget a source of item drags towards the collector. The drag starts once the
// pointer has moved 5 points from the press; the item is the one under the press, found
// by `resolve` (a point in the map screen's coordinates). A press on nothing draggable is
// ignored until it ends. Sources act on clicks at release: the release that ends a drag
// is eaten here, so it is never also a click. Where the pointer is over the collector is
// found here, from the collector's widgets as they lie: the model hears only of targets.
class ItemDrag : public QObject {
    Q_OBJECT
public:
    using Resolve = std::function<FSNode*(QPointF mapPoint)>;
    static constexpr double threshold = 5;
    static constexpr double dropMargin = 16;

    ItemDrag(AppModel& model, QWidget* source, QWidget* mapSpace, DragState::Source kind, Resolve resolve);

    // Whether the current press has moved far enough to be a drag.
    bool moving() const { return moving_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointF toMap(QPointF local) const;
    DropTarget targetAt(QPointF mapPoint) const;

    AppModel& model_;
    QWidget* source_;
    QPointer<QWidget> mapSpace_;
    DragState::Source kind_;
    Resolve resolve_;
    bool pressed_ = false;
    bool moving_ = false;
    bool rejected_ = false;
    QPointF start_;   // in map coordinates
};
