// The room "session": what the window is doing now: AppModel composing the parts, the
// navigation, finding, a folder walked again, the sidebar's lists, the saved scans, the theme,
// the chart's frames, the window's command line and the services a session is given. It may
// use every other room: "interchange", "changes", "deletion", "store", "walk", "tree", "base".

#pragma once

#include "Model/session/ChartFrame.h"
#include "Model/session/CommandLine.h"
#include "Model/deletion/Collector.h"
#include "Model/tree/FSNode.h"
#include "Model/session/Drops.h"
#include "Model/session/Finder.h"
#include "Model/session/TypeLens.h"
#include "Model/session/DuplicateSearch.h"
#include "Model/session/FolderEntries.h"
#include "Model/session/FolderRefresh.h"
#include "Model/session/FolderRescan.h"
#include "Model/session/HeldScans.h"
#include "Model/session/ItemActions.h"
#include "Model/session/Navigator.h"
#include "Model/base/Observable.h"
#include "Model/session/Notice.h"
#include "Model/session/PreviewedItem.h"
#include "Model/session/SavedScans.h"
#include "Model/session/ScanChoice.h"
#include "Model/session/ScanSaving.h"
#include "Model/session/ScanWalk.h"
#include "Model/session/SelectionAfterCollect.h"
#include "Model/changes/ScanChanges.h"
#include "Model/interchange/ScanFileOpening.h"
#include "Model/session/RemoteScan.h"
#include "Model/session/AdminScan.h"
#include "Model/store/ScanKey.h"
#include "Model/walk/ScanResult.h"
#include "Model/walk/ScanRules.h"
#include "Model/store/ScanStore.h"
#include "Model/walk/Scanner.h"
#include "Model/session/Services.h"
#include "Model/session/Theme.h"
#include "Model/session/VolumeList.h"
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

// Everything the window shows and every operation on it. Confined to the main thread.
//
// Node fields (focus, history, hovered, highlighted, selected, collector, transition, drag,
// previewed)
// always point into the tree of `current`, which the model keeps alive; whenever `current`
// changes or goes they are reset, so none of them outlives its tree.
class AppModel : public Observable, private CollectorHost, private SavedScansHost, private ScanFileHost,
                 private FolderRescanHost {
    Q_OBJECT
public:
    static constexpr double pollInterval = ScanWalk::pollInterval;
    static constexpr double stallAfter = ScanWalk::stallAfter;
    static constexpr double volumeInterval = 8.0;
    static inline const QString reopenKey = QStringLiteral("reopenPath");

    AppModel(Services services, CommandLine commandLine, QObject* parent = nullptr);
    ~AppModel() override;

    // The parts, each with its own fields and signals.
    Navigator& navigator() { return navigator_; }
    const Navigator& navigator() const { return navigator_; }
    Collector& collector() { return collector_; }
    const Collector& collector() const { return collector_; }
    const FolderRefresh& folderRefresh() const { return rescan_.refresh(); }
    const SavedScans& savedScans() const { return savedScans_; }
    ScanChanges& changes() { return changes_; }
    const ScanChanges& changes() const { return changes_; }
    Finder& finder() { return finder_; }
    const Finder& finder() const { return finder_; }
    TypeLens& typeLens() { return typeLens_; }
    const TypeLens& typeLens() const { return typeLens_; }
    DuplicateSearch& duplicates() { return duplicates_; }
    const DuplicateSearch& duplicates() const { return duplicates_; }
    // The small items of the smaller objects opened, and the shown folder's details list.
    FolderEntriesRead& smallItems() { return smallItems_; }
    FolderEntriesRead& details() { return details_; }

    // ---- Observed fields, in order ----
    Screen screen() const { return screen_; }
    const std::vector<VolumeInfo>& volumes() const { return volumes_.all(); }
    // The newest scans held, by key (ScanKey: a walked scan's path, or an import's own key).
    const std::map<QString, std::shared_ptr<ScanResult>>& scans() const { return held_.all(); }
    // The keys of the folders' rows, and of every import's.
    const QStringList& folderScans() const { return held_.folders(); }
    const std::optional<ActiveScan>& active() const { return walk_.active(); }
    const std::shared_ptr<ScanResult>& current() const { return current_; }
    // The item the preview window shows, or nothing while it is closed.
    FSNode* previewed() const { return previewed_.node(); }
    const std::optional<FoldedItem>& previewedFolded() const { return previewed_.folded(); }
    int treeVersion() const { return treeVersion_; }
    bool fullDiskAccess() const { return fullDiskAccess_; }
    const std::optional<QString>& toast() const { return notice_.text(); }
    // What new scans leave out and measure, as the user set it in the preferences.
    const ScanRules& scanRules() const override { return scanRules_; }
    // ---- Not observed ----
    bool userActed() const { return userActed_; }

    // Kept in the preferences; taken by the scans started from now on.
    void setScanRules(ScanRules rules);

    // ---- Volumes and scans ----
    void refreshVolumes() { volumes_.refresh(); }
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
    // Scans `path` (a folder; the chooser's, with the panel) with root's rights, through polkit.
    void scanAsAdministrator(const QString& path);
    void scanAsAdministratorPanel();
    AdminScan& adminScan() { return adminScan_; }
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
    // Whether a scan may start now: one at a time, of every kind (a walk, a folder's rescan, a
    // scan as administrator, a server's); every command that starts one follows it.
    bool canStartScan() const override
    {
        return !active() && !rescan_.running() && !adminScan_.running() && !remoteScan_.running();
    }
    // Whether `open(result)` and `forget(path)` would act now.
    bool canOpen(const std::shared_ptr<ScanResult>& result) const { return canChangeScan() || current_ == result; }
    bool canForget(const QString& key) const { return canChangeScan() || !current_ || ScanKey::of(*current_) != key; }
    bool canShow(const QString& key) const;
    PathState stateOf(const QString& key) const { return choice_.stateOf(key); }
    // The scan `key` names, held or saved; nothing when there is none.
    std::optional<ScanSummary> summaryOf(const QString& key) const { return held_.summaryOf(key, savedScans_.unloaded()); }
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
    void rescanFolder(FSNode* folder)
    {
        // A server's scan is read again whole, over ssh: the server is never walked from here.
        if (current_ && current_->server() && folder == current_->root())
            return rescan(ScanKey::of(*current_));
        rescan_.start(folder);
    }
    // Stops the walk; the folder stays as it was.
    void cancelRescanFolder() { rescan_.cancel(); }

    // ---- Item actions and notices ----
    // Whether the item commands (reveal, open, preview, the menu, dragging) act on `node`:
    // hidden space is no item on disk.
    static bool isItem(const FSNode* node) { return ItemActions::isItem(node); }
    // Whether "Collect for Deletion" acts on `node` now, by menu, key or drag (Collector::canCollect).
    bool canCollect(const FSNode* node) const { return collector_.canCollect(node); }
    // Items dropped from outside (their paths' bytes): each one in the scan on screen, found by
    // its path, is collected as "Collect for Deletion" would (its identity checked); any other
    // is refused with a notice. One already collected stays so.
    void collectDropped(const std::vector<std::string>& paths) { drops_.collect(paths); }
    // An item dropped on the map: a folder is scanned, a regular file opened as a scan file,
    // as on the disks screen. What it is, is asked off the main thread.
    void scanDropped(const std::string& path) { drops_.scan(path); }
    // Opens the preview on the item in question, or closes it when it is open. With nothing
    // in question, Find's chosen match folded into smaller objects is the item.
    void quickLook();
    // Whether the items on screen are files of this machine: a server's are neither revealed,
    // opened nor previewed here.
    bool itemsAreHere() const { return !current_ || !current_->server(); }
    void reveal(FSNode* node)
    {
        if (itemsAreHere())
            actions_.reveal(node);
    }
    // Reveals a path that is not a node of the tree (an unreadable folder).
    void revealPath(const std::string& path) { actions_.revealPath(path); }
    // Previews the node (hidden space has nothing to show); a null node closes the preview.
    void preview(FSNode* node) { previewed_.show(itemsAreHere() ? node : nullptr); }
    // Previews an item the scan folded, by its path below the scan's root.
    void previewPath(const std::string& path, const QString& name, std::int64_t size)
    {
        if (itemsAreHere())
            previewed_.showPath(path, name, size);
    }
    // Previews a match of Find folded into smaller objects.
    void previewFolded(const FoldedMatch& match) { previewPath(match.nativePath(), match.name, match.size); }
    void openItem(FSNode* node)
    {
        if (itemsAreHere())
            actions_.open(node);
    }
    void openPath(const std::string& path) { actions_.openPath(path); }
    // A server's item as scp names it: "user@host:/path".
    void copyPath(FSNode* node) { actions_.copyPath(node, current_ ? current_->server() : std::nullopt); }
    void flash(const QString& message, double seconds) override { notice_.flash(message, seconds); }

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
    // Forwards the parts' changes as the session's own.
    void relayParts();
    void watchDesktop();
    void startGiven(const CommandLine& commandLine);
    bool readAccess() const;

    // `path`: the root as text, for the list and the title; `native`: the bytes it is walked by.
    void beginScan(const QString& path, std::string native, std::optional<VolumeInfo> volume, ScanRules rules);
    void scanWalked(ScanWalk::Finished finished);
    // A whole new scan, walked or read from a file: held as its key's newest, listed, saved and
    // opened. An import takes the place of an earlier import of its path only.
    void hold(std::shared_ptr<ScanResult> result, ScanStore::Encoded encoded) override;
    // What a folder's rescan asks of the session.
    std::shared_ptr<ScanResult> shownScan() const override { return current_; }
    void acted() override;
    void replaceCurrent(std::int64_t unreadable, std::int64_t scannedBytes) override;
    std::optional<VolumeInfo> volumeAt(const QString& path) const override { return volumes_.at(path); }
    // What the saved-scan restore asks of the model (`volumeAt` and `flash` besides), by key.
    std::shared_ptr<ScanResult> heldScan(const QString& key) const override { return held_.find(key); }
    bool isScanning(const QString& key) const override { return active() && active()->path == key; }
    std::optional<QString> pathToReopen() const override
    {
        return scanGivenAtStart_ ? std::nullopt : services_.preferences.string(reopenKey);
    }
    void listed(const std::vector<QString>& keys) override;
    // The scan on screen stays: its nodes are in use.
    bool release(const QString& key) override { return held_.release(key, current_); }
    // The scan on screen stays, whatever its date: its nodes are in use.
    bool adopt(const std::shared_ptr<ScanResult>& result) override { return held_.adopt(result, current_); }
    void reopen(const std::shared_ptr<ScanResult>& result) override;
    void resave(const std::shared_ptr<ScanResult>& result) override { saving_.save(result); }
    void clearNodeFields();
    // Every node field lets go of the nodes that left the tree for good.
    void dropGoneNodes();
    // What the collector asks of the model (`shownScan` and `flash` besides).
    void treeChanged() override { bumpTreeVersion(); }
    void deletionFinished(bool changedOnDisk, std::vector<std::string> removed) override;
    void collecting(FSNode* node) override;
    void collected(FSNode*) override { selection_.collected(); }
    void putBack() override { saving_.putBack(); }
    std::optional<QString> confirmFirst(const FSNode* node) const override { return duplicates_.questionBefore(node); }

    Services services_;
    Notice notice_;
    VolumeList volumes_;
    HeldScans held_;
    ScanWalk walk_;
    Navigator navigator_;
    Collector collector_;
    SavedScans savedScans_;
    ScanFileOpening scanFiles_;
    RemoteScan remoteScan_{services_.scheduler, services_.preferences, *this, [this] { return canStartScan(); }};
    AdminScan adminScan_{services_.scheduler, *this, services_.privileged, [this](const QString& path) { return volumeAt(path); }};
    ScanChanges changes_;
    Finder finder_;
    ScanSaving saving_;
    FolderRescan rescan_;
    Drops drops_;
    ItemActions actions_;
    SelectionAfterCollect selection_;
    ScanChoice choice_;
    PreviewedItem previewed_;
    TypeLens typeLens_;
    DuplicateSearch duplicates_;
    FolderEntriesRead smallItems_{*this};
    FolderEntriesRead details_{*this};

    Screen screen_ = Screen::disks;
    std::shared_ptr<ScanResult> current_;
    int treeVersion_ = 0;
    bool fullDiskAccess_ = true;
    ScanRules scanRules_;
    bool userActed_ = false;
    // The window was started with a folder to scan: no saved scan is reopened over it.
    bool scanGivenAtStart_ = false;
    std::shared_ptr<Cancellable> volumeTimer_;
};
