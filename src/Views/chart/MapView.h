#pragma once

#include <QWidget>

class AppModel;
class BreadcrumbBar;
class CollectorBar;
class CollectorList;
class SidebarView;
class SunburstView;
class ToastView;
class DragLabel;
class FindBar;
class LargestFilesPanel;
class SmallItemsPanel;
class DetailsPanel;

// The screen that shows one scan: the breadcrumb bar across the top, the chart with the
// collector bar under it, the sidebar at the right, and over them the collector's list,
// the passing notice and the label of an item being dragged. Its own coordinates are the
// "map" space in which drags and the collector's frames are measured.
class MapView : public QWidget {
    Q_OBJECT
public:
    explicit MapView(AppModel& model, QWidget* parent = nullptr);

    SunburstView* chart() const { return chart_; }
    CollectorBar* collectorBar() const { return bar_; }
    CollectorList* collectorList() const { return list_; }
    SidebarView* sidebar() const { return sidebar_; }
    BreadcrumbBar* breadcrumbs() const { return crumbs_; }
    ToastView* toast() const { return toast_; }
    FindBar* findBar() const { return find_; }
    LargestFilesPanel* largestFiles() const { return largest_; }
    SmallItemsPanel* smallItems() const { return small_; }
    DetailsPanel* details() const { return details_; }
    // View › Show as List: the details list in place of the sidebar, or the sidebar again.
    void showDetails(bool on);

    // Edit › Show Collected Items: opens the collector's list with the keyboard on its rows.
    void showCollected();
    // Edit › Delete Collected Items: starts the countdown with the keyboard on Stop.
    void deleteCollected();

protected:
    void resizeEvent(QResizeEvent*) override;
    // A folder dropped from the file manager is scanned, as on the disks screen; the
    // collector bar takes what is dropped on it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void placeOverlays();
    void showList();

    AppModel& model_;
    BreadcrumbBar* crumbs_;
    SunburstView* chart_;
    CollectorBar* bar_;
    CollectorList* list_;
    SidebarView* sidebar_;
    ToastView* toast_;
    DragLabel* overlay_;
    FindBar* find_;
    LargestFilesPanel* largest_;
    SmallItemsPanel* small_;
    DetailsPanel* details_;
    QWidget* chartColumn_;
};
