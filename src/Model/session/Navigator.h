#pragma once

#include "Model/session/ChartFrame.h"
#include "Model/tree/FSNode.h"
#include "Model/base/Observable.h"
#include "Model/session/Services.h"
#include "Model/session/Theme.h"

#include <QUuid>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// A running zoom between two focus folders, drawn from their common ancestor.
struct Transition {
    QUuid id;
    FSNode* from = nullptr;
    FSNode* to = nullptr;
    FSNode* root = nullptr;
    Instant start;
    double duration = 0.62;
    ViewSpec v0;
    ViewSpec v1;
    std::pair<double, double> anchor;
};

// Where the map screen looks and what the pointer is on: the focus folder and its colour,
// the history to go back and forward through, the zoom and intro animations and the frame
// they give at each instant, the hovered, highlighted and selected nodes, and the colours
// of nodes outside the chart. Every node it holds lies in the tree on screen; the model
// that owns the tree clears it before the tree goes. Confined to the main thread.
class Navigator : public Observable {
    Q_OBJECT
public:
    static constexpr double introSeconds = 0.75;
    static constexpr double introClearSeconds = 0.8;
    static constexpr double zoomSeconds = 0.62;
    static constexpr double zoomGrace = 0.03;

    // Whether a move is added to the history (or walks along it).
    enum class History { record, unchanged };
    enum class Motion { animated, instant };

    explicit Navigator(Scheduler& scheduler, QObject* parent = nullptr);

    FSNode* focus() const { return focus_; }
    Rgb focusColor() const { return focusColor_; }
    const std::vector<FSNode*>& history() const { return history_; }
    int historyIndex() const { return historyIndex_; }
    const std::optional<HoverTarget>& hovered() const { return hovered_; }
    FSNode* highlighted() const { return highlighted_; }
    FSNode* selected() const { return selected_; }
    const std::optional<Transition>& transition() const { return transition_; }
    const std::optional<Instant>& introStart() const { return introStart_; }

    void setHovered(std::optional<HoverTarget> target);
    void setHighlighted(FSNode* node);
    void setSelected(FSNode* node);
    // Moving the selection from the keyboard, over the segments a still view of the focus draws.
    enum class Step { previous, next, inward, outward };
    // Where `step` takes a selection on `from` (null: nothing selected, which the first ring's
    // largest segment stands for) in the view of `focus`: the neighbouring segment of the same
    // ring, round the circle; the parent, unless that is the focus; the largest child. Nothing
    // when there is nowhere to go.
    static FSNode* stepFrom(FSNode* from, const FSNode* focus, Step step);
    // Whether a still view of `focus` draws `node` as a segment of its own.
    static bool drawnIn(const FSNode* node, const FSNode* focus);
    // Moves the selection by `step`; it stays where it is when there is nowhere to go.
    void moveSelection(Step step);
    // The node the Item commands act on: hovered node, else highlighted, else selected.
    FSNode* itemInQuestion() const;

    // Looks at `root` of a newly shown tree, with the intro animation.
    void start(FSNode* root);
    // Lets go of every node: the tree they lie in is going.
    void clear();
    // Nothing is under the pointer any more (its item left the chart).
    void clearPointer();
    // Part of the tree was replaced: every node held moves to `counterpart(node)`, or goes
    // when that is null; the focus then stays on its nearest ancestor that is still there.
    void follow(const std::function<FSNode*(FSNode*)>& counterpart);
    // Items were taken out of the tree for good (deleted, or replaced by a rescan): the
    // selection, the pointer's node and the history let go of every node now outside it.
    void dropDetached();

    void navigate(FSNode* target, History history, Motion motion);
    void goBack();
    void goForward();
    bool canGoBack() const { return historyIndex_ > 0; }
    bool canGoForward() const { return historyIndex_ < int(history_.size()) - 1; }
    bool isAnimating() const { return transition_.has_value() || introStart_.has_value(); }
    std::optional<RenderFrame> frame(Instant at) const;
    Rgb color(const FSNode* node, const FSNode* relativeTo, double lift) const;
    Rgb sidebarColor(const FSNode* node) const;

Q_SIGNALS:
    void focusChanged();
    void focusColorChanged();
    void historyChanged();
    void historyIndexChanged();
    void hoveredChanged();
    void highlightedChanged();
    void selectedChanged();
    void transitionChanged();
    void introStartChanged();
    // After a move, once every field above has its new value.
    void moved();

private:
    std::optional<Transition> makeTransition(FSNode* from, FSNode* to) const;

    Scheduler& scheduler_;
    FSNode* focus_ = nullptr;
    Rgb focusColor_ = Palette::white;
    std::vector<FSNode*> history_;
    int historyIndex_ = 0;
    std::optional<HoverTarget> hovered_;
    FSNode* highlighted_ = nullptr;
    FSNode* selected_ = nullptr;
    std::optional<Transition> transition_;
    std::optional<Instant> introStart_;
};
