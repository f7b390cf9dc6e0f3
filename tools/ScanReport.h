#pragma once
// What orbisight-scan prints of a scan: the text report, the JSON document, the volumes.

#include "Model/FSNode.h"
#include "Model/ScanRules.h"
#include "Model/Unreadable.h"

#include <QString>

#include <cstdint>
#include <memory>

// What a report prints, whether the tree came from a walk or from a file.
struct Report {
    QString path;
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

// The totals, the unreadable folders, the rules, then the largest items `depth` levels deep.
void printText(const Report& r, const ReportDepth& depth);
// The whole tree as one JSON document.
void printJson(const Report& r);
// The mounted volumes, one a line.
void printVolumes();
