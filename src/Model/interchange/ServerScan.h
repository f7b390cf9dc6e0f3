#pragma once
// A finished scan of a server's folder as the window and orbisight-scan keep it: keyed by
// the folder's real path there and the user the server named, marked with the server and the
// program it ran, and as read from elsewhere, so that none of its items is deleted here.

#include "Model/interchange/RemoteCommand.h"
#include "Model/interchange/StreamScan.h"
#include "Model/walk/ScanResult.h"

#include <QDateTime>

#include <memory>

namespace ServerScan {

// What older versions, which know no server, show it as: "ssh://user@host with ncdu".
QString importedFrom(const ScanServer& server);
// What the scan's heading and row say of where it came from: "scanned on orbitest with ncdu".
QString origin(const ScanServer& server);
// Nothing unless the stream was complete and announced.
std::shared_ptr<ScanResult> result(const SshDestination& destination, const StreamScan::Outcome& outcome,
                                   const ScanRules& rules, QDateTime date = QDateTime::currentDateTimeUtc());
// The destination to connect to again for a server's scan, as it was spelled.
std::optional<SshDestination> destinationOf(const ScanServer& server);

} // namespace ServerScan
