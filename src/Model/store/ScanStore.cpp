#include "Model/store/ScanStore.h"

#include "Model/tree/Format.h"
#include "Model/tree/RootPath.h"
#include "Model/store/ScanFile.h"
#include "Model/walk/ScanResult.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtEndian>

#include <cerrno>
#include <future>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace StoreIndex;
using namespace StoreFiles;

namespace {

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif

// The pages of a mapped file read in a few megabytes ahead of the reader: faulted in page by
// page a large file takes several times as long, and populated whole a file that the
// reader refuses early (a valid root before gigabytes of zeros) would be read to the end first.
class ReadAhead {
public:
    ReadAhead(std::byte* mapped, std::size_t size) : mapped_(mapped), size_(size) { reach(0); }
    void reach(std::size_t offset)
    {
        const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
        const std::size_t target = std::min(size_, (offset + ahead + page - 1) / page * page);
        if (target > populated_) {
            ::madvise(mapped_ + populated_, target - populated_, MADV_POPULATE_READ);   // a hint: failure only slows
            populated_ = target;
        }
    }

private:
    static constexpr std::size_t ahead = std::size_t(16) << 20;
    std::byte* mapped_;
    std::size_t size_;
    std::size_t populated_ = 0;
};

std::shared_ptr<FSTree> decodeFile(int fd, std::size_t size)
{
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped != MAP_FAILED) {
        ReadAhead ahead(static_cast<std::byte*>(mapped), size);
        auto tree = ScanFile::decode({static_cast<const std::byte*>(mapped), size}, [&](std::size_t at) { ahead.reach(at); });
        ::munmap(mapped, size);
        return tree;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return nullptr;
    const QByteArray bytes = file.readAll();
    return ScanFile::decode({reinterpret_cast<const std::byte*>(bytes.constData()), std::size_t(bytes.size())});
}

// A scan file open for reading, checked. Only a regular file is read: a pipe or a device
// under a scan file's name must fail at once rather than block the loader (nonblocking
// open) or feed it without end.
class OpenScanFile {
public:
    OpenScanFile(const QString& folder, const QString& name)
    {
        if (!plainFileName(name)) {
            problem = QStringLiteral("its file name leaves the store folder");
            return;
        }
        fd = ::open(QFile::encodeName(QDir(folder).filePath(name)).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            problem = errno == ENOENT ? QStringLiteral("its file is missing") : cause(errno);
            return;
        }
        struct ::stat st {};
        if (::fstat(fd, &st) != 0)
            problem = cause(errno);
        else if (!S_ISREG(st.st_mode))
            problem = QStringLiteral("its file is not a regular file");
        else if (st.st_size == 0)
            problem = QStringLiteral("its file is empty");
        else if (st.st_size > ScanFile::maxBytes)
            problem = QStringLiteral("its file is larger than any scan file");
        else
            size = std::size_t(st.st_size);
    }
    ~OpenScanFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    OpenScanFile(const OpenScanFile&) = delete;
    OpenScanFile& operator=(const OpenScanFile&) = delete;

    bool ok() const { return problem.isEmpty(); }

    int fd = -1;
    std::size_t size = 0;
    QString problem;   // why it cannot be read, as a row says it
};

ScanStore::Loaded readScanFile(const QString& folder, const QString& name)
{
    const OpenScanFile file(folder, name);
    ScanStore::Loaded loaded{nullptr, file.problem};
    if (file.ok())
        loaded.tree = decodeFile(file.fd, file.size);
    if (!loaded.tree && loaded.problem.isEmpty())
        loaded.problem = QStringLiteral("its file is damaged");
    return loaded;
}

using StreamedFile = ScanStore::Streamed;

ScanStore::Streamed streamScanFile(const QString& folder, const QString& name)
{
    const OpenScanFile file(folder, name);
    if (!file.ok())
        return {nullptr, file.problem};
    // Not populated: the pages are read ahead as the reader comes to them, and let go behind it.
    void* mapped = ::mmap(nullptr, file.size, PROT_READ, MAP_PRIVATE, file.fd, 0);
    if (mapped != MAP_FAILED) {
        ::madvise(mapped, file.size, MADV_SEQUENTIAL);
        return {std::make_unique<ScanStore::OnePass>(static_cast<const std::byte*>(mapped), file.size), QString()};
    }
    QFile read;
    if (!read.open(file.fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return {nullptr, read.errorString()};
    QByteArray bytes = read.readAll();
    if (qsizetype(file.size) != bytes.size())
        return {nullptr, QStringLiteral("its file could not be read whole")};
    return {std::make_unique<ScanStore::OnePass>(std::move(bytes)), QString()};
}

// An entry for a scan file found without one. The header of a scan file of the second version
// holds what the index knew; of an older file, the root names the path and the title, and the
// file's time stands for the date (what the index alone knew is lost). A path that is no clean
// absolute path is no key a scan can have: such a file is passed over, and kept.
std::optional<Entry> entryFor(const QString& folder, const QString& name)
{
    const auto tree = readScanFile(folder, name).tree;
    if (!tree)
        return std::nullopt;
    const QString path = QDir(folder).filePath(name);
    Entry e;
    std::optional<QByteArray> header;
    if (const StreamedFile file = streamScanFile(folder, name); file.file)
        header = ScanFile::header(file.file->bytes());
    if (header)
        if (auto stored = StoreIndex::decodeEntry(*header))
            e = std::move(*stored);
    if (e.path.isEmpty()) {
        e.path = tree->root()->path();
        e.title = tree->root()->title().value_or(Fmt::folderName(e.path));
        e.date = QFileInfo(path).lastModified().toUTC();
    }
    if (e.path != tree->root()->path() || !StoreIndex::cleanAbsolute(e.path) || !StoreIndex::plausibleDate(e.date))
        return std::nullopt;
    if (e.previous && !QFileInfo::exists(QDir(folder).filePath(e.previous->file)))
        e.previous.reset();
    e.file = name;
    e.size = tree->root()->size();
    return e;
}

// The scans in the folder listed anew from their files, newest first, one for each key, and
// written as the index. Runs under the lock.
Stored recover(const QString& folder, int& recovered)
{
    std::vector<Entry> found;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.obscan")}, QDir::Files, QDir::Time))
        if (auto e = entryFor(folder, name))
            found.push_back(std::move(*e));
    std::stable_sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.date > b.date; });
    Stored stored;
    for (Entry& e : found)
        if (std::none_of(stored.entries.begin(), stored.entries.end(),
                         [&](const Entry& k) { return k.path == e.path && k.imported() == e.imported(); }))
            stored.entries.push_back(std::move(e));
    recovered = int(stored.entries.size());
    if (recovered > 0)
        if (Failure f = StoreIndex::write(folder, stored))
            qWarning().noquote() << QStringLiteral("Orbisight: could not rebuild the index: ") + *f;
    return stored;
}

// The index as the lock holder sees it. An index that is not JSON at all is kept aside
// for a look and rebuilt from the scan files, and so is a missing one beside scan files:
// either would otherwise list nothing while every scan is still there. An index that is
// there but cannot be read fails, so that no write replaces it with a shorter list.
struct Locked {
    Stored stored;
    int recovered = 0;
    bool asStored = false;   // read as it was on disk, not rebuilt
    Failure failure;
};

Locked readLocked(const QString& folder, std::size_t decoded = std::size_t(-1))
{
    StoreIndex::File file = StoreIndex::read(folder, decoded);
    Locked locked;
    switch (file.state) {
    case State::read:
        locked.stored = std::move(file.stored);
        locked.asStored = true;
        break;
    case State::unreadable:
        locked.failure = file.cause;
        break;
    case State::damaged: {
        const QString aside = StoreIndex::path(folder) + QStringLiteral(".damaged-")
                            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        if (::rename(QFile::encodeName(StoreIndex::path(folder)).constData(), QFile::encodeName(aside).constData()) != 0) {
            locked.failure = cause(errno);
            break;
        }
        locked.stored = recover(folder, locked.recovered);
        break;
    }
    case State::missing:
        locked.stored = recover(folder, locked.recovered);
        break;
    }
    return locked;
}

// What runs that were killed mid-save leave behind: temporaries nobody is writing, and
// scan files that no entry names (a save killed between its two renames). Runs under the
// lock, so no save of this store is between its renames; nothing else is touched.
int tidy(const QString& folder, const Stored& stored)
{
    static const QRegularExpression temporary(QStringLiteral("^([0-9a-f]{16}\\.obscan|index\\.json)\\.[A-Za-z0-9]{6}$"));
    static const QRegularExpression scanFile(QStringLiteral("^[0-9a-f]{16}\\.(obscan|-?[0-9]+\\.previous)$"));
    QSet<QString> named;
    for (const Entry& e : stored.entries) {
        named.insert(e.file);
        if (e.previous)
            named.insert(e.previous->file);
    }
    const auto namedUndecoded = [&](const QString& name) {
        return std::any_of(stored.undecoded.begin(), stored.undecoded.end(),
                           [&](const QByteArray& raw) { return raw.contains(name.toLatin1()); });
    };
    const QDir dir(folder);
    int removed = 0;
    for (const QString& name : dir.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const bool leftover = temporary.match(name).hasMatch()
            ? abandoned(path)
            : scanFile.match(name).hasMatch() && !named.contains(name) && !namedUndecoded(name);
        if (leftover && ::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

// Runs `change` on the index as read under the lock, which it holds until `change` is done:
// every change of the index goes through here.
Failure underLock(const QString& dir, const std::function<Failure(Stored&)>& change)
{
    IndexLock lock(dir);
    if (lock.failure())
        return lock.failure();
    Locked locked = readLocked(dir);
    if (locked.failure)
        return locked.failure;
    return change(locked.stored);
}

// The name the scan file of `entry` is kept under once a newer scan replaces it: dated, so
// that a save killed before its index names it leaves a file no entry names, for `tidy`.
QString previousName(const Entry& entry)
{
    return entry.file.left(16) + QStringLiteral(".%1.previous").arg(entry.date.toMSecsSinceEpoch());
}

bool sameKey(const Entry& e, const QString& path, bool imported)
{
    return e.path == path && e.imported() == imported;
}

// What a save does to the key's history when `fresh` replaces `old`: the same scan saved
// again (after a deletion or a folder's rescan) keeps its previous scan; a newer scan makes
// the old one its previous, its file kept by a second link, since the save renames over it.
// History runs forward: an older scan never replaces a newer one (nothing then), and the
// previous scan is never newer than the one it is kept beside.
struct History {
    std::optional<QString> linked;     // the new previous file, to unlink if the save fails
    std::optional<QString> replaced;   // the older previous file, to delete once the index no longer names it
};

std::optional<History> keepHistory(const QString& dir, const Entry& old, Entry& fresh)
{
    History history;
    // Entries older than ids are the same scan when their dates agree.
    const bool resaved = old.id.isNull() ? old.date == fresh.date : old.id == fresh.id;
    if (resaved) {
        fresh.previous = old.previous;
        return history;
    }
    if (old.date > fresh.date)
        return std::nullopt;
    fresh.previous = old.previous;
    // Two scans finished in one millisecond: the one saved later takes the place, but neither
    // is the other's past, so the history stays as it was.
    if (old.date == fresh.date)
        return history;
    const QString name = previousName(old);
    const QByteArray from = QFile::encodeName(QDir(dir).filePath(old.file)),
                     to = QFile::encodeName(QDir(dir).filePath(name));
    if (old.previous && old.previous->file == name)
        return history;
    ::unlink(to.constData());
    // Without a second link (a file system without hard links) the older previous scan stays.
    if (::link(from.constData(), to.constData()) != 0)
        return history;
    fresh.previous = Previous{old.date, old.size, name};
    history.linked = name;
    if (old.previous)
        history.replaced = old.previous->file;
    return history;
}

// The header of a scan file as the store writes it: the entry, so that a lost index can be
// rebuilt from the files. Room is left for what the save adds under the lock (the previous scan).
constexpr std::uint32_t headerRoom = 1024;

std::optional<QByteArray> headerFor(const Entry& entry, const QByteArray& bytes, std::size_t headerAt)
{
    if (headerAt == 0 || headerAt + 4 > std::size_t(bytes.size()))
        return std::nullopt;
    const auto room = qFromLittleEndian<std::uint32_t>(bytes.constData() + headerAt);
    return ScanFile::headerBlock(StoreIndex::encodeEntry(entry), room);
}

// Why an entry cannot be saved, if it cannot: its key must be a clean absolute path, so that
// no other spelling of a path stands beside (or replaces) its scan, and its date one a scan can have.
Failure unsavable(const Entry& entry)
{
    if (!StoreIndex::cleanAbsolute(entry.path))
        return QStringLiteral("its path “") + entry.path + QStringLiteral("” is not a clean absolute path");
    if (!StoreIndex::plausibleDate(entry.date))
        return QStringLiteral("its date is in the future or before 1990");
    return std::nullopt;
}

// Writes the scan file, then the index with its entry in front, both or neither: the index
// is read again under the lock, so changes made meanwhile by other programs are kept.
Failure store(const QString& dir, const Entry& entry, const QByteArray& bytes, std::size_t headerAt)
{
    if (Failure f = unsavable(entry))
        return f;
    if (Failure f = makeFolder(dir))
        return f;
    PendingFile scan(QDir(dir).filePath(entry.file));
    if (Failure f = scan.write(bytes))
        return f;
    return underLock(dir, [&](Stored& stored) -> Failure {
        Entry fresh = entry;
        History history;
        const auto old = std::find_if(stored.entries.begin(), stored.entries.end(),
                                      [&](const Entry& e) { return sameKey(e, entry.path, entry.imported()); });
        if (old != stored.entries.end()) {
            auto kept = keepHistory(dir, *old, fresh);
            if (!kept)
                return ScanStore::newerScanSaved;
            history = *kept;
        }
        const auto drop = [&] {
            if (history.linked)
                QFile::remove(QDir(dir).filePath(*history.linked));
        };
        if (const auto header = headerFor(fresh, bytes, headerAt))
            if (Failure f = scan.rewrite(headerAt, *header)) {
                drop();
                return f;
            }
        std::erase_if(stored.entries, [&](const Entry& e) { return sameKey(e, entry.path, entry.imported()); });
        stored.entries.insert(stored.entries.begin(), fresh);
        PendingFile index(StoreIndex::path(dir));
        Failure f = index.write(encodeStored(stored));
        // Both files are whole on disk; only the two renames are left, which need no space.
        if (!f)
            f = scan.commit();
        if (f) {
            drop();
            return f;
        }
        if ((f = index.commit()))
            return f;
        if (history.replaced)
            QFile::remove(QDir(dir).filePath(*history.replaced));
        return syncFolder(dir);
    });
}

Failure removeItems(const QString& dir, const QString& path, bool imported, const std::vector<std::string>& relativePaths)
{
    return underLock(dir, [&](Stored& stored) -> Failure {
        const auto it = std::find_if(stored.entries.begin(), stored.entries.end(),
                                     [&](const Entry& e) { return sameKey(e, path, imported); });
        if (it == stored.entries.end())
            return std::nullopt;
        const ScanStore::Loaded loaded = readScanFile(dir, it->file);
        if (!loaded.tree)
            return QStringLiteral("its saved scan could not be read: ") + loaded.problem;
        FSTree& tree = *loaded.tree;
        bool removed = false;
        for (const std::string& relative : relativePaths)
            if (FSNode* n = tree.root()->descendantAt(relative); n && n != tree.root()) {
                n->detach();
                removed = true;
            }
        if (!removed)
            return std::nullopt;
        Entry fresh = *it;
        fresh.size = tree.root()->size();
        const ScanFile::Encoding encoded = ScanFile::encode(tree, {StoreIndex::encodeEntry(fresh), headerRoom});
        if (encoded.problem)
            return encoded.problem;
        PendingFile scan(QDir(dir).filePath(fresh.file));
        if (Failure f = scan.write(encoded.bytes))
            return f;
        *it = fresh;
        PendingFile index(StoreIndex::path(dir));
        Failure f = index.write(encodeStored(stored));
        if (!f)
            f = scan.commit();
        if (!f)
            f = index.commit();
        return f ? f : syncFolder(dir);
    });
}

// The entry goes from the index first, its files after: a failure never leaves an entry
// whose files are gone.
Failure forget(const QString& dir, const QString& path, bool imported)
{
    QStringList files;
    Failure f = underLock(dir, [&](Stored& stored) -> Failure {
        std::vector<Entry>& entries = stored.entries;
        for (const Entry& e : entries)
            if (sameKey(e, path, imported)) {
                files << e.file;
                if (e.previous)
                    files << e.previous->file;
            }
        std::erase_if(entries, [&](const Entry& e) { return sameKey(e, path, imported); });
        if (Failure f = StoreIndex::write(dir, stored))
            return f;
        for (const QString& file : files)
            if (::unlink(QFile::encodeName(QDir(dir).filePath(file)).constData()) != 0 && errno != ENOENT)
                return cause(errno);
        return std::nullopt;
    });
    return f;
}

// What a listing shows of the stored entries: a key that is not a clean absolute path is not
// shown when its clean form is the key of another entry (an export whose root was written
// "/x/" beside the scan of "/x"), nor when it is relative. Such entries stay in the index.
std::vector<Entry> listable(std::vector<Entry> entries)
{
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
    worker_->setMaxThreadCount(1);
    worker_->setExpiryTimeout(-1);
    worker_->setThreadPriority(QThread::LowPriority);
}

ScanStore::~ScanStore()
{
    worker_->waitForDone();
}

QString ScanStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Orbisight/Scans");
}

const QString ScanStore::newerScanSaved = QStringLiteral("a newer scan of it was saved meanwhile");

QString ScanStore::fileName(const QString& path, bool imported)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (char c : (imported ? QByteArrayLiteral("import:") : QByteArray()) + path.toUtf8()) {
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
    if (Failure f = tighten(folder_))
        qWarning().noquote() << QStringLiteral("Orbisight: could not make the saved scans private: ") + *f;
    if (IndexLock lock(folder_); !lock.failure()) {
        locked = readLocked(folder_, limit);
        if (locked.asStored)
            index.tidied = tidy(folder_, locked.stored);
    } else {
        // A store that cannot be locked (a read-only folder) is still listed, as it stands.
        StoreIndex::File file = StoreIndex::read(folder_, limit);
        locked.stored = std::move(file.stored);
        if (file.state == State::unreadable)
            locked.failure = file.cause;
    }
    index.problem = locked.failure;
    index.recovered = locked.recovered;
    std::vector<Entry>& entries = locked.stored.entries;
    index.more = locked.stored.unread;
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
    if (::fstat(fd, &st) == 0) {
        stamp = {std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, std::uint64_t(st.st_ino),
                 std::int64_t(st.st_size), 0};
        char head[4096];
        const ssize_t n = S_ISREG(st.st_mode) ? ::pread(fd, head, sizeof head, 0) : 0;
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
    entry.file = fileName(result.path(), entry.imported());
    if ((scan.problem = unsavable(entry)))
        return scan;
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
    if (const auto header = headerFor(entry, scan.bytes, scan.headerAt))
        scan.bytes.replace(qsizetype(scan.headerAt), header->size(), *header);
    return scan;
}

namespace {

void write(const QString& folder, const ScanStore::Encoded& scan, const ScanStore::SaveFailed& failed)
{
    if (scan.gaveWay)
        return;
    const Failure f = scan.problem ? scan.problem : store(folder, scan.entry, scan.bytes, scan.headerAt);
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
        return {nullptr, QStringLiteral("it has no previous scan")};
    return streamScanFile(folder_, entry.previous->file);
}

ScanStore::OnePass::OnePass(const std::byte* mapped, std::size_t size) : mapped_(mapped), size_(size)
{
}

ScanStore::OnePass::OnePass(QByteArray bytes)
    : mapped_(reinterpret_cast<const std::byte*>(bytes.constData())), size_(std::size_t(bytes.size())), read_(std::move(bytes))
{
}

ScanStore::OnePass::~OnePass()
{
    if (read_.isNull())
        ::munmap(const_cast<std::byte*>(mapped_), size_);
}

void ScanStore::OnePass::passed(std::size_t offset)
{
    if (!read_.isNull())
        return;
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t end = std::min(offset, size_) / page * page;
    if (end > dropped_) {
        ::madvise(const_cast<std::byte*>(mapped_) + dropped_, end - dropped_, MADV_DONTNEED);
        dropped_ = end;
    }
}

void ScanStore::OnePass::warm()
{
    if (!read_.isNull())
        return;
    constexpr std::size_t step = std::size_t(4) << 20;
    auto* mapped = const_cast<std::byte*>(mapped_);
    for (std::size_t at = 0; at < size_; at += step) {
        const std::size_t length = std::min(step, size_ - at);
        ::madvise(mapped + at, length, MADV_POPULATE_READ);   // a hint: failure only slows
        ::madvise(mapped + at, length, MADV_DONTNEED);
    }
    dropped_ = 0;
}

std::shared_ptr<FSTree> ScanStore::load(const Entry& entry) const
{
    return read(entry).tree;
}

void ScanStore::remove(const QString& path, bool imported, SaveFailed failed)
{
    enqueue([folder = folder_, path, imported, failed = std::move(failed)] {
        if (const Failure f = forget(folder, path, imported)) {
            if (failed)
                failed(*f);
            else
                qWarning().noquote() << QStringLiteral("Orbisight: could not forget a saved scan: ") + *f;
        }
    });
}

void ScanStore::removeItems(const QString& path, bool imported, std::vector<std::string> relativePaths, SaveFailed failed)
{
    enqueue([folder = folder_, path, imported, relativePaths = std::move(relativePaths), failed = std::move(failed)] {
        if (const Failure f = ::removeItems(folder, path, imported, relativePaths)) {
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
        const std::lock_guard guard(queueLock_);
        queue_.push_back(std::move(write));
    }
    worker_->start([this] {
        std::function<void()> next;
        {
            const std::lock_guard guard(queueLock_);
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        next();
    });
}

void ScanStore::waitForQueued()
{
    auto reached = std::make_shared<std::promise<void>>();
    std::future<void> done = reached->get_future();
    enqueue([reached] { reached->set_value(); });
    done.wait();
}

bool ScanStore::waitForWrites(int msecs)
{
    return worker_->waitForDone(msecs);
}
