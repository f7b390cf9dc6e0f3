/*
 * Decides which items a scan leaves out, and carries its rules between the preferences, an exclude
 * file and memory. Patterns are kept as file name bytes, since Scanner matches them against the
 * raw names it lists, and become QString only for the preferences. The remaining functions answer
 * what Scanner asks of the system: whether a folder carries a cache tag, and what type of file
 * system the root is on. Failures there come back as false or an empty string, so the walk goes on
 * as if there were no tag or no special type.
 */
#include "Model/walk/ScanRules.h"

#include "Model/base/DesktopServices.h"
#include "Model/walk/Volumes.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

bool ScanRules::excluded(std::string_view relative) const
{
    if (excludes.empty())
        return false;
    // fnmatch needs a terminated string, which a string_view does not promise.
    const std::string path(relative);
    for (const std::string& pattern : excludes) {
        // From each folder down: "old/*.log" leaves out "docs/old/a.log", and a pattern
        // without a slash is matched against the name, as the last of these.
        for (std::size_t from = 0; from != std::string::npos;) {
            // Without FNM_PATHNAME a "*" also matches slashes, and without FNM_PERIOD it matches a
            // leading dot. The pattern must match everything from `from` to the end, so "old"
            // leaves out the folder "docs/old" but does not itself match "docs/old/a.log".
            if (::fnmatch(pattern.c_str(), path.c_str() + from, 0) == 0)
                return true;
            // For "docs/old/a.log" the tries start at 0, 5 and 9; then no slash is left and npos
            // ends the loop.
            const std::size_t slash = path.find('/', from);
            from = slash == std::string::npos ? slash : slash + 1;
        }
    }
    return false;
}

namespace {

const QString excludesKey = QStringLiteral("excludePatterns");
const QString cachesKey = QStringLiteral("excludeCaches");
const QString measureKey = QStringLiteral("measure");

} // namespace

ScanRules ScanRules::load(const Preferences& preferences)
{
    // Starts from the defaults, so unset or unknown values leave them as they are. asAdministrator
    // is neither loaded nor saved.
    ScanRules rules;
    rules.excludes = patternsFromLines(preferences.string(excludesKey).value_or(QString()));
    rules.excludeCaches = preferences.string(cachesKey) == QLatin1String("true");
    if (preferences.string(measureKey) == QLatin1String("apparentSize"))
        rules.measure = Measure::apparentSize;
    return rules;
}

void ScanRules::save(Preferences& preferences) const
{
    preferences.setString(excludesKey, linesFromPatterns(excludes));
    preferences.setString(cachesKey, excludeCaches ? QStringLiteral("true") : QStringLiteral("false"));
    preferences.setString(measureKey, measure == Measure::apparentSize ? QStringLiteral("apparentSize")
                                                                        : QStringLiteral("diskUsage"));
}

ScanRules::PatternFile ScanRules::patternsFromFile(const std::string& path)
{
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    const auto failed = [&name](const QString& why) { return PatternFile{{}, QCoreApplication::translate("ScanRules", "cannot read %1: %2").arg(name, why)}; };
    const auto systemError = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
    // O_NONBLOCK: opening a FIFO must not wait for a writer either.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failed(systemError());
    struct stat st {};
    // Asks about the open descriptor, not the path, so the checks hold for the very file that is
    // read. The message is made before close, which may overwrite errno.
    const QString refused = ::fstat(fd, &st) != 0 ? systemError()
                          : !S_ISREG(st.st_mode)  ? QCoreApplication::translate("ScanRules", "not a regular file")
                          : st.st_size > maxPatternFileBytes ? QCoreApplication::translate("ScanRules", "larger than %1 MiB").arg(maxPatternFileBytes >> 20)
                                                             : QString();
    if (!refused.isEmpty()) {
        ::close(fd);
        return failed(refused);
    }
    std::string bytes;
    char buffer[65536];
    ssize_t n = 0;
    // Bounded again as it is read: the file may grow meanwhile.
    while (std::int64_t(bytes.size()) <= maxPatternFileBytes && ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0)
            bytes.append(buffer, std::size_t(n));
    // Kept before close can change errno. After the loop, n is 0 at the end of the file, negative
    // on an error, and positive when the limit was passed.
    const int readError = n < 0 ? errno : 0;
    ::close(fd);
    if (readError)
        return failed(QString::fromLocal8Bit(std::strerror(readError)));
    // A file of exactly the limit is accepted: the loop reads once more and finds its end. A
    // growing file overshoots by at most one buffer before it is refused.
    if (std::int64_t(bytes.size()) > maxPatternFileBytes)
        return failed(QCoreApplication::translate("ScanRules", "larger than %1 MiB").arg(maxPatternFileBytes >> 20));
    PatternFile file;
    for (std::size_t at = 0; at < bytes.size();) {
        // Without a final newline find gives npos, and min turns that into the end of the bytes.
        // "a\r\n\nb" yields "a" and "b": the carriage return is dropped and the empty line
        // skipped.
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
        std::string line = bytes.substr(at, end - at);
        if (line.ends_with('\r'))
            line.pop_back();
        if (!line.empty())
            file.patterns.push_back(std::move(line));
        at = end + 1;
    }
    return file;
}

std::vector<std::string> ScanRules::patternsFromLines(const QString& lines)
{
    std::vector<std::string> out;
    for (const QString& line : lines.split(QLatin1Char('\n'))) {
        // Spaces around a pattern are dropped here, while patternsFromFile keeps them as part of
        // the pattern.
        const QString pattern = line.trimmed();
        if (!pattern.isEmpty())
            out.push_back(QFile::encodeName(pattern).toStdString());
    }
    return out;
}

QString ScanRules::linesFromPatterns(const std::vector<std::string>& patterns)
{
    QStringList lines;
    for (const std::string& p : patterns)
        lines << QFile::decodeName(QByteArray::fromStdString(p));
    return lines.join(QLatin1Char('\n'));
}

bool hasCacheDirTag(int dirFd)
{
    const int fd = ::openat(dirFd, "CACHEDIR.TAG", O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct ::stat st {};
    // Exactly as long as the signature, so whatever follows it in the file is not looked at.
    std::array<char, cacheDirSignature.size()> head{};
    bool valid = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        std::size_t got = 0;
        // A read may return fewer bytes than asked for, so it is repeated until the buffer is
        // full. A shorter file or a read error ends the loop early and counts as no tag.
        while (got < head.size()) {
            const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
            if (n <= 0)
                break;
            got += std::size_t(n);
        }
        valid = got == head.size() && std::string_view(head.data(), head.size()) == cacheDirSignature;
    }
    ::close(fd);
    return valid;
}

bool hasCacheDirTag(int parentFd, const char* name)
{
    // O_DIRECTORY and O_NOFOLLOW make the open fail if the name has meanwhile become a file or a
    // link. The descriptor opened here is closed here; `parentFd` stays the caller's.
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool tagged = hasCacheDirTag(fd);
    ::close(fd);
    return tagged;
}

bool isPseudoFileSystem(std::string_view type)
{
    static constexpr std::string_view types[] = {"proc",       "sysfs",  "devtmpfs", "cgroup2", "cgroup", "debugfs",
                                                 "tracefs",    "securityfs", "pstore", "bpf",   "configfs", "fusectl"};
    // Whole names are compared, which is why "cgroup" and "cgroup2" are both listed. An empty
    // type, as fileSystemType returns when it finds nothing, is not a pseudo file system.
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

QString fileSystemType(unsigned major, unsigned minor)
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A device can be mounted in several places; the first entry with its numbers decides.
    for (const Volumes::Mount& m : Volumes::parseMountInfo(file.readAll()))
        if (m.major == major && m.minor == minor)
            return m.type;
    return {};
}
