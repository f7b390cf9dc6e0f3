#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPainterPath>
#include <QRectF>

// A rounded rectangle whose left corners have `leftRadius` and right corners `rightRadius`.
QPainterPath roundedPath(const QRectF& rect, double leftRadius, double rightRadius);

// The rounded push button of the disks screen: a 12.5-point medium label, 14 points of
// padding either side, 26 high, on a fill of `color` that dims to 70 % while pressed.
// With `trailingFlat` the right corners are square so that another part can sit flush.
class PillButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double pillHeight = 26;
    static constexpr double padding = 14;
    static constexpr double radius = 7;

    PillButton(const QString& text, const QColor& color, bool trailingFlat = false, QWidget* parent = nullptr);

    QColor color() const { return color_; }
    bool trailingFlat() const { return trailingFlat_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    bool trailingFlat_;
};
