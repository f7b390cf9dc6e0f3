/*
 * Builds the start screen and turns what the user does there into calls on the model: clicks on
 * the buttons, picks from the places menu, and items dropped on the window. Model signals lead
 * back to one method, syncList, which matches the row widgets to the model's volumes, folder scans
 * and running scan, and reuses a row where kind and key still agree. A dropped item takes a longer
 * path: a background check finds out what it is, a timer limits the wait, and whichever reports
 * first settles the drop on the main thread. The list panel shares the view's drop flag by
 * reference, so the flag and the panel's repaint have to change together.
 */
#include "Views/disks/DisksView.h"
#include "Views/disks/ServerControls.h"
#include "Views/disks/AdminScanRow.h"

#include "Model/tree/FileUrl.h"
#include "Model/tree/Format.h"
#include "Model/tree/RootPath.h"
#include "Views/controls/Controls.h"
#include "Views/disks/DiskPanels.h"
#include "Views/controls/IconCache.h"
#include "Views/controls/Style.h"
#include "Views/controls/Symbols.h"
#include "Views/controls/ToastView.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <sys/stat.h>
#include <cmath>

namespace {

// Until the project has a public page, the credit links to the installed README.
const QUrl makerPage = QUrl::fromLocalFile(QStringLiteral("/usr/share/doc/orbisight/README.md"));

// The list's rounded panel; its accent border shows that a drop would be taken.
class ListPanel : public QWidget {
public:
    // Takes the flag by reference, not by value: a later change in the view is seen at the next
    // paint, with no setter here. The caller must keep the flag alive as long as the panel can
    // paint, and must ask for the repaint itself.
    explicit ListPanel(const bool& dropHover, QWidget* parent) : QWidget(parent), dropHover_(dropHover) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(qcolor(Palette::panel));
        p.drawRoundedRect(QRectF(rect()), 12, 12);
        // The pen is 2 wide and straddles its path, so the path is moved in by 1 to keep the whole
        // stroke inside the widget. The radius shrinks by the same 1, from 12 to 11, so the border
        // follows the panel's corners.
        if (dropHover_) {
            p.setPen(QPen(qcolor(Palette::accent), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 11, 11);
        }
    }

private:
    const bool& dropHover_;
};

} // namespace

// ---- ScanFolderButton ------------------------------------------------------------------

std::vector<ScanFolderButton::Place> ScanFolderButton::places()
{
    const QString home = QDir::homePath();
    std::vector<Place> out{{tr("Home"), home}};
    // QT_TR_NOOP only marks the words for the translation tools; the lookup happens in the
    // tr(title) call of the loop. The order here is the order of the menu.
    const std::pair<const char*, QStandardPaths::StandardLocation> folders[] = {
        {QT_TR_NOOP("Desktop"), QStandardPaths::DesktopLocation},   {QT_TR_NOOP("Documents"), QStandardPaths::DocumentsLocation},
        {QT_TR_NOOP("Downloads"), QStandardPaths::DownloadLocation}, {QT_TR_NOOP("Music"), QStandardPaths::MusicLocation},
        {QT_TR_NOOP("Pictures"), QStandardPaths::PicturesLocation}, {QT_TR_NOOP("Videos"), QStandardPaths::MoviesLocation},
    };
    for (const auto& [title, location] : folders) {
        // cleanPath makes the comparison with home reliable: "/home/u/" becomes "/home/u" and is
        // recognised as the home folder. A location Qt cannot determine comes back empty and is
        // skipped, as is one that does not exist or is not a folder.
        const QString path = QDir::cleanPath(QStandardPaths::writableLocation(location));
        // A folder the user turned off points at the home folder itself; it is listed once.
        if (path.isEmpty() || path == home || !QFileInfo(path).isDir())
            continue;
        out.push_back({tr(title), path});
    }
    return out;
}

// Both halves work on the same model: the pill opens the folder chooser, the chevron's menu starts
// a scan of a known place directly. Enabling is left to DisksView::syncList, which sets it on the
// whole widget and so on both halves.
ScanFolderButton::ScanFolderButton(AppModel& model, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    pill_ = new PillButton(tr("Scan Folder\u2026"), white(0.12), PillSize::regular, PillCorners::trailingFlat, this);
    AppModel* m = &model;
    connect(pill_, &QAbstractButton::clicked, this, [m] { m->scanFolderPanel(); });
    row->addWidget(pill_);
    menuButton_ = new ChevronMenuButton(QSize(30, int(PillButton::pillHeight)), 9, [m](QMenu& menu) {
        for (const Place& place : places()) {
            // The path is copied for the action, because the vector that places() returned is gone
            // by the time the user picks an entry. The places are looked up when this callback
            // runs, so folders created after the button was built can appear.
            const QString path = place.path;
            menu.addAction(place.title, [m, path] { m->startScan(path); });
        }
        menu.addSeparator();
        menu.addAction(tr("Choose\u2026"), [m] { m->scanFolderPanel(); });
        menu.addAction(tr("Scan as Administrator\u2026"), [m] { m->scanAsAdministratorPanel(); });
    }, this);
    menuButton_->setBackground(white(0.12), 0, PillButton::radius);
    menuButton_->setAccessibleName(tr("Places to scan"));
    row->addWidget(menuButton_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// ---- MakerCredit -----------------------------------------------------------------------

namespace {
// Functions, not constants, for the font and the lead text: namespace constants are set up before
// main, when there is no application object and no translator installed. The name is not
// translated and can be a constant.
QFont creditFont() { return systemFont(12); }
QString creditLead() { return QCoreApplication::translate("MakerCredit", "Free from", "followed by the program's name"); }
const QString creditName = QStringLiteral("Orbisight");
constexpr double creditGap = 4;
constexpr double arrowSize = 9;
}

MakerCredit::MakerCredit(QWidget* parent) : QWidget(parent)
{
    setToolTip(tr("Orbisight is free and keeps your scans on this computer."));
    setAccessibleName(tr("Free from Orbisight: help page"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

QUrl MakerCredit::page() { return makerPage; }

// A local page is looked for first, and a missing one ends here with the path in the notice. Other
// addresses go straight to openUrl, whose false result gives the second notice.
void openHelp(AppModel& model, const QUrl& page)
{
    // A page that is not installed, or no application to show it, is said; the click never
    // just does nothing.
    if (page.isLocalFile() && !QFileInfo::exists(page.toLocalFile()))
        model.flash(QCoreApplication::translate("DisksView", "The help page is not installed (%1).").arg(page.toLocalFile()), 7);
    else if (!QDesktopServices::openUrl(page))
        model.flash(QCoreApplication::translate("DisksView", "Could not open the help page: no application is set to open it."), 7);
}

QColor MakerCredit::nameColor() const { return qcolor(hovered_ ? Palette::text : Palette::accentText); }

// Adds up the same pieces in the same order as paintEvent: lead, gap, name, gap, arrow. With a
// lead of 54.3 and a name of 48.2 that is 54.3 + 4 + 48.2 + 4 + 9 = 119.5, rounded up to 120 so
// the arrow is not cut. A change to one of the two methods needs the same change in the other.
QSize MakerCredit::sizeHint() const
{
    const QFontMetricsF fm(creditFont());
    const double w = fm.horizontalAdvance(creditLead()) + creditGap + fm.horizontalAdvance(creditName) + creditGap
                   + arrowSize;
    return {int(std::ceil(w)), int(std::ceil(fm.height()))};
}

void MakerCredit::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF fm(creditFont());
    p.setFont(creditFont());
    // x is the left edge of the next piece. With a lead 54.3 wide and a name 48.2 wide, the name
    // starts at 58.3 and the arrow at 110.5. Text boxes are 1 wider than measured, as slack for
    // fractional widths.
    double x = 0;
    p.setPen(qcolor(Palette::faint));
    p.drawText(QRectF(x, 0, fm.horizontalAdvance(creditLead()) + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
               creditLead());
    x += fm.horizontalAdvance(creditLead()) + creditGap;
    p.setPen(nameColor());
    p.drawText(QRectF(x, 0, fm.horizontalAdvance(creditName) + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
               creditName);
    x += fm.horizontalAdvance(creditName) + creditGap;
    drawSymbol(p, Symbol::arrowUpRight, QRectF(x, (height() - arrowSize) / 2, arrowSize, arrowSize),
               qcolor(Palette::faint), 1.6);
}

void MakerCredit::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void MakerCredit::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

void MakerCredit::mousePressEvent(QMouseEvent* event)
{
    // Assigned for whichever button goes down, so pressing the right button while the left is held
    // sets this to false and the click is dropped.
    pressed_ = event->button() == Qt::LeftButton;
}

void MakerCredit::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs a left press that began here and a left release still inside the widget;
    // dragging off before letting go cancels it. The flag is cleared before the signal goes out,
    // so a slot starts from a settled state.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click)
        Q_EMIT activated(makerPage);
}

// ---- DisksView -------------------------------------------------------------------------

DisksView::DisksView(AppModel& model, Desktop& desktop, QWidget* parent)
    : QWidget(parent), model_(model), desktop_(desktop)
{
    setAcceptDrops(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addSpacing(12);   // the strip under the window's title bar

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll_, 1);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(int(sidePadding), 0, int(sidePadding), 30);
    centring->setSpacing(0);
    auto* column = new QWidget(content);
    // With a 1200 wide viewport, 1200 - 2 * 36 = 1128 is left inside the margins; the column stops
    // at 820 and the two stretches take 154 each. In a narrower window the 1000 to 1 factors leave
    // the stretches next to nothing.
    column->setMaximumWidth(int(columnWidth));
    // The column takes all the width up to its limit; what is left is shared either side.
    centring->addStretch(1);
    centring->addWidget(column, 1000);
    centring->addStretch(1);

    auto* sections = new QVBoxLayout(column);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(18);

    // Header: the title with the refresh button on its baseline.
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    QLabel* title = styledLabel(tr("Disks and Folders"), systemFont(26, QFont::DemiBold),
                          qcolor(Palette::text), column);
    header->addWidget(title, 0, Qt::AlignBottom);
    header->addStretch(1);
    refresh_ = new SymbolButton(Symbol::arrowClockwise, QSize(22, 22), 16, 1.2, column);
    refresh_->setCursor(Qt::PointingHandCursor);
    refresh_->setToolTip(tr("Refresh disks"));
    refresh_->setAccessibleName(tr("Refresh disks"));
    connect(refresh_, &QAbstractButton::clicked, this, [this] { model_.refreshVolumes(); });
    auto* refreshBox = new QVBoxLayout;
    // The row aligns both items at the bottom, but the title's baseline lies above its bottom edge
    // by the font's descent. A descent of 7 lifts the button by 4; one of 3 or less gives no
    // margin, and max keeps it from going negative.
    const int descent = int(std::round(QFontMetricsF(title->font()).descent()));
    refreshBox->setContentsMargins(0, 0, 0, std::max(0, descent - 3));
    refreshBox->addWidget(refresh_);
    header->addLayout(refreshBox);
    sections->addLayout(header);

    // The panel gets the view's own flag, not a copy. Rows are created later by syncList, as
    // children of this panel and items of list_.
    panel_ = new ListPanel(dropHover_, column);
    list_ = new QVBoxLayout(panel_);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(0);
    sections->addWidget(panel_);
    sections->addWidget(new ServerScanRow(model_, column));
    sections->addWidget(new AdminScanRow(model_, column));

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    scanFolder_ = new ScanFolderButton(model_, column);
    bottom->addWidget(scanFolder_, 0, Qt::AlignVCenter);
    bottom->addWidget(new ScanServerButton(model_, column), 0, Qt::AlignVCenter);
    bottom->addWidget(styledLabel(tr("or drop a folder here"), systemFont(12), qcolor(Palette::faint), column), 0,
                      Qt::AlignVCenter);
    bottom->addStretch(1);
    credit_ = new MakerCredit(column);
    connect(credit_, &MakerCredit::activated, this, [this](const QUrl& url) { openHelp(model_, url); });
    bottom->addWidget(credit_, 0, Qt::AlignVCenter);
    sections->addLayout(bottom);
    sections->addStretch(1);

    scroll_->setWidget(content);
    // The scroll area fills its page with the window colour; the screen paints its own.
    content->setAutoFillBackground(false);

    // The braced list compiles only while its signals have one and the same type, which is why
    // each class has its own loop or connect. A signal with other parameters needs a separate
    // connect.
    for (auto signal : {&AppModel::volumesChanged, &AppModel::folderScansChanged, &AppModel::activeChanged,
                        &AppModel::scansChanged, &AppModel::currentChanged, &AppModel::treeVersionChanged})
        connect(&model_, signal, this, &DisksView::syncList);
    for (auto signal : {&SavedScans::unloadedChanged, &SavedScans::loadingChanged, &SavedScans::unreadableChanged})
        connect(&model_.savedScans(), signal, this, &DisksView::syncList);
    connect(&model_.collector(), &Collector::deletionChanged, this, &DisksView::syncList);
    // The first fill has to come after panel_, list_ and scanFolder_ exist, since syncList uses
    // them without checking.
    syncList();
    toast_ = new ToastView(model_, this);   // last, so it lies over the list
}

// Returns the first match, or null when no row has the key. Volume rows come first in the list, so
// a volume wins over a folder row with the same key.
DiskRow* DisksView::row(const QString& key) const
{
    for (DiskRow* r : rows_)
        if (r->key() == key)
            return r;
    return nullptr;
}

void DisksView::syncList()
{
    // Rows are kept by kind and key, so a row's menu or button survives the updates of a
    // running scan; an import's row is not the row of the walked scan of its path.
    std::map<std::pair<bool, QString>, DiskRow*> old;
    for (DiskRow* r : rows_)
        old[{qobject_cast<VolumeRow*>(r) != nullptr, r->key()}] = r;
    // Hands out an existing row and removes it from the map, so a row cannot be placed twice and
    // whatever is left in the map at the end is no longer wanted.
    auto take = [&](bool volume, const QString& key) -> DiskRow* {
        auto it = old.find({volume, key});
        if (it == old.end())
            return nullptr;
        DiskRow* r = it->second;
        old.erase(it);
        return r;
    };

    std::vector<DiskRow*> rows;
    QSet<QString> listed;
    for (const VolumeInfo& v : model_.volumes()) {
        // The cast is sound because the true half of the map key was set from a qobject_cast to
        // VolumeRow. A reused row gets the new volume data; a new one receives it in its
        // constructor.
        auto* r = static_cast<VolumeRow*>(take(true, v.path));
        if (r)
            r->setVolume(v);
        else
            r = new VolumeRow(model_, desktop_, v, panel_);
        rows.push_back(r);
        listed.insert(v.path);
    }
    QStringList folders = model_.folderScans();
    // A repeated key would find its row the first time and nothing the second, and so get an extra
    // new row.
    folders.removeDuplicates();
    for (const QString& key : folders) {
        DiskRow* r = take(false, key);
        rows.push_back(r ? r : new FolderRow(model_, desktop_, key, panel_));
        listed.insert(key);
    }
    // A scan whose path has no row of its own gets one at the end: a folder's first scan,
    // or a volume's scan after the volume left the list (so it can still be cancelled).
    if (const auto& active = model_.active(); active && !listed.contains(active->path)) {
        DiskRow* r = take(false, active->path);
        rows.push_back(r ? r : new FolderRow(model_, desktop_, active->path, panel_));
    }

    // Hidden at once, because deleteLater leaves the widget alive until control is back in the
    // event loop. Deleting directly would be unsafe if this call came from a signal of the row's
    // own button.
    for (auto& [kept, r] : old) {
        r->hide();
        list_->removeWidget(r);
        r->deleteLater();
    }
    // The layout is touched only when the set or the order of rows changed; progress updates
    // usually skip this. To put C between A and B, the rows are taken out and added again as A, C,
    // B. A dropped row makes the vectors differ, so rows_ does not keep a pointer to it.
    if (rows != rows_) {
        for (DiskRow* r : rows)
            list_->removeWidget(r);
        for (DiskRow* r : rows) {
            list_->addWidget(r);
            r->show();
        }
        rows_ = std::move(rows);
    }
    // This runs even when the rows stayed the same, because their contents may have changed. A
    // list that starts with a folder has a line above its first row; one that starts with a volume
    // does not.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // Every row but a first volume row has a line above it.
        rows_[i]->setDividerAbove(i > 0 || !qobject_cast<VolumeRow*>(rows_[i]));
        rows_[i]->sync();
    }
    scanFolder_->setEnabled(model_.canStartScan());
}

// Changes the flag the panel refers to and repaints the panel, the one widget that draws it.
// Setting the same value again costs no repaint.
void DisksView::setDropHover(bool hover)
{
    if (hover == dropHover_)
        return;
    dropHover_ = hover;
    panel_->update();
}

void DisksView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), qcolor(Palette::bg));
}

void DisksView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    // Without acceptance here Qt would send no move or drop events for this drag. Only the
    // presence of URLs is tested; what they point at is decided on the drop.
    event->acceptProposedAction();
    setDropHover(true);
}

void DisksView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void DisksView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropHover(false);
    QWidget::dragLeaveEvent(event);
}

void DisksView::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the border has to be cleared here too.
    setDropHover(false);
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first item counts, and only as a local file.
    if (urls.isEmpty() || !urls.first().isLocalFile()) {
        event->ignore();
        return;
    }
    // The drop is accepted before anyone knows what the item is, because the event ends with this
    // handler and the answer comes later.
    event->acceptProposedAction();
    takeDropped(urls.first().toLocalFile(), FileUrl::toNative(urls.first()));
}

// One dropped item being checked; main thread only.
struct DisksView::DropCheck {
    bool settled = false;
    std::shared_ptr<Cancellable> timeout;
};

// Whether the item is a folder (and its real path) or a regular file is asked off the main
// thread: an item on a mount that hangs would freeze the window. One that does not answer in
// time is forgotten, its check left behind on its thread. A folder is scanned, a file opened
// as a scan file.
void DisksView::takeDropped(const QString& path, std::string native)
{
    Scheduler& scheduler = model_.scheduler();
    auto check = std::make_shared<DropCheck>();
    // Paired with the decrement in settleDrop, which the settled flag limits to one per drop. On a
    // mount that hangs, the timer settles the drop after 2 seconds and the count falls; an answer
    // after 10 seconds finds settled true and starts nothing.
    ++dropsInCheck_;
    QPointer<DisksView> self(this);
    // Weakly: the check holds the timer.
    check->timeout = scheduler.after(dropCheckSeconds, [self, weak = std::weak_ptr<DropCheck>(check)] {
        if (const auto pending = weak.lock(); pending && self)
            self->settleDrop(*pending, std::nullopt);
    });
    // The worker only carries the view's pointer; it is tested and used in the posted function. If
    // the view has gone by then, the result is dropped.
    scheduler.background([self, check, path, native = std::move(native), &scheduler] {
        std::optional<Dropped> dropped;
        struct ::stat st {};
        // The folder test comes first and works on the resolved path. The file test uses the
        // native bytes, so it does not depend on the name surviving a conversion to QString. stat
        // follows links, and S_ISREG keeps out pipes, sockets and devices; for those dropped stays
        // empty.
        if (const auto folder = RootPath::canonical(path); folder && QFileInfo(*folder).isDir())
            dropped = Dropped{Dropped::Kind::folder, *folder, {}};
        else if (::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            dropped = Dropped{Dropped::Kind::file, {}, native};
        scheduler.post([self, check, dropped = std::move(dropped)] {
            if (self)
                self->settleDrop(*check, dropped);
        });
    });
}

void DisksView::settleDrop(DropCheck& check, const std::optional<Dropped>& dropped)
{
    if (check.settled)
        return;
    // The bookkeeping is finished before the model is called, so anything that call sets off sees
    // the drop as done. An empty result, from the timer or from an item of neither kind, stops
    // after it and starts nothing.
    check.settled = true;
    check.timeout->cancel();
    --dropsInCheck_;
    if (dropped && dropped->kind == Dropped::Kind::folder)
        model_.startScan(dropped->folder);
    else if (dropped)
        model_.openScanFile(dropped->file);
}
