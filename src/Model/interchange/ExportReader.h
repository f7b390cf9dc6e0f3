// The room "interchange": other programs' formats: the JSON export read (ExportReader, its
// unpacked stream) and written (ExportWriter), and the opening of a scan made elsewhere
// (ScanFileOpening); later, the streams of remote and administrator scans. It may use
// "store", "walk", "tree" and "base".

#pragma once

#include "Model/tree/FSNode.h"
#include "Model/walk/Unreadable.h"
#include "Model/walk/WalkSink.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Reads a file in the JSON export format (written by ncdu, gdu or Orbisight) into a size
// tree as a walk would have built it: small items folded, each hard-linked file counted
// once, unreadable folders marked, folders left out by the exporter left out here too.
// The file is read as a stream with an explicit stack, so neither its size nor its depth
// costs more than the folded tree; anything malformed or hostile is refused with the reason.
// The tree keeps the root's device and each item its inode, where the export gives them, as a
// walk keeps them: what is read from a scan of this machine can be checked item by item
// before a deletion (imports are never deleted: the file may come from anywhere).
namespace ExportReader {

// Folders nested deeper than this are refused: the scan file's own limit.
constexpr int maxDepth = 4096;
// No name, key or gap between two tokens is longer than this.
constexpr std::int64_t maxTokenBytes = 1 << 20;

struct Imported {
    std::shared_ptr<FSTree> tree;         // the root's name is the exported root path, cleaned
    std::optional<QDateTime> date;        // the export's timestamp, when it has one
    UnreadableFolders unreadableFolders;  // reasons unknown: the format does not keep them
};

struct Result {
    std::optional<Imported> imported;
    QString error;                        // what is wrong, when nothing was imported
};

// No export is dated before this, nor more than a day after the time it is read.
inline const QDateTime earliestDate = QDateTime(QDate(1990, 1, 1), QTime(0, 0), Qt::UTC);

// Reads `fd` to its end, plain or compressed with gzip or zstd. The root comes back as a clean
// absolute path; a relative root, one with "..", two entries of one folder with the same
// name, or a date before 1990 or more than a day after `now` is refused.
// `sink`, when given, is told of every entry as a walk tells it (an export being written).
Result read(int fd, const QDateTime& now = QDateTime::currentDateTimeUtc(), WalkSink* sink = nullptr);
}
