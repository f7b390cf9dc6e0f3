/*
 * Prepares a scan that runs with administrator rights through pkexec, and interprets what comes
 * back. The scan's rules become the scanner's arguments, prepare() puts pkexec in front of them
 * once both programs are found executable, and refusal() turns pkexec's exit status and error text
 * into a reason for the user. Progress travels as one-line records that record() writes and
 * parse() reads, so these two must change together.
 */
#include "Model/interchange/PrivilegedRunner.h"

#include <QCoreApplication>

#include <algorithm>
#include <charconv>

#include <unistd.h>

// 12 items, 4096 bytes and the folder “/srv/a b” give “walked 12 4096 /srv/a b”. The folder comes
// last because it may hold spaces. Negative counts become 0, as parse() refuses them.
std::string WalkReport::record() const
{
    // One short line, so that it reaches the reader whole: a folder's name cannot break it.
    QByteArray folder = current.toUtf8().left(1024);
    folder.replace('\n', ' ');
    return "walked " + std::to_string(std::max<std::int64_t>(items, 0)) + ' ' + std::to_string(std::max<std::int64_t>(bytes, 0)) + ' '
         + folder.toStdString();
}

std::optional<WalkReport> WalkReport::parse(std::string_view record)
{
    constexpr std::string_view head = "walked ";
    if (!record.starts_with(head))
        return std::nullopt;
    record.remove_prefix(head.size());
    WalkReport report;
    for (std::int64_t* n : {&report.items, &report.bytes}) {
        const auto [end, error] = std::from_chars(record.data(), record.data() + record.size(), *n);
        // `end` is dereferenced only once it is known to lie inside the record. A number that
        // overflows or has no space after it refuses the record, so “walked 5 10” fails, while
        // “walked 5 10 ” passes with an empty folder.
        if (error != std::errc() || *n < 0 || end == record.data() + record.size() || *end != ' ')
            return std::nullopt;
        record.remove_prefix(std::size_t(end - record.data()) + 1);
    }
    report.current = QString::fromUtf8(record.data(), qsizetype(record.size()));
    return report;
}

std::vector<std::string> PrivilegedRunner::scanArguments(const std::string& path, const ScanRules& rules) const
{
    std::vector<std::string> argv{scanner(), "--quiet", "--export", "-"};
    // The pattern is joined to its option, and the path follows “--”, so neither is taken for an
    // option when it starts with a dash.
    for (const std::string& pattern : rules.excludes)
        argv.push_back("--exclude=" + pattern);
    if (rules.excludeCaches)
        argv.emplace_back("--exclude-caches");
    if (rules.measure == ScanRules::Measure::apparentSize)
        argv.emplace_back("--apparent-size");
    argv.emplace_back("--");
    argv.push_back(path);
    return argv;
}

std::string Pkexec::installedScanner()
{
    return ORBISIGHT_INSTALLED_SCANNER;
}

Pkexec::Pkexec(std::string pkexec, std::string scanner) : pkexec_(std::move(pkexec)), scanner_(std::move(scanner)) {}

PrivilegedRunner::Prepared Pkexec::prepare(const std::vector<std::string>& argv) const
{
    // Checking both programs first gives advice on what to install instead of a failed start.
    // access() does not search PATH, so both must be given as paths.
    if (::access(pkexec_.c_str(), X_OK) != 0)
        return {std::nullopt, QCoreApplication::translate("PrivilegedRunner", "Scanning as administrator needs pkexec, which is not installed: install the "
                                             "packages “pkexec” and “polkitd” (“policykit-1” on older Debian)")};
    if (argv.empty() || ::access(argv.front().c_str(), X_OK) != 0)
        return {std::nullopt, QCoreApplication::translate("PrivilegedRunner", "Scanning as administrator needs orbisight-scan at %1: install the Orbisight package")
                                  .arg(QString::fromStdString(argv.empty() ? scanner_ : argv.front()))};
    StreamChild::Command command;
    command.argv.push_back(pkexec_);
    command.argv.insert(command.argv.end(), argv.begin(), argv.end());
    return {std::move(command), {}};
}

std::optional<PrivilegedRunner::Refusal> Pkexec::refusal(int exitStatus, const QString& errorText) const
{
    // pkexec: 126 when the password dialog was dismissed, 127 when not authorized or it could not ask.
    if (exitStatus == 126)
        return Refusal{Refusal::Kind::cancelled, QCoreApplication::translate("PrivilegedRunner", "Scan as administrator cancelled")};
    // Any other status is not a refusal by pkexec. 127 has several causes, which only the wording
    // of the error text tells apart; text that matches neither phrase below counts as a password
    // not accepted.
    if (exitStatus != 127)
        return std::nullopt;
    if (errorText.contains(QLatin1String("authentication agent"), Qt::CaseInsensitive))
        return Refusal{Refusal::Kind::noAgent,
                       QCoreApplication::translate("PrivilegedRunner", "No polkit agent is running to ask for the password: start your desktop's, or install "
                                      "one (Debian: “polkit-kde-agent-1”, “mate-polkit” or “lxpolkit”)")};
    if (errorText.contains(QLatin1String("authority"), Qt::CaseInsensitive))
        return Refusal{Refusal::Kind::noAgent, QCoreApplication::translate("PrivilegedRunner", "polkit is not running: install the package “polkitd” "
                                                              "(“policykit-1” on older Debian) and start it")};
    return Refusal{Refusal::Kind::notAllowed, QCoreApplication::translate("PrivilegedRunner", "Not allowed to scan as administrator: the password was not accepted")};
}
