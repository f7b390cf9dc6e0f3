// The session as a whole: the parts made and wired together, the start, the scan on screen
// and the screen, and what each part asks of the session passed on to the part that holds it.
#include "Model/session/AppModel.h"

#include "Model/deletion/Permissions.h"
#include "Model/tree/Format.h"
#include "Model/tree/RootPath.h"
#include "Model/store/ScanKey.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include <algorithm>

AppModel::AppModel(Services services, CommandLine commandLine, QObject* parent)
    : Observable(parent), services_(std::move(services)), notice_(services_.scheduler),
      volumes_(services_.scheduler, services_.loadVolumes, services_.volumeListing), walk_(services_.scheduler, notice_),
      navigator_(services_.scheduler), collector_(services_.scheduler, services_.files, *this),
      savedScans_(services_.scheduler, services_.store, *this), scanFiles_(services_.scheduler, *this),
      changes_(services_.scheduler, services_.store, services_.preferences),
      finder_(services_.scheduler, navigator_, collector_, [this] { return current_; }),
      saving_(services_.scheduler, services_.store, notice_, held_, savedScans_, collector_, [this] { return current_; },
              [this] { bumpTreeVersion(); }),
      rescan_(services_.scheduler, notice_, volumes_, navigator_, collector_, *this),
      drops_(services_.scheduler, collector_, notice_, [this] { return current_; },
             [this](const std::string& path) { startNativeScan(path); },
             [this](const std::string& path) { openScanFile(path); }),
      actions_(services_.desktop, notice_), selection_(navigator_),
      choice_(held_, savedScans_, walk_), previewed_(navigator_, collector_),
      typeLens_([this] { return current_; }, [this] { return treeVersion_; }),
      duplicates_(services_.scheduler, collector_, [this] { return current_; })
{
    relayParts();
    scanRules_ = ScanRules::load(services_.preferences);
    fullDiskAccess_ = readAccess();
    refreshVolumes();
    // The saved scans are listed whatever the start; a scan given here is shown instead of
    // the one to reopen.
    scanGivenAtStart_ = commandLine.scanPath().has_value();
    savedScans_.load();
    startGiven(commandLine);
    watchDesktop();
}

AppModel::~AppModel()
{
    // A deletion never ends unseen: what it removed leaves the saved scan before the model goes.
    collector_.settleDeletion(Collector::settleLimitMs);
    // Nothing changes the trees any more: a save whose encoding gave way is asked for again,
    // and this time it cannot give way.
    saving_.settle(Collector::settleLimitMs);
    // The timer holds the model weakly; stopping it here only saves work.
    if (volumeTimer_)
        volumeTimer_->cancel();
}

void AppModel::relayParts()
{
    connect(&notice_, &Notice::textChanged, this, &AppModel::toastChanged);
    connect(&volumes_, &VolumeList::changed, this, &AppModel::volumesChanged);
    connect(&held_, &HeldScans::scansChanged, this, &AppModel::scansChanged);
    connect(&held_, &HeldScans::foldersChanged, this, &AppModel::folderScansChanged);
    connect(&walk_, &ScanWalk::activeChanged, this, &AppModel::activeChanged);
    connect(&adminScan_, &AdminScan::runningChanged, this, &AppModel::activeChanged);   // whether a scan may start
    connect(&remoteScan_, &RemoteScan::stateChanged, this, &AppModel::activeChanged);
    connect(&previewed_, &PreviewedItem::changed, this, &AppModel::previewedChanged);
    connect(&navigator_, &Navigator::moved, this, &AppModel::bumpTreeVersion);
    connect(this, &AppModel::currentChanged, this, [this] { changes_.follow(current_); });
    connect(&collector_, &Collector::itemsChanged, this, [this] { changes_.setCollected(collector_.items()); });
    connect(this, &AppModel::currentChanged, &finder_, &Finder::refresh);
}

bool AppModel::readAccess() const
{
    return services_.hasFullDiskAccess ? services_.hasFullDiskAccess() : Permissions::hasFullDiskAccess();
}

void AppModel::startGiven(const CommandLine& commandLine)
{
    if (const auto scan = commandLine.scanPath()) {
        const std::string path = *scan;
        QPointer<AppModel> self(this);
        // The scan looks its volume up in the list, so it waits for a list still loading.
        if (volumes_.loading())
            volumes_.whenListed([this, path] { startNativeScan(path); });
        else
            services_.scheduler.post([self, path] {
                if (self)
                    self->startNativeScan(path);
            });
    } else if (const auto refused = commandLine.refusal()) {
        flash(*refused, 6);   // a pipe or a device given alone: no scan of it is made or saved
    } else {
        scanFiles_.openGiven(commandLine.scanFile());
    }
}

void AppModel::watchDesktop()
{
    QPointer<AppModel> self(this);
    services_.events.onMountsChanged([self] {
        if (self)
            self->refreshVolumes();
    });
    services_.events.onBecameActive([self] {
        if (!self)
            return;
        self->assign(self->fullDiskAccess_, self->readAccess(), &AppModel::fullDiskAccessChanged);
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

void AppModel::bumpTreeVersion()
{
    ++treeVersion_;
    Q_EMIT treeVersionChanged();
}

// ---- Scan lifecycle ------------------------------------------------------------------

void AppModel::startScan(const QString& requested, std::optional<VolumeInfo> volume)
{
    // Links are resolved by the walk, off the main thread; the rest of the path is cleaned here.
    const QString path = RootPath::clean(requested);
    QPointer<AppModel> self(this);
    if (choice_.loadFirst(path, [self, volume](const std::shared_ptr<ScanResult>& result) {
            if (self)
                self->startScan(result->path(), volume);
        }))
        return;
    // A scan on the list is walked again by the bytes its tree holds: its path as text has
    // lost those of a name that is not UTF-8.
    const auto known = held_.find(path);
    beginScan(path, known ? known->root()->nativePath() : QFile::encodeName(path).toStdString(), std::move(volume), scanRules_);
}

void AppModel::rescan(const QString& key, std::optional<VolumeInfo> volume)
{
    // A scan made as administrator is made so again.
    if (const auto summary = summaryOf(key); summary && summary->asAdministrator)
        return scanAsAdministrator(ScanKey::path(key));
    // A whole scan walked again is a new scan, made by the rules the preferences hold now; an
    // import's path is scanned here, an ordinary scan beside the import; a server's folder is
    // read from the server again.
    if (ScanKey::onServer(key))
        remoteScan_.rescan(key, scanRules_);
    else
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
        flash(QCoreApplication::translate("AppModel", "“%1” can be scanned again once the deletion has finished").arg(Fmt::folderName(path)), 3.5);
        return;
    }
    acted();
    if (!volume)
        volume = volumeAt(path);
    std::function<std::vector<VolumeInfo>()> list;
    if (HiddenSpace::isVolumeScan(path, volume))
        list = services_.loadVolumes;
    QPointer<AppModel> self(this);
    walk_.begin(path, std::move(native), volume, std::move(rules), std::move(list), volumes_.all(),
                [self](ScanWalk::Finished finished) {
                    if (self)
                        self->scanWalked(std::move(finished));
                });
    assign(screen_, Screen::disks, &AppModel::screenChanged);
}

void AppModel::scanWalked(ScanWalk::Finished finished)
{
    if (finished.listed)
        volumes_.set(std::move(*finished.listed));
    hold(std::move(finished.result), std::move(finished.encoded));
}

void AppModel::cancelScan() { walk_.cancel(); }

void AppModel::acted()
{
    userActed_ = true;
    choice_.giveUp();
}

void AppModel::hold(std::shared_ptr<ScanResult> result, ScanStore::Encoded encoded)
{
    if (const auto refused = held_.refusalToKeep(*result, savedScans_.unloaded())) {
        open(result);
        flash(*refused, 7);
        return;
    }
    held_.keep(result);
    savedScans_.replaced(ScanKey::of(*result));
    saving_.save(result, std::move(encoded));
    held_.putFirst(*result);
    open(result);
}

void AppModel::replaceCurrent(std::int64_t unreadable, std::int64_t scannedBytes)
{
    const std::shared_ptr<ScanResult> old = current_;
    auto result = std::make_shared<ScanResult>(old->tree(), old->path(), old->volume(), std::max<std::int64_t>(unreadable, 0),
                                               std::max<std::int64_t>(scannedBytes, 0), old->title(), old->date(),
                                               std::nullopt, old->rules(), old->importedFrom(), old->id(), old->server());
    held_.replace(old, result);
    replace(current_, result, &AppModel::currentChanged);
    dropGoneNodes();
    collector_.recount();
    bumpTreeVersion();
    if (held_.isLatest(result))
        saving_.save(result);
}

void AppModel::setScanRules(ScanRules rules)
{
    rules.save(services_.preferences);
    assign(scanRules_, std::move(rules), &AppModel::scanRulesChanged);
}

// ---- What is on screen ---------------------------------------------------------------

void AppModel::clearNodeFields()
{
    rescan_.cancel();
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
    acted();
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
    if (const auto held = held_.find(key))
        return open(held);
    if (!choice_.saved(key) || !canChangeScan())
        return;
    // Asked for now: neither the scan to reopen nor an earlier wish may open over it.
    acted();
    QPointer<AppModel> self(this);
    choice_.await(key, [self](const std::shared_ptr<ScanResult>& result) {
        if (self)
            self->open(result);
    });
}

bool AppModel::canShow(const QString& key) const
{
    if (const auto held = held_.find(key))
        return canOpen(held);
    return choice_.saved(key) && canChangeScan();
}

void AppModel::revealScan(const QString& key)
{
    QPointer<AppModel> self(this);
    if (!choice_.loadFirst(key, [self](const std::shared_ptr<ScanResult>& result) {
            if (self)
                self->revealScan(ScanKey::of(*result));
        }))
        revealPath(choice_.nativePath(key));
}

void AppModel::forget(const QString& key)
{
    const std::shared_ptr<ScanResult> previous = current_;   // alive until its nodes are cleared
    if (!canForget(key))
        return;
    choice_.giveUp(key);
    if (current_ && ScanKey::of(*current_) == key) {
        collector_.release();
        replace(current_, std::shared_ptr<ScanResult>(), &AppModel::currentChanged);
        clearNodeFields();
    }
    held_.forget(key);
    savedScans_.forget(key);
    held_.unlist(key);
    const QString path = ScanKey::path(key);
    services_.store.forget(key, saving_.noticeOfFailure([name = Fmt::folderName(path)](const QString& reason) {
        return QCoreApplication::translate("AppModel", "“%1” could not be removed from the saved scans: %2").arg(name, reason);
    }));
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

void AppModel::quickLook()
{
    if (!itemsAreHere())
        return;
    if (!previewed_.isOpen() && !navigator_.itemInQuestion() && finder_.isOpen())
        if (const FoldedMatch* folded = finder_.chosenFolded())
            return previewFolded(*folded);
    previewed_.toggle();
}

void AppModel::scanFolderPanel()
{
    if (auto folder = services_.desktop.chooseFolder())
        startScan(*folder);
}

void AppModel::scanAsAdministratorPanel()
{
    if (auto folder = services_.desktop.chooseFolder())
        scanAsAdministrator(*folder);
}

void AppModel::scanAsAdministrator(const QString& requested)
{
    if (!canStartScan())
        return;
    const QString path = RootPath::clean(requested);
    const QString key = ScanKey::madeAsAdministrator(path);
    if (current_ && ScanKey::of(*current_) == key && !collector_.deletion().isIdle()) {
        flash(QCoreApplication::translate("AppModel", "“%1” can be scanned again once the deletion has finished").arg(Fmt::folderName(path)), 3.5);
        return;
    }
    acted();
    const auto known = held_.find(key) ? held_.find(key) : held_.find(path);
    // Its progress shows on the disks screen, as a walk's does.
    if (adminScan_.start(path, known ? known->root()->nativePath() : QFile::encodeName(path).toStdString(), scanRules_))
        assign(screen_, Screen::disks, &AppModel::screenChanged);
}

// ---- What the collector and the saved-scan restore ask -------------------------------

void AppModel::deletionFinished(bool changedOnDisk, std::vector<std::string> removed)
{
    dropGoneNodes();
    refreshVolumes();
    saving_.deletionFinished(changedOnDisk, std::move(removed));
}

void AppModel::collecting(FSNode* node)
{
    selection_.collecting(node);
    rescan_.stopFor(node);
}

// A saved scan's row shows while it loads: a volume's row is there already, a folder's is
// added, and so is an import's, whatever its path.
void AppModel::listed(const std::vector<QString>& keys)
{
    held_.list(keys, [this](const QString& key) { return volumeAt(key).has_value(); });
}

// Not when the user has acted since the start, nor over a scan under way.
void AppModel::reopen(const std::shared_ptr<ScanResult>& result)
{
    if (!userActed_ && !active())
        open(result);
}

void AppModel::dropGoneNodes()
{
    navigator_.dropDetached();
    previewed_.dropGone();
}
