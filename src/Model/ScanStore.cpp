#include "Model/ScanStore.h"

#include "Model/Format.h"
#include "Model/ScanFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThreadPool>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ScanStore {

namespace {

// Dates are stored as seconds since the start of 2001, UTC, with a fraction.
const QDateTime& epoch()
{
    static const QDateTime e(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return e;
}

// The store's serial worker, "orbisight.store": one thread, low priority, FIFO.
QThreadPool& queue()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setObjectName(QStringLiteral("orbisight.store"));
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        p->setThreadPriority(QThread::LowPriority);
        return p;
    }();
    return *pool;
}

QString jsonString(const QString& s)
{
    QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));   // strip the brackets
}

QString jsonNumber(double d)
{
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    return QString::fromLatin1(buffer, qsizetype(end - buffer));
}

// A file name from the index is outside input: it must name a file in the folder itself.
bool plainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

std::optional<std::int64_t> integer(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    return v.toInteger(qint64(v.toDouble()));
}

std::optional<Entry> decodeEntry(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue path = o.value(QLatin1String("path")), title = o.value(QLatin1String("title")),
                     date = o.value(QLatin1String("date")), file = o.value(QLatin1String("file")),
                     volume = o.value(QLatin1String("volumePath"));
    const auto size = integer(o.value(QLatin1String("size")));
    const auto unreadable = integer(o.value(QLatin1String("unreadable")));
    const auto scanned = integer(o.value(QLatin1String("scannedBytes")));
    if (!path.isString() || !title.isString() || !date.isDouble() || !file.isString() || !size
        || !unreadable || !scanned || !(volume.isUndefined() || volume.isNull() || volume.isString()))
        return std::nullopt;
    Entry e;
    e.path = path.toString();
    e.title = title.toString();
    e.date = epoch().addMSecs(qint64(std::llround(date.toDouble() * 1000.0)));
    if (volume.isString())
        e.volumePath = volume.toString();
    e.size = *size;
    e.unreadable = *unreadable;
    e.scannedBytes = *scanned;
    e.file = file.toString();
    return e;
}

// A step of a save: nothing when it went well, else the cause as the user reads it.
using Failure = std::optional<QString>;

QString cause(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The folder and its missing parents, so that an unwritable home is named as such and not
// as a missing file later.
Failure makeFolder(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    for (qsizetype end = 1; end <= p.size(); ++end)
        if (end == p.size() || p[end] == '/')
            if (::mkdir(p.left(end).constData(), 0777) != 0 && errno != EEXIST)
                return cause(errno);
    return std::nullopt;
}

// A file written in full beside its place and moved over the old one only when all of it
// is on disk; the old file stays untouched until then, and the temporary goes on failure.
class PendingFile {
public:
    explicit PendingFile(const QString& target) : target_(QFile::encodeName(target)) {}
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile()
    {
        if (!temporary_.isEmpty())
            ::unlink(temporary_.constData());
    }

    Failure write(const QByteArray& bytes)
    {
        QByteArray name = target_ + ".XXXXXX";
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return cause(errno);
        temporary_ = name;
        Failure failure = fill(fd, bytes);
        if (::close(fd) != 0 && !failure)
            failure = cause(errno);
        return failure;
    }

    Failure commit()
    {
        if (::rename(temporary_.constData(), target_.constData()) != 0)
            return cause(errno);
        temporary_.clear();
        return std::nullopt;
    }

private:
    static Failure fill(int fd, const QByteArray& bytes)
    {
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return cause(n < 0 ? errno : ENOSPC);
            done += n;
        }
        if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0)
            return cause(errno);
        return std::nullopt;
    }

    QByteArray target_;
    QByteArray temporary_;
};

// The renames reach the disk only with their folder.
Failure syncFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return cause(errno);
    Failure failure;
    if (::fsync(fd) != 0)
        failure = cause(errno);
    ::close(fd);
    return failure;
}

// The store's advisory lock, held while the index is read, changed and written, so that
// the window and any number of orbisight-scan runs never drop each other's entries.
class IndexLock {
public:
    explicit IndexLock(const QString& folder)
    {
        fd_ = ::open(QFile::encodeName(QDir(folder).filePath(QStringLiteral("index.lock"))).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            failure_ = cause(errno);
            return;
        }
        while (::flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR) {
                failure_ = cause(errno);
                return;
            }
    }
    IndexLock(const IndexLock&) = delete;
    IndexLock& operator=(const IndexLock&) = delete;
    ~IndexLock()
    {
        if (fd_ >= 0)
            ::close(fd_);   // releases the lock
    }

    const Failure& failure() const { return failure_; }

private:
    int fd_ = -1;
    Failure failure_;
};

QString indexPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("index.json"));
}

// The index as stored: the entries this version reads, and those it cannot (a wrong type,
// a file name that leaves the folder), kept as their JSON so that a write under the lock
// puts them back as they were: only the user removes entries.
struct Stored {
    std::vector<Entry> entries;
    std::vector<QByteArray> undecoded;
};

std::optional<Stored> decodeStored(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    Stored stored;
    for (const QJsonValue& v : doc.array()) {
        auto e = decodeEntry(v);
        if (e && plainFileName(e->file)) {
            stored.entries.push_back(std::move(*e));
        } else {
            QByteArray raw = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
            stored.undecoded.push_back(raw.mid(1, raw.size() - 2));   // strip the brackets
        }
    }
    return stored;
}

enum class IndexState { Missing, Damaged, Read };

IndexState readFile(const QString& folder, Stored& stored)
{
    QFile file(indexPath(folder));
    if (!file.open(QIODevice::ReadOnly))
        return IndexState::Missing;
    auto decoded = decodeStored(file.readAll());
    if (!decoded)
        return IndexState::Damaged;
    stored = std::move(*decoded);
    return IndexState::Read;
}

// Entries whose scan file is gone drop out here, and out of the file at the next write.
Stored present(Stored stored, const QString& folder)
{
    const QDir dir(folder);
    std::erase_if(stored.entries, [&](const Entry& e) { return !QFileInfo::exists(dir.filePath(e.file)); });
    return stored;
}

QByteArray encodeStored(const Stored& stored);
Failure writeIndexFile(const QString& folder, const Stored& stored);

// An entry for a scan file found without one: its root names the path and the title; the
// file's time stands for the date. What the index alone knew (unreadable, scanned) is lost.
std::optional<Entry> entryFor(const QString& folder, const QString& name)
{
    Entry e;
    e.file = name;
    const auto tree = load(e);
    if (!tree)
        return std::nullopt;
    const QString path = QDir(folder).filePath(name);
    e.path = tree->root()->path();
    e.title = tree->root()->title().value_or(Fmt::folderName(e.path));
    e.date = QFileInfo(path).lastModified().toUTC();
    e.size = tree->root()->size();
    return e;
}

// An index that is not JSON at all lists nothing, though its scans are all still there: it
// is kept aside for a look and rebuilt from the scan files, newest first. Runs under the lock.
Stored rebuild(const QString& folder, int& recovered)
{
    const QDir dir(folder);
    const QString aside = indexPath(folder) + QStringLiteral(".damaged-")
                        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (::rename(QFile::encodeName(indexPath(folder)).constData(), QFile::encodeName(aside).constData()) != 0)
        return {};
    Stored stored;
    for (const QString& name : dir.entryList({QStringLiteral("*.obscan")}, QDir::Files, QDir::Time))
        if (auto e = entryFor(folder, name))
            stored.entries.push_back(std::move(*e));
    recovered = int(stored.entries.size());
    if (Failure f = writeIndexFile(folder, stored))
        qWarning().noquote() << QStringLiteral("Orbisight: could not rebuild the index: ") + *f;
    return stored;
}

// The index, read under the lock; a damaged one is rebuilt first.
Stored readLocked(const QString& folder, int& recovered)
{
    Stored stored;
    if (readFile(folder, stored) == IndexState::Damaged)
        stored = rebuild(folder, recovered);
    return present(std::move(stored), folder);
}

Stored readLocked(const QString& folder)
{
    int recovered = 0;
    return readLocked(folder, recovered);
}

QByteArray encodeStored(const Stored& stored)
{
    QByteArray json = encodeIndex(stored.entries);
    for (const QByteArray& raw : stored.undecoded) {
        json.chop(1);   // the closing bracket
        if (json.size() > 1)
            json += ',';
        json += raw + ']';
    }
    return json;
}

Failure writeIndexFile(const QString& folder, const Stored& stored)
{
    PendingFile index(indexPath(folder));
    if (Failure f = index.write(encodeStored(stored)))
        return f;
    if (Failure f = index.commit())
        return f;
    return syncFolder(folder);
}

// Writes the scan file, then the index with its entry in front, both or neither: the index
// is read again under the lock, so changes made meanwhile by other programs are kept.
Failure store(const Entry& entry, const QByteArray& bytes)
{
    const QString dir = folder();
    if (Failure f = makeFolder(dir))
        return f;
    PendingFile scan(QDir(dir).filePath(entry.file));
    if (Failure f = scan.write(bytes))
        return f;
    IndexLock lock(dir);
    if (lock.failure())
        return lock.failure();
    Stored stored = readLocked(dir);
    std::erase_if(stored.entries, [&](const Entry& e) { return e.path == entry.path; });
    stored.entries.insert(stored.entries.begin(), entry);
    PendingFile index(indexPath(dir));
    if (Failure f = index.write(encodeStored(stored)))
        return f;
    // Both files are whole on disk; only the two renames are left, which need no space.
    if (Failure f = scan.commit())
        return f;
    if (Failure f = index.commit())
        return f;
    return syncFolder(dir);
}

Failure forget(const QString& path)
{
    const QString dir = folder();
    IndexLock lock(dir);
    if (lock.failure())
        return lock.failure();
    Stored stored = readLocked(dir);
    std::vector<Entry>& entries = stored.entries;
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.path == path; });
    if (it != entries.end())
        QFile::remove(QDir(dir).filePath(it->file));
    std::erase_if(entries, [&](const Entry& e) { return e.path == path; });
    return writeIndexFile(dir, stored);
}

} // namespace

QString folder()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                       + QStringLiteral("/Orbisight/Scans");
    QDir().mkpath(path);
    return path;
}

QString fileName(const QString& path)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (char c : path.toUtf8()) {
        hash ^= std::uint8_t(c);
        hash *= 0x100000001b3ULL;
    }
    return QString::asprintf("%016llx.obscan", static_cast<unsigned long long>(hash));
}

QByteArray encodeIndex(const std::vector<Entry>& entries)
{
    QStringList items;
    for (const Entry& e : entries) {
        QString o = QStringLiteral("{\"path\":") + jsonString(e.path)
                  + QStringLiteral(",\"title\":") + jsonString(e.title)
                  + QStringLiteral(",\"date\":") + jsonNumber(double(epoch().msecsTo(e.date)) / 1000.0);
        if (e.volumePath)
            o += QStringLiteral(",\"volumePath\":") + jsonString(*e.volumePath);
        o += QStringLiteral(",\"size\":%1,\"unreadable\":%2,\"scannedBytes\":%3,\"file\":")
                 .arg(e.size).arg(e.unreadable).arg(e.scannedBytes)
           + jsonString(e.file) + QLatin1Char('}');
        items << o;
    }
    return (QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8();
}

std::optional<std::vector<Entry>> decodeIndex(const QByteArray& json)
{
    auto stored = decodeStored(json);
    if (!stored)
        return std::nullopt;
    return std::move(stored->entries);
}

std::vector<Entry> loadIndex()
{
    return readIndex().entries;
}

Index readIndex()
{
    const QString dir = folder();
    Stored stored;
    if (readFile(dir, stored) != IndexState::Damaged)
        return {present(std::move(stored), dir).entries, 0};
    IndexLock lock(dir);
    if (lock.failure())
        return {};
    Index index;
    index.entries = readLocked(dir, index.recovered).entries;
    return index;
}

void save(const ScanResult& result, SaveFailed failed)
{
    QByteArray bytes = ScanFile::encode(*result.root());
    Entry entry;
    entry.path = result.path();
    entry.title = result.title();
    entry.date = result.date();
    if (result.volume())
        entry.volumePath = result.volume()->path;
    entry.size = result.root()->size();
    entry.unreadable = result.unreadable();
    entry.scannedBytes = result.scannedBytes();
    entry.file = fileName(result.path());

    queue().start([entry = std::move(entry), bytes = std::move(bytes), failed = std::move(failed)] {
        if (const Failure f = store(entry, bytes)) {
            // Logged verbatim, never used as a format.
            qWarning().noquote() << QStringLiteral("Orbisight: could not save scan: ") + *f;
            if (failed)
                failed(*f);
        }
    });
}

std::shared_ptr<FSTree> load(const Entry& entry)
{
    if (!plainFileName(entry.file))
        return nullptr;
    // Only a regular file is read: a pipe or a device under a scan file's name must fail at
    // once rather than block the loader (nonblocking open) or feed it without end.
    const int fd = ::open(QFile::encodeName(QDir(folder()).filePath(entry.file)).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct ::stat st {};
    std::shared_ptr<FSTree> tree;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= ScanFile::maxBytes) {
        const auto size = std::size_t(st.st_size);
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            tree = ScanFile::decode({static_cast<const std::byte*>(mapped), size});
            ::munmap(mapped, size);
        } else {
            QFile file;
            if (file.open(fd, QIODevice::ReadOnly)) {
                const QByteArray bytes = file.readAll();
                tree = ScanFile::decode({reinterpret_cast<const std::byte*>(bytes.constData()), std::size_t(bytes.size())});
            }
        }
    }
    ::close(fd);
    return tree;
}

void remove(const QString& path)
{
    queue().start([path] {
        if (const Failure f = forget(path))
            qWarning().noquote() << QStringLiteral("Orbisight: could not forget a saved scan: ") + *f;
    });
}

bool waitForWrites(int msecs)
{
    return queue().waitForDone(msecs);
}

} // namespace ScanStore
