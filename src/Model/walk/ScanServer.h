#pragma once

#include <QString>

// The server a scan was read from over ssh: where (as ssh takes it, "user@host[:port]", with
// the user the server named) and which program there wrote the stream ("ncdu").
struct ScanServer {
    QString destination;
    QString program;

    // "orbitest", "orbitest:2222": the user left out.
    QString host() const { return destination.mid(destination.lastIndexOf(QLatin1Char('@')) + 1); }
    bool operator==(const ScanServer&) const = default;
};
