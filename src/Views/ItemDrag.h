#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>

class AppModel;
class FSNode;

// Makes a widget a source of item drags towards the collector. The drag starts once the
// pointer has moved 5 points from the press; the item is the one under the press, found
// by `resolve` (a point in the map screen's coordinates). A press on nothing draggable is
// ignored until it ends. Sources act on clicks at release: the release that ends a drag
// is eaten here, so it is never also a click.
class ItemDrag : public QObject {
    Q_OBJECT
public:
    using Resolve = std::function<FSNode*(QPointF mapPoint)>;
    static constexpr double threshold = 5;

    ItemDrag(AppModel& model, QWidget* source, QWidget* mapSpace, bool fromCollector, Resolve resolve);

    // Whether the current press has moved far enough to be a drag.
    bool moving() const { return moving_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointF toMap(QPointF local) const;

    AppModel& model_;
    QWidget* source_;
    QPointer<QWidget> mapSpace_;
    bool fromCollector_;
    Resolve resolve_;
    bool pressed_ = false;
    bool moving_ = false;
    bool rejected_ = false;
    QPointF start_;   // in map coordinates
};
