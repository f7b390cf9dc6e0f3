/*
 * Fills a menu with the actions for one node, each of which calls back into the model when chosen.
 * What is enabled is decided once, while the menu is built, so a menu should be filled just before
 * it is shown. The model is guarded by a QPointer but the node is a plain pointer, so the caller
 * must see that the tree stays alive while the menu is open.
 */
#include "Views/sidebar/NodeMenu.h"

#include "Model/session/AppModel.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

void addNodeMenuItems(QMenu& menu, AppModel& model, FSNode* node)
{
    if (!node)
        return;
    // The menu may outlive a model that goes away while it is open.
    QPointer<AppModel> m(&model);
    // A server's items are not on this machine.
    const bool here = model.itemsAreHere();
    // The menu is also the context of the connection, so the handler goes away with it.
    menu.addAction(QCoreApplication::translate("NodeMenu", "Reveal in File Manager"), &menu, [m, node] {
        if (m)
            m->reveal(node);
    })->setEnabled(here);
    menu.addAction(QCoreApplication::translate("NodeMenu", "Open"), &menu, [m, node] {
        if (m)
            m->openItem(node);
    })->setEnabled(here);
    menu.addAction(QCoreApplication::translate("NodeMenu", "Preview"), &menu, [m, node] {
        if (m)
            m->preview(node);
    })->setEnabled(here);
    if (node->isDir()) {
        menu.addAction(QCoreApplication::translate("NodeMenu", "Zoom In"), &menu, [m, node] {
            if (m)
                m->navigator().navigate(node, Navigator::History::record, Navigator::Motion::animated);
        });
    }
    menu.addAction(QCoreApplication::translate("NodeMenu", "Copy Path"), &menu, [m, node] {
        if (m)
            m->copyPath(node);
    });
    if (node->isDir()) {
        QAction* rescan = menu.addAction(QCoreApplication::translate("NodeMenu", "Rescan Folder"), &menu, [m, node] {
            if (m)
                m->rescanFolder(node);
        });
        // Asked of the model and not of the folder: rescanning is greyed out while no scan can be
        // started.
        rescan->setEnabled(model.canStartScan());
    }
    menu.addSeparator();
    QAction* collect = menu.addAction(QCoreApplication::translate("NodeMenu", "Collect for Deletion"), &menu, [m, node] {
        if (m)
            m->collector().collect(node);
    });
    collect->setEnabled(model.canCollect(node));
}
