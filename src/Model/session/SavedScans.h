#pragma once
// The scans kept in the store, listed when the window starts from the index alone; a scan's
// tree is read only when it is opened. The index is checked again later, since
// orbisight-scan --save may add to it meanwhile.

#include "Model/base/Observable.h"
#include "Model/walk/ScanResult.h"
#include "Model/store/ScanStore.h"
#include "Model/session/Services.h"
#include "Model/walk/Volumes.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// What the restore needs of the model that owns the scans. Scans are named by their key
// (ScanKey): an import and the walked scan of the same path are two scans.
class SavedScansHost {
public:
    virtual ~SavedScansHost() = default;
    // The scan the model holds under `key`, or null.
    virtual std::shared_ptr<ScanResult> heldScan(const QString& key) const = 0;
    virtual bool isScanning(const QString& key) const = 0;
    // The scan on screen when the window last closed, to be opened again once loaded.
    virtual std::optional<QString> pathToReopen() const = 0;
    virtual std::optional<VolumeInfo> volumeAt(const QString& path) const = 0;
    // These saved scans are listed: their rows show now, from the index.
    virtual void listed(const std::vector<QString>& keys) = 0;
    // The store holds a newer scan of `key` than the one held: the held one goes, unless
    // it is in use (on screen), when false keeps it and the newer one is not listed.
    virtual bool release(const QString& key) = 0;
    // A loaded scan, to be held as its key's newest; false when the model keeps the one it
    // holds (the one on screen, or one as new or newer).
    virtual bool adopt(const std::shared_ptr<ScanResult>& result) = 0;
    // The scan to reopen has loaded.
    virtual void reopen(const std::shared_ptr<ScanResult>& result) = 0;
    // Saves `result` again, a failure told in a notice.
    virtual void resave(const std::shared_ptr<ScanResult>& result) = 0;
    virtual void flash(const QString& message, double seconds) = 0;
};

// Reads the store's index off the main thread and lists its scans from it; the one to reopen
// is loaded at once, any other when it is opened (a tree of 1,000,000 nodes takes about
// 90 MB, and half a second to read). Keeps which are listed but not loaded, which are loading and which could
// not be read and why, and hands each loaded scan to the model. Confined to the main thread.
class SavedScans : public Observable {
    Q_OBJECT
public:
    // The newest saved scans listed; older ones stay in the store untouched.
    static constexpr std::size_t listedScans = 500;

    SavedScans(Scheduler& scheduler, ScanStore& store, SavedScansHost& host, QObject* parent = nullptr);

    // What a loaded scan is handed to once the model holds it.
    using Then = std::function<void(const std::shared_ptr<ScanResult>&)>;

    // ---- Observed fields ----
    // Saved scans listed whose trees are not loaded, by key (ScanKey), as the index has them;
    // a key the model holds a scan of is never here. Changes notify through unloadedChanged.
    const std::map<QString, ScanStore::Entry>& unloaded() const { return unloaded_; }
    // The keys whose saved scan is still loading. Changes notify through loadingChanged.
    const QSet<QString>& loading() const { return loading_; }
    // The index is still being read, or some of its scans are still loading.
    bool restoring() const { return readingIndex_ || !loading_.isEmpty(); }
    // Saved scans whose file could not be read, with the reason ("its file is missing").
    const std::map<QString, QString>& unreadable() const { return unreadable_; }
    // ---- Not observed ----
    // Whether the store has been listed.
    bool listed() const { return listed_; }

    // Reads the index and lists its scans, loading the one to reopen.
    void load();
    // Loads the listed scan of `key` in the background and hands it to the model, then to
    // `then`; a file that cannot be read is listed as unreadable. Nothing when `path` is not
    // listed unloaded or is loading already (`then` then replaces the one waiting).
    void loadScan(const QString& key, Then then);
    // Lists what other programs saved since the index was last read; nothing before `load`.
    // Asked while a check runs, it checks again after it: the change may have come too late
    // for the running one.
    void check();
    // The same even when the index looks unchanged: a scan this window passed over may now be
    // the one to list.
    void checkAgain();
    // A new scan of `key` takes the place of a saved one that could not be read.
    void dropUnreadable(const QString& key);
    // A new scan of `key` is held: the saved one listed, read or not, is out of date.
    void replaced(const QString& key);
    // The user removed `key`: an older entry read meanwhile stays out.
    void forget(const QString& key);

Q_SIGNALS:
    void unloadedChanged();
    void loadingChanged();
    void unreadableChanged();

private:
    // `reading`: the scan to reopen, whose tree is being read already.
    void indexRead(ScanStore::Index index, std::optional<ScanStore::Stamp> stamp, const std::optional<QString>& reading);
    void restore(std::vector<ScanStore::Entry> entries, const std::optional<QString>& reopen,
                 const std::optional<QString>& reading);
    // Reads the listed scan's tree in the background, unless it is being read already.
    void startLoading(const QString& key);
    // Reads `entry`'s tree on the calling background thread and hands it to `restored`.
    static void readTree(QPointer<SavedScans> self, const ScanStore::Entry& entry, Scheduler& scheduler, ScanStore& store);
    static std::vector<ScanStore::Entry> cleanKeys(std::vector<ScanStore::Entry> entries,
                                                   QHash<QString, QString>& storedKeys, ScanStore& store);
    void restored(const ScanStore::Entry& entry, ScanStore::Loaded loaded, std::optional<UnreadableFolders> unreadable);
    void storeChecked(std::optional<ScanStore::Stamp> stamp, std::optional<std::vector<ScanStore::Entry>> entries);

    Scheduler& scheduler_;
    ScanStore& store_;
    SavedScansHost& host_;

    std::map<QString, ScanStore::Entry> unloaded_;
    QSet<QString> loading_;
    QHash<QString, Then> waiting_;   // what each scan loading is handed to
    std::map<QString, QString> unreadable_;
    bool readingIndex_ = false;
    bool listed_ = false;
    QHash<QString, QString> storedKeys_;   // key → the key an earlier version saved it under
    // What index.json was when last read: a change means another program saved or removed.
    std::optional<ScanStore::Stamp> indexStamp_;
    bool checking_ = false;
    bool checkAfter_ = false;   // asked to check while one ran
    bool readAgain_ = false;    // the next check reads the index whatever its stamp
    QHash<QString, QDateTime> forgotten_;  // removed here: an older entry read meanwhile stays out
};
