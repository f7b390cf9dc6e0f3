#include "Model/Scanner.h"

#include <QFile>

#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <dirent.h>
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

// Opens a folder met during the walk without following a link that replaced it since.
DIR* openFolder(const std::string& path, bool isRoot)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isRoot ? 0 : O_NOFOLLOW);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return nullptr;
    DIR* dir = ::fdopendir(fd);
    if (!dir)
        ::close(fd);
    return dir;
}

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
    const std::string root = QFile::encodeName(rootPath_).toStdString();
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
        arena.execute([&] { scan(top, root, 0); });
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

void Scanner::scan(Folder& folder, const std::string& path, int depth)
{
    if (progress_.cancelled())
        return;

    progress_.beginOpen(&path);
    DIR* dir = openFolder(path, depth == 0);
    progress_.endOpen(&path);
    if (!dir) {
        folder.unreadable = true;
        progress_.addUnreadable();
        return;
    }

    const int fd = ::dirfd(dir);
    std::int64_t entries = 0, bytes = 0, smallSize = 0;
    std::int32_t smallCount = 0;
    std::vector<FSNode*> direct;
    std::vector<Subfolder> subfolders;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        struct stat st {};
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
            continue;
        ++entries;
        const std::int64_t s = allocated(st);
        if (S_ISDIR(st.st_mode)) {
            if (!allowed(st.st_dev))
                continue;
            if (!skipPaths_.empty()
                && std::find(skipPaths_.begin(), skipPaths_.end(), childPath(path, name)) != skipPaths_.end())
                continue;
            bytes += s;
            subfolders.push_back({name, s});
            continue;
        }
        if (S_ISREG(st.st_mode) && st.st_nlink >= 2 && !firstLink(st.st_dev, st.st_ino)) {
            ++smallCount;   // a repeated hard link: one item, no bytes
            continue;
        }
        bytes += s;
        if (s < smallThreshold) {
            smallSize += s;
            ++smallCount;
        } else {
            direct.push_back(tree_->makeNode(name, s, FSNode::Kind::file, nullptr));
        }
    }
    ::closedir(dir);   // before going deeper: one open folder per walker
    progress_.folderRead(entries, bytes, path);

    std::vector<Folder> walked(subfolders.size());
    auto walk = [&](std::size_t i) {
        walked[i].size = subfolders[i].ownSize;
        scan(walked[i], childPath(path, subfolders[i].name), depth + 1);
    };
    if (depth <= parallelDepth && subfolders.size() >= 2)
        tbb::parallel_for(std::size_t(0), subfolders.size(), walk);
    else
        for (std::size_t i = 0; i < subfolders.size(); ++i)
            walk(i);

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
