/*
 * Holds what a scan needs when it runs with more rights than the user who started it. refusal
 * checks the raw arguments against a short list of allowed ones and returns the reason for a no,
 * or nothing when the run may go on. endWithReader ends the process when nobody reads its output
 * any more, and reportsWalk decides whether reportWalk's progress records belong on standard
 * error.
 */
#include "PrivilegedRun.h"

#include "Model/interchange/PrivilegedRunner.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Why a run as administrator is refused, in the user's language.
struct PrivilegedRefusal {
    Q_DECLARE_TR_FUNCTIONS(PrivilegedRefusal)
};

namespace PrivilegedRun {

bool elevated()
{
    // A set-user-ID or set-group-ID program has different real and effective ids. pkexec changes
    // both, so only the variable it sets tells such a run.
    return ::getuid() != ::geteuid() || ::getgid() != ::getegid() || std::getenv("PKEXEC_UID") != nullptr;
}

namespace {

QString shown(const std::string& bytes)
{
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// The value of "--name VALUE" or "--name=VALUE" at `i`, moving `i` past it; nothing when
// the argument is not that option.
std::optional<std::string> valueOf(const std::vector<std::string>& args, std::size_t& i, const std::string& name)
{
    // The '=' is part of the prefix, so “--exports=x” is not taken for --export. `i` moves only
    // when the value is an argument of its own. A last “--export” without a value gives nothing,
    // and refusal then turns it down as an unknown option.
    const std::string& a = args[i];
    if (a.starts_with(name + '='))
        return a.substr(name.size() + 1);
    if (a == name && i + 1 < args.size())
        return args[++i];
    return std::nullopt;
}

std::optional<QString> pathRefusal(const std::string& path)
{
    if (!path.starts_with('/'))
        return PrivilegedRefusal::tr("“%1” is not an absolute path").arg(shown(path));
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return PrivilegedRefusal::tr("“%1” is not a folder").arg(shown(path));
    return std::nullopt;
}

} // namespace

std::optional<QString> refusal(const std::vector<std::string>& native)
{
    bool exported = false;
    std::optional<std::string> path;
    for (std::size_t i = 1; i < native.size(); ++i) {
        const std::string& a = native[i];
        if (a == "--") {
            // With the arguments prog --export - -- /data, “--” is at 3 and the size is 5, so
            // exactly one argument follows.
            if (i + 2 != native.size())
                return PrivilegedRefusal::tr("one PATH only after “--”");
            path = native[i + 1];
            break;
        }
        if (const auto to = valueOf(native, i, "--export")) {
            if (*to != "-")
                return PrivilegedRefusal::tr("--export writes to standard output only (--export -)");
            exported = true;
        } else if (valueOf(native, i, "--exclude") || valueOf(native, i, "--threads")) {
            // The rules and how many walkers: they decide what is read, never where anything goes.
        } else if (a == "--exclude-caches" || a == "--apparent-size" || a == "--quiet") {
        } else if (a.starts_with('-') && a != "-") {
            return PrivilegedRefusal::tr("“%1” is not allowed: only --export - with the scan's rules").arg(shown(a));
        } else if (path) {
            return PrivilegedRefusal::tr("one PATH only");
        } else {
            // A lone “-” gets here too, and pathRefusal then refuses it as not absolute.
            path = a;
        }
    }
    if (!exported)
        return PrivilegedRefusal::tr("only --export - is allowed");
    if (!path)
        return PrivilegedRefusal::tr("a folder to scan is needed");
    return pathRefusal(*path);
}

void endWithReader()
{
    std::thread([] {
        // No events are asked for, since poll reports errors and hang-ups regardless. Without this
        // watch, a walk that writes nothing for a while would notice the closed pipe only at its
        // next write.
        pollfd out{STDOUT_FILENO, 0, 0};
        // A pipe's writing end reports an error once nobody reads it.
        for (;;) {
            // An interrupted wait starts again; another error ends only this watch, not the scan.
            const int ready = ::poll(&out, 1, -1);
            if (ready < 0 && errno != EINTR)
                return;
            if (ready > 0 && (out.revents & (POLLERR | POLLHUP | POLLNVAL)))
                ::_exit(141);
        }
    }).detach();
}

bool reportsWalk(bool toOutput)
{
    return toOutput && elevated() && !::isatty(STDERR_FILENO);
}

void reportWalk(std::int64_t items, std::int64_t bytes, const QString& current)
{
    const std::string line = StreamChild::recordMark + WalkReport{items, bytes, current}.record() + '\n';
    // One write call for the whole line keeps it from being mixed with other output to standard
    // error. A failed write is ignored: losing a progress record must not stop the scan.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

} // namespace PrivilegedRun
