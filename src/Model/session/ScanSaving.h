#pragma once
// Saving the scans held to the store on its worker: the scan on screen with what is collected
// from it, a save asked for again when its encoding gave way to a change of the tree, what a
// deletion removed taken from a newer scan saved meanwhile, and every failure told in a notice.

#include "Model/base/DesktopServices.h"
#include "Model/deletion/Collector.h"
#include "Model/session/HeldScans.h"
#include "Model/session/Notice.h"
#include "Model/session/SavedScans.h"
#include "Model/store/ScanStore.h"
#include "Model/walk/ScanResult.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ScanSaving : public QObject {
    Q_OBJECT
public:
    using Current = std::function<std::shared_ptr<ScanResult>()>;

    ScanSaving(Scheduler& scheduler, ScanStore& store, Notice& notice, HeldScans& held, SavedScans& saved,
               const Collector& collector, Current current, std::function<void()> treeChanged, QObject* parent = nullptr);

    // Saves `result`, the items collected from it included, encoded on the store's worker
    // unless it comes `encoded`; a save that fails is told in a notice naming the scan.
    // `removed`: what a deletion took from it, to be taken from a newer saved scan that keeps
    // its place. An encoding that gave way to a change of the tree is asked for again here.
    void save(const std::shared_ptr<ScanResult>& result, std::optional<ScanStore::Encoded> encoded = std::nullopt,
              std::vector<std::string> removed = {});
    // A deletion from the scan on screen has ended: it is saved without what was removed, or
    // what was removed goes from the newer scan of its path.
    void deletionFinished(bool changedOnDisk, std::vector<std::string> removed);
    // Collected items went back: a save made while they were out is made again.
    void putBack();
    // A failure of the store's worker told in a notice, `says(reason)`, while this lives.
    ScanStore::SaveFailed noticeOfFailure(std::function<QString(const QString& reason)> says);
    // The window is closing: the encodings under way end, those that gave way are asked for
    // again (nothing changes the trees any more), and the worker reports to nobody after.
    void settle(int limitMs);

private:
    struct Reports;
    // The saves whose encoding gave way, asked for again with what is collected now.
    void saveAgain();
    // The store kept a newer scan of `path` than the one on screen, saved meanwhile by
    // another program: what the deletion removed goes from it, and it is listed to be opened.
    void newerScanKept(const QString& key, const QString& title, std::vector<std::string> removed);
    ScanStore::SaveFailed failure(const ScanResult& result, const std::vector<std::string>& removed);
    ScanStore::Encoder encoder(const std::shared_ptr<ScanResult>& result, std::vector<FSNode*> collected,
                               std::vector<std::string> removed);
    // Takes the items at these paths below the root out of `tree` for good; false when none was there.
    static bool removeFrom(FSTree& tree, const std::vector<std::string>& removed);

    ScanStore& store_;
    Notice& notice_;
    HeldScans& held_;
    SavedScans& saved_;
    const Collector& collector_;
    Current current_;
    std::function<void()> treeChanged_;
    std::shared_ptr<Reports> reports_;
    // The scan on screen was saved while items were collected: putting them back saves it again.
    bool savedWhileCollected_ = false;
};
