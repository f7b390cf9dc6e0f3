// The menu bar: File, Edit, View, Go, Item and Help, their shortcuts and when each command is enabled.
#include "App/MainWindow.h"
#include "Views/disks/ServerControls.h"
#include "Views/sidebar/GrewMostSheet.h"
#include "Views/sidebar/DuplicatesSheet.h"
#include "Views/sidebar/LargestFilesPanel.h"
#include "Views/chart/MapView.h"
#include "Views/controls/PreferencesDialog.h"

#include "Model/session/AppModel.h"

#include <QCoreApplication>
#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

#ifndef ORBISIGHT_VERSION
// Used when the build defines no version. It has to be a string literal, since showAbout hands it
// to QStringLiteral, which works on literals only.
#define ORBISIGHT_VERSION "unknown"
#endif

namespace {

// Appends an action to `menu` and gives it all of `keys`, each of which triggers it. Connecting
// the action is left to the caller. The title is also what MainWindow::command compares against,
// so two actions with the same title could not be told apart there.
QAction* add(QMenu* menu, const QString& title, std::initializer_list<QKeySequence> keys)
{
    QAction* action = menu->addAction(title);
    action->setShortcuts(QList<QKeySequence>(keys));
    // The keys work wherever the focus is inside the window, not just in the menu, but not while
    // another window such as a modal dialog is active.
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

// Escape in a menu of the menu bar closes the menu and nothing more. Left to the menu, it
// would leave the bar holding the keyboard, so the next Escape would only release the bar
// instead of reaching the window.
class EscapeClosesMenu : public QObject {
public:
    // The filter is a child of the menu it watches, so it is deleted with the menu and the caller
    // need not keep the pointer.
    explicit EscapeClosesMenu(QMenu* menu) : QObject(menu), menu_(menu) { menu->installEventFilter(this); }

protected:
    // An event filter runs before the menu's own key handling. Returning true ends the event here,
    // so QMenu never sees the Escape; every other key and event returns false and goes on as
    // usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type has to be checked before the cast below, which is valid for key events only.
        if (watched != menu_ || event->type() != QEvent::KeyPress)
            return false;
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        menu_->hide();
        return true;
    }

private:
    QMenu* menu_;
};

// Help › About: the name, the version and what the program is, in a small dialog that closes
// with its button or Escape.
void showAbout(QWidget* parent)
{
    // Created on the heap because open() at the end returns at once, while the dialog stays up.
    // WA_DeleteOnClose frees it, and the labels, layout and buttons go with it as its children.
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("about"));
    dialog->setWindowTitle(QCoreApplication::translate("MainWindow", "About Orbisight"));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 16);
    auto* name = new QLabel(QStringLiteral("Orbisight"), dialog);
    // A copy of the label's own font, so that the family stays the application's and just the size
    // and weight differ.
    QFont big = name->font();
    big.setPixelSize(20);
    big.setWeight(QFont::DemiBold);
    name->setFont(big);
    column->addWidget(name);
    // A free function has no tr(), so the context is named by hand. The number goes in through %1
    // after translation, which lets a translation place it where its language wants it.
    column->addWidget(new QLabel(QCoreApplication::translate("MainWindow", "Version %1").arg(QStringLiteral(ORBISIGHT_VERSION)), dialog));
    column->addWidget(new QLabel(QCoreApplication::translate("MainWindow", "Shows what takes the space on your disks, as rings, and helps you free it."), dialog));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // A Close button has the reject role, so the box emits rejected() and not accepted(). Escape
    // ends in the same reject().
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    column->addWidget(buttons);
    dialog->open();
}

} // namespace

// Creates the actions and connects each to the model or the map. Those kept in commands_ are
// switched on and off later by updateCommands, which uses the pointers unchecked, so this has to
// run first. The handlers read map_ when they are triggered, not while the menus are built.
void MainWindow::buildMenus()
{
    // The lambdas capture this reference by reference, which binds them to the model itself and
    // not to the local name, so they stay valid after this method returns. The model has to
    // outlive the window; main declares it first for that order.
    AppModel& m = model_;
    QMenu* file = menuBar()->addMenu(tr("File"));
    commands_.scanFolder = add(file, tr("Scan Folder…"), {QKeySequence(Qt::CTRL | Qt::Key_O)});
    connect(commands_.scanFolder, &QAction::triggered, this, [&m] { m.scanFolderPanel(); });
    commands_.openScanFile = add(file, tr("Open Scan File…"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)});
    connect(commands_.openScanFile, &QAction::triggered, this, [&m] { m.openScanFilePanel(); });
    commands_.scanServer = add(file, tr("Scan a Server…"), {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O)});
    connect(commands_.scanServer, &QAction::triggered, this, [this, &m] { openServerSheet(m, this); });
    commands_.scanHome = add(file, tr("Scan Home Folder"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H)});
    connect(commands_.scanHome, &QAction::triggered, this, [&m] { m.startScan(QDir::homePath()); });
    file->addSeparator();
    QAction* quit = add(file, tr("Quit"), {QKeySequence(Qt::CTRL | Qt::Key_Q)});
    // Quitting closes the window instead of ending the event loop directly, so a close event is
    // still delivered. The application then ends because main lets it quit with its last window.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(tr("Edit"));
    QAction* preferences = add(edit, tr("Preferences…"), {QKeySequence(Qt::CTRL | Qt::Key_Comma)});
    connect(preferences, &QAction::triggered, this, [this, &m] {
        // exec() blocks until the dialog is closed, so it can live on the stack, unlike the sheets
        // below that are merely shown.
        PreferencesDialog dialog(m, this);
        dialog.exec();
    });
    edit->addSeparator();
    commands_.find = add(edit, tr("Find…"), {QKeySequence(Qt::CTRL | Qt::Key_F)});
    connect(commands_.find, &QAction::triggered, this, [&m] { m.finder().open(); });
    edit->addSeparator();
    // The collector from the keyboard: its list with the keyboard on the rows, and the
    // countdown with the keyboard on Stop. Delete collects, so Ctrl+Shift+Delete deletes.
    QAction* showCollected = add(edit, tr("Show Collected Items"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)});
    connect(showCollected, &QAction::triggered, this, [this] { map_->showCollected(); });
    QAction* deleteCollected =
        add(edit, tr("Delete Collected Items"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)});
    connect(deleteCollected, &QAction::triggered, this, [this] { map_->deleteCollected(); });
    // Enables both commands only on the map and while the collector accepts a request to delete.
    // The action pointers are captured by value because the connections keep copies of this lambda
    // after buildMenus has returned.
    const auto collectorCommands = [&m, showCollected, deleteCollected] {
        const bool can = m.screen() == Screen::map && m.collector().canRequestDelete();
        showCollected->setEnabled(can);
        deleteCollected->setEnabled(can);
    };
    for (auto signal : {&Collector::itemsChanged, &Collector::deletionChanged})
        connect(&m.collector(), signal, this, collectorCommands);
    connect(&m, &AppModel::screenChanged, this, collectorCommands);
    // The signals tell of changes only, so the starting state is set by one direct call.
    collectorCommands();

    QMenu* view = menuBar()->addMenu(tr("View"));
    view->setToolTipsVisible(true);   // a disabled command says why
    commands_.largestFiles = add(view, tr("Largest Files"), {QKeySequence(Qt::CTRL | Qt::Key_L)});
    connect(commands_.largestFiles, &QAction::triggered, this, [this] { map_->largestFiles()->toggle(); });
    commands_.colourByType = add(view, tr("Colour by Type"), {QKeySequence(Qt::CTRL | Qt::Key_T)});
    commands_.colourByType->setCheckable(true);
    connect(commands_.colourByType, &QAction::toggled, this, [&m](bool on) { m.typeLens().setShown(on); });
    // The way back from the lens to the check mark, for changes made elsewhere. It cannot loop: a
    // click checks the action and calls setShown(true), and a shownChanged that follows calls
    // setChecked(true) on an action already checked, which emits no further toggled.
    connect(&m.typeLens(), &TypeLens::shownChanged, this, [this, &m] { commands_.colourByType->setChecked(m.typeLens().shown()); });
    // Ctrl+L is the largest files; Ctrl+Shift+L the list of the folder shown.
    QAction* showList = add(view, tr("Show as List"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)});
    showList->setCheckable(true);
    connect(showList, &QAction::toggled, this, [this](bool on) { map_->showDetails(on); });
    view->addSeparator();
    commands_.showChanges = add(view, tr("Show Changes"), {QKeySequence(Qt::CTRL | Qt::Key_D)});
    commands_.showChanges->setCheckable(true);
    // Set before toggled is connected, so taking over the model's state does not write it back
    // through setShown.
    commands_.showChanges->setChecked(m.changes().shown());
    connect(commands_.showChanges, &QAction::toggled, this, [&m](bool on) { m.changes().setShown(on); });
    commands_.grewMost = add(view, tr("Grew Most…"), {QKeySequence(Qt::CTRL | Qt::Key_G)});
    connect(commands_.grewMost, &QAction::triggered, this, [this, &m] {
        // show() returns at once, so the sheet lives on the heap and deletes itself when closed.
        auto* sheet = new GrewMostSheet(m, this);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->show();
    });

    QMenu* go = menuBar()->addMenu(tr("Go"));
    // The menu shows the first key, the one Linux desktops use for history; the others still work.
    commands_.back = add(go, tr("Back"), {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)});
    connect(commands_.back, &QAction::triggered, this, [&m] { m.navigator().goBack(); });
    commands_.forward = add(go, tr("Forward"), {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::CTRL | Qt::Key_BracketRight)});
    connect(commands_.forward, &QAction::triggered, this, [&m] { m.navigator().goForward(); });
    commands_.enclosing = add(go, tr("Parent Folder"), {QKeySequence(Qt::ALT | Qt::Key_Up), QKeySequence(Qt::CTRL | Qt::Key_Up)});
    connect(commands_.enclosing, &QAction::triggered, this, [&m] {
        // There may be no focus, and the topmost folder has no parent; in both cases nothing
        // happens.
        if (m.navigator().focus() && m.navigator().focus()->parent())
            m.navigator().navigate(m.navigator().focus()->parent(), Navigator::History::record, Navigator::Motion::animated);
    });
    go->addSeparator();
    commands_.disks = add(go, tr("Disks and Folders"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)});
    connect(commands_.disks, &QAction::triggered, this, [&m] { m.showDisks(); });

    QMenu* item = menuBar()->addMenu(tr("Item"));
    // A bare Space is a shortcut for the whole window. A focused text field still gets to type it,
    // because Qt offers the key to the field before the shortcut is tried.
    commands_.quickLook = add(item, tr("Preview"), {QKeySequence(Qt::Key_Space)});
    connect(commands_.quickLook, &QAction::triggered, this, [&m] { m.quickLook(); });
    commands_.reveal = add(item, tr("Reveal in File Manager"), {QKeySequence(Qt::CTRL | Qt::Key_R)});
    connect(commands_.reveal, &QAction::triggered, this, [&m] { m.reveal(m.navigator().itemInQuestion()); });
    commands_.collect = add(item, tr("Collect for Deletion"),
                            {QKeySequence(Qt::CTRL | Qt::Key_Backspace), QKeySequence(Qt::Key_Delete)});
    connect(commands_.collect, &QAction::triggered, this, [&m] { m.collector().collect(m.navigator().itemInQuestion()); });
    item->addSeparator();
    // F5, as file managers refresh; Ctrl+R already reveals.
    commands_.rescanFolder = add(item, tr("Rescan Folder"), {QKeySequence(Qt::Key_F5)});
    connect(commands_.rescanFolder, &QAction::triggered, this, [&m] { m.rescanFolder(m.navigator().focus()); });

    QMenu* tools = menuBar()->addMenu(tr("Tools"));
    commands_.findDuplicates = add(tools, tr("Find Duplicates…"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)});
    connect(commands_.findDuplicates, &QAction::triggered, this, [this, &m] {
        auto* sheet = new DuplicatesSheet(m, this, map_);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->show();
    });

    QMenu* help = menuBar()->addMenu(tr("Help"));
    QAction* about = help->addAction(tr("About Orbisight"));
    connect(about, &QAction::triggered, this, [this] { showAbout(this); });

    // A menu added to the bar has to be listed here too, or Escape in it falls back to QMenu's own
    // handling.
    for (QMenu* menu : {file, edit, view, go, item, tools, help})
        new EscapeClosesMenu(menu);

    // Escape leaves the focus for its parent; it is not a menu item.
    commands_.escape = new QAction(this);
    commands_.escape->setShortcut(QKeySequence(Qt::Key_Escape));
    commands_.escape->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works only once its action belongs to a widget. No menu holds this one, so it is
    // attached to the window itself.
    addAction(commands_.escape);
    // One press does one thing, the first that applies from the top. With the finder open over a
    // subfolder while a rescan runs, the first Escape closes the finder, the next cancels the
    // rescan, and one after it has ended goes to the parent. At the topmost folder with nothing
    // open, it does nothing.
    connect(commands_.escape, &QAction::triggered, this, [this, &m] {
        if (m.collector().deletion().kind == Deletion::Kind::countdown)
            m.collector().stopDelete();   // Escape stops a deletion before it starts, as Stop does
        else if (m.finder().isOpen())
            m.finder().close();
        else if (m.smallItems().folder())
            m.smallItems().stop();
        else if (map_->largestFiles()->isVisible())
            map_->largestFiles()->toggle();
        else if (m.folderRefresh().running())
            m.cancelRescanFolder();
        else if (m.screen() == Screen::map && m.navigator().focus() && m.navigator().focus()->parent())
            m.navigator().navigate(m.navigator().focus()->parent(), Navigator::History::record, Navigator::Motion::animated);
    });
}

// Brings the enabled state of the commands in line with the model. Disabling an action also turns
// off its shortcuts, so this governs the keys as well as the menu. The two collector commands are
// not handled here; buildMenus connects them to their own signals.
void MainWindow::updateCommands()
{
    const bool idle = model_.canStartScan();
    const bool map = model_.screen() == Screen::map;
    commands_.scanFolder->setEnabled(idle);
    commands_.scanServer->setEnabled(idle);
    commands_.scanHome->setEnabled(idle);
    commands_.rescanFolder->setEnabled(map && idle);
    commands_.back->setEnabled(map && model_.navigator().canGoBack());
    commands_.forward->setEnabled(map && model_.navigator().canGoForward());
    // The same condition the handler in buildMenus checks before it navigates.
    commands_.enclosing->setEnabled(map && model_.navigator().focus() && model_.navigator().focus()->parent());
    commands_.disks->setEnabled(true);
    commands_.quickLook->setEnabled(map && model_.itemsAreHere());
    commands_.reveal->setEnabled(map && model_.itemsAreHere());
    // Nothing of an imported scan is collected, by the menu or by its keys.
    commands_.collect->setEnabled(map && model_.current() && !model_.current()->importedFrom());
    const bool compared = map && model_.changes().comparison();
    commands_.showChanges->setEnabled(compared);
    commands_.grewMost->setEnabled(compared);
    // With a comparison the text is empty. Without one it is the model's own refusal if it gives
    // one, else the general hint. The View menu shows it, having tooltips turned on.
    const QString why = compared ? QString() : model_.changes().refusal().value_or(tr("needs a second scan of this folder"));
    commands_.showChanges->setToolTip(why);
    commands_.grewMost->setToolTip(why);
    commands_.find->setEnabled(map);
    commands_.largestFiles->setEnabled(map);
    commands_.colourByType->setEnabled(map);
    // As for collecting, there has to be a current scan and it must not be an imported one.
    commands_.findDuplicates->setEnabled(map && model_.current() && !model_.current()->importedFrom());
}

// Finds an action by its exact title as shown, so in the language in use and with its ellipsis:
// "Find…" matches where "Find" does not. Only the menus directly on the bar are searched, in their
// order, and the first match wins. The Escape action is in none of them and is never found;
// callers have to expect null.
QAction* MainWindow::command(const QString& title) const
{
    for (QAction* menu : menuBar()->actions())
        if (menu->menu())
            for (QAction* action : menu->menu()->actions())
                if (action->text() == title)
                    return action;
    return nullptr;
}
