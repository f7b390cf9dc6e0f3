/*
 * Reads one folder in a single pass: raw directory records come in batches, each name is tested
 * against the rules, and what passes is examined through the folder's own descriptor. The folder's
 * device, taken once at the start, is what its subfolders are compared with. An excluded name
 * costs no `fstatat`. A failed listing or a cancel part-way gives up the entries gathered so far.
 */
#include "Model/walk/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderListing {

namespace {

bool isDots(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

NameWalk::Examined examined(const struct stat& st)
{
    NameWalk::Examined e;
    // `st_blocks` counts units of 512 bytes whatever block size the file system uses: 8 of them
    // are 4096 bytes on disk.
    e.allocated = std::int64_t(st.st_blocks) * 512;
    e.apparent = std::int64_t(st.st_size);
    e.modified = std::int64_t(st.st_mtim.tv_sec);
    e.device = std::uint64_t(st.st_dev);
    e.inode = std::uint64_t(st.st_ino);
    e.links = std::int32_t(st.st_nlink);
    e.folder = S_ISDIR(st.st_mode);
    return e;
}

// Closes the folder on every way out.
struct OpenFolder {
    int fd;
    ~OpenFolder()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

std::optional<std::vector<Entry>> read(const std::string& path, std::string_view relative, bool rootIsSlash,
                                       const ScanRules& rules, const std::atomic<bool>& cancelled)
{
    const OpenFolder folder{::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK)};
    struct stat own {};
    if (folder.fd < 0 || ::fstat(folder.fd, &own) != 0)
        return std::nullopt;
    const std::string prefix = relative.empty() ? std::string() : std::string(relative) + '/';
    std::vector<Entry> entries;
    std::vector<char> buffer(1 << 16);
    std::string below;
    for (;;) {
        if (cancelled.load(std::memory_order_relaxed))
            return std::nullopt;
        const ssize_t n = ::getdents64(folder.fd, buffer.data(), buffer.size());
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* d = reinterpret_cast<const dirent64*>(buffer.data() + at);
            // Records differ in length. Stepping on must come before any `continue` below, or the
            // loop would stay on one record forever.
            at += d->d_reclen;
            if (isDots(d->d_name))
                continue;
            below.assign(prefix).append(d->d_name);
            if (rules.excluded(below) || (rootIsSlash && below == "dev"))
                continue;
            struct stat st {};
            if (::fstatat(folder.fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
                continue;   // gone since it was listed
            // A mount point of another file system shows that one's device here. The cache tag is
            // looked for last, only in folders on the same device and only when the rules ask.
            if (S_ISDIR(st.st_mode)
                && (st.st_dev != own.st_dev || (rules.excludeCaches && hasCacheDirTag(folder.fd, d->d_name))))
                continue;
            entries.push_back({d->d_name, examined(st)});
        }
    }
    return entries;
}

} // namespace FolderListing
