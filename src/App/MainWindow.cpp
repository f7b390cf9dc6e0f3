/*
 * Builds the main window around the model: a stack with the disks and the map screen, a preview
 * panel and the menus. The model and its parts report changes by signal; one slot then switches
 * the page and another brings the commands up to date.
 */
#include "App/MainWindow.h"

#include "Model/AppModel.h"
#include "Views/Accessible.h"
#include "Views/DisksView.h"
#include "Views/MapView.h"
#include "Views/PreviewPanel.h"
#include "Views/Style.h"

#include <QAction>
#include <QStackedWidget>

MainWindow::MainWindow(AppModel& model, Desktop& desktop, QWidget* parent)
    : QMainWindow(parent), model_(model)
{
    installAccessibility();
    setWindowTitle(QStringLiteral("Orbisight"));
    setObjectName(QStringLiteral("main"));
    setMinimumSize(900, 600);
    resize(1160, 760);
    QPalette background = palette();
    background.setColor(QPalette::Window, qcolor(Palette::bg));
    setPalette(background);
    setAutoFillBackground(true);

    stack_ = new QStackedWidget(this);
    disks_ = new DisksView(model_, desktop, stack_);
    map_ = new MapView(model_, stack_);
    stack_->addWidget(disks_);
    stack_->addWidget(map_);
    setCentralWidget(stack_);
    preview_ = new PreviewPanel(model_, this);

    buildMenus();
    connect(&model_, &AppModel::screenChanged, this, &MainWindow::showScreen);
    for (auto signal : {&AppModel::screenChanged, &AppModel::activeChanged})
        connect(&model_, signal, this, &MainWindow::updateCommands);
    // A new place or history in the navigator can change which commands apply.
    for (auto signal : {&Navigator::historyIndexChanged, &Navigator::historyChanged, &Navigator::focusChanged})
        connect(&model_.navigator(), signal, this, &MainWindow::updateCommands);
    // Called directly, since the signal reports only later changes and not the screen the model
    // starts with.
    showScreen();
    connect(&model_.folderRefresh(), &FolderRefresh::runningChanged, this, &MainWindow::updateCommands);
    connect(&model_.changes(), &ScanChanges::comparisonChanged, this, &MainWindow::updateCommands);
    updateCommands();
}

void MainWindow::showScreen()
{
    // The two pages have different pointer types, so one is cast to give the conditional a common
    // type.
    stack_->setCurrentWidget(model_.screen() == Screen::map ? static_cast<QWidget*>(map_) : disks_);
    // The finder doesn't stay open once the map is left.
    if (model_.screen() != Screen::map)
        model_.finder().close();
}
