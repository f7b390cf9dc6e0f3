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
};

// Prints (and with `save` keeps) the scan; the process's exit status: 0, 1 when the scan
// failed or was refused (nothing is kept then), 2 for a bad address, 130 when interrupted.
int runRemoteScan(const RemoteRun& run);
