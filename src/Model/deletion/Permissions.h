#pragma once

#include <QString>
#include <QStringList>

// What the user may do and see: the places never collected for deletion, and whether the
// system lets the program read everything.
namespace Permissions {

// The per-user places that decide what is protected.
struct Places {
    QString home;            // the user's home folder, without a trailing slash
    QString executable;      // the running program's file
    QStringList userFolders; // Desktop, Documents, Downloads, ... wherever xdg-user-dirs puts them

    // The places of this user and this process.
    static Places current();
    // The same without the user's folders, which are read from a file in the home folder:
    // these are known without waiting for any disk.
    static Places withoutUserFolders();
};

// Whether `path` is the root, a system folder, one of the user's standard folders itself
// or the program. Plain, case-sensitive text comparison: the path is taken as given.
bool isProtected(const QString& path, const Places& places);
bool isProtected(const QString& path);

// Linux has no gate on reading other folders: always true.
bool hasFullDiskAccess();
// Nothing to open on Linux.
void openFullDiskAccessSettings();

}
