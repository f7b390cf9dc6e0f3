#pragma once

#include "Model/base/DesktopServices.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

// Changes to the saved scans' folder. Every save and removal renames a file into place
// there, which the folder's inotify watch reports; the folder is made if it is missing, so
// the first save of another program is seen too.
class FolderStoreWatch : public QObject, public StoreWatch {
    Q_OBJECT
public:
    explicit FolderStoreWatch(const QString& folder, QObject* parent = nullptr);

    void onChanged(std::function<void()> handler) override;

private:
    QFileSystemWatcher watcher_;
    std::vector<std::function<void()>> handlers_;
};
