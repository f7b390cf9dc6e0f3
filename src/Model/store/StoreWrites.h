#pragma once
// The store's changes on disk, each all or nothing and under the index's lock: a scan saved
// with the key's history (the scan it replaces kept as its previous), the deleted items
// taken out of a saved scan, a key forgotten with its files.

#include "Model/store/StoreFiles.h"
#include "Model/store/StoreIndex.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace StoreWrites {

// The header of a scan file as the store writes it: the entry, so that a lost index can be
// rebuilt from the files. Room is left for what the save adds under the lock (the previous scan).
constexpr std::uint32_t headerRoom = 1024;

// The header block of `entry` for the encoded scan `bytes` whose header starts at `headerAt`,
// in the room the encoding left; nothing when the bytes have no header.
std::optional<QByteArray> headerFor(const StoreIndex::Entry& entry, const QByteArray& bytes, std::size_t headerAt);

// Why an entry cannot be saved, if it cannot: its key must be a clean absolute path, so that
// no other spelling of a path stands beside (or replaces) its scan, and its date one a scan can have.
StoreFiles::Failure unsavable(const StoreIndex::Entry& entry);

// Writes the scan file, then the index with its entry in front, both or neither: the index
// is read again under the lock, so changes made meanwhile by other programs are kept. A scan
// older than the one saved under its key fails with ScanStore::newerScanSaved.
StoreFiles::Failure store(const QString& dir, const StoreIndex::Entry& entry, const QByteArray& bytes, std::size_t headerAt);

// Takes the items at `relativePaths` out of the newest saved scan of the key, its totals
// shrunk; nothing changes when none of them is there.
StoreFiles::Failure removeItems(const QString& dir, const QString& key, const std::vector<std::string>& relativePaths);

// The entry goes from the index first, its files after: a failure never leaves an entry
// whose files are gone.
StoreFiles::Failure forget(const QString& dir, const QString& key);

} // namespace StoreWrites
