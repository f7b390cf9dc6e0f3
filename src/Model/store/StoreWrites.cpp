#include "Model/store/StoreWrites.h"

#include "Model/store/LockedIndex.h"
#include "Model/store/ScanKey.h"
#include "Model/store/ScanStore.h"
#include "Model/store/ScanFile.h"
#include "Model/store/StoreReading.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

using namespace StoreIndex;
using namespace StoreFiles;
using LockedIndex::underLock;

namespace {

// The name the scan file of `entry` is kept under once a newer scan replaces it: dated, so
// that a save killed before its index names it leaves a file no entry names, for `tidy`.
QString previousName(const Entry& entry)
{
    return entry.file.left(16) + QStringLiteral(".%1.previous").arg(entry.date.toMSecsSinceEpoch());
}

bool sameKey(const Entry& e, const QString& key)
{
    return ScanKey::of(e) == key;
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

} // namespace

namespace StoreWrites {

std::optional<QByteArray> headerFor(const Entry& entry, const QByteArray& bytes, std::size_t headerAt)
{
    if (headerAt == 0 || headerAt + 4 > std::size_t(bytes.size()))
        return std::nullopt;
    const auto room = qFromLittleEndian<std::uint32_t>(bytes.constData() + headerAt);
    return ScanFile::headerBlock(StoreIndex::encodeEntry(entry), room);
}

Failure unsavable(const Entry& entry)
{
    if (!StoreIndex::cleanAbsolute(entry.path))
        return QCoreApplication::translate("StoreWrites", "its path “%1” is not a clean absolute path").arg(entry.path);
    if (!StoreIndex::plausibleDate(entry.date))
        return QCoreApplication::translate("StoreWrites", "its date is in the future or before 1990");
    return std::nullopt;
}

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
                                      [&](const Entry& e) { return sameKey(e, ScanKey::of(entry)); });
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
        std::erase_if(stored.entries, [&](const Entry& e) { return sameKey(e, ScanKey::of(entry)); });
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

Failure removeItems(const QString& dir, const QString& key, const std::vector<std::string>& relativePaths)
{
    return underLock(dir, [&](Stored& stored) -> Failure {
        const auto it = std::find_if(stored.entries.begin(), stored.entries.end(),
                                     [&](const Entry& e) { return sameKey(e, key); });
        if (it == stored.entries.end())
            return std::nullopt;
        const ScanStore::Loaded loaded = StoreReading::readScanFile(dir, it->file);
        if (!loaded.tree)
            return QCoreApplication::translate("StoreWrites", "its saved scan could not be read: %1").arg(loaded.problem);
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

Failure forget(const QString& dir, const QString& key)
{
    QStringList files;
    Failure f = underLock(dir, [&](Stored& stored) -> Failure {
        std::vector<Entry>& entries = stored.entries;
        for (const Entry& e : entries)
            if (sameKey(e, key)) {
                files << e.file;
                if (e.previous)
                    files << e.previous->file;
            }
        std::erase_if(entries, [&](const Entry& e) { return sameKey(e, key); });
        if (Failure f = StoreIndex::write(dir, stored))
            return f;
        for (const QString& file : files)
            if (::unlink(QFile::encodeName(QDir(dir).filePath(file)).constData()) != 0 && errno != ENOENT)
                return cause(errno);
        return std::nullopt;
    });
    return f;
}

} // namespace StoreWrites
