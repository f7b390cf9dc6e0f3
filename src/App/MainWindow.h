#pragma once

#include <QMainWindow>

#include <functional>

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

    // What the user answers when the window closes while items are being deleted.
    enum class StopAnswer { stopAndQuit, wait };
    using StopQuestion = std::function<StopAnswer(QWidget* parent)>;
    // The question as a dialog box: "Stop and Quit" or "Wait".
    static StopAnswer askToStop(QWidget* parent);
    // Who answers it; tests answer without a dialog.
    void setStopQuestion(StopQuestion question) { stopQuestion_ = std::move(question); }

protected:
    // Closing never cuts a deletion off: the countdown simply stops; a running deletion is
    // stopped after the item in hand, on the user's word, and the window closes once its
    // end has put the scan right.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void updateCommands();
    void showScreen();

    AppModel& model_;
    StopQuestion stopQuestion_ = &MainWindow::askToStop;
    bool quitting_ = false;   // the deletion is stopping so that the window can close
    QStackedWidget* stack_;
    DisksView* disks_;
    MapView* map_;
    PreviewPanel* preview_;
    struct Commands {
        QAction* scanFolder;
        QAction* openScanFile;
        QAction* scanServer;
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
        QAction* colourByType;
        QAction* findDuplicates;
    } commands_{};
};
