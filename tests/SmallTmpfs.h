#pragma once
// A tiny tmpfs on a fresh folder, to run out of space on purpose; unmounted however the test ends.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

class SmallTmpfs {
public:
    static constexpr std::int64_t page = 4096;

    explicit SmallTmpfs(std::int64_t bytes)
    {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        mounted_ = ::mount("tmpfs", dir_.path().toLocal8Bit().constData(), "tmpfs", 0, options.c_str()) == 0;
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;
    ~SmallTmpfs()
    {
        if (mounted_)
            ::umount2(dir_.path().toLocal8Bit().constData(), MNT_DETACH);
    }

    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }

    // Fills the file system with one file until it is full, then gives back `spare` bytes
    // (whole pages); true when it ran full.
    bool fill(std::int64_t spare) const
    {
        const QByteArray filler = QFile::encodeName(path() + QStringLiteral("/filler"));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const QByteArray block(page, 'f');
        std::int64_t written = 0;
        ssize_t n = 0;
        while ((n = ::write(fd, block.constData(), std::size_t(block.size()))) > 0)
            written += n;
        const bool full = n < 0 && errno == ENOSPC;
        const bool trimmed = ::ftruncate(fd, (written - spare) / page * page) == 0;
        ::close(fd);
        return full && trimmed;
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};
