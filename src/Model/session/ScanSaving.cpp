#include "Model/session/ScanSaving.h"

#include "Model/store/ScanKey.h"
#include "Model/tree/FSNode.h"

#include <QCoreApplication>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <mutex>

// The store reports a failed save on its own worker, which may outlive this: the scheduler
// is reached only while this still holds it.
struct ScanSaving::Reports {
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

ScanSaving::ScanSaving(Scheduler& scheduler, ScanStore& store, Notice& notice, HeldScans& held, SavedScans& saved,
                       const Collector& collector, Current current, std::function<void()> treeChanged, QObject* parent)
    : QObject(parent), store_(store), notice_(notice), held_(held), saved_(saved), collector_(collector),
      current_(std::move(current)), treeChanged_(std::move(treeChanged)), reports_(std::make_shared<Reports>())
{
    reports_->scheduler = &scheduler;
}

void ScanSaving::settle(int limitMs)
{
    std::unique_lock lock(reports_->mutex);
    reports_->encoded.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return reports_->encoding == 0; });
    lock.unlock();
    saveAgain();
    const std::lock_guard guard(reports_->mutex);
    reports_->scheduler = nullptr;
}

void ScanSaving::save(const std::shared_ptr<ScanResult>& result, std::optional<ScanStore::Encoded> encoded,
                      std::vector<std::string> removed)
{
    // Collected items are part of the scan until they are deleted.
    const std::shared_ptr<ScanResult> current = current_();
    const bool shown = current && current->tree() == result->tree();
    std::vector<FSNode*> collected;
    if (shown) {
        collected = collector_.items();
        savedWhileCollected_ = !collected.empty();
    }
    ScanStore::SaveFailed failed = failure(*result, removed);
    if (encoded)
        return store_.save(std::move(*encoded), std::move(failed));
    {
        const std::lock_guard lock(reports_->mutex);
        ++reports_->encoding;
    }
    store_.save(encoder(result, std::move(collected), std::move(removed)), std::move(failed));
}

ScanStore::SaveFailed ScanSaving::failure(const ScanResult& result, const std::vector<std::string>& removed)
{
    QPointer<ScanSaving> self(this);
    return [reports = reports_, self, title = result.title(), key = ScanKey::of(result), removed](const QString& reason) {
        const std::lock_guard lock(reports->mutex);
        if (reports->scheduler)
            reports->scheduler->post([self, title, key, removed, reason] {
                if (!self)
                    return;
                if (reason == ScanStore::newerScanSaved)
                    self->newerScanKept(key, title, removed);
                else
                    self->notice_.flash(QCoreApplication::translate("ScanSaving", "“%1” could not be saved: %2").arg(title, reason), 7);
            });
    };
}

ScanStore::Encoder ScanSaving::encoder(const std::shared_ptr<ScanResult>& result, std::vector<FSNode*> collected,
                                       std::vector<std::string> removed)
{
    // What is collected was taken now: a change of the tree before the worker reads it, or
    // while it does, makes the encoding give way and the save is asked for again.
    const std::uint64_t seen = result->tree()->shapeLock().changes();
    QPointer<ScanSaving> self(this);
    return [reports = reports_, self, result, collected = std::move(collected), seen, removed = std::move(removed)] {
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
}

void ScanSaving::saveAgain()
{
    std::vector<Reports::Again> again;
    {
        const std::lock_guard lock(reports_->mutex);
        again.swap(reports_->again);
    }
    const std::shared_ptr<ScanResult> current = current_();
    for (Reports::Again& a : again) {
        // The tree may be held by a newer result since (a folder walked again): that one is saved.
        std::shared_ptr<ScanResult> target = a.result;
        if (!held_.isLatest(target) && current && current->tree() == target->tree() && held_.isLatest(current))
            target = current;
        if (held_.isLatest(target) || !a.removed.empty())
            save(target, std::nullopt, std::move(a.removed));
    }
}

void ScanSaving::deletionFinished(bool changedOnDisk, std::vector<std::string> removed)
{
    const std::shared_ptr<ScanResult> current = current_();
    if (!current)
        return;
    // A newer scan of this path that finished meanwhile is not overwritten by the older tree;
    // what was deleted goes from the newest saved scan all the same.
    if (held_.isLatest(current)) {
        if (changedOnDisk || savedWhileCollected_)
            save(current, std::nullopt, std::move(removed));
    } else if (!removed.empty()) {
        newerScanKept(ScanKey::of(*current), current->title(), std::move(removed));
    }
}

void ScanSaving::putBack()
{
    // That save wrote the scan without the items; with them back in place it is saved again.
    const std::shared_ptr<ScanResult> current = current_();
    if (savedWhileCollected_ && current && held_.isLatest(current))
        save(current);
    savedWhileCollected_ = savedWhileCollected_ && !collector_.items().empty();
}

void ScanSaving::newerScanKept(const QString& key, const QString& title, std::vector<std::string> removed)
{
    const bool deleted = !removed.empty();
    const std::shared_ptr<ScanResult> current = current_();
    // The newer scan is held here (a rescan that finished during the countdown): what was
    // deleted goes from it, and it is saved as the newest.
    if (const std::shared_ptr<ScanResult> newer = held_.find(key); newer && newer != current) {
        if (removeFrom(*newer->tree(), removed)) {
            treeChanged_();
            save(newer);
        }
        return;
    }
    if (!removed.empty())
        store_.removeItems(key, std::move(removed), noticeOfFailure([title](const QString& reason) {
            return QCoreApplication::translate("ScanSaving", "The newer scan of “%1” still lists what was deleted: %2").arg(title, reason);
        }));
    // The older tree on screen stays until another is opened, but is no longer its path's newest.
    held_.drop(key, current);
    saved_.checkAgain();
    notice_.flash((deleted ? QCoreApplication::translate("ScanSaving", "A newer scan of “%1” was saved meanwhile and is kept, without what was deleted: open it from Disks and Folders")
                           : QCoreApplication::translate("ScanSaving", "A newer scan of “%1” was saved meanwhile and is kept: open it from Disks and Folders"))
                      .arg(title), 7);
}

ScanStore::SaveFailed ScanSaving::noticeOfFailure(std::function<QString(const QString& reason)> says)
{
    QPointer<ScanSaving> self(this);
    return [reports = reports_, self, says = std::move(says)](const QString& reason) {
        const std::lock_guard lock(reports->mutex);
        if (reports->scheduler)
            reports->scheduler->post([self, message = says(reason)] {
                if (self)
                    self->notice_.flash(message, 7);
            });
    };
}

bool ScanSaving::removeFrom(FSTree& tree, const std::vector<std::string>& removed)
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
