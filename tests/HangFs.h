#pragma once
// A hang-fs mount (tests/support/hang-fs.c) for tests of mounts that hang, listed like a
// network share. It lives in this process's own mount namespace, so nothing else on the
// machine sees it or gets stuck on it; its server is killed and the mount detached when
// the object goes, on every way out of a test, which also frees the calls stuck on it.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <optional>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class HangFs {
public:
    // deny: a root listing two files and two entries whose status is refused (hang-fs.c).
    enum class Mode { answer, hang, deny };

    // Why this process cannot have one, or nothing when it can. The first call moves the
    // calling thread, and the threads it starts later, into a private mount namespace.
    static std::optional<std::string> unavailable()
    {
#ifndef HANG_FS_BIN
        return "hang-fs was not built (no libfuse3 development files)";
#else
        if (::geteuid() != 0)
            return "mounting needs root";
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            return "no /dev/fuse";
        static const bool isolated = ::unshare(CLONE_NEWNS) == 0
            && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (!isolated)
            return "no private mount namespace";
        return std::nullopt;
#endif
    }

    explicit HangFs(Mode mode)
    {
#ifdef HANG_FS_BIN
        QDir(dir_.path()).mkdir(QStringLiteral("mnt"));
        const QByteArray modeArg = mode == Mode::hang ? "--mode=hang" : mode == Mode::deny ? "--mode=deny" : "--mode=answer";
        const QByteArray logArg = "--log=" + QFile::encodeName(dir_.filePath(QStringLiteral("calls")));
        const QByteArray releaseArg = "--release=" + QFile::encodeName(dir_.filePath(QStringLiteral("release")));
        const QByteArray point = QFile::encodeName(path());
        const char* argv[] = {HANG_FS_BIN, modeArg.constData(), logArg.constData(), releaseArg.constData(), "-f",
                              "-o", "subtype=sshfs,fsname=hangfs", point.constData(), nullptr};
        if (::posix_spawn(&server_, HANG_FS_BIN, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            server_ = -1;
            return;
        }
        for (int i = 0; i < 200 && !mounted_; ++i) {
            if (::waitpid(server_, nullptr, WNOHANG) == server_) {
                server_ = -1;
                return;
            }
            mounted_ = isInMountTable();
            if (!mounted_)
                QThread::msleep(50);
        }
#else
        (void)mode;
#endif
    }

    ~HangFs()
    {
        if (server_ > 0) {
            ::kill(server_, SIGKILL);
            ::waitpid(server_, nullptr, 0);
        }
        ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
    }

    HangFs(const HangFs&) = delete;
    HangFs& operator=(const HangFs&) = delete;

    bool mounted() const { return mounted_; }
    QString path() const { return dir_.filePath(QStringLiteral("mnt")); }

    // The server is back: the calls held up are answered, and every call after them.
    void release() const { QFile(dir_.filePath(QStringLiteral("release"))).open(QIODevice::WriteOnly); }

    // Calls the server has received so far, of one operation ("statfs") or of all; while
    // it hangs, the calls stuck on it.
    int calls(const QByteArray& operation = {}) const
    {
        QFile log(dir_.filePath(QStringLiteral("calls")));
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        int count = 0;
        for (const QByteArray& line : log.readAll().split('\n'))
            if (!line.isEmpty() && (operation.isEmpty() || line.startsWith(operation + ' ')))
                ++count;
        return count;
    }

    // Waits, for half a minute at most, until the server has received `count` calls.
    bool waitForCalls(int count) const
    {
        for (int i = 0; i < 600; ++i) {
            if (calls() >= count)
                return true;
            QThread::msleep(50);
        }
        return false;
    }

private:
    bool isInMountTable() const
    {
        QFile table(QStringLiteral("/proc/self/mountinfo"));
        if (!table.open(QIODevice::ReadOnly))
            return false;
        const QByteArray field = ' ' + QFile::encodeName(path()) + ' ';
        return table.readAll().contains(field);
    }

    QTemporaryDir dir_;
    pid_t server_ = -1;
    bool mounted_ = false;
};
