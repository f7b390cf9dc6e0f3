/*
 * Turns index.json into entries and back without losing what it cannot interpret. read() opens the
 * file and hands its bytes to decodeStored(), which splits the array into elements, parses the
 * first ones asked for and keeps the others as raw JSON. write() goes the other way through
 * encodeStored(), which puts the raw elements behind the entries, and replaces the file through a
 * PendingFile. A caller that reads, changes and writes must hold the IndexLock over the whole
 * sequence, since nothing here takes it.
 */
#include "Model/store/StoreIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace StoreIndex {

using StoreFiles::cause;

namespace {

// Dates are stored as seconds since the start of 2001, UTC, with a fraction.
const QDateTime& epoch()
{
    static const QDateTime e(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return e;
}

// QJsonDocument holds only an array or an object at its top, so the string is written as the one
// element of an array to get Qt's escaping: ["a"] is cut to "a" with its quotes.
QString jsonString(const QString& s)
{
    QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));   // strip the brackets
}

// to_chars gives the shortest text that reads back as the same double, with a point whatever the
// locale. That takes at most 24 characters, so the buffer is large enough; no terminator is
// written, hence the explicit length.
QString jsonNumber(double d)
{
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    return QString::fromLatin1(buffer, qsizetype(end - buffer));
}

std::optional<std::int64_t> integer(const QJsonValue& v)
{
    // A number no 64-bit count can hold is not one this program wrote (and has no integer
    // value to convert to).
    if (!v.isDouble() || !(v.toDouble() >= -0x1p63 && v.toDouble() < 0x1p63))
        return std::nullopt;
    // toInteger() returns whole numbers exactly, where a double would turn 9007199254740993 into
    // 9007199254740992. The argument is the fallback for a number with a fraction, which is
    // truncated: 1.5 gives 1.
    return v.toInteger(qint64(v.toDouble()));
}

// The rules a scan was made by, from the keys an entry has; nothing when one is malformed.
std::optional<ScanRules> decodeRules(const QJsonObject& o)
{
    ScanRules rules;
    const QJsonValue excludes = o.value(QLatin1String("excludes")), caches = o.value(QLatin1String("excludeCaches")),
                     measure = o.value(QLatin1String("measure"));
    // A missing key stands for the default, because encodeRules() leaves defaults out. A null is
    // not a missing key: it is malformed here, as it is for the other keys of the rules.
    if (!excludes.isUndefined()) {
        if (!excludes.isArray())
            return std::nullopt;
        for (const QJsonValue& p : excludes.toArray()) {
            if (!p.isString())
                return std::nullopt;
            rules.excludes.push_back(QFile::encodeName(p.toString()).toStdString());
        }
    }
    if (!caches.isUndefined() && !caches.isBool())
        return std::nullopt;
    rules.excludeCaches = caches.toBool(false);
    const QJsonValue administrator = o.value(QLatin1String("asAdministrator"));
    if (!administrator.isUndefined() && !administrator.isBool())
        return std::nullopt;
    rules.asAdministrator = administrator.toBool(false);
    if (measure.isUndefined() || measure == QLatin1String("diskUsage"))
        rules.measure = ScanRules::Measure::diskUsage;
    else if (measure == QLatin1String("apparentSize"))
        rules.measure = ScanRules::Measure::apparentSize;
    else
        return std::nullopt;   // a measure this version does not know: never misread as another
    return rules;
}

// Each piece brings its own leading comma, so the result can follow the last member in
// entryJson(), and default rules add nothing at all. A default changed here must change in
// decodeRules() too, or old entries would change their meaning.
QString encodeRules(const ScanRules& rules)
{
    QString out;
    if (!rules.excludes.empty()) {
        QStringList patterns;
        for (const std::string& p : rules.excludes)
            patterns << jsonString(QFile::decodeName(QByteArray::fromStdString(p)));
        out += QStringLiteral(",\"excludes\":[") + patterns.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    if (rules.excludeCaches)
        out += QStringLiteral(",\"excludeCaches\":true");
    if (rules.measure == ScanRules::Measure::apparentSize)
        out += QStringLiteral(",\"measure\":\"apparentSize\"");
    if (rules.asAdministrator)
        out += QStringLiteral(",\"asAdministrator\":true");
    return out;
}

// The previous scan an entry names. A malformed one, or one whose file would leave the
// folder, is no previous scan: the entry's own scan is still good.
std::optional<Previous> decodePrevious(const QJsonValue& value)
{
    const QJsonObject o = value.toObject();
    const QJsonValue date = o.value(QLatin1String("date")), file = o.value(QLatin1String("file"));
    const auto size = integer(o.value(QLatin1String("size")));
    // toObject() gives an empty object for any other kind of value, so the lookups above do no
    // harm before the kind is checked here.
    if (!value.isObject() || !date.isDouble() || !file.isString() || !size || !plainFileName(file.toString()))
        return std::nullopt;
    return Previous{epoch().addMSecs(qint64(std::llround(date.toDouble() * 1000.0))), *size, file.toString()};
}

// The keys this version reads and writes; an entry's other keys are kept as they are.
const QStringList& knownKeys()
{
    // A key that decodeEntryValue() and entryJson() handle must be listed here as well. Otherwise
    // it would also land in `unknown` and be written twice into the same object.
    static const QStringList keys{"path", "title", "date", "volumePath", "size", "unreadable", "scannedBytes", "file",
                                  "excludes", "excludeCaches", "measure", "asAdministrator", "importedFrom", "previous", "id", "server",
                                  "program"};
    return keys;
}

// Nothing is returned when a needed member is missing or has the wrong type, and decodeStored()
// then keeps the element as raw JSON. Whether `file` is a plain file name is not checked here; a
// caller that opens the file must do that.
std::optional<Entry> decodeEntryValue(const QJsonValue& value)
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
    auto rules = decodeRules(o);
    const QJsonValue imported = o.value(QLatin1String("importedFrom"));
    if (!rules || !(imported.isUndefined() || imported.isString()) || !path.isString() || !title.isString() || !date.isDouble() || !file.isString() || !size
        || !unreadable || !scanned || !(volume.isUndefined() || volume.isNull() || volume.isString()))
        return std::nullopt;
    Entry e;
    e.path = path.toString();
    e.title = title.toString();
    // Seconds go back to whole milliseconds by rounding: 1.234 times 1000 can come out slightly
    // below 1234 in floating point, and truncating would then lose a millisecond on a round trip.
    e.date = epoch().addMSecs(qint64(std::llround(date.toDouble() * 1000.0)));
    if (volume.isString())
        e.volumePath = volume.toString();
    e.size = *size;
    e.unreadable = *unreadable;
    e.scannedBytes = *scanned;
    e.file = file.toString();
    e.rules = std::move(*rules);
    if (imported.isString())
        e.importedFrom = imported.toString();
    e.previous = decodePrevious(o.value(QLatin1String("previous")));
    const QJsonValue id = o.value(QLatin1String("id"));
    if (!(id.isUndefined() || id.isString()))
        return std::nullopt;
    // Text that is no UUID gives the null id, just as a missing key does, so it does not cost the
    // entry; entryJson() leaves a null id out.
    e.id = QUuid::fromString(id.toString());
    const QJsonValue server = o.value(QLatin1String("server")), program = o.value(QLatin1String("program"));
    if (!(server.isUndefined() || server.isString()) || !(program.isUndefined() || program.isString()))
        return std::nullopt;
    // A server's scan is an import to older readers: one without `importedFrom` is not one.
    if (server.isString() && (server.toString().isEmpty() || !e.importedFrom))
        return std::nullopt;
    if (server.isString())
        e.server = ScanServer{server.toString(), program.toString()};
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!knownKeys().contains(it.key()))
            e.unknown.insert(it.key(), it.value());
    // A date no scan can have (a clock far off, a damaged entry) is not shown as the newest scan.
    if (!plausibleDate(e.date))
        return std::nullopt;
    return e;
}

// The four characters JSON allows between tokens; isspace() would also accept others, such as a
// form feed.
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
    // `start` is where the current element begins and `depth` counts the brackets open inside it,
    // so only a comma or bracket at depth 0 ends an element. "[ 1 , 2 ]" gives the ranges 2 to 3
    // and 6 to 7, with the ends excluded.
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
            // Kinds of bracket are not matched against each other here; a mismatch within an
            // element shows when decodeStored() parses it.
            --depth;
        } else if (depth == 0 && (c == ',' || c == ']')) {
            qsizetype from = start, to = at;
            while (from < to && space(text[from]))
                ++from;
            while (to > from && space(text[to - 1]))
                --to;
            // Only "[]" may have nothing between its brackets: there the closing bracket comes
            // while no element has been found yet.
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
    // Refuses a text that ends before its closing bracket, as a truncated file does, and one with
    // anything but white space behind it.
    if (!closed || at != size)
        return std::nullopt;
    return elements;
}

} // namespace

std::optional<Stored> decodeStored(const QByteArray& json, std::size_t decoded)
{
    auto elements = splitArray(json);
    if (!elements)
        return std::nullopt;
    Stored stored;
    // With "[a,b,c]" and `decoded` 1, the run "b,c" goes into `undecoded` as one item, `unread`
    // becomes 2 and only a is parsed below. So `undecoded` can hold fewer items than there are raw
    // elements.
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
        // The brackets let an element of any kind be parsed as a document. Text that is not JSON
        // makes the whole index damaged, while valid JSON that is no usable entry is only set
        // aside in `undecoded`.
        const QJsonDocument doc = QJsonDocument::fromJson('[' + raw + ']', &error);
        if (error.error != QJsonParseError::NoError)
            return std::nullopt;
        auto e = decodeEntryValue(doc.array().at(0));
        if (e && plainFileName(e->file))
            stored.entries.push_back(std::move(*e));
        else
            stored.undecoded.push_back(std::move(raw));
    }
    return stored;
}

namespace {

File unreadableIndex(const QString& why)
{
    return {State::unreadable, {}, why};
}

} // namespace

File read(const QString& folder, std::size_t decoded)
{
    // O_NONBLOCK keeps the open from waiting on a pipe, and O_NOFOLLOW makes a symbolic link fail,
    // which is reported as unreadable. Only ENOENT counts as a missing index.
    const int fd = ::open(QFile::encodeName(path(folder)).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? File{} : unreadableIndex(cause(errno));
    struct ::stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return unreadableIndex(QCoreApplication::translate("StoreIndex", "index.json is not a regular file"));
    }
    QFile file;
    // From here the QFile owns the descriptor and closes it on every return; the explicit close
    // above serves only the path before this.
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return unreadableIndex(file.errorString());
    auto stored = decodeStored(bytes, decoded);
    if (!stored)
        return {State::damaged, {}, {}};
    return {State::read, std::move(*stored), {}};
}

QByteArray encodeStored(const Stored& stored)
{
    QByteArray json = encode(stored.entries);
    for (const QByteArray& raw : stored.undecoded) {
        // Each round removes the closing bracket the last one left and puts it back after the raw
        // item. With no entries "[]" becomes "[", whose size of 1 means that no comma is due.
        json.chop(1);   // the closing bracket
        if (json.size() > 1)
            json += ',';
        json += raw + ']';
    }
    return json;
}

// The order matters: the bytes are synced before the rename, and the folder after it. A failure up
// to the commit leaves the old index in place, but one from syncFolder() comes when the new index
// has already replaced it.
StoreFiles::Failure write(const QString& folder, const Stored& stored)
{
    StoreFiles::PendingFile index(path(folder));
    if (StoreFiles::Failure f = index.write(encodeStored(stored)))
        return f;
    if (StoreFiles::Failure f = index.commit())
        return f;
    return StoreFiles::syncFolder(folder);
}

// A zero character is refused because the system call would end the name there: "a", zero, "b"
// would open "a". Names of hidden files pass.
bool plainFileName(const QString& name)
{
    // QDir::filePath() returns a name starting with ':' (a Qt resource) as it is, and
    // open() would then take it relative to the working folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.startsWith(QLatin1Char(':')) && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString path(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("index.json"));
}

namespace {

QString entryJson(const Entry& e)
{
    QString o = QStringLiteral("{\"path\":") + jsonString(e.path)
              + QStringLiteral(",\"title\":") + jsonString(e.title)
              + QStringLiteral(",\"date\":") + jsonNumber(double(epoch().msecsTo(e.date)) / 1000.0);
    if (e.volumePath)
        o += QStringLiteral(",\"volumePath\":") + jsonString(*e.volumePath);
    // Only numbers go through arg(); strings are appended afterwards, since a "%1" within a path
    // or title would otherwise be taken as a place to fill.
    o += QStringLiteral(",\"size\":%1,\"unreadable\":%2,\"scannedBytes\":%3,\"file\":")
             .arg(e.size).arg(e.unreadable).arg(e.scannedBytes)
       + jsonString(e.file) + encodeRules(e.rules);
    if (e.importedFrom)
        o += QStringLiteral(",\"importedFrom\":") + jsonString(*e.importedFrom);
    if (const auto& p = e.previous)
        o += QStringLiteral(",\"previous\":{\"date\":") + jsonNumber(double(epoch().msecsTo(p->date)) / 1000.0)
           + QStringLiteral(",\"size\":%1,\"file\":").arg(p->size) + jsonString(p->file) + QLatin1Char('}');
    if (!e.id.isNull())
        o += QStringLiteral(",\"id\":") + jsonString(e.id.toString(QUuid::WithoutBraces));
    if (e.server)
        o += QStringLiteral(",\"server\":") + jsonString(e.server->destination) + QStringLiteral(",\"program\":")
           + jsonString(e.server->program);
    // These keys cannot clash with those above, as decodeEntryValue() collects only keys outside
    // knownKeys(). Each value is wrapped in an array to be written, as in jsonString().
    for (auto it = e.unknown.begin(); it != e.unknown.end(); ++it) {
        const QByteArray value = QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact);
        o += QLatin1Char(',') + jsonString(it.key()) + QLatin1Char(':') + QString::fromUtf8(value.mid(1, value.size() - 2));
    }
    return o + QLatin1Char('}');
}

} // namespace

QByteArray encodeEntry(const Entry& entry)
{
    return entryJson(entry).toUtf8();
}

std::optional<Entry> decodeEntry(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson('[' + json + ']', &error);
    // Wrapped in brackets, the text "{},{}" would parse as two elements and an empty text as none,
    // so the count is checked as well as the syntax.
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
        return std::nullopt;
    return decodeEntryValue(doc.array().at(0));
}

std::optional<QDateTime> dateOf(const QByteArray& json)
{
    // Text that does not parse, or is not an object, gives an empty object here and so no date.
    const QJsonValue date = QJsonDocument::fromJson(json).object().value(QLatin1String("date"));
    if (!date.isDouble())
        return std::nullopt;
    return epoch().addMSecs(qint64(std::llround(date.toDouble() * 1000.0)));
}

bool plausibleDate(const QDateTime& date)
{
    static const QDateTime earliest(QDate(1990, 1, 1), QTime(0, 0), Qt::UTC);
    // The clock is read on each call, so an entry dated too far ahead is set aside as raw JSON now
    // and can be read normally once its date is near enough.
    return date.isValid() && date >= earliest && date <= QDateTime::currentDateTimeUtc().addDays(1);
}

bool cleanAbsolute(const QString& path)
{
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return false;
    if (path.size() == 1)
        return true;
    // Splitting after the leading slash turns a doubled or trailing slash into an empty name:
    // "/a//b" gives "a", "", "b", and "/a/" gives "a", "". The root alone would give one too,
    // hence its own case above.
    const QStringList names = path.mid(1).split(QLatin1Char('/'));
    return std::none_of(names.begin(), names.end(), [](const QString& n) {
        return n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..");
    });
}

QByteArray encode(const std::vector<Entry>& entries)
{
    QStringList items;
    for (const Entry& e : entries)
        items << entryJson(e);
    // No entries give "[]". encodeStored() relies on the closing bracket being the last byte.
    return (QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8();
}

std::optional<std::vector<Entry>> decode(const QByteArray& json)
{
    // The elements that could not be read are dropped here, so writing this result back would
    // remove them from the index; a change to the index goes through Stored instead.
    auto stored = decodeStored(json);
    if (!stored)
        return std::nullopt;
    return std::move(stored->entries);
}

} // namespace StoreIndex
