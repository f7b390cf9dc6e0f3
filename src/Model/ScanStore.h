#pragma once

#include "Model/FSNode.h"
#include "Model/ScanResult.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Finished scans on disk: one scan file per scanned path and "index.json" listing them,
// newest first. Every write happens on one low-priority serial worker, in order; reads
// happen on the caller's thread and see whole files only, since writes are atomic.
// Other programs (orbisight-scan --save) share the folder: every change of the index
// holds an advisory lock on "index.lock" and re-reads the index under it.
namespace ScanStore {

struct Entry {
    QString path;                       // the key: at most one entry per path
    QString title;
    QDateTime date;
    std::optional<QString> volumePath;
    std::int64_t size = 0;
    std::int64_t unreadable = 0;
    std::int64_t scannedBytes = 0;
    QString file;                       // the scan file's name in folder()

    bool operator==(const Entry&) const = default;
};

// "Orbisight/Scans" in the user's data folder, created when missing.
QString folder();
// "0123456789abcdef.obscan": the 64-bit FNV-1a hash of the path's bytes.
QString fileName(const QString& path);
// The saved scans whose files exist, in stored order; an entry that cannot be read is left
// out of the list but stays in the file. A damaged index is rebuilt as by readIndex.
std::vector<Entry> loadIndex();
struct Index {
    std::vector<Entry> entries;
    int recovered = 0;   // scans listed again from their files, the index being damaged
};
// loadIndex, but an index that is not JSON is first moved aside ("index.json.damaged-
// 20260131-142501") and rebuilt from the scan files in the folder.
Index readIndex();
// Called on the worker when a save wrote nothing, with the cause ("No space left on device").
using SaveFailed = std::function<void(const QString& reason)>;
// Encodes the tree here and now; writes the file and the index later, on the worker. The
// save is all or nothing: on any failure the old file and index stay as they were.
void save(const ScanResult& result, SaveFailed failed = {});
// The saved tree, or nothing when its file is missing or does not load.
std::shared_ptr<FSTree> load(const Entry& entry);
// Deletes the scan file of `path` and its index entry, on the worker.
void remove(const QString& path);
// Blocks until every queued write has finished, or for at most `msecs` when that is not
// negative; false when writes are still going (a data folder on a mount that hangs).
bool waitForWrites(int msecs = -1);

// The index's own JSON form: compact, keys in the order of Entry.
QByteArray encodeIndex(const std::vector<Entry>& entries);
// The entries that read well; nothing when the text is not a JSON array.
std::optional<std::vector<Entry>> decodeIndex(const QByteArray& json);

} // namespace ScanStore
