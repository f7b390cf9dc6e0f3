#pragma once

#include <QAbstractButton>
#include <QPainterPath>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class AppModel;
class FSNode;

// Where a crumb sits in the row: the first one has no crumb before it.
enum class CrumbPosition { first, inner };

// An arrow-shaped tab: a point 7 deep on the right; on the left a notch 7 deep that
// receives the previous crumb's point, or rounded corners (radius 4) for the first crumb.
QPainterPath crumbPath(const QRectF& rect, CrumbPosition position);

// Which entries of a focus's ancestry (root first) get crumbs: all of them, or for more
// than 6 the root, a gap (null) and the last 4.
std::vector<FSNode*> crumbEntries(const std::vector<FSNode*>& ancestry);

// One crumb: a tab with a one-line title that runs `action` when clicked.
class Crumb : public QAbstractButton {
    Q_OBJECT
public:
    using Position = CrumbPosition;
    // The focus folder's crumb, or another.
    enum class Role { current, other };
    // The accent-filled crumb that leaves the map, or a plain one.
    enum class Emphasis { primary, plain };

    Crumb(QString title, Position position, Role role, Emphasis emphasis, std::function<void()> action,
          QWidget* parent = nullptr);

    QString title() const { return text(); }
    bool isFirst() const { return position_ == Position::first; }
    bool isCurrent() const { return role_ == Role::current; }
    bool isPrimary() const { return emphasis_ == Emphasis::primary; }
    bool isHovered() const { return hover_; }
    // The fill of the tab in its present state.
    QColor fillColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    double leading() const { return isFirst() ? 10 : 14; }
    Position position_;
    Role role_;
    Emphasis emphasis_;
    bool hover_ = false;
};

// The strip across the top of the map screen: back and forward, "Disks and Folders", one
// crumb per folder from the scan's root to the focus, and an empty area that moves the
// window when dragged.
class BreadcrumbBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 40;

    explicit BreadcrumbBar(AppModel& model, QWidget* parent = nullptr);

    QAbstractButton* backButton() const { return back_; }
    QAbstractButton* forwardButton() const { return forward_; }
    // Every crumb, "Disks and Folders" first.
    std::vector<Crumb*> crumbs() const;
    // Their titles, in order.
    QStringList crumbTitles() const;
    // The first crumb with this title, or null.
    Crumb* crumb(const QString& title) const;
    // The space right of the crumbs that drags the window.
    QWidget* dragArea() const { return dragArea_; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void rebuildCrumbs();
    void updateButtons();
    void layoutRow();

    AppModel& model_;
    QAbstractButton* back_;
    QAbstractButton* forward_;
    Crumb* disks_;
    std::vector<QPointer<Crumb>> path_;
    QWidget* dragArea_;
};
