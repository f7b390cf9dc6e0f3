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
// What index.json lists now, as it stands on disk, in stored order: nothing when it is
// missing, damaged or unreadable. Entries this version cannot read are left out.
std::vector<Entry> loadIndex();
struct Index {
    std::vector<Entry> entries;        // newest first, at most the limit asked for
    std::size_t more = 0;              // entries past the limit, kept in the store
    int recovered = 0;                 // scans listed again from their files
    int tidied = 0;                    // leftovers of killed saves removed
    std::optional<QString> problem;    // why the index could not be read at all
};
// The index as the window reads it at start, under the lock: a damaged index is moved aside
// ("index.json.damaged-20260131-142501") and rebuilt from the scan files in the folder, as is
// a missing one beside scan files; temporaries and scan files left by saves that were killed
// are removed. Entries whose scan file is missing are listed all the same.
Index readIndex(std::size_t limit = std::size_t(-1));
// Called on the worker when a save wrote nothing, with the cause ("No space left on device").
using SaveFailed = std::function<void(const QString& reason)>;
// Encodes the tree here and now; writes the file and the index later, on the worker. The
// save is all or nothing: on any failure the old file and index stay as they were.
void save(const ScanResult& result, SaveFailed failed = {});
struct Loaded {
    std::shared_ptr<FSTree> tree;   // nothing when the file could not be read
    QString problem;                // why, as a row says it: "its file is missing"
};
// The saved tree of `entry`, from its file.
Loaded read(const Entry& entry);
// read(entry).tree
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
