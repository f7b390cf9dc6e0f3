/*
 * Shows the small entries held by the model's FolderEntriesRead and lets the user open, drag or
 * preview them. That object is the shared state: its folder decides whether the panel is open, and
 * its signals drive refresh(), which fills the rows and the status line, and follow(), which shows
 * or hides the panel. Escape does not hide the panel itself: it calls stop() on the read, and
 * follow() hides the panel once folder() is null. The list takes the keyboard focus on opening, so
 * its keys are caught through an event filter.
 */
#include "Views/sidebar/SmallItemsPanel.h"

#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"
#include "Views/collector/ItemDrag.h"
#include "Views/controls/Style.h"
#include "Views/sidebar/NodeList.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

SmallItemsPanel::SmallItemsPanel(AppModel& model, QWidget* mapSpace, QWidget* parent) : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("smallItems"));
    setAccessibleName(tr("Smaller objects"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 10);
    column->setSpacing(4);
    heading_ = styledLabel(QString(), systemFont(15, QFont::DemiBold), qcolor(Palette::text), this);
    column->addWidget(heading_);
    status_ = styledLabel(QString(), systemFont(11), qcolor(Palette::dim), this);
    status_->setWordWrap(true);
    column->addWidget(status_);
    column->addSpacing(4);
    list_ = new QListView(this);
    list_->setModel(&rows_);
    list_->setItemDelegate(newRowDelegate(list_));
    list_->setUniformItemSizes(true);
    list_->setMouseTracking(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->viewport()->setAutoFillBackground(false);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->installEventFilter(this);
    column->addWidget(list_, 1);
    new ItemDrag(model_, list_->viewport(), mapSpace, DragState::Source::chart, [this, mapSpace](QPointF mapPoint) {
        return nodeAt(list_->viewport()->mapFrom(mapSpace, mapPoint.toPoint()));
    });
    connect(list_, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        // Off the rows indexAt() gives an invalid index, whose row is -1; the menu opens only if
        // that row yields an entry and a folder is still open.
        const FolderEntry* e = rows_.entry(list_->indexAt(at).row());
        FSNode* folder = model_.smallItems().folder();
        if (!e || !folder)
            return;
        QMenu menu;
        addEntryMenuItems(menu, model_, *folder, *e);
        menu.exec(list_->viewport()->mapToGlobal(at));
    });
    connect(list_, &QListView::activated, this, [this](const QModelIndex& index) {
        const FolderEntry* e = rows_.entry(index.row());
        if (e && AppModel::isItem(e->node))
            model_.openItem(e->node);
    });
    FolderEntriesRead& read = model_.smallItems();
    connect(&read, &FolderEntriesRead::entriesChanged, this, &SmallItemsPanel::refresh);
    connect(&read, &FolderEntriesRead::readingChanged, this, &SmallItemsPanel::refresh);
    connect(&read, &FolderEntriesRead::folderChanged, this, &SmallItemsPanel::follow);
    hide();
}

FSNode* SmallItemsPanel::nodeAt(QPoint viewportPoint) const
{
    const FolderEntry* e = rows_.entry(list_->indexAt(viewportPoint).row());
    return e && AppModel::isItem(e->node) ? e->node : nullptr;
}

// A change from one folder straight to another finds the panel already open and returns at once,
// so the focus is not taken again and closed() is emitted only when a visible panel is being
// hidden.
void SmallItemsPanel::follow()
{
    const bool open = model_.smallItems().folder() != nullptr;
    if (open == isVisible())
        return;
    setVisible(open);
    if (open) {
        raise();
        list_->setFocus(Qt::OtherFocusReason);
    } else {
        Q_EMIT closed();
    }
}

void SmallItemsPanel::refresh()
{
    const FolderEntriesRead& read = model_.smallItems();
    rows_.setEntries(read.shared());
    // Space acts on the current row, so the first one becomes current when none is; a row that is
    // still current is left alone.
    if (rows_.rowCount() > 0 && !list_->currentIndex().isValid())
        list_->setCurrentIndex(rows_.index(0));
    const FSNode* folder = read.folder();
    if (!folder)
        return;
    heading_->setText(tr("Smaller objects in “%1”").arg(folder->displayName()));
    const FolderEntries& e = read.entries();
    // The count comes first and at most one remark follows it: a read in progress wins over the
    // number changed on disk, and that over the tiny items left out. With none of the three the
    // bare count stays.
    QString status = Fmt::counted(std::int64_t(e.entries.size()));
    if (read.reading())
        status = tr("%1 · reading the disk…").arg(status);
    else if (e.fromDisk)
        status = tr("%1 · %2 changed since the scan").arg(status, Fmt::count(e.changed));
    else if (folder->smallCount() > 0)
        status = tr("%1 · the disk is not here: %2 not listed").arg(status, Fmt::counted(folder->smallCount(), QStringLiteral("tiny item")));
    status_->setText(status);
    list_->setAccessibleName(heading_->text());
}

void SmallItemsPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        model_.smallItems().stop();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SmallItemsPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != list_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QWidget::eventFilter(watched, event);
    // Space is also the window's Quick Look, which previews the chart's item: the list claims
    // it for its own row.
    if (event->type() == QEvent::ShortcutOverride) {
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space)
            return QWidget::eventFilter(watched, event);
        // An accepted ShortcutOverride makes Qt deliver the key to the list as an ordinary
        // KeyPress instead of firing the shortcut; that press then comes back through this filter.
        event->accept();
        return true;
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
        model_.smallItems().stop();
        return true;
    }
    // Space previews the current row, as it does the chart's item.
    if (key == Qt::Key_Space) {
        const FolderEntry* e = rows_.entry(list_->currentIndex().row());
        if (const FSNode* folder = model_.smallItems().folder(); e && folder)
            previewEntry(model_, *folder, *e);
        // Taken even when there was nothing to preview, so the press never reaches the list view.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SmallItemsPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(white(0.1), 1));
    p.setBrush(qcolor(Palette::panel));
    // The 1 pixel pen is centred on the path, so half a pixel of inset puts the border on whole
    // pixels: in a panel 200 wide the path runs from 0.5 to 199.5 and the stroke stays within 0 to
    // 200.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
