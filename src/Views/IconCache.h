#pragma once

#include <QIcon>
#include <QString>

// Icons and display names of paths, looked up once per path and kept for the life of the
// process: a folder renamed on disk keeps its old name on screen until the next start.
// Main thread only.
namespace IconCache {
// The desktop's icon for the item; without an icon theme that has one, a drive or folder
// icon from the Adwaita theme, and without that a drawn one. Never null.
QIcon icon(const QString& path);
// The last component of the path; "/" for the root.
QString displayName(const QString& path);
}
