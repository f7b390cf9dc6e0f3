/*
 * Replaces files so that a reader finds either the old one or the whole new one. A PendingFile is
 * used in the order write, rewrite where needed, commit, and destroying it before a successful
 * commit removes the temporary. Two kinds of lock tie processes together: the one on a temporary,
 * which abandoned() probes, and IndexLock's on a file of its own. After a commit the caller runs
 * syncFolder, so that the rename itself lasts.
 */
#include "Model/store/StoreFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace StoreFiles {

QString cause(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

Failure makeFolder(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    // Makes each prefix that ends before a slash or at the end: "/a/b" gives "/a", then "/a/b".
    // Starting at 1 skips the empty prefix before a leading slash, and EEXIST is no failure.
    for (qsizetype end = 1; end <= p.size(); ++end)
        if (end == p.size() || p[end] == '/')
            if (::mkdir(p.left(end).constData(), 0700) != 0 && errno != EEXIST)
                return cause(errno);
    return std::nullopt;
}

Failure syncFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return cause(errno);
    Failure failure;
    if (::fsync(fd) != 0)
        failure = cause(errno);
    ::close(fd);
    return failure;
}

namespace {

Failure fill(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno and could repeat for ever, so it is reported as a full
        // disk.
        if (n <= 0)
            return cause(n < 0 ? errno : ENOSPC);
        done += n;
    }
    if (::fchmod(fd, 0600) != 0 || ::fsync(fd) != 0)
        return cause(errno);
    return std::nullopt;
}

} // namespace

PendingFile::PendingFile(const QString& target) : target_(QFile::encodeName(target)) {}

PendingFile::~PendingFile()
{
    // commit() clears the name after its rename, so only a temporary that never reached its place
    // is removed.
    if (!temporary_.isEmpty())
        ::unlink(temporary_.constData());
    if (fd_ >= 0)
        ::close(fd_);
}

Failure PendingFile::write(const QByteArray& bytes)
{
    QByteArray name = target_ + ".XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0)
        return cause(errno);
    temporary_ = name;
    ::flock(fd_, LOCK_EX);
    return fill(fd_, bytes);
}

Failure PendingFile::rewrite(std::size_t offset, const QByteArray& bytes)
{
    if (fd_ < 0)
        return cause(EBADF);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(fd_, bytes.constData() + done, std::size_t(bytes.size() - done), off_t(offset) + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return cause(n < 0 ? errno : ENOSPC);
        done += n;
    }
    if (::fsync(fd_) != 0)
        return cause(errno);
    return std::nullopt;
}

Failure PendingFile::commit()
{
    if (::rename(temporary_.constData(), target_.constData()) != 0)
        return cause(errno);
    temporary_.clear();
    ::close(std::exchange(fd_, -1));   // written and synced: closing cannot lose it now
    return std::nullopt;
}

IndexLock::IndexLock(const QString& folder)
{
    fd_ = ::open(QFile::encodeName(QDir(folder).filePath(QStringLiteral("index.lock"))).constData(),
                 O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        failure_ = cause(errno);
        return;
    }
    // Waits as long as another holder keeps the lock; a signal only restarts the wait. The caller
    // must check failure() before relying on the lock.
    while (::flock(fd_, LOCK_EX) != 0)
        if (errno != EINTR) {
            failure_ = cause(errno);
            return;
        }
}

IndexLock::~IndexLock()
{
    if (fd_ >= 0)
        ::close(fd_);   // releases the lock
}

Failure tighten(const QString& folder)
{
    const QByteArray dir = QFile::encodeName(folder);
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dfd < 0)
        return errno == ENOENT ? Failure() : cause(errno);
    Failure failure;
    struct ::stat st {};
    if (::fstat(dfd, &st) == 0 && (st.st_mode & 077) && ::fchmod(dfd, st.st_mode & 07700) != 0)
        failure = cause(errno);
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Opened without following a link and without blocking on a pipe; only regular files change.
        const int fd = ::openat(dfd, QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Drops the bits of group and others and keeps the owner's: 0644 becomes 0600. A file that
        // is private already is not touched.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) && ::fchmod(fd, st.st_mode & 07700) != 0)
            failure = cause(errno);
        ::close(fd);
    }
    ::close(dfd);
    return failure;
}

bool abandoned(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A flock belongs to the open file and not to the process, so the probe also fails against a
    // PendingFile of this same program. A lock it does gain ends with the close.
    const bool unheld = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return unheld;
}

} // namespace StoreFiles
