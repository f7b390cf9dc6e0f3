#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

class FSNode;

class AppModel;
class QLabel;
class QPushButton;
class QTreeWidget;

// "Duplicates": the groups of files of the scan on screen with the same content, largest
// waste first, each copy a row; copies that already share their blocks are marked as no
// waste. The user picks the copies to remove and collects them; taking a group's last copy
// not yet collected needs a confirmation. Follows the search while open.
class DuplicatesSheet : public QDialog {
    Q_OBJECT
public:
    // Copies are dragged from the sheet onto the collector of `mapSpace` (the map screen).
    DuplicatesSheet(AppModel& model, QWidget* parent, QWidget* mapSpace = nullptr);

    QTreeWidget* tree() const { return tree_; }
    QPushButton* collectButton() const { return collect_; }
    // Collects the chosen copies, asking first where one is its group's last copy left; the
    // question goes to `confirm` (a message box unless a test answers it).
    void collectChosen();
    void setConfirm(std::function<bool(const QString& question)> confirm) { confirm_ = std::move(confirm); }

private:
    // The copy of the row under a point of the map screen; null when it cannot be collected.
    FSNode* rowNodeAt(QPointF mapPoint) const;
    void rebuild();
    void showProgress();

    AppModel& model_;
    QLabel* status_;
    QTreeWidget* tree_;
    QPushButton* again_;
    QPushButton* cancel_;
    QPushButton* collect_;
    std::function<bool(const QString&)> confirm_;
    QPointer<QWidget> mapSpace_;
};
