#include "Model/walk/Duplicates.h"

#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <linux/openat2.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Duplicates {

namespace {

// A descriptor closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept { std::swap(fd_, other.fd_); return *this; }
    ~Fd() { if (fd_ >= 0) ::close(fd_); }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

// Opens `path` below `root` without following any link on the way and without leaving the
// root's mount; the kernel resolves it, so nothing can swap a folder for a link meanwhile.
Fd openBelow(int root, const std::string& path, int flags)
{
    open_how how{};
    how.flags = std::uint64_t(flags | O_CLOEXEC | O_NOFOLLOW);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV | RESOLVE_NO_MAGICLINKS;
    const char* at = path.empty() ? "." : path.c_str();
    int fd = int(::syscall(SYS_openat2, root, at, &how, sizeof how));
    // Reading without touching the access time is allowed to the file's owner alone.
    if (fd < 0 && errno == EPERM && (flags & O_NOATIME)) {
        how.flags &= ~std::uint64_t(O_NOATIME);
        fd = int(::syscall(SYS_openat2, root, at, &how, sizeof how));
    }
    return Fd(fd);
}

std::int64_t nanos(const timespec& t)
{
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::string joined(const std::string& folder, std::string_view name)
{
    return folder.empty() ? std::string(name) : folder + '/' + std::string(name);
}

struct Walk {
    std::vector<File> files;   // one per inode
    std::int32_t unreadable = 0;
};

// Every regular file below the root on its device, one per inode (its first name in byte
// order); folders are walked one at a time, each opened from the root.
Walk walkFiles(int root, dev_t device, const Options& options, Progress& progress)
{
    Walk out;
    std::unordered_map<std::uint64_t, std::size_t> byInode;
    std::vector<std::string> folders{std::string()};
    while (!folders.empty() && !progress.cancelled) {
        const std::string folder = std::move(folders.back());
        folders.pop_back();
        Fd fd = openBelow(root, folder, O_RDONLY | O_DIRECTORY);
        DIR* dir = fd.ok() ? ::fdopendir(::dup(fd.get())) : nullptr;
        if (!dir) {
            ++out.unreadable;
            continue;
        }
        std::vector<std::string> names;
        while (const dirent* e = ::readdir(dir)) {
            const std::string_view name(e->d_name);
            if (name != "." && name != "..")
                names.emplace_back(name);
        }
        ::closedir(dir);
        for (const std::string& name : names) {
            struct stat st {};
            if (::fstatat(fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
                continue;   // gone meanwhile
            progress.filesSeen.fetch_add(1, std::memory_order_relaxed);
            if (st.st_dev != device)
                continue;   // another file system mounted here
            if (S_ISDIR(st.st_mode)) {
                folders.push_back(joined(folder, name));
                continue;
            }
            if (!S_ISREG(st.st_mode) || st.st_size < options.minimumSize)
                continue;
            File f{joined(folder, name), std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), st.st_size,
                   nanos(st.st_mtim), 1};
            const auto [at, fresh] = byInode.try_emplace(f.inode, out.files.size());
            if (fresh) {
                out.files.push_back(std::move(f));
                continue;
            }
            File& known = out.files[at->second];
            ++known.names;
            if (f.path < known.path)
                known.path = std::move(f.path);
        }
    }
    return out;
}

using Digest = XXH128_hash_t;
struct DigestOrder {
    bool operator()(const Digest& a, const Digest& b) const
    {
        return a.high64 != b.high64 ? a.high64 < b.high64 : a.low64 < b.low64;
    }
};

enum class Outcome { hashed, unreadable, changed, cancelled };

constexpr int readersPerThread = 3;
struct Hashed {
    Outcome outcome = Outcome::unreadable;
    Digest digest{};
};

// Reads the file at its path and hashes its edges (`whole` false) or all of it; the file
// must be the one the walk met and must not change while it is read.
Hashed hashFile(int root, const File& file, bool whole, Progress& progress, const Options& options)
{
    Fd fd = openBelow(root, file.path, O_RDONLY | O_NOATIME);
    if (!fd.ok())
        return {errno == ENOENT ? Outcome::changed : Outcome::unreadable, {}};
    struct stat before {};
    if (::fstat(fd.get(), &before) != 0 || !S_ISREG(before.st_mode) || std::uint64_t(before.st_ino) != file.inode
        || std::uint64_t(before.st_dev) != file.device || before.st_size != file.size || nanos(before.st_mtim) != file.modified)
        return {Outcome::changed, {}};
    // Only the edges are wanted at first: read ahead, a disk with a large read-ahead window
    // would bring in most of every file, when most candidates differ at their edges.
    const bool edgesOnly = !whole && file.size > 2 * edgeBytes;
    ::posix_fadvise(fd.get(), 0, 0, edgesOnly ? POSIX_FADV_RANDOM : POSIX_FADV_SEQUENTIAL);
    // The last edge is asked for at once, so that both are read together.
    if (edgesOnly)
        ::posix_fadvise(fd.get(), file.size - edgeBytes, edgeBytes, POSIX_FADV_WILLNEED);
    const std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(), &XXH3_freeState);
    XXH3_128bits_reset(state.get());
    constexpr std::size_t chunk = 1 << 20;
    static thread_local std::vector<char> buffer;
    buffer.resize(chunk);
    // The ranges read: the whole file, or its first and last 64 KiB.
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    if (whole || file.size <= 2 * edgeBytes)
        ranges = {{0, file.size}};
    else
        ranges = {{0, edgeBytes}, {file.size - edgeBytes, edgeBytes}};
    for (auto [offset, left] : ranges) {
        while (left > 0) {
            if (progress.cancelled)
                return {Outcome::cancelled, {}};
            const ssize_t got = ::pread(fd.get(), buffer.data(), std::size_t(std::min<std::int64_t>(left, chunk)), offset);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return {Outcome::unreadable, {}};
            if (got == 0)
                return {Outcome::changed, {}};   // shorter than it was
            XXH3_128bits_update(state.get(), buffer.data(), std::size_t(got));
            offset += got;
            left -= got;
            progress.bytesRead.fetch_add(got, std::memory_order_relaxed);
        }
    }
    if (options.afterRead)
        options.afterRead(file.path);
    struct stat after {};
    if (::fstat(fd.get(), &after) != 0 || after.st_size != before.st_size || nanos(after.st_mtim) != nanos(before.st_mtim)
        || nanos(after.st_ctim) != nanos(before.st_ctim))
        return {Outcome::changed, {}};
    return {Outcome::hashed, XXH3_128bits_digest(state.get())};
}

std::int64_t bytesOf(const File& f, bool whole)
{
    return whole || f.size <= 2 * edgeBytes ? f.size : 2 * edgeBytes;
}

// Splits each group by the hash of its files (edges or whole), keeping groups of two or more.
std::vector<std::vector<File>> refine(int root, std::vector<std::vector<File>> groups, bool whole, Progress& progress,
                                      const Options& options, Found& found)
{
    std::vector<const File*> all;
    for (const auto& g : groups)
        for (const File& f : g) {
            all.push_back(&f);
            progress.bytesToRead.fetch_add(bytesOf(f, whole), std::memory_order_relaxed);
        }
    // A file not reached before a cancel stays as cancelled.
    std::vector<Hashed> hashes(all.size(), Hashed{Outcome::cancelled, {}});
    // Readers wait on the disk far longer than they hash: several per processor asked for keep
    // the disk's queue full. Each takes the next file as it is done, so a slow file holds up
    // no one else's share.
    const int readers = std::clamp(options.threads, 1, 64) * readersPerThread;
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> running;
    for (int r = 0; r < readers && std::size_t(r) < all.size(); ++r)
        running.emplace_back([&] {
            for (std::size_t i; !progress.cancelled && (i = next++) < all.size();)
                hashes[i] = hashFile(root, *all[i], whole, progress, options);
        });
    for (std::thread& t : running)
        t.join();
    std::vector<std::vector<File>> out;
    std::size_t i = 0;
    for (auto& g : groups) {
        std::map<Digest, std::vector<File>, DigestOrder> byDigest;
        for (File& f : g) {
            const Hashed& h = hashes[i++];
            if (h.outcome == Outcome::unreadable)
                ++found.unreadable;
            else if (h.outcome == Outcome::changed)
                ++found.changed;
            else if (h.outcome == Outcome::hashed)
                byDigest[h.digest].push_back(std::move(f));
        }
        for (auto& [digest, files] : byDigest)
            if (files.size() >= 2)
                out.push_back(std::move(files));
    }
    return out;
}

std::optional<std::vector<fiemap_extent>> extentsOf(int root, const std::string& path)
{
    Fd fd = openBelow(root, path, O_RDONLY);
    if (!fd.ok())
        return std::nullopt;
    constexpr std::uint32_t room = 256;
    std::vector<char> bytes(sizeof(fiemap) + room * sizeof(fiemap_extent));
    std::vector<fiemap_extent> extents;
    std::uint64_t start = 0;
    for (;;) {
        std::fill(bytes.begin(), bytes.end(), 0);
        auto* map = reinterpret_cast<fiemap*>(bytes.data());
        map->fm_start = start;
        map->fm_length = FIEMAP_MAX_OFFSET - start;
        map->fm_flags = FIEMAP_FLAG_SYNC;
        map->fm_extent_count = room;
        if (::ioctl(fd.get(), FS_IOC_FIEMAP, map) != 0)
            return std::nullopt;
        if (map->fm_mapped_extents == 0)
            break;
        bool last = false;
        for (std::uint32_t i = 0; i < map->fm_mapped_extents; ++i) {
            const fiemap_extent& e = map->fm_extents[i];
            // Extents whose place on disk is not settled cannot show a sharing.
            if (e.fe_flags & (FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DELALLOC | FIEMAP_EXTENT_DATA_INLINE
                              | FIEMAP_EXTENT_NOT_ALIGNED | FIEMAP_EXTENT_ENCODED))
                return std::nullopt;
            extents.push_back(e);
            last = last || (e.fe_flags & FIEMAP_EXTENT_LAST);
            start = e.fe_logical + e.fe_length;
        }
        if (last)
            break;
    }
    if (extents.empty())
        return std::nullopt;
    return extents;
}

bool sameExtents(const std::vector<fiemap_extent>& a, const std::vector<fiemap_extent>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const fiemap_extent& x, const fiemap_extent& y) {
        return x.fe_logical == y.fe_logical && x.fe_physical == y.fe_physical && x.fe_length == y.fe_length;
    });
}

bool shareExtentsAt(int root, const std::vector<File>& files)
{
    if (files.size() < 2)
        return false;
    const auto first = extentsOf(root, files.front().path);
    if (!first)
        return false;
    for (std::size_t i = 1; i < files.size(); ++i) {
        const auto other = extentsOf(root, files[i].path);
        if (!other || !sameExtents(*first, *other))
            return false;
    }
    return true;
}

}   // namespace

bool shareExtents(const std::string& root, const std::vector<File>& files)
{
    const Fd fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.ok() && shareExtentsAt(fd.get(), files);
}

Found find(const std::string& root, Progress& progress, const Options& options)
{
    Found found;
    const Fd rootFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (!rootFd.ok() || ::fstat(rootFd.get(), &st) != 0) {
        found.unreadable = 1;
        return found;
    }
    Walk walked = walkFiles(rootFd.get(), st.st_dev, options, progress);
    found.unreadable = walked.unreadable;
    std::map<std::int64_t, std::vector<File>> bySize;
    for (File& f : walked.files)
        bySize[f.size].push_back(std::move(f));
    std::vector<std::vector<File>> groups;
    for (auto& [size, files] : bySize)
        if (files.size() >= 2)
            groups.push_back(std::move(files));
    groups = refine(rootFd.get(), std::move(groups), false, progress, options, found);
    // Files no larger than both edges were read whole already.
    std::vector<std::vector<File>> settled, unsettled;
    for (auto& g : groups)
        (g.front().size <= 2 * edgeBytes ? settled : unsettled).push_back(std::move(g));
    for (auto& g : refine(rootFd.get(), std::move(unsettled), true, progress, options, found))
        settled.push_back(std::move(g));
    if (progress.cancelled) {
        found.cancelled = true;
        return found;
    }
    for (auto& files : settled) {
        std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.path < b.path; });
        Group g{files.front().size, std::move(files), false};
        g.shared = shareExtentsAt(rootFd.get(), g.files);
        found.groups.push_back(std::move(g));
    }
    std::sort(found.groups.begin(), found.groups.end(), [](const Group& a, const Group& b) {
        if (a.waste() != b.waste())
            return a.waste() > b.waste();
        if (a.size != b.size)
            return a.size > b.size;
        return a.files.front().path < b.files.front().path;
    });
    return found;
}

}   // namespace Duplicates
