#pragma once
// Scan roots are canonical paths, so that a scan's path, its saved file and the protected
// places all see the same real path whatever the user typed or dropped.
//
// A path need not be UTF-8: the byte forms keep a root's own bytes from the command line to
// the walk, where text would turn a byte that is not UTF-8 into U+FFFD and name another
// folder, or none.

#include <QString>

#include <optional>
#include <string>

namespace RootPath {
// Absolute, without a trailing slash, "." or "..", worked out without touching the file
// system (relative paths are taken from the working folder).
QString clean(const QString& path);
std::string clean(const std::string& path);
// The real path (`realpath`): `clean` and every symbolic link resolved. Nothing when the
// path does not exist. Touches the file system: call it off the main thread.
std::optional<QString> canonical(const QString& path);
std::optional<std::string> canonical(const std::string& path);
}
