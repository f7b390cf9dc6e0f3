#pragma once
// Reads the records GNU find writes with `-printf` (FindRecords::format) into a size tree as
// a walk of the same folder would have built it: the same folding, each hard-linked file
// counted once under the name whose path sorts first, the scan's exclusions applied, other
// devices left out. The stream must end with the closing record the server's shell writes
// once find has finished ("E", find's exit status): a stream cut short is refused, as is
// anything that is not such records in find's order.

#include "Model/interchange/ExportReader.h"
#include "Model/interchange/StreamCounters.h"
#include "Model/walk/ScanRules.h"
#include "Model/walk/WalkSink.h"

#include <string>

namespace FindRecords {

// Type, device, inode, link count, 512-byte blocks, apparent size, path; each NUL-ended.
inline constexpr const char* format = "%y\\0%D\\0%i\\0%n\\0%b\\0%s\\0%p\\0";
// The closing record's type.
inline constexpr char endType = 'E';

// Reads `fd` to its end. `root` is the path find was given, as it prints it. The result's
// date is unset (the stream carries none). `sink`, when given, is told of every entry as a
// walk tells it (an export being written), the root's name being its path.
ExportReader::Result read(int fd, const std::string& root, const ScanRules& rules, StreamCounters* counters = nullptr,
                          WalkSink* sink = nullptr);

} // namespace FindRecords
