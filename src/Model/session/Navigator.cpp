// Focus navigation, the zoom and intro animations, and node colours outside the chart.
#include "Model/session/Navigator.h"

#include "Model/tree/SmallerObjects.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

// The least width the zoom divides by; an anchor no wider than this gets no zoom at all.
constexpr double tiny = 1e-12;

// Counts the steps up to the top of the tree, which is 0 itself. Callers subtract two depths to
// get the number of rings between nodes.
int depthOf(const FSNode* n)
{
    int depth = 0;
    for (const FSNode* p = n->parent(); p; p = p->parent())
        ++depth;
    return depth;
}

} // namespace

Navigator::Navigator(Scheduler& scheduler, QObject* parent) : Observable(parent), scheduler_(scheduler) {}

void Navigator::setHovered(std::optional<HoverTarget> target) { assign(hovered_, target, &Navigator::hoveredChanged); }
void Navigator::setHighlighted(FSNode* node) { assign(highlighted_, node, &Navigator::highlightedChanged); }
void Navigator::setSelected(FSNode* node) { assign(selected_, node, &Navigator::selectedChanged); }

FSNode* Navigator::itemInQuestion() const
{
    // A hover target can be without a node; the question then passes on to the highlighted node.
    if (hovered_ && hovered_->nodeTarget())
        return hovered_->nodeTarget();
    if (highlighted_)
        return highlighted_;
    return selected_;
}

void Navigator::start(FSNode* root)
{
    replace(focus_, root, &Navigator::focusChanged);
    assign(focusColor_, Palette::white, &Navigator::focusColorChanged);
    replace(history_, {root}, &Navigator::historyChanged);
    assign(historyIndex_, 0, &Navigator::historyIndexChanged);
    assign(introStart_, std::optional(scheduler_.now()), &Navigator::introStartChanged);
    QPointer<Navigator> self(this);
    // The start time is cleared after 0.8 s, later than the 0.75 s the intro runs, so frame()
    // already gives the full intro by then. Clearing it is what lets isAnimating() turn false.
    scheduler_.after(introClearSeconds, [self] {
        if (self)
            self->assign(self->introStart_, std::optional<Instant>(), &Navigator::introStartChanged);
    });
}

void Navigator::clear()
{
    replace(focus_, static_cast<FSNode*>(nullptr), &Navigator::focusChanged);
    replace(history_, {}, &Navigator::historyChanged);
    assign(historyIndex_, 0, &Navigator::historyIndexChanged);
    clearPointer();
    replace(selected_, static_cast<FSNode*>(nullptr), &Navigator::selectedChanged);
    replace(transition_, std::optional<Transition>(), &Navigator::transitionChanged);
}

void Navigator::clearPointer()
{
    assign(hovered_, std::optional<HoverTarget>(), &Navigator::hoveredChanged);
    replace(highlighted_, static_cast<FSNode*>(nullptr), &Navigator::highlightedChanged);
}

// `counterpart` must accept null, since the selection is passed through it even when there is
// none. It must also give a node for the focus or one of its ancestors, because the new focus is
// read below.
void Navigator::follow(const std::function<FSNode*(FSNode*)>& counterpart)
{
    if (!focus_)
        return;
    FSNode* focus = nullptr;
    // Climbs the old tree, asking for each ancestor's counterpart until one exists.
    for (FSNode* n = focus_; n && !focus; n = n->parent())
        focus = counterpart(n);
    std::vector<FSNode*> history;
    int index = 0;
    for (std::size_t i = 0; i < history_.size(); ++i) {
        FSNode* moved = counterpart(history_[i]);
        // Neighbours that end up on the same node are merged, so going back does not stop twice at
        // one place: A, B, A without B becomes a single A.
        if (moved && (history.empty() || history.back() != moved))
            history.push_back(moved);
        // The index follows the last entry kept at or before the current one; the max holds it at
        // 0 when none has been kept so far.
        if (int(i) == historyIndex_)
            index = std::max(int(history.size()) - 1, 0);
    }
    // With history R, X, E at X, and X gone from inside D, the list is now R, E with the index on
    // R, but the focus climbed to D. The list is cut after R and D is added, giving R, D with the
    // index on 1; the way forward to E is dropped.
    if (history.empty() || history[std::size_t(index)] != focus) {   // the focus itself went
        history.resize(std::size_t(index) + (history.empty() ? 0 : 1));
        history.push_back(focus);
        index = int(history.size()) - 1;
    }
    // The pointer's nodes and the zoom's ends are let go, not moved: they may lie in the part that
    // was replaced.
    clearPointer();
    replace(transition_, std::optional<Transition>(), &Navigator::transitionChanged);
    replace(selected_, counterpart(selected_), &Navigator::selectedChanged);
    replace(history_, std::move(history), &Navigator::historyChanged);
    assign(historyIndex_, index, &Navigator::historyIndexChanged);
    replace(focus_, focus, &Navigator::focusChanged);
    assign(focusColor_, focus->parent() ? color(focus, focus->parent(), 0) : Palette::white, &Navigator::focusColorChanged);
    Q_EMIT moved();
}

void Navigator::dropDetached()
{
    const auto gone = [](const FSNode* n) { return n && n->insideDetached(); };
    // The focus and the history need the index and colour put right as well, so they go through
    // follow(), with each node still in the tree as its own counterpart. That also deals with the
    // selection and the pointer, hence the early return.
    if (gone(focus_) || std::any_of(history_.begin(), history_.end(), gone)) {
        follow([&](FSNode* n) { return gone(n) ? nullptr : n; });
        return;
    }
    if (gone(selected_))
        replace(selected_, static_cast<FSNode*>(nullptr), &Navigator::selectedChanged);
    if (gone(highlighted_) || (hovered_ && gone(hovered_->subject())))
        clearPointer();
}

void Navigator::navigate(FSNode* target, History history, Motion motion)
{
    if (!focus_ || !target)
        return;
    FSNode* old = focus_;
    // A target taken out of the tree gives way to its nearest ancestor that is not inside a
    // detached part, if there is one.
    while (target->insideDetached() && target->parent())
        target = target->parent();
    if (!target->isDir() || target == old)
        return;

    if (history == History::record) {
        // A new move discards the way forward: from A, B, C at index 0, going to D leaves A, D
        // with the index on 1.
        std::vector<FSNode*> kept(history_.begin(), history_.begin() + std::min<std::size_t>(std::size_t(historyIndex_) + 1, history_.size()));
        kept.push_back(target);
        replace(history_, std::move(kept), &Navigator::historyChanged);
        assign(historyIndex_, int(history_.size()) - 1, &Navigator::historyIndexChanged);
    }
    // Colour and zoom are worked out before any field changes, because color() can fall back on
    // the present focusColor_.
    const Rgb colour = target->parent() ? color(target, target->parent(), 0) : Palette::white;
    std::optional<Transition> next = motion == Motion::animated ? makeTransition(old, target) : std::nullopt;

    clearPointer();
    replace(focus_, target, &Navigator::focusChanged);
    assign(focusColor_, colour, &Navigator::focusColorChanged);
    // An instant move, or one for which no zoom can be made, stores nothing here and so ends a
    // zoom still running.
    replace(transition_, next, &Navigator::transitionChanged);
    if (next) {
        QPointer<Navigator> self(this);
        const QUuid id = next->id;
        // Another move may have started its own zoom before this task runs; the id keeps this task
        // from cutting that one short.
        scheduler_.after(next->duration + zoomGrace, [self, id] {
            if (self && self->transition_ && self->transition_->id == id)
                self->replace(self->transition_, std::optional<Transition>(), &Navigator::transitionChanged);
        });
    }
    Q_EMIT moved();
}

void Navigator::goBack()
{
    if (!canGoBack())
        return;
    // The index moves first and the move is made unrecorded, so the entries ahead remain for
    // goForward().
    assign(historyIndex_, historyIndex_ - 1, &Navigator::historyIndexChanged);
    navigate(history_[std::size_t(historyIndex_)], History::unchanged, Motion::animated);
}

void Navigator::goForward()
{
    if (!canGoForward())
        return;
    assign(historyIndex_, historyIndex_ + 1, &Navigator::historyIndexChanged);
    navigate(history_[std::size_t(historyIndex_)], History::unchanged, Motion::animated);
}

std::optional<Transition> Navigator::makeTransition(FSNode* a, FSNode* b) const
{
    std::unordered_set<const FSNode*> above;
    for (const FSNode* n = a; n; n = n->parent())
        above.insert(n);
    // The first ancestor of `b`, or `b` itself, that is also on the way up from `a` is their
    // nearest common one. Both ranges are then fractions of that node's circle.
    FSNode* root = b;
    while (root && !above.count(root))
        root = root->parent();
    if (!root || root->size() <= 0)
        return std::nullopt;
    const auto rA = a->range(root), rB = b->range(root);
    if (!rA || !rB)
        return std::nullopt;
    const int dA = depthOf(a) - depthOf(root), dB = depthOf(b) - depthOf(root);
    // The anchor is the range of the deeper end: the target when zooming in or staying level, the
    // old focus when zooming out.
    const auto anchor = dA <= dB ? *rB : *rA;
    if (anchor.second - anchor.first <= tiny)
        return std::nullopt;
    Transition t;
    t.id = QUuid::createUuid();
    t.from = a;
    t.to = b;
    t.root = root;
    t.start = scheduler_.now();
    t.duration = zoomSeconds;
    t.v0 = {rA->first, std::max(rA->second - rA->first, tiny), double(dA)};
    t.v1 = {rB->first, std::max(rB->second - rB->first, tiny), double(dB)};
    t.anchor = anchor;
    return t;
}

std::optional<RenderFrame> Navigator::frame(Instant at) const
{
    if (!focus_)
        return std::nullopt;
    double intro = 1;
    if (introStart_) {
        // An instant before the start counts as the start, so the intro does not go negative.
        const double x = std::max(secondsBetween(*introStart_, at) / introSeconds, 0.0);
        if (x < 1)
            intro = x;
    }
    const RenderFrame still{focus_, ViewSpec{0, 1, 0}, 1, nullptr, focus_, intro};
    if (!transition_)
        return still;
    const Transition& tr = *transition_;
    double p = secondsBetween(tr.start, at) / tr.duration;
    if (p >= 1)
        return still;
    // Written as a negation so that a NaN becomes 0 too, not just a negative value.
    if (!(p >= 0))
        p = 0;
    // Cubic easing, slow at both ends: p of 0.25 gives 0.0625, 0.5 gives 0.5 and 0.75 gives
    // 0.9375.
    const double e = p < 0.5 ? 4 * p * p * p : 1 - std::pow(2 - 2 * p, 3) / 2;
    // Both ends of the anchor move linearly across the screen.
    auto [a0, a1] = tr.anchor;
    // Gives where `a` lies on screen, as a fraction of the circle, blended between the first view
    // and the last.
    auto across = [&](double a) {
        const double u = (a - tr.v0.s) / tr.v0.z, w = (a - tr.v1.s) / tr.v1.z;
        return u + e * (w - u);
    };
    // The view is solved back from the anchor's two screen positions. Zooming from the whole
    // circle into the range 0.5 to 0.75, at e of 0.5 the ends lie at 0.25 and 0.875, so the width
    // is 0.25 / 0.625 = 0.4 and the start 0.5 - 0.25 * 0.4 = 0.4.
    const double q0 = across(a0), q1 = across(a1);
    const double z = (a1 - a0) / std::max(q1 - q0, tiny);
    const ViewSpec view{a0 - q0 * z, z, tr.v0.d + e * (tr.v1.d - tr.v0.d)};
    return RenderFrame{tr.root, view, e, tr.from, tr.to, intro};
}

Rgb Navigator::color(const FSNode* n, const FSNode* relativeTo, double lift) const
{
    if (n->kind() == FSNode::Kind::hidden)
        return Palette::hiddenColor(lift);
    // A node measured against itself, or with no range within `relativeTo`, takes the focus
    // colour.
    const auto span = n == relativeTo ? std::nullopt : n->range(relativeTo);
    if (!span)
        return focusColor_;
    // A direct child is on ring 0. A folder's hue comes from the middle of its range: 0 to 0.5
    // gives 0.25 * 360 + 90 = 180.
    const double ring = depthOf(n) - depthOf(relativeTo) - 1;
    if (n->isDir())
        return Palette::folder((span->first + span->second) * 0.5 * 360 + 90, ring, lift);
    return Palette::file(ring, lift);
}

Rgb Navigator::sidebarColor(const FSNode* n) const
{
    if (!focus_)
        return Rgb::white(0.5);   // the standard grey
    if (n->isDescendant(focus_))
        return color(n, focus_, 0);
    if (n->parent())
        return color(n, n->parent(), 0);
    return Palette::white;
}

bool Navigator::drawnIn(const FSNode* node, const FSNode* focus)
{
    if (!node || !focus || node == focus || !node->isDescendant(focus) || focus->size() <= 0)
        return false;
    int depth = 0;
    // Ends at the focus because the node was found to descend from it above. A child of the focus
    // has depth 1.
    for (const FSNode* n = node; n != focus; n = n->parent())
        ++depth;
    // The node's share of the focus as an angle: a size of 10 in 100 is 36 degrees.
    return depth <= RingGeometry::rings && SmallerObjects::wideEnough(double(node->size()) / double(focus->size()) * 360);
}

namespace {

// The drawn segments `depth` rings out from `focus`, in the order round the circle.
void ringOf(FSNode* node, int depth, const FSNode* focus, std::vector<FSNode*>& ring)
{
    for (FSNode* child : node->children()) {
        if (!Navigator::drawnIn(child, focus))
            break;   // largest first: the rest are narrower still
        if (depth == 1)
            ring.push_back(child);
        else
            ringOf(child, depth - 1, focus, ring);
    }
}

// Children are in order of size, largest first, so if the first is not drawn none of them is.
FSNode* largestDrawnChild(const FSNode* node, const FSNode* focus)
{
    return !node->children().empty() && Navigator::drawnIn(node->children().front(), focus) ? node->children().front()
                                                                                              : nullptr;
}

} // namespace

FSNode* Navigator::stepFrom(FSNode* from, const FSNode* focus, Step step)
{
    if (!focus)
        return nullptr;
    // Covers no selection as well as one that this view does not draw: both start again from the
    // first ring.
    if (!drawnIn(from, focus))
        return largestDrawnChild(focus, focus);
    switch (step) {
    case Step::inward:
        return from->parent() != focus ? from->parent() : nullptr;
    case Step::outward:
        return largestDrawnChild(from, focus);
    case Step::previous:
    case Step::next: {
        int depth = 0;
        for (const FSNode* n = from; n != focus; n = n->parent())
            ++depth;
        std::vector<FSNode*> ring;
        // The ring is gathered across parents, so a step can pass from one folder's children to
        // those of the next.
        ringOf(const_cast<FSNode*>(focus), depth, focus, ring);
        const auto at = std::find(ring.begin(), ring.end(), from);
        if (ring.size() < 2 || at == ring.end())
            return nullptr;
        const std::size_t i = std::size_t(at - ring.begin());
        // Going back adds size - 1 instead of subtracting 1, which would wrap below zero in an
        // unsigned index. In a ring of 4, previous from 0 is 3 and next from 3 is 0.
        return ring[(i + (step == Step::next ? 1 : ring.size() - 1)) % ring.size()];
    }
    }
    return nullptr;
}

void Navigator::moveSelection(Step step)
{
    if (FSNode* to = stepFrom(selected_, focus_, step))
        setSelected(to);
}
