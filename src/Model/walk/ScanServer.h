#pragma once

#include <QString>

// The server a scan was read from over ssh: where (as ssh takes it, "user@host[:port]", with
// the user the server named) and which program there wrote the stream ("ncdu").
struct ScanServer {
    QString destination;
    QString program;
    bool operator==(const ScanServer&) const = default;
};
