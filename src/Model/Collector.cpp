// The collector, item dragging and the deletion countdown with its background work.
#include "Model/AppModel.h"

#include "Model/Format.h"
#include "Model/Permissions.h"
#include "Model/ScanStore.h"

#include <QPointer>

#include <algorithm>
#include <unordered_set>

namespace {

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
    if (focus_ && focus_->isDescendant(node))
        navigate(node->parent(), true, false);

    std::vector<FSNode*> kept;
    for (FSNode* c : collector_) {
        if (c->isDescendant(node))
            c->reattach();   // carried along inside the folder, whole
        else
            kept.push_back(c);
    }
    node->detach();
    kept.push_back(node);
    replace(collector_, std::move(kept), &AppModel::collectorChanged);
    assign(hovered_, std::optional<HoverTarget>(), &AppModel::hoveredChanged);
    replace(highlighted_, static_cast<FSNode*>(nullptr), &AppModel::highlightedChanged);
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
    Q_EMIT collectorChanged();
    if (collector_.empty())
        assign(collectorExpanded_, false, &AppModel::collectorExpandedChanged);
    bumpTreeVersion();
}

void AppModel::releaseCollector()
{
    for (auto it = collector_.rbegin(); it != collector_.rend(); ++it)
        if ((*it)->parent() && (*it)->detached())
            (*it)->reattach();
    replace(collector_, {}, &AppModel::collectorChanged);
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
    const bool over = !moved.fromCollector && inside(dropZone(), to);
    assign(dropTargeted_, over, &AppModel::dropTargetedChanged);
}

void AppModel::endDrag(QPointF at)
{
    assign(dropTargeted_, false, &AppModel::dropTargetedChanged);
    if (!drag_)
        return;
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
    assign(deletion_, Deletion::countdown(services_.scheduler.now()), &AppModel::deletionChanged);
    QPointer<AppModel> self(this);
    countdownWork_ = services_.scheduler.after(countdownSeconds, [self] {
        if (self)
            self->performDelete();
    });
}

void AppModel::stopDelete()
{
    if (countdownWork_) {
        countdownWork_->cancel();
        countdownWork_.reset();
    }
    if (deletion_.kind == Deletion::Kind::countdown)
        assign(deletion_, Deletion::idle(), &AppModel::deletionChanged);
}

void AppModel::performDelete()
{
    if (deletion_.kind != Deletion::Kind::countdown)
        return;
    struct Work { std::string path; std::int64_t size; };
    std::vector<Work> work;
    for (const FSNode* n : collector_)
        work.push_back({n->nativePath(), n->size()});   // the background never touches the tree
    const std::vector<FSNode*> items = collector_;
    const bool forever = deleteForever_;
    const double total = double(std::max<std::int64_t>(collectedTotal(), 1));
    assign(deletion_, Deletion::running(0), &AppModel::deletionChanged);

    QPointer<AppModel> self(this);
    Scheduler& scheduler = services_.scheduler;
    FileOperations& files = services_.files;
    scheduler.background([self, work = std::move(work), items, forever, total, &scheduler, &files] {
        std::vector<std::pair<std::size_t, QString>> failed;
        std::int64_t done = 0;
        for (std::size_t i = 0; i < work.size(); ++i) {
            const auto error = forever ? files.remove(work[i].path) : files.moveToTrash(work[i].path);
            if (error)
                failed.emplace_back(i, *error);
            done += work[i].size;
            const double fraction = double(done) / total;
            scheduler.post([self, fraction] {
                if (self)
                    self->assign(self->deletion_, Deletion::running(fraction), &AppModel::deletionChanged);
            });
        }
        scheduler.post([self, items, failed, forever] {
            if (!self)
                return;
            std::vector<std::pair<FSNode*, QString>> failedItems;
            for (const auto& [i, reason] : failed)
                failedItems.emplace_back(items[i], reason);
            self->finishDelete(items, failedItems, forever);
        });
    });
}

void AppModel::finishDelete(const std::vector<FSNode*>& items, const std::vector<std::pair<FSNode*, QString>>& failed,
                            bool forever)
{
    std::unordered_set<const FSNode*> failedSet;
    for (const auto& f : failed)
        failedSet.insert(f.first);
    std::int64_t freed = 0;
    for (FSNode* item : items) {
        if (failedSet.count(item))
            item->reattach();
        else
            freed += item->size();
    }
    replace(collector_, {}, &AppModel::collectorChanged);
    assign(deletion_, Deletion::idle(), &AppModel::deletionChanged);
    bumpTreeVersion();
    refreshVolumes();
    // A newer scan of this path that finished meanwhile is not overwritten by the older tree.
    if (freed > 0 && current_ && isLatest(current_))
        ScanStore::save(*current_);

    if (!failed.empty()) {
        const std::size_t n = failed.size();
        flash(QStringLiteral("%1 item%2 could not be removed: ").arg(n).arg(n == 1 ? "" : "s") + failed.front().second, 7);
    } else if (forever) {
        flash(Fmt::size(freed) + QStringLiteral(" deleted"), 3.5);
    } else {
        flash(Fmt::size(freed) + QStringLiteral(" moved to the Trash — empty the Trash to get the space back"), 6);
    }
}
