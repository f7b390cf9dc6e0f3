// Start-up, volumes, the scan lifecycle, what the saved-scan restore asks of the model, item
// actions and notices.
#include "Model/session/AppModel.h"

#include "Model/tree/Format.h"
#include "Model/deletion/Permissions.h"
#include "Model/tree/RootPath.h"
#include "Model/store/ScanKey.h"
#include "Model/store/ScanStore.h"

#include <QFile>
#include <QPointer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <span>

#include <sys/stat.h>

#include <condition_variable>

// The store reports a failed save on its own worker, which may outlive the model: the
// scheduler is reached only while the model still holds this.
struct AppModel::SaveReports {
    std::mutex mutex;
    Scheduler* scheduler = nullptr;
    // Saves whose encoding gave way to a change of the tree, to be asked for again.
    struct Again {
        std::shared_ptr<ScanResult> result;
        std::vector<std::string> removed;
    };
    std::vector<Again> again;
    int encoding = 0;   // encodings queued on the store's worker and not done
    std::condition_variable encoded;
};

AppModel::AppModel(Services services, CommandLine commandLine, QObject* parent)
    : Observable(parent), services_(std::move(services)), navigator_(services_.scheduler),
      collector_(services_.scheduler, services_.files, *this), refresh_(services_.scheduler),
      savedScans_(services_.scheduler, services_.store, *this), scanFiles_(services_.scheduler, *this),
      changes_(services_.scheduler, services_.store, services_.preferences),
      finder_(services_.scheduler, navigator_, collector_, [this] { return current_; }),
      typeLens_([this] { return current_; }, [this] { return treeVersion_; }),
      duplicates_(services_.scheduler, collector_, [this] { return current_; })
{
    saveReports_ = std::make_shared<SaveReports>();
    saveReports_->scheduler = &services_.scheduler;
    connect(&navigator_, &Navigator::moved, this, &AppModel::bumpTreeVersion);
    connect(this, &AppModel::currentChanged, this, [this] { changes_.follow(current_); });
    connect(&collector_, &Collector::itemsChanged, this, [this] { changes_.setCollected(collector_.items()); });
    connect(this, &AppModel::currentChanged, &finder_, &Finder::refresh);
    scanRules_ = ScanRules::load(services_.preferences);
    fullDiskAccess_ = services_.hasFullDiskAccess ? services_.hasFullDiskAccess() : Permissions::hasFullDiskAccess();
    refreshVolumes();

    QPointer<AppModel> self(this);
    // The saved scans are listed whatever the start; a scan given here is shown instead of
    // the one to reopen.
    scanGivenAtStart_ = commandLine.scanPath().has_value();
    savedScans_.load();
    if (const auto scan = commandLine.scanPath()) {
        const std::string path = *scan;
        // The scan looks its volume up in the list, so it waits for a list still loading.
        if (volumeLoad_ != VolumeLoad::idle)
            scanWhenListed_ = path;
        else
            services_.scheduler.post([self, path] {
                if (self)
                    self->startNativeScan(path);
            });
    } else {
        if (const auto refused = commandLine.refusal())
            flash(*refused, 6);   // a pipe or a device given alone: no scan of it is made or saved
        else
            scanFiles_.openGiven(commandLine.scanFile());
    }

    services_.events.onMountsChanged([self] {
        if (self)
            self->refreshVolumes();
    });
    services_.events.onBecameActive([self] {
        if (!self)
            return;
        const bool access = self->services_.hasFullDiskAccess ? self->services_.hasFullDiskAccess()
                                                              : Permissions::hasFullDiskAccess();
        self->assign(self->fullDiskAccess_, access, &AppModel::fullDiskAccessChanged);
        self->refreshVolumes();
        self->savedScans_.check();
    });
    // What another window or orbisight-scan --save saves is listed as it lands; the scan on
    // screen stays (SavedScans never replaces a scan in use).
    if (services_.storeWatch)
        services_.storeWatch->onChanged([self] {
            if (self)
                self->savedScans_.check();
        });
    volumeTimer_ = services_.scheduler.every(volumeInterval, [self] {
        if (self && self->screen_ == Screen::disks) {
            self->refreshVolumes();
            self->savedScans_.check();
        }
    });
}

AppModel::~AppModel()
{
    // A deletion never ends unseen: what it removed leaves the saved scan before the model goes.
    collector_.settleDeletion(Collector::settleLimitMs);
    // Nothing changes the trees any more: a save whose encoding gave way is asked for again,
    // and this time it cannot give way.
    if (saveReports_) {
        std::unique_lock lock(saveReports_->mutex);
        saveReports_->encoded.wait_for(lock, std::chrono::milliseconds(Collector::settleLimitMs),
                                       [&] { return saveReports_->encoding == 0; });
        lock.unlock();
        saveAgain();
    }
    if (saveReports_) {
        const std::lock_guard lock(saveReports_->mutex);
        saveReports_->scheduler = nullptr;
    }
    // A walk still running would keep the process busy after the window has gone.
    if (active_)
        active_->scanner->progress().cancel();
    // Timers and deferred tasks hold the model weakly; stopping them here only saves work.
    for (auto* task : {&pollTimer_, &volumeTimer_, &toastWork_})
        if (*task)
            (*task)->cancel();
}

void AppModel::bumpTreeVersion()
{
    ++treeVersion_;
    Q_EMIT treeVersionChanged();
}

void AppModel::refreshVolumes()
{
    if (services_.volumeListing == VolumeListing::atHand) {
        assign(volumes_, services_.loadVolumes(), &AppModel::volumesChanged);
        return;
    }
    if (volumeLoad_ != VolumeLoad::idle) {
        volumeLoad_ = VolumeLoad::runAgain;
        return;
    }
    volumeLoad_ = VolumeLoad::running;
    QPointer<AppModel> self(this);
    Scheduler& scheduler = services_.scheduler;
    scheduler.background([self, load = services_.loadVolumes, &scheduler] {
        std::vector<VolumeInfo> volumes = load();
        scheduler.post([self, volumes = std::move(volumes)]() mutable {
            if (self)
                self->volumesListed(std::move(volumes));
        });
    });
}

void AppModel::volumesListed(std::vector<VolumeInfo> volumes)
{
    const bool again = volumeLoad_ == VolumeLoad::runAgain;
    volumeLoad_ = VolumeLoad::idle;
    assign(volumes_, std::move(volumes), &AppModel::volumesChanged);
    if (scanWhenListed_) {
        const std::string path = *scanWhenListed_;
        scanWhenListed_.reset();
        startNativeScan(path);
    }
    if (again)
        refreshVolumes();
}

// ---- Scan lifecycle ------------------------------------------------------------------

void AppModel::startScan(const QString& requested, std::optional<VolumeInfo> volume)
{
    // Links are resolved by the walk, off the main thread; the rest of the path is cleaned here.
    const QString path = RootPath::clean(requested);
    QPointer<AppModel> self(this);
    if (loadFirst(path, [self, volume](const std::shared_ptr<ScanResult>& result) {
            if (self)
                self->startScan(result->path(), volume);
        }))
        return;
    // A scan on the list is walked again by the bytes its tree holds: its path as text has
    // lost those of a name that is not UTF-8.
    const auto known = scans_.find(path);
    beginScan(path, known != scans_.end() ? known->second->root()->nativePath() : QFile::encodeName(path).toStdString(),
              std::move(volume), scanRules_);
}

void AppModel::rescan(const QString& key, std::optional<VolumeInfo> volume)
{
    // A whole scan walked again is a new scan, made by the rules the preferences hold now; an
    // import's path is scanned here, an ordinary scan beside the import.
    startScan(ScanKey::path(key), std::move(volume));
}

void AppModel::startNativeScan(const std::string& requested, std::optional<VolumeInfo> volume)
{
    std::string native = RootPath::clean(requested);
    const QString path = QFile::decodeName(QByteArray::fromStdString(native));
    beginScan(path, std::move(native), std::move(volume), scanRules_);
}

void AppModel::beginScan(const QString& path, std::string native, std::optional<VolumeInfo> volume, ScanRules rules)
{
    if (!canStartScan())
        return;
    // The deletion's save would otherwise write the older tree over the newer scan.
    if (current_ && ScanKey::of(*current_) == path && !collector_.deletion().isIdle()) {
        flash(QStringLiteral("“") + Fmt::folderName(path) + QStringLiteral("” can be scanned again once the deletion has finished"), 3.5);
        return;
    }
    userActed_ = true;
    awaited_.reset();
    if (!volume)
        volume = volumeAt(path);
    auto scanner = std::make_shared<Scanner>(std::move(native));
    scanner->setRules(std::move(rules));
    ActiveScan scan;
    scan.path = path;
    scan.title = scanTitle(path, volume);
    scan.volume = volume;
    scan.scanner = scanner;
    replace(active_, std::optional(std::move(scan)), &AppModel::activeChanged);
    assign(screen_, Screen::disks, &AppModel::screenChanged);

    stopPollTimer();
    QPointer<AppModel> self(this);
    pollTimer_ = services_.scheduler.every(pollInterval, [self] {
        if (self)
            self->pollScan();
    });
    Scheduler& scheduler = services_.scheduler;
    std::function<std::vector<VolumeInfo>()> load;
    if (HiddenSpace::isVolumeScan(path, volume))
        load = services_.loadVolumes;
    scheduler.background([self, scanner, load = std::move(load), known = volumes_, &scheduler]() mutable {
        // A pipe, a device or a file is no folder to walk: its walk would save an empty scan.
        struct stat st {};
        const bool folder = ::stat(scanner->rootPath().c_str(), &st) != 0 || S_ISDIR(st.st_mode);
        Scanner::Walked walked = folder ? scanner->run() : Scanner::Walked{Scanner::Walked::Ending::rootUnreadable, nullptr, ENOTDIR};
        Finished finished{walked.ending, walked.rootError, nullptr, {}, std::nullopt};
        if (walked.tree) {
            // The used space the walk is measured against, read right after it; here, since
            // reading it can wait on a mount that hangs.
            if (load)
                finished.listed = load();
            finished.result = finishedWalk(std::move(walked.tree), *scanner, finished.listed ? *finished.listed : known);
            // Encoded here, before anyone can collect from the tree: a large tree takes a while.
            finished.encoded = ScanStore::encode(*finished.result);
        }
        scheduler.post([self, scanner, finished = std::move(finished)]() mutable {
            if (self)
                self->finishScan(std::move(finished), scanner);
        });
    });
}

std::optional<VolumeInfo> AppModel::volumeAt(const QString& path) const
{
    auto it = std::find_if(volumes_.begin(), volumes_.end(), [&](const VolumeInfo& v) { return v.path == path; });
    if (it == volumes_.end())
        return std::nullopt;
    return *it;
}

bool AppModel::isLatest(const std::shared_ptr<ScanResult>& result) const
{
    const auto it = scans_.find(ScanKey::of(*result));
    return it != scans_.end() && it->second == result;
}

void AppModel::stopPollTimer()
{
    if (pollTimer_)
        pollTimer_->cancel();
    pollTimer_.reset();
}

void AppModel::pollScan()
{
    if (!active_)
        return;
    ActiveScan scan = *active_;
    const auto poll = scan.scanner->progress().poll();
    scan.items = poll.items;
    scan.bytes = poll.bytes;
    scan.current = poll.current;
    scan.stalled = scan.scanner->progress().stalled(stallAfter);
    replace(active_, std::optional(std::move(scan)), &AppModel::activeChanged);
}

void AppModel::finishScan(Finished finished, const std::shared_ptr<Scanner>& scanner)
{
    if (!active_ || active_->scanner != scanner)
        return;
    stopPollTimer();
    const ActiveScan a = *active_;
    replace(active_, std::optional<ActiveScan>(), &AppModel::activeChanged);
    if (!finished.result) {
        if (finished.ending == Scanner::Walked::Ending::rootUnreadable && finished.rootError == ENOTDIR)
            flash(QStringLiteral("“") + a.path + QStringLiteral("” is not a folder"), 7);
        else if (finished.ending == Scanner::Walked::Ending::rootUnreadable)
            flash(QStringLiteral("“") + a.title + QStringLiteral("” could not be scanned: ")
                      + QString::fromLocal8Bit(std::strerror(finished.rootError)), 7);
        return;
    }
    if (finished.listed)
        assign(volumes_, std::move(*finished.listed), &AppModel::volumesChanged);
    hold(std::move(finished.result), std::move(finished.encoded));
}

void AppModel::hold(std::shared_ptr<ScanResult> result, ScanStore::Encoded encoded)
{
    const QString key = ScanKey::of(*result);
    // An export older than the import of its path held or saved is shown, not kept in its
    // place: a scan's history runs forward only.
    const auto held = scans_.find(key);
    const auto listed = savedScans_.unloaded().find(key);
    if (ScanKey::imported(key) && ((held != scans_.end() && held->second->date() > result->date())
                                   || (listed != savedScans_.unloaded().end() && listed->second.date > result->date()))) {
        open(result);
        flash(QStringLiteral("“") + result->title() + QStringLiteral("” is shown but not kept: a newer import of it, from ")
                  + (held != scans_.end() ? held->second->importedFrom() : listed->second.importedFrom).value_or(QString())
                  + QStringLiteral(", is saved"), 7);
        return;
    }
    scans_[key] = result;
    Q_EMIT scansChanged();
    savedScans_.replaced(key);
    save(result, std::move(encoded));
    if (!result->volume()) {
        folderScans_.removeAll(key);
        folderScans_.prepend(key);
        Q_EMIT folderScansChanged();
    }
    open(result);
}

bool AppModel::holdsCollected(const FSNode* folder) const
{
    const auto& items = collector_.items();
    return std::any_of(items.begin(), items.end(), [&](const FSNode* n) { return n->isDescendant(folder); });
}

std::optional<QString> AppModel::refusalToRescan(const FSNode* folder) const
{
    const QString name = QStringLiteral("“") + folder->displayName() + QStringLiteral("”");
    if (folder->kind() == FSNode::Kind::hidden)
        return QStringLiteral("Hidden space is not a folder and cannot be rescanned");
    if (const auto& file = current_->importedFrom())
        return name + QStringLiteral(" cannot be rescanned: its scan was imported from ") + *file;
    if (!collector_.deletion().isIdle())
        return name + QStringLiteral(" can be rescanned once the deletion has finished");
    if (!canStartScan())
        return name + QStringLiteral(" can be rescanned once the running scan has finished");
    if (holdsCollected(folder))
        return name + QStringLiteral(" can be rescanned once its collected items are put back");
    return std::nullopt;
}

void AppModel::rescanFolder(FSNode* folder)
{
    if (!current_ || !folder || folder->insideDetached())
        return;
    if (!folder->isDir() && folder->kind() != FSNode::Kind::hidden)
        folder = folder->parent();
    if (const auto refusal = refusalToRescan(folder)) {
        flash(*refusal, 3.5);
        return;
    }
    if (!folder->parent())
        return rescanRoot();
    // The hidden space is measured against the used space at the same moment as the tree.
    std::function<std::vector<VolumeInfo>()> list;
    if (current_->volume())
        list = services_.loadVolumes;
    QPointer<AppModel> self(this);
    refresh_.start(folder, *current_->tree(), current_->rules(), std::move(list), [self](FolderRefresh::Walked walked) {
        if (self)
            self->folderRescanned(std::move(walked));
    });
}

void AppModel::rescanRoot()
{
    const QString path = current_->path();
    std::function<std::vector<VolumeInfo>()> list;
    if (HiddenSpace::isVolumeScan(path, current_->volume()))
        list = services_.loadVolumes;
    // Made into a scan and encoded on the walk's thread, as a walk begun on the disks screen is.
    auto made = std::make_shared<Finished>();
    auto prepare = [made, known = volumes_](const Scanner& scanner, FolderRefresh::Walked& walked) {
        made->result = finishedWalk(walked.walk.tree, scanner, walked.listed ? *walked.listed : known);
        made->encoded = ScanStore::encode(*made->result);
    };
    userActed_ = true;
    awaited_.reset();
    QPointer<AppModel> self(this);
    refresh_.startWhole(current_->root(), scanRules_, std::move(list), std::move(prepare), [self, made](FolderRefresh::Walked walked) {
        if (self)
            self->rootRescanned(std::move(walked), std::move(*made));
    });
}

void AppModel::rootRescanned(FolderRefresh::Walked walked, Finished made)
{
    if (!made.result) {
        if (walked.walk.ending == Scanner::Walked::Ending::rootUnreadable)
            flash(QStringLiteral("“") + current_->title() + QStringLiteral("” could not be scanned: ")
                      + QString::fromLocal8Bit(std::strerror(walked.walk.rootError)), 7);
        return;
    }
    if (walked.listed)
        assign(volumes_, std::move(*walked.listed), &AppModel::volumesChanged);
    hold(std::move(made.result), std::move(made.encoded));
}

void AppModel::folderRescanned(FolderRefresh::Walked walked)
{
    FSNode* old = walked.folder;
    // Collected, or deleted, meanwhile: what was taken out must not come back.
    if (old->insideDetached())
        return;
    // Collected meanwhile: the items would be both in the collector and in the new subtree.
    if (holdsCollected(old)) {
        flash(QStringLiteral("“") + old->displayName() + QStringLiteral("” was not rescanned: items in it were collected meanwhile"), 3.5);
        return;
    }
    if (!walked.walk.tree) {
        if (walked.walk.ending == Scanner::Walked::Ending::rootUnreadable)
            folderUnexamined(old, walked.walk.rootError);
        return;
    }
    FSTree& tree = *current_->tree();
    std::unique_lock shape(tree.shapeLock());
    const std::int64_t oldSize = old->size(), oldUnreadable = unreadableBelow(old);
    FSNode* fresh = replaceSubtree(tree, old, *walked.walk.tree);
    // A scan saved by an older version kept no device: the items walked now can be collected.
    if (!tree.device())
        tree.setDevice(walked.walk.tree->device());
    if (walked.listed)
        assign(volumes_, std::move(*walked.listed), &AppModel::volumesChanged);
    if (const auto& volume = current_->volume(); volume && HiddenSpace::measuresUsedSpace(current_->rules())) {
        FSNode* root = tree.root();
        for (FSNode* n : root->children())
            if (n->kind() == FSNode::Kind::hidden) {
                n->detach();
                break;
            }
        const VolumeInfo now = volumeAt(volume->path).value_or(*volume);
        HiddenSpace::add(tree, now.total - now.free);
    }
    shape.unlock();
    navigator_.follow([&](FSNode* n) { return counterpart(n, old, fresh); });
    replaceCurrent(current_->unreadable() - oldUnreadable + unreadableBelow(fresh),
                   current_->scannedBytes() + fresh->size() - oldSize);
}

void AppModel::folderUnexamined(FSNode* folder, int error)
{
    const QString name = QStringLiteral("“") + folder->displayName() + QStringLiteral("”");
    if (error != ENOENT && error != ENOTDIR) {
        flash(name + QStringLiteral(" could not be rescanned: ") + QString::fromLocal8Bit(std::strerror(error)), 7);
        return;
    }
    const std::int64_t size = folder->size(), unreadable = unreadableBelow(folder);
    {
        const std::unique_lock shape(current_->tree()->shapeLock());
        folder->detach();   // out of the tree for good: nothing holds it any more
    }
    navigator_.follow([&](FSNode* n) { return counterpart(n, folder, nullptr); });
    replaceCurrent(current_->unreadable() - unreadable, current_->scannedBytes() - size);
    flash(name + QStringLiteral(" is no longer there"), 3.5);
}

void AppModel::replaceCurrent(std::int64_t unreadable, std::int64_t scannedBytes)
{
    const std::shared_ptr<ScanResult> old = current_;
    auto result = std::make_shared<ScanResult>(old->tree(), old->path(), old->volume(), std::max<std::int64_t>(unreadable, 0),
                                               std::max<std::int64_t>(scannedBytes, 0), old->title(), old->date(),
                                               std::nullopt, old->rules(), old->importedFrom(), old->id());
    if (isLatest(old)) {
        scans_[ScanKey::of(*old)] = result;
        Q_EMIT scansChanged();
    }
    replace(current_, result, &AppModel::currentChanged);
    dropGoneNodes();
    bumpTreeVersion();
    if (isLatest(result))
        save(result);
}

void AppModel::setScanRules(ScanRules rules)
{
    rules.save(services_.preferences);
    assign(scanRules_, std::move(rules), &AppModel::scanRulesChanged);
}

void AppModel::cancelScan()
{
    if (active_)
        active_->scanner->progress().cancel();
    replace(active_, std::optional<ActiveScan>(), &AppModel::activeChanged);
    stopPollTimer();
}

void AppModel::clearNodeFields()
{
    refresh_.cancel();
    navigator_.clear();
    collector_.cancelDrag();
    preview(nullptr);
}

void AppModel::open(const std::shared_ptr<ScanResult>& result)
{
    // Another scan must not replace the tree whose items are being deleted.
    if (!canOpen(result))
        return;
    // Views answering the change of `current` still see the old focus: keep its tree alive
    // until every node field has moved to the new one.
    const std::shared_ptr<ScanResult> previous = current_;
    userActed_ = true;
    awaited_.reset();
    services_.preferences.setString(reopenKey, ScanKey::of(*result));
    if (current_ != result)
        collector_.release();
    replace(current_, result, &AppModel::currentChanged);
    clearNodeFields();
    navigator_.start(result->root());
    assign(screen_, Screen::map, &AppModel::screenChanged);
    bumpTreeVersion();
}

void AppModel::show(const QString& key)
{
    if (const auto held = scans_.find(key); held != scans_.end())
        return open(held->second);
    if (!savedScans_.unloaded().count(key) || !canChangeScan())
        return;
    // Asked for now: neither the scan to reopen nor an earlier wish may open over it.
    userActed_ = true;
    awaited_ = key;
    QPointer<AppModel> self(this);
    savedScans_.loadScan(key, [self, key](const std::shared_ptr<ScanResult>& result) {
        if (self && self->awaited_ == key)
            self->open(result);
    });
}

bool AppModel::canShow(const QString& key) const
{
    if (const auto held = scans_.find(key); held != scans_.end())
        return canOpen(held->second);
    return savedScans_.unloaded().count(key) && canChangeScan();
}

std::optional<ScanSummary> AppModel::summaryOf(const QString& key) const
{
    if (const auto held = scans_.find(key); held != scans_.end())
        return ScanSummary{held->second->date(), held->second->root()->size(), held->second->importedFrom()};
    if (const auto listed = savedScans_.unloaded().find(key); listed != savedScans_.unloaded().end())
        return ScanSummary{listed->second.date, listed->second.size, listed->second.importedFrom};
    return std::nullopt;
}

void AppModel::revealScan(const QString& key)
{
    QPointer<AppModel> self(this);
    if (loadFirst(key, [self](const std::shared_ptr<ScanResult>& result) {
            if (self)
                self->revealScan(ScanKey::of(*result));
        }))
        return;
    // A scanned root's tree holds its bytes; its path as text loses those that are not UTF-8.
    const auto held = scans_.find(key);
    revealPath(held != scans_.end() ? held->second->root()->nativePath()
                                    : QFile::encodeName(ScanKey::path(key)).toStdString());
}

bool AppModel::loadFirst(const QString& key, SavedScans::Then then)
{
    if (!key.contains(QChar::ReplacementCharacter) || scans_.count(key) || !savedScans_.unloaded().count(key))
        return false;
    savedScans_.loadScan(key, std::move(then));
    return true;
}

void AppModel::forget(const QString& key)
{
    const std::shared_ptr<ScanResult> previous = current_;   // alive until its nodes are cleared
    if (!canForget(key))
        return;
    if (awaited_ == key)
        awaited_.reset();
    if (current_ && ScanKey::of(*current_) == key) {
        collector_.release();
        replace(current_, std::shared_ptr<ScanResult>(), &AppModel::currentChanged);
        clearNodeFields();
    }
    if (scans_.erase(key))
        Q_EMIT scansChanged();
    savedScans_.forget(key);
    if (folderScans_.removeAll(key))
        Q_EMIT folderScansChanged();
    const QString path = ScanKey::path(key);
    services_.store.remove(path, ScanKey::imported(key), noticeOfFailure([name = Fmt::folderName(path)](const QString& reason) {
        return QStringLiteral("“") + name + QStringLiteral("” could not be removed from the saved scans: ") + reason;
    }));
}

ScanStore::SaveFailed AppModel::noticeOfFailure(std::function<QString(const QString& reason)> says)
{
    QPointer<AppModel> self(this);
    return [reports = saveReports_, self, says = std::move(says)](const QString& reason) {
        const std::lock_guard lock(reports->mutex);
        if (reports->scheduler)
            reports->scheduler->post([self, message = says(reason)] {
                if (self)
                    self->flash(message, 7);
            });
    };
}

PathState AppModel::stateOf(const QString& key) const
{
    if (active_ && active_->path == key)
        return PathState::scanning;
    if (scans_.count(key))
        return PathState::scanned;
    if (savedScans_.loading().contains(key))
        return PathState::loading;
    if (savedScans_.unloaded().count(key))
        return PathState::scanned;
    if (savedScans_.unreadable().count(key))
        return PathState::unreadable;
    return PathState::unscanned;
}

void AppModel::showDisks()
{
    // The countdown is shown only on the map screen: one left running out of sight would
    // delete with nobody able to stop it. A deletion already running goes on; its notice
    // shows on the disks screen.
    collector_.stopDelete();
    userActed_ = true;
    services_.preferences.remove(reopenKey);
    assign(screen_, Screen::disks, &AppModel::screenChanged);
    collector_.setExpanded(false);
    refreshVolumes();
    savedScans_.check();
}

void AppModel::scanFolderPanel()
{
    if (auto folder = services_.desktop.chooseFolder())
        startScan(*folder);
}

void AppModel::deletionFinished(bool changedOnDisk, std::vector<std::string> removed)
{
    dropGoneNodes();
    refreshVolumes();
    if (!current_)
        return;
    // A newer scan of this path that finished meanwhile is not overwritten by the older tree;
    // what was deleted goes from the newest saved scan all the same.
    if (isLatest(current_)) {
        if (changedOnDisk || savedWhileCollected_)
            save(current_, std::nullopt, std::move(removed));
    } else if (!removed.empty()) {
        newerScanKept(current_->path(), current_->importedFrom().has_value(), current_->title(), std::move(removed));
    }
}

void AppModel::collecting(FSNode* node)
{
    if (navigator_.focus() && navigator_.focus()->isDescendant(node))
        navigator_.navigate(node->parent(), Navigator::History::record, Navigator::Motion::instant);
    // A keyboard selection on the item, or inside it, goes on to the segment beside it, as a
    // list moves on past a removed row; nothing stays selected when there is none.
    selectAfterCollect_.reset();
    if (FSNode* selected = navigator_.selected(); selected && selected->isDescendant(node)) {
        FSNode* next = Navigator::stepFrom(node, navigator_.focus(), Navigator::Step::next);
        selectAfterCollect_ = next && !next->isDescendant(node) ? next : nullptr;
    }
    stopRescanFor(node);
}

void AppModel::collected(FSNode*)
{
    navigator_.clearPointer();
    if (selectAfterCollect_)
        navigator_.setSelected(*selectAfterCollect_);
    selectAfterCollect_.reset();
}

void AppModel::stopRescanFor(const FSNode* node)
{
    const auto& running = refresh_.running();
    if (!running || (!running->folder->isDescendant(node) && !node->isDescendant(running->folder)))
        return;
    const QString folder = running->folder->displayName();
    refresh_.cancel();
    flash(QStringLiteral("The rescan of “") + folder + QStringLiteral("” was stopped: “") + node->displayName()
              + QStringLiteral("” was collected, and a rescan must not bring it back"), 5);
}

void AppModel::putBack()
{
    // That save wrote the scan without the items; with them back in place it is saved again.
    if (savedWhileCollected_ && current_ && isLatest(current_))
        save(current_);
    savedWhileCollected_ = savedWhileCollected_ && !collector_.items().empty();
}

bool AppModel::removeFrom(FSTree& tree, const std::vector<std::string>& removed)
{
    bool any = false;
    const std::unique_lock shape(tree.shapeLock());
    for (const std::string& path : removed) {
        FSNode* n = tree.root()->descendantAt(path);
        if (n && n->parent()) {
            n->detach();   // gone on disk: out of the tree for good
            any = true;
        }
    }
    return any;
}

void AppModel::save(const std::shared_ptr<ScanResult>& result, std::optional<ScanStore::Encoded> encoded,
                    std::vector<std::string> removed)
{
    // Collected items are part of the scan until they are deleted.
    const bool shown = current_ && current_->tree() == result->tree();
    std::vector<FSNode*> collected;
    if (shown) {
        collected = collector_.items();
        savedWhileCollected_ = !collected.empty();
    }
    QPointer<AppModel> self(this);
    ScanStore::SaveFailed failed = [reports = saveReports_, self, title = result->title(), path = result->path(),
                                    imported = result->importedFrom().has_value(), removed](const QString& reason) {
        const std::lock_guard lock(reports->mutex);
        if (reports->scheduler)
            reports->scheduler->post([self, title, path, imported, removed, reason] {
                if (!self)
                    return;
                if (reason == ScanStore::newerScanSaved)
                    self->newerScanKept(path, imported, title, removed);
                else
                    self->flash(QStringLiteral("“") + title + QStringLiteral("” could not be saved: ") + reason, 7);
            });
    };
    if (encoded)
        return services_.store.save(std::move(*encoded), std::move(failed));
    {
        const std::lock_guard lock(saveReports_->mutex);
        ++saveReports_->encoding;
    }
    // What is collected was taken now: a change of the tree before the worker reads it, or
    // while it does, makes the encoding give way and the save is asked for again.
    const std::uint64_t seen = result->tree()->shapeLock().changes();
    auto encode = [reports = saveReports_, self, result, collected = std::move(collected), seen, removed] {
        ShapeLock& lock = result->tree()->shapeLock();
        std::shared_lock shape(lock);
        ScanStore::Encoded scan;
        if (lock.changes() == seen)
            scan = ScanStore::encode(*result, collected, &lock);
        else
            scan.gaveWay = true;
        shape.unlock();
        const std::lock_guard guard(reports->mutex);
        if (scan.gaveWay) {
            reports->again.push_back({result, removed});
            if (reports->scheduler)
                reports->scheduler->post([self] {
                    if (self)
                        self->saveAgain();
                });
        }
        --reports->encoding;
        reports->encoded.notify_all();
        return scan;
    };
    services_.store.save(ScanStore::Encoder(std::move(encode)), std::move(failed));
}

void AppModel::saveAgain()
{
    std::vector<SaveReports::Again> again;
    {
        const std::lock_guard lock(saveReports_->mutex);
        again.swap(saveReports_->again);
    }
    for (SaveReports::Again& a : again) {
        // The tree may be held by a newer result since (a folder walked again): that one is saved.
        std::shared_ptr<ScanResult> target = a.result;
        if (!isLatest(target) && current_ && current_->tree() == target->tree() && isLatest(current_))
            target = current_;
        if (isLatest(target) || !a.removed.empty())
            save(target, std::nullopt, std::move(a.removed));
    }
}

void AppModel::newerScanKept(const QString& path, bool imported, const QString& title, std::vector<std::string> removed)
{
    const bool deleted = !removed.empty();
    // The newer scan is held here (a rescan that finished during the countdown): what was
    // deleted goes from it, and it is saved as the newest.
    const QString key = ScanKey::of(path, imported);
    if (const auto held = scans_.find(key); held != scans_.end() && held->second != current_) {
        const std::shared_ptr<ScanResult> newer = held->second;
        if (removeFrom(*newer->tree(), removed)) {
            bumpTreeVersion();
            save(newer);
        }
        return;
    }
    if (!removed.empty())
        services_.store.removeItems(path, imported, std::move(removed), noticeOfFailure([title](const QString& reason) {
            return QStringLiteral("The newer scan of “") + title + QStringLiteral("” still lists what was deleted: ") + reason;
        }));
    // The older tree on screen stays until another is opened, but is no longer its path's newest.
    if (const auto held = scans_.find(key); held != scans_.end() && held->second == current_) {
        scans_.erase(held);
        Q_EMIT scansChanged();
    }
    savedScans_.checkAgain();
    flash(QStringLiteral("A newer scan of “") + title
              + (deleted ? QStringLiteral("” was saved meanwhile and is kept, without what was deleted: open it from Disks and Folders")
                         : QStringLiteral("” was saved meanwhile and is kept: open it from Disks and Folders")), 7);
}

// ---- What the saved-scan restore asks ------------------------------------------------

std::shared_ptr<ScanResult> AppModel::heldScan(const QString& key) const
{
    const auto it = scans_.find(key);
    return it != scans_.end() ? it->second : nullptr;
}

// A saved scan's row shows while it loads: a volume's row is there already, a folder's is
// added, and so is an import's, whatever its path.
void AppModel::listed(const std::vector<QString>& keys)
{
    for (const QString& key : keys)
        if (!volumeAt(key) && !folderScans_.contains(key))
            folderScans_.append(key);
    Q_EMIT folderScansChanged();
}

// The scan on screen stays: its nodes are in use.
bool AppModel::release(const QString& key)
{
    const auto held = scans_.find(key);
    if (held == scans_.end())
        return true;
    if (held->second == current_)
        return false;
    scans_.erase(held);
    Q_EMIT scansChanged();
    return true;
}

// The scan on screen stays, whatever its date: its nodes are in use.
bool AppModel::adopt(const std::shared_ptr<ScanResult>& result)
{
    const QString key = ScanKey::of(*result);
    if (const auto held = scans_.find(key);
        held != scans_.end() && (held->second == current_ || held->second->date() >= result->date()))
        return false;
    scans_[key] = result;
    Q_EMIT scansChanged();
    return true;
}

// Not when the user has acted since the start, nor over a scan under way.
void AppModel::reopen(const std::shared_ptr<ScanResult>& result)
{
    if (!userActed_ && !active_)
        open(result);
}

// ---- Item actions and notices --------------------------------------------------------

FSNode* AppModel::nodeAt(const std::string& requested) const
{
    if (!current_)
        return nullptr;
    const std::string path = RootPath::clean(requested);
    const std::string root = current_->root()->nativePath();
    if (path == root)
        return current_->root();
    const std::string prefix = root == "/" ? root : root + '/';
    if (path.compare(0, prefix.size(), prefix) != 0)
        return nullptr;
    return current_->root()->descendantAt(std::string_view(path).substr(prefix.size()));
}

void AppModel::collectDropped(const std::vector<std::string>& paths)
{
    std::vector<QString> refused;
    for (const std::string& path : paths) {
        const auto& items = collector_.items();
        if (std::any_of(items.begin(), items.end(), [&](const FSNode* c) { return c->nativePath() == RootPath::clean(path); }))
            continue;
        FSNode* node = nodeAt(path);
        if (node && canCollect(node))
            collector_.collect(node);   // its identity checked, refused with its own notice
        else if (!node || node->parent())
            refused.push_back(Fmt::folderName(QFile::decodeName(QByteArray::fromStdString(path))));
        else
            flash(QStringLiteral("“") + current_->title() + QStringLiteral("” is the whole scan: collect the items in it"), 5);
    }
    if (refused.empty())
        return;
    QString notice = QStringLiteral("“") + refused.front() + QStringLiteral("” is not in the scan on screen");
    if (refused.size() > 1)
        notice += QStringLiteral(", nor are %1 more of the items dropped").arg(refused.size() - 1);
    flash(notice, 5);
}

void AppModel::scanDropped(const std::string& path)
{
    QPointer<AppModel> self(this);
    Scheduler& scheduler = services_.scheduler;
    enum class Kind { other, folder, file };
    scheduler.background([self, path, &scheduler] {
        struct stat st {};
        const Kind kind = ::stat(path.c_str(), &st) != 0 ? Kind::other
                          : S_ISDIR(st.st_mode)          ? Kind::folder
                          : S_ISREG(st.st_mode)          ? Kind::file
                                                         : Kind::other;
        scheduler.post([self, path, kind] {
            if (!self)
                return;
            if (kind == Kind::folder)
                self->startNativeScan(path);
            else if (kind == Kind::file)
                self->openScanFile(path);
            else
                self->flash(QStringLiteral("“") + Fmt::folderName(QFile::decodeName(QByteArray::fromStdString(path)))
                                + QStringLiteral("” is neither a folder nor a scan file"), 5);
        });
    });
}

void AppModel::quickLook()
{
    if (previewed_) {
        preview(nullptr);
        return;
    }
    if (FSNode* node = navigator_.itemInQuestion(); isItem(node))
        preview(node);
}

bool AppModel::isGone(const FSNode* node) const
{
    if (!node->insideDetached())
        return false;
    const auto& items = collector_.items();
    return std::none_of(items.begin(), items.end(), [&](const FSNode* c) { return node->isDescendant(c); });
}

void AppModel::dropGoneNodes()
{
    navigator_.dropDetached();
    if (previewed_ && isGone(previewed_))
        preview(nullptr);
}

void AppModel::preview(FSNode* node)
{
    if (node && (!isItem(node) || isGone(node)))
        return;
    assign(previewed_, node, &AppModel::previewedChanged);
}

void AppModel::reveal(FSNode* node)
{
    if (isItem(node))
        revealNative(node->nativePath(), node->displayName());
}

void AppModel::revealPath(const std::string& path)
{
    if (!path.empty())
        revealNative(path, Fmt::folderName(QFile::decodeName(QByteArray::fromStdString(path))));
}

void AppModel::revealNative(const std::string& path, const QString& name)
{
    QPointer<AppModel> self(this);
    services_.desktop.reveal(path, [self, name] {
        if (self)
            self->flash(QStringLiteral("Could not show “") + name + QStringLiteral("”: no file manager answered."), 7);
    });
}

void AppModel::openItem(FSNode* node)
{
    if (isItem(node) && !services_.desktop.open(node->nativePath()))
        flash(QStringLiteral("Could not open “") + node->displayName()
                  + QStringLiteral("”: no application is set to open it."), 7);
}

void AppModel::copyPath(FSNode* node)
{
    if (!node)
        return;
    services_.desktop.copyText(node->path());
    flash(QStringLiteral("Path copied"), 3.5);
}

void AppModel::flash(const QString& message, double seconds)
{
    if (toastWork_)
        toastWork_->cancel();
    assign(toast_, std::optional(message), &AppModel::toastChanged);
    QPointer<AppModel> self(this);
    toastWork_ = services_.scheduler.after(seconds, [self] {
        if (self)
            self->assign(self->toast_, std::optional<QString>(), &AppModel::toastChanged);
    });
}
