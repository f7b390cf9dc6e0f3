/*
 * Builds the map screen and keeps its floating parts in place. Layouts hold the breadcrumbs, the
 * chart above the collector bar, and the sidebar, while the collector list and the drag label
 * float over them and are positioned by hand. Model signals drive both: collector changes show or
 * hide the list, and drag changes repaint the label. Stacking order matters, so the toast and then
 * the overlay are raised again whenever the list may have come to the front.
 */
#include "Views/MapView.h"

#include "Model/AppModel.h"
#include "Model/Format.h"
#include "Views/BreadcrumbBar.h"
#include "Views/CollectorView.h"
#include "Views/SidebarView.h"
#include "Views/Style.h"
#include "Views/SunburstView.h"
#include "Views/ToastView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

// Prefers the spot right of and below the pointer, and flips to the other side on each axis where
// that would overflow. With bounds 400 wide, a label 60 wide and the pointer at x = 390, the left
// edge would be 404 and the right edge 464, so the right edge moves to 376 and the label starts at
// 316.
QRectF dragLabelRect(QPointF pointer, QSizeF size, const QRectF& bounds)
{
    constexpr double dx = 14, dy = 8;
    QRectF r(pointer + QPointF(dx, dy), size);
    if (r.right() > bounds.right())
        r.moveRight(pointer.x() - dx);
    if (r.bottom() > bounds.bottom())
        r.moveBottom(pointer.y() - dy);
    // A label larger than the room left on either side keeps its top-left corner in view.
    r.moveLeft(std::max(bounds.left(), std::min(r.left(), bounds.right() - r.width())));
    r.moveTop(std::max(bounds.top(), std::min(r.top(), bounds.bottom() - r.height())));
    return r;
}

// The floating label of the item being dragged, beside the pointer and inside the screen.
class DragOverlay : public QWidget {
public:
    DragOverlay(AppModel& model, QWidget* parent) : QWidget(parent), model_(model)
    {
        // The overlay covers the whole screen, so without this it would take the mouse events
        // meant for the widgets beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(&model_, &AppModel::dragChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const auto& drag = model_.drag();
        if (!drag || !drag->node)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFont font = systemFont(12.5, QFont::Medium);
        const QFontMetricsF metrics(font);
        const QString name = drag->node->name();
        const QString size = Fmt::size(drag->node->size());
        const double textWidth = std::max(metrics.horizontalAdvance(name), metrics.horizontalAdvance(size));
        const double lineHeight = metrics.height();
        // Across: padding 8, dot 6, gap 6, the wider text, padding 8. Down: padding 8, two lines
        // with 1 between them, padding 8. A text width of 100 and a line height of 15 give 128 by
        // 47. The drag location serves directly as an overlay coordinate because placeOverlays
        // lays the overlay over the full map view.
        const QRectF label = dragLabelRect(drag->location, QSizeF(8 + 6 + 6 + textWidth + 8, 8 + 2 * lineHeight + 1 + 8),
                                           QRectF(rect()));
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

private:
    AppModel& model_;
};

MapView::MapView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    crumbs_ = new BreadcrumbBar(model_, this);
    column->addWidget(crumbs_);

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    column->addLayout(row, 1);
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

    // From here on the children join no layout and are stacked above the widgets created earlier.
    list_ = new CollectorList(model_, this, this);
    list_->hide();
    toast_ = new ToastView(model_, this);
    overlay_ = new DragOverlay(model_, this);

    connect(&model_, &AppModel::collectorExpandedChanged, this, &MapView::showList);
    // An expanded list has to disappear when its last item goes, and its height is read again when
    // the contents change.
    connect(&model_, &AppModel::collectorChanged, this, &MapView::showList);
}

void MapView::showList()
{
    const bool visible = model_.collectorExpanded() && !model_.collector().empty();
    list_->setVisible(visible);
    if (visible) {
        list_->raise();
        placeOverlays();
    }
    // Raised after the list, so that the order from the bottom is list, toast, drag label.
    toast_->raise();
    overlay_->raise();
}

void MapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Qt passes a resize to the widget's layout before this handler runs, so the chart column
    // already has its new geometry here.
    placeOverlays();
}

void MapView::placeOverlays()
{
    overlay_->setGeometry(rect());
    overlay_->raise();
    // The list spans the chart column less its paddings; its panel sets itself 56 points in.
    const QRect column = chartColumn_->geometry();
    const QSize hint = list_->sizeHint();
    // QRect::bottom() is top + height - 1, hence the + 1. For a column with top 40 and height 600,
    // the list ends at 640 - 66 = 574, and a hint 200 high puts its top at 374. The 28 is the
    // bar's side margins, 18 and 10, and the max keeps the width from going negative in a narrower
    // column.
    list_->setGeometry(column.left() + 18, column.bottom() + 1 - 66 - hint.height(), std::max(0, column.width() - 28),
                       hint.height());
}
