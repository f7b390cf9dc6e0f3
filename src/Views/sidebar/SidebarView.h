#pragma once

#include "Model/session/SidebarContent.h"

#include <QDir>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class AppModel;
class QAbstractButton;
class FSNode;
class QLabel;
class QMenu;
class QScrollArea;
class QVBoxLayout;

// One unreadable folder: its path over the reason, and a button that reveals it in the
// file manager (also the row's context menu).
class UnreadableFolderRow : public QWidget {
    Q_OBJECT
public:
    UnreadableFolderRow(AppModel& model, QWidget* parent = nullptr);

    void setRow(const UnreadableRow& row);
    const UnreadableRow& row() const { return row_; }
    QAbstractButton* revealButton() const { return reveal_; }
    void fillMenu(QMenu& menu);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    void reveal();

    AppModel& model_;
    UnreadableRow row_;
    QAbstractButton* reveal_;
};

// Under the root's list: how many folders could not be read, which, and why.
class UnreadableSection : public QWidget {
    Q_OBJECT
public:
    UnreadableSection(AppModel& model, QWidget* parent = nullptr);

    void setList(const std::optional<UnreadableList>& list);
    QLabel* heading() const { return heading_; }
    // The rows on show, in list order.
    std::vector<UnreadableFolderRow*> rows() const;
    // "and N more", shown only when some are not listed.
    QLabel* more() const { return more_; }
    // "Scan again as administrator", for a scan made here without root's rights.
    QAbstractButton* asAdministrator() const { return asAdministrator_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppModel& model_;
    QLabel* heading_;
    QVBoxLayout* column_;
    std::vector<UnreadableFolderRow*> rows_;   // a pool, like the sidebar's rows
    QLabel* more_;
    QAbstractButton* asAdministrator_;
};


// One entry of the list: a dot, the name and the size. Hovering highlights the node in the
// chart, a click zooms into a folder or selects a file, a double click opens the item,
// and the row can be dragged to the collector.
class SidebarRow : public QWidget {
    Q_OBJECT
public:
    SidebarRow(AppModel& model, QWidget* mapSpace, QWidget* parent = nullptr);

    void setItem(const SidebarItem& item);
    const SidebarItem& item() const { return item_; }
    bool isHovered() const { return hover_; }
    // Chosen from the keyboard while it lifts nothing in the chart (the smaller objects).
    bool isChosen() const { return chosen_; }
    void setChosen(bool chosen) { chosen_ = chosen; }
    // Puts the row's context menu into `menu`; false when the row has none.
    bool fillMenu(QMenu& menu);
    // After the row's menu closes: hovered and highlighted only if the pointer is on it.
    void followPointer(FSNode* menuNode);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void hideEvent(QHideEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    AppModel& model_;
    SidebarItem item_;
    bool hover_ = false;
    bool chosen_ = false;
    // The node the last click acted on: a double click opens it even when that click
    // already replaced this row's item by zooming.
    FSNode* clicked_ = nullptr;
    bool swallowRelease_ = false;
};

// The column at the right of the map screen: a heading, a subtitle, the list, the volume's
// free space and a note. Rebuilt from the model whenever what it shows may have changed.
class SidebarView : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidebarWidth = 320;

    SidebarView(AppModel& model, QWidget* mapSpace, QWidget* parent = nullptr);

    const SidebarContent& content() const { return content_; }
    // The rows on show, in list order.
    std::vector<SidebarRow*> rows() const;
    // The first row on show with this name, or null.
    SidebarRow* row(const QString& name) const;
    // The free-space rows and the note, shown only when the content has them.
    QWidget* freeSpace() const { return freeSpace_; }
    QLabel* note() const { return note_; }
    UnreadableSection* unreadable() const { return unreadable_; }
    // While a folder is rescanned: "Rescanning “docs” · 1,234 items · Esc stops".
    QLabel* rescanning() const { return rescanning_; }
    // The row the keyboard is on while the sidebar has it (SidebarKeys.cpp), or null: what
    // assistive technology is told has the focus.
    SidebarRow* keyboardRow() const;

protected:
    // The keyboard (SidebarKeys.cpp): Up and Down choose a row, Enter acts on it as a click.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void showRescan();
    void clear();
    void present(SidebarContent content);
    // The keyboard's choice of row (SidebarKeys.cpp).
    int chosenRow(const std::vector<SidebarRow*>& choices) const;
    void choose(const SidebarItem& item);
    void act(const SidebarItem& item);
    void markChosenSmaller();
    // Tells assistive technology which row the keyboard is on now.
    void announceChosen();

    AppModel& model_;
    QWidget* mapSpace_;
    SidebarContent content_;
    QWidget* heading_;
    QLabel* rescanning_;
    QScrollArea* scroll_;
    QVBoxLayout* list_;
    std::vector<SidebarRow*> rows_;   // a pool; rows past the content's count are hidden
    QWidget* freeSpace_;
    QLabel* note_;
    UnreadableSection* unreadable_;
    // The folder whose smaller-objects row the keyboard chose; null while it chose an item.
    const FSNode* chosenSmaller_ = nullptr;
};
