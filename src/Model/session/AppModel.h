#pragma once

#include "Model/session/ChartFrame.h"
#include "Model/session/CommandLine.h"
#include "Model/deletion/Collector.h"
#include "Model/tree/FSNode.h"
#include "Model/session/Finder.h"
#include "Model/session/FolderRefresh.h"
#include "Model/session/Navigator.h"
#include "Model/base/Observable.h"
#include "Model/session/SavedScans.h"
#include "Model/changes/ScanChanges.h"
#include "Model/interchange/ScanFileOpening.h"
#include "Model/session/RemoteScan.h"
#include "Model/store/ScanKey.h"
#include "Model/walk/ScanResult.h"
#include "Model/walk/ScanRules.h"
#include "Model/store/ScanStore.h"
#include "Model/walk/Scanner.h"
#include "Model/session/Services.h"
#include "Model/session/Theme.h"
#include "Model/walk/Volumes.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

enum class Screen { disks, map };

// What the model holds for a path on the disks screen: its walk under way, a finished scan,
// a saved scan still loading or one that could not be read, or nothing.
enum class PathState { scanning, scanned, loading, unreadable, unscanned };

// What the disks screen shows of a path's newest scan, held or only listed from the store.
struct ScanSummary {
    QDateTime date;
    std::int64_t size = 0;
    std::optional<QString> importedFrom;
};

// The process's arguments as the bytes they were given in: a path on the command line need
// not be UTF-8, and as text it would name another folder, or none.

// The running scan as the views see it.
struct ActiveScan {
    QString path;
    QString title;
    std::optional<VolumeInfo> volume;
    std::shared_ptr<Scanner> scanner;   // compared by identity
    std::int64_t items = 0;
    std::int64_t bytes = 0;
    QString current;
    std::optional<QString> stalled;

    // How far a volume's walk has come against the space the volume uses, kept below the end
    // until the walk is done; 1 for a folder, whose size is not known beforehand.
    double fraction() const
    {
        if (!volume)
            return 1.0;
        const std::int64_t used = volume->total - volume->free;
        return std::min(double(bytes) / (used > 0 ? double(used) : 1.0), 0.995);
    }
};

// Everything the window shows and every operation on it. Confined to the main thread.
//
// Node fields (focus, history, hovered, highlighted, selected, collector, transition, drag,
// previewed)
// always point into the tree of `current`, which the model keeps alive; whenever `current`
// changes or goes they are reset, so none of them outlives its tree.
class AppModel : public Observable, private CollectorHost, private SavedScansHost, private ScanFileHost {
    Q_OBJECT
public:
    static constexpr double pollInterval = 0.1;
    static constexpr double stallAfter = 1.5;
    static constexpr double volumeInterval = 8.0;
    static inline const QString reopenKey = QStringLiteral("reopenPath");

    AppModel(Services services, CommandLine commandLine, QObject* parent = nullptr);
    ~AppModel() override;

    // The parts, each with its own fields and signals.
    Navigator& navigator() { return navigator_; }
    const Navigator& navigator() const { return navigator_; }
    Collector& collector() { return collector_; }
    const Collector& collector() const { return collector_; }
    const FolderRefresh& folderRefresh() const { return refresh_; }
    const SavedScans& savedScans() const { return savedScans_; }
    ScanChanges& changes() { return changes_; }
    const ScanChanges& changes() const { return changes_; }
    Finder& finder() { return finder_; }
    const Finder& finder() const { return finder_; }

    // ---- Observed fields, in order ----
    Screen screen() const { return screen_; }
    const std::vector<VolumeInfo>& volumes() const { return volumes_; }
    // The newest scans held, by key (ScanKey: a walked scan's path, or an import's own key).
    const std::map<QString, std::shared_ptr<ScanResult>>& scans() const { return scans_; }
    // The keys of the folders' rows, and of every import's.
    const QStringList& folderScans() const { return folderScans_; }
    const std::optional<ActiveScan>& active() const { return active_; }
    const std::shared_ptr<ScanResult>& current() const { return current_; }
    // The item the preview window shows, or nothing while it is closed.
    FSNode* previewed() const { return previewed_; }
    int treeVersion() const { return treeVersion_; }
    bool fullDiskAccess() const { return fullDiskAccess_; }
    const std::optional<QString>& toast() const { return toast_; }
    // What new scans leave out and measure, as the user set it in the preferences.
    const ScanRules& scanRules() const { return scanRules_; }
    // ---- Not observed ----
    bool userActed() const { return userActed_; }

    // Kept in the preferences; taken by the scans started from now on.
    void setScanRules(ScanRules rules);

    // ---- Volumes and scans ----
    void refreshVolumes();
    void startScan(const QString& path, std::optional<VolumeInfo> volume = std::nullopt);
    // A path given as the file system's bytes, which need not be UTF-8.
    void startNativeScan(const std::string& path, std::optional<VolumeInfo> volume = std::nullopt);
    // Scans a listed path again, a new scan by the rules of the preferences (`startScan`).
    // `key` (ScanKey) may name an import: its path is then scanned anew, an ordinary scan
    // listed beside the import.
    void rescan(const QString& key, std::optional<VolumeInfo> volume = std::nullopt);
    void cancelScan();
    // Opens an export of ncdu or gdu, or an Orbisight scan file, as a scan (ScanFileOpening):
    // `path` is the file system's bytes.
    void openScanFile(const std::string& path) { scanFiles_.open(path); }
    // The file the user picks, opened so.
    // Scans of a folder on a server (the Scan a Server… sheet).
    RemoteScan& remoteScan() { return remoteScan_; }
    void openScanFilePanel()
    {
        if (auto file = services_.desktop.chooseFile())
            openScanFile(*file);
    }
    void open(const std::shared_ptr<ScanResult>& result);
    // The operations of the disks screen's rows take the row's key (ScanKey): an import and
    // the walked scan of the same path are shown, forgotten and summed up each on its own.
    // Opens the scan `key` names: the one held, or the saved one once it has loaded.
    void show(const QString& key);
    // Forgets that scan alone, held and saved.
    void forget(const QString& key);
    void showDisks();
    void scanFolderPanel();
    // Whether opening another scan or forgetting one is allowed: not while a deletion of
    // items from the scan on screen counts down or runs.
    bool canChangeScan() const { return collector_.deletion().isIdle(); }
    // Whether `startScan` would start a walk now: one walk at a time, a folder's rescan included.
    bool canStartScan() const { return !active_ && !refresh_.running(); }
    // Whether `open(result)` and `forget(path)` would act now.
    bool canOpen(const std::shared_ptr<ScanResult>& result) const { return canChangeScan() || current_ == result; }
    bool canForget(const QString& key) const { return canChangeScan() || !current_ || ScanKey::of(*current_) != key; }
    bool canShow(const QString& key) const;
    PathState stateOf(const QString& key) const;
    // The scan `key` names, held or saved; nothing when there is none.
    std::optional<ScanSummary> summaryOf(const QString& key) const;
    // Reveals the scanned folder of `key` in the file manager.
    void revealScan(const QString& key);

    // ---- Rescanning one folder of the scan on screen ----
    // Walks `folder` (a file's folder, for a file) again by the scan's rules (one tree holds
    // items of one set of rules) and puts what it finds in place of its subtree: every total above, the hidden space and the unreadable
    // folders follow, the focus and history stay where their folders still are, and the scan
    // is saved. Refused, with a notice, while another walk runs, while a deletion counts down
    // or runs, for hidden space, and while items of the folder are collected. The root is
    // walked again as a new scan of the whole, by the preferences' rules as `rescan` is, while
    // the map stays up with the walk's progress (`folderRefresh`) until the new scan opens.
    void rescanFolder(FSNode* folder);
    // Stops the walk; the folder stays as it was.
    void cancelRescanFolder() { refresh_.cancel(); }

    // ---- Item actions and notices ----
    // Whether the item commands (reveal, open, preview, the menu, dragging) act on `node`:
    // hidden space is no item on disk.
    static bool isItem(const FSNode* node) { return node && node->kind() != FSNode::Kind::hidden; }
    // Whether "Collect for Deletion" acts on `node` now, by menu, key or drag (Collector::canCollect).
    bool canCollect(const FSNode* node) const { return collector_.canCollect(node); }
    // Items dropped from outside (their paths' bytes): each one in the scan on screen, found by
    // its path, is collected as "Collect for Deletion" would (its identity checked); any other
    // is refused with a notice. One already collected stays so.
    void collectDropped(const std::vector<std::string>& paths);
    // An item dropped on the map: a folder is scanned, a regular file opened as a scan file,
    // as on the disks screen. What it is, is asked off the main thread.
    void scanDropped(const std::string& path);
    // Opens the preview on the item in question, or closes it when it is open.
    void quickLook();
    void reveal(FSNode* node);
    // Reveals a path that is not a node of the tree (an unreadable folder).
    void revealPath(const std::string& path);
    // Previews the node (hidden space has nothing to show); a null node closes the preview.
    void preview(FSNode* node);
    void openItem(FSNode* node);
    void copyPath(FSNode* node);
    void flash(const QString& message, double seconds);

    Scheduler& scheduler() const { return services_.scheduler; }

Q_SIGNALS:
    void screenChanged();
    void volumesChanged();
    void scansChanged();
    void folderScansChanged();
    void activeChanged();
    void currentChanged();
    void previewedChanged();
    void treeVersionChanged();
    void fullDiskAccessChanged();
    void toastChanged();
    void scanRulesChanged();

private:
    void bumpTreeVersion();

    // `path`: the root as text, for the list and the title; `native`: the bytes it is walked by.
    void beginScan(const QString& path, std::string native, std::optional<VolumeInfo> volume, ScanRules rules);
    void pollScan();
    // A walk as its background thread leaves it.
    struct Finished {
        Scanner::Walked::Ending ending;
        int rootError;
        std::shared_ptr<ScanResult> result;               // when the walk finished
        ScanStore::Encoded encoded;                       // the result, ready to save
        std::optional<std::vector<VolumeInfo>> listed;    // read after a volume scan's walk
    };
    void finishScan(Finished finished, const std::shared_ptr<Scanner>& scanner);
    // A whole new scan, walked or read from a file: held as its key's newest, listed, saved and
    // opened. An import takes the place of an earlier import of its path only.
    void hold(std::shared_ptr<ScanResult> result, ScanStore::Encoded encoded) override;
    // Why `folder` cannot be rescanned now, as the notice says it; nothing when it can.
    std::optional<QString> refusalToRescan(const FSNode* folder) const;
    // Whether collected items lie in `folder`: a new subtree would hold them a second time.
    bool holdsCollected(const FSNode* folder) const;
    void folderRescanned(FolderRefresh::Walked walked);
    // The node of the scan on screen at `path` (bytes, absolute); null when it has none.
    FSNode* nodeAt(const std::string& path) const;
    // The root of the scan on screen walked again, from the map: a new scan of its path.
    void rescanRoot();
    void rootRescanned(FolderRefresh::Walked walked, Finished made);
    // The folder's walk found nothing to put in place: it is gone, or could not be examined.
    void folderUnexamined(FSNode* folder, int error);
    // `current` again, with the tree it shares changed in place and the counts that follow.
    void replaceCurrent(std::int64_t unreadable, std::int64_t scannedBytes);
    void volumesListed(std::vector<VolumeInfo> volumes);
    void stopPollTimer();
    std::optional<VolumeInfo> volumeAt(const QString& path) const;
    // Whether `result` is still the newest scan of its key.
    bool isLatest(const std::shared_ptr<ScanResult>& result) const;
    // What the saved-scan restore asks of the model (`volumeAt` and `flash` besides), by key.
    std::shared_ptr<ScanResult> heldScan(const QString& key) const override;
    bool isScanning(const QString& key) const override { return active_ && active_->path == key; }
    std::optional<QString> pathToReopen() const override
    {
        return scanGivenAtStart_ ? std::nullopt : services_.preferences.string(reopenKey);
    }
    void listed(const std::vector<QString>& keys) override;
    bool release(const QString& key) override;
    // Runs `then` with the scan of `path` once its saved tree has loaded, when the tree is
    // needed for the path's bytes (a name that is not UTF-8 is lost in the index's text);
    // false when it is not listed so and the caller goes on.
    bool loadFirst(const QString& path, SavedScans::Then then);
    bool adopt(const std::shared_ptr<ScanResult>& result) override;
    void reopen(const std::shared_ptr<ScanResult>& result) override;
    void resave(const std::shared_ptr<ScanResult>& result) override { save(result); }
    // Saves `result`, the items collected from it included, encoded on the store's worker
    // unless it comes `encoded`; a save that fails is told in a notice naming the scan.
    // `removed`: what a deletion took from it, to be taken from a newer saved scan that keeps
    // its place. An encoding that gave way to a change of the tree is asked for again here.
    void save(const std::shared_ptr<ScanResult>& result, std::optional<ScanStore::Encoded> encoded = std::nullopt,
              std::vector<std::string> removed = {});
    // The saves whose encoding gave way, asked for again with what is collected now.
    void saveAgain();
    // The store kept a newer scan of `path` than the one on screen, saved meanwhile by
    // another program: what the deletion removed goes from it, and it is listed to be opened.
    void newerScanKept(const QString& path, bool imported, const QString& title, std::vector<std::string> removed);
    // A failure of the store's worker told in a notice, `says(reason)`, while the model lives.
    ScanStore::SaveFailed noticeOfFailure(std::function<QString(const QString& reason)> says);
    // Takes the items at these paths below the root out of `tree` for good; false when none was there.
    static bool removeFrom(FSTree& tree, const std::vector<std::string>& removed);
    void clearNodeFields();
    // Whether `node` left the scan on screen for good: deleted, or replaced by a rescan of
    // its folder. A collected item is still the scan's until it is deleted.
    bool isGone(const FSNode* node) const;
    // Every node field lets go of the nodes that left the tree for good.
    void dropGoneNodes();
    // Reveals `path`, saying so in a notice naming `name` when no file manager shows it.
    void revealNative(const std::string& path, const QString& name);
    // What the collector asks of the model.
    std::shared_ptr<ScanResult> shownScan() const override { return current_; }
    void treeChanged() override { bumpTreeVersion(); }
    void deletionFinished(bool changedOnDisk, std::vector<std::string> removed) override;
    void collecting(FSNode* node) override;
    void collected(FSNode* node) override;
    // A rescan that would bring back `node`, about to be collected, is stopped.
    void stopRescanFor(const FSNode* node);
    void putBack() override;

    Services services_;
    Navigator navigator_;
    Collector collector_;
    FolderRefresh refresh_;
    SavedScans savedScans_;
    ScanFileOpening scanFiles_;
    RemoteScan remoteScan_{services_.scheduler, services_.preferences, *this};
    ScanChanges changes_;
    Finder finder_;

    Screen screen_ = Screen::disks;
    std::vector<VolumeInfo> volumes_;
    std::map<QString, std::shared_ptr<ScanResult>> scans_;
    QStringList folderScans_;
    std::optional<ActiveScan> active_;
    std::shared_ptr<ScanResult> current_;
    FSNode* previewed_ = nullptr;
    int treeVersion_ = 0;
    bool fullDiskAccess_ = true;
    ScanRules scanRules_;
    std::optional<QString> toast_;
    bool userActed_ = false;
    // The window was started with a folder to scan: no saved scan is reopened over it.
    bool scanGivenAtStart_ = false;
    // The scan on screen was saved while items were collected: putting them back saves it again.
    bool savedWhileCollected_ = false;
    std::optional<QString> awaited_;   // the saved scan the user asked to see, while it loads
    std::shared_ptr<Cancellable> pollTimer_;
    std::shared_ptr<Cancellable> volumeTimer_;
    std::shared_ptr<Cancellable> toastWork_;
    // Where the keyboard's selection goes once the item collected has left the chart.
    std::optional<FSNode*> selectAfterCollect_;
    struct SaveReports;   // how the store's worker reaches the main thread while the model lives
    std::shared_ptr<SaveReports> saveReports_;
    // A list that may wait is loaded one at a time; a refresh asked for meanwhile runs
    // after it, since the running one may have read the mount table before the change.
    enum class VolumeLoad { idle, running, runAgain };
    VolumeLoad volumeLoad_ = VolumeLoad::idle;
    std::optional<std::string> scanWhenListed_;   // "--scan" waits for the first list
};
