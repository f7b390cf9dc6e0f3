/*
 * Paints the keyboard focus ring and turns activation keys into clicks on a button. For one
 * keystroke the filter claims the shortcut override, clicks on the press and swallows the release.
 */
#include "Views/controls/FocusRing.h"

#include "Views/controls/Style.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>

void paintFocusRing(QPainter& painter, const QRectF& box, double radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(qcolor(Palette::accent, 0.8), 2));
    painter.setBrush(Qt::NoBrush);
    // Inset by 1, half the pen's width of 2, so that the stroke stays inside the box.
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

bool isActivationKey(const QKeyEvent& event)
{
    const int key = event.key();
    // Keypad Enter arrives with KeypadModifier set, so that flag is masked out before the test.
    return (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space);
}

KeyboardPress::KeyboardPress(QAbstractButton* button) : QObject(button), button_(button)
{
    button->installEventFilter(this);
}

bool KeyboardPress::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != button_)
        return false;
    // Accepting the override makes Qt deliver the key as an ordinary KeyPress instead of firing a
    // shortcut.
    if (event->type() == QEvent::ShortcutOverride && isActivationKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && isActivationKey(*static_cast<QKeyEvent*>(event))) {
        // A held key clicks once; its repeats are swallowed without a click.
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
            button_->click();
        return true;
    }
    if (event->type() == QEvent::KeyRelease && isActivationKey(*static_cast<QKeyEvent*>(event)))
        return true;   // the press already clicked
    return false;
}
