#pragma once
// A folder of the scan on screen walked again from the map, and what its walk's end does:
// the new subtree put in place of the old with every total that follows, a folder gone taken
// out, the root's walk made into a new scan of the whole. Refused, with a notice, while it
// would clash with another walk, a deletion or the items collected.

#include "Model/deletion/Collector.h"
#include "Model/session/FolderRefresh.h"
#include "Model/session/Navigator.h"
#include "Model/session/Notice.h"
#include "Model/session/ScanWalk.h"
#include "Model/session/VolumeList.h"
#include "Model/store/ScanStore.h"
#include "Model/tree/Subtrees.h"
#include "Model/walk/ScanResult.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// What a rescan asks of the session that holds the scan on screen.
class FolderRescanHost {
public:
    virtual ~FolderRescanHost() = default;
    virtual std::shared_ptr<ScanResult> shownScan() const = 0;
    virtual bool canStartScan() const = 0;
    // The rules new scans are made by.
    virtual const ScanRules& scanRules() const = 0;
    // The user asked for a new scan: no saved scan opens over it.
    virtual void acted() = 0;
    // A new scan of the whole, to be held, saved and opened.
    virtual void hold(std::shared_ptr<ScanResult> result, ScanStore::Encoded encoded) = 0;
    // The scan on screen again, its tree changed in place, with these counts.
    virtual void replaceCurrent(std::int64_t unreadable, std::int64_t scannedBytes) = 0;
};

class FolderRescan : public QObject {
    Q_OBJECT
public:
    FolderRescan(Scheduler& scheduler, Notice& notice, VolumeList& volumes, Navigator& navigator,
                 const Collector& collector, FolderRescanHost& host, QObject* parent = nullptr);

    // Names outside a folder walked again that take up the files its lost names carried,
    // each with the bytes it now carries; found and checked on disk on the walk's thread.
    using Carriers = std::vector<NewCarrier>;

    const FolderRefresh& refresh() const { return refresh_; }
    // The walk under way, if any.
    bool running() const { return refresh_.running().has_value(); }
    // Walks `folder` (a file's folder, for a file) again by the scan's rules; the root is
    // walked as a new scan of the whole, by the preferences' rules.
    void start(FSNode* folder);
    void cancel() { refresh_.cancel(); }
    // A rescan that would bring back `node`, about to be collected, is stopped.
    void stopFor(const FSNode* node);

private:
    // Why `folder` cannot be rescanned now, as the notice says it; nothing when it can.
    std::optional<QString> refusal(const FSNode* folder) const;
    // Whether collected items lie in `folder`: a new subtree would hold them a second time.
    bool holdsCollected(const FSNode* folder) const;
    void startRoot();
    void rootRescanned(FolderRefresh::Walked walked, ScanWalk::Finished made);
    void folderRescanned(FolderRefresh::Walked walked, const FSTree* walkedIn, const Carriers& carriers);
    // The hidden space measured again against the volume's used space, in `tree` on screen.
    void remeasureHidden(FSTree& tree, const ScanResult& scan);
    // The folder's walk found nothing to put in place: it is gone, or could not be examined.
    void folderUnexamined(FSNode* folder, int error);

    Notice& notice_;
    VolumeList& volumes_;
    Navigator& navigator_;
    const Collector& collector_;
    FolderRescanHost& host_;
    FolderRefresh refresh_;
};
