/*
 * Runs a scanner on a background thread and hands its result back through the scheduler, with a
 * timer copying the item count into the running state meanwhile. That state doubles as the ticket
 * for the result: cancelling clears it, and a result whose scanner is no longer the running one is
 * dropped. A separate function maps nodes of a replaced subtree to their successors by descending
 * the new one.
 */
#include "Model/session/FolderRefresh.h"

#include <QPointer>

#include <algorithm>

namespace {

constexpr double pollInterval = 0.1;

} // namespace

FolderRefresh::FolderRefresh(Scheduler& scheduler, QObject* parent) : Observable(parent), scheduler_(scheduler) {}

FolderRefresh::~FolderRefresh()
{
    // The background job shares ownership of the scanner and outlives this object, so it is told
    // to end early.
    if (running_)
        running_->scanner->progress().cancel();
}

void FolderRefresh::start(FSNode* folder, const FSTree& scan, const ScanRules& rules,
                          std::function<std::vector<VolumeInfo>()> listVolumes, Finished finished, Prepare prepare)
{
    auto scanner = std::make_shared<Scanner>(folder->nativePath());
    // Rules match paths below the scan's root, so a walk beginning deeper needs its own offset.
    scanner->setRules(rules, pathBelowRoot(folder));
    scanner->setKnownLinks(scan.hardLinks());   // copies: the walk must not read the tree on screen
    scanner->setPartners(sharingPartners(scan, folder));
    run(folder, std::move(scanner), std::move(listVolumes), std::move(prepare), std::move(finished));
}

void FolderRefresh::startWhole(FSNode* root, const ScanRules& rules, std::function<std::vector<VolumeInfo>()> listVolumes,
                               Prepare prepare, Finished finished)
{
    auto scanner = std::make_shared<Scanner>(root->nativePath());
    scanner->setRules(rules);
    run(root, std::move(scanner), std::move(listVolumes), std::move(prepare), std::move(finished));
}

void FolderRefresh::run(FSNode* folder, std::shared_ptr<Scanner> scanner, std::function<std::vector<VolumeInfo>()> listVolumes,
                        Prepare prepare, Finished finished)
{
    assign(running_, std::optional(Running{folder, scanner, 0}), &FolderRefresh::runningChanged);
    QPointer<FolderRefresh> self(this);
    pollTimer_ = scheduler_.every(pollInterval, [self] {
        if (self)
            self->poll();
    });
    // The job reaches the scheduler by its own reference, since `this` may be gone by then; the
    // scheduler must outlive the job.
    Scheduler& scheduler = scheduler_;
    scheduler.background([self, scanner, folder, listVolumes = std::move(listVolumes), prepare = std::move(prepare),
                          finished = std::move(finished), &scheduler]() mutable {
        Walked walked{folder, scanner->run(), std::nullopt};
        if (walked.walk.tree && listVolumes)
            walked.listed = listVolumes();
        if (walked.walk.tree && prepare)
            prepare(*scanner, walked);
        scheduler.post([self, scanner, walked = std::move(walked), finished = std::move(finished)]() mutable {
            // Identity matters when a cancelled walk ends after a newer one began: its result must
            // not stop the newer one.
            if (!self || !self->running_ || self->running_->scanner != scanner)
                return;   // cancelled meanwhile
            // Cleared first, so `finished` sees no walk running and may start another.
            self->stop();
            finished(std::move(walked));
        });
    });
}

void FolderRefresh::cancel()
{
    if (running_)
        running_->scanner->progress().cancel();
    stop();
}

void FolderRefresh::stop()
{
    if (pollTimer_)
        pollTimer_->cancel();
    pollTimer_.reset();
    assign(running_, std::optional<Running>(), &FolderRefresh::runningChanged);
}

void FolderRefresh::poll()
{
    if (!running_)
        return;
    Running r = *running_;
    r.items = r.scanner->progress().poll().items;
    assign(running_, std::optional(std::move(r)), &FolderRefresh::runningChanged);
}

FSNode* counterpart(FSNode* node, const FSNode* old, FSNode* fresh)
{
    if (!node || (node != old && !node->isDescendant(old)))
        return node;
    // For `old`/b/c this holds c, b; read backwards below, it looks up b first, then c.
    std::vector<const FSNode*> down;   // from below `old` to `node`
    for (const FSNode* n = node; n != old; n = n->parent())
        down.push_back(n);
    FSNode* at = fresh;
    for (auto step = down.rbegin(); step != down.rend() && at; ++step) {
        const auto kids = at->children();
        // The kind must match too: a file that became a folder of the same name has no
        // counterpart.
        const auto match = std::find_if(kids.begin(), kids.end(), [&](const FSNode* k) {
            return k->rawName() == (*step)->rawName() && k->kind() == (*step)->kind();
        });
        at = match == kids.end() ? nullptr : *match;
    }
    return at;
}

