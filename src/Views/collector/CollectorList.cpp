/*
 * Draws the panel that lists the collected items and lets mouse and keyboard put them back,
 * preview them or drag them. The collector in the model owns the list of items. Clicks, menu items
 * and keys change the model, and its itemsChanged signal brings the rows, the chosen row and the
 * geometry up to date through syncRows. The rows themselves never hold the keyboard: their common
 * holder has the focus, an event filter reads its keys, and choose() marks one row. The panel's
 * height depends on the number of rows, so it is measured and laid out again after each sync.
 */
#include "Views/collector/CollectorList.h"

#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"
#include "Views/controls/FocusRing.h"
#include "Views/collector/ItemDrag.h"
#include "Views/controls/Style.h"
#include "Views/controls/Symbols.h"

#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The put-back button of a collected row: the cross in its disc, bright while the row is hovered.
class PutBackButton : public QAbstractButton {
public:
    // The row is both the parent and the source of the hover and chosen state read while painting,
    // so row_ stays valid for the button's whole life.
    PutBackButton(CollectedRow* row, const QString& name) : QAbstractButton(row), row_(row)
    {
        setToolTip(QCoreApplication::translate("PutBackButton", "Put back"));
        setAccessibleName(QCoreApplication::translate("PutBackButton", "Put back “%1”").arg(name));
        setCursor(Qt::ArrowCursor);
        setFixedSize(14, 14);
        // A click must not take the keyboard from the holder of the rows; from the keyboard,
        // Delete and Backspace put a row back.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(row_->hovered() || row_->chosen() ? 1.0 : 0.35);
        drawSymbol(p, Symbol::xmarkCircleFill, QRectF(rect()), qcolor(Palette::dim));
    }

private:
    CollectedRow* row_;
};

} // namespace

// ---- CollectedRow -----------------------------------------------------------------------

CollectedRow::CollectedRow(AppModel& model, FSNode* node, QWidget* mapSpace, QWidget* parent)
    : QWidget(parent), model_(model), node_(node), name_(node->name()), size_(Fmt::size(node->size())),
      putBack_(new PutBackButton(this, node->displayName()))
{
    setFixedHeight(rowHeight);
    setToolTip(Fmt::tildePath(node->path()));
    connect(putBack_, &QAbstractButton::clicked, this, [this] { model_.collector().uncollect(node_); });
    // The point of the press does not matter here: wherever the drag starts on the row, it carries
    // the row's one node.
    new ItemDrag(model, this, mapSpace, DragState::Source::collector, [node](QPointF) { return node; });
}

QSize CollectedRow::sizeHint() const { return {320, rowHeight}; }

void CollectedRow::resizeEvent(QResizeEvent*)
{
    // Six pixels stay free at the right: in a row 320 wide the 14-wide button starts at 300.
    // paintEvent measures the texts from this position.
    putBack_->move(width() - 6 - putBack_->width(), (height() - putBack_->height()) / 2);
}

void CollectedRow::enterEvent(QEnterEvent*)
{
    hover_ = true;
    update();
    // The button's opacity follows the row's hover state, so both are repainted together.
    putBack_->update();
}

void CollectedRow::leaveEvent(QEvent*)
{
    hover_ = false;
    update();
    putBack_->update();
}

void CollectedRow::setChosen(bool chosen)
{
    // choose() calls this for every row, so rows whose state stays the same are not repainted.
    if (chosen_ == chosen)
        return;
    chosen_ = chosen;
    update();
    putBack_->update();
}

std::unique_ptr<QMenu> CollectedRow::makeMenu()
{
    // The menu has no parent, so it outlives a row that is deleted while the menu is open; the
    // caller owns it.
    auto menu = std::make_unique<QMenu>();
    // The row may be gone by the time an item is chosen; act only on an item still collected.
    QPointer<CollectedRow> self(this);
    // Asked at the moment of the choice, not when the menu is built. The row is tested first,
    // because its model and node can be read only while it exists; nullptr makes the menu item do
    // nothing.
    auto collected = [self] {
        if (!self)
            return static_cast<FSNode*>(nullptr);
        return self->model_.collector().isCollected(self->node_) ? self->node_ : nullptr;
    };
    menu->addAction(QCoreApplication::translate("CollectorList", "Put Back"), [self, collected] {
        if (FSNode* n = collected())
            self->model_.collector().uncollect(n);
    });
    menu->addAction(QCoreApplication::translate("CollectorList", "Reveal in File Manager"), [self, collected] {
        if (FSNode* n = collected())
            self->model_.reveal(n);
    });
    menu->addAction(QCoreApplication::translate("CollectorList", "Preview"), [self, collected] {
        if (FSNode* n = collected())
            self->model_.preview(n);
    });
    return menu;
}

void CollectedRow::contextMenuEvent(QContextMenuEvent* event)
{
    // The temporary menu lives until exec returns, which is after the chosen item has run.
    makeMenu()->exec(event->globalPos());
}

void CollectedRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    if (hover_) {
        p.setPen(Qt::NoPen);
        p.setBrush(white(0.05));
        p.drawRoundedRect(r, 5, 5);
    }
    const double cy = r.center().y();
    p.setPen(Qt::NoPen);
    p.setBrush(white(0.45));
    p.drawEllipse(QPointF(6 + 3, cy), 3, 3);

    // The texts come from name_ and size_, made once in the constructor, so painting does not read
    // the node.
    const QFont font = systemFont(13);
    const QFontMetricsF fm(font);
    p.setFont(font);
    // The row is laid out from the right: button, size, then the name in what is left. In a row
    // 320 wide the button starts at 300, so the size ends at 291.
    const double sizeRight = putBack_->geometry().left() - 9;
    const double sizeWidth = fm.horizontalAdvance(size_);
    p.setPen(qcolor(Palette::text, 0.85));
    p.drawText(QRectF(sizeRight - sizeWidth - 1, 0, sizeWidth + 1, r.height()), Qt::AlignRight | Qt::AlignVCenter,
               size_);
    const double nameLeft = 6 + 6 + 9;
    // With a size text 40 wide that ends at 291, the name gets 291 - 40 - 9 - 21 = 221. In a very
    // narrow row the width stops at zero instead of going negative.
    const double nameWidth = std::max(0.0, sizeRight - sizeWidth - 9 - nameLeft);
    p.setPen(qcolor(Palette::text));
    p.drawText(QRectF(nameLeft, 0, nameWidth, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(name_, Qt::ElideMiddle, nameWidth));
    if (chosen_)
        paintFocusRing(p, r, 5);
}

// ---- CollectorList ----------------------------------------------------------------------

namespace {
constexpr int dividerSpace = 6;
constexpr int footerHeight = 20;
} // namespace

CollectorList::CollectorList(AppModel& model, QWidget* mapSpace, QWidget* parent)
    : QWidget(parent), model_(model), mapSpace_(mapSpace), scroll_(new QScrollArea(this)), rowsHolder_(new QWidget),
      rowsLayout_(new QVBoxLayout(rowsHolder_)),
      checkBox_(new CheckBox(tr("Delete immediately (skip the Trash)"), this)),
      putAllBack_(new PillButton(tr("Put All Back"), white(0.14), PillSize::small, PillCorners::round, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    // The stretch stays the last entry and keeps a few rows at the top; syncRows inserts from
    // index 0 upwards, always before it.
    rowsLayout_->addStretch(1);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(rowsHolder_);
    // This has to follow setWidget, which switches the holder's autoFillBackground on. The panel
    // painted by the list shows through all three widgets.
    for (QWidget* w : {static_cast<QWidget*>(scroll_), scroll_->viewport(), rowsHolder_}) {
        w->setAutoFillBackground(false);
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, Qt::transparent);
        palette.setColor(QPalette::Base, Qt::transparent);
        w->setPalette(palette);
    }

    // The scroll area is no stop of its own; the rows are one, the checkbox and the button others.
    scroll_->setFocusPolicy(Qt::NoFocus);
    rowsHolder_->setFocusPolicy(Qt::StrongFocus);
    rowsHolder_->setAccessibleName(tr("Collected items"));
    // The holder is a plain QWidget, so its keys and focus changes are handled in this object's
    // eventFilter.
    rowsHolder_->installEventFilter(this);
    for (QAbstractButton* button : {checkBox_, static_cast<QAbstractButton*>(putAllBack_)}) {
        button->setFocusPolicy(Qt::TabFocus);
        button->setAccessibleName(button->text());
        new KeyboardPress(button);
        button->installEventFilter(this);
    }
    checkBox_->setChecked(model_.collector().deleteForever());
    // The two connections do not chase each other: setChecked emits toggled only when the state
    // really changes, so the echo from the model ends there.
    connect(checkBox_, &QAbstractButton::toggled, this, [this](bool on) { model_.collector().setDeleteForever(on); });
    connect(&model_.collector(), &Collector::deleteForeverChanged, this, [this] { checkBox_->setChecked(model_.collector().deleteForever()); });
    connect(putAllBack_, &QAbstractButton::clicked, this, [this] { model_.collector().putAllBack(); });
    connect(&model_.collector(), &Collector::itemsChanged, this, &CollectorList::syncRows);
    // Builds the rows for items collected before this list was made.
    syncRows();
}

std::vector<CollectedRow*> CollectorList::rows() const
{
    // The order is that of the model's items; rows_ is keyed by node and does not know it.
    std::vector<CollectedRow*> out;
    for (FSNode* n : model_.collector().items())
        if (auto it = rows_.find(n); it != rows_.end())
            out.push_back(it->second);
    return out;
}

int CollectorList::rowsHeight() const
{
    // Counts rows_, not the model's items, so it is right only once syncRows has updated the map.
    // Rows beyond the maximum height are reached by scrolling.
    return std::min(int(rows_.size()) * CollectedRow::rowHeight, maxRowsHeight);
}

int CollectorList::panelHeight() const
{
    // Must add up to what placeChildren and paintEvent use: below the rows come 6 + 1 + 6 for the
    // divider and 20 for the footer, 33 in all, plus the padding at top and bottom.
    return padding + rowsHeight() + 2 * dividerSpace + 1 + footerHeight + padding;
}

QSize CollectorList::sizeHint() const
{
    return {leading + maxPanelWidth + shadowBleed, shadowBleed + panelHeight()};
}

QSize CollectorList::minimumSizeHint() const { return {leading + 200, shadowBleed + panelHeight()}; }

QRect CollectorList::panelRect() const
{
    // The panel is cut to the room right of the leading margin, and to zero when the widget is
    // narrower than that margin. It stands on the widget's bottom edge, so more rows make it grow
    // upwards.
    const int w = std::max(0, std::min(maxPanelWidth, width() - leading));
    const int h = panelHeight();
    return {leading, height() - h, w, h};
}

// Rows are kept per node, so a row keeps its hover state while others come and go.
void CollectorList::syncRows()
{
    const std::vector<FSNode*>& collector = model_.collector().items();
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (!model_.collector().isCollected(it->first)) {
            // The row may be the one whose drag just ended; delete it once its event is over.
            rowsLayout_->removeWidget(it->second);
            // Hidden at once, because the row remains a child of the holder until the deferred
            // deletion. A row can also leave during its own put-back click, when its button is
            // still sending the signal.
            it->second->hide();
            it->second->deleteLater();
            it = rows_.erase(it);
        } else {
            ++it;
        }
    }
    int index = 0;
    for (FSNode* n : collector) {
        // For a new node the map inserts a null pointer, which the test below replaces with a
        // fresh row. A known row is taken out of the layout and inserted again, so the layout
        // follows the model's order.
        CollectedRow*& row = rows_[n];
        if (!row)
            row = new CollectedRow(model_, n, mapSpace_, rowsHolder_);
        else
            rowsLayout_->removeWidget(row);
        rowsLayout_->insertWidget(index++, row);
        row->show();
    }
    // A chosen node that has left the collector is forgotten first; then, only if the keyboard is
    // here, the first item takes its place.
    if (!model_.collector().isCollected(chosen_))
        chosen_ = nullptr;
    if (!chosen_ && rowsHolder_->hasFocus() && !collector.empty())
        chosen_ = collector.front();
    choose(chosen_);
    // The size hints depend on the number of rows, so the parent's layout has to ask again; the
    // children are then placed for the new height.
    updateGeometry();
    placeChildren();
    update();
}

void CollectorList::choose(FSNode* node)
{
    chosen_ = node;
    // The choice is kept without the focus, but its ring is shown only with it. Calling
    // choose(chosen_) again therefore just refreshes the ring.
    const bool keyboardHere = rowsHolder_->hasFocus();
    for (const auto& [n, row] : rows_)
        row->setChosen(keyboardHere && n == node);
    if (auto it = rows_.find(node); it != rows_.end()) {
        scroll_->ensureWidgetVisible(it->second, 0, 0);
        // The rows never have the focus, so the holder's description tells assistive tools which
        // one is chosen.
        rowsHolder_->setAccessibleDescription(node->displayName() + QStringLiteral(", ") + Fmt::size(node->size()));
    } else {
        rowsHolder_->setAccessibleDescription(QString());
    }
}

bool CollectorList::rowsKey(const QKeyEvent& event)
{
    // Keypad keys carry their own modifier, and on some platforms the arrow keys do too, so it is
    // let through. With any other modifier the key is not handled here.
    if (event.modifiers() & ~Qt::KeypadModifier)
        return false;
    const std::vector<FSNode*>& items = model_.collector().items();
    const auto at = std::find(items.begin(), items.end(), chosen_);
    const int index = at == items.end() ? -1 : int(at - items.begin());
    switch (event.key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (!items.empty()) {
            const int step = event.key() == Qt::Key_Down ? 1 : -1;
            // Without a chosen row both arrows start at the first. At the ends the choice stays:
            // with three items, Down from index 2 gives clamp(3, 0, 2) = 2.
            const int next = index < 0 ? 0 : std::clamp(index + step, 0, int(items.size()) - 1);
            choose(items[std::size_t(next)]);
        }
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (index >= 0) {
            // The keyboard goes on to the next row, or the one before when it was the last.
            FSNode* gone = chosen_;
            // Set before uncollect, so that the sync finds the neighbour already chosen. With
            // three items, removing index 1 chooses the one at 2, removing index 2 the one at 1; a
            // sole item leaves none.
            chosen_ = index + 1 < int(items.size()) ? items[std::size_t(index + 1)]
                      : index > 0                   ? items[std::size_t(index - 1)]
                                                    : nullptr;
            model_.collector().uncollect(gone);
        }
        return true;
    case Qt::Key_Escape:
        model_.collector().setExpanded(false);
        return true;
    case Qt::Key_Space:
        // The row chosen here is previewed, not the chart's selection behind the list.
        if (model_.previewed())
            model_.preview(nullptr);
        else if (index >= 0)
            model_.preview(chosen_);
        return true;
    default:
        return false;
    }
}

bool CollectorList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == rowsHolder_) {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            // Delete here puts back, not collects; Escape closes the list, not the folder.
            auto* key = static_cast<QKeyEvent*>(event);
            // These keys must match the cases in rowsKey. Accepting the ShortcutOverride makes Qt
            // deliver the key as an ordinary KeyPress; a key handled there but absent here could
            // be taken by a shortcut first.
            const bool ours = key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace
                           || key->key() == Qt::Key_Escape || key->key() == Qt::Key_Up || key->key() == Qt::Key_Down
                           || key->key() == Qt::Key_Space;
            if (event->type() == QEvent::ShortcutOverride) {
                if (ours && !(key->modifiers() & ~Qt::KeypadModifier)) {
                    event->accept();
                    return true;
                }
                return false;
            }
            return rowsKey(*key);
        }
        case QEvent::FocusIn:
            // Arriving without a valid choice starts at the first item; otherwise the row chosen
            // earlier gets its ring back.
            if (!model_.collector().isCollected(chosen_))
                chosen_ = model_.collector().items().empty() ? nullptr : model_.collector().items().front();
            choose(chosen_);
            return false;
        case QEvent::FocusOut:
            choose(chosen_);
            return false;
        default:
            return false;
        }
    }
    if ((watched == checkBox_ || watched == putAllBack_)
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();   // the list draws their rings
    return QWidget::eventFilter(watched, event);
}

void CollectorList::placeChildren()
{
    const QRect panel = panelRect();
    const QRect inner = panel.adjusted(padding, padding, -padding, -padding);
    scroll_->setGeometry(inner.left(), inner.top(), inner.width(), rowsHeight());
    // Skips the same 6 + 1 + 6 pixels that panelHeight counts; paintEvent draws the divider in the
    // middle one.
    const int footerTop = inner.top() + rowsHeight() + 2 * dividerSpace + 1;
    const QSize pill = putAllBack_->sizeHint();
    // QRect::right() is the last pixel inside, hence the + 1 to make the button end flush with the
    // inner edge.
    putAllBack_->setGeometry(inner.right() + 1 - pill.width(), footerTop, pill.width(), pill.height());
    const QSize box = checkBox_->sizeHint();
    // When the panel is narrow the checkbox gives way, not the button: it keeps 8 pixels of
    // distance and may shrink to zero. The button must be placed first, as its x is read here.
    const int boxWidth = std::max(0, std::min(box.width(), putAllBack_->x() - 8 - inner.left()));
    checkBox_->setGeometry(inner.left(), footerTop + (footerHeight - box.height()) / 2, boxWidth, box.height());
    // Only the panel and its shadow take the pointer; the chart stays reachable beside it.
    setMask(QRegion(panel.adjusted(-shadowBleed, -shadowBleed, shadowBleed, 0)).intersected(rect()));
}

std::optional<QRectF> CollectorList::panelInMap() const
{
    // There is no rectangle while the list is hidden or has no origin in the map's widget.
    const auto origin = originIn(this, mapSpace_);
    if (!origin || !isVisible())
        return std::nullopt;
    return QRectF(panelRect()).translated(*origin);
}

void CollectorList::resizeEvent(QResizeEvent*) { placeChildren(); }

void CollectorList::showEvent(QShowEvent*) { placeChildren(); }

void CollectorList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel(panelRect());
    // Painted before the panel, which then covers the part of the shadow beneath it.
    paintSoftShadow(p, panel.translated(0, 4), 12, 14, QColor::fromRgbF(0, 0, 0, 0.4f));
    p.setPen(Qt::NoPen);
    p.setBrush(qcolor(Palette::panel));
    p.drawRoundedRect(panel, 12, 12);
    const double y = panel.top() + padding + rowsHeight() + dividerSpace;
    p.setBrush(white(0.06));
    p.drawRect(QRectF(panel.left() + padding, y, panel.width() - 2 * padding, 1));
    // The rings reach beyond the two controls, which cannot paint outside their own rectangles, so
    // the list draws them. The button's radius grows by the same 3 pixels as its ring: a height of
    // 20 gives 13.
    if (checkBox_->hasFocus())
        paintFocusRing(p, QRectF(checkBox_->geometry()).adjusted(-4, -3, 4, 3), 5);
    if (putAllBack_->hasFocus())
        paintFocusRing(p, QRectF(putAllBack_->geometry()).adjusted(-3, -3, 3, 3), putAllBack_->height() / 2.0 + 3);
}
