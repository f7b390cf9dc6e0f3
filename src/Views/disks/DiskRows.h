#pragma once
// The rows of the disks screen: a volume or a scanned folder, with what can be done with
// its scan on the right, and the chevron button that opens a row's menu.

#include "Model/session/AppModel.h"
#include "Model/session/Services.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CapacityView;
class QLabel;
class LoadingSaved;
class PillButton;
class ScanProgressView;

// A borderless "chevron.down" button that opens a menu filled at the moment of the click,
// so its items always match the model. The menu pops up without blocking.
class ChevronMenuButton : public QAbstractButton {
    Q_OBJECT
public:
    using Fill = std::function<void(QMenu&)>;

    ChevronMenuButton(QSize size, double symbolSize, Fill fill, QWidget* parent = nullptr);

    // A fill behind the chevron with rounded left and right corners.
    void setBackground(const QColor& color, double leftRadius, double rightRadius);
    // The menu opened last, while it is open.
    QMenu* openMenu() const { return menu_; }

    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void popUp();

    QSize size_;
    double symbolSize_;
    Fill fill_;
    std::optional<QColor> background_;
    double leftRadius_ = 0, rightRadius_ = 0;
    QPointer<QMenu> menu_;
};

// One line of the list: icon, name, detail line and, on the right, what can be done with
// the path's scan. The right-hand part follows the model: the running scan's progress, a
// finished scan to show, a saved scan still loading, a saved scan that could not be read,
// or nothing scanned yet.
class DiskRow : public QWidget {
    Q_OBJECT
public:

    static constexpr double iconSize = 42;

    // What the row is of: the model's key of its scan (ScanKey), and the path scanned.
    const QString& key() const { return key_; }
    const QString& path() const { return path_; }
    PathState state() const { return state_; }
    // The right-hand part for the current state.
    QWidget* trailing() const { return trailing_; }
    // The row menu's button; null in states without a menu.
    ChevronMenuButton* menuButton() const { return menuButton_; }
    QString name() const;
    QString detail() const;
    bool dividerAbove() const { return dividerAbove_; }
    void setDividerAbove(bool divider);

    // Reads the model again: state, texts and the right-hand part.
    void sync();

protected:
    DiskRow(AppModel& model, Desktop& desktop, QString key, std::optional<VolumeInfo> volume, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
    // Up and Down go to the row above and below, Enter shows the row's scan or scans it.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    const std::optional<VolumeInfo>& volumeInfo() const { return volume_; }
    void replaceVolume(const VolumeInfo& volume);

private:
    std::optional<ScanSummary> summary() const;
    void rebuildTrailing();
    void updateTrailing();
    void fillMenu(QMenu& menu);

    AppModel& model_;
    Desktop& desktop_;
    const QString key_;
    const QString path_;
    std::optional<VolumeInfo> volume_;   // present for a volume's row
    PathState state_ = PathState::unscanned;
    bool built_ = false;
    bool dividerAbove_ = false;
    QWidget* icon_ = nullptr;
    QWidget* text_ = nullptr;
    QWidget* trailing_ = nullptr;
    QPointer<ChevronMenuButton> menuButton_;
    QPointer<CapacityView> capacity_;
    QPointer<ScanProgressView> progress_;
    QPointer<PillButton> scanButton_;
    QPointer<PillButton> showButton_;
    QPointer<QLabel> sizeLabel_;
};

// The row of a mounted volume.
class VolumeRow : public DiskRow {
    Q_OBJECT
public:
    VolumeRow(AppModel& model, Desktop& desktop, const VolumeInfo& volume, QWidget* parent = nullptr);

    const VolumeInfo& volume() const { return *volumeInfo(); }
    void setVolume(const VolumeInfo& volume) { replaceVolume(volume); }
};

// The row of a scanned folder, of a folder whose first scan is running, or of an import.
class FolderRow : public DiskRow {
    Q_OBJECT
public:
    FolderRow(AppModel& model, Desktop& desktop, const QString& key, QWidget* parent = nullptr);
};
