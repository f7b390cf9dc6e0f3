#pragma once
// How a server is asked for its scan: through the system's own ssh (so its configuration,
// agent, ProxyJump and known hosts work as in a terminal), compressed, running one line of
// POSIX shell on the server that uses the first scanner it has: orbisight-scan, then ncdu,
// then gdu, then GNU find, which every GNU/Linux server has. Every argument the server's
// shell reads is quoted for it; nothing the server sends is ever run here.

#include "Model/interchange/StreamChild.h"
#include "Model/walk/ScanRules.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>

// Where to connect, as ssh takes it: "host", "user@host", an alias of ~/.ssh/config, with an
// optional ":port".
struct SshDestination {
    QString user;                 // empty: ssh's own choice (its configuration, or our name)
    QString host;
    std::optional<int> port;

    // Refuses what ssh would take as an option or what is not one destination.
    static std::optional<SshDestination> parse(const QString& text, QString& error);
    // "user@host:port" as typed, for the recent destinations and messages.
    QString spelled() const;
    bool operator==(const SshDestination&) const = default;
};

// One folder on one server: `ssh://[user@]host[:port]/path`.
struct RemoteFolder {
    SshDestination destination;
    std::string path = "/";

    static constexpr std::string_view scheme = "ssh://";
    static bool isUrl(std::string_view text) { return text.starts_with(scheme); }
    static std::optional<RemoteFolder> fromUrl(const std::string& url, QString& error);
    // What a finished scan is keyed by: `ssh://user@host[:port]/real/path`, with the user the
    // server named (so an alias and its host's name keep one history).
    static QString key(const SshDestination& destination, const QString& user, const std::string& realPath);
    // The destination part of a key ("user@host:port"), or empty when `key` is not a remote one.
    static QString hostOfKey(const QString& key);
    // A path of a remote scan as scp and the shell show it: "host:path".
    static QString copyText(const QString& key, const QString& path);
};

namespace RemoteCommand {

// `word` as one word of a POSIX shell: in single quotes, each single quote as '\''.
std::string quoted(std::string_view word);
// The line the server's shell runs, its folder as its first argument: announces the
// program, the folder's real path and the user (NUL-ended), then streams the scan.
std::string probeScript(const ScanRules& rules);
// The full remote command: `sh -c SCRIPT orbisight PATH`, each part quoted.
std::string remoteLine(const std::string& path, const ScanRules& rules);

// How ssh asks questions (a password, an unknown host key): through our own helper, shown as
// a dialog, or in the terminal the command runs in.
struct Asking {
    std::string askpassProgram;   // empty: ssh asks in the terminal
};
// Set in the helper's environment: the window's program, started with it and one argument,
// shows that question as a dialog and prints the answer.
inline constexpr const char* askpassMark = "ORBISIGHT_ASKPASS";
// Seconds ssh waits for the connection, and the keep-alive that ends a dead one.
constexpr int connectSeconds = 30;

StreamChild::Command sshCommand(const SshDestination& destination, const std::string& path, const ScanRules& rules,
                                const Asking& asking);

} // namespace RemoteCommand
