#pragma once

#include <QString>
#include <QWidget>

class AppModel;
class QGraphicsOpacityEffect;
class QPropertyAnimation;

// The passing notice: the model's `toast` in white on a black capsule, centred 74 points
// above the bottom edge of the screen it lies over. Each screen has one, so a notice raised
// while the disks screen shows (a deletion ending after the user left the map) is seen.
class ToastView : public QWidget {
    Q_OBJECT
public:
    ToastView(AppModel& model, QWidget* screen);

    // The text shown, or last shown while it fades out.
    const QString& text() const { return text_; }
    // Whether a notice is on screen (not fading out).
    bool showing() const { return showing_; }

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void place();

    AppModel& model_;
    QString text_;
    bool showing_ = false;
    QGraphicsOpacityEffect* opacity_;
    QPropertyAnimation* fade_;
};
