#pragma once
// What the keyboard's place looks like on the map screen's own controls, and the keys that
// press them.

#include <QObject>
#include <QRectF>

class QAbstractButton;
class QKeyEvent;
class QPainter;

// The accent ring the chart and the sidebar draw while they hold the keyboard, round `box`.
void paintFocusRing(QPainter& painter, const QRectF& box, double radius);
// Enter, Return or Space without a modifier: the keys that press a focused control.
bool isActivationKey(const QKeyEvent& event);

// Lets a button be pressed with Enter and Space while it holds the keyboard, before the
// window's shortcuts on the same keys (Space previews) take them.
class KeyboardPress : public QObject {
public:
    explicit KeyboardPress(QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton* button_;
};
