/*
 * Walks a tree in parallel: `list` reads a folder's records, keeps the matching names and spawns a
 * task for each subfolder, in which `enter` opens it, checks it and lists it in turn. Each thread
 * gathers names in a vector of its own, so adding one takes no lock; `matching` joins the vectors
 * once all tasks are done. `examine` stands apart and looks up a single item by its path.
 */
#include "Model/walk/NameWalk.h"

#include <tbb/enumerable_thread_specific.h>
#include <tbb/task_group.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <memory>

namespace NameWalk {

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

// An open folder: its subfolders are opened through it, so it stays open until the last of
// them is. Its identity and its parent's tell a bind-mount loop.
struct Folder {
    int fd = -1;
    dev_t dev = 0;
    ino_t ino = 0;
    // Holds the ancestors open too: a folder 3 levels below the root keeps 4 descriptors in use.
    std::shared_ptr<const Folder> parent;
    std::string relative;   // below the root, with a slash at its end when not empty

    ~Folder()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool inside(dev_t d, ino_t i) const
    {
        for (const Folder* f = this; f; f = f->parent.get())
            if (f->dev == d && f->ino == i)
                return true;
        return false;
    }
};

bool isDots(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

struct Walk {
    const ScanRules& rules;
    const NameMatcher& matcher;
    const std::atomic<bool>& cancelled;
    dev_t device;
    bool rootIsSlash;
    tbb::task_group& tasks;
    tbb::enumerable_thread_specific<std::vector<Found>>& found;
    std::atomic<bool> failedRoot = false;

    void list(const std::shared_ptr<const Folder>& folder)
    {
        if (cancelled.load(std::memory_order_relaxed))
            return;
        // One buffer for each thread is enough because `list` only spawns tasks for subfolders and
        // never waits for them. Calling `enter` directly from the loop would overwrite records
        // still being read.
        static thread_local std::vector<char> buffer(1 << 16);
        std::vector<Found>& out = found.local();
        std::string path;
        for (;;) {
            const ssize_t n = ::getdents64(folder->fd, buffer.data(), buffer.size());
            if (n <= 0)
                return;
            for (ssize_t at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
                at += entry->d_reclen;
                if (isDots(entry->d_name))
                    continue;
                path.assign(folder->relative).append(entry->d_name);
                if (rules.excluded(path))
                    continue;
                // File systems may leave the type unknown; only then is the entry examined. A link
                // to a folder has a type of its own and is not entered.
                const bool dir = entry->d_type == DT_DIR || (entry->d_type == DT_UNKNOWN && isFolder(*folder, entry->d_name));
                if (matcher.matches(entry->d_name))
                    out.push_back({path, dir});
                // The name is copied because the next batch overwrites the buffer, maybe before
                // the task runs. Capturing `folder` keeps its descriptor open for `openat`.
                if (dir)
                    tasks.run([this, folder, name = std::string(entry->d_name)] { enter(folder, name); });
            }
        }
    }

    static bool isFolder(const Folder& folder, const char* name)
    {
        struct stat st {};
        return ::fstatat(folder.fd, name, &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) == 0 && S_ISDIR(st.st_mode);
    }

    void enter(const std::shared_ptr<const Folder>& parent, const std::string& name)
    {
        if (cancelled.load(std::memory_order_relaxed))
            return;
        std::string relative = parent->relative + name;
        // The kernel's own tree of devices is no one's data, even on the root's device.
        if (rootIsSlash && relative == "dev")
            return;
        const int fd = ::openat(parent->fd, name.c_str(), folderFlags);
        if (fd < 0)
            return;
        auto folder = std::make_shared<Folder>();
        // `folder` owns the descriptor from here, so the early returns below close it.
        folder->fd = fd;
        struct stat st {};
        // A bind mount of the same file system passes the device test, so the ancestors are
        // compared as well. With `/a` mounted at `/a/b`, `b` has the identity of `a` and is left
        // out.
        if (::fstat(fd, &st) != 0 || st.st_dev != device || parent->inside(st.st_dev, st.st_ino))
            return;
        if (rules.excludeCaches && hasCacheDirTag(fd))
            return;
        folder->dev = st.st_dev;
        folder->ino = st.st_ino;
        folder->parent = parent;
        folder->relative = std::move(relative) + '/';
        list(folder);
    }
};

} // namespace

std::optional<std::vector<Found>> matching(const std::string& root, const ScanRules& rules,
                                           const NameMatcher& matcher, const std::atomic<bool>& cancelled)
{
    const int fd = ::open(root.c_str(), folderFlags & ~O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    auto top = std::make_shared<Folder>();
    top->fd = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    top->dev = st.st_dev;
    top->ino = st.st_ino;
    std::vector<Found> all;
    // An empty list, not `nullopt`: the root could be read, there is just no name to give.
    if (matcher.empty() || isPseudoFileSystem(fileSystemType(major(st.st_dev), minor(st.st_dev)).toStdString()))
        return all;
    tbb::task_group tasks;
    tbb::enumerable_thread_specific<std::vector<Found>> perThread;
    Walk walk{rules, matcher, cancelled, st.st_dev, root == "/", tasks, perThread};
    // Returns only once the tasks spawned by other tasks are done too, so nothing uses `walk`
    // afterwards and the vectors can be joined without a lock.
    tasks.run_and_wait([&walk, top] { walk.list(top); });
    top.reset();
    if (cancelled.load())
        return std::nullopt;
    for (std::vector<Found>& part : perThread)
        all.insert(all.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    return all;
}

std::optional<Examined> examine(const std::string& root, const std::string& relative)
{
    // The root `/` already ends in a slash: with `usr` it gives `/usr`, while `/home` with `a`
    // needs one added for `/home/a`.
    const std::string path = root == "/" ? root + relative : root + '/' + relative;
    struct stat st {};
    if (::fstatat(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
        return std::nullopt;
    Examined e;
    e.allocated = std::int64_t(st.st_blocks) * 512;
    e.apparent = std::int64_t(st.st_size);
    e.modified = std::int64_t(st.st_mtim.tv_sec);
    e.device = std::uint64_t(st.st_dev);
    e.inode = std::uint64_t(st.st_ino);
    e.links = std::int32_t(st.st_nlink);
    e.folder = S_ISDIR(st.st_mode);
    return e;
}

} // namespace NameWalk
