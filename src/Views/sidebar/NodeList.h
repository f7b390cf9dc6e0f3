#pragma once

#include <QAbstractListModel>
#include <QListView>

#include <functional>
#include <memory>
#include <vector>

class AppModel;
class QAbstractItemDelegate;
class FSNode;
class FSTree;

// Items of the scan on screen as list rows: each its name, its path below the root and its
// size. The tree is held so the nodes stay alive as long as the rows.
class NodeRows : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { pathRole = Qt::UserRole + 1, sizeRole };
    using QAbstractListModel::QAbstractListModel;

    void setNodes(std::shared_ptr<FSTree> tree, const FSNode* root, const std::vector<FSNode*>& nodes);
    FSNode* node(int row) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::shared_ptr<FSTree> tree_;
    const FSNode* root_ = nullptr;
    std::vector<FSNode*> nodes_;
};

// The rows' look: the name over its path at the left, the size at the right, from the
// display role and NodeRows' path and size roles.
QAbstractItemDelegate* newRowDelegate(QObject* parent);

// A list of items in the window's dark style: a row's context menu holds the item actions
// of the chart's menu, a row dragged onto the collector is collected, and a double click or
// Enter on a row is `activated`.
class NodeList : public QListView {
    Q_OBJECT
public:
    NodeList(AppModel& model, QWidget* mapSpace, QWidget* parent = nullptr);

    NodeRows& rows() { return rows_; }
    FSNode* currentNode() const;
    void setActivate(std::function<void(FSNode*)> activate) { activate_ = std::move(activate); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    AppModel& model_;
    NodeRows rows_;
    std::function<void(FSNode*)> activate_;
};
