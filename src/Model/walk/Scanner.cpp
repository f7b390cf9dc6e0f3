#include "Model/walk/Scanner.h"

#include "Model/tree/RootPath.h"
#include "Model/walk/WalkRoute.h"
#include "Model/walk/WalkSink.h"

#include <QFile>

#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>


// ---- Scanner -------------------------------------------------------------------------

// A walked folder before it becomes a node: only folders that stay in the tree get one, so
// the many small folders that fold into their parent cost no arena space.
struct Scanner::Folder : FolderSum {};

struct Scanner::Subfolder {
    std::string_view name;           // in its listing's names, or the caller's
    std::int64_t ownSize;            // as the rules measure
    LinkKey id;
    std::int64_t apparentSize = 0;   // for the sink
    std::int64_t allocatedSize = 0;  // likewise
};

// One folder's entries, read before the walk goes deeper.
struct Scanner::Listing {
    std::int64_t entries = 0;     // examined, skipped ones included (progress)
    std::int64_t bytes = 0;       // counted (progress)
    std::int64_t smallSize = 0;
    std::int32_t smallCount = 0;
    TypeCounts smallTypes;        // of the small regular files
    std::vector<FSNode*> direct;  // become children without being walked
    std::vector<Subfolder> subfolders;
    std::vector<char> names;      // the subfolders' names, one allocation for all of them
    std::vector<std::size_t> nameEnds;
    FolderSum linked;             // the names of files with several links, and only them
    bool holdsUnreadable = false; // an entry that could not be examined

    void addSubfolder(std::string_view name, const Subfolder& sub)
    {
        names.insert(names.end(), name.begin(), name.end());
        nameEnds.push_back(names.size());
        subfolders.push_back(sub);
    }
    // Once the listing is complete its names stay where they are: the subfolders point at them.
    void named()
    {
        std::size_t begin = 0;
        for (std::size_t i = 0; i < subfolders.size(); ++i) {
            subfolders[i].name = {names.data() + begin, nameEnds[i] - begin};
            begin = nameEnds[i];
        }
    }
};

// A folder whose subfolders are being walked.
struct Scanner::Frame {
    Folder* folder;
    int depth;
    Listing listing;
    std::vector<Folder> walked;   // one per subfolder, filled as they finish
    std::size_t next = 0;         // the next subfolder to walk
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

using WalkRoute::folderFlags;
using WalkRoute::outOfDescriptors;

// The soft limit on open files is often far below the hard one; a deep walk may need more.
// The result is the limit now in force.
long raiseDescriptorLimit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct rlimit limit {};
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    });
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1 << 20;
    return long(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
}

// What the walk needs to know of an entry, or why it could not be examined.
struct Examined {
    int error = 0;   // errno, or -1 when the rules leave the entry out unexamined
    unsigned char type = DT_UNKNOWN;   // as the listing says, known even when examining fails
    mode_t mode = 0;
    nlink_t links = 0;
    dev_t dev = 0;
    ino_t ino = 0;
    std::int64_t apparent = 0;
    std::int64_t allocated = 0;

    void take(const struct stat& st)
    {
        error = 0;
        mode = st.st_mode;
        links = st.st_nlink;
        dev = st.st_dev;
        ino = st.st_ino;
        apparent = std::int64_t(st.st_size);
        allocated = std::int64_t(st.st_blocks) * 512;
    }
    WalkSink::Entry entry(std::string_view name) const
    {
        const auto type = S_ISDIR(mode) ? WalkSink::Type::folder : S_ISREG(mode) ? WalkSink::Type::file : WalkSink::Type::other;
        return {name, apparent, allocated, std::uint64_t(dev), std::uint64_t(ino), std::int64_t(links), type};
    }
};

// Reads a folder's entries in large batches into one buffer per thread: a folder is read
// completely before the walk goes deeper, so the buffers are free again by then. Each batch
// is examined in the order of its inode numbers, so that on a cold cache the inode tables are
// read in order rather than at random (`visit(name, examined)` returns false to stop).
// Entries `skip` accepts are handed on unexamined. The result is 0, or the error that ended
// the reading.
template <typename Skip, typename Visit>
int readEntries(int fd, Skip&& skip, Visit&& visit)
{
    static thread_local std::vector<char> buffer(1 << 16);
    static thread_local std::vector<const dirent64*> entries;
    for (;;) {
        const ssize_t n = ::getdents64(fd, buffer.data(), buffer.size());
        if (n <= 0)
            return n == 0 ? 0 : errno;
        entries.clear();
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (!(name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))))
                entries.push_back(entry);
        }
        std::sort(entries.begin(), entries.end(), [](const dirent64* a, const dirent64* b) { return a->d_ino < b->d_ino; });
        for (const dirent64* entry : entries) {
            Examined e;
            e.type = entry->d_type;
            struct stat st;
            if (skip(entry->d_name))
                e.error = -1;
            else if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
                e.error = errno;
            else
                e.take(st);
            if (!visit(entry->d_name, e))
                return 0;
        }
    }
}

} // namespace


std::size_t Scanner::LinkHash::operator()(const LinkKey& k) const noexcept
{
    std::size_t h = std::hash<std::uint64_t>()(std::uint64_t(k.dev));
    return h ^ (std::hash<std::uint64_t>()(std::uint64_t(k.ino)) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

Scanner::Scanner(std::string rootPath, int threads)
    : rootPath_(std::move(rootPath)), threads_(std::max(1, threads))
{
}

Scanner::Scanner(const QString& rootPath, int threads)
    : Scanner(QFile::encodeName(rootPath).toStdString(), threads)
{
}

int Scanner::parallelDepthFor(long descriptors, int threads)
{
    if (threads < 2)
        return 0;
    constexpr long kept = 16;   // the process's own: standard streams, libraries, the store
    return int(std::clamp((descriptors - kept) / threads, 0L, long(maxParallelDepth)));
}

bool Scanner::allowed(dev_t dev) const
{
    return std::find(allowedDevs_.begin(), allowedDevs_.end(), dev) != allowedDevs_.end();
}

Scanner::Walked Scanner::run()
{
    const auto unexamined = [] { return Walked{Walked::Ending::rootUnreadable, nullptr, errno}; };
    parallelDepth_ = parallelDepthFor(raiseDescriptorLimit(), threads_);
    // A root given through a link, or with "." or "..", is walked and named as the folder it
    // really is, so that the rules about protected places see real paths below it.
    const std::optional<std::string> real = RootPath::canonical(rootPath_);
    if (!real)
        return unexamined();
    const std::string& root = *real;
    struct stat st {};
    if (::lstat(root.c_str(), &st) != 0)
        return unexamined();
    allowedDevs_ = {st.st_dev};
    rootDev_ = st.st_dev;
    // The kernel's own tree of devices is no one's data, even where it shares the root's device.
    if (root == "/")
        skipPaths_ = {"/dev"};
    rootPrefix_ = root == "/" ? 1 : root.size() + 1;
    kernelRoot_ = isPseudoFileSystem(fileSystemType(major(st.st_dev), minor(st.st_dev)).toStdString());
    // Blocks shared between files count once; apparent sizes share nothing.
    if (!kernelRoot_ && rules_.measure == ScanRules::Measure::diskUsage && SharedExtents::volumeShares(root.c_str()))
        extents_.enable(root);

    tree_ = FSTree::make();
    Folder top;
    {
        // Both are needed to run more walkers than cores; they live for this walk only.
        tbb::global_control control(tbb::global_control::max_allowed_parallelism, std::size_t(threads_));
        tbb::task_arena arena(threads_);
        Route route(root);
        if (sink_)
            route.stream = &sink_->top();
        const Subfolder self{{}, measured(std::int64_t(st.st_size), allocated(st)), {st.st_dev, st.st_ino}, std::int64_t(st.st_size), allocated(st)};
        arena.execute([&] { walk(route, self, top, 0); });
    }
    if (progress_.cancelled())
        return {Walked::Ending::cancelled, nullptr, 0};

    tree_->setRoot(top.node(*tree_, root));
    tree_->setDevice(std::uint64_t(rootDev_));
    // Every name has been met: each linked file's bytes go to the name that sorts first.
    extents_.learnLinks(linkNames_);
    if (const std::int64_t settled = linkNames_.settle(*tree_, below_.empty() ? std::string() : below_ + '/'))
        progress_.folderRead(0, settled, root);
    // Then each shared extent's bytes go to one of the files that use it, those outside the
    // folder walked that share with it too.
    extents_.readPartners(partners_, std::uint64_t(rootDev_));
    if (const std::int64_t shared = extents_.settle(*tree_))
        progress_.folderRead(0, -shared, root);
    return {Walked::Ending::finished, std::move(tree_), 0};
}

void Scanner::walk(Route& route, const Subfolder& sub, Folder& folder, int depth)
{
    // A deque keeps every frame in place while deeper ones are added, so the references
    // into a frame's lists stay valid.
    std::deque<Frame> frames;
    auto descend = [&](const Subfolder& s, Folder& f, int d, ParentAfter parent) {
        Frame& frame = frames.emplace_back(Frame{&f, d, {}, {}, 0});
        if (!enter(route, s, frame, parent)) {
            frames.pop_back();
        } else if (d < parallelDepth_ && frame.listing.subfolders.size() >= 2) {
            walkParallel(route, frame);
            fold(frame);
            folderEnd(route);
            route.leave();
            frames.pop_back();
        }
    };
    descend(sub, folder, depth, ParentAfter::needed);
    while (!frames.empty()) {
        Frame& top = frames.back();
        const std::size_t count = top.listing.subfolders.size();
        if (top.next < count) {
            const std::size_t i = top.next++;
            descend(top.listing.subfolders[i], top.walked[i], top.depth + 1,
                    i + 1 == count ? ParentAfter::done : ParentAfter::needed);
            continue;
        }
        fold(top);
        folderEnd(route);
        route.leave();
        frames.pop_back();
    }
}

void Scanner::walkParallel(const Route& route, Frame& frame)
{
    std::vector<std::unique_ptr<WalkSink::Stream>> streams(frame.listing.subfolders.size());
    tbb::parallel_for(std::size_t(0), frame.listing.subfolders.size(), [&](std::size_t i) {
        Route branch = route.branch();
        if (sink_) {
            streams[i] = sink_->fork();
            branch.stream = streams[i].get();
        }
        walk(branch, frame.listing.subfolders[i], frame.walked[i], frame.depth + 1);
    });
    if (sink_)
        for (auto& s : streams)
            sink_->join(*route.stream, std::move(s));
}

bool Scanner::enter(Route& route, const Subfolder& sub, Frame& frame, ParentAfter parent)
{
    Folder& folder = *frame.folder;
    folder.size = sub.ownSize;
    folder.inode = std::uint64_t(sub.id.ino);
    if (progress_.cancelled())
        return false;

    const bool root = route.atRoot();
    if (!root)
        route.extend(sub.name);
    int error = 0;
    progress_.beginOpen(&route.path());
    const int fd = route.openLast(error);
    progress_.endOpen(&route.path());
    const auto entry = [&] {
        return WalkSink::Entry{root ? std::string_view(route.path()) : std::string_view(sub.name), sub.apparentSize,
                               sub.allocatedSize, std::uint64_t(sub.id.dev), std::uint64_t(sub.id.ino), 1, WalkSink::Type::folder};
    };
    if (fd < 0) {
        markUnreadable(folder, route.path(), error);
        if (sink_)
            sink_->folderUnreadable(*route.stream, entry());
        route.retract();
        return false;
    }
    if (parent == ParentAfter::done)
        route.closeLast();
    LinkKey id = sub.id;
    if (struct stat st {}; root && ::fstat(fd, &st) == 0)
        id = {st.st_dev, st.st_ino};   // the folder a root given as a link leads to
    folder.inode = std::uint64_t(id.ino);
    route.enter(fd, id);

    if (sink_)
        sink_->folderBegin(*route.stream, entry());
    const int failed = list(fd, route, frame.listing);
    frame.listing.named();
    if (failed) {
        markUnreadable(folder, route.path(), failed);
        if (sink_) {
            sink_->folderFailed(*route.stream, entry());
            sink_->folderEnd(*route.stream);
        }
        route.leave();
        return false;
    }
    progress_.folderRead(frame.listing.entries, frame.listing.bytes, route.path());
    if (frame.listing.subfolders.empty()) {
        fold(frame);
        folderEnd(route);
        route.leave();
        return false;
    }
    frame.walked.resize(frame.listing.subfolders.size());
    return true;
}

std::int64_t Scanner::measured(std::int64_t apparent, std::int64_t allocated) const
{
    return rules_.measure == ScanRules::Measure::apparentSize ? apparent : allocated;
}

bool Scanner::leftOut(const Route& route, const char* name) const
{
    if (rules_.excludes.empty())
        return false;
    std::string relative = below_.empty() ? std::string() : below_ + '/';
    return rules_.excluded(relative + relativeFolder(route) + name);
}

std::string Scanner::relativeFolder(const Route& route) const
{
    const std::string& folder = route.path();
    return folder.size() > rootPrefix_ ? folder.substr(rootPrefix_) + '/' : std::string();
}

int Scanner::list(int fd, const Route& route, Listing& out)
{
    if (kernelRoot_)
        return 0;
    struct Denied {
        std::string name;
        unsigned char type;
    };
    std::vector<Denied> denied;
    std::optional<std::string> folderBelow;   // for the names of linked files, when there are any
    const auto skipped = [&](const char* name) { return leftOut(route, name); };
    SharedExtents::Batch maps;   // of the regular files, on a volume that shares extents
    const int failed = readEntries(fd, skipped, [&](const char* name, const Examined& examined) {
        if (examined.error < 0)
            return excluded(route, name, WalkSink::Excluded::pattern);
        if (examined.error == EACCES || examined.error == EPERM) {
            denied.push_back({name, examined.type});
            return true;
        }
        if (examined.error != 0)
            return true;   // removed meanwhile, or the like: that entry alone is left out
        const Examined& e = examined;
        ++out.entries;
        const std::int64_t s = measured(e.apparent, e.allocated);
        if (S_ISDIR(e.mode)) {
            if (!allowed(e.dev))
                return excluded(route, name, WalkSink::Excluded::otherDevice);
            if (!skipPaths_.empty()
                && std::find(skipPaths_.begin(), skipPaths_.end(), childPath(route.path(), name)) != skipPaths_.end())
                return excluded(route, name, WalkSink::Excluded::kernelFiles);
            // A folder mounted into itself: walked once, where it was met first, as du does.
            if (route.contains({e.dev, e.ino}))
                return true;
            if (rules_.excludeCaches && hasCacheDirTag(fd, name))
                return excluded(route, name, WalkSink::Excluded::pattern);
            out.bytes += s;
            out.addSubfolder(name, {{}, s, {e.dev, e.ino}, e.apparent, e.allocated});
            return true;
        }
        if (sink_)
            sink_->item(*route.stream, e.entry(name));
        if (S_ISREG(e.mode) && e.links >= 2 && e.dev == rootDev_) {
            if (!folderBelow)
                folderBelow = relativeFolder(route);
            static thread_local std::string path;
            path = *folderBelow;
            path += name;
            const bool elsewhere = carriedElsewhere(e.ino);
            out.linked.addLink(*tree_, linkNames_, name, path, e.dev, e.ino, s, elsewhere, std::int32_t(e.links));
            if (!elsewhere)
                readExtents(maps, name, e.ino, e.allocated, out, nullptr, true);
            return true;
        }
        out.bytes += s;
        FSNode* node = nullptr;
        if (!FolderSum::keepsFile(s)) {
            out.smallSize += s;
            ++out.smallCount;
            if (S_ISREG(e.mode))
                out.smallTypes.add(FileTypes::of(name), s);
        } else {
            node = tree_->makeNode(name, s, FSNode::Kind::file, nullptr);
            node->setInode(std::uint64_t(e.ino));
            out.direct.push_back(node);
        }
        if (S_ISREG(e.mode) && e.dev == rootDev_)
            readExtents(maps, name, e.ino, e.allocated, out, node, false);
        return true;
    });
    extents_.submit(std::move(maps), route.path(), fd);
    if (failed || denied.empty())
        return failed;
    // Without search permission the names can be listed but nothing about them can be
    // learnt: the folder is unreadable. A folder where only some entries are denied (as
    // FUSE servers and security modules may) keeps what it could see, and each denied entry
    // stays as an unreadable item of its own, so that it shows and is listed.
    if (out.entries == 0)
        return EACCES;
    for (const Denied& d : denied) {
        const bool folder = d.type == DT_DIR || d.type == DT_UNKNOWN;
        FSNode* node = tree_->makeNode(d.name, 0, folder ? FSNode::Kind::dir : FSNode::Kind::file, nullptr);
        node->setUnreadable(true);
        out.direct.push_back(node);
        progress_.addUnreadable(childPath(route.path(), d.name), UnreadableFolder::Reason::permission);
    }
    out.holdsUnreadable = true;
    return 0;
}

void Scanner::readExtents(SharedExtents::Batch& maps, const char* name, ino_t ino, std::int64_t allocated,
                          Listing& out, FSNode* node, bool linked)
{
    if (!extents_.enabled() || allocated == 0)
        return;
    // A small file's bytes fold into its folder: they are found through the folder's slot.
    if (!node && !linked && !out.linked.slot)
        out.linked.slot = linkNames_.newSlot();
    maps.add(name, std::uint64_t(ino), allocated, {node, node || linked ? nullptr : out.linked.slot, linked});
}

bool Scanner::carriedElsewhere(ino_t ino) const
{
    if (!known_ || below_.empty())
        return false;
    const auto at = known_->find(std::uint64_t(ino));
    if (at == known_->end())
        return false;
    const std::string& carrier = at->second;
    const bool inside = carrier.size() > below_.size() && carrier.compare(0, below_.size(), below_) == 0
        && carrier[below_.size()] == '/';
    return !inside;
}

void Scanner::fold(Frame& frame)
{
    Folder& folder = *frame.folder;
    Listing& l = frame.listing;
    folder.size += l.smallSize;
    folder.smallSize = l.smallSize;
    folder.smallCount = l.smallCount + l.linked.smallCount;
    folder.itemCount += l.smallCount + std::int32_t(l.direct.size()) + l.linked.itemCount - 1;
    for (FSNode* n : l.direct)
        folder.size += n->size();
    folder.children = std::move(l.direct);
    folder.children.insert(folder.children.end(), l.linked.children.begin(), l.linked.children.end());
    folder.holdsLinks = l.linked.holdsLinks;
    folder.holdsUnreadable |= l.holdsUnreadable;
    folder.slot = l.linked.slot;
    folder.foldedTypes = l.smallTypes;
    for (std::size_t i = 0; i < frame.walked.size(); ++i)
        folder.addFolder(*tree_, l.subfolders[i].name, frame.walked[i]);
    folder.sortChildren();
}

void Scanner::folderEnd(const Route& route)
{
    if (sink_)
        sink_->folderEnd(*route.stream);
}

bool Scanner::excluded(const Route& route, std::string_view name, WalkSink::Excluded why)
{
    if (sink_)
        sink_->excluded(*route.stream, name, why);
    return true;
}

void Scanner::markUnreadable(Folder& folder, const std::string& path, int error)
{
    folder.unreadable = true;
    progress_.addUnreadable(path, UnreadableFolder::fromErrno(error));
}
