/*
 * Shows find's matches among folded items as list rows, and offers a context menu that works on a
 * disk path because these items have no tree node. setFinds swaps in a new result, data answers
 * the same path and size roles as NodeRows, and the delegate shared with NodeList draws the rows.
 * For the menu, the row under the pointer is turned into its match, foldedPath joins the match to
 * the root of the current scan, and the actions hand the path or the match to the model. The finds
 * therefore have to belong to the scan on screen, or the joined paths would be wrong.
 */
#include "Views/sidebar/FoldedRows.h"

#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"
#include "Views/sidebar/NodeList.h"
#include "Views/controls/Style.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>

void FoldedRows::setFinds(std::shared_ptr<const FoldedFinds> finds)
{
    // The swap sits between the two reset calls so that views drop their old indexes. A pointer
    // got earlier from match() must not be used after this.
    beginResetModel();
    finds_ = std::move(finds);
    endResetModel();
}

// Gives null for a row out of range, including the -1 of an invalid index, so callers can pass
// indexAt(...).row() without a check of their own.
const FoldedMatch* FoldedRows::match(int row) const
{
    return finds_ && row >= 0 && row < int(finds_->matches.size()) ? &finds_->matches[std::size_t(row)] : nullptr;
}

int FoldedRows::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() || !finds_ ? 0 : int(finds_->matches.size());
}

QVariant FoldedRows::data(const QModelIndex& index, int role) const
{
    const FoldedMatch* m = match(index.row());
    if (!m)
        return {};
    // The part before the last slash is the folder: "a/b/c.txt" gives "a/b". A bare "c.txt" has no
    // slash and gives an empty folder, which the path role words as the scanned folder itself.
    const std::size_t slash = m->relative.rfind('/');
    const QString folder = slash == std::string::npos ? QString() : QString::fromUtf8(m->relative.substr(0, slash));
    switch (role) {
    case Qt::DisplayRole:
        return m->name;
    case NodeRows::pathRole:
        return folder.isEmpty() ? tr("in smaller objects of the scanned folder") : tr("in smaller objects of %1").arg(folder);
    case NodeRows::sizeRole:
        return Fmt::size(m->size);
    case Qt::AccessibleTextRole:
        return (m->examined.folder ? tr("%1, folder folded into smaller objects, %2") : tr("%1, file folded into smaller objects, %2"))
            .arg(m->name, Fmt::size(m->size));
    default:
        return {};
    }
}

// Returns an empty string when no scan is shown. The result stays a std::string because a round
// trip through QString would lose bytes that are not UTF-8.
std::string foldedPath(const AppModel& model, const FoldedMatch& match)
{
    const std::shared_ptr<ScanResult>& shown = model.current();
    if (!shown)
        return {};
    const std::string root = shown->root()->nativePath();
    // A root of "/" already ends in the separator: "/" and "a/b" give "/a/b", while "/home" and
    // "a/b" give "/home/a/b".
    return root == "/" ? root + match.relative : root + '/' + match.relative;
}

FoldedList::FoldedList(AppModel& model, QWidget* parent) : QListView(parent), model_(model)
{
    setModel(&rows_);
    setItemDelegate(newRowDelegate(this));
    // Holds because the delegate gives every row the same size, and spares the view from measuring
    // them one by one.
    setUniformItemSizes(true);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"
                                 "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }"
                                 "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 40); border-radius: 3px;"
                                 " min-height: 24px; }"
                                 "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                                 "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
}

void FoldedList::contextMenuEvent(QContextMenuEvent* event)
{
    const FoldedMatch* match = rows_.match(indexAt(event->pos()).row());
    if (!match)
        return;
    const std::string path = foldedPath(model_, *match);
    QPointer<AppModel> m(&model_);
    QMenu menu;
    menu.addAction(tr("Reveal in File Manager"), &menu, [m, path] {
        if (m)
            m->revealPath(path);
    });
    // Read from the disk by its path, as the smaller objects' own items are.
    if (model_.itemsAreHere()) {
        menu.addAction(tr("Open"), &menu, [m, path] {
            if (m)
                m->openPath(path);
        });
        // The match is captured as a copy, since the pointer leads into the held finds, and those
        // can be replaced while the open menu runs its event loop.
        menu.addAction(tr("Preview"), &menu, [m, found = *match] {
            if (m)
                m->previewFolded(found);
        });
    }
    menu.addAction(tr("Copy Path"), &menu, [m, path] {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(path));
        if (m)
            m->flash(tr("Path copied"), 3.5);
    });
    menu.addSeparator();
    // The scan kept no identity of a folded item, so nothing could check before deleting
    // that the path still names the item scanned: it is not collected alone.
    QAction* collect = menu.addAction(tr("Collect for Deletion"), &menu, [] {});
    collect->setEnabled(false);
    collect->setToolTip(tr("Folded items are collected with their folder"));
    menu.exec(event->globalPos());
}
