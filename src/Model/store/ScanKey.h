#pragma once
// What the window keys a scan by: its path for a scan walked here, and the path marked as
// imported for a scan read from a file (an export, a copied scan file). An import is a scan of
// its own: it never takes the place of the walked scan of the same path, nor that one its
// place, in the window's lists, in the store or when the window starts.
//
// A walked scan's key is its path, a clean absolute path that starts with "/": no import's key
// can be one.

#include "Model/walk/ScanResult.h"
#include "Model/store/StoreIndex.h"

#include <QString>

namespace ScanKey {

inline const QString importedMark = QStringLiteral("imported:");

inline QString of(const QString& path, bool imported)
{
    return imported ? importedMark + path : path;
}
inline QString of(const ScanResult& result)
{
    return of(result.path(), result.importedFrom().has_value());
}
inline QString of(const StoreIndex::Entry& entry)
{
    return of(entry.path, entry.importedFrom.has_value());
}
inline bool imported(const QString& key)
{
    return key.startsWith(importedMark);
}
// The scanned path the key names.
inline QString path(const QString& key)
{
    return imported(key) ? key.mid(importedMark.size()) : key;
}

} // namespace ScanKey
