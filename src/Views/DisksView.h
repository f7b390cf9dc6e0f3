#pragma once
// The start screen: the mounted volumes and the scanned folders with their scans, the
// buttons that start, cancel, show and forget scans, and a drop target for folders.

#include "Model/AppModel.h"
#include "Model/Services.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QLabel;

class QScrollArea;
class QVBoxLayout;
class AccessBanner;
class CapacityView;
class LoadingSaved;
class PillButton;
class ScanProgressView;
class ToastView;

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
    DiskRow(AppModel& model, Desktop& desktop, QString path, std::optional<VolumeInfo> volume, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
    const std::optional<VolumeInfo>& volumeInfo() const { return volume_; }
    void replaceVolume(const VolumeInfo& volume);

private:
    std::shared_ptr<ScanResult> result() const;
    void rebuildTrailing();
    void updateTrailing();
    void fillMenu(QMenu& menu);

    AppModel& model_;
    Desktop& desktop_;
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

// The row of a scanned folder, or of a folder whose first scan is running.
class FolderRow : public DiskRow {
    Q_OBJECT
public:
    FolderRow(AppModel& model, Desktop& desktop, const QString& path, QWidget* parent = nullptr);
};

// "Scan Folder…" joined to a menu of the user's standard folders; unavailable while any
// scan runs.
class ScanFolderButton : public QWidget {
    Q_OBJECT
public:
    explicit ScanFolderButton(AppModel& model, QWidget* parent = nullptr);

    struct Place {
        QString title;
        QString path;
    };
    // Home and those of Desktop, Documents, Downloads, Music, Pictures and Videos that
    // exist, in that order.
    static std::vector<Place> places();

    PillButton* pill() const { return pill_; }
    ChevronMenuButton* menuButton() const { return menuButton_; }

private:
    PillButton* pill_;
    ChevronMenuButton* menuButton_;
};

// "Free from Orbisight ↗": a link to the maker's page.
class MakerCredit : public QWidget {
    Q_OBJECT
public:
    explicit MakerCredit(QWidget* parent = nullptr);

    static QUrl page();
    bool hovered() const { return hovered_; }
    QColor nameColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // The link was clicked.
    void activated(const QUrl& page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool hovered_ = false;
    bool pressed_ = false;
};

class DisksView : public QWidget {
    Q_OBJECT
public:
    static constexpr double columnWidth = 820;
    static constexpr double sidePadding = 36;

    DisksView(AppModel& model, Desktop& desktop, QWidget* parent = nullptr);

    // The rows in list order.
    const std::vector<DiskRow*>& rows() const { return rows_; }
    DiskRow* row(const QString& path) const;
    bool dropHover() const { return dropHover_; }
    AccessBanner* banner() const { return banner_; }
    ScanFolderButton* scanFolderButton() const { return scanFolder_; }
    QAbstractButton* refreshButton() const { return refresh_; }
    MakerCredit* credit() const { return credit_; }
    ToastView* toast() const { return toast_; }
    // Dropped items still being checked off the main thread.
    int dropsInCheck() const { return dropsInCheck_; }

    // How long a dropped item has to say whether it is a folder.
    static constexpr double dropCheckSeconds = 2.0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct DropCheck;
    void syncList();
    void setDropHover(bool hover);
    void scanIfFolder(const QString& path);
    void settleDrop(DropCheck& check, const std::optional<QString>& folder);

    AppModel& model_;
    Desktop& desktop_;
    bool dropHover_ = false;
    QScrollArea* scroll_ = nullptr;
    QWidget* panel_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    AccessBanner* banner_ = nullptr;
    ScanFolderButton* scanFolder_ = nullptr;
    QAbstractButton* refresh_ = nullptr;
    MakerCredit* credit_ = nullptr;
    ToastView* toast_ = nullptr;
    std::vector<DiskRow*> rows_;
    int dropsInCheck_ = 0;
};
