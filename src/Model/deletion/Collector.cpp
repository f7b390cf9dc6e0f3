// The collector, item dragging and the deletion countdown with its background work.
#include "Model/deletion/Collector.h"
#include "Model/deletion/Removability.h"

#include "Model/tree/Subtrees.h"
#include "Model/tree/Format.h"
#include "Model/deletion/Permissions.h"
#include "Model/walk/Scanner.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <span>
#include <unordered_map>

namespace {

// Climbs parent links to the node that has none. Comparing the result with the shown scan's root
// tells whether a node belongs to the tree on screen. A node without a parent is returned itself,
// and `n` must not be null.
FSNode* topOf(FSNode* n)
{
    while (n->parent())
        n = n->parent();
    return n;
}


QString protectedNotice(const QString& name)
{
    return QCoreApplication::translate("Collector", "“%1” is needed by the system and is protected").arg(name);
}

} // namespace

// A deletion under way: the items and the way, set before the background starts; the stop
// request; and what the background has done, item by item, so that the model can end the
// deletion with what is known even when an item is still in hand.
struct Collector::Run {
    // Fixed before the background starts and read there without the mutex. Index i here is also
    // index i in the list of work that performDelete prepares, so the two must keep the same
    // order.
    std::vector<FSNode*> items;
    bool forever = false;
    // Set on the main thread and read by the background between two items, so it is atomic rather
    // than guarded by the mutex.
    std::atomic<bool> stop = false;

    struct Done {
        // Counts failed items as well as deleted ones. The processed items are a prefix of
        // `items`: with 5 items and 3 processed, the last two were never touched.
        std::size_t processed = 0;
        std::vector<FailedDeletion> failed;
    };
    // The failure and the count change under one lock. finishDelete takes a processed item without
    // a failure for deleted, so a reader must not see the new count before the failure that
    // belongs to it.
    void processedOne(std::optional<FailedDeletion> failure)
    {
        const std::lock_guard guard(mutex_);
        if (failure)
            done_.failed.push_back(std::move(*failure));
        ++done_.processed;
    }
    // The flag is set under the mutex, so a waiter cannot miss it between testing it and going to
    // sleep. Notifying after the lock is released spares the woken thread a wait for the mutex.
    void end()
    {
        {
            const std::lock_guard guard(mutex_);
            ended_ = true;
        }
        endedChanged_.notify_all();
    }
    // Returns at once when the work ended earlier, and false only when the time ran out first.
    bool waitForEnd(int msecs)
    {
        std::unique_lock guard(mutex_);
        return endedChanged_.wait_for(guard, std::chrono::milliseconds(msecs), [this] { return ended_; });
    }
    // Hands out a copy, because after a wait that timed out the background may still be adding to
    // the original.
    Done done()
    {
        const std::lock_guard guard(mutex_);
        return done_;
    }

private:
    std::mutex mutex_;
    std::condition_variable endedChanged_;
    bool ended_ = false;
    Done done_;
};

Collector::Collector(Scheduler& scheduler, FileOperations& files, CollectorHost& host, QObject* parent)
    : Observable(parent), scheduler_(scheduler), files_(files), host_(host)
{
}

// The background shares ownership of the run, so the run outlives the collector. What the
// background still posts finds its QPointer null and does nothing.
Collector::~Collector()
{
    if (countdownWork_)
        countdownWork_->cancel();
    // Nobody is left to end a deletion: at least it goes no further than the item in hand.
    if (run_)
        run_->stop = true;
}

void Collector::setExpanded(bool expanded) { assign(expanded_, expanded, &Collector::expandedChanged); }
void Collector::setDeleteForever(bool forever) { assign(deleteForever_, forever, &Collector::deleteForeverChanged); }

bool Collector::canCollect(const FSNode* node) const
{
    const std::shared_ptr<ScanResult> shown = host_.shownScan();
    if (!deletion_.isIdle() || !shown || !node || shown->importedFrom())
        return false;
    // The cast only lets topOf take the node; nothing is changed through it.
    return node->parent() && node->kind() != FSNode::Kind::hidden && !node->insideDetached()
        && topOf(const_cast<FSNode*>(node)) == shown->root();
}

// The first refusal wins: protected place, then removability, then identity, where an empty string
// means no refusal. It is static and gets all it needs as arguments, because checkLater and
// performDelete both call it on a background thread.
QString Collector::checkOnDisk(const std::string& path, const QString& name, const ItemIdentity& identity,
                               FileOperations& files)
{
    if (Permissions::isProtected(QFile::decodeName(QByteArray::fromStdString(path))))
        return protectedNotice(name);
    // A scan made as administrator holds items only root may remove.
    if (const auto refused = Removability::refusal(path, name))
        return *refused;
    switch (files.find(path, identity)) {
    case ItemIdentity::Found::same:
        return {};
    case ItemIdentity::Found::gone:
        return QCoreApplication::translate("Collector", "“%1” is no longer there: rescan its folder").arg(name);
    case ItemIdentity::Found::changed:
        break;
    }
    return QCoreApplication::translate("Collector", "“%1” changed since the scan: rescan its folder first").arg(name);
}

// The public way in asks the host for a question first. `answer` uses the other way, which skips
// it.
void Collector::collect(FSNode* node) { collect(node, Ask::host); }

void Collector::answer(bool yes)
{
    if (questions_.empty())
        return;
    // Copied before pop_front destroys the question it comes from. The question goes away on No as
    // well, and the signal then lets the window show the next one.
    const std::string below = questions_.front().below;
    questions_.pop_front();
    Q_EMIT questionChanged();
    const std::shared_ptr<ScanResult> shown = host_.shownScan();
    if (yes && shown && shown->root())
        if (FSNode* node = shown->root()->descendantAt(below))
            collect(node, Ask::no);
}

// The tests run from cheap to costly. Nodes that cannot be collected at all are dropped silently,
// refusals the user should understand come with a notice, then the host may ask its question. Only
// after that does the item leave the tree, and the disk is asked last.
void Collector::collect(FSNode* node, Ask ask)
{
    const std::shared_ptr<ScanResult> shown = host_.shownScan();
    if (!deletion_.isIdle() || !shown || !node)
        return;
    // The root has no parent to be detached from, and a node of another tree must not be changed
    // under this scan's shape lock.
    if (topOf(node) != shown->root() || !node->parent() || node->kind() == FSNode::Kind::hidden)
        return;
    // Already collected, by itself or within a collected folder. Taking it again would list it
    // twice.
    if (node->insideDetached())
        return;
    // The items of a scan read from a file may be on another machine, or changed since: what
    // is deleted must be the very item scanned, and only a walk here tells that.
    if (const auto& server = shown->server()) {
        host_.flash(tr("“%1” is on %2: items of a server's scan cannot be collected").arg(node->displayName(), server->host()), 3.5);
        return;
    }
    if (const auto& file = shown->importedFrom()) {
        host_.flash(tr("Items of “%1” cannot be collected: it was imported from %2").arg(shown->title(), *file), 3.5);
        return;
    }
    // What is known without the disk is refused at once; the user's folders are asked later.
    if (Permissions::isProtected(node->path(), Permissions::Places::withoutUserFolders())) {
        host_.flash(protectedNotice(node->name()), 3.5);
        return;
    }
    // Only the very item scanned may be deleted, not whatever has its name now: the scan
    // must have kept what it saw of it.
    const auto identity = ItemIdentity::scanned(*node, *shown->tree(), shown->rules().measure == ScanRules::Measure::apparentSize);
    if (!identity && shown->rules().asAdministrator) {
        // The privileged scanner's stream names and sizes items, it does not identify them.
        host_.flash(tr("“%1” cannot be collected from a scan made as administrator: scan its folder as yourself to delete it")
                        .arg(node->name()), 5);
        return;
    }
    if (!identity) {
        host_.flash(tr("“%1” was saved by an older version: rescan its folder to delete it").arg(node->name()), 5);
        return;
    }
    // A question ends this call without collecting: the item stays in the tree until `answer`
    // brings it back here.
    if (ask == Ask::host)
        if (std::optional<QString> question = host_.confirmFirst(node)) {
            std::string below = pathBelowRoot(node);
            const bool waiting = std::any_of(questions_.begin(), questions_.end(),
                                             [&](const CollectQuestion& q) { return q.below == below; });
            // Collecting the same item twice while its question waits adds no second question.
            if (!waiting) {
                questions_.push_back({std::move(below), std::move(*question)});
                // Only the front question is visible through `question`, so the signal is due only
                // when the queue was empty. A second question is announced when `answer` removes
                // the first.
                if (questions_.size() == 1)
                    Q_EMIT questionChanged();
            }
            return;
        }
    take(node, *identity);
    checkLater(node, *identity);
}

// Collecting a folder absorbs the items already collected from inside it. With a/x and b
// collected, taking a puts a/x back into a, detaches a as a whole and leaves the list as b, a.
void Collector::take(FSNode* node, const ItemIdentity& identity)
{
    host_.collecting(node);
    std::vector<FSNode*> kept;
    // Held over all the reattaching and the detach, so that whoever else takes the lock finds the
    // tree either before the change or after it.
    std::unique_lock shape = holdShape();
    for (FSNode* c : items_) {
        if (c->isDescendant(node)) {
            c->reattach();   // carried along inside the folder, whole
            identities_.erase(c);
            // With its ticket gone, an answer still on its way for this item is ignored by
            // `checked`.
            unchecked_.erase(c);
        } else {
            kept.push_back(c);
        }
    }
    identities_[node] = identity;
    node->detach();
    // Released before the signal and the host calls, so that listeners do not run while the tree
    // is locked.
    shape.unlock();
    kept.push_back(node);
    // Set ahead of `replace`, whose signal makes listeners read the new value.
    freeable_ = freedBy(kept);
    replace(items_, std::move(kept), &Collector::itemsChanged);
    host_.collected(node);
    host_.treeChanged();
}

// The disk is asked on a background thread, since an item on a mount that does not answer
// would keep the window waiting: the item is in the collector meanwhile, and leaves it with a
// notice if the disk says it may not be deleted. It is not deleted before the answer.
void Collector::checkLater(FSNode* node, const ItemIdentity& identity)
{
    // Tells two questions about the same node apart. If an item is collected with ticket 1, put
    // back and collected again with ticket 2, the late answer to 1 no longer matches.
    const std::uint64_t ticket = ++checks_;
    unchecked_[node] = ticket;
    QPointer<Collector> self(this);
    Scheduler& scheduler = scheduler_;
    FileOperations& files = files_;
    // Path and name are copied here, on the main thread, so the background does not read the tree.
    // It only passes `node` through, and `self` is tested back on the main thread.
    scheduler.background([self, node, ticket, path = node->nativePath(), name = node->name(), identity, &scheduler, &files] {
        QString refusal = checkOnDisk(path, name, identity, files);
        scheduler.post([self, node, ticket, refusal = std::move(refusal)] {
            if (self)
                self->checked(node, ticket, refusal);
        });
    });
}

void Collector::checked(FSNode* node, std::uint64_t ticket, const QString& refusal)
{
    // The pointer serves only as a key here. The node may be gone by now, so it is not followed
    // until the ticket has matched.
    const auto it = unchecked_.find(node);
    if (it == unchecked_.end() || it->second != ticket)
        return;   // put back, taken along by its folder, or its scan replaced meanwhile
    unchecked_.erase(it);
    if (refusal.isEmpty() || !deletion_.isIdle())
        return;   // a deletion that began meanwhile refuses it itself
    uncollect(node);
    host_.flash(refusal, 5);
}

// Does nothing from the start of the countdown until the deletion has ended, so the list cannot
// change under a deletion. A node that is not in the collector is ignored too.
void Collector::uncollect(FSNode* node)
{
    if (!deletion_.isIdle())
        return;
    auto it = std::find(items_.begin(), items_.end(), node);
    if (it == items_.end())
        return;
    {
        // The block ends the lock before the signals and host calls below.
        const std::unique_lock shape = holdShape();
        node->reattach();
    }
    items_.erase(it);
    identities_.erase(node);
    unchecked_.erase(node);
    freeable_ = freedBy(items_);
    Q_EMIT itemsChanged();
    // Without this, the flag would stay set and the next item collected would show the list
    // already open.
    if (items_.empty())
        assign(expanded_, false, &Collector::expandedChanged);
    host_.treeChanged();
    host_.putBack();
}

// Unlike putAllBack, this does not look at the deletion's state; a caller must have dealt with a
// deletion under way. The items go back in the reverse of the order in which they were collected.
void Collector::release()
{
    const std::unique_lock shape = holdShape();
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if ((*it)->parent() && (*it)->detached())
            (*it)->reattach();
    // Remembered before the list is emptied: the host hears of items put back only if there were
    // some.
    const bool any = !items_.empty();
    freeable_ = 0;
    replace(items_, {}, &Collector::itemsChanged);
    identities_.clear();
    unchecked_.clear();
    if (!questions_.empty()) {
        questions_.clear();
        Q_EMIT questionChanged();
    }
    assign(expanded_, false, &Collector::expandedChanged);
    host_.treeChanged();
    if (any)
        host_.putBack();
}

void Collector::putAllBack()
{
    if (deletion_.isIdle())
        release();
}

// The plain sum of the items' sizes, 0 when empty. It ignores blocks shared with other files,
// which `freeable_` takes into account.
std::int64_t Collector::total() const
{
    std::int64_t total = 0;
    for (const FSNode* n : items_)
        total += n->size();
    return total;
}

void Collector::recount()
{
    const std::int64_t freed = freedBy(items_);
    if (freed == freeable_)
        return;
    freeable_ = freed;
    // The freeable size has no signal of its own, so its change is announced as a change of the
    // items.
    Q_EMIT itemsChanged();
}

std::int64_t Collector::freedBy(const std::vector<FSNode*>& items) const
{
    const std::shared_ptr<ScanResult> shown = host_.shownScan();
    if (!shown)
        return 0;
    return shown->tree()->diskOwners().freedIfDeleted(items);
}

// ---- Dragging ------------------------------------------------------------------------

void Collector::beginDrag(FSNode* node, DragState::Source source)
{
    if (!deletion_.isIdle() || !node || !node->parent())
        return;
    replace(drag_, std::optional(DragState{node, source}), &Collector::dragChanged);
}

void Collector::dragOver(DropTarget target)
{
    if (!drag_)
        return;
    // Only an item from the chart that could be collected marks the collector as a target. One
    // dragged out of the collector does not, even while it is above it.
    const bool over = drag_->source == DragState::Source::chart && target == DropTarget::collector && canCollect(drag_->node);
    assign(dropTargeted_, over, &Collector::dropTargetedChanged);
}

void Collector::endDrag(DropTarget target)
{
    assign(dropTargeted_, false, &Collector::dropTargetedChanged);
    if (!drag_)
        return;
    // The drag is copied and ended before the drop takes effect, so whatever reacts to the
    // collecting or putting back finds no drag in progress.
    const DragState d = *drag_;
    replace(drag_, std::optional<DragState>(), &Collector::dragChanged);
    // A collected item dropped anywhere else is put back, including over the list's place while
    // the list is closed. An item from the chart is collected only on the collector itself;
    // dropped elsewhere, it stays in the tree.
    if (d.source == DragState::Source::collector) {
        // Dropped back onto the bar, or onto the open list: it stays.
        if (target == DropTarget::collector || (expanded_ && target == DropTarget::collectorList))
            return;
        uncollect(d.node);
    } else if (target == DropTarget::collector) {
        collect(d.node);
    }
}

void Collector::cancelDrag()
{
    assign(dropTargeted_, false, &Collector::dropTargetedChanged);
    replace(drag_, std::optional<DragState>(), &Collector::dragChanged);
}

// ---- Deletion ------------------------------------------------------------------------

void Collector::requestDelete()
{
    // A second request during the countdown is ignored here, as the deletion is no longer idle.
    if (!canRequestDelete())
        return;
    assign(expanded_, false, &Collector::expandedChanged);
    assign(deletion_, Deletion::countdown(scheduler_.now()), &Collector::deletionChanged);
    QPointer<Collector> self(this);
    countdownWork_ = scheduler_.after(countdownSeconds, [self] {
        if (self)
            self->performDelete();
    });
}

// Ends a countdown only. A running deletion keeps its state and is stopped through its run
// instead.
void Collector::stopDelete()
{
    if (countdownWork_) {
        countdownWork_->cancel();
        countdownWork_.reset();
    }
    if (deletion_.kind == Deletion::Kind::countdown)
        assign(deletion_, Deletion::idle(), &Collector::deletionChanged);
}

// Works out what the tree should show after a failure. An untouched item stays as scanned, one
// that is missing counts as gone, and anything else is walked again. If that walk yields no tree,
// the item also stays as scanned. The walk runs on the calling thread, here the background one.
FailedDeletion FailedDeletion::after(FSNode* item, const std::string& path, DeleteFailure failure, const Rewalk& how)
{
    FailedDeletion failed{item, std::move(failure.reason)};
    if (failure.effect == DeleteFailure::Effect::untouched)
        return failed;
    struct stat st {};
    // lstat does not follow links, so a symbolic link with a missing target still counts as
    // present. Only ENOENT means gone; after another error, such as denied access, the item is
    // walked again.
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        failed.left = Left::nothing;
        return failed;
    }
    // By the scan's rules, and from its record of links, so links counted elsewhere stay so.
    Scanner scanner(path);
    scanner.setRules(how.rules, how.below);
    if (how.links)
        scanner.setKnownLinks(*how.links);
    failed.now = scanner.run().tree;
    if (failed.now)
        failed.left = Left::rewalked;
    return failed;
}

void Collector::performDelete()
{
    // Deletes nothing unless a countdown is still on, even if the scheduled call arrives after it
    // was stopped.
    if (deletion_.kind != Deletion::Kind::countdown)
        return;
    // A copy of what the background needs for one item, made on the main thread.
    struct Work {
        std::string path;
        std::int64_t size;
        std::optional<ItemIdentity> identity;
        FailedDeletion::Rewalk rewalk;
        QString unchecked;   // its name, when the disk has not answered for it yet: asked first
    };
    std::vector<Work> work;
    const std::shared_ptr<ScanResult> shown = host_.shownScan();
    const auto links = std::make_shared<const FSTree::HardLinks>(shown ? shown->tree()->hardLinks() : FSTree::HardLinks{});
    for (const FSNode* n : items_) {   // the background never touches the tree
        auto identity = identities_.find(n);
        work.push_back({n->nativePath(), n->size(),
                        identity == identities_.end() ? std::nullopt : std::optional(identity->second),
                        {shown ? shown->rules() : ScanRules{}, pathBelowRoot(n), links},
                        unchecked_.count(n) ? n->name() : QString()});
    }
    auto run = std::make_shared<Run>();
    run->items = items_;
    run->forever = deleteForever_;
    // At least 1, since items of 0 bytes would otherwise make the progress divide by zero. With
    // items of 300 and 100 bytes, the fraction is 0.75 after the first and 1 after the second.
    const double total = double(std::max<std::int64_t>(this->total(), 1));
    run_ = run;
    assign(deletion_, Deletion::running(0), &Collector::deletionChanged);

    QPointer<Collector> self(this);
    Scheduler& scheduler = scheduler_;
    FileOperations& files = files_;
    scheduler.background([self, run, work = std::move(work), total, &scheduler, &files] {
        std::int64_t done = 0;
        // The stop request is looked at between items only, so an item once begun is finished.
        for (std::size_t i = 0; i < work.size() && !run->stop; ++i) {
            const Work& w = work[i];
            std::optional<DeleteFailure> failure;
            QString refusal;
            if (w.identity && !w.unchecked.isEmpty())   // never deleted before the disk said it may be
                refusal = checkOnDisk(w.path, w.unchecked, *w.identity, files);
            if (!refusal.isEmpty()) {
                failure = DeleteFailure{refusal};
            } else if (!w.identity) {   // never collected without one
                failure = DeleteFailure{Removal::lostReason(w.path)};
            } else {
                failure = run->forever ? files.remove(w.path, *w.identity) : files.moveToTrash(w.path, *w.identity);
            }
            std::optional<FailedDeletion> failed;
            if (failure)
                failed = FailedDeletion::after(run->items[i], w.path, std::move(*failure), w.rewalk);
            // Reported only once a failed item has also been walked again, so a processed item
            // comes with its final outcome.
            run->processedOne(std::move(failed));
            done += w.size;
            const double fraction = double(done) / total;
            scheduler.post([self, run, fraction] {
                // Progress may arrive after settleDeletion has ended the run. Without this test it
                // would turn the idle state back into a running one.
                if (self && self->run_ == run)
                    self->assign(self->deletion_, Deletion::running(fraction), &Collector::deletionChanged);
            });
        }
        // Comes before the post, and does not need the main queue: settleDeletion may be blocking
        // the main thread while it waits for this.
        run->end();
        scheduler.post([self, run] {
            if (self)
                self->finishRun(run);
        });
    });
}

void Collector::stopAtSafePoint()
{
    if (deletion_.kind == Deletion::Kind::countdown)
        stopDelete();
    else if (run_)
        run_->stop = true;
}

// After a timeout the item in hand is not among the processed ones, so finishRun puts it back into
// the tree like those never begun. With no run under way there is nothing to wait for, and the
// result is true.
bool Collector::settleDeletion(int msecs)
{
    const std::shared_ptr<Run> run = run_;
    if (!run)
        return true;
    run->stop = true;
    const bool ended = run->waitForEnd(msecs);
    finishRun(run);
    return ended;
}

// Reached from the background's last post and from settleDeletion. The first to come clears
// `run_`, so the other finds a mismatch and the deletion is not finished twice.
void Collector::finishRun(const std::shared_ptr<Run>& run)
{
    if (!run || run_ != run)
        return;   // ended already, here
    run_.reset();
    const Run::Done done = run->done();
    finishDelete(run->items, done.processed, done.failed, run->forever);
}

// Without a scan on screen the result is an empty lock that holds nothing. The lock does not keep
// the scan alive, so the scan must outlast it.
std::unique_lock<ShapeLock> Collector::holdShape() const
{
    const std::shared_ptr<ScanResult> shown = host_.shownScan();
    return shown ? std::unique_lock(shown->tree()->shapeLock()) : std::unique_lock<ShapeLock>();
}

std::int64_t Collector::putBack(const FailedDeletion& failed)
{
    const std::unique_lock shape = holdShape();
    FSNode* item = failed.item;
    if (failed.left == FailedDeletion::Left::nothing)
        return item->size();
    const std::shared_ptr<ScanResult> shown = host_.shownScan();
    // Without a usable new walk the item returns just as it was scanned, and no bytes count as
    // lost.
    if (failed.left == FailedDeletion::Left::asScanned || !shown || !failed.now || !failed.now->root()) {
        item->reattach();
        return 0;
    }
    FSNode* fresh = shown->tree()->copySubtree(*failed.now->root(), item->rawName(), &failed.now->folderTypes());
    shown->tree()->putInPlaceOf(item, fresh);
    mergeLinks(shown->tree()->hardLinks(), failed.now->hardLinks(), pathBelowRoot(item));
    // An item of 100 bytes with 40 left gives 60. One that grew to 120 gives 0, not a negative
    // amount.
    return std::max<std::int64_t>(item->size() - fresh->size(), 0);
}

void Collector::finishDelete(const std::vector<FSNode*>& items, std::size_t processed,
                             const std::vector<FailedDeletion>& failed, bool forever)
{
    // Points into `failed`, which lives as long as this call. A processed item without an entry
    // was deleted.
    std::unordered_map<const FSNode*, const FailedDeletion*> failedBy;
    for (const FailedDeletion& f : failed)
        failedBy.emplace(f.item, &f);
    std::int64_t freed = 0;
    bool rewalked = false;
    std::vector<const FailedDeletion*> stayed;
    std::vector<std::string> removed;
    std::vector<FSNode*> gone;   // deleted whole
    {
        // Never touched: back as they were.
        const std::unique_lock shape = holdShape();
        for (std::size_t i = items.size(); i > processed; --i)
            if (items[i - 1]->parent() && items[i - 1]->detached())
                items[i - 1]->reattach();
    }
    // With 5 items and 3 processed, 2 are left and the loop below covers the first 3. The minimum
    // keeps the unsigned subtraction from wrapping around.
    const std::size_t left = items.size() - std::min(processed, items.size());
    for (FSNode* item : std::span(items).first(items.size() - left)) {
        auto f = failedBy.find(item);
        if (f == failedBy.end() || f->second->left == FailedDeletion::Left::nothing)
            removed.push_back(pathBelowRoot(item));
        if (f == failedBy.end()) {
            gone.push_back(item);
            continue;
        }
        rewalked = rewalked || f->second->left == FailedDeletion::Left::rewalked;
        if (f->second->left == FailedDeletion::Left::nothing) {   // gone altogether: deleted after all
            gone.push_back(item);
            continue;
        }
        freed += putBack(*f->second);
        stayed.push_back(f->second);
    }
    if (const std::shared_ptr<ScanResult> shown = host_.shownScan(); shown && !gone.empty()) {
        // What files left still use of the deleted items' blocks stays in the tree, with them.
        freed += shown->tree()->diskOwners().freedIfDeleted(gone);
        const std::unique_lock shape = holdShape();
        shown->tree()->diskOwners().forget(gone, *shown->tree());
    }
    freeable_ = 0;
    replace(items_, {}, &Collector::itemsChanged);
    identities_.clear();
    unchecked_.clear();
    assign(deletion_, Deletion::idle(), &Collector::deletionChanged);
    // Skipping the Trash is a choice for one deletion, not a setting that lingers unseen.
    assign(deleteForever_, false, &Collector::deleteForeverChanged);
    host_.treeChanged();
    // An item of 0 bytes (another name of a linked file) that went is a change all the same.
    const bool changed = freed > 0 || rewalked || !removed.empty();
    // The host is told once the collector is empty and idle again, so it can rely on that state in
    // its reaction.
    host_.deletionFinished(changed, std::move(removed));

    // One notice at most: failures come before a stop, and a stop before success. With several
    // failures the count covers them all, but only the first one's reason is shown.
    if (!stayed.empty()) {
        host_.flash(tr("%n item(s) could not be removed: %1", nullptr, int(stayed.size())).arg(stayed.front()->reason), 7);
    } else if (left > 0) {
        host_.flash((forever ? tr("Deletion stopped: %1 deleted, %n item(s) left in place", nullptr, int(left))
                             : tr("Deletion stopped: %1 moved to the Trash, %n item(s) left in place", nullptr, int(left)))
                        .arg(Fmt::size(freed)),
                    6);
    } else if (forever) {
        host_.flash(tr("%1 deleted").arg(Fmt::size(freed)), 3.5);
    } else {
        host_.flash(tr("%1 moved to the Trash — empty the Trash to get the space back").arg(Fmt::size(freed)), 6);
    }
}
