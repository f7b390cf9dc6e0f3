#include "Model/interchange/RemoteCommand.h"

#include "Model/interchange/FindRecords.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// A host name, an alias or an address as ssh takes one: no option, no space, nothing a shell
// or ssh's own syntax would read otherwise. IPv6 addresses come in brackets.
bool validHost(const QString& host)
{
    // The first character cannot be a dash, so a host is never taken for an option. A colon is
    // refused too: fe80::1 without brackets loses “1” to the port, and “fe80:” then fails here.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9._%-]*$"));
    static const QRegularExpression v6(QStringLiteral("^\\[[0-9A-Fa-f:.%A-Za-z]+\\]$"));
    return plain.match(host).hasMatch() || v6.match(host).hasMatch();
}

bool validUser(const QString& user)
{
    // An @ may stand inside the name because parse splits at the last one. An empty name does not
    // match, so “@box” is refused.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_.][A-Za-z0-9_.@-]*\\$?$"));
    return re.match(user).hasMatch();
}

// Each word gets a space before it, so the result can directly follow a program's name, and an
// empty list adds nothing.
std::string words(const std::vector<std::string>& list)
{
    std::string out;
    for (const std::string& w : list)
        (out += ' ') += RemoteCommand::quoted(w);
    return out;
}

} // namespace

// Cuts the user off at the last @, then the port at the last colon, and takes what remains as the
// host: “me@corp@box:2222” gives me@corp, 2222 and box. `error` is written only on a refusal.
std::optional<SshDestination> SshDestination::parse(const QString& typed, QString& error)
{
    const QString text = typed.trimmed();
    SshDestination d;
    QString rest = text;
    if (const qsizetype at = rest.lastIndexOf(QLatin1Char('@')); at >= 0) {
        d.user = rest.left(at);
        rest = rest.mid(at + 1);
        if (!validUser(d.user)) {
            error = QCoreApplication::translate("RemoteCommand", "“%1” is not a user name ssh takes").arg(d.user);
            return std::nullopt;
        }
    }
    // A port follows the last colon, outside an IPv6 address's brackets.
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    // In “[::1]:22” no bracket follows the last colon, so 22 is the port; in “[::1]” one does, and
    // the colon belongs to the address.
    if (colon >= 0 && rest.indexOf(QLatin1Char(']'), colon) < 0) {
        bool ok = false;
        // An empty text is no number either, so “box:” is refused rather than read as having no
        // port.
        const int port = rest.mid(colon + 1).toInt(&ok);
        if (!ok || port < 1 || port > 65535) {
            error = QCoreApplication::translate("RemoteCommand", "“%1” is not a port number").arg(rest.mid(colon + 1));
            return std::nullopt;
        }
        d.port = port;
        rest = rest.left(colon);
    }
    d.host = rest;
    if (d.host.isEmpty()) {
        error = QCoreApplication::translate("RemoteCommand", "no server is named");
        return std::nullopt;
    }
    if (!validHost(d.host)) {
        error = QCoreApplication::translate("RemoteCommand", "“%1” is not a server name or address").arg(d.host);
        return std::nullopt;
    }
    return d;
}

QString SshDestination::spelled() const
{
    QString s = user.isEmpty() ? host : user + QLatin1Char('@') + host;
    if (port)
        s += QLatin1Char(':') + QString::number(*port);
    return s;
}

std::optional<RemoteFolder> RemoteFolder::fromUrl(const std::string& url, QString& error)
{
    if (!isUrl(url)) {
        error = QCoreApplication::translate("RemoteCommand", "not an ssh:// address");
        return std::nullopt;
    }
    const std::string rest = url.substr(scheme.size());
    const std::size_t slash = rest.find('/');
    const QString destination = QString::fromStdString(rest.substr(0, slash));
    const auto parsed = SshDestination::parse(destination, error);
    if (!parsed)
        return std::nullopt;
    RemoteFolder folder{*parsed, slash == std::string::npos ? std::string("/") : rest.substr(slash)};
    return folder;
}

QString RemoteFolder::key(const SshDestination& destination, const QString& user, const std::string& realPath)
{
    // The user the server reported replaces the typed one, while host and port stay as typed. The
    // real path has to begin with a slash, since nothing else separates it from the host and
    // hostOfKey cuts there.
    SshDestination named = destination;
    if (!user.isEmpty())
        named.user = user;
    return QString::fromLatin1(scheme) + named.spelled() + QString::fromUtf8(realPath.data(), qsizetype(realPath.size()));
}

QString RemoteFolder::hostOfKey(const QString& key)
{
    if (!key.startsWith(QLatin1String(scheme.data(), qsizetype(scheme.size()))))
        return {};
    const QString rest = key.mid(qsizetype(scheme.size()));
    // With no slash, indexOf gives -1 and left then returns the whole text.
    return rest.left(rest.indexOf(QLatin1Char('/')));
}

QString RemoteFolder::copyText(const QString& key, const QString& path)
{
    QString host = hostOfKey(key);
    // scp's "host:path" has no port: the host alone names the machine.
    if (const qsizetype colon = host.lastIndexOf(QLatin1Char(':')); colon >= 0 && host.indexOf(QLatin1Char(']'), colon) < 0)
        host = host.left(colon);
    return host + QLatin1Char(':') + path;
}

// Inside single quotes the shell gives no character a meaning but the closing quote, so only that
// one is replaced: the quote is closed, an escaped one added and a new one opened. An empty word
// becomes '' and still counts as an argument.
std::string RemoteCommand::quoted(std::string_view word)
{
    std::string out = "'";
    for (const char c : word) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    out += '\'';
    return out;
}

std::string RemoteCommand::probeScript(const ScanRules& rules)
{
    // The two lists differ because the programs take different options; option and pattern are
    // separate entries, so that each is quoted as its own word.
    std::vector<std::string> ours{"--quiet"}, ncdu;
    for (const std::string& pattern : rules.excludes) {
        ours.insert(ours.end(), {"--exclude", pattern});
        ncdu.insert(ncdu.end(), {"--exclude", pattern});
    }
    if (rules.excludeCaches) {
        ours.push_back("--exclude-caches");
        ncdu.push_back("--exclude-caches");
    }
    const bool apparent = rules.measure == ScanRules::Measure::apparentSize;
    if (apparent)
        ours.push_back("--apparent-size");
    // ncdu's export is read by its allocated sizes and gdu takes none of the rules: each is
    // used only when it can follow them. (find cannot tell a cache folder's tag.)
    const bool ncduFits = !apparent;
    // One exclusion or any other departure from the default rules takes gdu out of the script.
    const bool gduFits = rules == ScanRules{};
    std::string s;
    s += "cd -- \"$1\" || exit 3; P=$(pwd -P && echo .) || exit 3; P=${P%??}; ";
    s += "U=$(id -un 2>/dev/null) || U=$LOGNAME; ";
    // The \0 stays an escape for the server's printf to turn into a NUL byte. The three fields are
    // program, path and user, and they have to come before the scanner's own output on the same
    // stream.
    s += "if command -v orbisight-scan >/dev/null 2>&1; then printf 'orbisight-scan\\0%s\\0%s\\0' \"$P\" \"$U\"; ";
    s += "exec orbisight-scan" + words(ours) + " --export - \"$P\"; ";
    if (ncduFits) {
        s += "elif command -v ncdu >/dev/null 2>&1; then printf 'ncdu\\0%s\\0%s\\0' \"$P\" \"$U\"; ";
        s += "exec ncdu -0 -x" + words(ncdu) + " -o- \"$P\"; ";
    }
    // GNU find's listing gives du's total exactly; gdu's export leaves out folder sizes and
    // leaves the first name of a hard-linked file unmarked, so it comes last, for a server
    // whose find cannot -printf (BusyBox).
    s += "elif find / -maxdepth 0 -printf '' >/dev/null 2>&1; then printf 'find\\0%s\\0%s\\0' \"$P\" \"$U\"; ";
    // No exec here, unlike the other branches: the shell must outlive find to write a last record
    // holding its exit status.
    s += std::string("find \"$P\" -xdev -printf ") + quoted(FindRecords::format) + "; ";
    s += std::string("printf '") + FindRecords::endType + "\\0%d\\0' \"$?\"; ";
    if (gduFits) {
        s += "elif command -v gdu >/dev/null 2>&1; then printf 'gdu\\0%s\\0%s\\0' \"$P\" \"$U\"; ";
        s += "exec gdu -n -x -o- \"$P\"; ";
    }
    s += "else echo "
         + quoted(QCoreApplication::translate("RemoteCommand", "this server has none of orbisight-scan, ncdu, GNU find or gdu").toStdString())
         + " >&2; exit 127; fi";
    return s;
}

std::string RemoteCommand::remoteLine(const std::string& path, const ScanRules& rules)
{
    // The word after the script becomes $0 and the path $1, so the path is never part of the
    // script's text. The script contains single quotes of its own, which this second quoting
    // escapes.
    return "sh -c " + quoted(probeScript(rules)) + " orbisight " + quoted(path);
}

StreamChild::Command RemoteCommand::sshCommand(const SshDestination& destination, const std::string& path,
                                               const ScanRules& rules, const Asking& asking)
{
    StreamChild::Command c;
    // No terminal is allocated on the server (-T), which would alter the bytes of the stream.
    // BatchMode=no lets ssh ask questions even where its configuration forbids it, and three
    // unanswered keep-alives 15 seconds apart end a dead connection after about 45 seconds.
    c.argv = {"ssh", "-C", "-T", "-o", "BatchMode=no", "-o", "ConnectTimeout=" + std::to_string(connectSeconds),
              "-o", "ServerAliveInterval=15", "-o", "ServerAliveCountMax=3"};
    if (!destination.user.isEmpty())
        c.argv.insert(c.argv.end(), {"-l", destination.user.toStdString()});
    if (destination.port)
        c.argv.insert(c.argv.end(), {"-p", std::to_string(*destination.port)});
    // The -- ends ssh's options, so they all have to be added before it.
    c.argv.insert(c.argv.end(), {"--", destination.host.toStdString(), remoteLine(path, rules)});
    if (!asking.askpassProgram.empty()) {
        // Our own program, told by `askpassMark` that it is asked a question, not started.
        c.extraEnv = {"SSH_ASKPASS=" + asking.askpassProgram, "SSH_ASKPASS_REQUIRE=force",
                      std::string(RemoteCommand::askpassMark) + "=1"};
        // In a session of its own ssh has no controlling terminal, so its questions go to the
        // helper.
        c.detachTerminal = true;
    } else {
        c.detachTerminal = false;
    }
    return c;
}
