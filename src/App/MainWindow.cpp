/*
 * Shows either the disks screen or the map screen of one shared model, and holds back closing
 * while items are being deleted. The constructor builds the views and menus, then connects the
 * model's signals so that changes switch the screen or refresh the commands. A close during a
 * deletion is refused and the user is asked; on a yes, quitting_ is set, the collector is told to
 * stop, and its deletionChanged signal later closes the window through closeEvent again.
 */
#include "App/MainWindow.h"

#include "Model/session/AppModel.h"
#include "Views/collector/CollectConfirm.h"
#include "Views/controls/Accessible.h"
#include "Views/disks/DisksView.h"
#include "Views/chart/MapView.h"
#include "Views/sidebar/PreviewPanel.h"
#include "Views/controls/Style.h"

#include <QAction>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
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
    new CollectConfirm(model_.collector(), this);

    buildMenus();
    connect(&model_, &AppModel::screenChanged, this, &MainWindow::showScreen);
    for (auto signal : {&AppModel::screenChanged, &AppModel::activeChanged})
        connect(&model_, signal, this, &MainWindow::updateCommands);
    for (auto signal : {&Navigator::historyIndexChanged, &Navigator::historyChanged, &Navigator::focusChanged})
        connect(&model_.navigator(), signal, this, &MainWindow::updateCommands);
    showScreen();
    connect(&model_.folderRefresh(), &FolderRefresh::runningChanged, this, &MainWindow::updateCommands);
    connect(&model_.changes(), &ScanChanges::comparisonChanged, this, &MainWindow::updateCommands);
    // Signals report later changes only, so the first state is set by hand, here and by showScreen
    // above.
    updateCommands();
    // Closed once the stopped deletion has ended, after its end has run to the last step.
    connect(&model_.collector(), &Collector::deletionChanged, this, [this] {
        if (quitting_ && model_.collector().deletion().isIdle())
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
}

MainWindow::StopAnswer MainWindow::askToStop(QWidget* parent)
{
    QMessageBox box(QMessageBox::Question, tr("Orbisight"), tr("Stop the deletion?"),
                    QMessageBox::NoButton, parent);
    box.setInformativeText(tr("The item being deleted now is finished first. What is not deleted yet stays "
                                          "where it is, and stays in the scan."));
    QPushButton* stop = box.addButton(tr("Stop and Quit"), QMessageBox::DestructiveRole);
    QPushButton* wait = box.addButton(tr("Wait"), QMessageBox::RejectRole);
    box.setDefaultButton(wait);
    box.setEscapeButton(wait);
    // exec runs a nested event loop, so the deletion can go on while the box is open. Escape
    // counts as Wait, and so does anything but a click on Stop and Quit.
    box.exec();
    return box.clickedButton() == stop ? StopAnswer::stopAndQuit : StopAnswer::wait;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    Collector& collector = model_.collector();
    if (!collector.deletionRunning()) {
        collector.stopAtSafePoint();   // a countdown ends here; nothing was touched
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    if (quitting_)
        return;   // already stopping
    // The deletion may end while the question is up: then there is nothing left to stop.
    const StopAnswer answer = stopQuestion_(this);
    if (answer != StopAnswer::stopAndQuit)
        return;
    // If the deletion ended while the question was up, its deletionChanged came with quitting_
    // still false and closed nothing, so the check below asks for the close itself. Queued, that
    // close runs after this refused event has returned.
    quitting_ = true;
    if (!collector.deletionRunning()) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    collector.stopAtSafePoint();
    model_.flash(tr("Stopping the deletion after the item in hand…"), 30);
}

void MainWindow::showScreen()
{
    // The cast gives both branches a common type, as pointers to MapView and DisksView do not
    // convert to each other.
    stack_->setCurrentWidget(model_.screen() == Screen::map ? static_cast<QWidget*>(map_) : disks_);
    if (model_.screen() != Screen::map)
        model_.finder().close();
}
