#pragma once
// Scan roots are canonical paths, so that a scan's path, its saved file and the protected
// places all see the same real path whatever the user typed or dropped.

#include <QString>

#include <optional>

namespace RootPath {
// Absolute, without a trailing slash, "." or "..", worked out without touching the file
// system (relative paths are taken from the working folder).
QString clean(const QString& path);
// The real path (`realpath`): `clean` and every symbolic link resolved. Nothing when the
// path does not exist. Touches the file system: call it off the main thread.
std::optional<QString> canonical(const QString& path);
}
