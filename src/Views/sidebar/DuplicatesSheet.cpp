/*
 * Lists groups of duplicate files as a tree, a group above its copies, and passes the chosen
 * copies to the collector. The sheet keeps no results of its own: rebuild fills the tree from the
 * model's DuplicateSearch when the groups or the collected items change, and showProgress rewrites
 * the status and the buttons when progress, state or selection change. Each copy's row stores its
 * node, or null when it can't be collected, and dragging, double clicking and collecting read it
 * back from there.
 */
#include "Views/sidebar/DuplicatesSheet.h"

#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"
#include "Model/tree/Subtrees.h"
#include "Views/collector/ItemDrag.h"
#include "Views/controls/Style.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The node is stored as void* and must be read back as void*, since a QVariant converts only
// between types it knows. Group rows never set this role, so they read back as null.
constexpr int nodeRole = Qt::UserRole + 1;

// Three copies of a 2 MB file that share their blocks read "2 MB × 3 — already shared, no waste".
// A free function has no tr(), so the class's translation context is named by hand.
QString groupTitle(const DuplicateSearch::Group& g)
{
    const QString copies = QStringLiteral("%1 × %2").arg(Fmt::size(g.size)).arg(g.copies.size());
    return g.shared ? QCoreApplication::translate("DuplicatesSheet", "%1 — already shared, no waste").arg(copies)
                    : QCoreApplication::translate("DuplicatesSheet", "%1 — %2 to free").arg(copies, Fmt::size(g.waste()));
}

}   // namespace

DuplicatesSheet::DuplicatesSheet(AppModel& model, QWidget* parent, QWidget* mapSpace) : QDialog(parent), model_(model)
{
    setWindowTitle(tr("Duplicates"));
    setObjectName(QStringLiteral("duplicates"));
    setMinimumSize(680, 460);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, qcolor(Palette::panel));
    setPalette(pal);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 14);
    status_ = styledLabel(QString(), systemFont(12), qcolor(Palette::dim), this);
    status_->setWordWrap(true);
    column->addWidget(status_);
    tree_ = new QTreeWidget(this);
    tree_->setColumnCount(2);
    tree_->setHeaderLabels({tr("Copies"), tr("Size")});
    tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tree_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    tree_->header()->setStretchLastSection(false);
    tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree_->setAccessibleName(tr("Duplicate files"));
    column->addWidget(tree_, 1);
    mapSpace_ = mapSpace;
    // Without a map screen there is no collector to drop on, so the rows can't be dragged; the
    // Collect button works either way.
    if (mapSpace)
        new ItemDrag(model_, tree_->viewport(), mapSpace, DragState::Source::chart, [this](QPointF mapPoint) {
            return rowNodeAt(mapPoint);
        });
    auto* buttons = new QHBoxLayout;
    again_ = new QPushButton(tr("Find Again"), this);
    cancel_ = new QPushButton(tr("Stop"), this);
    collect_ = new QPushButton(tr("Collect for Deletion"), this);
    auto* close = new QPushButton(tr("Close"), this);
    buttons->addWidget(again_);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    buttons->addWidget(collect_);
    buttons->addWidget(close);
    column->addLayout(buttons);

    confirm_ = [this](const QString& question) {
        return QMessageBox::question(this, tr("Collect Every Copy?"), question) == QMessageBox::Yes;
    };
    // The lambdas below hold a reference to the model's own search, so the model has to outlive
    // the sheet.
    DuplicateSearch& search = model_.duplicates();
    connect(again_, &QPushButton::clicked, this, [&search] { search.start(); });
    connect(cancel_, &QPushButton::clicked, this, [&search] { search.cancel(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(collect_, &QPushButton::clicked, this, &DuplicatesSheet::collectChosen);
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, &DuplicatesSheet::showProgress);
    // Shows the copy in its place: first its folder is navigated to, then the copy is selected in
    // it. Group rows and copies that can't be collected carry no node and do nothing.
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        auto* node = static_cast<FSNode*>(item->data(0, nodeRole).value<void*>());
        if (!node || node->insideDetached())
            return;
        model_.navigator().navigate(node->parent(), Navigator::History::record, Navigator::Motion::animated);
        model_.navigator().setSelected(node);
    });
    connect(&search, &DuplicateSearch::groupsChanged, this, &DuplicatesSheet::rebuild);
    connect(&search, &DuplicateSearch::progressChanged, this, &DuplicatesSheet::showProgress);
    connect(&search, &DuplicateSearch::stateChanged, this, &DuplicatesSheet::showProgress);
    // Whether a copy can be collected is worked out while its row is built, so a change in the
    // collector needs new rows, not just a new status.
    connect(&model_.collector(), &Collector::itemsChanged, this, &DuplicatesSheet::rebuild);
    // Opening the sheet keeps groups already found and joins a search under way. A finished search
    // that found nothing is run again. The signals are connected by now, so nothing the search
    // sends at its start is missed.
    if (search.state() != DuplicateSearch::State::running && search.groups().empty())
        search.start();
    rebuild();
}

void DuplicatesSheet::rebuild()
{
    tree_->clear();
    for (const DuplicateSearch::Group& g : model_.duplicates().groups()) {
        auto* top = new QTreeWidgetItem(tree_, {groupTitle(g), QString()});
        // Leaving out ItemIsSelectable keeps groups out of the selection, so only copies can be
        // chosen.
        top->setFlags(Qt::ItemIsEnabled);
        top->setForeground(0, qcolor(g.shared ? Palette::dim : Palette::text));
        for (const DuplicateSearch::Copy& c : g.copies) {
            // The path is kept as the file system's bytes and decoded only to be shown.
            QString path = QFile::decodeName(QByteArray::fromStdString(c.file.path));
            if (c.file.names > 1)
                path += QStringLiteral("  (%1 names)").arg(c.file.names);
            auto* row = new QTreeWidgetItem(top, {path, Fmt::size(c.file.size)});
            // A copy needs a node of its own in the tree and the model's consent. Otherwise its
            // row stays listed but faint, carries no node and can't be selected.
            const bool can = c.node && model_.canCollect(c.node);
            row->setData(0, nodeRole, QVariant::fromValue<void*>(can ? c.node : nullptr));
            row->setFlags(can ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled);
            if (!can)
                row->setForeground(0, qcolor(Palette::faint));
            if (!c.node)
                row->setToolTip(0, tr("Not an item of its own in the scan (a small file, or changed since)"));
        }
        top->setExpanded(true);
    }
    // The new rows start unselected, so the Collect button has to be brought into step with them.
    showProgress();
}

// Goes through screen coordinates because the sheet is a window of its own, and mapFrom works only
// between a widget and its ancestor. The QPointer turns null if the map screen is destroyed first.
FSNode* DuplicatesSheet::rowNodeAt(QPointF mapPoint) const
{
    if (!mapSpace_)
        return nullptr;
    const QPoint local = tree_->viewport()->mapFromGlobal(mapSpace_->mapToGlobal(mapPoint)).toPoint();
    const QTreeWidgetItem* row = tree_->itemAt(local);
    return row ? static_cast<FSNode*>(row->data(0, nodeRole).value<void*>()) : nullptr;
}

void DuplicatesSheet::showProgress()
{
    const DuplicateSearch& s = model_.duplicates();
    const bool running = s.state() == DuplicateSearch::State::running;
    if (running) {
        status_->setText(tr("Reading files: %1 of %2…").arg(Fmt::size(s.bytesRead()), Fmt::size(s.bytesToRead())));
    } else {
        // Adds up what each group would free: groups wasting 4 MB and 1 MB give 5 MB in 2 groups.
        std::int64_t waste = 0;
        for (const DuplicateSearch::Group& g : s.groups())
            waste += g.waste();
        QString text = s.groups().empty() ? tr("No duplicate files.")
                                          : tr("%1 in %2 of duplicates could be freed.", "a size, in a count of groups")
                                                .arg(Fmt::size(waste), Fmt::counted(std::int64_t(s.groups().size()), QStringLiteral("group")));
        // A stopped search has seen only part of the files, so its total is replaced; the notes on
        // unreadable and changed files are still added.
        if (s.state() == DuplicateSearch::State::cancelled)
            text = tr("Stopped before the end.");
        if (s.unreadable() > 0)
            text += QLatin1Char(' ') + tr("%1 could not be read.", "a count of items").arg(Fmt::counted(s.unreadable(), QStringLiteral("item")));
        if (s.changed() > 0)
            text += QLatin1Char(' ') + tr("%1 changed while read and left out.", "a count of files").arg(Fmt::counted(s.changed(), QStringLiteral("file")));
        status_->setText(text);
    }
    again_->setEnabled(!running);
    cancel_->setEnabled(running);
    collect_->setEnabled(!tree_->selectedItems().isEmpty());
}

void DuplicatesSheet::collectChosen()
{
    // The nodes are gathered before any is collected: a change in the collector runs rebuild,
    // which deletes the tree items this first loop goes through.
    std::vector<FSNode*> chosen;
    for (QTreeWidgetItem* item : tree_->selectedItems())
        if (auto* node = static_cast<FSNode*>(item->data(0, nodeRole).value<void*>()))
            chosen.push_back(node);
    for (FSNode* node : chosen) {
        // Asked again for each node, as collecting an earlier one may have changed the answer
        // since the rows were built.
        if (!model_.canCollect(node))
            continue;
        Collector& collector = model_.collector();
        // This may leave a question open instead of taking the node. Comparing the question's path
        // with this node's keeps the reply from going to a question about another item.
        collector.collect(node);
        // The collector asks before taking a group's last copy; the sheet answers it here.
        if (const CollectQuestion* q = collector.question(); q && q->below == pathBelowRoot(node))
            collector.answer(confirm_(q->text));
    }
}
