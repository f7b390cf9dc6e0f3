/*
 * Lays out a row of arrow-shaped crumbs for the path to the node in focus, after the back and
 * forward buttons and a fixed first crumb. The navigator's focus signal rebuilds the path crumbs
 * and its history signals set the state of the two buttons, while clicks only call the model or
 * its navigator and leave the bar to follow their signals. `rebuildCrumbs` ends in `layoutRow`,
 * which a resize runs too and which narrows the folder crumbs when the row is too long. The room
 * left at the end is an area for dragging the window.
 */
#include "Views/chart/BreadcrumbBar.h"

#include "Model/session/AppModel.h"
#include "Views/controls/Controls.h"
#include "Views/controls/Style.h"
#include "Views/controls/Symbols.h"

#include <QResizeEvent>

#include <algorithm>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QWindow>

namespace {

// Used for both the point on the right and the notch on the left, so that a crumb's notch runs
// parallel to its neighbour's point.
constexpr double arrowDepth = 7;
constexpr double cornerRadius = 4;
constexpr double crumbHeight = 22;
constexpr double trailingPadding = 13;
constexpr int maxFullPath = 6;   // longer paths show the root, a gap and the last four
constexpr int tailLength = 4;

QFont crumbFont() { return systemFont(12, QFont::Medium); }

// The empty end of the bar: pressing in it lets the window manager move the window.
class DragArea : public QWidget {
public:
    explicit DragArea(QWidget* parent) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        // The handle is null as long as the window has no native counterpart, so it is checked
        // first.
        if (e->button() == Qt::LeftButton)
            if (QWindow* handle = window()->windowHandle())
                handle->startSystemMove();
        // Accepting ends the press here; otherwise it would go on to the parent widget.
        e->accept();
    }
};

} // namespace

QPainterPath crumbPath(const QRectF& r, CrumbPosition position)
{
    const double minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom(), midY = r.center().y();
    const bool first = position == CrumbPosition::first;
    QPainterPath p;
    // The outline runs clockwise from the top left. For an inner crumb of 100 by 22 at the origin,
    // the upper edge ends at 93, the point lies at (100, 11) and the notch at (7, 11). The first
    // crumb has two rounded corners in place of the notch.
    p.moveTo(first ? minX + cornerRadius : minX, minY);
    p.lineTo(maxX - arrowDepth, minY);
    p.lineTo(maxX, midY);
    p.lineTo(maxX - arrowDepth, maxY);
    if (first) {
        p.lineTo(minX + cornerRadius, maxY);
        p.quadTo(QPointF(minX, maxY), QPointF(minX, maxY - cornerRadius));
        p.lineTo(minX, minY + cornerRadius);
        p.quadTo(QPointF(minX, minY), QPointF(minX + cornerRadius, minY));
    } else {
        p.lineTo(minX, maxY);
        p.lineTo(minX + arrowDepth, midY);
    }
    p.closeSubpath();
    return p;
}

std::vector<FSNode*> crumbEntries(const std::vector<FSNode*>& ancestry)
{
    if (int(ancestry.size()) <= maxFullPath)
        return ancestry;
    // The null entry stands for the gap, so callers must test for it. Eight nodes give the first,
    // the null and the last four, which hides three; the shortest path that is cut has seven nodes
    // and hides two, so the gap never stands for just one.
    std::vector<FSNode*> out{ancestry.front(), nullptr};
    out.insert(out.end(), ancestry.end() - tailLength, ancestry.end());
    return out;
}

// ---- Crumb ----------------------------------------------------------------------------

Crumb::Crumb(QString title, Position position, Role role, Emphasis emphasis, std::function<void()> action,
             QWidget* parent)
    : QAbstractButton(parent), position_(position), role_(role), emphasis_(emphasis)
{
    setText(title);
    // Tab reaches the crumbs after the chart, the sidebar and the collector; Space or Enter
    // acts as a click.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(title);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        // The gap crumb is built with an empty action, and calling an empty std::function would
        // throw.
        if (action)
            action();
    });
}

QSize Crumb::sizeHint() const
{
    const QFontMetricsF fm(crumbFont());
    return QSize(qCeil(leading() + fm.horizontalAdvance(text()) + trailingPadding), int(crumbHeight));
}

QSize Crumb::minimumSizeHint() const
{
    // Squeezed crumbs keep their shape and an ellipsis.
    const QFontMetricsF fm(crumbFont());
    const double full = leading() + fm.horizontalAdvance(text()) + trailingPadding;
    const double least = leading() + fm.horizontalAdvance(QStringLiteral("…")) + trailingPadding;
    // A title narrower than the ellipsis keeps its full width, so the minimum never exceeds the
    // size hint.
    return QSize(qCeil(std::min(full, least)), int(crumbHeight));
}

QColor Crumb::fillColor() const
{
    if (isPrimary())
        return qcolor(Palette::accent, hover_ ? 0.85 : 1.0);
    return white(hover_ ? 0.12 : isCurrent() ? 0.08 : 0.04);
}

void Crumb::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, (height() - crumbHeight) / 2, width(), crumbHeight);
    p.fillPath(crumbPath(r, position_), fillColor());

    p.setFont(crumbFont());
    p.setPen(isPrimary() || isCurrent() ? white(1.0) : qcolor(Palette::text, 0.75));
    const QRectF textBox = r.adjusted(leading(), 0, -trailingPadding, 0);
    const QString shown = p.fontMetrics().elidedText(text(), Qt::ElideRight, qFloor(textBox.width()));
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    if (hasFocus()) {
        p.setPen(QPen(qcolor(Palette::accentText, 0.9), 1.5));
        p.setBrush(Qt::NoBrush);
        // Drawn one pixel further in, because the 1.5-wide stroke reaches 0.75 beyond its path and
        // would be cut off at the widget's edge.
        p.drawPath(crumbPath(r.adjusted(1, 1, -1, -1), position_));
    }
}

void Crumb::keyPressEvent(QKeyEvent* e)
{
    // Return and Enter are handled here; other keys, Space among them, are left to the base class.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void Crumb::enterEvent(QEnterEvent* e)
{
    hover_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void Crumb::leaveEvent(QEvent* e)
{
    hover_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

// ---- BreadcrumbBar --------------------------------------------------------------------

namespace {
constexpr int leadingInset = 14;
constexpr int trailingInset = 14;
constexpr int spacing = 4;
constexpr int arrowSpacing = 2;
constexpr int afterArrows = 6;
} // namespace

BreadcrumbBar::BreadcrumbBar(AppModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Back and forward: 13-point chevrons on nothing, dimmed while there is nowhere to go.
    back_ = new SymbolButton(Symbol::chevronLeft, QSize(22, 22), 15, 1.0, this);
    forward_ = new SymbolButton(Symbol::chevronRight, QSize(22, 22), 15, 1.0, this);
    for (QAbstractButton* b : {back_, forward_})
        b->setFocusPolicy(Qt::NoFocus);
    back_->setObjectName(QStringLiteral("back"));
    forward_->setObjectName(QStringLiteral("forward"));
    back_->setAccessibleName(tr("Back"));
    forward_->setAccessibleName(tr("Forward"));
    connect(back_, &QAbstractButton::clicked, this, [this] { model_.navigator().goBack(); });
    connect(forward_, &QAbstractButton::clicked, this, [this] { model_.navigator().goForward(); });

    disks_ = new Crumb(tr("Disks and Folders"), Crumb::Position::first, Crumb::Role::other,
                       Crumb::Emphasis::primary, [this] { model_.showDisks(); }, this);
    dragArea_ = new DragArea(this);

    connect(&model_.navigator(), &Navigator::focusChanged, this, &BreadcrumbBar::rebuildCrumbs);
    connect(&model_.navigator(), &Navigator::historyChanged, this, &BreadcrumbBar::updateButtons);
    connect(&model_.navigator(), &Navigator::historyIndexChanged, this, &BreadcrumbBar::updateButtons);
    // The signals only tell of later changes, so the present focus and history are taken over once
    // here.
    rebuildCrumbs();
    updateButtons();
}

std::vector<Crumb*> BreadcrumbBar::crumbs() const
{
    // The fixed crumb is always at index 0, which `layoutRow` relies on to keep it from shrinking.
    std::vector<Crumb*> out{disks_};
    for (const auto& c : path_)
        if (c)
            out.push_back(c);
    return out;
}

QStringList BreadcrumbBar::crumbTitles() const
{
    QStringList out;
    for (Crumb* c : crumbs())
        out << c->title();
    return out;
}

Crumb* BreadcrumbBar::crumb(const QString& title) const
{
    // Searches from the left, so of two folders with the same name in one path the outer one is
    // returned.
    for (Crumb* c : crumbs())
        if (c->title() == title)
            return c;
    return nullptr;
}

QSize BreadcrumbBar::sizeHint() const
{
    // The fixed parts add up to 80, and each crumb adds its own width and a gap of 4: crumbs of
    // 130 and 70 make 288.
    int w = leadingInset + 2 * 22 + arrowSpacing + afterArrows + trailingInset;
    for (Crumb* c : crumbs())
        w += spacing + c->sizeHint().width();
    return QSize(w, barHeight);
}

void BreadcrumbBar::updateButtons()
{
    back_->setEnabled(model_.navigator().canGoBack());
    forward_->setEnabled(model_.navigator().canGoForward());
}

void BreadcrumbBar::rebuildCrumbs()
{
    // A crumb may be rebuilt away from inside its own click: let it finish first.
    for (const auto& c : path_) {
        if (!c)
            continue;
        // Deletion waits for the event loop, so the old crumbs are hidden now or they would show
        // among the new ones.
        c->hide();
        c->deleteLater();
    }
    path_.clear();

    if (FSNode* focus = model_.navigator().focus()) {
        for (FSNode* node : crumbEntries(focus->ancestry())) {
            // The gap's null never equals the focus, which is not null here, so it gets the plain
            // role.
            const Crumb::Role role = node == focus ? Crumb::Role::current : Crumb::Role::other;
            // The action keeps a bare pointer to the node and does not own it, so a node must
            // outlive the crumb that leads to it.
            Crumb* c = node ? new Crumb(node->displayName(), Crumb::Position::inner, role, Crumb::Emphasis::plain,
                                        [this, node] { model_.navigator().navigate(node, Navigator::History::record, Navigator::Motion::animated); }, this)
                            : new Crumb(QStringLiteral("…"), Crumb::Position::inner, Crumb::Role::other,
                                        Crumb::Emphasis::plain, {}, this);
            // A child added to a parent that is already visible stays hidden until it is shown.
            c->show();
            path_.emplace_back(c);
        }
    }
    layoutRow();
    // The size hint depends on the crumbs, so the surrounding layout has to ask for it again.
    updateGeometry();
}

void BreadcrumbBar::resizeEvent(QResizeEvent*) { layoutRow(); }

void BreadcrumbBar::layoutRow()
{
    const int h = height();
    int x = leadingInset;
    back_->move(x, (h - back_->height()) / 2);
    x += back_->width() + arrowSpacing;
    forward_->move(x, (h - forward_->height()) / 2);
    x += forward_->width() + afterArrows + spacing;

    // When the crumbs do not fit, the longest folder names give way first, down to an
    // ellipsis; "Disks and Folders" and the gap keep their width.
    const std::vector<Crumb*> all = crumbs();
    std::vector<int> widths;
    std::vector<int> flexible;   // indexes of crumbs that may shrink
    int total = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        widths.push_back(all[i]->sizeHint().width());
        total += widths.back();
        if (i > 0 && all[i]->title() != QStringLiteral("…"))
            flexible.push_back(int(i));
    }
    // With buttons 22 wide the crumbs start at 70, so a bar of 600 with three crumbs has 600 - 14
    // - 70 - 8 = 508 for their widths.
    const int room = width() - trailingInset - x - spacing * int(all.size() - 1);
    if (total > room && !flexible.empty()) {
        // The largest cap on flexible widths that fits, found by lowering it step by step.
        std::vector<int> sorted;
        for (int i : flexible)
            sorted.push_back(widths[std::size_t(i)]);
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        // What remains after taking off the flexible widths is the first crumb and the gap, if
        // there is one.
        int fixed = total;
        for (int w : sorted)
            fixed -= w;
        const int flexRoom = room - fixed;
        int cap = 0;
        int above = 0;   // flexible crumbs at the cap
        int below = 0;   // their sum when below the cap
        for (int w : sorted)
            below += w;
        for (std::size_t k = 0; k < sorted.size(); ++k) {
            below -= sorted[k];
            ++above;
            const int next = k + 1 < sorted.size() ? sorted[k + 1] : 0;
            // Widths of 200, 120 and 60 in a room of 240: capping the first alone gives 240 - 180
            // = 60, less than the next width of 120, so that one is capped too. Then (240 - 60) /
            // 2 = 90 is no less than 60, and the loop stops with 90, 90 and 60.
            cap = (flexRoom - below) / above;
            if (cap >= next)
                break;
        }
        for (int i : flexible) {
            const int least = all[std::size_t(i)]->minimumSizeHint().width();
            // The minimum wins over the cap, which may even be negative when the fixed crumbs
            // alone exceed the room. The row can then be longer than the bar.
            widths[std::size_t(i)] = std::max(least, std::min(widths[std::size_t(i)], cap));
        }
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i]->setGeometry(x, (h - int(crumbHeight)) / 2, widths[i], int(crumbHeight));
        x += widths[i] + spacing;
    }
    // When the crumbs fill the row or run past it, the width is held at 0 and no drag area is
    // left.
    dragArea_->setGeometry(x, 0, std::max(0, width() - trailingInset - x), h);
}
