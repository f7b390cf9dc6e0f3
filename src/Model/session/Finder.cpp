/*
 * Runs the search in two stages, both on background threads: first over the tree's nodes, then
 * over the disk for items folded into smaller objects. setText() waits for a pause before run(),
 * while refresh() runs at once, and a finished tree search starts runDisk(). Every new request
 * raises generation_, and an answer carrying an older number is dropped when it is posted back.
 * The chosen index runs over both lists as one, tree matches first, so each change of a list must
 * also settle the choice.
 */
#include "Model/session/Finder.h"

#include <QPointer>

#include <algorithm>

Finder::Finder(Scheduler& scheduler, Navigator& navigator, const Collector& collector,
               std::function<std::shared_ptr<ScanResult>()> shownScan, QObject* parent)
    : Observable(parent), scheduler_(scheduler), navigator_(navigator), collector_(collector),
      shownScan_(std::move(shownScan)), matches_(std::make_shared<SearchMatches>()),
      folded_(std::make_shared<FoldedFinds>())
{
    connect(&collector_, &Collector::itemsChanged, this, &Finder::refresh);
}

FSNode* Finder::chosenNode() const
{
    return chosen_ >= 0 && chosen_ < int(matches_->nodes.size()) ? matches_->nodes[std::size_t(chosen_)] : nullptr;
}

const FoldedMatch* Finder::chosenFolded() const
{
    // With 3 tree matches and 2 folded ones, choice 4 gives 1 here, the second folded match;
    // choices 0 to 2 give a negative number and so null.
    const int at = chosen_ - int(matches_->nodes.size());
    return chosen_ >= 0 && at >= 0 && at < int(folded_->matches.size()) ? &folded_->matches[std::size_t(at)] : nullptr;
}

void Finder::open()
{
    assign(open_, true, &Finder::openChanged);
}

void Finder::close()
{
    if (pause_)
        pause_->cancel();
    // Makes the answer of a search still running stale, so it cannot fill the lists again after
    // closing.
    ++generation_;
    stopDisk();
    assign(searching_, false, &Finder::searchingChanged);
    assign(text_, QString(), &Finder::textChanged);
    // Folded matches go first, because setMatches() counts both kinds when it decides whether
    // anything can be chosen.
    setFolded(std::make_shared<FoldedFinds>());
    setMatches(std::make_shared<SearchMatches>());
    assign(open_, false, &Finder::openChanged);
}

void Finder::setText(const QString& text)
{
    if (text == text_)
        return;
    assign(text_, text, &Finder::textChanged);
    if (pause_)
        pause_->cancel();
    // Raised now and not only in run(), so that an answer for the old text is not taken during the
    // pause. The old matches stay until then.
    ++generation_;
    stopDisk();
    QPointer<Finder> self(this);
    pause_ = scheduler_.after(typingPause, [self] {
        if (self)
            self->run();
    });
}

void Finder::refresh()
{
    if (!highlighting())
        return;
    if (pause_)
        pause_->cancel();
    // The old matches may be of another tree or hold items just collected, so they are dropped
    // before the new answer comes.
    setMatches(std::make_shared<SearchMatches>());
    run();
}

void Finder::run()
{
    const int generation = ++generation_;
    stopDisk();
    const std::shared_ptr<ScanResult> shown = shownScan_();
    if (text_.isEmpty() || !shown) {
        assign(searching_, false, &Finder::searchingChanged);
        setFolded(std::make_shared<FoldedFinds>());
        setMatches(std::make_shared<SearchMatches>());
        return;
    }
    assign(searching_, true, &Finder::searchingChanged);
    std::shared_ptr<FSTree> tree = shown->tree();
    // Copied here because the collector may change while the worker runs.
    const std::vector<FSNode*> collected = collector_.items();
    QPointer<Finder> self(this);
    Scheduler& scheduler = scheduler_;
    scheduler_.background([self, &scheduler, tree, collected, text = text_, generation] {
        // The window may collect or put back meanwhile: the tree is read under its shape lock,
        // and a change of it sends the search back to the window, which starts it again with
        // what is collected then.
        std::shared_lock shape(tree->shapeLock());
        std::optional<SearchMatches> matches = search(*tree->root(), NameMatcher(text), collected, tree->shapeLock());
        shape.unlock();
        auto found = matches ? std::make_shared<const SearchMatches>(std::move(*matches)) : nullptr;
        scheduler.post([self, tree, found, generation] {
            if (!self || generation != self->generation_)
                return;
            // No result means the tree changed during the search: it starts again with a new
            // generation and the items collected by now.
            if (!found)
                return self->run();
            // Set before the matches are given out, so that their nodes have an owner when
            // listeners get the signal.
            self->matchedTree_ = tree;
            self->assign(self->searching_, false, &Finder::searchingChanged);
            self->setFolded(std::make_shared<FoldedFinds>());
            self->setMatches(found);
            self->runDisk(self->shownScan_(), generation);
        });
    });
}

void Finder::runDisk(const std::shared_ptr<ScanResult>& shown, int generation)
{
    // Folded finds are placed in the shown scan's tree, so they belong beside the matches only if
    // both come from the same tree.
    if (!shown || shown->tree() != matchedTree_)
        return;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    diskCancel_ = cancel;
    assign(searchingDisk_, true, &Finder::searchingDiskChanged);
    const std::vector<FSNode*> collected = collector_.items();
    QPointer<Finder> self(this);
    Scheduler& scheduler = scheduler_;
    scheduler_.background([self, &scheduler, shown, collected, cancel, text = text_, generation] {
        std::optional<FoldedFinds> finds = findFolded(*shown, NameMatcher(text), collected, *cancel);
        // Stopped on request: stopDisk() has already cleared the searching state, so there is
        // nothing to post.
        if (!finds)
            return;
        auto found = std::make_shared<const FoldedFinds>(std::move(*finds));
        scheduler.post([self, found, generation] {
            if (!self || generation != self->generation_)
                return;
            self->diskCancel_.reset();
            self->assign(self->searchingDisk_, false, &Finder::searchingDiskChanged);
            self->setFolded(found);
        });
    });
}

void Finder::stopDisk()
{
    if (diskCancel_)
        diskCancel_->store(true);
    diskCancel_.reset();
    assign(searchingDisk_, false, &Finder::searchingDiskChanged);
}

void Finder::setFolded(std::shared_ptr<const FoldedFinds> folded)
{
    // Asked before the list is replaced, since it points into the old one; afterwards only whether
    // it was null is used.
    const FoldedMatch* before = chosenFolded();
    replace(folded_, std::move(folded), &Finder::foldedChanged);
    // A choice among the tree's matches keeps its index, as those come first. A folded choice goes
    // back to the first match, and with none chosen the first folded arrival becomes the choice.
    if (before || (chosen_ < 0 && !folded_->matches.empty()))
        assign(chosen_, matchCount() > 0 ? 0 : -1, &Finder::chosenChanged);
}

void Finder::setMatches(std::shared_ptr<const SearchMatches> matches)
{
    replace(matches_, std::move(matches), &Finder::matchesChanged);
    assign(chosen_, matchCount() == 0 ? -1 : 0, &Finder::chosenChanged);
}

void Finder::moveChoice(int steps)
{
    if (matchCount() > 0)
        choose(std::clamp(chosen_ + steps, 0, matchCount() - 1));
}

void Finder::choose(int index)
{
    if (index >= 0 && index < matchCount())
        assign(chosen_, index, &Finder::chosenChanged);
}

void Finder::goToChosen()
{
    if (const FoldedMatch* folded = chosenFolded()) {
        FSNode* folder = folded->folder;
        if (!folder || folder->insideDetached())
            return;
        if (folder != navigator_.focus())
            navigator_.navigate(folder, Navigator::History::record, Navigator::Motion::animated);
        // A folded item has no node to select, so the folder's smaller objects are pointed at
        // instead.
        navigator_.setSelected(nullptr);
        navigator_.setHovered(HoverTarget::smaller(folder));
        return;
    }
    FSNode* node = chosenNode();
    if (!node || node->insideDetached())
        return;
    // The root has no parent and is only selected. A folder already in focus is not navigated to
    // again, which would record a needless step in the history.
    if (FSNode* folder = node->parent(); folder && folder != navigator_.focus())
        navigator_.navigate(folder, Navigator::History::record, Navigator::Motion::animated);
    navigator_.setSelected(node);
}
