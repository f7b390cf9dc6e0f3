/*
 * Turns a finished scan into an index entry plus file bytes, and queues the writing, forgetting
 * and trimming of stored scans on one worker thread, while listing and loading run on the calling
 * thread. A save flows from encode(), which fills the entry and patches the final size into the
 * file's header, through enqueue() to the local write(), which hands the bytes to StoreWrites.
 * Tasks carry their own copy of the folder and report a failure through the caller's callback, or
 * to the log when none was given. The mutex-guarded queue is the state shared between callers and
 * worker.
 */
#include "Model/store/ScanStore.h"

#include "Model/tree/RootPath.h"
#include "Model/store/LockedIndex.h"
#include "Model/store/ScanKey.h"
#include "Model/store/ScanFile.h"
#include "Model/store/StoreReading.h"
#include "Model/store/StoreWrites.h"
#include "Model/walk/ScanResult.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QSet>
#include <QStandardPaths>
#include <QThreadPool>

#include <future>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace StoreIndex;
using namespace StoreFiles;
using namespace StoreReading;
using namespace StoreWrites;
using LockedIndex::Locked;
using LockedIndex::readLocked;

namespace {

// What a listing shows of the stored entries: a key that is not a clean absolute path is not
// shown when its clean form is the key of another entry (an export whose root was written
// "/x/" beside the scan of "/x"), nor when it is relative. Such entries stay in the index.
std::vector<Entry> listable(std::vector<Entry> entries)
{
    // Clean paths are gathered before anything is erased, so the outcome does not depend on entry
    // order: "/x/" goes when "/x" is listed before or after it, and stays when "/x" is absent.
    QSet<QString> keys;
    for (const Entry& e : entries)
        if (StoreIndex::cleanAbsolute(e.path))
            keys.insert(e.path);
    std::erase_if(entries, [&](const Entry& e) {
        return !StoreIndex::cleanAbsolute(e.path) && (!e.path.startsWith(QLatin1Char('/')) || keys.contains(RootPath::clean(e.path)));
    });
    return entries;
}

} // namespace

ScanStore::ScanStore(QString folder) : folder_(std::move(folder)), worker_(std::make_unique<QThreadPool>())
{
    // "orbisight.store": one thread, low priority, first in first out.
    worker_->setObjectName(QStringLiteral("orbisight.store"));
    // enqueue() relies on the single thread: with two, tasks could pop in order yet run side by
    // side.
    worker_->setMaxThreadCount(1);
    worker_->setExpiryTimeout(-1);
    worker_->setThreadPriority(QThread::LowPriority);
}

ScanStore::~ScanStore()
{
    // Queued tasks capture `this` and use the lock and the queue, so they have to finish before
    // any member is destroyed.
    worker_->waitForDone();
}

QString ScanStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Orbisight/Scans");
}

const QString ScanStore::newerScanSaved = QStringLiteral("a newer scan of it was saved meanwhile");

QString ScanStore::fileName(const QString& path, bool imported, const std::optional<ScanServer>& server, bool asAdministrator)
{
    // A server outranks the import flag, which outranks administrator. The import mark here is
    // "import:", not ScanKey's "imported:"; changing either it or the order would give existing
    // scans different file names.
    const QByteArray mark = server ? ScanKey::serverMark.toUtf8() + server->destination.toUtf8()
                          : imported ? QByteArrayLiteral("import:")
                          : asAdministrator ? ScanKey::administratorMark.toUtf8()
                                     : QByteArray();
    // The hash starts from the FNV-1a offset basis, which is also the result for no bytes at all.
    // The cast to an unsigned byte matters: a negative char such as 0xC3 would otherwise be
    // sign-extended and flip the upper 56 bits too. The multiplication wraps modulo 2^64 by
    // design.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (char c : mark + path.toUtf8()) {
        hash ^= std::uint8_t(c);
        hash *= 0x100000001b3ULL;
    }
    return QString::asprintf("%016llx.obscan", static_cast<unsigned long long>(hash));
}

std::vector<ScanStore::Entry> ScanStore::loadIndex() const
{
    return listable(StoreIndex::read(folder_).stored.entries);
}

ScanStore::Index ScanStore::readIndex(std::size_t limit) const
{
    Index index;
    Locked locked;
    // Failing to tighten the permissions is only logged; the listing goes on.
    if (Failure f = tighten(folder_))
        qWarning().noquote() << QStringLiteral("Orbisight: could not make the saved scans private: ") + *f;
    // The lock is declared in the condition, so it is held until the whole if/else ends, which
    // covers both the read and the tidying after it.
    if (IndexLock lock(folder_); !lock.failure()) {
        locked = readLocked(folder_, limit);
        if (locked.asStored)
            index.tidied = LockedIndex::tidy(folder_, locked.stored);
    } else {
        // A store that cannot be locked (a read-only folder) is still listed, as it stands.
        StoreIndex::File file = StoreIndex::read(folder_, limit);
        locked.stored = std::move(file.stored);
        // Only an unreadable index counts as a problem here; any other state just yields the
        // entries that were read.
        if (file.state == State::unreadable)
            locked.failure = file.cause;
    }
    index.problem = locked.failure;
    index.recovered = locked.recovered;
    std::vector<Entry>& entries = locked.stored.entries;
    index.more = locked.stored.unread;
    // With a limit of 20 and 50 rebuilt entries, `more` grows by 30 and 20 stay. The cut comes
    // before listable(), so entries that it hides are not counted in `more` and the list can end
    // up shorter than the limit.
    if (entries.size() > limit) {   // a rebuilt index is read whole
        index.more += entries.size() - limit;
        entries.resize(limit);
    }
    index.entries = listable(std::move(entries));
    return index;
}

std::optional<ScanStore::Stamp> ScanStore::stamp() const
{
    // Only a regular file is read: a pipe under the index's name must not hold up the check.
    const int fd = ::open(QFile::encodeName(StoreIndex::path(folder_)).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct ::stat st {};
    Stamp stamp;
    // If fstat fails, the stamp stays all zeros but is still returned, unlike a failed open, which
    // gives nothing.
    if (::fstat(fd, &st) == 0) {
        // Seconds and nanoseconds become one number: 12 s and 345 ns give 12000000345.
        stamp = {std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, std::uint64_t(st.st_ino),
                 std::int64_t(st.st_size), 0};
        char head[4096];
        const ssize_t n = S_ISREG(st.st_mode) ? ::pread(fd, head, sizeof head, 0) : 0;
        // A failed read returns -1, which is clamped to 0 so that an empty view is hashed.
        // std::hash is only sure to repeat within one run of the program, so stamps are for
        // comparing in memory, not for keeping.
        stamp.headHash = std::hash<std::string_view>{}(std::string_view(head, std::size_t(std::max<ssize_t>(n, 0))));
    }
    ::close(fd);
    return stamp;
}

ScanStore::Encoded ScanStore::encode(const ScanResult& result, std::span<FSNode* const> collected, const ShapeLock* yieldTo)
{
    Encoded scan;
    Entry& entry = scan.entry;
    entry.path = result.path();
    entry.title = result.title();
    entry.date = result.date();
    if (result.volume())
        entry.volumePath = result.volume()->path;
    entry.unreadable = result.unreadable();
    entry.scannedBytes = result.scannedBytes();
    entry.rules = result.rules();
    entry.importedFrom = result.importedFrom();
    entry.id = result.id();
    entry.server = result.server();
    entry.file = fileName(result.path(), entry.imported(), entry.server, entry.rules.asAdministrator);
    // Assigns and tests in one step, before the costly encoding of the tree.
    if ((scan.problem = unsavable(entry)))
        return scan;
    // The entry goes into the header without its final size, which is known only once the tree is
    // encoded; the spare room lets the header be rewritten below.
    ScanFile::Encoding encoded = ScanFile::encode(*result.tree(), {StoreIndex::encodeEntry(entry), headerRoom}, collected, yieldTo);
    if ((scan.gaveWay = encoded.gaveWay))
        return scan;
    if ((scan.problem = encoded.problem))
        return scan;
    scan.bytes = std::move(encoded.bytes);
    scan.headerAt = encoded.headerAt;
    // The root's size with the collected items: what the file holds.
    entry.size = ScanFile::root({reinterpret_cast<const std::byte*>(scan.bytes.constData()), std::size_t(scan.bytes.size())})
                     .value()
                     .size;
    // Replaces exactly as many bytes as the new block has, so the records after it do not move and
    // the file keeps its length.
    if (const auto header = headerFor(entry, scan.bytes, scan.headerAt))
        scan.bytes.replace(qsizetype(scan.headerAt), header->size(), *header);
    return scan;
}

namespace {

void write(const QString& folder, const ScanStore::Encoded& scan, const ScanStore::SaveFailed& failed)
{
    // Giving way is not reported as a failure: `failed` is not called, and the caller has to look
    // at the flag itself.
    if (scan.gaveWay)
        return;
    const Failure f = scan.problem ? scan.problem : StoreWrites::store(folder, scan.entry, scan.bytes, scan.headerAt);
    if (f) {
        // Told to whoever asked; logged (verbatim, never as a format) when nobody did.
        if (failed)
            failed(*f);
        else
            qWarning().noquote() << QStringLiteral("Orbisight: could not save scan: ") + *f;
    }
}

} // namespace

void ScanStore::save(Encoded scan, SaveFailed failed)
{
    enqueue([folder = folder_, scan = std::move(scan), failed = std::move(failed)] { write(folder, scan, failed); });
}

void ScanStore::save(Encoder encode, SaveFailed failed)
{
    // The encoder runs later on the worker, so whatever it refers to must live until then.
    enqueue([folder = folder_, encode = std::move(encode), failed = std::move(failed)] { write(folder, encode(), failed); });
}

void ScanStore::save(const ScanResult& result, SaveFailed failed)
{
    save(encode(result), std::move(failed));
}

ScanStore::Loaded ScanStore::read(const Entry& entry) const
{
    return readScanFile(folder_, entry.file);
}

ScanStore::Streamed ScanStore::stream(const Entry& entry) const
{
    return streamScanFile(folder_, entry.file);
}

ScanStore::Streamed ScanStore::streamPrevious(const Entry& entry) const
{
    if (!entry.previous)
        return {nullptr, QCoreApplication::translate("ScanStore", "it has no previous scan")};
    return streamScanFile(folder_, entry.previous->file);
}


std::shared_ptr<FSTree> ScanStore::load(const Entry& entry) const
{
    return read(entry).tree;
}

void ScanStore::remove(const QString& path, bool imported, SaveFailed failed)
{
    // Builds only walked and imported keys; a server's or an administrator's scan has to go
    // through forget() with its own key.
    forget(ScanKey::of(path, imported), std::move(failed));
}

void ScanStore::forget(const QString& key, SaveFailed failed)
{
    enqueue([folder = folder_, key, failed = std::move(failed)] {
        if (const Failure f = StoreWrites::forget(folder, key)) {
            if (failed)
                failed(*f);
            else
                qWarning().noquote() << QStringLiteral("Orbisight: could not forget a saved scan: ") + *f;
        }
    });
}

void ScanStore::removeItems(const QString& key, std::vector<std::string> relativePaths, SaveFailed failed)
{
    enqueue([folder = folder_, key, relativePaths = std::move(relativePaths), failed = std::move(failed)] {
        if (const Failure f = StoreWrites::removeItems(folder, key, relativePaths)) {
            if (failed)
                failed(*f);
            else
                qWarning().noquote() << QStringLiteral("Orbisight: could not remove deleted items from a saved scan: ") + *f;
        }
    });
}

// The writes go to the worker through a queue of our own: its lock orders what the caller
// put in a write before the worker runs it, where a thread checker can see it.
void ScanStore::enqueue(std::function<void()> write)
{
    {
        // The task is queued before the worker is started, since the started job takes the front
        // without checking for an empty queue. One push goes with one start.
        const std::lock_guard guard(queueLock_);
        queue_.push_back(std::move(write));
    }
    worker_->start([this] {
        std::function<void()> next;
        {
            const std::lock_guard guard(queueLock_);
            // The task is moved out under the lock but run after its release, so a slow write does
            // not block callers that are queueing more.
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        next();
    });
}

void ScanStore::waitForQueued()
{
    // The promise is shared because std::function needs a copyable callable and a promise can only
    // be moved.
    auto reached = std::make_shared<std::promise<void>>();
    std::future<void> done = reached->get_future();
    enqueue([reached] { reached->set_value(); });
    done.wait();
}

bool ScanStore::waitForWrites(int msecs)
{
    return worker_->waitForDone(msecs);
}
