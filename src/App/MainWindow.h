#pragma once

#include <QMainWindow>

class AppModel;
class Desktop;
class DisksView;
class MapView;
class PreviewPanel;
class QAction;
class QStackedWidget;

// The one window: the disks screen or the map screen, the menu bar with its commands,
// and the preview panel bound to the model.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(AppModel& model, Desktop& desktop, QWidget* parent = nullptr);

    MapView* mapView() const { return map_; }
    DisksView* disksView() const { return disks_; }
    // The menu command with this title, for tests.
    QAction* command(const QString& title) const;

private:
    void buildMenus();
    void updateCommands();
    void showScreen();

    AppModel& model_;
    QStackedWidget* stack_;
    DisksView* disks_;
    MapView* map_;
    PreviewPanel* preview_;
    struct Commands {
        QAction* scanFolder;
        QAction* openScanFile;
        QAction* scanHome;
        QAction* showChanges;
        QAction* grewMost;
        QAction* back;
        QAction* forward;
        QAction* enclosing;
        QAction* disks;
        QAction* quickLook;
        QAction* reveal;
        QAction* collect;
        QAction* rescanFolder;
        QAction* escape;
        QAction* find;
        QAction* largestFiles;
    } commands_{};
};
