#pragma once
// The desktop's commands on an item of the scan on screen: showing it in the file manager,
// opening it, copying its path; each one that the desktop cannot do is told in a notice.

#include "Model/base/DesktopServices.h"
#include "Model/session/Notice.h"
#include "Model/tree/FSNode.h"
#include "Model/walk/ScanServer.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>

class ItemActions : public QObject {
    Q_OBJECT
public:
    ItemActions(Desktop& desktop, Notice& notice, QObject* parent = nullptr)
        : QObject(parent), desktop_(desktop), notice_(notice)
    {
    }

    // Whether the commands act on `node`: hidden space is no item on disk.
    static bool isItem(const FSNode* node) { return node && node->kind() != FSNode::Kind::hidden; }

    void reveal(FSNode* node);
    // Reveals a path that is not a node of the tree (an unreadable folder).
    void revealPath(const std::string& path);
    void open(FSNode* node);
    // Opens a path that is not a node of the tree (an item folded into smaller objects).
    void openPath(const std::string& path);
    // For an item of a server's scan: "user@host:path", as scp takes it.
    void copyPath(FSNode* node, const std::optional<ScanServer>& server = std::nullopt);

private:
    // Reveals `path`, saying so in a notice naming `name` when no file manager shows it.
    void revealNative(const std::string& path, const QString& name);

    Desktop& desktop_;
    Notice& notice_;
};
