/*
 * Starts a program with its standard output on a pipe for the caller, while a thread of its own
 * collects standard error. start spawns the child and that thread, stop asks the child to end, and
 * wait reaps it, joins the thread and fixes the exit status; the destructor does both if nobody
 * waited. The lock guards the kept error text and the time of the stop request, which are shared
 * between threads. Standard error is drained all along, since a child facing a full pipe would
 * block.
 */
#include "Model/interchange/StreamChild.h"

#include <QCoreApplication>
#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Enough of standard error to hold ssh's longest warning (a changed host key).
constexpr std::size_t keptErrorBytes = 8192;

// This process's environment with `extra` put in, each replacing a variable of its name.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        const std::string_view name = entry.substr(0, entry.find('='));
        bool replaced = false;
        // The character after the name has to be “=”, so SSH_ASKPASS_REQUIRE=force does not
        // replace a variable named SSH_ASKPASS.
        for (const std::string& x : extra)
            replaced |= x.size() > name.size() && x.compare(0, name.size(), name) == 0 && x[name.size()] == '=';
        if (!replaced)
            env.emplace_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// The pointers lead into the given strings, which have to stay alive and unchanged until the spawn
// is over. The null at the end is how exec finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

} // namespace

std::unique_ptr<StreamChild> StreamChild::start(const Command& command, QString& error)
{
    if (command.argv.empty()) {
        error = QCoreApplication::translate("StreamChild", "no program to run");
        return nullptr;
    }
    // Close-on-exec keeps other children from inheriting these ends; one holding a write end would
    // keep the reader from ever seeing the end. The copies made by dup2 in the child do not carry
    // the flag.
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return error = QString::fromLocal8Bit(std::strerror(errno)), nullptr;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(out[0]);
        ::close(out[1]);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    // An ignored signal stays ignored across exec, so the child gets the default action back for
    // the signals meant to end it.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    short flags = POSIX_SPAWN_SETSIGDEF;
    // Either way the child leads a process group whose number is its own pid, which is what lets
    // stop and wait signal the whole group through -pid_.
    flags |= command.detachTerminal ? POSIX_SPAWN_SETSID : POSIX_SPAWN_SETPGROUP;
    ::posix_spawnattr_setflags(&attributes, flags);
    ::posix_spawnattr_setpgroup(&attributes, 0);

    std::vector<std::string> args = command.argv;
    std::vector<std::string> env = environmentWith(command.extraEnv);
    std::vector<char*> argv = pointers(args), envp = pointers(env);
    pid_t pid = -1;
    // A name without a slash, such as ssh, is looked up on PATH, while an absolute path is run as
    // it is. The error is the return value, not errno.
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned != 0) {
        error = QCoreApplication::translate("StreamChild", "cannot run %1: %2").arg(QString::fromStdString(command.argv[0]),
                                                         QString::fromLocal8Bit(std::strerror(spawned)));
        ::close(out[0]);
        ::close(err[0]);
        return nullptr;
    }
    std::unique_ptr<StreamChild> child(new StreamChild);
    child->pid_ = pid;
    child->output_ = out[0];
    // The thread holds a plain pointer to the child, so it has to be joined before the object
    // goes; wait does that. onRecord is called on this thread, not on the caller's.
    child->errorReader_ = std::thread([c = child.get(), fd = err[0], onRecord = command.onRecord] { c->collectErrors(fd, onRecord); });
    return child;
}

StreamChild::~StreamChild()
{
    // A negative status means that nobody has waited yet.
    if (status_ < 0) {
        stop();
        wait();
    }
    if (output_ >= 0)
        ::close(output_);
}

// Keeps the end of the text, where a program's last words stand: 8000 bytes plus 500 more lose the
// first 308.
void StreamChild::keepErrors(std::string_view bytes)
{
    std::lock_guard guard(lock_);
    errors_.append(bytes);
    if (errors_.size() > keptErrorBytes)
        errors_.erase(0, errors_.size() - keptErrorBytes);
}

// Reads until the last holder of the write end closes it. Without a callback bytes are kept as
// they come; with one they are cut into lines, and a line may span several reads.
void StreamChild::collectErrors(int fd, std::function<void(std::string_view)> onRecord)
{
    char buffer[4096];
    std::string line;   // with records expected: the line not yet ended
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (!onRecord) {
            keepErrors({buffer, std::size_t(n)});
            continue;
        }
        for (std::string_view rest(buffer, std::size_t(n)); !rest.empty();) {
            const std::size_t end = rest.find('\n');
            // A line stops growing at the limit and its remainder is skipped up to the newline, so
            // endless output without line breaks cannot fill the memory.
            if (line.size() < keptErrorBytes)
                line.append(rest.substr(0, std::min(end, keptErrorBytes - line.size())));
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
            // The callback gets the record without its mark, as a view into `line` that holds only
            // until the call returns.
            if (line.starts_with(recordMark))
                onRecord(std::string_view(line).substr(1));
            else
                keepErrors(line + '\n');
            line.clear();
        }
    }
    // A record cut off before its newline may be incomplete and is dropped, while an ordinary last
    // line is kept.
    if (!line.empty() && !line.starts_with(recordMark))
        keepErrors(line);
    ::close(fd);
}

// Only asks and returns at once; wait does the reaping and, if needed, the kill. Repeated calls do
// nothing, so the two seconds count from the first request.
void StreamChild::stop()
{
    std::lock_guard guard(lock_);
    if (pid_ <= 0 || status_ >= 0 || stopAsked_)
        return;
    stopAsked_ = std::chrono::steady_clock::now();
    ::kill(-pid_, SIGTERM);
    ::kill(pid_, SIGTERM);
}

int StreamChild::wait()
{
    // A second call returns the stored status, as the pid is no longer ours once it has been
    // reaped.
    if (status_ >= 0 || pid_ <= 0)
        return status_;
    {
        // A child with rights other than ours (pkexec's program) ignores our signals: it ends
        // when it finds nobody reads its output.
        std::lock_guard guard(lock_);
        if (stopAsked_ && output_ >= 0) {
            ::close(output_);
            output_ = -1;
        }
    }
    int raw = 0;
    bool killed = false;
    for (;;) {
        // Polls instead of blocking, so that a stop asked from another thread during the wait is
        // noticed and its time limit enforced.
        const pid_t r = ::waitpid(pid_, &raw, WNOHANG);
        if (r == pid_ || (r < 0 && errno != EINTR))
            break;
        // Until it is reaped its process group cannot be another's: a program that ignores
        // TERM is killed with its group then.
        std::unique_lock guard(lock_);
        if (!killed && stopAsked_ && std::chrono::steady_clock::now() - *stopAsked_ > std::chrono::seconds(2)) {
            ::kill(-pid_, SIGKILL);
            killed = true;
        }
        // Released before sleeping, or stop and the error reader would be held up for the whole
        // pause.
        guard.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Joined before the lock is taken, since the reader needs that lock to store its last bytes.
    // After the join the error text is complete.
    if (errorReader_.joinable())
        errorReader_.join();
    std::lock_guard guard(lock_);
    // A death by signal is told as shells do: SIGTERM, 15, gives 143, and an ordinary exit 3 stays
    // 3.
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
    return status_;
}

QString StreamChild::errorText() const
{
    std::lock_guard guard(lock_);
    QString text = QString::fromUtf8(errors_.data(), qsizetype(errors_.size()));
    QString clean;
    // Control characters other than the newline are left out, tabs and escapes included, so the
    // text can be shown in a notice.
    for (const QChar c : text)
        if (c == QLatin1Char('\n') || (!c.isNonCharacter() && c.category() != QChar::Other_Control))
            clean += c == QLatin1Char('\r') ? QChar() : c;
    clean.remove(QChar());
    return clean.trimmed();
}
