#pragma once
// What `orbisight-scan --largest N` prints: the largest files of a scan, largest first.

#include "ScanReport.h"

enum class LargestFormat { text, json };

// The `count` largest files of the report's tree with their paths below its root: as
// lines of text, or as `{"path", "files": [{"path", "size"}]}` with sizes in bytes.
void printLargest(const Report& r, int count, LargestFormat format);
