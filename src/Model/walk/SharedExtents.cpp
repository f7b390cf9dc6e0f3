#include "Model/walk/SharedExtents.h"
#include "Model/walk/SharedExtentsBtrfs.h"

#include "Model/tree/DiskOwners.h"
#include "Model/tree/FSNode.h"
#include "Model/tree/SeenFiles.h"
#include "Model/tree/Subtrees.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <mutex>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <system_error>
#include <thread>
#include <unistd.h>

std::atomic<std::int64_t> SharedExtents::mapsRead_{0};
std::atomic<bool> SharedExtents::recordsAllowed_{true};

namespace {

constexpr std::uint32_t extentsPerCall = 128;

// One call's header and extents, in a fixed buffer per walker.
struct alignas(struct fiemap) MapBuffer {
    std::byte bytes[sizeof(struct fiemap) + extentsPerCall * sizeof(struct fiemap_extent)];
    struct fiemap& map() { return *reinterpret_cast<struct fiemap*>(bytes); }
};

// Extents that hold no disk bytes of their own yet, or live inside metadata.
constexpr std::uint32_t notOnDisk = FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DELALLOC | FIEMAP_EXTENT_DATA_INLINE
    | FIEMAP_EXTENT_DATA_TAIL | FIEMAP_EXTENT_NOT_ALIGNED;

} // namespace

bool SharedExtents::volumeShares(const char* path)
{
    struct statfs fs {};
    if (::statfs(path, &fs) != 0)
        return false;
    return fs.f_type == BTRFS_SUPER_MAGIC || fs.f_type == XFS_SUPER_MAGIC;
}

namespace {

// Gives the calling thread a descriptor table of its own, holding none of the process's
// descriptors: a pipe or a socket another thread closes must not stay open through it. When
// the kernel refuses, the thread goes on with the shared table, only slower.
void ownTable()
{
    if (::unshare(CLONE_FILES) != 0)
        return;
    if (::close_range(3, ~0U, 0) == 0)
        return;
    std::vector<int> held;   // a kernel without close_range: the copies are listed
    if (DIR* fds = ::opendir("/proc/thread-self/fd")) {
        while (const dirent* e = ::readdir(fds))
            if (const int fd = std::atoi(e->d_name); fd >= 3 && fd != ::dirfd(fds))
                held.push_back(fd);
        ::closedir(fds);
    }
    for (const int fd : held)
        ::close(fd);
}

// Files waiting for a reader beyond which the walkers read maps themselves: the readers are
// behind, and the waiting names would only take memory.
constexpr std::size_t filesBehind = std::size_t(1) << 16;

// A map costs btrfs a walk of the extent's references, so many readers pay; the records cost
// a search of a folder's share of the tree, and more than a few readers only contend for its
// blocks' locks with each other and with the walkers. XFS tells whether an extent is shared
// under its allocation group's lock, which sleeps: past three readers they queue on it and
// the whole walk slows down (bench/compare-sharing).
int readerCount(bool records, bool xfs)
{
    const unsigned cores = std::thread::hardware_concurrency();
    if (xfs)
        return int(std::clamp(cores, 1U, 3U));
    return int(records ? std::clamp(cores / 3, 2U, 5U) : std::clamp(cores, 2U, 16U));
}

// How long a walker waits for the readers to take a batch on XFS, where reading it itself
// would only add to the queue on the lock, before it reads it all the same.
constexpr auto roomWait = std::chrono::milliseconds(50);

} // namespace

class SharedExtents::Readers {
public:
    // `waitForRoom`: a walker offering a batch while the readers are behind waits a little
    // for room rather than reading the maps itself.
    Readers(SharedExtents& owner, int count, bool waitForRoom) : owner_(owner), waitForRoom_(waitForRoom)
    {
        try {
            for (int i = 0; i < count; ++i)
                threads_.emplace_back([this] { run(); });
        } catch (const std::system_error&) {
            // Fewer threads than wanted: those started do the work, or the walkers.
        }
    }
    // Batches still waiting are dropped: the walk was given up.
    ~Readers() { stop(true); }

    // False when the readers are too far behind to take the batch; it is left as it was.
    bool offer(Batch& batch)
    {
        {
            std::unique_lock guard(lock_);
            if (waitForRoom_ && !threads_.empty())
                room_.wait_for(guard, roomWait, [&] { return queuedFiles_ < filesBehind; });
            if (threads_.empty() || queuedFiles_ >= filesBehind)
                return false;
            queuedFiles_ += batch.files_.size();
            queue_.push_back(std::move(batch));
        }
        work_.notify_one();
        return true;
    }
    // Waits until every batch offered is read, then ends the threads.
    void drain()
    {
        {
            std::unique_lock guard(lock_);
            idle_.wait(guard, [&] { return queue_.empty() && busy_ == 0; });
        }
        stop(false);
    }

private:
    void run()
    {
        ownTable();
        std::unique_lock guard(lock_);
        for (;;) {
            work_.wait(guard, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            Batch batch = std::move(queue_.front());
            queue_.pop_front();
            queuedFiles_ -= batch.files_.size();
            if (waitForRoom_)
                room_.notify_all();
            ++busy_;
            guard.unlock();
            owner_.readElsewhere(batch);
            guard.lock();
            if (--busy_ == 0 && queue_.empty())
                idle_.notify_all();
        }
    }
    void stop(bool dropWaiting)
    {
        {
            std::lock_guard guard(lock_);
            stopping_ = true;
            if (dropWaiting)
                queue_.clear();
        }
        work_.notify_all();
        for (std::thread& t : threads_)
            if (t.joinable())
                t.join();
    }

    SharedExtents& owner_;
    const bool waitForRoom_;
    std::mutex lock_;
    std::condition_variable work_, idle_, room_;
    std::deque<Batch> queue_;
    std::size_t queuedFiles_ = 0;
    int busy_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

SharedExtents::SharedExtents() = default;
SharedExtents::~SharedExtents() = default;

void SharedExtents::Batch::add(const char* name, std::uint64_t ino, std::int64_t allocated, Holder holder)
{
    files_.push_back({std::uint32_t(names_.size()), ino, allocated, holder});
    names_ += name;
    names_ += '\0';
}

void SharedExtents::enable(const std::string& root)
{
    enabled_ = true;
    if (recordsAllowed_.load(std::memory_order_relaxed)) {
        const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            records_ = BtrfsRecords::open(fd);
            ::close(fd);
        }
    }
    struct statfs fs {};
    const bool xfs = ::statfs(root.c_str(), &fs) == 0 && fs.f_type == XFS_SUPER_MAGIC;
    if (!readers_)
        readers_ = std::make_unique<Readers>(*this, readerCount(records_ != nullptr, xfs), xfs);
}

void SharedExtents::submit(Batch&& batch, const std::string& folder, int dirFd)
{
    if (batch.empty())
        return;
    struct stat st {};
    if (readers_ && folder.size() < PATH_MAX && ::fstat(dirFd, &st) == 0) {
        batch.folder_ = folder;
        batch.dev_ = std::uint64_t(st.st_dev);
        batch.ino_ = std::uint64_t(st.st_ino);
        if (readers_->offer(batch))
            return;
    }
    readBatch(batch, dirFd);
}

void SharedExtents::readElsewhere(const Batch& batch)
{
    // The folder is opened again by its path: if something else is there now, its files'
    // maps cannot be read, as for a file removed meanwhile.
    const int dir = ::open(batch.folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    struct stat st {};
    if (dir >= 0 && ::fstat(dir, &st) == 0 && std::uint64_t(st.st_dev) == batch.dev_
        && std::uint64_t(st.st_ino) == batch.ino_)
        readBatch(batch, dir);
    else
        readBatch(batch, -1);
    if (dir >= 0)
        ::close(dir);
}

void SharedExtents::readBatch(const Batch& batch, int dirFd)
{
    Gathered& mine = gathered_.local();
    if (records_ && dirFd >= 0)
        return readRecords(batch, dirFd, mine);
    for (const Batch::Wanted& file : batch.files_)
        readFile(dirFd, batch, file, mine);
}

void SharedExtents::readRecords(const Batch& batch, int dirFd, Gathered& mine)
{
    static thread_local std::vector<std::uint64_t> inos;
    inos.clear();
    for (const Batch::Wanted& file : batch.files_)
        inos.push_back(file.ino);
    std::vector<BtrfsRecords::File> read = records_->read(dirFd, inos);
    for (std::size_t i = 0; i < read.size(); ++i) {
        const Batch::Wanted& file = batch.files_[i];
        BtrfsRecords::File& r = read[i];
        if (!r.known) {
            readFile(dirFd, batch, file, mine);
            continue;
        }
        if (r.shared.empty() && r.compressedSaving == 0)
            continue;
        std::vector<Range> shared;
        shared.reserve(r.shared.size());
        for (const auto& [start, end] : r.shared)
            shared.push_back({start, end});
        mine.files.push_back({file.ino, file.allocated, file.holder, std::move(shared), r.compressedSaving});
    }
}

void SharedExtents::readFile(int dirFd, const Batch& batch, const Batch::Wanted& file, Gathered& mine)
{
    const auto unknown = [&] {
        ++mine.unknownFiles;
        mine.unknownBytes += file.allocated;
    };
    if (dirFd < 0)
        return unknown();
    // Non-blocking: a file under a lease or a mandatory lock must not stop the reader.
    const int fd = ::openat(dirFd, batch.names_.c_str() + file.nameAt,
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return unknown();
    std::vector<Range> shared;
    bool encoded = false;
    const bool read = readMap(fd, shared, encoded);
    ::close(fd);
    if (!read)
        return unknown();
    if (encoded) {
        ++mine.compressedFiles;
        mine.compressedBytes += file.allocated;
    }
    if (!shared.empty())
        mine.files.push_back({file.ino, file.allocated, file.holder, std::move(shared)});
}

bool SharedExtents::readMap(int fd, std::vector<Range>& shared, bool& encoded)
{
    static thread_local MapBuffer buffer;
    std::uint64_t from = 0;
    bool failed = false;
    for (;;) {
        struct fiemap& map = buffer.map();
        map = {};
        map.fm_start = from;
        map.fm_length = FIEMAP_MAX_OFFSET - from;
        map.fm_extent_count = extentsPerCall;
        mapsRead_.fetch_add(1, std::memory_order_relaxed);
        if (::ioctl(fd, FS_IOC_FIEMAP, &map) != 0) {
            failed = true;
            break;
        }
        const std::uint32_t count = map.fm_mapped_extents;
        if (count == 0)
            break;
        for (std::uint32_t i = 0; i < count; ++i) {
            const fiemap_extent& e = map.fm_extents[i];
            encoded = encoded || (e.fe_flags & FIEMAP_EXTENT_ENCODED);
            if ((e.fe_flags & FIEMAP_EXTENT_SHARED) && !(e.fe_flags & notOnDisk) && e.fe_length > 0)
                shared.push_back({e.fe_physical, e.fe_physical + e.fe_length});
        }
        const fiemap_extent& last = map.fm_extents[count - 1];
        const std::uint64_t next = last.fe_logical + last.fe_length;
        if ((last.fe_flags & FIEMAP_EXTENT_LAST) || next <= from)
            break;
        from = next;
    }
    return !failed;
}

namespace {

// Opens the partner's file, or -1: its name, or the name in its folder that has its inode.
int openPartner(const SharingPartner& p)
{
    constexpr int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (!p.folded)
        return ::open(p.path.c_str(), flags);
    const int dirFd = ::open(p.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0)
        return -1;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return -1;
    }
    int fd = -1;
    while (const dirent* e = ::readdir(dir))
        if (e->d_ino == p.inode && (e->d_type == DT_REG || e->d_type == DT_UNKNOWN)) {
            fd = ::openat(dirFd, e->d_name, flags);
            break;
        }
    ::closedir(dir);
    return fd;
}

} // namespace

void SharedExtents::readPartners(std::span<const SharingPartner> partners, std::uint64_t dev)
{
    if (!enabled_)
        return;
    // A folder of copies may share with thousands of files: their maps are read in parallel.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, partners.size(), 64), [&](const tbb::blocked_range<std::size_t>& r) {
        Gathered& mine = gathered_.local();
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            const SharingPartner& p = partners[i];
            const int fd = openPartner(p);
            if (fd < 0)
                continue;
            // Only the file the scan knew: another put in its place since shares nothing it knew of.
            struct stat st {};
            std::vector<Range> shared;
            bool encoded = false;
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::uint64_t(st.st_dev) == dev
                && std::uint64_t(st.st_ino) == p.inode && readMap(fd, shared, encoded))
                mine.files.push_back({p.inode, std::int64_t(st.st_blocks) * 512, Holder{}, std::move(shared), 0, true});
            ::close(fd);
        }
    });
}

void SharedExtents::learnLinks(const SeenFiles& links)
{
    if (!enabled_)
        return;
    links.forEach([&](std::uint64_t ino, const SeenFiles::Name& name) {
        links_.push_back({ino, Holder{name.node, name.node ? nullptr : name.folder, false}});
    });
    std::sort(links_.begin(), links_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

FSNode* SharedExtents::placeOf(const FileMap& file, const FSTree& tree) const
{
    Holder h = file.holder;
    if (h.linked) {
        const auto at = std::lower_bound(links_.begin(), links_.end(), file.ino,
                                         [](const auto& link, std::uint64_t ino) { return link.first < ino; });
        if (at == links_.end() || at->first != file.ino)
            return nullptr;   // carried by a name outside the folder walked
        h = at->second;
    }
    FSNode* node = h.node ? h.node : h.slot ? h.slot->holder() : nullptr;
    if (!node || (node != tree.root() && !node->parent()))
        return nullptr;   // met in a folder whose listing then failed: it is not in the tree
    return node;
}

std::int64_t SharedExtents::settle(FSTree& tree)
{
    if (!enabled_)
        return 0;
    if (readers_)
        readers_->drain();
    struct Placed {
        std::uint64_t ino;
        std::int64_t allocated;   // what its blocks take on the disk
        FSNode* at;
        const std::vector<Range>* shared;
        std::int64_t compressedSaving;
    };
    std::vector<Placed> files;
    std::int32_t unknownFiles = 0, compressedFiles = 0;
    std::int64_t unknownBytes = 0, compressedBytes = 0;
    for (const Gathered& g : gathered_) {
        unknownFiles += g.unknownFiles;
        unknownBytes += g.unknownBytes;
        compressedFiles += g.compressedFiles;
        compressedBytes += g.compressedBytes;
        for (const FileMap& f : g.files)
            if (f.partner)   // outside the tree walked: it shares, and carries, but holds nothing here
                files.push_back({f.ino, f.allocated, nullptr, &f.shared, 0});
            else if (FSNode* at = placeOf(f, tree))
                files.push_back({f.ino, f.allocated - f.compressedSaving, at, &f.shared, f.compressedSaving});
    }
    tree.sharedBytes().setUnknown(unknownFiles, unknownBytes);
    tree.sharedBytes().setCompressed(compressedFiles, compressedBytes);
    // The lowest inode carries: in inode order, the first active file is the carrier. The
    // names of one linked file are one file.
    // A partner moved into the folder since is met there.
    std::sort(files.begin(), files.end(), [](const Placed& a, const Placed& b) {
        return a.ino < b.ino || (a.ino == b.ino && a.at && !b.at);
    });
    files.erase(std::unique(files.begin(), files.end(), [](const Placed& a, const Placed& b) { return a.ino == b.ino; }),
                files.end());
    // Compressed extents read from the volume's records take what they take on the disk.
    std::vector<std::pair<FSNode*, std::int64_t>> growths;
    std::int64_t compressedSaved = 0;
    const auto take = [&](FSNode* at, std::int64_t bytes) {
        if (at->isDir())
            at->setSmall(std::max<std::int64_t>(at->smallSize() - bytes, 0), at->smallCount());
        growths.emplace_back(at, -bytes);
    };
    for (const Placed& f : files)
        if (f.compressedSaving != 0) {
            take(f.at, f.compressedSaving);
            compressedSaved += f.compressedSaving;
            tree.sharedBytes().addCompressedSaving(f.ino, f.compressedSaving);
        }
    // A partner that shares nothing now is kept, to say so.
    files.erase(std::remove_if(files.begin(), files.end(), [](const Placed& f) { return f.shared->empty() && f.at; }),
                files.end());

    struct Edge {
        std::uint64_t at;
        std::uint32_t file;
        std::int32_t step;
    };
    std::vector<Edge> edges;
    for (std::uint32_t i = 0; i < files.size(); ++i)
        for (const Range& r : *files[i].shared) {
            edges.push_back({r.start, i, +1});
            edges.push_back({r.end, i, -1});
        }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.at < b.at; });

    // Kept, so that what deleting some of them frees is known later without the disk.
    DiskOwners& owners = tree.diskOwners();
    std::vector<std::uint32_t> owner(files.size());
    for (std::uint32_t i = 0; i < files.size(); ++i)
        owner[i] = owners.fileOf(files[i].ino);
    std::vector<DiskOwners::Ref> users;
    std::vector<std::int64_t> elsewhere(files.size(), 0);
    struct Carried {
        std::uint32_t file, carrier;
        std::int64_t bytes;
    };
    std::vector<Carried> byCarrier;
    // The files using the current stretch, and how often each does; a file is found in
    // `active` by `whereIn`, so that thousands of copies of one extent come and go at once.
    std::vector<std::int32_t> refsOf(files.size(), 0);
    std::vector<std::uint32_t> active, whereIn(files.size());
    for (std::size_t i = 0; i < edges.size();) {
        const std::uint64_t at = edges[i].at;
        for (; i < edges.size() && edges[i].at == at; ++i) {
            const std::uint32_t file = edges[i].file;
            std::int32_t& refs = refsOf[file];
            if (refs == 0) {
                whereIn[file] = std::uint32_t(active.size());
                active.push_back(file);
            }
            if ((refs += edges[i].step) == 0) {
                const std::uint32_t last = active.back();
                active[whereIn[file]] = last;
                whereIn[last] = whereIn[file];
                active.pop_back();
            }
        }
        if (active.empty() || i == edges.size())
            continue;
        // In inode order: the first carries.
        std::sort(active.begin(), active.end());
        for (std::uint32_t k = 0; k < active.size(); ++k)
            whereIn[active[k]] = k;
        const std::int64_t length = std::int64_t(edges[i].at - at);
        users.clear();
        std::int32_t uses = 0;
        for (const std::uint32_t file : active) {
            users.push_back({owner[file], refsOf[file]});
            uses += refsOf[file];
        }
        if (uses >= 2)
            owners.addStretch(std::uint64_t(length), users);
        for (std::size_t k = 1; k < active.size(); ++k) {
            const std::uint32_t file = active[k];
            elsewhere[file] += length * refsOf[file];
            byCarrier.push_back({file, active[0], length * refsOf[file]});
        }
    }

    std::int64_t taken = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::int64_t bytes = std::max<std::int64_t>(std::min(elsewhere[i], files[i].allocated), 0);
        DiskOwners::File& kept = owners.file(owner[i]);
        kept.allocated = files[i].allocated;
        kept.carrier = files[i].at;
        kept.charged = files[i].allocated - bytes;
        for (const Range& r : *files[i].shared)
            kept.sharedRefs += std::int64_t(r.end - r.start);
        if (bytes <= 0 || !files[i].at)
            continue;
        take(files[i].at, bytes);
        taken += bytes;
    }
    tree.grow(growths);
    // An item shares what its files hold that a file outside it carries.
    SharedBytes& record = tree.sharedBytes();
    for (const Carried& c : byCarrier) {
        const FSNode* carrier = files[c.carrier].at;
        for (const FSNode* n = files[c.file].at; n; n = n->parent()) {
            if (carrier == n || (carrier && carrier->isDescendant(n)))
                break;
            record.add(n, c.bytes);
        }
    }
    record.setSaved(taken);
    owners.built();
    return taken + compressedSaved;
}
