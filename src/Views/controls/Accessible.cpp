/*
 * Presents the ring chart to assistive technology through Qt's accessibility interfaces. The
 * chart's interface keeps a flat list of the segments drawn and makes a child interface for a
 * segment when one is asked for. List and children belong to one pair of focus and tree version:
 * the chart compares that pair before it uses the list and drops both when it has changed, while a
 * child checks the same pair to tell whether it is still valid. Selection changes are announced on
 * the chart, with the segment given by its index in that list.
 */
#include "Views/controls/Accessible.h"

#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"
#include "Views/chart/Sunburst.h"
#include "Views/chart/SunburstView.h"

#include <QCoreApplication>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <cmath>
#include <unordered_map>

QString spokenItem(const FSNode* node, const FSNode* whole)
{
    if (!node)
        return {};
    const QString kind = node->kind() == FSNode::Kind::hidden ? QCoreApplication::translate("Accessible", "space the scan could not reach")
                         : node->isDir()                      ? QCoreApplication::translate("Accessible", "folder")
                                                              : QCoreApplication::translate("Accessible", "file");
    QString spoken = node->displayName() + QStringLiteral(", ") + kind + QStringLiteral(", ") + Fmt::size(node->size());
    // The share is left out without a whole, for the whole itself and for a whole of size zero,
    // which would divide by zero. An item of 50 in a whole of 400 is 12.5 percent and is spoken as
    // 13.
    if (whole && whole != node && whole->size() > 0) {
        const double percent = 100.0 * double(node->size()) / double(whole->size());
        // Tested before rounding, so 0.7 percent is "under 1 %" and not 1 %.
        const QString share = percent < 1 ? QCoreApplication::translate("Accessible", "under 1 %")
                                           : QCoreApplication::translate("Accessible", "%1 %", "a share in percent").arg(std::lround(percent));
        spoken += QStringLiteral(", ") + QCoreApplication::translate("Accessible", "%1 of %2", "a share of a folder").arg(share, whole->displayName());
    }
    return spoken;
}

namespace {

class ChartInterface;

// One segment of the chart. It belongs to the chart's view of one focus at one tree
// version; once the chart shows something else it is no longer valid.
class SegmentInterface : public QAccessibleInterface {
public:
    // Holds plain pointers into the tree. The methods that read through node_ check isValid()
    // first, since a node kept from an earlier tree version may be gone.
    SegmentInterface(ChartInterface* chart, FSNode* node, const FSNode* focus, int version)
        : chart_(chart), node_(node), focus_(focus), version_(version) {}

    bool isValid() const override;
    // A segment is no QObject. It is reached through its parent, and events about it name the
    // chart and a child index.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    QAccessible::State state() const override;

    FSNode* node() const { return node_; }

private:
    ChartInterface* chart_;
    FSNode* node_;
    const FSNode* focus_;   // the view it was drawn in
    int version_;
};

// The ring chart: a tree whose items are the segments a still view of the focus draws,
// ring by ring round the circle.
class ChartInterface : public QAccessibleWidget {
public:
    explicit ChartInterface(SunburstView* view) : QAccessibleWidget(view, QAccessible::Tree), view_(view) {}
    // The segments point back to this chart without owning it, so they have to leave Qt's registry
    // before it goes.
    ~ChartInterface() override { forget(); }

    SunburstView* view() const { return view_; }
    // Null once the view has been destroyed, as view_ is a QPointer; callers test for that.
    AppModel* model() const { return view_ ? &view_->model() : nullptr; }
    // Whether the chart still shows the view of `focus` at tree version `version`.
    bool shows(const FSNode* focus, int version) const
    {
        return view_ && model()->navigator().focus() == focus && model()->treeVersion() == version;
    }

    int childCount() const override { return int(segments().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const auto& s = segments();
        return index >= 0 && index < int(s.size()) ? interfaceFor(s[std::size_t(index)]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The cast also yields null for a null child or an interface of another kind, and both
        // give -1.
        const auto* segment = dynamic_cast<const SegmentInterface*>(child);
        if (!segment)
            return -1;
        const auto& s = segments();
        const auto at = std::find(s.begin(), s.end(), segment->node());
        return at == s.end() ? -1 : int(at - s.begin());
    }
    int indexOfNode(const FSNode* node) const
    {
        const auto& s = segments();
        const auto at = std::find(s.begin(), s.end(), node);
        return at == s.end() ? -1 : int(at - s.begin());
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (!view_ || !model())
            return nullptr;
        const auto hit = Sunburst::hit(view_->mapFromGlobal(QPointF(x, y)), QSizeF(view_->size()), model()->navigator().focus());
        return hit && hit->kind() == HoverTarget::Kind::node ? interfaceFor(hit->subject()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        if (!model() || !view_->hasFocus())
            return nullptr;
        FSNode* selected = model()->navigator().selected();
        // A selected node that is not among the drawn segments is not reported as the focus.
        return indexOfNode(selected) >= 0 ? interfaceFor(selected) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        const FSNode* focus = model() ? model()->navigator().focus() : nullptr;
        if (t == QAccessible::Name)
            return focus ? QCoreApplication::translate("Accessible", "Ring chart of %1").arg(focus->displayName())
                         : QCoreApplication::translate("Accessible", "Ring chart");
        if (t == QAccessible::Description)
            return focus ? spokenItem(focus, nullptr) : QString();
        return QAccessibleWidget::text(t);
    }

    // The segment's bounding box on the screen. The node's range is taken as fractions of a full
    // turn and its ring from its depth: a child of the focus is in ring 0, a grandchild in ring 1.
    // Without a range the result is an empty rectangle.
    QRect segmentRect(const FSNode* node) const
    {
        const FSNode* focus = model() ? model()->navigator().focus() : nullptr;
        const auto range = focus ? node->range(focus) : std::nullopt;
        if (!range)
            return {};
        int ring = -1;
        for (const FSNode* n = node; n && n != focus; n = n->parent())
            ++ring;
        const RingGeometry g(QSizeF(view_->size()));
        QRectF box;
        // Nine angles are sampled on the inner and outer arc, because the four corners alone would
        // miss the bulge between them. For a range of 0 to 0.25 the samples are 11.25 degrees
        // apart.
        for (int i = 0; i <= 8; ++i) {
            const double a = (range->first + (range->second - range->first) * i / 8.0) * 2 * M_PI;
            for (double r : {g.boundary(ring), g.boundary(ring + 1)}) {
                const QPointF p(g.center.x() + r * std::cos(a), g.center.y() + r * std::sin(a));
                // Points are added as 1 by 1 rectangles because united() disregards a null
                // rectangle, and a rectangle of no size is null.
                box = box.isNull() ? QRectF(p, QSizeF(1, 1)) : box.united(QRectF(p, QSizeF(1, 1)));
            }
        }
        return QRect(view_->mapToGlobal(box.topLeft().toPoint()), box.size().toSize());
    }

private:
    // The drawn segments, ring by ring, each ring round the circle from the top.
    const std::vector<FSNode*>& segments() const
    {
        refresh();
        return segments_;
    }
    // Rebuilds the list when the focus or the tree version differs from the last one seen. The
    // same focus at a new version counts as a new view, since its nodes may have changed. Without
    // a model the pair is null and -1, which is also the initial state, and the list is empty.
    void refresh() const
    {
        AppModel* m = model();
        FSNode* focus = m ? m->navigator().focus() : nullptr;
        const int version = m ? m->treeVersion() : -1;
        if (focus == focus_ && version == version_)
            return;
        // The old children were made for the previous pair, so they are dropped before the new one
        // is stored.
        forget();
        focus_ = focus;
        version_ = version;
        segments_.clear();
        if (!focus)
            return;
        // Goes down breadth first. The focus starts the walk but is not a segment itself: with
        // children A and B, and A1 under A, the list becomes A, B, A1. A ring without drawn
        // children ends the loop.
        std::vector<FSNode*> ring{focus};
        while (!ring.empty()) {
            std::vector<FSNode*> next;
            for (FSNode* n : ring)
                for (FSNode* c : n->children()) {
                    // Stops at the first child that is not drawn, so it relies on the undrawn
                    // children coming last among their siblings.
                    if (!Navigator::drawnIn(c, focus))
                        break;
                    next.push_back(c);
                }
            segments_.insert(segments_.end(), next.begin(), next.end());
            ring = std::move(next);
        }
    }
    QAccessibleInterface* interfaceFor(FSNode* node) const
    {
        // A new entry starts as 0, which stands for not yet registered. Registering hands the
        // segment to Qt, and later calls for the same node return the same interface.
        auto& id = ids_[node];
        if (!id) {
            auto* segment = new SegmentInterface(const_cast<ChartInterface*>(this), node, focus_, version_);
            id = QAccessible::registerAccessibleInterface(segment);
        }
        return QAccessible::accessibleInterface(id);
    }
    // Deletes the segment interfaces as well as their registrations, so pointers handed out
    // earlier must not be used after this.
    void forget() const
    {
        for (const auto& [node, id] : ids_)
            QAccessible::deleteAccessibleInterface(id);
        ids_.clear();
    }

    QPointer<SunburstView> view_;
    // The interface's queries are const, so the cache they fill on demand has to be mutable.
    mutable FSNode* focus_ = nullptr;
    mutable int version_ = -1;
    mutable std::vector<FSNode*> segments_;
    mutable std::unordered_map<FSNode*, QAccessible::Id> ids_;
};

bool SegmentInterface::isValid() const
{
    return chart_->shows(focus_, version_);
}

QWindow* SegmentInterface::window() const
{
    return chart_->view() ? chart_->view()->window()->windowHandle() : nullptr;
}

QAccessibleInterface* SegmentInterface::parent() const
{
    return chart_;
}

QString SegmentInterface::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    if (t == QAccessible::Name)
        return spokenItem(node_, chart_->model()->navigator().focus());
    if (t == QAccessible::Value)
        return Fmt::size(node_->size());
    return {};
}

QRect SegmentInterface::rect() const
{
    return isValid() ? chart_->segmentRect(node_) : QRect();
}

QAccessible::State SegmentInterface::state() const
{
    QAccessible::State s;
    // An outdated segment reports just that it is invalid; the lines below would read its node.
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    s.selectable = true;
    s.focusable = true;
    const bool selected = chart_->model()->navigator().selected() == node_;
    s.selected = selected;
    // Selected and focused differ: the segment has the focus only while the chart holds the
    // keyboard, in agreement with focusChild().
    s.focused = selected && chart_->view()->hasFocus();
    s.expandable = node_->isDir();
    return s;
}

// Qt asks with the class name of the object and then those of its base classes; null leaves the
// choice to others. The static_cast relies on the name having matched.
QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("SunburstView") && object && object->isWidgetType())
        return new ChartInterface(static_cast<SunburstView*>(object));
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(factory);
    installed = true;
}

void announceSelection(SunburstView* chart)
{
    if (!QAccessible::isActive())
        return;
    auto* iface = dynamic_cast<ChartInterface*>(QAccessible::queryAccessibleInterface(chart));
    if (!iface)
        return;
    // This also refreshes the list, so the index fits what child() gives when the event is
    // followed up.
    const int index = iface->indexOfNode(chart->model().navigator().selected());
    if (index < 0)
        return;
    QAccessibleEvent selection(chart, QAccessible::Selection);
    selection.setChild(index);
    QAccessible::updateAccessibility(&selection);
    // Without this test a screen reader would be told that the focus is in the chart while the
    // keyboard is elsewhere.
    if (chart->hasFocus()) {
        QAccessibleEvent focus(chart, QAccessible::Focus);
        focus.setChild(index);
        QAccessible::updateAccessibility(&focus);
    }
}
