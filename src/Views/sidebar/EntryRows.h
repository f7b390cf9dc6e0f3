#pragma once
// The entries of a folder read from the disk (FolderEntries) as rows: a list in the look of
// the sidebar's lists (the smaller objects), and a table of their details. Both hold the
// entries they show, so the rows stay valid while a newer read replaces them.

#include "Model/session/FolderEntries.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>

#include <memory>
#include <string>

class AppModel;
class QMenu;

// The path of an entry of `folder` on disk, as the file system's bytes.
std::string entryPath(const FSNode& folder, const FolderEntry& entry);

// Previews an entry: a node as the chart does, a folded item by its path.
void previewEntry(AppModel& model, const FSNode& folder, const FolderEntry& entry);

// The item actions on an entry: a node's are the chart's; a folded item is revealed, opened,
// previewed and its path copied, but not collected: the scan kept no identity of it that a deletion
// could check the path against, so "Collect for Deletion" says to rescan its folder.
void addEntryMenuItems(QMenu& menu, AppModel& model, const FSNode& folder, const FolderEntry& entry);

// The smaller objects' rows: the name over what it is (folded, changed), the size.
class EntryListRows : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setEntries(std::shared_ptr<const FolderEntries> entries);
    const FolderEntry* entry(int row) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::shared_ptr<const FolderEntries> entries_;
};

// The details table: one row an entry, one column a fact. `sortRole` gives each cell's value
// to sort by (numbers for the figures, the name folded to one case for names).
class DetailsRows : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { name, size, share, items, modified, apparent, links, columns };
    static constexpr int sortRole = Qt::UserRole + 10;

    using QAbstractTableModel::QAbstractTableModel;

    void setEntries(std::shared_ptr<const FolderEntries> entries, std::int64_t folderSize);
    const FolderEntry* entry(int row) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString text(const FolderEntry& e, int column) const;
    QVariant sortValue(const FolderEntry& e, int column) const;

    std::shared_ptr<const FolderEntries> entries_;
    std::int64_t folderSize_ = 0;
};
