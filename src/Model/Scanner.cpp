#include "Model/Scanner.h"

#include "Model/RootPath.h"

#include <QFile>

#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <dirent.h>
#include <sys/syscall.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- ScanProgress --------------------------------------------------------------------

ScanProgress::Poll ScanProgress::poll() const
{
    std::lock_guard guard(lock_);
    return {_items, _bytes, QString::fromUtf8(_current)};
}

ScanProgress::Finish ScanProgress::finish() const
{
    std::lock_guard guard(lock_);
    return {_bytes, _unreadable};
}

void ScanProgress::cancel()
{
    std::lock_guard guard(lock_);
    _cancelled = true;
}

bool ScanProgress::cancelled() const
{
    std::lock_guard guard(lock_);
    return _cancelled;
}

std::optional<QString> ScanProgress::stalled(double after, Clock::time_point now) const
{
    std::lock_guard guard(lock_);
    const InFlight* oldest = nullptr;
    for (const InFlight& f : inFlight_)
        if (!oldest || f.start < oldest->start)
            oldest = &f;
    if (!oldest)
        return std::nullopt;
    const double age = std::chrono::duration<double>(now - oldest->start).count();
    if (age > after)
        return QString::fromUtf8(*oldest->path);
    return std::nullopt;
}

void ScanProgress::beginOpen(const std::string* path, Clock::time_point start)
{
    std::lock_guard guard(lock_);
    inFlight_.push_back({path, start});
}

void ScanProgress::endOpen(const std::string* path)
{
    std::lock_guard guard(lock_);
    auto at = std::find_if(inFlight_.begin(), inFlight_.end(), [path](const InFlight& f) { return f.path == path; });
    if (at != inFlight_.end()) {
        *at = inFlight_.back();
        inFlight_.pop_back();
    }
}

void ScanProgress::folderRead(std::int64_t entries, std::int64_t bytes, const std::string& path)
{
    std::lock_guard guard(lock_);
    _items += entries;
    _bytes += bytes;
    _current.assign(path);
}

void ScanProgress::addUnreadable()
{
    std::lock_guard guard(lock_);
    ++_unreadable;
}

// ---- Scanner -------------------------------------------------------------------------

// A walked folder before it becomes a node: only folders that stay in the tree get one, so
// the many small folders that fold into their parent cost no arena space.
struct Scanner::Folder {
    std::int64_t size = 0;        // its own allocation, then everything below it
    std::int64_t smallSize = 0;
    std::int32_t smallCount = 0;
    std::int32_t itemCount = 1;
    bool unreadable = false;
    std::vector<FSNode*> children;
};

namespace {

constexpr std::int64_t allocated(const struct stat& st) { return std::int64_t(st.st_blocks) * 512; }

std::string childPath(const std::string& parent, std::string_view name)
{
    std::string path;
    path.reserve(parent.size() + name.size() + 1);
    path += parent;
    if (parent != "/")
        path += '/';
    path += name;
    return path;
}

struct Subfolder {
    std::string name;
    std::int64_t ownSize;
};

// A folder is opened relative to its parent's descriptor: a lookup of one name instead of
// a walk of the whole path, which halves the kernel's name lookups on a deep tree. Links
// that replaced a folder since it was examined are not followed.
int openFolder(int parentFd, const char* name, const std::string& path, bool isRoot)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isRoot ? 0 : O_NOFOLLOW);
    return parentFd >= 0 ? ::openat(parentFd, name, flags) : ::open(path.c_str(), flags);
}

// Reads a folder's entries in large batches into one buffer per thread: a folder is read
// completely before the walk goes deeper, so the buffer is free again by then.
template <typename Visit>
void readEntries(int fd, Visit&& visit)
{
    static thread_local std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::getdents64(fd, buffer.data(), buffer.size());
        if (n <= 0)
            return;
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
            at += entry->d_reclen;
            visit(entry->d_name);
        }
    }
}

// Below this depth a walker keeps each folder's descriptor for opening its subfolders;
// deeper folders are opened by path, so open descriptors stay bounded by walkers × depth.
constexpr int keptDescriptorDepth = 48;

} // namespace

std::size_t Scanner::LinkHash::operator()(const LinkKey& k) const noexcept
{
    std::size_t h = std::hash<std::uint64_t>()(std::uint64_t(k.dev));
    return h ^ (std::hash<std::uint64_t>()(std::uint64_t(k.ino)) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

Scanner::Scanner(QString rootPath, int threads)
    : rootPath_(std::move(rootPath)), threads_(std::max(1, threads))
{
}

bool Scanner::allowed(dev_t dev) const
{
    return std::find(allowedDevs_.begin(), allowedDevs_.end(), dev) != allowedDevs_.end();
}

bool Scanner::firstLink(dev_t dev, ino_t ino)
{
    std::lock_guard guard(linkLock_);
    return seenLinks_.insert({dev, ino}).second;
}

std::shared_ptr<FSTree> Scanner::run()
{
    // A root given through a link, or with "." or "..", is walked and named as the folder it
    // really is, so that the rules about protected places see real paths below it.
    const std::optional<QString> real = RootPath::canonical(rootPath_);
    if (!real)
        return nullptr;
    const std::string root = QFile::encodeName(*real).toStdString();
    struct stat st {};
    if (::lstat(root.c_str(), &st) != 0)
        return nullptr;
    allowedDevs_ = {st.st_dev};
    if (root == "/") {
        struct stat data {};
        if (::lstat("/System/Volumes/Data", &data) == 0)
            allowedDevs_.push_back(data.st_dev);
        skipPaths_ = {"/System/Volumes", "/Volumes", "/dev", "/.vol", "/.nofollow", "/.resolve"};
    }

    tree_ = FSTree::make();
    Folder top;
    top.size = allocated(st);
    {
        // Both are needed to run more walkers than cores; they live for this walk only.
        tbb::global_control control(tbb::global_control::max_allowed_parallelism, std::size_t(threads_));
        tbb::task_arena arena(threads_);
        arena.execute([&] { scan(top, root, 0, -1, nullptr); });
    }
    if (progress_.cancelled())
        return nullptr;

    FSNode* node = tree_->makeNode(root, top.size, FSNode::Kind::dir, nullptr);
    node->setSmall(top.smallSize, top.smallCount);
    node->setItemCount(top.itemCount);
    node->setUnreadable(top.unreadable);
    tree_->setChildren(node, top.children);
    tree_->setRoot(node);
    return std::move(tree_);
}

void Scanner::scan(Folder& folder, const std::string& path, int depth, int parentFd, const char* name)
{
    if (progress_.cancelled())
        return;

    progress_.beginOpen(&path);
    const int fd = openFolder(parentFd, name, path, depth == 0);
    progress_.endOpen(&path);
    if (fd < 0) {
        folder.unreadable = true;
        progress_.addUnreadable();
        return;
    }

    std::int64_t entries = 0, bytes = 0, smallSize = 0;
    std::int32_t smallCount = 0;
    std::vector<FSNode*> direct;
    std::vector<Subfolder> subfolders;
    readEntries(fd, [&](const char* entryName) {
        if (entryName[0] == '.' && (entryName[1] == 0 || (entryName[1] == '.' && entryName[2] == 0)))
            return;
        struct stat st {};
        if (::fstatat(fd, entryName, &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
            return;
        ++entries;
        const std::int64_t s = allocated(st);
        if (S_ISDIR(st.st_mode)) {
            if (!allowed(st.st_dev))
                return;
            if (!skipPaths_.empty()
                && std::find(skipPaths_.begin(), skipPaths_.end(), childPath(path, entryName)) != skipPaths_.end())
                return;
            bytes += s;
            subfolders.push_back({entryName, s});
            return;
        }
        if (S_ISREG(st.st_mode) && st.st_nlink >= 2 && !firstLink(st.st_dev, st.st_ino)) {
            ++smallCount;   // a repeated hard link: one item, no bytes
            return;
        }
        bytes += s;
        if (s < smallThreshold) {
            smallSize += s;
            ++smallCount;
        } else {
            direct.push_back(tree_->makeNode(entryName, s, FSNode::Kind::file, nullptr));
        }
    });
    const bool keepFd = depth < keptDescriptorDepth && !subfolders.empty();
    if (!keepFd)
        ::close(fd);
    progress_.folderRead(entries, bytes, path);

    std::vector<Folder> walked(subfolders.size());
    auto walk = [&](std::size_t i) {
        walked[i].size = subfolders[i].ownSize;
        scan(walked[i], childPath(path, subfolders[i].name), depth + 1, keepFd ? fd : -1, subfolders[i].name.c_str());
    };
    if (depth <= parallelDepth && subfolders.size() >= 2)
        tbb::parallel_for(std::size_t(0), subfolders.size(), walk);
    else
        for (std::size_t i = 0; i < subfolders.size(); ++i)
            walk(i);
    if (keepFd)
        ::close(fd);

    folder.size += smallSize;
    folder.itemCount += smallCount + std::int32_t(direct.size());
    for (FSNode* n : direct)
        folder.size += n->size();
    folder.children = std::move(direct);
    for (std::size_t i = 0; i < walked.size(); ++i) {
        Folder& sub = walked[i];
        folder.size += sub.size;
        folder.itemCount += sub.itemCount;
        if (sub.size >= smallThreshold || sub.unreadable) {
            FSNode* node = tree_->makeNode(subfolders[i].name, sub.size, FSNode::Kind::dir, nullptr);
            node->setSmall(sub.smallSize, sub.smallCount);
            node->setItemCount(sub.itemCount);
            node->setUnreadable(sub.unreadable);
            tree_->setChildren(node, sub.children);
            folder.children.push_back(node);
        } else {
            smallSize += sub.size;
            smallCount += sub.itemCount;
        }
    }
    std::stable_sort(folder.children.begin(), folder.children.end(),
                     [](const FSNode* a, const FSNode* b) { return a->size() > b->size(); });
    folder.smallSize = smallSize;
    folder.smallCount = smallCount;
}
