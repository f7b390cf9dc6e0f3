#pragma once

#include "Model/deletion/Collector.h"
#include "Model/session/FoldedFinds.h"
#include "Model/session/Navigator.h"
#include "Model/base/Observable.h"
#include "Model/walk/ScanResult.h"
#include "Model/tree/Search.h"
#include "Model/session/Services.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// Find on the map screen: the text typed, the matches found in the whole scan on screen
// and the one of them chosen. A search waits until typing pauses, runs on a background
// thread and is taken only if nothing newer was asked for meanwhile. Collected items are
// not found. Confined to the main thread.
class Finder : public Observable {
    Q_OBJECT
public:
    static constexpr double typingPause = 0.15;

    Finder(Scheduler& scheduler, Navigator& navigator, const Collector& collector,
           std::function<std::shared_ptr<ScanResult>()> shownScan, QObject* parent = nullptr);

    bool isOpen() const { return open_; }
    const QString& text() const { return text_; }
    // The matches of the text as last searched; empty while nothing is searched.
    const SearchMatches& matches() const { return *matches_; }
    // Whether the chart shows the matches: the search is open and has text.
    bool highlighting() const { return open_ && !text_.isEmpty(); }
    bool searching() const { return searching_; }
    // The matches among the items folded into smaller objects, read from the disk after the
    // tree's; empty until then.
    const FoldedFinds& folded() const { return *folded_; }
    const std::shared_ptr<const FoldedFinds>& foldedShared() const { return folded_; }
    bool searchingDisk() const { return searchingDisk_; }
    // The matches of both kinds: the tree's first, then the folded ones.
    int matchCount() const { return int(matches_->nodes.size() + folded_->matches.size()); }
    // The chosen match, -1 for none; past the tree's matches it is a folded one.
    int chosen() const { return chosen_; }
    FSNode* chosenNode() const;
    const FoldedMatch* chosenFolded() const;

    void open();
    // Closes the search: the chart shows everything again.
    void close();
    void setText(const QString& text);
    // Moves the choice `steps` matches down (up when negative), within the list.
    void moveChoice(int steps);
    void choose(int index);
    // Zooms to the chosen match's folder and selects the match; for a folded match, zooms to
    // the folder that folds it and points at its smaller objects.
    void goToChosen();
    // The tree on screen or the collected items changed: the matches are searched again now.
    void refresh();

Q_SIGNALS:
    void openChanged();
    void textChanged();
    void matchesChanged();
    void searchingChanged();
    void chosenChanged();
    void foldedChanged();
    void searchingDiskChanged();

private:
    void run();
    void setMatches(std::shared_ptr<const SearchMatches> matches);
    // Reads the disk for folded matches of the text, after the tree's search.
    void runDisk(const std::shared_ptr<ScanResult>& shown, int generation);
    void stopDisk();
    void setFolded(std::shared_ptr<const FoldedFinds> folded);

    Scheduler& scheduler_;
    Navigator& navigator_;
    const Collector& collector_;
    std::function<std::shared_ptr<ScanResult>()> shownScan_;
    bool open_ = false;
    QString text_;
    std::shared_ptr<const SearchMatches> matches_;
    std::shared_ptr<FSTree> matchedTree_;   // keeps the matched nodes alive
    bool searching_ = false;
    int chosen_ = -1;
    int generation_ = 0;                    // a search's answer is taken only if none began since
    std::shared_ptr<Cancellable> pause_;
    std::shared_ptr<const FoldedFinds> folded_;
    bool searchingDisk_ = false;
    std::shared_ptr<std::atomic<bool>> diskCancel_;   // the disk's walk in progress, if any
};
