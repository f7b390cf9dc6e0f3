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
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QThreadPool>

#include <cerrno>
#include <charconv>
#include <utility>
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
// The temporary stays open and locked until then, which tells the tidying at start that
// it is being written and not left over from a run that was killed.
class PendingFile {
public:
    explicit PendingFile(const QString& target) : target_(QFile::encodeName(target)) {}
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile()
    {
        if (!temporary_.isEmpty())
            ::unlink(temporary_.constData());
        if (fd_ >= 0)
            ::close(fd_);
    }

    Failure write(const QByteArray& bytes)
    {
        QByteArray name = target_ + ".XXXXXX";
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ < 0)
            return cause(errno);
        temporary_ = name;
        ::flock(fd_, LOCK_EX);
        return fill(fd_, bytes);
    }

    Failure commit()
    {
        if (::rename(temporary_.constData(), target_.constData()) != 0)
            return cause(errno);
        temporary_.clear();
        ::close(std::exchange(fd_, -1));   // written and synced: closing cannot lose it now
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
    int fd_ = -1;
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
    std::size_t unread = 0;   // entries past the ones a reader asked for, kept whole in `undecoded`
};

bool space(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Where each element of a JSON array lies in `json`, or nothing when the text is not one
// array. Strings and nesting are followed but elements are not parsed: an index of a
// million entries is split in a fraction of what parsing it whole would take.
std::optional<std::vector<std::pair<qsizetype, qsizetype>>> splitArray(const QByteArray& json)
{
    const char* text = json.constData();
    const qsizetype size = json.size();
    qsizetype at = 0;
    while (at < size && space(text[at]))
        ++at;
    if (at == size || text[at] != '[')
        return std::nullopt;
    std::vector<std::pair<qsizetype, qsizetype>> elements;
    qsizetype start = ++at, depth = 0;
    bool inString = false, closed = false;
    for (; at < size && !closed; ++at) {
        const char c = text[at];
        if (inString) {
            if (c == '\\')
                ++at;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        } else if (depth == 0 && (c == ',' || c == ']')) {
            qsizetype from = start, to = at;
            while (from < to && space(text[from]))
                ++from;
            while (to > from && space(text[to - 1]))
                --to;
            if (from == to && (c == ',' || !elements.empty()))
                return std::nullopt;   // an empty element: "[1,,2]" or "[1,]"
            if (from < to)
                elements.emplace_back(from, to);
            start = at + 1;
            closed = c == ']';
        }
    }
    while (at < size && space(text[at]))
        ++at;
    if (!closed || at != size)
        return std::nullopt;
    return elements;
}

// The first `decoded` elements are parsed and read; the rest are kept as their bytes, which
// is all a reader that lists only the newest scans needs of them.
std::optional<Stored> decodeStored(const QByteArray& json, std::size_t decoded = std::size_t(-1))
{
    auto elements = splitArray(json);
    if (!elements)
        return std::nullopt;
    Stored stored;
    if (elements->size() > decoded) {
        // Kept as one run of elements: still valid between two commas when written back.
        const qsizetype from = (*elements)[decoded].first;
        stored.undecoded.push_back(json.mid(from, elements->back().second - from));
        stored.unread = elements->size() - decoded;
        elements->resize(decoded);
    }
    for (std::size_t i = 0; i < elements->size(); ++i) {
        const auto [from, to] = (*elements)[i];
        QByteArray raw = json.mid(from, to - from);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson('[' + raw + ']', &error);
        if (error.error != QJsonParseError::NoError)
            return std::nullopt;
        auto e = decodeEntry(doc.array().at(0));
        if (e && plainFileName(e->file))
            stored.entries.push_back(std::move(*e));
        else
            stored.undecoded.push_back(std::move(raw));
    }
    return stored;
}

enum class IndexState { missing, damaged, unreadable, read };

struct IndexFile {
    IndexState state = IndexState::missing;
    Stored stored;
    QString cause;   // why the file could not be read, when it could not
};

IndexFile unreadableIndex(const QString& why)
{
    return {IndexState::unreadable, {}, why};
}

// Only a regular file is read as the index: a pipe under its name must not hold up the start.
IndexFile readFile(const QString& folder, std::size_t decoded = std::size_t(-1))
{
    const int fd = ::open(QFile::encodeName(indexPath(folder)).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? IndexFile{} : unreadableIndex(cause(errno));
    struct ::stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return unreadableIndex(QStringLiteral("index.json is not a regular file"));
    }
    QFile file;
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return unreadableIndex(file.errorString());
    auto stored = decodeStored(bytes, decoded);
    if (!stored)
        return {IndexState::damaged, {}, {}};
    return {IndexState::read, std::move(*stored), {}};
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

// The scans in the folder listed anew from their files, newest first, and written as the
// index. Runs under the lock.
Stored recover(const QString& folder, int& recovered)
{
    Stored stored;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.obscan")}, QDir::Files, QDir::Time))
        if (auto e = entryFor(folder, name))
            stored.entries.push_back(std::move(*e));
    recovered = int(stored.entries.size());
    if (recovered > 0)
        if (Failure f = writeIndexFile(folder, stored))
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
    IndexFile file = readFile(folder, decoded);
    Locked locked;
    switch (file.state) {
    case IndexState::read:
        locked.stored = std::move(file.stored);
        locked.asStored = true;
        break;
    case IndexState::unreadable:
        locked.failure = file.cause;
        break;
    case IndexState::damaged: {
        const QString aside = indexPath(folder) + QStringLiteral(".damaged-")
                            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        if (::rename(QFile::encodeName(indexPath(folder)).constData(), QFile::encodeName(aside).constData()) != 0) {
            locked.failure = cause(errno);
            break;
        }
        locked.stored = recover(folder, locked.recovered);
        break;
    }
    case IndexState::missing:
        locked.stored = recover(folder, locked.recovered);
        break;
    }
    return locked;
}

// A temporary that nobody holds locked was left by a save that never finished.
bool abandoned(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool unheld = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return unheld;
}

// What runs that were killed mid-save leave behind: temporaries nobody is writing, and
// scan files that no entry names (a save killed between its two renames). Runs under the
// lock, so no save of this store is between its renames; nothing else is touched.
int tidy(const QString& folder, const Stored& stored)
{
    static const QRegularExpression temporary(QStringLiteral("^([0-9a-f]{16}\\.obscan|index\\.json)\\.[A-Za-z0-9]{6}$"));
    static const QRegularExpression scanFile(QStringLiteral("^[0-9a-f]{16}\\.obscan$"));
    QSet<QString> named;
    for (const Entry& e : stored.entries)
        named.insert(e.file);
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
    return underLock(dir, [&](Stored& stored) -> Failure {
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
    });
}

Failure forget(const QString& path)
{
    const QString dir = folder();
    return underLock(dir, [&](Stored& stored) -> Failure {
        std::vector<Entry>& entries = stored.entries;
        auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.path == path; });
        if (it != entries.end())
            QFile::remove(QDir(dir).filePath(it->file));
        std::erase_if(entries, [&](const Entry& e) { return e.path == path; });
        return writeIndexFile(dir, stored);
    });
}

std::shared_ptr<FSTree> decodeFile(int fd, std::size_t size)
{
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped != MAP_FAILED) {
        auto tree = ScanFile::decode({static_cast<const std::byte*>(mapped), size});
        ::munmap(mapped, size);
        return tree;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return nullptr;
    const QByteArray bytes = file.readAll();
    return ScanFile::decode({reinterpret_cast<const std::byte*>(bytes.constData()), std::size_t(bytes.size())});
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
    IndexFile file = readFile(folder());
    return std::move(file.stored.entries);
}

Index readIndex(std::size_t limit)
{
    const QString dir = folder();
    Index index;
    Locked locked;
    if (IndexLock lock(dir); !lock.failure()) {
        locked = readLocked(dir, limit);
        if (locked.asStored)
            index.tidied = tidy(dir, locked.stored);
    } else {
        // A store that cannot be locked (a read-only folder) is still listed, as it stands.
        IndexFile file = readFile(dir, limit);
        locked.stored = std::move(file.stored);
        if (file.state == IndexState::unreadable)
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
    index.entries = std::move(entries);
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
            // Told to whoever asked; logged (verbatim, never as a format) when nobody did.
            if (failed)
                failed(*f);
            else
                qWarning().noquote() << QStringLiteral("Orbisight: could not save scan: ") + *f;
        }
    });
}

Loaded read(const Entry& entry)
{
    if (!plainFileName(entry.file))
        return {nullptr, QStringLiteral("its file name leaves the store folder")};
    // Only a regular file is read: a pipe or a device under a scan file's name must fail at
    // once rather than block the loader (nonblocking open) or feed it without end.
    const int fd = ::open(QFile::encodeName(QDir(folder()).filePath(entry.file)).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {nullptr, errno == ENOENT ? QStringLiteral("its file is missing") : cause(errno)};
    Loaded loaded;
    struct ::stat st {};
    if (::fstat(fd, &st) != 0)
        loaded.problem = cause(errno);
    else if (!S_ISREG(st.st_mode))
        loaded.problem = QStringLiteral("its file is not a regular file");
    else if (st.st_size == 0)
        loaded.problem = QStringLiteral("its file is empty");
    else if (st.st_size > ScanFile::maxBytes)
        loaded.problem = QStringLiteral("its file is larger than any scan file");
    else
        loaded.tree = decodeFile(fd, std::size_t(st.st_size));
    ::close(fd);
    if (!loaded.tree && loaded.problem.isEmpty())
        loaded.problem = QStringLiteral("its file is damaged");
    return loaded;
}

std::shared_ptr<FSTree> load(const Entry& entry)
{
    return read(entry).tree;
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
