/*
 * Turns the outcome of a finished remote stream into a ScanResult, and gives the texts that say
 * where it came from. The server's description is derived from the scan's key, so both carry the
 * same user, host and port, and destinationOf parses it back into something to connect to.
 */
#include "Model/interchange/ServerScan.h"

#include <QCoreApplication>

namespace ServerScan {

QString importedFrom(const ScanServer& server)
{
    return QString::fromLatin1(RemoteFolder::scheme) + server.destination + QStringLiteral(" with ") + server.program;
}

QString origin(const ScanServer& server)
{
    return QCoreApplication::translate("ServerScan", "scanned on %1 with %2", "a server, then the program that listed its files").arg(server.host(), server.program);
}

std::shared_ptr<ScanResult> result(const SshDestination& destination, const StreamScan::Outcome& outcome,
                                   const ScanRules& rules, QDateTime date)
{
    // A stream can break off before its end or before its announcement, and either leaves nothing
    // to keep.
    if (!outcome.imported || !outcome.announced)
        return nullptr;
    const ExportStream::Announced& announced = *outcome.announced;
    const std::shared_ptr<FSTree>& tree = outcome.imported->tree;
    const QString path = QString::fromUtf8(announced.root.data(), qsizetype(announced.root.size()));
    const QString key = RemoteFolder::key(destination, announced.user, announced.root);
    const ScanServer server{RemoteFolder::hostOfKey(key), announced.program};
    const QString title = scanTitle(path, std::nullopt);
    tree->setTitle(tree->root(), title);
    const UnreadableFolders& unreadable = outcome.imported->unreadableFolders;
    return std::make_shared<ScanResult>(tree, path, std::nullopt, unreadable.total(), tree->root()->size(), title,
                                        std::move(date), unreadable, rules, importedFrom(server), std::nullopt, server);
}

std::optional<SshDestination> destinationOf(const ScanServer& server)
{
    // The reason for a refusal is dropped; the caller sees only an empty result.
    QString error;
    return SshDestination::parse(server.destination, error);
}

} // namespace ServerScan
