/*
 * Shows the model's toast as a capsule that fades in and out over its parent. A toast change runs
 * follow(), which sizes, places and raises the widget and then animates the opacity effect; the
 * widget is hidden once a fade-out has finished. The parent's resize events, seen through an event
 * filter, place it again.
 */
#include "Views/controls/ToastView.h"

#include "Model/session/AppModel.h"
#include "Views/controls/Style.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>

#include <cmath>

ToastView::ToastView(AppModel& model, QWidget* screen) : QWidget(screen), model_(model)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGraphicsEffect(opacity_ = new QGraphicsOpacityEffect(this));
    opacity_->setOpacity(0);
    fade_ = new QPropertyAnimation(opacity_, "opacity", this);
    fade_->setDuration(200);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    // Runs after fades in both directions; showing_ tells them apart, so a notice that has just
    // appeared is not hidden.
    connect(fade_, &QPropertyAnimation::finished, this, [this] {
        if (!showing_)
            hide();
    });
    hide();
    screen->installEventFilter(this);
    connect(&model_, &AppModel::toastChanged, this, &ToastView::follow);
    follow();
}

void ToastView::follow()
{
    const auto& message = model_.toast();
    showing_ = message.has_value();
    if (message) {
        // Without a message text_ keeps the old words, which paintEvent still needs during the
        // fade-out.
        text_ = *message;
        // This must be the font paintEvent uses, or the text would not fit; the 32 added to its
        // width leaves 16 on either side.
        const QFontMetricsF metrics(systemFont(12.5, QFont::Medium));
        resize(int(std::ceil(metrics.horizontalAdvance(text_) + 32)), int(std::ceil(metrics.height() + 18)));
        place();
        show();
        raise();
        update();
    }
    // Nothing is on screen to fade, as at construction without a toast.
    if (!message && isHidden())
        return;
    fade_->stop();
    // Starting from the present opacity lets a change in mid-fade turn round without a jump.
    fade_->setStartValue(opacity_->opacity());
    fade_->setEndValue(message ? 1.0 : 0.0);
    fade_->start();
}

void ToastView::place()
{
    const QWidget* screen = parentWidget();
    // On a screen 600 high a notice 34 high gets y = 600 - 74 - 34 = 492.
    move((screen->width() - width()) / 2, screen->height() - 74 - height());
}

bool ToastView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void ToastView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, qRound(0.75 * 255)));
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.setPen(Qt::white);
    p.setFont(systemFont(12.5, QFont::Medium));
    p.drawText(QRectF(rect()), Qt::AlignCenter, text_);
}
