/*
 * Turns left-button presses on the source widget into drags held by the model, by filtering that
 * widget's mouse events. A press records its start in map coordinates, the moves begin and then
 * update the model's drag, and the release ends it. The press itself is passed on, while moves
 * past the threshold are consumed.
 */
#include "Views/ItemDrag.h"

#include "Model/AppModel.h"

#include <QLineF>
#include <QMouseEvent>

ItemDrag::ItemDrag(AppModel& model, QWidget* source, QWidget* mapSpace, bool fromCollector, Resolve resolve)
    : QObject(source), model_(model), source_(source), mapSpace_(mapSpace), fromCollector_(fromCollector),
      resolve_(std::move(resolve))
{
    source->installEventFilter(this);
}

QPointF ItemDrag::toMap(QPointF local) const
{
    if (!mapSpace_)
        return local;
    // QWidget::mapTo needs mapSpace_ to be an ancestor of source_. Only the origin goes through
    // integer points, so the fraction in local survives.
    return QPointF(source_->mapTo(mapSpace_, QPoint(0, 0))) + local;
}

bool ItemDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != source_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            pressed_ = true;
            moving_ = false;
            start_ = toMap(e->position());
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!pressed_ || !(e->buttons() & Qt::LeftButton))
            return false;
        const QPointF at = toMap(e->position());
        // A move from (0, 0) to (3, 4) measures exactly 5 and starts the drag. Once moving_ is set
        // the distance no longer counts, so coming back near the press does not stop it.
        if (!moving_ && QLineF(start_, at).length() < threshold)
            return false;
        moving_ = true;
        if (!model_.drag()) {
            if (rejected_)
                return true;
            FSNode* node = resolve_ ? resolve_(start_) : nullptr;
            if (!node || node->kind() == FSNode::Kind::hidden) {
                rejected_ = true;
                return true;
            }
            model_.beginDrag(node, at, fromCollector_);
        }
        model_.updateDrag(at);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton || !pressed_)
            return false;
        pressed_ = false;
        const bool wasMoving = moving_;
        moving_ = false;
        if (!wasMoving)
            return false;   // a click: the source handles it
        rejected_ = false;
        // Both flags are already cleared, so moving() is false for whatever endDrag sets off. A
        // rejected press also gets here, having begun no drag.
        model_.endDrag(toMap(e->position()));
        return true;
    }
    default:
        return false;
    }
}
