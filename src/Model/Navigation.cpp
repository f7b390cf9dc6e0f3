// Focus navigation, the zoom and intro animations, and node colours outside the chart.
#include "Model/AppModel.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

// The smallest width used as a divisor; an anchor no wider than this gets no animation.
constexpr double tiny = 1e-12;

int depthOf(const FSNode* n)
{
    int depth = 0;
    for (const FSNode* p = n->parent(); p; p = p->parent())
        ++depth;
    return depth;
}


} // namespace

// Makes another folder the focus. A target inside a detached item is first swapped for its nearest
// ancestor outside; a file or the present focus then changes nothing, not even the history.
void AppModel::navigate(FSNode* target, bool record, bool animated)
{
    if (!focus_ || !target)
        return;
    FSNode* old = focus_;
    while (target->insideDetached() && target->parent())
        target = target->parent();
    if (!target->isDir() || target == old)
        return;

    if (record) {
        // Going somewhere new cuts off the way forward: with A, B, C at index 0, a move to D
        // leaves A, D at index 1.
        std::vector<FSNode*> kept(history_.begin(), history_.begin() + std::min<std::size_t>(std::size_t(historyIndex_) + 1, history_.size()));
        kept.push_back(target);
        replace(history_, std::move(kept), &AppModel::historyChanged);
        assign(historyIndex_, int(history_.size()) - 1, &AppModel::historyIndexChanged);
    }
    // Worked out before the focus changes, since color() can fall back on the old focusColor_.
    const Rgb colour = target->parent() ? color(target, target->parent(), 0) : Palette::white;
    std::optional<Transition> next = animated ? makeTransition(old, target) : std::nullopt;

    assign(hovered_, std::optional<HoverTarget>(), &AppModel::hoveredChanged);
    replace(highlighted_, static_cast<FSNode*>(nullptr), &AppModel::highlightedChanged);
    replace(focus_, target, &AppModel::focusChanged);
    assign(focusColor_, colour, &AppModel::focusColorChanged);
    replace(transition_, next, &AppModel::transitionChanged);
    if (next) {
        QPointer<AppModel> self(this);
        const QUuid id = next->id;
        // A newer zoom has another id, so the timer of an earlier one leaves it running.
        services_.scheduler.after(next->duration + zoomGrace, [self, id] {
            if (self && self->transition_ && self->transition_->id == id)
                self->replace(self->transition_, std::optional<Transition>(), &AppModel::transitionChanged);
        });
    }
    bumpTreeVersion();
}

void AppModel::goBack()
{
    if (historyIndex_ < 1)
        return;
    // The index moves here and navigate() is told not to record, which keeps the entries ahead for
    // goForward().
    assign(historyIndex_, historyIndex_ - 1, &AppModel::historyIndexChanged);
    navigate(history_[std::size_t(historyIndex_)], false, true);
}

void AppModel::goForward()
{
    if (!canGoForward())
        return;
    assign(historyIndex_, historyIndex_ + 1, &AppModel::historyIndexChanged);
    navigate(history_[std::size_t(historyIndex_)], false, true);
}

// Describes the zoom from a to b inside their nearest common ancestor. Zooming into a subfolder,
// that is a itself; between two siblings, it is their parent. Without a common ancestor, a size or
// a usable range there is no animation, and the caller changes focus at once.
std::optional<Transition> AppModel::makeTransition(FSNode* a, FSNode* b) const
{
    std::unordered_set<const FSNode*> above;
    for (const FSNode* n = a; n; n = n->parent())
        above.insert(n);
    FSNode* root = b;
    while (root && !above.count(root))
        root = root->parent();
    if (!root || root->size() <= 0)
        return std::nullopt;
    const auto rA = a->range(root), rB = b->range(root);
    if (!rA || !rB)
        return std::nullopt;
    const int dA = depthOf(a) - depthOf(root), dB = depthOf(b) - depthOf(root);
    // The deeper folder's range is the anchor: the one about to fill the circle when zooming in,
    // the one leaving it when zooming out.
    const auto anchor = dA <= dB ? *rB : *rA;
    if (anchor.second - anchor.first <= tiny)
        return std::nullopt;
    Transition t;
    t.id = QUuid::createUuid();
    t.from = a;
    t.to = b;
    t.root = root;
    t.start = services_.scheduler.now();
    t.duration = zoomSeconds;
    t.v0 = {rA->first, std::max(rA->second - rA->first, tiny), double(dA)};
    t.v1 = {rB->first, std::max(rB->second - rB->first, tiny), double(dB)};
    t.anchor = anchor;
    return t;
}

std::optional<RenderFrame> AppModel::frame(Instant at) const
{
    if (!focus_)
        return std::nullopt;
    double intro = 1;
    if (introStart_) {
        const double x = std::max(secondsBetween(*introStart_, at) / introSeconds, 0.0);
        if (x < 1)
            intro = x;
    }
    const RenderFrame still{focus_, ViewSpec{0, 1, 0}, 1, nullptr, focus_, intro};
    if (!transition_)
        return still;
    const Transition& tr = *transition_;
    double p = secondsBetween(tr.start, at) / tr.duration;
    // The still frame takes over at the end of the duration, even while transition_ waits for its
    // timer.
    if (p >= 1)
        return still;
    if (!(p >= 0))
        p = 0;
    const double e = p < 0.5 ? 4 * p * p * p : 1 - std::pow(2 - 2 * p, 3) / 2;
    // Both ends of the anchor move linearly across the screen.
    auto [a0, a1] = tr.anchor;
    auto across = [&](double a) {
        const double u = (a - tr.v0.s) / tr.v0.z, w = (a - tr.v1.s) / tr.v1.z;
        return u + e * (w - u);
    };
    const double q0 = across(a0), q1 = across(a1);
    const double z = (a1 - a0) / std::max(q1 - q0, tiny);
    const ViewSpec view{a0 - q0 * z, z, tr.v0.d + e * (tr.v1.d - tr.v0.d)};
    return RenderFrame{tr.root, view, e, tr.from, tr.to, intro};
}

// Folders get their colour from their place in relativeTo, files from their ring alone. Without a
// range, or for relativeTo itself, the result is focusColor_.
Rgb AppModel::color(const FSNode* n, const FSNode* relativeTo, double lift) const
{
    if (n->kind() == FSNode::Kind::hidden)
        return Palette::hiddenColor(lift);
    const auto span = n == relativeTo ? std::nullopt : n->range(relativeTo);
    if (!span)
        return focusColor_;
    // A direct child of relativeTo is in ring 0.
    const double ring = depthOf(n) - depthOf(relativeTo) - 1;
    if (n->isDir())
        return Palette::folder((span->first + span->second) * 0.5 * 360 + 90, ring, lift);
    return Palette::file(ring, lift);
}

// Items in the focused folder are coloured relative to it; others relative to their own parent, as
// they have no place in the focus.
Rgb AppModel::sidebarColor(const FSNode* n) const
{
    if (!focus_)
        return Rgb::white(0.5);   // the standard grey
    if (n->isDescendant(focus_))
        return color(n, focus_, 0);
    if (n->parent())
        return color(n, n->parent(), 0);
    return Palette::white;
}
