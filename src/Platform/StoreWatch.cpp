/*
 * Runs every registered handler, in order of registration, whenever the watched folder changes.
 */
#include "Platform/StoreWatch.h"

#include <QDir>

FolderStoreWatch::FolderStoreWatch(const QString& folder, QObject* parent) : QObject(parent)
{
    // The watcher takes only paths that exist, so this comes first.
    QDir().mkpath(folder);
    watcher_.addPath(folder);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        for (const auto& handler : handlers_)
            handler();
    });
}

void FolderStoreWatch::onChanged(std::function<void()> handler)
{
    handlers_.push_back(std::move(handler));
}
