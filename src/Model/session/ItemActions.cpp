/*
 * Turns an item or a bare path into a call on the desktop, and a failure into a timed notice.
 * Nodes are checked with isItem() before they are revealed or opened, paths for being empty. The
 * desktop gets the file system's own bytes, while the notices use a decoded name. Opening reports
 * failure by its return value, revealing through a callback.
 */
#include "Model/session/ItemActions.h"

#include "Model/interchange/RemoteCommand.h"

#include "Model/tree/Format.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

void ItemActions::reveal(FSNode* node)
{
    if (isItem(node))
        revealNative(node->nativePath(), node->displayName());
}

void ItemActions::revealPath(const std::string& path)
{
    if (!path.empty())
        revealNative(path, Fmt::folderName(QFile::decodeName(QByteArray::fromStdString(path))));
}

void ItemActions::revealNative(const std::string& path, const QString& name)
{
    QPointer<ItemActions> self(this);
    // The callback keeps its own copy of the name and a weak pointer, so it needs neither the node
    // nor this object to be alive when it runs.
    desktop_.reveal(path, [self, name] {
        if (self)
            self->notice_.flash(QCoreApplication::translate("ItemActions", "Could not show “%1”: no file manager answered.").arg(name), 7);
    });
}

void ItemActions::open(FSNode* node)
{
    // The order matters: isItem() turns away null before the node is read, and a node that is no
    // item raises no notice.
    if (isItem(node) && !desktop_.open(node->nativePath()))
        notice_.flash(QCoreApplication::translate("ItemActions", "Could not open “%1”: no application is set to open it.").arg(node->displayName()), 7);
}

void ItemActions::openPath(const std::string& path)
{
    if (!path.empty() && !desktop_.open(path))
        notice_.flash(QCoreApplication::translate("ItemActions", "Could not open “%1”: no application is set to open it.")
                          .arg(Fmt::folderName(QFile::decodeName(QByteArray::fromStdString(path)))), 7);
}

void ItemActions::copyPath(FSNode* node, const std::optional<ScanServer>& server)
{
    if (!node)
        return;
    // The copied text is built from path(), not from the native bytes that reveal() and open()
    // pass on.
    desktop_.copyText(server ? RemoteFolder::copyText(QString::fromLatin1(RemoteFolder::scheme) + server->destination, node->path())
                             : node->path());
    notice_.flash(QCoreApplication::translate("ItemActions", "Path copied"), 3.5);
}
