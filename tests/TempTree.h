#pragma once
// Real folder trees for tests, made in a fresh temporary folder and removed afterwards.

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

class TempTree {
public:
    TempTree() { ::chmod(dir_.path().toLocal8Bit().constData(), 0755); }
    // Made in the folder `under` (another volume, say) rather than the usual temporary place.
    explicit TempTree(const std::string& under) : dir_(QString::fromStdString(under + "/tree-XXXXXX"))
    {
        ::chmod(dir_.path().toLocal8Bit().constData(), 0755);
    }
    // Removed relative to descriptors, so paths beyond PATH_MAX and folders without
    // permissions go too.
    ~TempTree()
    {
        if (const int fd = ::open(root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0)
            removeBelow(fd);
    }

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
    // A file holding exactly `text`.
    void write(const std::string& relative, const std::string& text) const
    {
        const int fd = ::open(at(relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << relative;
        ASSERT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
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
    // A chain of `levels` folders below `relative`, each named by `nameLength` letters, made
    // relative to descriptors since its paths outgrow PATH_MAX. Each level also holds a file
    // of `fileBytes` (when not 0), and `siblings` empty folders made before the chain's folder
    // and as many after it, so that the chain is seldom the last one read.
    void chain(const std::string& relative, int levels, std::size_t nameLength, int siblings = 0,
               std::size_t fileBytes = 0) const
    {
        int fd = ::open(at(relative).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << relative;
        const std::string name(nameLength, 'd');
        const QByteArray data(qsizetype(fileBytes), 'x');
        for (int level = 0; level < levels; ++level) {
            for (int s = 0; s < siblings; ++s)
                ASSERT_EQ(::mkdirat(fd, ("s" + std::to_string(s)).c_str(), 0755), 0);
            if (fileBytes > 0) {
                const int file = ::openat(fd, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                ASSERT_EQ(::write(file, data.constData(), fileBytes), ssize_t(fileBytes));
                ::close(file);
            }
            ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0) << "level " << level;
            for (int s = siblings; s < 2 * siblings; ++s)
                ASSERT_EQ(::mkdirat(fd, ("s" + std::to_string(s)).c_str(), 0755), 0);
            const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = next;
            ASSERT_GE(fd, 0) << "level " << level;
        }
        ::close(fd);
    }

    // The allocated bytes of an entry, as the scanner counts them.
    std::int64_t allocated(const std::string& relative) const
    {
        struct stat st {};
        ::lstat(at(relative).c_str(), &st);
        return std::int64_t(st.st_blocks) * 512;
    }

private:
    // Takes `fd` and closes it.
    static void removeBelow(int fd)
    {
        std::vector<std::string> names;   // read whole first: removing while reading may skip names
        if (DIR* dir = ::fdopendir(::dup(fd))) {
            while (const dirent* e = ::readdir(dir))
                if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..")
                    names.emplace_back(e->d_name);
            ::closedir(dir);
        }
        for (const std::string& name : names) {
            struct stat st {};
            if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
                ::fchmodat(fd, name.c_str(), 0700, 0);
                if (const int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); sub >= 0)
                    removeBelow(sub);
                ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
            } else {
                ::unlinkat(fd, name.c_str(), 0);
            }
        }
        ::close(fd);
    }

    QTemporaryDir dir_;
};
