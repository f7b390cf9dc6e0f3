#include "Model/ScanStore.h"

#include "Model/ScanFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>

#include <charconv>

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

bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
        return true;
    if (error)
        *error = out.errorString();
    return false;
}

void writeIndex(const std::vector<Entry>& entries)
{
    writeAtomically(QDir(folder()).filePath(QStringLiteral("index.json")), encodeIndex(entries), nullptr);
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
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    std::vector<Entry> entries;
    for (const QJsonValue& v : doc.array()) {
        auto e = decodeEntry(v);
        if (!e)
            return std::nullopt;
        entries.push_back(std::move(*e));
    }
    return entries;
}

std::vector<Entry> loadIndex()
{
    const QDir dir(folder());
    QFile file(dir.filePath(QStringLiteral("index.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    auto decoded = decodeIndex(file.readAll());
    if (!decoded)
        return {};
    std::vector<Entry> present;
    for (Entry& e : *decoded)
        if (plainFileName(e.file) && QFileInfo::exists(dir.filePath(e.file)))
            present.push_back(std::move(e));
    return present;
}

void save(const ScanResult& result)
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

    queue().start([entry = std::move(entry), bytes = std::move(bytes)] {
        QString error;
        if (!writeAtomically(QDir(folder()).filePath(entry.file), bytes, &error)) {
            // Logged verbatim, never used as a format.
            qWarning().noquote() << QStringLiteral("Orbisight: could not save scan: ") + error;
            return;
        }
        std::vector<Entry> entries = loadIndex();
        std::erase_if(entries, [&](const Entry& e) { return e.path == entry.path; });
        entries.insert(entries.begin(), entry);
        writeIndex(entries);
    });
}

std::shared_ptr<FSTree> load(const Entry& entry)
{
    if (!plainFileName(entry.file))
        return nullptr;
    QFile file(QDir(folder()).filePath(entry.file));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const qint64 size = file.size();
    if (uchar* mapped = size > 0 ? file.map(0, size) : nullptr) {
        auto tree = ScanFile::decode({reinterpret_cast<const std::byte*>(mapped), std::size_t(size)});
        file.unmap(mapped);
        return tree;
    }
    const QByteArray bytes = file.readAll();
    return ScanFile::decode({reinterpret_cast<const std::byte*>(bytes.constData()), std::size_t(bytes.size())});
}

void remove(const QString& path)
{
    queue().start([path] {
        std::vector<Entry> entries = loadIndex();
        auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.path == path; });
        if (it != entries.end())
            QFile::remove(QDir(folder()).filePath(it->file));
        std::erase_if(entries, [&](const Entry& e) { return e.path == path; });
        writeIndex(entries);
    });
}

bool waitForWrites(int msecs)
{
    return queue().waitForDone(msecs);
}

} // namespace ScanStore
