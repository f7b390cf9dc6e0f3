#pragma once

#include <QIcon>
#include <QString>

// Icons of the rows and display names of paths, looked up once and kept for the life of
// the process: a folder renamed on disk keeps its old name on screen until the next start.
// Main thread only, so nothing here touches the file system: a mount point that hangs
// would freeze the window.
namespace IconCache {
enum class IconKind { drive, folder };
// The desktop's drive or folder icon; without an icon theme that has one, the icon from
// the Adwaita theme, and without that a drawn one. Never null.
QIcon icon(IconKind kind);
// The last component of the path; "/" for the root.
QString displayName(const QString& path);
}
