/*
 * Turns mouse presses and moves on a source widget into drags of an item towards the collector,
 * and paints the label that goes with the pointer. An event filter on the source converts
 * positions to the map space's coordinates, begins the drag in the model's collector once the
 * pointer has gone far enough, then moves the label and passes on the drop target with each move
 * until the release. The label stores just the pointer's position; what it shows is read from the
 * collector's drag state at each paint.
 */
#include "Views/collector/ItemDrag.h"

#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"
#include "Views/collector/CollectorBar.h"
#include "Views/collector/CollectorList.h"
#include "Views/controls/Style.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Rectangles hold their left and top edges but not their right and bottom ones.
bool inside(const QRectF& r, QPointF p)
{
    return r.left() <= p.x() && p.x() < r.right() && r.top() <= p.y() && p.y() < r.bottom();
}

const double labelGap = 6;   // between the label and the map screen's edges

} // namespace

std::optional<QPointF> originIn(const QWidget* widget, const QWidget* mapSpace)
{
    if (!mapSpace)
        return QPointF(widget->mapTo(widget->window(), QPoint()));
    // mapTo() needs its target to be the widget itself or an ancestor, so this test has to come
    // first.
    if (mapSpace != widget && !mapSpace->isAncestorOf(widget))
        return std::nullopt;
    return QPointF(widget->mapTo(mapSpace, QPoint()));
}

DropTarget dropTargetAt(QPointF point, std::optional<QRectF> bar, std::optional<QRectF> list)
{
    const double m = ItemDrag::dropMargin;
    // The bar is tested before the list, so its margin wins where the two overlap: with the bar's
    // top at 500, a point at 484 already counts as the bar even if the list's panel reaches there.
    if (bar && inside(bar->adjusted(-m, -m, m, m), point))
        return DropTarget::collector;
    if (list && inside(*list, point))
        return DropTarget::collectorList;
    return DropTarget::none;
}

// ---- DragLabel -------------------------------------------------------------------------

DragLabel::DragLabel(AppModel& model, QWidget* mapSpace) : QWidget(mapSpace), model_(model)
{
    // The label lies over the map space's other widgets, so mouse events have to pass through it
    // to them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&model_.collector(), &Collector::dragChanged, this, qOverload<>(&QWidget::update));
}

void DragLabel::follow(QPointF mapPoint)
{
    pointer_ = mapPoint;
    update();
}

QRectF DragLabel::box() const
{
    const auto& drag = model_.collector().drag();
    if (!drag || !drag->node)
        return {};
    const QFontMetricsF metrics(systemFont(12.5, QFont::Medium));
    const double textWidth = std::max(metrics.horizontalAdvance(drag->node->name()),
                                      metrics.horizontalAdvance(Fmt::size(drag->node->size())));
    QRectF label(pointer_ + QPointF(14, 8), QSizeF(8 + 6 + 6 + textWidth + 8, 8 + 2 * metrics.height() + 1 + 8));
    // Near the bottom or right edge (over the collector bar) it would be cut off: it moves in.
    label.moveRight(std::min(label.right(), width() - labelGap));
    label.moveBottom(std::min(label.bottom(), height() - labelGap));
    // Left and top are corrected last, so a label too big for the map space keeps its start in
    // view and runs out at the far edge: 128 wide in a width of 100, it moves to -34, then to 6.
    label.moveLeft(std::max(label.left(), labelGap));
    label.moveTop(std::max(label.top(), labelGap));
    return label;
}

void DragLabel::paintEvent(QPaintEvent*)
{
    const auto& drag = model_.collector().drag();
    if (!drag || !drag->node)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = systemFont(12.5, QFont::Medium);
    const QFontMetricsF metrics(font);
    const QString name = drag->node->name();
    const QString size = Fmt::size(drag->node->size());
    // Must stay the same font and width as in box(), or the text no longer fits the box drawn
    // round it.
    const double textWidth = std::max(metrics.horizontalAdvance(name), metrics.horizontalAdvance(size));
    const double lineHeight = metrics.height();
    const QRectF label = box();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, qRound(0.55 * 255)));
    p.drawRoundedRect(label, 8, 8);
    p.setBrush(white(0.6));
    p.drawEllipse(QRectF(label.left() + 8, label.top() + 8 + 5, 6, 6));
    p.setPen(Qt::white);
    p.setFont(font);
    const double x = label.left() + 8 + 6 + 6;
    p.drawText(QRectF(x, label.top() + 8, textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, name);
    p.drawText(QRectF(x, label.top() + 8 + lineHeight + 1, textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, size);
}

// ---- ItemDrag --------------------------------------------------------------------------

ItemDrag::ItemDrag(AppModel& model, QWidget* source, QWidget* mapSpace, DragState::Source kind, Resolve resolve)
    : QObject(source), model_(model), source_(source), mapSpace_(mapSpace), kind_(kind), resolve_(std::move(resolve))
{
    // The source is this object's parent and deletes it, so a plain pointer to the source will do;
    // the map space can go first and is held in a QPointer.
    source->installEventFilter(this);
}

DropTarget ItemDrag::targetAt(QPointF mapPoint) const
{
    if (!mapSpace_)
        return DropTarget::none;
    std::optional<QRectF> bar, list;
    // Looked up afresh on each call, so a list that opens or closes during a drag is taken into
    // account.
    for (const CollectorBar* b : mapSpace_->findChildren<CollectorBar*>())
        if (auto frame = b->frameInMap())
            bar = frame;
    for (const CollectorList* l : mapSpace_->findChildren<CollectorList*>())
        if (auto frame = l->panelInMap())
            list = frame;
    return dropTargetAt(mapPoint, bar, list);
}

QPointF ItemDrag::toMap(QPointF local) const
{
    if (!mapSpace_)
        return local;
    // A source in a window of its own (a sheet) reaches the map screen through the screen.
    if (mapSpace_ != source_ && !mapSpace_->isAncestorOf(source_))
        return mapSpace_->mapFromGlobal(source_->mapToGlobal(local));
    // Only the origin goes through the integer mapTo(); adding the local point afterwards keeps
    // its fraction.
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
        // From (100, 100) to (103, 104) is exactly 5 and starts the drag. Once moving_ is set,
        // coming back near the start does not undo it.
        if (!moving_ && QLineF(start_, at).length() < threshold)
            return false;
        moving_ = true;
        if (!model_.collector().drag()) {
            // Remembers that the press found no item, so resolve_ is not asked again on each
            // further move.
            if (rejected_)
                return true;
            FSNode* node = resolve_ ? resolve_(start_) : nullptr;
            if (!AppModel::isItem(node)) {
                rejected_ = true;
                return true;
            }
            model_.collector().beginDrag(node, kind_);
        }
        if (DragLabel* label = mapSpace_ ? mapSpace_->findChild<DragLabel*>() : nullptr)
            label->follow(at);
        model_.collector().dragOver(targetAt(at));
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
        // The target is worked out from the release position, not taken from the last move.
        model_.collector().endDrag(targetAt(toMap(e->position())));
        return true;
    }
    default:
        return false;
    }
}
