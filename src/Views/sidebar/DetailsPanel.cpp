/*
 * Shows the focused folder's entries as a sortable table and turns clicks, keys and drags on a row
 * into actions on the model. While the panel is visible, readFocus hands the folder and its
 * children to the model's FolderEntriesRead, whose signals lead to refresh, and refresh puts the
 * shared entries into the rows and rewrites the heading and status. The view stands on a sorting
 * proxy, so a row number taken from the view must go through entryAt before it means an entry.
 * Hiding the panel stops the read, and showing it starts one again.
 */
#include "Views/sidebar/DetailsPanel.h"

#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"
#include "Views/collector/ItemDrag.h"
#include "Views/controls/Style.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

DetailsPanel::DetailsPanel(AppModel& model, QWidget* mapSpace, QWidget* parent) : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("details"));
    setAccessibleName(tr("Details list"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 12, 10, 10);
    column->setSpacing(4);
    heading_ = styledLabel(QString(), systemFont(17), qcolor(Palette::text), this);
    column->addWidget(heading_);
    status_ = styledLabel(QString(), systemFont(11), qcolor(Palette::faint), this);
    column->addWidget(status_);
    column->addSpacing(6);

    // The proxy compares the sortRole values, not the shown text; as text, "10 MB" would come
    // before "9 KB".
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(&rows_);
    sorted_->setSortRole(DetailsRows::sortRole);
    table_ = new QTableView(this);
    table_->setModel(sorted_);
    table_->setSortingEnabled(true);
    table_->sortByColumn(DetailsRows::size, Qt::DescendingOrder);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setShowGrid(false);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideMiddle);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(24);
    // The figures in columns of fixed widths, the name taking the rest; each can be widened.
    QHeaderView* header = table_->horizontalHeader();
    // The call without a section sets every section, so the name's Stretch has to come after it.
    // Both need the model set on the table first, as the header has no sections before that.
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(DetailsRows::name, QHeaderView::Stretch);
    const std::pair<DetailsRows::Column, int> widths[] = {{DetailsRows::size, 74},     {DetailsRows::share, 58},
                                                          {DetailsRows::items, 56},    {DetailsRows::modified, 122},
                                                          {DetailsRows::apparent, 96}, {DetailsRows::links, 44}};
    for (const auto& [column, width] : widths)
        header->resizeSection(column, width);
    table_->setFont(systemFont(12));
    header->setFont(systemFont(11, QFont::DemiBold));
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->horizontalHeader()->setSortIndicatorShown(true);
    table_->setFrameShape(QFrame::NoFrame);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->setStyleSheet(QStringLiteral(
        "QTableView { background: transparent; alternate-background-color: rgba(255, 255, 255, 8); color: #e6e6eb;"
        " selection-background-color: rgba(10, 132, 255, 90); selection-color: white; }"
        "QHeaderView::section { background: transparent; color: rgba(235, 235, 245, 150); border: none;"
        " border-bottom: 1px solid rgba(255, 255, 255, 25); padding: 3px 6px; }"));
    column->addWidget(table_, 1);

    // The callback gets a point of mapSpace and answers with the node to drag, or null for no
    // drag. QWidget::mapFrom requires mapSpace to be an ancestor of the viewport.
    new ItemDrag(model_, table_->viewport(), mapSpace, DragState::Source::chart, [this, mapSpace](QPointF mapPoint) {
        const QPoint local = table_->viewport()->mapFrom(mapSpace, mapPoint.toPoint());
        const FolderEntry* e = entryAt(table_->indexAt(local).row());
        return e && AppModel::isItem(e->node) ? e->node : nullptr;
    });
    // A scroll area reports this position in its viewport's coordinates, so it goes to indexAt as
    // it is and is mapped to the screen from the viewport, not from the table.
    connect(table_, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        const FolderEntry* e = entryAt(table_->indexAt(at).row());
        FSNode* folder = model_.details().folder();
        if (!e || !folder)
            return;
        QMenu menu;
        addEntryMenuItems(menu, model_, *folder, *e);
        menu.exec(table_->viewport()->mapToGlobal(at));
    });
    connect(table_, &QTableView::activated, this, &DetailsPanel::activate);

    FolderEntriesRead& read = model_.details();
    connect(&read, &FolderEntriesRead::entriesChanged, this, &DetailsPanel::refresh);
    connect(&read, &FolderEntriesRead::readingChanged, this, &DetailsPanel::refresh);
    connect(&model_.navigator(), &Navigator::focusChanged, this, &DetailsPanel::readFocus);
    connect(&model_.collector(), &Collector::itemsChanged, this, &DetailsPanel::readFocus);
    // Starts hidden: until showEvent, the signals connected above reach a readFocus that returns
    // at once.
    hide();
}

// Null for a row outside the table: indexAt on empty space gives row -1, the proxy maps it to an
// invalid index, and rows_ finds no entry at -1. The pointer leads into the entries rows_ holds,
// so don't keep it past the next refresh.
const FolderEntry* DetailsPanel::entryAt(int sortedRow) const
{
    return rows_.entry(sorted_->mapToSource(sorted_->index(sortedRow, 0)).row());
}

// Focus changes that came while the panel was hidden were ignored, so the current focus is read
// now.
void DetailsPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    readFocus();
}

void DetailsPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    model_.details().stop();
}

void DetailsPanel::readFocus()
{
    if (!isVisible())
        return;
    FSNode* focus = model_.navigator().focus();
    if (!focus || !focus->isDir()) {
        model_.details().stop();
        return;
    }
    // The read gets its own list of the child pointers; the nodes themselves still belong to the
    // tree.
    const auto children = focus->children();
    model_.details().read(focus, std::vector<FSNode*>(children.begin(), children.end()));
}

void DetailsPanel::refresh()
{
    const FolderEntriesRead& read = model_.details();
    const FSNode* folder = read.folder();
    // Resets the model even when only the reading state changed. Without a folder the whole is 0,
    // which the share column shows as 0 rather than dividing by it.
    rows_.setEntries(read.shared(), folder ? folder->size() : 0);
    if (!folder) {
        heading_->clear();
        status_->clear();
        return;
    }
    heading_->setText(folder->displayName());
    const FolderEntries& e = read.entries();
    QString status = tr("%1 · %2").arg(Fmt::counted(std::int64_t(e.entries.size())), Fmt::size(folder->size()));
    // A read under way takes precedence over the disk's figures; with neither, the line stays at
    // the count and the size.
    if (read.reading())
        status = tr("%1 · reading the disk…").arg(status);
    else if (e.fromDisk)
        status = tr("%1 · %2 folded · %3 changed since the scan").arg(status, Fmt::count(e.folded), Fmt::count(e.changed));
    status_->setText(status);
    table_->setAccessibleName(tr("Details of “%1”").arg(folder->displayName()));
    // The reset above cleared the current row. Making the first sorted row current lets the
    // keyboard act on the table without a click first.
    if (!table_->currentIndex().isValid() && sorted_->rowCount() > 0)
        table_->setCurrentIndex(sorted_->index(0, 0));
}

// The index comes from the view, so its row is a sorted one. A folder is navigated to and recorded
// in the history; a file is only selected, and the focus stays.
void DetailsPanel::activate(const QModelIndex& index)
{
    const FolderEntry* e = entryAt(index.row());
    if (!e || !AppModel::isItem(e->node))
        return;
    if (e->node->isDir())
        model_.navigator().navigate(e->node, Navigator::History::record, Navigator::Motion::animated);
    else
        model_.navigator().setSelected(e->node);
}

// The table's style has a transparent background, so this fill is also what shows behind its rows.
void DetailsPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), qcolor(Palette::panel));
}
