/*
 * Ties the ring chart to the model in both directions. Signals from the navigator, scan changes,
 * type lens and finder schedule a repaint, and paintEvent then gathers their current values into
 * one Sunburst::Inputs. Pointer and key handlers turn events into calls on the model, whose
 * signals bring the next repaint, so the widget itself holds little more than the hover that the
 * last paint showed. Hit tests answer for the chart at rest, which is why the handlers that use
 * them first check that nothing is animating.
 */
#include "Views/chart/SunburstView.h"
#include "Views/chart/SegmentTip.h"

#include <QHelpEvent>
#include <QToolTip>

#include "Model/session/AppModel.h"
#include "Model/tree/SmallerObjects.h"
#include "Views/controls/Accessible.h"
#include "Views/collector/ItemDrag.h"
#include "Views/sidebar/NodeMenu.h"
#include "Views/controls/Style.h"
#include "Views/chart/Sunburst.h"
#include "Views/controls/Style.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

SunburstView::SunburstView(AppModel& model, QWidget* mapSpace, QWidget* parent)
    : QWidget(parent), model_(model), mapSpace_(mapSpace), clock_(new QTimer(this))
{
    // Without tracking, Qt sends move events only while a button is held, and mouseMoveEvent
    // ignores those, so nothing would ever be hovered.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Ring chart"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    clock_->setTimerType(Qt::PreciseTimer);
    // Integer division gives 16 ms, a little over 60 ticks a second.
    clock_->setInterval(1000 / 60);
    // The repaint is requested before the check, so the tick that finds the animation over still
    // brings one last paint of the chart at rest.
    connect(clock_, &QTimer::timeout, this, [this] {
        update();
        if (!model_.navigator().isAnimating())
            clock_->stop();
    });
    // update() only schedules a paint, so several of these signals arriving together cost one
    // repaint. qOverload picks the version without arguments.
    for (auto signal : {&Navigator::focusChanged, &Navigator::hoveredChanged, &Navigator::highlightedChanged,
                        &Navigator::selectedChanged, &Navigator::focusColorChanged})
        connect(&model_.navigator(), signal, this, qOverload<>(&QWidget::update));
    connect(&model_, &AppModel::treeVersionChanged, this, qOverload<>(&QWidget::update));
    connect(&model_.changes(), &ScanChanges::comparisonChanged, this, qOverload<>(&QWidget::update));
    connect(&model_.changes(), &ScanChanges::shownChanged, this, qOverload<>(&QWidget::update));
    for (auto signal : {&TypeLens::shownChanged, &TypeLens::chosenChanged})
        connect(&model_.typeLens(), signal, this, qOverload<>(&QWidget::update));
    for (auto signal : {&Finder::matchesChanged, &Finder::openChanged})
        connect(&model_.finder(), signal, this, qOverload<>(&QWidget::update));
    connect(&model_.navigator(), &Navigator::selectedChanged, this, [this] { announceSelection(this); });
    connect(&model_.navigator(), &Navigator::transitionChanged, this, &SunburstView::followAnimation);
    connect(&model_.navigator(), &Navigator::introStartChanged, this, &SunburstView::followAnimation);

    // Tells the drag which node lies under a point of the map screen; null means there is nothing
    // to drag there.
    drag_ = new ItemDrag(model_, this, mapSpace_, DragState::Source::chart, [this](QPointF mapPoint) -> FSNode* {
        if (!model_.navigator().focus() || model_.navigator().isAnimating())
            return nullptr;
        // mapTo gives this widget's origin in the map screen. With the chart at (200, 50), the map
        // point (260, 90) becomes (60, 40) here.
        const QPointF local = mapPoint - QPointF(mapTo(mapSpace_, QPoint(0, 0)));
        auto target = hitAt(local);
        return target ? target->nodeTarget() : nullptr;
    });
    // An animation may already be running when the view is created, and no signal would announce
    // it any more.
    followAnimation();
}

bool SunburstView::clockRunning() const
{
    return clock_->isActive();
}

// Repaints in every case, so a change that ends or skips an animation shows too. A clock already
// running is left alone, because starting it again would restart its interval.
void SunburstView::followAnimation()
{
    update();
    if (model_.navigator().isAnimating() && !clock_->isActive())
        clock_->start();
}

void SunburstView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ScanChanges& changes = model_.changes();
    // Filled by position, so the order must match the fields of Sunburst::Inputs. `found` and
    // `types` keep their null defaults unless set below.
    Sunburst::Inputs inputs{model_.navigator().hovered(), model_.navigator().highlighted(), model_.navigator().selected(),
                            model_.navigator().focusColor(), changes.shown() ? changes.comparison().get() : nullptr};
    if (model_.finder().highlighting())
        inputs.found = &model_.finder().matches();
    if (model_.typeLens().shown())
        inputs.types = &model_.typeLens();
    // The frame is asked for at the scheduler's current time, so the clock's ticks decide only how
    // often the chart is painted, not how far an animation has come.
    Sunburst::draw(painter, QSizeF(size()), model_.navigator().frame(model_.scheduler().now()), inputs);
    if (inputs.changes)
        drawChangeLegend(painter);
    // Recorded at paint time so that fillMenu acts on the segment the user saw, even if the
    // model's hover has changed since.
    renderedHover_ = model_.navigator().hovered();
    ++framesPainted_;
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(qcolor(Palette::accent, 0.8), 2));
        painter.setBrush(Qt::NoBrush);
        // The outline runs 1 point inside the edge, so the 2 point pen covers exactly the
        // outermost 2 points and is not clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
}

// What the colours mean while the chart shows changes, in the chart's lower left corner.
void SunburstView::drawChangeLegend(QPainter& painter) const
{
    // Sample shares from which Palette::change makes the swatch colours: above zero for growth,
    // below for shrinkage, 0 for no change.
    const struct {
        const char* text;
        double share;
    } keys[] = {{"grew", 0.6}, {"new", 1}, {"shrank", -0.6}, {"unchanged", 0}};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPointSizeF(9.5);
    painter.setFont(font);
    const QFontMetricsF fm(font);
    double x = 4;
    const double y = height() - fm.height() - 4;
    for (const auto& key : keys) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(qcolor(Palette::change(key.share, 0)));
        painter.drawRoundedRect(QRectF(x, y + fm.height() / 2 - 5, 10, 10), 2, 2);
        painter.setPen(qcolor(Palette::dim));
        const QString text = QString::fromLatin1(key.text);
        painter.drawText(QPointF(x + 15, y + fm.ascent()), text);
        // 15 points lead from the swatch to its text and 14 separate the entries: a text 25 wide
        // moves x from 4 to 58.
        x += 15 + fm.horizontalAdvance(text) + 14;
    }
    painter.restore();
}

// Tests against the resting layout of the current focus, so the answer does not fit what is on
// screen during an animation.
std::optional<HoverTarget> SunburstView::hitAt(QPointF local) const
{
    return Sunburst::hit(local, QSizeF(size()), model_.navigator().focus());
}

bool SunburstView::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    // During an animation the target is empty, which ends in hideText below and removes a tip left
    // from the earlier view.
    const auto target = model_.navigator().isAnimating() ? std::nullopt : hitAt(help->pos());
    const QString tip = target ? segmentTip(model_, *target) : QString();
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, this);
    return true;
}

// Moves with a button held leave the hover as it is, so it does not wander during a drag.
void SunburstView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton || model_.navigator().isAnimating() || !model_.navigator().focus())
        return;
    model_.navigator().setHovered(hitAt(event->position()));
    if (model_.navigator().highlighted())
        model_.navigator().setHighlighted(nullptr);
}

void SunburstView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        click(event->position());
}

void SunburstView::click(QPointF local)
{
    FSNode* focus = model_.navigator().focus();
    if (!focus || model_.navigator().isAnimating())
        return;
    const auto target = hitAt(local);
    // A click beside the rings, or on a gap in them, clears the selection.
    if (!target) {
        model_.navigator().setSelected(nullptr);
        return;
    }
    FSNode* n = target->subject();
    switch (target->kind()) {
    case HoverTarget::Kind::node:
        // A folder becomes the new focus; a file is selected, or deselected if it was the
        // selection already.
        if (n->isDir())
            model_.navigator().navigate(n, Navigator::History::record, Navigator::Motion::animated);
        else
            model_.navigator().setSelected(model_.navigator().selected() == n ? nullptr : n);
        break;
    case HoverTarget::Kind::center:
        // The topmost folder has no parent, so a click on the centre does nothing there.
        if (focus->parent())
            model_.navigator().navigate(focus->parent(), Navigator::History::record, Navigator::Motion::animated);
        break;
    // Here n is the folder the arc belongs to. The focus is needed as well, because widths are
    // measured against its size: which children count as too narrow changes with the zoom.
    case HoverTarget::Kind::smaller:
        // The arc opens the list of what it holds, read from the disk.
        model_.smallItems().read(n, SmallerObjects::of(*n, *focus).nodes);
        break;
    }
}

void SunburstView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    fillMenu(menu);
    if (menu.isEmpty())
        return;
    QPointer<SunburstView> self(this);
    // Blocks until the menu has closed, so followPointer reads the pointer's position after the
    // choice was made.
    menu.exec(event->globalPos());
    if (self)
        followPointer();
}

void SunburstView::followPointer()
{
    // The pointer may have left for good while the menu was open: the segment the menu was
    // for must not stay lifted, or Space and Ctrl+Backspace would act on it.
    const QPointF at = mapFromGlobal(QCursor::pos());
    if (!isVisible() || !rect().contains(at.toPoint())) {
        model_.navigator().setHovered(std::nullopt);
        return;
    }
    // While the chart moves, or without a focus, there is nothing to test against, so the hover
    // stays as it was.
    if (model_.navigator().isAnimating() || !model_.navigator().focus())
        return;
    model_.navigator().setHovered(hitAt(at));
    if (model_.navigator().highlighted())
        model_.navigator().setHighlighted(nullptr);
}

// Offers the commands of the item last drawn as hovered, otherwise Zoom Out. With neither the menu
// stays empty, and contextMenuEvent does not open it.
void SunburstView::fillMenu(QMenu& menu)
{
    FSNode* node = renderedHover_ ? renderedHover_->nodeTarget() : nullptr;
    if (AppModel::isItem(node)) {
        addNodeMenuItems(menu, model_, node);
    } else if (model_.navigator().focus() && model_.navigator().focus()->parent()) {
        // The parent is checked again when the action fires, because the focus may have changed
        // while the menu was open.
        menu.addAction(tr("Zoom Out"), this, [this] {
            if (model_.navigator().focus() && model_.navigator().focus()->parent())
                model_.navigator().navigate(model_.navigator().focus()->parent(), Navigator::History::record, Navigator::Motion::animated);
        });
    }
}

void SunburstView::keyPressEvent(QKeyEvent* event)
{
    Navigator& nav = model_.navigator();
    const auto move = [&nav](Navigator::Step step) {
        // The keyboard's selection is what the item commands act on now, not the pointer's.
        nav.setHovered(std::nullopt);
        nav.setHighlighted(nullptr);
        nav.moveSelection(step);
    };
    // The base class ignores the event, so Qt passes it on to the parent widget. Shift is not
    // tested, so shifted arrows still move the selection.
    if (!nav.focus() || event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        move(Navigator::Step::previous);
        break;
    case Qt::Key_Right:
        move(Navigator::Step::next);
        break;
    case Qt::Key_Up:
        move(Navigator::Step::inward);
        break;
    case Qt::Key_Down:
        move(Navigator::Step::outward);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enterSelection();
        break;
    // At the topmost folder the key is still consumed here, without effect.
    case Qt::Key_Backspace:
        if (nav.focus()->parent())
            nav.navigate(nav.focus()->parent(), Navigator::History::record, Navigator::Motion::animated);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

// Reacts only to an item that does not lie inside something detached; for other selections Enter
// does nothing.
void SunburstView::enterSelection()
{
    FSNode* node = model_.navigator().selected();
    if (!AppModel::isItem(node) || node->insideDetached())
        return;
    if (node->isDir())
        model_.navigator().navigate(node, Navigator::History::record, Navigator::Motion::animated);
    else
        model_.preview(node);
}

// The focus outline is part of paintEvent, so gaining or losing the focus needs a repaint.
void SunburstView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void SunburstView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
