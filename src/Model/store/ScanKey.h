#pragma once
// What the window keys a scan by: its path for a scan walked here, the path marked as
// imported for a scan read from a file (an export, a copied scan file), and
// "ssh://user@host[:port]/path" for a scan read from a server, and the path marked as read
// with root's rights for a scan made as administrator. Each is a scan of its own: an import
// never takes the place of the walked scan of the same path, nor that one its place, a scan
// as administrator is compared only with the previous one made so, and two servers' "/" keep
// two histories, in the window's lists, in the store or when the window starts.
//
// A walked scan's key is its path, a clean absolute path that starts with "/": no other kind
// of key can be one, so the keys earlier versions kept read as they did.

#include "Model/walk/ScanResult.h"
#include "Model/store/StoreIndex.h"

#include <QString>

#include <optional>

namespace ScanKey {

inline const QString importedMark = QStringLiteral("imported:");
inline const QString serverMark = QStringLiteral("ssh://");
inline const QString administratorMark = QStringLiteral("admin:");

inline QString of(const QString& path, bool imported)
{
    return imported ? importedMark + path : path;
}
// A scan of `path` on this machine made with root's rights.
inline QString madeAsAdministrator(const QString& path)
{
    return administratorMark + path;
}
// A server's scan: `destination` is "user@host[:port]".
inline QString onServer(const QString& destination, const QString& path)
{
    return serverMark + destination + path;
}
inline QString of(const QString& path, bool imported, const std::optional<ScanServer>& server)
{
    return server ? onServer(server->destination, path) : of(path, imported);
}
inline QString of(const QString& path, bool imported, const std::optional<ScanServer>& server, bool administrator)
{
    return administrator && !imported && !server ? madeAsAdministrator(path) : of(path, imported, server);
}
inline QString of(const ScanResult& result)
{
    return of(result.path(), result.importedFrom().has_value(), result.server(), result.rules().asAdministrator);
}
inline QString of(const StoreIndex::Entry& entry)
{
    return of(entry.path, entry.importedFrom.has_value(), entry.server, entry.rules.asAdministrator);
}
inline bool asAdministrator(const QString& key)
{
    return key.startsWith(administratorMark);
}
inline bool imported(const QString& key)
{
    return key.startsWith(importedMark);
}
inline bool onServer(const QString& key)
{
    return key.startsWith(serverMark);
}
// Of a server's key: "user@host[:port]"; empty for other keys.
inline QString server(const QString& key)
{
    if (!onServer(key))
        return {};
    const QString rest = key.mid(serverMark.size());
    return rest.left(rest.indexOf(QLatin1Char('/')));
}
// The scanned path the key names (on the server, for a server's key).
inline QString path(const QString& key)
{
    if (imported(key))
        return key.mid(importedMark.size());
    if (asAdministrator(key))
        return key.mid(administratorMark.size());
    if (onServer(key)) {
        const QString rest = key.mid(serverMark.size());
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        return slash < 0 ? QStringLiteral("/") : rest.mid(slash);
    }
    return key;
}

} // namespace ScanKey
