#pragma once

#include <QAbstractListModel>
#include <QListView>

#include <memory>

class AppModel;
struct FoldedFinds;
struct FoldedMatch;

// Find's matches among the items folded into smaller objects, as list rows: the name, where
// it lies and its size, marked as folded. The finds are held so the rows stay valid.
class FoldedRows : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setFinds(std::shared_ptr<const FoldedFinds> finds);
    const FoldedMatch* match(int row) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::shared_ptr<const FoldedFinds> finds_;
};

// The folded matches in the window's dark style. A row's menu reveals, opens, previews or
// copies the path of the item on disk (the preview reads it by that path); it has no node of
// its own, so it is not collected here: its folder is.
class FoldedList : public QListView {
    Q_OBJECT
public:
    FoldedList(AppModel& model, QWidget* parent = nullptr);
    FoldedRows& rows() { return rows_; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    AppModel& model_;
    FoldedRows rows_;
};

// The path of a folded match on disk, as the file system's bytes.
std::string foldedPath(const AppModel& model, const FoldedMatch& match);
