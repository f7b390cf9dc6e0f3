#include "Model/session/SavedScans.h"

#include "Model/tree/RootPath.h"
#include "Model/store/ScanKey.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace {

// A root saved as no absolute path ("x", "..") names no folder here: cleaned against this
// program's working folder it would take the place of a scan of another path.
bool namesAFolder(const QString& stored)
{
    return stored.startsWith(QLatin1Char('/'));
}

// A key as an earlier run kept it, its path cleaned.
QString cleanKey(const QString& key)
{
    const QString path = RootPath::clean(ScanKey::path(key));
    if (ScanKey::asAdministrator(key))
        return ScanKey::madeAsAdministrator(path);
    return ScanKey::onServer(key) ? ScanKey::onServer(ScanKey::server(key), path) : ScanKey::of(path, ScanKey::imported(key));
}

// The key an entry was stored under, its path as stored.
QString storedKey(const ScanStore::Entry& e, const QString& storedPath)
{
    return ScanKey::of(storedPath, e.importedFrom.has_value(), e.server, e.rules.asAdministrator);
}

} // namespace

SavedScans::SavedScans(Scheduler& scheduler, ScanStore& store, SavedScansHost& host, QObject* parent)
    : Observable(parent), scheduler_(scheduler), store_(store), host_(host)
{
}

// The index is read, recovered and tidied off the main thread: on a slow or huge store the
// window must not wait for it. The scan to reopen is read right after it, on the same thread,
// while the window is still being built.
void SavedScans::load()
{
    listed_ = true;
    readingIndex_ = true;
    Q_EMIT loadingChanged();
    QPointer<SavedScans> self(this);
    Scheduler& scheduler = scheduler_;
    ScanStore& store = store_;
    std::optional<QString> reopen = host_.pathToReopen();
    if (reopen)
        reopen = cleanKey(*reopen);
    scheduler.background([self, &scheduler, &store, reopen] {
        const auto stamp = store.stamp();   // before the read: a later change is seen again
        ScanStore::Index index = store.readIndex(listedScans);
        // The newest entry under the key, as the list keeps it.
        std::optional<ScanStore::Entry> first;
        for (const ScanStore::Entry& e : index.entries)
            if (reopen && namesAFolder(e.path) && cleanKey(ScanKey::of(e)) == *reopen) {
                first = e;
                first->path = ScanKey::path(*reopen);
                break;
            }
        scheduler.post([self, stamp, index = std::move(index), reading = first ? reopen : std::nullopt]() mutable {
            if (self)
                self->indexRead(std::move(index), stamp, reading);
        });
        if (first)
            readTree(self, *first, scheduler, store);
    });
}

void SavedScans::indexRead(ScanStore::Index index, std::optional<ScanStore::Stamp> stamp,
                           const std::optional<QString>& reading)
{
    indexStamp_ = stamp;
    readingIndex_ = false;
    if (index.problem)
        host_.flash(QCoreApplication::translate("SavedScans", "The saved scans could not be read: %1").arg(*index.problem), 7);
    if (index.recovered > 0)
        host_.flash(QCoreApplication::translate("SavedScans", "Recovered %Ln saved scan(s) from a damaged index", nullptr, index.recovered), 7);
    std::optional<QString> reopen = host_.pathToReopen();
    if (reopen)
        reopen = cleanKey(*reopen);
    restore(cleanKeys(std::move(index.entries), storedKeys_, store_), reopen, reading);
    Q_EMIT loadingChanged();
}

// Lists the entries' rows at once, from the index alone; of their trees only the one to
// reopen is read now.
void SavedScans::restore(std::vector<ScanStore::Entry> entries, const std::optional<QString>& reopen,
                         const std::optional<QString>& reading)
{
    std::vector<QString> keys;
    for (ScanStore::Entry& e : entries) {
        const QString key = ScanKey::of(e);
        // A scan held as new or newer stays; an older one gives way unless it is on screen.
        if (const auto held = host_.heldScan(key); held && (held->date() >= e.date || !host_.release(key)))
            continue;
        keys.push_back(key);
        unloaded_[key] = std::move(e);
    }
    if (keys.empty())
        return;
    Q_EMIT unloadedChanged();
    host_.listed(keys);
    for (const QString& key : keys)
        if (waiting_.count(key) && key != reopen)
            startLoading(key);
    if (reopen && unloaded_.count(*reopen)) {
        SavedScansHost& host = host_;
        Then then = [&host](const std::shared_ptr<ScanResult>& result) { host.reopen(result); };
        if (reading == reopen) {   // its read is under way already
            waiting_[*reopen] = std::move(then);
            loading_.insert(*reopen);
            Q_EMIT loadingChanged();
        } else {
            loadScan(*reopen, std::move(then));
        }
    }
}

void SavedScans::loadScan(const QString& key, Then then)
{
    waiting_[key] = std::move(then);
    // A scan just given up as its path's newest (another program saved a newer one) is
    // listed again by a check: the wish waits for it and is read once it is.
    if (!unloaded_.count(key))
        return checkAgain();
    startLoading(key);
}

void SavedScans::startLoading(const QString& key)
{
    const auto listed = unloaded_.find(key);
    if (listed == unloaded_.end() || loading_.contains(key))
        return;
    loading_.insert(key);
    Q_EMIT loadingChanged();
    QPointer<SavedScans> self(this);
    Scheduler& scheduler = scheduler_;
    ScanStore& store = store_;
    scheduler.background([self, entry = listed->second, &scheduler, &store] { readTree(self, entry, scheduler, store); });
}

void SavedScans::readTree(QPointer<SavedScans> self, const ScanStore::Entry& entry, Scheduler& scheduler, ScanStore& store)
{
    // A change queued for this scan (items a deletion removed from it) is in the file first.
    store.waitForQueued();
    ScanStore::Loaded loaded = store.read(entry);
    // A file that holds another folder's scan (swapped on disk) would show and act
    // on that folder's items under this row's name.
    if (loaded.tree && RootPath::clean(loaded.tree->root()->path()) != entry.path) {
        const QString held = loaded.tree->root()->path();
        loaded = {nullptr, QCoreApplication::translate("SavedScans", "its file holds a scan of %1").arg(held)};
        scheduler.post([self, path = entry.path, held] {
            if (self)
                self->host_.flash(QCoreApplication::translate("SavedScans", "the file for %1 holds a scan of %2").arg(path, held), 7);
        });
    }
    if (loaded.tree && loaded.tree->root()->path() != entry.path)
        loaded.tree->rename(loaded.tree->root(), QFile::encodeName(entry.path).toStdString());
    // Found here rather than when the result is made on the main thread: a walk over
    // every node of a large tree would hold up the chart.
    std::optional<UnreadableFolders> unreadable;
    if (loaded.tree)
        unreadable = UnreadableFolders::fromTree(loaded.tree->root());
    scheduler.post([self, entry, loaded = std::move(loaded), unreadable = std::move(unreadable)]() mutable {
        if (self)
            self->restored(entry, std::move(loaded), std::move(unreadable));
    });
}

void SavedScans::restored(const ScanStore::Entry& entry, ScanStore::Loaded loaded,
                          std::optional<UnreadableFolders> unreadable)
{
    const QString key = ScanKey::of(entry);
    // Read at start for a reopening that the user has called off meanwhile: not wanted.
    if (!loading_.remove(key))
        return;
    Q_EMIT loadingChanged();
    Then then = waiting_.take(key);
    const auto listed = unloaded_.find(key);
    // Removed, or scanned anew, while it loaded: the tree read is out of date.
    if (listed == unloaded_.end())
        return;
    // Another program saved a newer scan meanwhile: that one is read instead.
    if (listed->second.date != entry.date) {
        loadScan(key, std::move(then));
        return;
    }
    unloaded_.erase(listed);
    Q_EMIT unloadedChanged();
    std::shared_ptr<FSTree> tree = std::move(loaded.tree);
    if (!tree) {
        // The row stays, saying why, until the user removes it or scans the place again.
        if (!host_.heldScan(key)) {
            unreadable_[key] = loaded.problem;
            Q_EMIT unreadableChanged();
        }
        return;
    }
    // A path the model holds a scan of is never listed as unreadable, so this changes
    // nothing when the model keeps the scan it holds.
    dropUnreadable(key);
    const auto volume = entry.volumePath ? host_.volumeAt(*entry.volumePath) : std::nullopt;
    auto result = std::make_shared<ScanResult>(std::move(tree), entry.path, volume, entry.unreadable, entry.scannedBytes,
                                               entry.title, entry.date, std::move(unreadable), entry.rules,
                                               entry.importedFrom, entry.id, entry.server);
    if (!host_.adopt(result))
        return;
    if (const auto stored = storedKeys_.find(key); stored != storedKeys_.end()) {
        // Kept under its clean path from now on; the old entry goes after it.
        host_.resave(result);
        store_.forget(stored.value());
        storedKeys_.erase(stored);
    }
    if (then)
        then(result);
}

// Another program (orbisight-scan --save) may have saved scans since the list was read:
// when the index has changed, the scans it lists that this window lacks, or has in an
// older version, are listed in their place (and loaded when opened).
void SavedScans::check()
{
    if (!listed_)
        return;
    if (checking_) {
        checkAfter_ = true;
        return;
    }
    checking_ = true;
    const std::optional<ScanStore::Stamp> last = std::exchange(readAgain_, false) ? std::nullopt : indexStamp_;
    QPointer<SavedScans> self(this);
    Scheduler& scheduler = scheduler_;
    ScanStore& store = store_;
    scheduler.background([self, last, &scheduler, &store] {
        const auto stamp = store.stamp();
        std::optional<std::vector<ScanStore::Entry>> entries;
        if (stamp != last) {
            entries = store.loadIndex();
            if (entries->size() > listedScans)
                entries->resize(listedScans);
        }
        scheduler.post([self, stamp, entries = std::move(entries)]() mutable {
            if (self)
                self->storeChecked(stamp, std::move(entries));
        });
    });
}

void SavedScans::checkAgain()
{
    // Kept until a check starts: one already running took the stamp before this was asked,
    // and the stamp it brings back would make the next check skip the index.
    readAgain_ = true;
    check();
}

void SavedScans::storeChecked(std::optional<ScanStore::Stamp> stamp, std::optional<std::vector<ScanStore::Entry>> entries)
{
    checking_ = false;
    indexStamp_ = stamp;
    if (std::exchange(checkAfter_, false))
        check();
    if (!entries)
        return;
    std::vector<ScanStore::Entry> news;
    for (ScanStore::Entry& e : cleanKeys(std::move(*entries), storedKeys_, store_)) {
        const QString key = ScanKey::of(e);
        const auto held = host_.heldScan(key);
        const auto listed = unloaded_.find(key);
        const auto forgotten = forgotten_.find(key);
        const bool newer = held                       ? e.date > held->date()
                         : listed != unloaded_.end() ? e.date > listed->second.date
                                                     : !unreadable_.count(key);
        if (newer && (forgotten == forgotten_.end() || e.date > forgotten.value()) && !host_.isScanning(key))
            news.push_back(std::move(e));
    }
    restore(std::move(news), std::nullopt, std::nullopt);
}

// Earlier versions keyed some scans by the path as it was typed ("~/", "a/../b"). Such a scan
// is listed and opened under its clean path and saved again under it once loaded; its old
// entry goes. Of two entries for one key (the clean path, imported or not) the newer one
// wins: an import never costs the walked scan of its path its entry, nor that one an import.
// An entry whose path is not absolute is passed over and left in the store.
std::vector<ScanStore::Entry> SavedScans::cleanKeys(std::vector<ScanStore::Entry> entries, QHash<QString, QString>& storedKeys,
                                                    ScanStore& store)
{
    std::vector<ScanStore::Entry> kept;
    QSet<QString> seen;
    for (ScanStore::Entry& e : entries) {
        const QString stored = e.path;
        if (!namesAFolder(stored))
            continue;
        e.path = RootPath::clean(stored);
        const QString key = ScanKey::of(e);
        if (seen.contains(key)) {
            store.forget(storedKey(e, stored));
            continue;
        }
        seen.insert(key);
        if (e.path != stored)
            storedKeys.insert(key, storedKey(e, stored));
        kept.push_back(std::move(e));
    }
    return kept;
}

void SavedScans::dropUnreadable(const QString& key)
{
    if (unreadable_.erase(key))
        Q_EMIT unreadableChanged();
}

void SavedScans::replaced(const QString& key)
{
    dropUnreadable(key);
    if (unloaded_.erase(key))
        Q_EMIT unloadedChanged();
}

void SavedScans::forget(const QString& key)
{
    replaced(key);
    forgotten_.insert(key, QDateTime::currentDateTimeUtc());
    // Kept under the path an earlier version typed: that entry goes too, or it would be
    // listed again at the next start.
    if (const auto stored = storedKeys_.find(key); stored != storedKeys_.end()) {
        store_.forget(stored.value());
        storedKeys_.erase(stored);
    }
}
