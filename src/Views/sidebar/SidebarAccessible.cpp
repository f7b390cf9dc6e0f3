/*
 * Gives assistive technology its view of the sidebar. Qt asks the factory for an interface by
 * class name and gets one for the sidebar or for a row. Both interfaces rely on keyboardRow(), so
 * the sidebar's focused child and the row that reports itself focused cannot disagree.
 */
#include "Views/sidebar/SidebarAccessible.h"

#include "Views/sidebar/SidebarView.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

SidebarView* sidebarOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* sidebar = qobject_cast<SidebarView*>(w))
            return sidebar;
    return nullptr;
}

// The sidebar keeps the keyboard while Up and Down move along its rows: its focus is the row.
class SidebarInterface : public QAccessibleWidget {
public:
    explicit SidebarInterface(SidebarView* view) : QAccessibleWidget(view) {}
    // Keyboard focus stays on the sidebar widget itself, so Qt's own answer would not name a row;
    // it serves only when no row is chosen.
    QAccessibleInterface* focusChild() const override
    {
        if (SidebarRow* row = static_cast<SidebarView*>(widget())->keyboardRow())
            return QAccessible::queryAccessibleInterface(row);
        return QAccessibleWidget::focusChild();
    }
};

class RowInterface : public QAccessibleWidget {
public:
    explicit RowInterface(SidebarRow* row) : QAccessibleWidget(row, QAccessible::ListItem) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.focusable = true;
        const SidebarView* sidebar = sidebarOf(widget());
        // keyboardRow() is null while the sidebar lacks focus, so no row then claims focus or
        // selection.
        const bool chosen = sidebar && sidebar->keyboardRow() == widget();
        s.focused = chosen;
        s.selected = chosen;
        return s;
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // Qt tries an object's class name and then its base classes' names, so null here lets it go on
    // to its own interfaces.
    if (className == QLatin1String(SidebarView::staticMetaObject.className()))
        return new SidebarInterface(static_cast<SidebarView*>(object));
    if (className == QLatin1String(SidebarRow::staticMetaObject.className()))
        return new RowInterface(static_cast<SidebarRow*>(object));
    return nullptr;
}

} // namespace

void installSidebarAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}
