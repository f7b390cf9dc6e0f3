#pragma once

#include "Model/base/Observable.h"
#include "Model/session/Theme.h"
#include "Model/tree/TypeBreakdown.h"
#include "Model/walk/ScanResult.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// View › Colour by Type: the chart coloured by what kind of files fill it, files by their
// own kind and folders by their largest, and one kind chosen to stand out while the rest
// dims. Every folder's breakdown is worked out from the tree in memory, once for each shape
// of the tree, and only while the lens is shown.
class TypeLens : public Observable {
    Q_OBJECT
public:
    // `version` changes whenever the tree on screen may have (collected, put back, rescanned).
    TypeLens(std::function<std::shared_ptr<ScanResult>()> shownScan, std::function<int()> version,
             QObject* parent = nullptr);

    bool shown() const { return shown_; }
    void setShown(bool shown);
    // The kind that stands out; none while every kind shows alike.
    std::optional<FileType> chosen() const { return chosen_; }
    void choose(std::optional<FileType> type);

    // The breakdown of a folder (or a file) of the tree on screen.
    TypeCounts breakdown(const FSNode& node) const;
    // The largest files of the chosen kind below `folder` that have a node of their own,
    // largest first, collected items left out; none while no kind is chosen.
    std::vector<FSNode*> largestChosen(const FSNode& folder, int count) const;

    // The colour of a kind, and of a segment: a file by its kind, a folder by its largest.
    static Rgb colourOf(FileType type, double lift);
    Rgb segmentColour(const FSNode& node, double lift) const;
    // The smaller-objects arc of `folder`: what it folded and its children `rest`.
    Rgb smallerColour(const FSNode& folder, std::span<FSNode* const> rest, double lift) const;
    // 1 for what shows the chosen kind (or for everything when none is chosen), less for the rest.
    double shade(const FSNode* node) const;
    double smallerShade(const FSNode& folder, std::span<FSNode* const> rest) const;

Q_SIGNALS:
    void shownChanged();
    void chosenChanged();

private:
    FileType kindOf(const FSNode& node) const;
    FileType smallerKind(const FSNode& folder, std::span<FSNode* const> rest) const;
    // The totals of the tree on screen, made again when its version moved.
    const TypeTotals& totals() const;

    std::function<std::shared_ptr<ScanResult>()> shownScan_;
    std::function<int()> version_;
    bool shown_ = false;
    std::optional<FileType> chosen_;
    mutable TypeTotals totals_;
    mutable const FSTree* totalsOf_ = nullptr;
    mutable int totalsVersion_ = -1;
};
