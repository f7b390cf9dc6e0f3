// The sidebar from the keyboard: Up and Down choose a row (the chart lifts its segment, as
// when the pointer is on the row; the smaller-objects row is chosen too), Enter acts on it as
// a click does.
#include "Views/sidebar/SidebarView.h"

#include "Model/session/AppModel.h"
#include "Views/controls/Style.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace {

// A row the keyboard can land on: an item, or the smaller objects a click opens.
bool choosable(const SidebarItem& item) { return AppModel::isItem(item.node) || item.smallerOf; }

} // namespace

// The row chosen from the keyboard: the item the chart lifts, or else the smaller-objects
// row chosen last, which lifts nothing in the chart.
int SidebarView::chosenRow(const std::vector<SidebarRow*>& choices) const
{
    const FSNode* highlighted = model_.navigator().highlighted();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const SidebarItem& item = choices[i]->item();
        if (highlighted ? item.node == highlighted : item.smallerOf && item.smallerOf == chosenSmaller_)
            return int(i);
    }
    return -1;
}

void SidebarView::choose(const SidebarItem& item)
{
    chosenSmaller_ = item.node ? nullptr : item.smallerOf;
    model_.navigator().setHighlighted(item.node);
    markChosenSmaller();
    announceChosen();
}

SidebarRow* SidebarView::keyboardRow() const
{
    if (!hasFocus())
        return nullptr;
    std::vector<SidebarRow*> choices;
    for (SidebarRow* r : rows())
        if (choosable(r->item()))
            choices.push_back(r);
    const int index = chosenRow(choices);
    return index < 0 ? nullptr : choices[std::size_t(index)];
}

// The keyboard stays on the sidebar, so the row it chose is told as the focus moving to it:
// an item (the chart lifts it) and the smaller objects (which lift nothing) alike.
void SidebarView::announceChosen()
{
    if (SidebarRow* row = keyboardRow()) {
        QAccessibleEvent focus(row, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void SidebarView::markChosenSmaller()
{
    if (model_.navigator().highlighted())
        chosenSmaller_ = nullptr;
    for (SidebarRow* r : rows()) {
        r->setChosen(chosenSmaller_ && r->item().smallerOf == chosenSmaller_);
        r->update();
    }
}

void SidebarView::keyPressEvent(QKeyEvent* event)
{
    std::vector<SidebarRow*> choices;
    for (SidebarRow* r : rows())
        if (choosable(r->item()))
            choices.push_back(r);
    const int index = chosenRow(choices);
    const auto chooseAt = [&](int i) {
        if (!choices.empty())
            choose(choices[std::size_t(std::clamp(i, 0, int(choices.size()) - 1))]->item());
    };
    switch (event->key()) {
    case Qt::Key_Down:
        chooseAt(index + 1);
        return;
    case Qt::Key_Up:
        chooseAt(index < 0 ? 0 : index - 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (index >= 0)
            act(choices[std::size_t(index)]->item());
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// As a click on the row does: a folder is zoomed into, a file selected, the smaller objects listed.
void SidebarView::act(const SidebarItem& item)
{
    if (item.smallerOf) {
        model_.smallItems().read(item.smallerOf, item.small);
        return;
    }
    Navigator& nav = model_.navigator();
    if (item.node->isDir())
        nav.navigate(item.node, Navigator::History::record, Navigator::Motion::animated);
    else
        nav.setSelected(item.node);
}

void SidebarView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void SidebarView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // The row chosen from the keyboard stops being lifted once the keyboard is elsewhere.
    if (model_.navigator().highlighted() && !underMouse())
        model_.navigator().setHighlighted(nullptr);
    chosenSmaller_ = nullptr;
    markChosenSmaller();
    update();
}

void SidebarView::paintEvent(QPaintEvent*)
{
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(qcolor(Palette::accent, 0.8), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
}
