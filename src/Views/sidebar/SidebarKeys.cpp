// The sidebar from the keyboard: Up and Down choose a row (the chart lifts its segment, as
// when the pointer is on the row), Enter acts on it as a click does.
#include "Views/sidebar/SidebarView.h"

#include "Model/session/AppModel.h"
#include "Views/controls/Style.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

void SidebarView::keyPressEvent(QKeyEvent* event)
{
    std::vector<FSNode*> nodes;
    for (SidebarRow* r : rows())
        if (AppModel::isItem(r->item().node))
            nodes.push_back(r->item().node);
    Navigator& nav = model_.navigator();
    const auto at = std::find(nodes.begin(), nodes.end(), nav.highlighted());
    const int index = at == nodes.end() ? -1 : int(at - nodes.begin());
    const auto choose = [&](int i) {
        if (nodes.empty())
            return;
        nav.setHighlighted(nodes[std::size_t(std::clamp(i, 0, int(nodes.size()) - 1))]);
        for (SidebarRow* r : rows())
            r->update();
    };
    switch (event->key()) {
    case Qt::Key_Down:
        choose(index + 1);
        return;
    case Qt::Key_Up:
        choose(index < 0 ? 0 : index - 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (index >= 0) {
            FSNode* node = nodes[std::size_t(index)];
            if (node->isDir())
                nav.navigate(node, Navigator::History::record, Navigator::Motion::animated);
            else
                nav.setSelected(node);
        }
        return;
    default:
        QWidget::keyPressEvent(event);
    }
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
    for (SidebarRow* r : rows())
        r->update();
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
