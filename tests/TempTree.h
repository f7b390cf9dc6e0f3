#pragma once
// Real folder trees for tests, made in a fresh temporary folder and removed afterwards.

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

class TempTree {
public:
    TempTree() { ::chmod(dir_.path().toLocal8Bit().constData(), 0755); }
    ~TempTree() { ::chmod((root() + "/locked").c_str(), 0755); }

    std::string root() const { return dir_.path().toStdString(); }
    std::string at(const std::string& relative) const { return root() + "/" + relative; }

    void folder(const std::string& relative, mode_t mode = 0755) const
    {
        ASSERT_EQ(::mkdir(at(relative).c_str(), mode), 0) << relative;
    }
    // A file with `bytes` of real data, so its blocks are allocated.
    void file(const std::string& relative, std::size_t bytes) const
    {
        const int fd = ::open(at(relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << relative;
        const QByteArray data(qsizetype(bytes), 'x');
        ASSERT_EQ(::write(fd, data.constData(), bytes), ssize_t(bytes));
        ::close(fd);
    }
    void hardLink(const std::string& from, const std::string& to) const
    {
        ASSERT_EQ(::link(at(from).c_str(), at(to).c_str()), 0);
    }
    void symlink(const std::string& target, const std::string& relative) const
    {
        ASSERT_EQ(::symlink(target.c_str(), at(relative).c_str()), 0);
    }
    // The allocated bytes of an entry, as the scanner counts them.
    std::int64_t allocated(const std::string& relative) const
    {
        struct stat st {};
        ::lstat(at(relative).c_str(), &st);
        return std::int64_t(st.st_blocks) * 512;
    }

private:
    QTemporaryDir dir_;
};
