/*
 * Looks for files of equal contents below the root of the scan on screen. start() hands the root's
 * path to Duplicates::find on a background thread, and the answer is posted back to finished(),
 * which ties each copy to a node of the tree where it can. The shared progress object carries the
 * cancel request to the worker and also tells which search an answer belongs to. groups() gives
 * results out only while the searched scan is the one shown, and the check for last copies is
 * built on it.
 */
#include "Model/session/DuplicateSearch.h"

#include "Model/tree/Format.h"
#include "Model/tree/Subtrees.h"

#include <QPointer>

#include <algorithm>

DuplicateSearch::DuplicateSearch(Scheduler& scheduler, const Collector& collector,
                                 std::function<std::shared_ptr<ScanResult>()> shownScan, QObject* parent)
    : Observable(parent), scheduler_(scheduler), collector_(collector), shownScan_(std::move(shownScan))
{
}

DuplicateSearch::~DuplicateSearch()
{
    // The worker holds its own share of the progress, so the flag still reaches it once this
    // object is gone.
    cancel();
    if (ticking_)
        ticking_->cancel();
}

void DuplicateSearch::start()
{
    const std::shared_ptr<ScanResult> scan = shownScan_();
    if (state_ == State::running || !scan || !scan->root())
        return;
    // New for each search: an answer is taken only while progress_ is still this object, and an
    // earlier cancel cannot carry over.
    progress_ = std::make_shared<Duplicates::Progress>();
    searched_.reset();
    groups_.clear();
    unreadable_ = changed_ = 0;
    Q_EMIT groupsChanged();
    assign(state_, State::running, &DuplicateSearch::stateChanged);
    // The counters signal nothing when they move, so listeners are told every 0.2 s to read them
    // again.
    ticking_ = scheduler_.every(0.2, [this] { Q_EMIT progressChanged(); });
    const std::string root = scan->root()->nativePath();
    QPointer<DuplicateSearch> self(this);
    Scheduler* scheduler = &scheduler_;
    std::shared_ptr<Duplicates::Progress> progress = progress_;
    scheduler_.background([self, scheduler, scan, root, progress] {
        Duplicates::Found found = Duplicates::find(root, *progress);
        scheduler->post([self, scan, progress, found = std::move(found)]() mutable {
            if (self && self->progress_ == progress)
                self->finished(scan, std::move(found));
        });
    });
}

void DuplicateSearch::cancel()
{
    // Only asks: the state stays running until the answer arrives in finished().
    if (state_ == State::running && progress_)
        progress_->cancelled = true;
}

void DuplicateSearch::finished(const std::shared_ptr<ScanResult>& scan, Duplicates::Found found)
{
    if (ticking_)
        ticking_->cancel();
    unreadable_ = found.unreadable;
    changed_ = found.changed;
    searched_ = scan;
    for (Duplicates::Group& g : found.groups) {
        Group group{g.size, g.shared, {}};
        for (Duplicates::File& f : g.files) {
            // Only the very item scanned: a node of its own whose inode is the file's now.
            FSNode* node = scan->root()->descendantAt(f.path);
            if (node && (node->kind() != FSNode::Kind::file || node->inode() != f.inode || node->extraLink()))
                node = nullptr;
            // A copy refused a node stays in the group with null, so it still counts in waste()
            // and in emptiedBy().
            group.copies.push_back({std::move(f), node});
        }
        groups_.push_back(std::move(group));
    }
    Q_EMIT groupsChanged();
    Q_EMIT progressChanged();
    assign(state_, found.cancelled ? State::cancelled : State::done, &DuplicateSearch::stateChanged);
}

const std::vector<DuplicateSearch::Group>& DuplicateSearch::groups() const
{
    static const std::vector<Group> none;
    // Compared by pointer: another result, even of the same folder, hides these groups.
    return searched_ && searched_ == shownScan_() ? groups_ : none;
}

namespace {

// Whether `path` is `item` or lies inside it (paths below the scan's root).
bool inside(std::string_view path, std::string_view item)
{
    // The next byte must be a slash: "docs/a" is inside "docs", "docs2/a" is not. An empty item is
    // the root and holds everything.
    return path.starts_with(item) && (path.size() == item.size() || item.empty() || path[item.size()] == '/');
}

}   // namespace

const DuplicateSearch::Group* DuplicateSearch::emptiedBy(const FSNode* node) const
{
    const std::vector<Group>& found = groups();
    if (found.empty() || !node)
        return nullptr;
    // By paths, so that copies with no node of their own (folded, or changed since the scan)
    // count as taken along with the folder that holds them.
    const std::string mine = pathBelowRoot(node);
    std::vector<std::string> taken;
    for (const FSNode* item : collector_.items())
        taken.push_back(pathBelowRoot(item));
    const auto gone = [&](const Copy& c) {
        return inside(c.file.path, mine)
            || std::any_of(taken.begin(), taken.end(), [&](const std::string& t) { return inside(c.file.path, t); });
    };
    for (const Group& g : found) {
        const bool touched = std::any_of(g.copies.begin(), g.copies.end(), [&](const Copy& c) { return inside(c.file.path, mine); });
        // With copies "a/x" and "b/x" and the second collected, folder "a" empties the group. A
        // node holding no copy never does, even when all copies are already collected.
        if (touched && std::all_of(g.copies.begin(), g.copies.end(), gone))
            return &g;
    }
    return nullptr;
}

std::optional<QString> DuplicateSearch::questionBefore(const FSNode* node) const
{
    const Group* g = emptiedBy(node);
    if (!g)
        return std::nullopt;
    if (node->kind() == FSNode::Kind::file)
        return tr("“%1” is the last copy of its group not yet collected. Collect it too, so that no copy is left?")
            .arg(node->name());
    return tr("“%1” holds the last copies not yet collected of a file of %2. Collect it too, so that no copy is left?")
        .arg(node->name(), Fmt::size(g->size));
}
