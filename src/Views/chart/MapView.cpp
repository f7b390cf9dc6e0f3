/*
 * Lays out the map screen and keeps the panels that float over it in place. The breadcrumbs, chart
 * column and sidebar or details sit in layouts, while the find bar, file panels and collector list
 * are in none and get their rectangles from placeOverlays. That function runs on a resize, when
 * the finder opens, closes or changes its matches, and when the collector's list is shown. Changes
 * to the collector arrive through showList, which also decides where the keyboard goes and
 * restores the stacking order.
 */
#include "Views/chart/MapView.h"

#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"
#include "Views/chart/BreadcrumbBar.h"
#include "Views/collector/CollectorBar.h"
#include "Views/collector/CollectorList.h"
#include "Views/sidebar/FindBar.h"
#include "Views/sidebar/DetailsPanel.h"
#include <QTableView>
#include "Views/sidebar/LargestFilesPanel.h"
#include "Views/sidebar/SmallItemsPanel.h"
#include "Views/collector/ItemDrag.h"
#include "Views/sidebar/SidebarView.h"
#include "Views/controls/Style.h"
#include "Views/chart/SunburstView.h"
#include "Views/controls/ToastView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QApplication>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

MapView::MapView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setAcceptDrops(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    crumbs_ = new BreadcrumbBar(model_, this);
    column->addWidget(crumbs_);

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    column->addLayout(row, 1);
    // A direct child of the map, so its geometry is already in the map's coordinates;
    // placeOverlays measures from it.
    chartColumn_ = new QWidget(this);
    auto* chartLayout = new QVBoxLayout(chartColumn_);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->setSpacing(0);
    chart_ = new SunburstView(model_, this, chartColumn_);
    auto* chartBox = new QVBoxLayout;
    chartBox->setContentsMargins(20, 6, 20, 0);
    chartBox->addWidget(chart_);
    chartLayout->addLayout(chartBox, 1);
    bar_ = new CollectorBar(model_, this, chartColumn_);
    auto* barBox = new QVBoxLayout;
    barBox->setContentsMargins(18, 6, 10, 14);
    barBox->addWidget(bar_);
    chartLayout->addLayout(barBox);
    row->addWidget(chartColumn_, 1);
    sidebar_ = new SidebarView(model_, this, this);
    sidebar_->setFixedWidth(320);
    row->addWidget(sidebar_);
    // Twice the sidebar's width, so swapping the two narrows the chart column by 320: a map 1200
    // wide leaves it 880 beside the sidebar and 560 beside the details.
    details_ = new DetailsPanel(model_, this, this);
    details_->setFixedWidth(640);
    row->addWidget(details_);

    list_ = new CollectorList(model_, this, this);
    list_->hide();
    find_ = new FindBar(model_, this, this);
    largest_ = new LargestFilesPanel(model_, this, this);
    small_ = new SmallItemsPanel(model_, this, this);
    toast_ = new ToastView(model_, this);
    overlay_ = new DragLabel(model_, this);

    connect(&model_.collector(), &Collector::expandedChanged, this, &MapView::showList);
    connect(&model_.collector(), &Collector::itemsChanged, this, &MapView::showList);
    for (auto signal : {&Finder::openChanged, &Finder::matchesChanged})
        connect(&model_.finder(), signal, this, &MapView::placeOverlays);
    // The keyboard goes back to the chart when a panel over it closes.
    connect(&model_.finder(), &Finder::openChanged, this, [this] {
        // While the map is hidden, closing the finder must not pull the keyboard to the chart.
        if (!model_.finder().isOpen() && isVisible())
            chart_->setFocus(Qt::OtherFocusReason);
    });
    connect(largest_, &LargestFilesPanel::closed, this, [this] { chart_->setFocus(Qt::OtherFocusReason); });
    connect(small_, &SmallItemsPanel::closed, this, [this] { chart_->setFocus(Qt::OtherFocusReason); });

    // Tab: the chart, the collector (its capsule, the list's rows, checkbox and button, then
    // Delete or Stop), the sidebar, the breadcrumbs.
    QWidget* order[] = {chart_,       bar_,
                        list_->rowsFocus(), list_->deleteForeverBox(), list_->putAllBackButton(),
                        bar_->deleteButton(), bar_->stopButton(), sidebar_};
    // Each call links only one pair, so the pairs are joined from first to last to make one chain.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void MapView::showDetails(bool on)
{
    details_->setVisible(on);
    sidebar_->setVisible(!on);
    if (on)
        details_->table()->setFocus(Qt::ShortcutFocusReason);
}

void MapView::showCollected()
{
    if (!model_.collector().canShowList())
        return;
    // expandedChanged is connected to showList, which makes the list visible; the rows are given
    // the keyboard after that.
    model_.collector().setExpanded(true);
    list_->rowsFocus()->setFocus(Qt::ShortcutFocusReason);
}

void MapView::deleteCollected()
{
    if (!model_.collector().canRequestDelete())
        return;
    model_.collector().requestDelete();
    // Looked at only after the request, as the button may not be showing before it.
    if (bar_->stopButton()->isVisible())
        bar_->stopButton()->setFocus(Qt::ShortcutFocusReason);
}

void MapView::showList()
{
    const bool visible = model_.collector().listShown();
    // Read before the list is hidden or shown, because hiding a widget that has the focus makes Qt
    // move it elsewhere.
    QWidget* keyboard = QApplication::focusWidget();
    const bool keyboardInList = keyboard && list_->isAncestorOf(keyboard);
    // The keyboard leaves a closing list for the bar, and follows the bar into an opening one.
    if (!visible && keyboardInList)
        bar_->setFocus(Qt::OtherFocusReason);
    list_->setVisible(visible);
    if (visible) {
        list_->raise();
        placeOverlays();
        if (keyboard == bar_)
            list_->rowsFocus()->setFocus(Qt::OtherFocusReason);
    }
    // The order matters: the notice goes over the list, and the drag label is raised last so that
    // it stays above both.
    toast_->raise();
    overlay_->raise();
}

void MapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

void MapView::placeOverlays()
{
    overlay_->setGeometry(rect());
    overlay_->raise();
    // The list spans the chart column less its paddings; its panel sets itself 56 points in.
    const QRect column = chartColumn_->geometry();
    // Find at the chart's top left, the largest files at its right; both leave the collector
    // bar free, as rows are dragged onto it.
    const int room = std::max(0, column.height() - 96);
    // Without matches the bar keeps its own height; with them it is 96 plus 40 a match, up to
    // `room`. In a column 600 high `room` is 504, so 10 matches take 496 and 11 are cut to 504.
    const int findHeight = model_.finder().matches().nodes.empty()
                               ? find_->sizeHint().height()
                               : std::min(room, 96 + 40 * int(model_.finder().matches().nodes.size()));
    find_->setGeometry(column.left() + 16, column.top() + 10, std::min(400, column.width() - 32), findHeight);
    const int largestWidth = std::min(420, column.width() - 32);
    // Both panels take the same rectangle, so they cover each other if shown together.
    largest_->setGeometry(column.right() - 16 - largestWidth, column.top() + 10, largestWidth, room);
    small_->setGeometry(column.right() - 16 - largestWidth, column.top() + 10, largestWidth, room);
    const QSize hint = list_->sizeHint();
    // QRect::bottom() is one less than the true lower edge, hence the + 1. With the column's edge
    // at 640 and a list 200 high, the top is 374 and the list ends 66 above the edge. The 18 and
    // 28 match the collector bar's side margins of 18 and 10.
    list_->setGeometry(column.left() + 18, column.bottom() + 1 - 66 - hint.height(), std::max(0, column.width() - 28),
                       hint.height());
}

void MapView::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends moves and the drop only after the enter event is accepted, so both events use the
    // same test.
    dragMoveEvent(event);
}

void MapView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!droppedPaths(*event->mimeData()).empty())
        event->acceptProposedAction();
    else
        event->ignore();
}

// The first item, as the disks screen takes it.
void MapView::dropEvent(QDropEvent* event)
{
    if (const std::vector<std::string> paths = takeDroppedPaths(*event); !paths.empty())
        model_.scanDropped(paths.front());
}
