// The collector, item dragging and the deletion countdown with its background work.
#include "Model/AppModel.h"

#include "Model/Format.h"
#include "Model/Permissions.h"
#include "Model/ScanStore.h"

#include <QPointer>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>

namespace {

// Climbs to the node that has no parent. collect compares the result with the root of the scan on
// screen, so a node from another tree is turned away.
FSNode* topOf(FSNode* n)
{
    while (n->parent())
        n = n->parent();
    return n;
}


// Rectangles hold their left and top edges but not their right and bottom ones.
bool inside(const QRectF& r, QPointF p)
{
    return r.left() <= p.x() && p.x() < r.right() && r.top() <= p.y() && p.y() < r.bottom();
}

} // namespace

// Puts a node in the collector. This works only while deletion_ is idle, because performDelete
// copies the list and finishDelete later settles exactly those items.
void AppModel::collect(FSNode* node)
{
    if (!deletion_.isIdle() || !current_ || !node)
        return;
    if (topOf(node) != current_->root() || !node->parent() || node->kind() == FSNode::Kind::hidden)
        return;
    if (node->insideDetached())
        return;
    if (Permissions::isProtected(node->path())) {
        flash(QStringLiteral("“") + node->name() + QStringLiteral("” is needed by the system and is protected"), 3.5);
        return;
    }
    // The focus must leave the item before it is detached, or the chart would stay on a folder
    // that is no longer part of the tree.
    if (navigator_.focus() && navigator_.focus()->isDescendant(node))
        navigator_.navigate(node->parent(), Navigator::History::record, Navigator::Motion::instant);

    // The list is rebuilt so that it never holds both a folder and something inside it. With /a/b
    // collected, collecting /a puts b back into a first and leaves a as the sole entry of the two.
    // This must come before detach, so that a goes in with its full size.
    std::vector<FSNode*> kept;
    for (FSNode* c : collector_) {
        if (c->isDescendant(node)) {
            c->reattach();   // carried along inside the folder, whole
            identities_.erase(c);
        } else {
            kept.push_back(c);
        }
    }
    // Only this very item may be deleted later, not whatever has its name by then.
    if (auto identity = ItemIdentity::of(node->nativePath()))
        identities_[node] = *identity;
    else
        identities_.erase(node);
    node->detach();
    kept.push_back(node);
    replace(collector_, std::move(kept), &AppModel::collectorChanged);
    navigator_.clearPointer();
    bumpTreeVersion();
}

void AppModel::uncollect(FSNode* node)
{
    if (!deletion_.isIdle())
        return;
    auto it = std::find(collector_.begin(), collector_.end(), node);
    if (it == collector_.end())
        return;
    node->reattach();
    collector_.erase(it);
    identities_.erase(node);
    Q_EMIT collectorChanged();
    if (collector_.empty())
        assign(collectorExpanded_, false, &AppModel::collectorExpandedChanged);
    bumpTreeVersion();
}

void AppModel::releaseCollector()
{
    // The last item collected goes back first, undoing the detaching in the opposite order.
    for (auto it = collector_.rbegin(); it != collector_.rend(); ++it)
        if ((*it)->parent() && (*it)->detached())
            (*it)->reattach();
    replace(collector_, {}, &AppModel::collectorChanged);
    identities_.clear();
    assign(collectorExpanded_, false, &AppModel::collectorExpandedChanged);
    bumpTreeVersion();
}

void AppModel::putAllBack()
{
    if (deletion_.isIdle())
        releaseCollector();
}

std::int64_t AppModel::collectedTotal() const
{
    // No size is counted twice, because collect drops entries that lie inside a newly collected
    // folder.
    std::int64_t total = 0;
    for (const FSNode* n : collector_)
        total += n->size();
    return total;
}

// ---- Dragging ------------------------------------------------------------------------

QRectF AppModel::dropZone() const
{
    return collectorFrame_.adjusted(-dropMargin, -dropMargin, dropMargin, dropMargin);
}

// The root has no parent and cannot be dragged, matching the check in collect.
void AppModel::beginDrag(FSNode* node, QPointF at, bool fromCollector)
{
    if (!deletion_.isIdle() || !node || !node->parent())
        return;
    replace(drag_, std::optional(DragState{node, at, fromCollector}), &AppModel::dragChanged);
}

void AppModel::updateDrag(QPointF to)
{
    if (!drag_)
        return;
    DragState moved = *drag_;
    moved.location = to;
    replace(drag_, std::optional(moved), &AppModel::dragChanged);
    // An item dragged out of the collector does not light up the drop zone, since dropping it
    // there changes nothing.
    const bool over = !moved.fromCollector && inside(dropZone(), to);
    assign(dropTargeted_, over, &AppModel::dropTargetedChanged);
}

void AppModel::endDrag(QPointF at)
{
    assign(dropTargeted_, false, &AppModel::dropTargetedChanged);
    if (!drag_)
        return;
    // A copy is taken because drag_ is cleared before the drop is acted on. An item from the
    // collector stays if it lands on the drop zone or the open list, and is put back into the tree
    // anywhere else. An item from elsewhere is collected if it lands on the zone.
    const DragState d = *drag_;
    replace(drag_, std::optional<DragState>(), &AppModel::dragChanged);
    const bool overCollector = inside(dropZone(), at);
    if (d.fromCollector) {
        if (overCollector || (collectorExpanded_ && inside(collectorListFrame_, at)))
            return;
        uncollect(d.node);
    } else if (overCollector) {
        collect(d.node);
    }
}

// ---- Deletion ------------------------------------------------------------------------

void AppModel::requestDelete()
{
    if (collector_.empty() || !deletion_.isIdle())
        return;
    assign(collectorExpanded_, false, &AppModel::collectorExpandedChanged);
    // Leaving idle locks the collector: collect, uncollect, putAllBack and beginDrag all refuse
    // until the state is idle again.
    assign(deletion_, Deletion::countdown(services_.scheduler.now()), &AppModel::deletionChanged);
    QPointer<AppModel> self(this);
    countdownWork_ = services_.scheduler.after(countdownSeconds, [self] {
        if (self)
            self->performDelete();
    });
}

void AppModel::stopDelete()
{
    // Cancelling has an effect during the countdown. Once performDelete has set the running state,
    // that state is left alone and the background work carries on.
    if (countdownWork_) {
        countdownWork_->cancel();
        countdownWork_.reset();
    }
    if (deletion_.kind == Deletion::Kind::countdown)
        assign(deletion_, Deletion::idle(), &AppModel::deletionChanged);
}

// Finds out what a failed removal left on disk. It runs on the background thread, so it only
// passes the item pointer along and reads the disk through the path.
FailedDeletion FailedDeletion::after(FSNode* item, const std::string& path, DeleteFailure failure)
{
    FailedDeletion failed{item, std::move(failure.reason)};
    if (failure.effect == DeleteFailure::Effect::untouched)
        return failed;
    struct stat st {};
    // Only ENOENT proves that nothing is left. After any other lstat error the path is scanned,
    // and if that gives no result, left keeps its initial value.
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        failed.left = Left::nothing;
        return failed;
    }
    failed.now = Scanner(path).run();
    if (failed.now)
        failed.left = Left::rewalked;
    return failed;
}

void AppModel::performDelete()
{
    // Goes ahead only from the countdown, so a call that arrives after stopDelete does nothing.
    if (deletion_.kind != Deletion::Kind::countdown)
        return;
    struct Work {
        std::string path;
        std::int64_t size;
        std::optional<ItemIdentity> identity;
    };
    std::vector<Work> work;
    for (const FSNode* n : collector_) {   // the background never touches the tree
        // An item without a recorded identity is passed on with none, and the loop below then
        // reports it as failed without calling a file operation.
        auto identity = identities_.find(n);
        work.push_back({n->nativePath(), n->size(),
                        identity == identities_.end() ? std::nullopt : std::optional(identity->second)});
    }
    const std::vector<FSNode*> items = collector_;
    const bool forever = deleteForever_;
    // At least 1, so that a collection of empty items does not divide zero by zero.
    const double total = double(std::max<std::int64_t>(collectedTotal(), 1));
    assign(deletion_, Deletion::running(0), &AppModel::deletionChanged);

    QPointer<AppModel> self(this);
    Scheduler& scheduler = services_.scheduler;
    FileOperations& files = services_.files;
    scheduler.background([self, work = std::move(work), items, forever, total, &scheduler, &files] {
        std::vector<FailedDeletion> failed;
        std::int64_t done = 0;
        for (std::size_t i = 0; i < work.size(); ++i) {
            const Work& w = work[i];
            std::optional<DeleteFailure> failure;
            if (!w.identity) {   // already gone when it was collected
                failure = DeleteFailure{Removal::lostReason(w.path)};
            } else {
                failure = forever ? files.remove(w.path, *w.identity) : files.moveToTrash(w.path, *w.identity);
            }
            // work and items were filled from the same list in the same order, so index i names
            // the same item in both.
            if (failure)
                failed.push_back(FailedDeletion::after(items[i], w.path, std::move(*failure)));
            // Failed items count as done too, since this measures progress and not freed space.
            // Items of 30 and 70 bytes give 0.3 and then 1, whatever happens to them.
            done += w.size;
            const double fraction = double(done) / total;
            scheduler.post([self, fraction] {
                if (self)
                    self->assign(self->deletion_, Deletion::running(fraction), &AppModel::deletionChanged);
            });
        }
        // Posted after the last progress update and relies on posts running in order: a late
        // update would set the state back to running after finishDelete had made it idle.
        scheduler.post([self, items, failed = std::move(failed), forever] {
            if (self)
                self->finishDelete(items, failed, forever);
        });
    });
}

// Brings the tree in line with what a failed deletion left, and returns the bytes that were freed
// all the same. An item that is wholly gone stays detached and counts in full; one left as scanned
// is reattached and counts 0.
std::int64_t AppModel::putBack(const FailedDeletion& failed)
{
    FSNode* item = failed.item;
    if (failed.left == FailedDeletion::Left::nothing)
        return item->size();
    if (failed.left == FailedDeletion::Left::asScanned || !current_ || !failed.now || !failed.now->root()) {
        item->reattach();
        return 0;
    }
    FSNode* fresh = current_->tree()->copySubtree(*failed.now->root(), item->rawName());
    current_->tree()->putInPlaceOf(item, fresh);
    // A 10 GB folder of which 4 GB remain gives 6 GB. If it grew in the meantime the result is 0,
    // not negative. The old node's size is read after the swap, so the tree must not free that
    // node in putInPlaceOf.
    return std::max<std::int64_t>(item->size() - fresh->size(), 0);
}

void AppModel::finishDelete(const std::vector<FSNode*>& items, const std::vector<FailedDeletion>& failed, bool forever)
{
    std::unordered_map<const FSNode*, const FailedDeletion*> failedBy;
    for (const FailedDeletion& f : failed)
        failedBy.emplace(f.item, &f);
    std::int64_t freed = 0;
    bool rewalked = false;
    std::vector<const FailedDeletion*> stayed;
    for (FSNode* item : items) {
        auto f = failedBy.find(item);
        if (f == failedBy.end()) {
            // Items without a failure are gone from disk and simply stay detached.
            freed += item->size();
            continue;
        }
        freed += putBack(*f->second);
        // A walked-again item changes the tree even if it freed nothing, so it is enough by itself
        // to have the scan saved.
        rewalked = rewalked || f->second->left == FailedDeletion::Left::rewalked;
        if (f->second->left != FailedDeletion::Left::nothing)   // gone altogether: deleted after all
            stayed.push_back(f->second);
    }
    replace(collector_, {}, &AppModel::collectorChanged);
    identities_.clear();
    assign(deletion_, Deletion::idle(), &AppModel::deletionChanged);
    // Skipping the Trash is a choice for one deletion, not a setting that lingers unseen.
    assign(deleteForever_, false, &AppModel::deleteForeverChanged);
    bumpTreeVersion();
    refreshVolumes();
    // A newer scan of this path that finished meanwhile is not overwritten by the older tree.
    if ((freed > 0 || rewalked) && current_ && isLatest(current_))
        save(*current_);

    if (!stayed.empty()) {
        const std::size_t n = stayed.size();
        // The message counts all items that stayed but gives the reason of the first one alone.
        flash(QStringLiteral("%1 item%2 could not be removed: ").arg(n).arg(n == 1 ? "" : "s") + stayed.front()->reason, 7);
    } else if (forever) {
        flash(Fmt::size(freed) + QStringLiteral(" deleted"), 3.5);
    } else {
        flash(Fmt::size(freed) + QStringLiteral(" moved to the Trash — empty the Trash to get the space back"), 6);
    }
}
