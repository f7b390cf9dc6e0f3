/*
 * Provides the rows, the look and the behaviour of a list of tree nodes. NodeRows turns node
 * pointers into display, path and size roles, RowDelegate paints from those roles alone, and
 * NodeList adds dragging, the context menu and activation by looking up the node for a row. The
 * nodes are plain pointers, so the tree given with them to setNodes must be the one that owns
 * them.
 */
#include "Views/sidebar/NodeList.h"

#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"
#include "Model/tree/Search.h"
#include "Views/collector/ItemDrag.h"
#include "Views/sidebar/NodeMenu.h"
#include "Views/controls/Style.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int rowHeight = 40;

// A row: the name over its path at the left, the size at the right.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {200, rowHeight}; }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        p->save();
        // In a row 300 wide and 40 high this leaves x 4 to 295 and y 1 to 38, so the highlights of
        // neighbouring rows do not touch.
        const QRect r = option.rect.adjusted(4, 1, -4, -1);
        const bool current = option.state & QStyle::State_Selected;
        if (current || option.state & QStyle::State_MouseOver) {
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(Qt::NoPen);
            p->setBrush(current ? qcolor(Palette::accent, 0.35) : white(0.06));
            p->drawRoundedRect(r, 6, 6);
        }
        const QString size = index.data(NodeRows::sizeRole).toString();
        p->setFont(systemFont(12, QFont::DemiBold));
        // The size is measured in its own font, so the font has to be set before this, and again
        // before each of the other texts is elided.
        const int sizeWidth = p->fontMetrics().horizontalAdvance(size);
        // Leaves room for the size at the right. In a 300 wide row with a size 50 wide, the text
        // runs from x 14 to 225 and the size starts at 235, a gap of about 10.
        const QRect text = r.adjusted(10, 3, -sizeWidth - 20, -3);
        p->setPen(qcolor(Palette::text));
        p->drawText(QRect(r.right() - sizeWidth - 10, r.top(), sizeWidth, r.height()), Qt::AlignVCenter, size);
        p->setFont(systemFont(13, QFont::Medium));
        // The name takes the upper half of the text area and the path the lower: 16 pixels each of
        // the 32 left in a 40 high row. Eliding in the middle keeps the end of a long name, and so
        // its extension, in view.
        p->drawText(text.adjusted(0, 0, 0, -text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, text.width()));
        p->setFont(systemFont(11));
        p->setPen(qcolor(Palette::faint));
        p->drawText(text.adjusted(0, text.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(index.data(NodeRows::pathRole).toString(), Qt::ElideMiddle, text.width()));
        p->restore();
    }
};

} // namespace

// Lets other lists use the same look while the class stays private here. Their models must answer
// NodeRows' path and size roles.
QAbstractItemDelegate* newRowDelegate(QObject* parent)
{
    return new RowDelegate(parent);
}

void NodeRows::setNodes(std::shared_ptr<FSTree> tree, const FSNode* root, const std::vector<FSNode*>& nodes)
{
    // Assigning the tree may free the previous one while the old pointers are still in nodes_, so
    // tree, root and nodes are changed together inside the reset, before views read rows again.
    beginResetModel();
    tree_ = std::move(tree);
    root_ = root;
    nodes_ = nodes;
    endResetModel();
}

// Null for a row out of range, such as the -1 of an invalid index; the handlers below rely on this
// when the pointer is on no row.
FSNode* NodeRows::node(int row) const
{
    return row >= 0 && row < int(nodes_.size()) ? nodes_[std::size_t(row)] : nullptr;
}

int NodeRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(nodes_.size());
}

QVariant NodeRows::data(const QModelIndex& index, int role) const
{
    const FSNode* n = node(index.row());
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return n->name();
    case pathRole: {
        // The path is that of the parent, since the name already has its own line. An empty one
        // means that the item lies directly in the scanned folder.
        const QString below = pathBelow(n->parent(), root_);
        return below.isEmpty() ? tr("in the scanned folder") : tr("in %1", "in a folder").arg(below);
    }
    case sizeRole:
        return Fmt::size(n->size());
    case Qt::AccessibleTextRole:
        return QStringLiteral("%1, %2, %3").arg(n->name(), n->isDir() ? QStringLiteral("folder") : QStringLiteral("file"),
                                               Fmt::size(n->size()));
    default:
        return {};
    }
}

NodeList::NodeList(AppModel& model, QWidget* mapSpace, QWidget* parent) : QListView(parent), model_(model)
{
    setModel(&rows_);
    setItemDelegate(new RowDelegate(this));
    setUniformItemSizes(true);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, qcolor(Palette::panel));
    pal.setColor(QPalette::Text, qcolor(Palette::text));
    setPalette(pal);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"
                                 "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }"
                                 "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 40); border-radius: 3px;"
                                 " min-height: 24px; }"
                                 "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                                 "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    // The drag asks for the item at a point in mapSpace's coordinates, which is mapped to the
    // viewport for indexAt. mapFrom requires mapSpace to be an ancestor of the viewport. A point
    // on no row gives null.
    new ItemDrag(model_, viewport(), mapSpace, DragState::Source::chart, [this, mapSpace](QPointF mapPoint) {
        const QPoint local = viewport()->mapFrom(mapSpace, mapPoint.toPoint());
        FSNode* n = rows_.node(indexAt(local).row());
        return AppModel::isItem(n) ? n : nullptr;
    });
    connect(this, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        // Checked at the time of the click, because the action is set after construction and may
        // be missing.
        if (activate_)
            if (FSNode* n = rows_.node(index.row()))
                activate_(n);
    });
}

FSNode* NodeList::currentNode() const
{
    return rows_.node(currentIndex().row());
}

void NodeList::keyPressEvent(QKeyEvent* event)
{
    // Covers both the main Enter key and the keypad's. Without an action or a current row the key
    // goes on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && activate_ && currentNode()) {
        activate_(currentNode());
        return;
    }
    QListView::keyPressEvent(event);
}

void NodeList::contextMenuEvent(QContextMenuEvent* event)
{
    // Uses the row under the pointer, which need not be the current one.
    FSNode* n = rows_.node(indexAt(event->pos()).row());
    if (!AppModel::isItem(n))
        return;
    QMenu menu;
    addNodeMenuItems(menu, model_, n);
    menu.exec(event->globalPos());
}
