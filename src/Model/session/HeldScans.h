#pragma once
// The scans this window holds in memory, the newest of each key (ScanKey), and the order of
// the folders' and imports' rows on the disks screen.

#include "Model/base/Observable.h"
#include "Model/store/ScanStore.h"
#include "Model/walk/ScanResult.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// What the disks screen shows of a path's newest scan, held or only listed from the store.
struct ScanSummary {
    QDateTime date;
    std::int64_t size = 0;
    std::optional<QString> importedFrom;
    bool asAdministrator = false;
    std::optional<ScanServer> server;
};

class HeldScans : public Observable {
    Q_OBJECT
public:
    using Listed = std::map<QString, ScanStore::Entry>;

    using Observable::Observable;

    const std::map<QString, std::shared_ptr<ScanResult>>& all() const { return scans_; }
    const QStringList& folders() const { return folders_; }
    // The scan held under `key`, or null.
    std::shared_ptr<ScanResult> find(const QString& key) const;
    // Whether `result` is still the newest scan of its key.
    bool isLatest(const std::shared_ptr<ScanResult>& result) const;
    // Why `result`, an export older than the import of its path held or `listed` (saved),
    // is shown but not kept in its place: a scan's history runs forward only.
    std::optional<QString> refusalToKeep(const ScanResult& result, const Listed& listed) const;
    std::optional<ScanSummary> summaryOf(const QString& key, const Listed& listed) const;

    // `result` is its key's newest now.
    void keep(const std::shared_ptr<ScanResult>& result);
    // A folder's or an import's row goes first; a volume's row is there already.
    void putFirst(const ScanResult& result);
    // `result` in the place of `old`, when `old` is its key's newest.
    void replace(const std::shared_ptr<ScanResult>& old, const std::shared_ptr<ScanResult>& result);
    // Saved scans listed, whose rows show while they load: those not `isVolume` get a row.
    void list(const std::vector<QString>& keys, const std::function<bool(const QString&)>& isVolume);
    // Lets go of the scan of `key`, unless it is `inUse`; true when none is held any more.
    bool release(const QString& key, const std::shared_ptr<ScanResult>& inUse);
    // Holds a loaded scan unless the one held is `inUse` or as new; true when held.
    bool adopt(const std::shared_ptr<ScanResult>& result, const std::shared_ptr<ScanResult>& inUse);
    // `result`, held under `key`, is no longer its newest, though it may stay in use.
    void drop(const QString& key, const std::shared_ptr<ScanResult>& result);
    // The scan of `key` goes; then its row (`unlist`).
    void forget(const QString& key);
    void unlist(const QString& key);

Q_SIGNALS:
    void scansChanged();
    void foldersChanged();

private:
    std::map<QString, std::shared_ptr<ScanResult>> scans_;
    QStringList folders_;
};
