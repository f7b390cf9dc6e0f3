#pragma once

#include "Views/sidebar/EntryRows.h"

#include <QWidget>

class AppModel;
class QLabel;
class QSortFilterProxyModel;
class QTableView;

// The shown folder as a table, in place of the sidebar (View › Show as List): a row for each
// of its entries, the ones the scan folded too, with name, size, share, items, modified,
// apparent size and links, sorted by any column. The sizes come from the tree at once; the
// dates, apparent sizes, links and the folded items when the disk's read of the folder
// ends. A row's menu holds the item actions, a row with a node can be dragged onto the
// collector, Enter or a double click zooms into a folder or selects a file.
class DetailsPanel : public QWidget {
    Q_OBJECT
public:
    DetailsPanel(AppModel& model, QWidget* mapSpace, QWidget* parent = nullptr);

    QTableView* table() const { return table_; }
    DetailsRows& rows() { return rows_; }
    QSortFilterProxyModel* sorted() const { return sorted_; }
    QLabel* heading() const { return heading_; }
    // The entry at a row of the table as sorted.
    const FolderEntry* entryAt(int sortedRow) const;

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    void readFocus();
    void refresh();
    void activate(const QModelIndex& index);

    AppModel& model_;
    QLabel* heading_;
    QLabel* status_;
    QTableView* table_;
    DetailsRows rows_;
    QSortFilterProxyModel* sorted_;
};
