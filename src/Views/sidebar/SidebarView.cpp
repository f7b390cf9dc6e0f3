/*
 * Paints the sidebar and keeps it in step with the model. Model signals lead to rebuild(), which
 * makes new content for the current focus and subject and hands it to present(), which fills the
 * heading, a pool of reused rows and the sections below them. Input runs the other way: pointing
 * at or clicking a row changes the navigator or the model, and the signals that follow bring new
 * content back. A row can therefore hold another item by the next mouse event or when its menu
 * closes, so the handlers keep the node they started with.
 */
#include "Views/sidebar/SidebarView.h"
#include "Views/sidebar/SidebarRows.h"
#include "Views/controls/Controls.h"
#include "Views/sidebar/TypesPanel.h"

#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"
#include "Views/controls/Accessible.h"
#include "Views/sidebar/SidebarAccessible.h"
#include "Views/collector/ItemDrag.h"
#include "Views/sidebar/NodeMenu.h"
#include "Views/controls/Style.h"
#include "Views/chart/SunburstView.h"
#include "Views/controls/Symbols.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

using namespace SidebarRows;

QString sizeText(std::int64_t bytes) { return Fmt::size(bytes); }

// A change since the previous scan as a row shows it: green for growth and new items, red
// for shrinkage; nothing when unchanged.
struct ChangeMark {
    QString text;
    QColor color;
};

// Nothing is returned both when there is no change to compare and when changeText() has no words
// for it, so callers test one optional only. Any status other than shrunk takes the growth colour.
std::optional<ChangeMark> changeMark(const std::optional<ItemChange>& change)
{
    const auto text = change ? changeText(*change) : std::nullopt;
    if (!text)
        return std::nullopt;
    return ChangeMark{*text, qcolor(change->status() == ChangeTree::Status::shrunk ? Palette::shrinkage : Palette::growth)};
}

// Draws `name` left of `size`, the name shortened in the middle to leave at least 8 between;
// a change goes between them, in a smaller type.
void drawNameAndSize(QPainter& p, const QRectF& box, const QString& name, const QColor& nameColor,
                     const QString& size, const QColor& sizeColor, const std::optional<ChangeMark>& change = {})
{
    // Measured before the font is made smaller for the change, because the name is shortened and
    // drawn in the full-size font.
    const QFontMetricsF fm(p.font());
    double sizeWidth = fm.horizontalAdvance(size);
    p.setPen(sizeColor);
    p.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, size);
    if (change) {
        const QFont font = p.font();
        const QFont small = scaledFont(font, 0.82);
        p.setFont(small);
        p.setPen(change->color);
        const QRectF left = box.adjusted(0, 0, -sizeWidth - 6, 0);
        p.drawText(left, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, change->text);
        // From here on sizeWidth covers all that stands right of the name. In a box 200 wide with
        // a size of 50 and a change of 30 it becomes 50 + 6 + 30 = 86, leaving the name 200 - 86 -
        // 8 = 106; without a change the name would get 142.
        sizeWidth += 6 + QFontMetricsF(small).horizontalAdvance(change->text);
        p.setFont(font);
    }
    // A box narrower than its size text would give a negative width, hence the floor at zero.
    const double room = std::max(0.0, box.width() - sizeWidth - 8);
    p.setPen(nameColor);
    p.drawText(QRectF(box.left(), box.top(), room, box.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fm.elidedText(name, Qt::ElideMiddle, room));
}

// The heading: dot, title and size on one line, the subtitle under it.
class Heading : public QWidget {
public:
    explicit Heading(QWidget* parent) : QWidget(parent) { setContent(nullptr); }
    // The change since the previous scan takes a line of its own under the subtitle.
    void setContent(const SidebarContent* content)
    {
        // Only the pointer is kept, so the content must outlive its use here and setContent() must
        // be called again when it changes, as the height depends on it.
        content_ = content;
        const bool change = content && content->change;
        // These are the offsets paintEvent() draws at: 14 above the title, 3 between title and
        // subtitle, 10 at the bottom, and 2 more before the change line. Altering one there
        // without altering it here would clip the last line or leave a gap.
        setFixedHeight(14 + lineHeight(titleFont()) + 3 + lineHeight(subtitleFont()) + 10
                       + (change ? lineHeight(subtitleFont()) + 2 : 0));
        update();
    }

protected:
    static QFont titleFont() { return systemFont(17); }
    static QFont subtitleFont() { return systemFont(11); }

    void paintEvent(QPaintEvent*) override
    {
        if (!content_)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double left = 6, right = width() - 22;
        const double titleH = lineHeight(titleFont());
        const QRectF line(left, 14, right - left, titleH);

        p.setPen(Qt::NoPen);
        p.setBrush(qcolor(content_->color));
        p.drawEllipse(QRectF(left, line.center().y() - 5.5, 11, 11));

        p.setFont(titleFont());
        const QColor titleColor = qcolor(content_->style == SidebarItem::Style::hidden ? Palette::hidden : Palette::text);
        // The dot is 11 wide with 9 after it, so the title starts 20 in, the same indent the
        // subtitle and the change line use.
        drawNameAndSize(p, line.adjusted(11 + 9, 0, 0, 0), content_->title, titleColor, sizeText(content_->size),
                        qcolor(Palette::text));

        p.setFont(subtitleFont());
        p.setPen(qcolor(Palette::faint));
        const QRectF sub(left + 20, line.bottom() + 3, right - left - 20, lineHeight(subtitleFont()));
        p.drawText(sub, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(content_->subtitle, Qt::ElideMiddle, qFloor(sub.width())));
        if (content_->change) {
            const QString& change = *content_->change;
            // The content carries the change as text alone, so its colour is read from the
            // wording: a leading U+2212 minus sign, which is not the ASCII hyphen, means
            // shrinkage, the translated "no change" is dim, and the rest counts as growth.
            p.setPen(qcolor(change.startsWith(QChar(0x2212)) ? Palette::shrinkage
                            : change.startsWith(QCoreApplication::translate("ScanChanges", "no change")) ? Palette::dim
                                                                             : Palette::growth));
            p.drawText(sub.translated(0, sub.height() + 2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       p.fontMetrics().elidedText(change, Qt::ElideRight, qFloor(sub.width())));
        }
    }

private:
    const SidebarContent* content_ = nullptr;
};

// The volume's free space under the list: a divider, then "free space" and "free + purgeable".
class FreeSpaceRows : public QWidget {
public:
    explicit FreeSpaceRows(QWidget* parent) : QWidget(parent)
    {
        // The divider block takes 10 + 1 + 10 = 21, which is where paintEvent() starts the first
        // of its two lines.
        setFixedHeight(int(10 + 1 + 10 + 2 * rowHeight()));
    }
    void setVolume(const std::optional<VolumeInfo>& volume)
    {
        volume_ = volume;
        update();
    }

protected:
    static double rowHeight() { return lineHeight(systemFont(13)) + 2 * rowPadV; }

    void paintEvent(QPaintEvent*) override
    {
        if (!volume_)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRectF(8, 10, width() - 8, 1), white(0.06));
        const QColor dim = qcolor(Palette::dim);
        const struct {
            QString symbol;
            QString name;
            std::int64_t bytes;
        } lines[] = {{QStringLiteral("●"), QCoreApplication::translate("FreeSpaceRows", "free space"), volume_->free},
                     {QStringLiteral("~"), QCoreApplication::translate("FreeSpaceRows", "free + purgeable"), volume_->freePurgeable}};
        double y = 21;
        for (const auto& l : lines) {
            const QRectF box(rowPadH, y + rowPadV, width() - 2 * rowPadH, rowHeight() - 2 * rowPadV);
            p.setFont(systemFont(l.symbol == QStringLiteral("~") ? 13 : 8));
            p.setPen(dim);
            p.drawText(QRectF(box.left(), box.top(), 9, box.height()), Qt::AlignCenter, l.symbol);
            p.setFont(systemFont(13));
            // The indent of 9 + 9 = 18 equals the 2 + 7 + 9 that SidebarRow leaves for its dot, so
            // these names line up with those of the items above.
            drawNameAndSize(p, box.adjusted(9 + rowSpacing, 0, 0, 0), l.name, dim, sizeText(l.bytes), dim);
            y += rowHeight();
        }
    }

private:
    std::optional<VolumeInfo> volume_;
};

} // namespace

// ---- SidebarRow -------------------------------------------------------------------------

SidebarRow::SidebarRow(AppModel& model, QWidget* mapSpace, QWidget* parent) : QWidget(parent), model_(model)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
    // The lambda reads item_ when the drag asks for it. Capturing the node here would tie the drag
    // to whatever the pooled row held first, which is nothing.
    new ItemDrag(model_, this, mapSpace, DragState::Source::chart, [this](QPointF) { return item_.node; });
}

QSize SidebarRow::sizeHint() const { return QSize(200, int(lineHeight(systemFont(13)) + 2 * rowPadV)); }

// Called each time the pool is filled again, so it replaces everything that depends on the item,
// tooltip and spoken name included. An item without a node, such as the smaller objects or the
// empty item of a spare row, has no path and is spoken by its name and size.
void SidebarRow::setItem(const SidebarItem& item)
{
    item_ = item;
    const QString path = item_.node ? Fmt::tildePath(item_.node->path()) : QString();
    setToolTip(item_.note.isEmpty() ? path : path + QLatin1Char('\n') + item_.note);
    setAccessibleName(item_.node ? spokenItem(item_.node, model_.navigator().focus())
                                 : item_.name + QStringLiteral(", ") + Fmt::size(item_.size));
    update();
}

// Returns false, with the menu untouched, when the row stands for no real item, so the caller can
// avoid opening an empty menu.
bool SidebarRow::fillMenu(QMenu& menu)
{
    if (!AppModel::isItem(item_.node))
        return false;
    addNodeMenuItems(menu, model_, item_.node);
    return true;
}

void SidebarRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    // The node test matters when nothing is highlighted: null would equal the null node of a
    // smaller-objects row and light it up. Such a row is lit through chosen_ instead, which the
    // keyboard sets.
    if (((hover_ || model_.navigator().highlighted() == item_.node) && item_.node) || chosen_) {
        p.setPen(Qt::NoPen);
        p.setBrush(white(0.06));
        p.drawRoundedRect(r, 5, 5);
    }
    const QRectF box = r.adjusted(rowPadH, rowPadV, -rowPadH, -rowPadV);
    p.setPen(Qt::NoPen);
    p.setBrush(qcolor(item_.color));
    p.drawEllipse(QRectF(box.left() + 2, box.center().y() - 3.5, 7, 7));

    p.setFont(systemFont(13));
    const bool smaller = item_.style == SidebarItem::Style::smaller;
    const QColor nameColor = qcolor(smaller                                        ? Palette::faint
                                    : item_.style == SidebarItem::Style::hidden ? Palette::hidden
                                                                                 : Palette::text);
    const QColor sizeColor = smaller ? qcolor(Palette::faint) : qcolor(Palette::text, 0.85);
    drawNameAndSize(p, box.adjusted(2 + 7 + rowSpacing, 0, 0, 0), item_.name, nameColor, sizeText(item_.size),
                    sizeColor, changeMark(item_.change));
}

void SidebarRow::enterEvent(QEnterEvent*)
{
    hover_ = true;
    if (item_.node)
        model_.navigator().setHighlighted(item_.node);
    else if (model_.navigator().highlighted() == item_.node)
        model_.navigator().setHighlighted(nullptr);
    update();
}

void SidebarRow::leaveEvent(QEvent*)
{
    hover_ = false;
    // The highlight is dropped only if it is still this row's, so one set elsewhere in the
    // meantime survives.
    if (model_.navigator().highlighted() == item_.node)
        model_.navigator().setHighlighted(nullptr);
    update();
}

// A row hidden under the pointer would otherwise still look hovered when the pool shows it again
// with another item.
void SidebarRow::hideEvent(QHideEvent*) { hover_ = false; }

// Starts a new click by forgetting the last one. A double click arrives as press, release, double
// click, release: the first release acts and records the node, the double click opens it if it is
// a file, and the last release is swallowed.
void SidebarRow::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        clicked_ = nullptr;
        swallowRelease_ = false;
    }
    e->accept();
}

void SidebarRow::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    if (swallowRelease_) {
        // The end of a double click, which has been handled.
        swallowRelease_ = false;
        return;
    }
    // Dragging off the row before letting go cancels the click.
    if (!rect().contains(e->position().toPoint()))
        return;
    if (item_.smallerOf) {
        model_.smallItems().read(item_.smallerOf, item_.small);
        return;
    }
    if (!item_.node)
        return;
    FSNode* node = item_.node;
    // Recorded before the navigator is called, since its signals may run rebuild() and put another
    // item in this row. The double click that may follow must still mean the item first clicked.
    clicked_ = node;
    if (node->isDir())
        model_.navigator().navigate(node, Navigator::History::record, Navigator::Motion::animated);
    else
        model_.navigator().setSelected(node);
}

void SidebarRow::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    swallowRelease_ = true;
    // After a first click that zoomed, item_ may already be a different entry under the pointer,
    // perhaps a file that would then be opened by mistake; the recorded node takes precedence.
    FSNode* node = clicked_ ? clicked_ : item_.node;
    clicked_ = nullptr;
    // A folder was zoomed into by the first click; only a file is opened.
    if (node && !node->isDir())
        model_.openItem(node);
}

void SidebarRow::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu;
    if (!fillMenu(menu))
        return;
    // exec() runs its own event loop, during which the row can be given another item or be
    // destroyed. The node is therefore taken beforehand, and the row is touched afterwards only if
    // the guarded pointer still holds it.
    FSNode* node = item_.node;
    QPointer<SidebarRow> self(this);
    menu.exec(e->globalPos());
    if (self)
        followPointer(node);
}

// Highlights the row's present item if the pointer is over it, and otherwise clears the highlight
// only if it is still the menu's node. That node may have left the tree through a menu action, so
// it is compared and not dereferenced.
void SidebarRow::followPointer(FSNode* menuNode)
{
    // While the menu was open the pointer may have left without a leave event reaching the
    // row; a highlight it left behind would be what Space and Ctrl+Backspace act on.
    const bool over = isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
    hover_ = over;
    if (over && item_.node)
        model_.navigator().setHighlighted(item_.node);
    else if (model_.navigator().highlighted() == menuNode)
        model_.navigator().setHighlighted(nullptr);
    update();
}

// ---- SidebarView ------------------------------------------------------------------------

SidebarView::SidebarView(AppModel& model, QWidget* mapSpace, QWidget* parent)
    : QWidget(parent), model_(model), mapSpace_(mapSpace)
{
    installSidebarAccessibility();
    setFixedWidth(sidebarWidth);
    // The sidebar must hold the focus itself: its key handling, the focus frame and keyboardRow()
    // all depend on it.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Sidebar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    heading_ = new Heading(this);
    column->addWidget(heading_);
    rescanning_ = styledLabel(QString(), systemFont(11), qcolor(Palette::faint), this);
    // The left margin of 26 is the heading's 6 plus its indent of 20, which puts this text
    // directly under the subtitle.
    rescanning_->setContentsMargins(26, 0, 22, 10);
    rescanning_->setWordWrap(true);
    column->addWidget(rescanning_);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    // The sidebar itself takes the keyboard for its rows; the scroll area is no stop of its own.
    scroll_->setFocusPolicy(Qt::NoFocus);
    // Created without a parent because setWidget() below takes ownership of it.
    auto* body = new QWidget;
    list_ = new QVBoxLayout(body);
    list_->setContentsMargins(6, 0, 22, 0);
    list_->setSpacing(0);

    // The fixed sections are added first; present() later inserts the rows above them by index.
    freeSpace_ = new FreeSpaceRows(body);
    list_->addWidget(freeSpace_);
    note_ = new QLabel(body);
    note_->setWordWrap(true);
    note_->setFont(systemFont(11));
    note_->setContentsMargins(20, 14, 0, 0);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette pal = note_->palette();
    pal.setColor(QPalette::WindowText, qcolor(Palette::faint));
    note_->setPalette(pal);
    list_->addWidget(note_);
    unreadable_ = new UnreadableSection(model_, body);
    list_->addWidget(unreadable_);
    // Takes up the spare height, so a short list stays at the top.
    list_->addStretch(1);
    scroll_->setWidget(body);
    body->setAutoFillBackground(false);   // setWidget turns it on; the window's background shows through
    column->addWidget(scroll_, 1);
    column->addWidget(new TypesPanel(model_, mapSpace_, this));   // shown while the chart is coloured by type

    for (auto changed : {&Navigator::focusChanged, &Navigator::hoveredChanged, &Navigator::selectedChanged,
                         &Navigator::focusColorChanged})
        connect(&model_.navigator(), changed, this, &SidebarView::rebuild);
    for (auto changed : {&AppModel::treeVersionChanged, &AppModel::volumesChanged, &AppModel::fullDiskAccessChanged})
        connect(&model_, changed, this, &SidebarView::rebuild);
    // When the scan on display is replaced, the old focus may already be gone with its tree;
    // the model sets the new focus right after, which rebuilds.
    connect(&model_, &AppModel::currentChanged, this, &SidebarView::clear);
    // Progress touches this one label, so a running count does not refill the rows each time it
    // moves.
    connect(&model_.folderRefresh(), &FolderRefresh::runningChanged, this, &SidebarView::showRescan);
    connect(&model_.changes(), &ScanChanges::comparisonChanged, this, &SidebarView::rebuild);
    connect(&model_.typeLens(), &TypeLens::shownChanged, this, &SidebarView::rebuild);   // the dots' colours
    // The chart's selection is described only while the keyboard is in the chart.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
        // Casting a null widget gives null, so focus entering or leaving the application is
        // handled too. Moves between other widgets cause no rebuild.
        if (qobject_cast<SunburstView*>(from) || qobject_cast<SunburstView*>(to))
            rebuild();
    });
    rebuild();
    showRescan();
}

void SidebarView::showRescan()
{
    const auto& running = model_.folderRefresh().running();
    rescanning_->setVisible(running.has_value());
    if (running)
        rescanning_->setText(tr("Rescanning “%1” · %2 · Esc stops", "a folder, a count of items")
                                 .arg(running->folder->displayName(), Fmt::counted(running->items)));
}

// Goes by each row's own hidden flag and not by whether it is on screen, so the list is right even
// before the window is shown. The order is that of the content.
std::vector<SidebarRow*> SidebarView::rows() const
{
    return shownRows(rows_);
}

// Matches the displayed name exactly. Names need not be unique: the first match from the top wins,
// and null means no shown row has it.
SidebarRow* SidebarView::row(const QString& name) const
{
    for (SidebarRow* r : rows())
        if (r->item().name == name)
            return r;
    return nullptr;
}

// Asks who has the keyboard at the moment of the rebuild, so every signal connected here can share
// this slot without passing any state along.
void SidebarView::rebuild()
{
    const bool chartHasKeyboard = qobject_cast<const SunburstView*>(QApplication::focusWidget()) != nullptr;
    present(sidebarContent(model_, model_.navigator().focus(), sidebarSubject(model_, chartHasKeyboard)));
}

// Empty content also resets the pooled rows, so none keeps a node of the tree that is going away.
void SidebarView::clear() { present({}); }

void SidebarView::present(SidebarContent content)
{
    content_ = std::move(content);
    // Focus is only tested for null here and not followed, because during clear() it may still
    // point into the replaced tree. The empty title alone then hides the heading and the list.
    const bool empty = !model_.navigator().focus() || content_.title.isEmpty();
    // The heading keeps this address. It stays valid because content_ is a member that is assigned
    // in place, above, before the heading reads it.
    static_cast<Heading*>(heading_)->setContent(empty ? nullptr : &content_);
    heading_->setVisible(!empty);
    scroll_->setVisible(!empty);

    // The pool grows to the longest list seen and never shrinks. Inserting at the current pool
    // size keeps the rows in order and ahead of the free-space block: with 3 rows present, the
    // fourth goes in at index 3 and pushes that block to 4.
    while (rows_.size() < content_.rows.size()) {
        auto* r = new SidebarRow(model_, mapSpace_, scroll_->widget());
        list_->insertWidget(int(rows_.size()), r);
        rows_.push_back(r);
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (i < content_.rows.size()) {
            rows_[i]->setItem(content_.rows[i]);
            rows_[i]->setVisible(true);
        } else {
            // Going from 12 rows to 5 leaves rows 5 to 11 spare. They are emptied as well as
            // hidden, so they hold no node that might be deleted while they wait.
            rows_[i]->setItem({});
            rows_[i]->setVisible(false);
        }
    }
    static_cast<FreeSpaceRows*>(freeSpace_)->setVolume(content_.volume);
    freeSpace_->setVisible(content_.volume.has_value());
    note_->setText(content_.note.value_or(QString()));
    note_->setVisible(content_.note.has_value());
    unreadable_->setList(content_.unreadable);
    // Comes last because it compares each row's item with the chosen smaller objects. Run before
    // the rows are filled, it would leave the mark on whichever row held them previously.
    markChosenSmaller();
}
