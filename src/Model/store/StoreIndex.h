#pragma once
// "index.json", the list of the scans in the store: its JSON form and reading it from the
// store folder. A reader that lists only the newest scans parses only those entries.

#include "Model/walk/ScanRules.h"
#include "Model/walk/ScanServer.h"
#include "Model/store/StoreFiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace StoreIndex {

// The scan a newer scan of the same path replaced, kept to show what changed since.
struct Previous {
    QDateTime date;
    std::int64_t size = 0;
    QString file;   // its scan file's name in the store folder

    bool operator==(const Previous&) const = default;
};

struct Entry {
    QString path;                       // with `imported()` and `server`, the key (ScanKey)
    QString title;
    QDateTime date;
    std::optional<QString> volumePath;
    std::int64_t size = 0;
    std::int64_t unreadable = 0;
    std::int64_t scannedBytes = 0;
    QString file;                       // the scan file's name in the store folder
    ScanRules rules;                    // kept only when not the defaults: older readers skip them
    std::optional<QString> importedFrom;   // the file the scan was read from; older readers skip it
    std::optional<Previous> previous;      // older readers skip it; none when it is absent
    QUuid id;                              // of the scan (ScanResult::id); null in older entries
    // The server the scan was read from; `path` is on it. Such an entry has `importedFrom`
    // too, so that older readers take it as an import: never deleted from, never walked here.
    std::optional<ScanServer> server;
    QJsonObject unknown;                   // keys a newer version wrote, written back as they were

    bool imported() const { return importedFrom.has_value(); }
    bool operator==(const Entry&) const = default;
};

// Whether a scan's date is one a scan can have: from 1990 on and not more than a day ahead of
// this machine's clock.
bool plausibleDate(const QDateTime& date);
// The date an entry's JSON gives, plausible or not; nothing when it gives none.
std::optional<QDateTime> dateOf(const QByteArray& json);
// Whether `path` is a key a saved scan can have: absolute, without "." or "..", empty names or
// a trailing slash.
bool cleanAbsolute(const QString& path);
// One entry's JSON object alone, as the index holds it, and back (the scan file's header).
QByteArray encodeEntry(const Entry& entry);
std::optional<Entry> decodeEntry(const QByteArray& json);

// The index's own JSON form: compact, keys in the order of Entry.
QByteArray encode(const std::vector<Entry>& entries);
// The entries that read well; nothing when the text is not a JSON array.
std::optional<std::vector<Entry>> decode(const QByteArray& json);

// A file name from the index is outside input: it must name a file in the folder itself.
bool plainFileName(const QString& name);

QString path(const QString& folder);

// The index as stored: the entries this version reads, and those it cannot (a wrong type,
// a file name that leaves the folder), kept as their JSON so that a write under the lock
// puts them back as they were: only the user removes entries.
struct Stored {
    std::vector<Entry> entries;
    std::vector<QByteArray> undecoded;
    std::size_t unread = 0;   // entries past the ones a reader asked for, kept whole in `undecoded`
};

// The first `decoded` elements are parsed and read; the rest are kept as their bytes.
std::optional<Stored> decodeStored(const QByteArray& json, std::size_t decoded = std::size_t(-1));
QByteArray encodeStored(const Stored& stored);

enum class State { missing, damaged, unreadable, read };

struct File {
    State state = State::missing;
    Stored stored;
    QString cause;   // why the file could not be read, when it could not
};

// The index in `folder` as it stands. Only a regular file is read: a pipe under its name
// must not hold up the start.
File read(const QString& folder, std::size_t decoded = std::size_t(-1));
// Writes the whole index, all or nothing.
StoreFiles::Failure write(const QString& folder, const Stored& stored);

} // namespace StoreIndex
