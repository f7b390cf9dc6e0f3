#pragma once
// What orbisight-scan prints of a scan: the text report, the JSON document, the volumes.

#include "Model/tree/FSNode.h"
#include "Model/walk/ScanRules.h"
#include "Model/walk/Unreadable.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string_view>

// What a report prints, whether the tree came from a walk or from a file.
struct Report {
    QString path;          // as text; its bytes are the root's name in the tree
    std::shared_ptr<FSTree> tree;
    std::int64_t unreadable = 0;
    std::int64_t scannedBytes = 0;
    double seconds = 0;
    UnreadableFolders unreadableFolders;
    ScanRules rules;
};

// How much of the tree the text report shows.
struct ReportDepth {
    int depth = 2;   // levels below the root
    int top = 10;    // largest children a folder
    bool quiet = false;
};

// Names are the file system's bytes: shown as text, with control characters escaped so
// that one name is always one line.
QString shown(const QString& name);
// Appends `s` as a JSON string. Reports stream their JSON by hand: a tree of millions of
// nodes should not become a QJsonObject.
void jsonText(QByteArray& out, const QString& s);
// Appends `"key":…` for a name or path held as the file system's bytes. Bytes that are UTF-8
// are the string; others read as text with U+FFFD for each stray byte, and
// `"keyBytes":"…"` follows with the exact bytes in base64, so that they can be had back.
void jsonName(QByteArray& out, const char* key, std::string_view bytes);
// The space the volume counts as used that the walk did not reach, when the tree holds it:
// it is the root's "hidden space" child, and not part of the total du would print.
std::int64_t hiddenSpace(const FSTree& tree);

// The totals, the unreadable folders, the rules, then the largest items `depth` levels deep.
void printText(const Report& r, const ReportDepth& depth);
// The whole tree as one JSON document.
void printJson(const Report& r);
// The mounted volumes, one a line.
void printVolumes();
