/*
 * Answers which file kind a segment stands for, and from that its colour and whether it is dimmed.
 * Nearly everything rests on totals(), a cache filled on first use and rebuilt when the tree or
 * its version differs. kindOf() and smallerKind() reduce a breakdown to one kind, which the colour
 * and shade methods share, so a segment's colour and its highlighting agree.
 */
#include "Model/session/TypeLens.h"

#include <algorithm>

namespace {

// Far apart in hue, and none of them the chart's grey of unsorted small items.
constexpr Rgb kindColours[fileTypeCount] = {
    Rgb::bytes(239, 68, 68),    // video: red
    Rgb::bytes(234, 179, 8),    // audio: yellow
    Rgb::bytes(34, 197, 94),    // pictures: green
    Rgb::bytes(59, 130, 246),   // documents: blue
    Rgb::bytes(168, 85, 247),   // archives and disk images: violet
    Rgb::bytes(20, 184, 166),   // code: teal
    Rgb::bytes(249, 115, 22),   // caches and build output: orange
    Rgb::bytes(113, 113, 122),  // other: grey
};

constexpr double dimmed = 0.22;   // as a search dims what it did not find

}   // namespace

TypeLens::TypeLens(std::function<std::shared_ptr<ScanResult>()> shownScan, std::function<int()> version, QObject* parent)
    : Observable(parent), shownScan_(std::move(shownScan)), version_(std::move(version))
{
}

void TypeLens::setShown(bool shown)
{
    assign(shown_, shown, &TypeLens::shownChanged);
    // Hiding the lens drops the chosen kind, so it does not come back chosen when shown again.
    if (!shown)
        choose(std::nullopt);
}

void TypeLens::choose(std::optional<FileType> type)
{
    assign(chosen_, type, &TypeLens::chosenChanged);
}

const TypeTotals& TypeLens::totals() const
{
    const std::shared_ptr<ScanResult> scan = shownScan_();
    const FSTree* tree = scan ? scan->tree().get() : nullptr;
    const int version = version_();
    // The pointer alone would miss a change made within the same tree, hence the version beside
    // it. The returned reference is to the cache, whose contents the next rebuild replaces.
    if (tree != totalsOf_ || version != totalsVersion_) {
        totals_ = tree ? TypeTotals(*tree->root(), tree->folderTypes()) : TypeTotals();
        totalsOf_ = tree;
        totalsVersion_ = version;
    }
    return totals_;
}

TypeCounts TypeLens::breakdown(const FSNode& node) const
{
    if (!node.isDir()) {
        TypeCounts one;
        one.add(TypeBreakdown::ofItem(node), node.size());
        return one;
    }
    // An empty entry for a folder with a size means the totals lack it; an empty entry at size
    // zero is a true answer.
    if (const TypeCounts& known = totals().of(&node); !known.empty() || node.size() == 0)
        return known;
    // A folder the totals did not see (out of the tree): from its own nodes.
    const std::shared_ptr<ScanResult> scan = shownScan_();
    return scan ? TypeBreakdown::of(node, scan->tree()->folderTypes()) : TypeCounts{};
}

std::vector<FSNode*> TypeLens::largestChosen(const FSNode& folder, int count) const
{
    std::vector<FSNode*> found;
    if (!chosen_ || count <= 0)
        return found;
    // Detached items are out of their parents' children, so collected ones are never met.
    std::vector<const FSNode*> todo{&folder};
    // An explicit stack walks the whole subtree, so deep nesting does not use up the call stack.
    // Extra links are skipped, so a file linked several times is not listed again for them.
    while (!todo.empty()) {
        const FSNode* n = todo.back();
        todo.pop_back();
        for (FSNode* c : n->children()) {
            if (c->isDir())
                todo.push_back(c);
            else if (c->kind() == FSNode::Kind::file && !c->extraLink() && TypeBreakdown::ofItem(*c) == *chosen_)
                found.push_back(c);
        }
    }
    const auto larger = [](const FSNode* a, const FSNode* b) { return a->size() > b->size(); };
    if (found.size() > std::size_t(count)) {
        // Only the first `count` places need ordering; the rest is cut off. Files of equal size
        // come in no fixed order.
        std::partial_sort(found.begin(), found.begin() + count, found.end(), larger);
        found.resize(std::size_t(count));
    } else {
        std::sort(found.begin(), found.end(), larger);
    }
    return found;
}

Rgb TypeLens::colourOf(FileType type, double lift)
{
    return kindColours[std::size_t(type)].mixedTowardsWhite(0.3 * lift);
}

FileType TypeLens::kindOf(const FSNode& node) const
{
    // A folder counts as its largest kind alone: with 6 GB of video and 4 GB of audio it is video,
    // and dims when audio is chosen.
    return node.isDir() ? totals().largest(node) : TypeBreakdown::ofItem(node);
}

Rgb TypeLens::segmentColour(const FSNode& node, double lift) const
{
    if (node.kind() == FSNode::Kind::hidden)
        return Palette::hiddenColor(lift);
    return colourOf(kindOf(node), lift);
}

FileType TypeLens::smallerKind(const FSNode& folder, std::span<FSNode* const> rest) const
{
    // Folded items have no nodes to visit, so their sums come from the tree's folder types; the
    // children in `rest` are added on top.
    const std::shared_ptr<ScanResult> scan = shownScan_();
    TypeCounts sum = scan ? scan->tree()->folderTypes().folded(&folder) : TypeCounts{};
    for (const FSNode* c : rest)
        sum += breakdown(*c);
    return sum.largest();
}

Rgb TypeLens::smallerColour(const FSNode& folder, std::span<FSNode* const> rest, double lift) const
{
    return colourOf(smallerKind(folder, rest), lift);
}

double TypeLens::shade(const FSNode* node) const
{
    if (!chosen_)
        return 1;
    // With a kind chosen, a null node and hidden space are dimmed, as neither has a kind to match.
    return node && node->kind() != FSNode::Kind::hidden && kindOf(*node) == *chosen_ ? 1 : dimmed;
}

double TypeLens::smallerShade(const FSNode& folder, std::span<FSNode* const> rest) const
{
    return !chosen_ || smallerKind(folder, rest) == *chosen_ ? 1 : dimmed;
}
