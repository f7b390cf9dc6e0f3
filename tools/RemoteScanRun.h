#pragma once
// orbisight-scan's scan of a folder on a server: `ssh://[user@]host[:port]/path`.

#include "Model/walk/ScanRules.h"
#include "ScanReport.h"

#include <string>

struct RemoteRun {
    std::string url;
    ScanRules rules;
    bool save = false, json = false, quiet = false;
    int largest = 0;
    ReportDepth depth;
    int waitSeconds = 30;   // a server silent this long is given up
    std::string exportTo;   // a file to write the scan to as a JSON export, "-" for standard output
};

// Prints (and with `save` keeps) the scan, or with `exportTo` writes it as an export only;
// the process's exit status: 0, 1 when the scan failed or was refused (nothing is kept or
// written then), 2 for a bad address, 130 when interrupted.
int runRemoteScan(const RemoteRun& run);
