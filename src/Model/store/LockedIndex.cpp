#include "Model/store/LockedIndex.h"

#include "Model/store/ScanKey.h"

#include "Model/tree/Format.h"
#include "Model/store/ScanFile.h"
#include "Model/store/StoreReading.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>

using namespace StoreIndex;
using namespace StoreFiles;
using namespace StoreReading;

namespace {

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
    if (const ScanStore::Streamed file = streamScanFile(folder, name); file.file)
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
                         [&](const Entry& k) { return ScanKey::of(k) == ScanKey::of(e); }))
            stored.entries.push_back(std::move(e));
    recovered = int(stored.entries.size());
    if (recovered > 0)
        if (Failure f = StoreIndex::write(folder, stored))
            qWarning().noquote() << QStringLiteral("Orbisight: could not rebuild the index: ") + *f;
    return stored;
}

} // namespace

namespace LockedIndex {

Locked readLocked(const QString& folder, std::size_t decoded)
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

} // namespace LockedIndex
