#include "Model/session/Finder.h"

#include <QPointer>

#include <algorithm>

Finder::Finder(Scheduler& scheduler, Navigator& navigator, const Collector& collector,
               std::function<std::shared_ptr<ScanResult>()> shownScan, QObject* parent)
    : Observable(parent), scheduler_(scheduler), navigator_(navigator), collector_(collector),
      shownScan_(std::move(shownScan)), matches_(std::make_shared<SearchMatches>())
{
    connect(&collector_, &Collector::itemsChanged, this, &Finder::refresh);
}

FSNode* Finder::chosenNode() const
{
    return chosen_ >= 0 && chosen_ < int(matches_->nodes.size()) ? matches_->nodes[std::size_t(chosen_)] : nullptr;
}

void Finder::open()
{
    assign(open_, true, &Finder::openChanged);
}

void Finder::close()
{
    if (pause_)
        pause_->cancel();
    ++generation_;
    assign(searching_, false, &Finder::searchingChanged);
    assign(text_, QString(), &Finder::textChanged);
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
    ++generation_;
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
    setMatches(std::make_shared<SearchMatches>());
    run();
}

void Finder::run()
{
    const int generation = ++generation_;
    const std::shared_ptr<ScanResult> shown = shownScan_();
    if (text_.isEmpty() || !shown) {
        assign(searching_, false, &Finder::searchingChanged);
        setMatches(std::make_shared<SearchMatches>());
        return;
    }
    assign(searching_, true, &Finder::searchingChanged);
    std::shared_ptr<FSTree> tree = shown->tree();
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
            if (!found)
                return self->run();
            self->matchedTree_ = tree;
            self->assign(self->searching_, false, &Finder::searchingChanged);
            self->setMatches(found);
        });
    });
}

void Finder::setMatches(std::shared_ptr<const SearchMatches> matches)
{
    replace(matches_, std::move(matches), &Finder::matchesChanged);
    assign(chosen_, matches_->nodes.empty() ? -1 : 0, &Finder::chosenChanged);
}

void Finder::moveChoice(int steps)
{
    if (!matches_->nodes.empty())
        choose(std::clamp(chosen_ + steps, 0, int(matches_->nodes.size()) - 1));
}

void Finder::choose(int index)
{
    if (index >= 0 && index < int(matches_->nodes.size()))
        assign(chosen_, index, &Finder::chosenChanged);
}

void Finder::goToChosen()
{
    FSNode* node = chosenNode();
    if (!node || node->insideDetached())
        return;
    if (FSNode* folder = node->parent(); folder && folder != navigator_.focus())
        navigator_.navigate(folder, Navigator::History::record, Navigator::Motion::animated);
    navigator_.setSelected(node);
}
