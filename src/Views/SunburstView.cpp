/*
 * Shows the sunburst chart and turns mouse actions on it into changes of the model. Signals from
 * the model only ask for a repaint, and `paintEvent` draws the frame the model gives for the
 * present time. While the model animates, a timer keeps repainting, and moves, clicks and drags
 * are ignored, because `hitAt` tests against the focus and not against the frame in motion. The
 * hover last painted is remembered, and the context menu is built for that one.
 */
#include "Views/SunburstView.h"

#include "Model/AppModel.h"
#include "Views/ItemDrag.h"
#include "Views/NodeMenu.h"
#include "Views/Sunburst.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

SunburstView::SunburstView(AppModel& model, QWidget* mapSpace, QWidget* parent)
    : QWidget(parent), model_(model), mapSpace_(mapSpace), clock_(new QTimer(this))
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    clock_->setTimerType(Qt::PreciseTimer);
    clock_->setInterval(1000 / 60);
    connect(clock_, &QTimer::timeout, this, [this] {
        // The repaint is asked for before the check, so the tick that finds the animation over
        // still paints its final state.
        update();
        if (!model_.isAnimating())
            clock_->stop();
    });
    for (auto signal : {&AppModel::focusChanged, &AppModel::hoveredChanged, &AppModel::highlightedChanged,
                        &AppModel::selectedChanged, &AppModel::focusColorChanged, &AppModel::treeVersionChanged})
        connect(&model_, signal, this, qOverload<>(&QWidget::update));
    connect(&model_, &AppModel::transitionChanged, this, &SunburstView::followAnimation);
    connect(&model_, &AppModel::introStartChanged, this, &SunburstView::followAnimation);

    drag_ = new ItemDrag(model_, this, mapSpace_, false, [this](QPointF mapPoint) -> FSNode* {
        if (!model_.focus() || model_.isAnimating())
            return nullptr;
        // The drag reports points in the coordinates of `mapSpace_`: with the view at (200, 50)
        // there, (230, 80) becomes (30, 30).
        const QPointF local = mapPoint - QPointF(mapTo(mapSpace_, QPoint(0, 0)));
        auto target = hitAt(local);
        return target ? target->nodeTarget() : nullptr;
    });
    followAnimation();
}

bool SunburstView::clockRunning() const
{
    return clock_->isActive();
}

void SunburstView::followAnimation()
{
    update();
    // A clock already running is left alone, as starting it again would begin its interval anew.
    // It is stopped by its own tick.
    if (model_.isAnimating() && !clock_->isActive())
        clock_->start();
}

void SunburstView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Sunburst::Inputs inputs{model_.hovered(), model_.highlighted(), model_.selected(), model_.focusColor()};
    Sunburst::draw(painter, QSizeF(size()), model_.frame(model_.scheduler().now()), inputs);
    renderedHover_ = model_.hovered();
    ++framesPainted_;
}

std::optional<HoverTarget> SunburstView::hitAt(QPointF local) const
{
    return Sunburst::hit(local, QSizeF(size()), model_.focus());
}

void SunburstView::mouseMoveEvent(QMouseEvent* event)
{
    // With a button held the hover stays as it was, so a drag does not change it on the way.
    if (event->buttons() != Qt::NoButton || model_.isAnimating() || !model_.focus())
        return;
    model_.setHovered(hitAt(event->position()));
    if (model_.highlighted())
        model_.setHighlighted(nullptr);
}

void SunburstView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        click(event->position());
}

void SunburstView::click(QPointF local)
{
    FSNode* focus = model_.focus();
    if (!focus || model_.isAnimating())
        return;
    const auto target = hitAt(local);
    if (!target) {
        model_.setSelected(nullptr);
        return;
    }
    FSNode* n = target->subject();
    switch (target->kind()) {
    case HoverTarget::Kind::node:
        // A directory is zoomed into; anything else is selected, and a second click on it takes
        // the selection away.
        if (n->isDir())
            model_.navigate(n, true, true);
        else
            model_.setSelected(model_.selected() == n ? nullptr : n);
        break;
    case HoverTarget::Kind::center:
        if (focus->parent())
            model_.navigate(focus->parent(), true, true);
        break;
    case HoverTarget::Kind::smaller:
        // When the target stands for items of the focus itself there is nowhere further to go.
        if (n != focus)
            model_.navigate(n, true, true);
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
        model_.setHovered(std::nullopt);
        return;
    }
    if (model_.isAnimating() || !model_.focus())
        return;
    model_.setHovered(hitAt(at));
    if (model_.highlighted())
        model_.setHighlighted(nullptr);
}

void SunburstView::fillMenu(QMenu& menu)
{
    // The painted hover is used and not the model's present one, so the menu belongs to the
    // segment seen lifted.
    FSNode* node = renderedHover_ ? renderedHover_->nodeTarget() : nullptr;
    if (node && node->kind() != FSNode::Kind::hidden) {
        addNodeMenuItems(menu, model_, node);
    } else if (model_.focus() && model_.focus()->parent()) {
        menu.addAction(QStringLiteral("Zoom Out"), this, [this] {
            // The focus is read again, as it may have changed while the menu was open.
            if (model_.focus() && model_.focus()->parent())
                model_.navigate(model_.focus()->parent(), true, true);
        });
    }
}
