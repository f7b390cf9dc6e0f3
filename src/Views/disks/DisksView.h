#pragma once
// The start screen: the mounted volumes and the scanned folders with their scans, the
// buttons that start, cancel, show and forget scans, and a drop target for folders
// (scanned) and scan files (opened).

#include "Model/session/AppModel.h"
#include "Model/session/Services.h"
#include "Views/disks/DiskRows.h"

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
class PillButton;
class ToastView;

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
// Opens the help page, or says in a notice why it cannot.
void openHelp(AppModel& model, const QUrl& page);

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
    // The row of the scan `key` names (ScanKey: a walked scan's path, or an import's key).
    DiskRow* row(const QString& key) const;
    bool dropHover() const { return dropHover_; }
    ScanFolderButton* scanFolderButton() const { return scanFolder_; }
    QAbstractButton* refreshButton() const { return refresh_; }
    MakerCredit* credit() const { return credit_; }
    ToastView* toast() const { return toast_; }
    // Dropped items still being checked off the main thread.
    int dropsInCheck() const { return dropsInCheck_; }

    // How long a dropped item has to say whether it is a folder or a file.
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
    // What a dropped item turned out to be.
    struct Dropped {
        enum class Kind { folder, file };
        Kind kind;
        QString folder;     // a folder: its real path
        std::string file;   // a file: its path's bytes
    };
    void takeDropped(const QString& path, std::string native);
    void settleDrop(DropCheck& check, const std::optional<Dropped>& dropped);

    AppModel& model_;
    Desktop& desktop_;
    bool dropHover_ = false;
    QScrollArea* scroll_ = nullptr;
    QWidget* panel_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    ScanFolderButton* scanFolder_ = nullptr;
    QAbstractButton* refresh_ = nullptr;
    MakerCredit* credit_ = nullptr;
    ToastView* toast_ = nullptr;
    std::vector<DiskRow*> rows_;
    int dropsInCheck_ = 0;
};
