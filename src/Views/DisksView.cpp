/*
 * Builds the screen that lists disks and scanned folders and starts scans by button, menu or
 * dropped folder. The model holds the state: its change signals lead to DisksView::syncList(),
 * which matches the rows to the model's volumes, folders and active scan, then lets each row sync
 * itself. A row rebuilds its right-hand part only when its path's state changes and otherwise
 * refreshes the values in it. The rows' buttons only call the model, and the result comes back
 * through the signals. A dropped path is checked on a background thread and answered on the main
 * thread before a scan starts.
 */
#include "Views/DisksView.h"

#include "Model/Format.h"
#include "Model/RootPath.h"
#include "Views/DiskPanels.h"
#include "Views/IconCache.h"
#include "Views/PillButton.h"
#include "Views/Style.h"
#include "Views/Symbols.h"
#include "Views/ToastView.h"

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
#include <cmath>

namespace {

// Until the project has a public page, the credit links to the installed README.
const QUrl makerPage = QUrl::fromLocalFile(QStringLiteral("/usr/share/doc/orbisight/README.md"));

const QString separator = QStringLiteral(" \u00B7 ");


// A plain button showing one of the drawn symbols.
class SymbolButton : public QAbstractButton {
public:
    SymbolButton(Symbol symbol, QSize size, double symbolSize, QWidget* parent)
        : QAbstractButton(parent), symbol_(symbol), size_(size), symbolSize_(symbolSize)
    {
        setFixedSize(size);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Pressing brightens the symbol instead of moving it; a disabled button keeps its colour
        // at 45 % opacity.
        const QColor color = qcolor(isDown() ? Palette::text : Palette::dim, isEnabled() ? 1.0 : 0.45);
        const QRectF box(QPointF(), QSizeF(symbolSize_, symbolSize_));
        // Centred through QRectF, since the centre of a QRect is rounded to whole pixels. A
        // 16-wide symbol in a 22 × 22 button has its box centre moved from (8, 8) to (11, 11), so
        // it is drawn from (3, 3).
        drawSymbol(p, symbol_, box.translated(QRectF(rect()).center() - box.center()), color, 1.2);
    }

private:
    Symbol symbol_;
    QSize size_;
    double symbolSize_;
};

// The row's icon, scaled to 42 × 42.
class IconView : public QWidget {
public:
    IconView(IconCache::IconKind kind, QWidget* parent) : QWidget(parent), kind_(kind)
    {
        setFixedSize(int(DiskRow::iconSize), int(DiskRow::iconSize));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        IconCache::icon(kind_).paint(&p, rect());
    }

private:
    IconCache::IconKind kind_;
};

// The name over the detail line, each cut to the width it gets.
class RowText : public QWidget {
public:
    RowText(Qt::TextElideMode detailElide, QWidget* parent) : QWidget(parent), detailElide_(detailElide)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    void setTexts(const QString& name, const QString& detail)
    {
        // Rows are synced on every model change, often with the same texts. Stopping here spares a
        // new layout and a repaint each time.
        if (name == name_ && detail == detail_)
            return;
        name_ = name;
        detail_ = detail;
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        const double w = std::max(QFontMetricsF(nameFont()).horizontalAdvance(name_),
                                  QFontMetricsF(detailFont()).horizontalAdvance(detail_));
        // Rounded up, so that a text given exactly its hinted width is not cut short by a fraction
        // of a pixel. The 3 is the gap between the two lines and must match the one in
        // paintEvent().
        return {int(std::ceil(w)), int(std::ceil(nameHeight() + 3 + detailHeight()))};
    }
    // The width may shrink to 40 however long the texts are, which lets the layout squeeze this
    // widget and leaves the shortening to paintEvent(). The height never gives way.
    QSize minimumSizeHint() const override { return {40, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const double top = (height() - (nameHeight() + 3 + detailHeight())) / 2;
        p.setFont(nameFont());
        p.setPen(qcolor(Palette::text));
        // The text is shortened at paint time from the current width, so a resize needs no
        // bookkeeping and the full text stays in name_.
        p.drawText(QRectF(0, top, width(), nameHeight()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(nameFont()).elidedText(name_, Qt::ElideRight, width()));
        p.setFont(detailFont());
        p.setPen(qcolor(Palette::dim));
        p.drawText(QRectF(0, top + nameHeight() + 3, width(), detailHeight()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(detailFont()).elidedText(detail_, detailElide_, width()));
    }

private:
    static QFont nameFont() { return systemFont(14.5, QFont::Medium); }
    static QFont detailFont() { return systemFont(11.5); }
    static double nameHeight() { return std::ceil(QFontMetricsF(nameFont()).height()); }
    static double detailHeight() { return std::ceil(QFontMetricsF(detailFont()).height()); }

    Qt::TextElideMode detailElide_;
    QString name_, detail_;
};

// The list's rounded panel; its accent border shows that a drop would be taken.
class ListPanel : public QWidget {
public:
    // Keeps a reference to the owner's flag, not a copy. The flag must exist for as long as the
    // panel paints, and whoever changes it has to call update(), because the panel does not notice
    // by itself.
    explicit ListPanel(const bool& dropHover, QWidget* parent) : QWidget(parent), dropHover_(dropHover) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(qcolor(Palette::panel));
        p.drawRoundedRect(QRectF(rect()), 12, 12);
        if (dropHover_) {
            p.setPen(QPen(qcolor(Palette::accent), 2));
            p.setBrush(Qt::NoBrush);
            // A pen 2 wide reaches 1 to either side of its path. Moving the path in by 1 keeps the
            // whole border inside the widget, and the radius shrinks with it from 12 to 11 so that
            // the corners stay parallel.
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 11, 11);
        }
    }

private:
    const bool& dropHover_;
};

} // namespace

// ---- ChevronMenuButton -----------------------------------------------------------------

ChevronMenuButton::ChevronMenuButton(QSize size, double symbolSize, Fill fill, QWidget* parent)
    : QAbstractButton(parent), size_(size), symbolSize_(symbolSize), fill_(std::move(fill))
{
    setFixedSize(size);
    // Reachable with the Tab key, while a mouse click does not take the focus away from another
    // widget.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, &ChevronMenuButton::popUp);
}

// Without a call to this the button is a bare chevron. The two sides have radii of their own, so
// that one side can sit flush against a neighbouring button.
void ChevronMenuButton::setBackground(const QColor& color, double leftRadius, double rightRadius)
{
    background_ = color;
    leftRadius_ = leftRadius;
    rightRadius_ = rightRadius;
    update();
}

void ChevronMenuButton::popUp()
{
    if (menu_)
        menu_->close();
    // Owned by the button: a row that goes away while its menu is open takes the menu along.
    auto* menu = new QMenu(this);
    // Every opening makes a new menu. Deleting it on close keeps old ones from piling up as
    // children of the button.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Filled at each opening, so the entries and their enabled states follow the model as it is
    // now and not as it was when the button was built.
    fill_(*menu);
    menu_ = menu;
    // popup() returns at once instead of running an event loop of its own, so actions run after
    // this function has ended. The point is the button's lower left corner.
    menu->popup(mapToGlobal(QPoint(0, height())));
}

void ChevronMenuButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.45);
    if (background_) {
        QColor fill = *background_;
        // The press scales the given opacity: a background of 0.12 is drawn at 0.084.
        if (isDown())
            fill.setAlphaF(fill.alphaF() * 0.7f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(roundedPath(QRectF(rect()), leftRadius_, rightRadius_));
    }
    // On a background the chevron stays nearly white, as the fill shows the press; without one the
    // chevron itself has to brighten.
    const QColor color = background_ ? white(0.95) : qcolor(isDown() ? Palette::text : Palette::dim);
    const QRectF box(QPointF(), QSizeF(symbolSize_, symbolSize_));
    drawSymbol(p, Symbol::chevronDown, box.translated(QRectF(rect()).center() - box.center()), color, 1.4);
}

// ---- Rows ------------------------------------------------------------------------------

DiskRow::DiskRow(AppModel& model, Desktop& desktop, QString path, std::optional<VolumeInfo> volume, QWidget* parent)
    : QWidget(parent), model_(model), desktop_(desktop), path_(std::move(path)), volume_(std::move(volume))
{
    // Only the fixed part is built here. The texts and the right-hand part come with the first
    // sync(), which the constructors of VolumeRow and FolderRow call.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(14);
    icon_ = new IconView(volume_ ? IconCache::IconKind::drive : IconCache::IconKind::folder, this);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    // A volume's detail loses its end when cut. A folder's detail begins with its path, where a
    // cut in the middle keeps both the start and the end readable.
    text_ = new RowText(volume_ ? Qt::ElideRight : Qt::ElideMiddle, this);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    // The least room between the texts and the right-hand part, on top of the spacing.
    row->addSpacing(volume_ ? 8 : 16);
}

void DiskRow::setDividerAbove(bool divider)
{
    if (divider == dividerAbove_)
        return;
    dividerAbove_ = divider;
    // The line takes the topmost pixel of the row. The margin grows by that one pixel, from 12 to
    // 13, so the content keeps its distance from the line.
    layout()->setContentsMargins(16, divider ? 13 : 12, 16, 12);
    update();
}

void DiskRow::replaceVolume(const VolumeInfo& volume)
{
    // Also false for a row without a volume, since an empty optional equals no value; such a row
    // would take the volume over.
    if (volume_ == volume)
        return;
    volume_ = volume;
    sync();
}

std::shared_ptr<ScanResult> DiskRow::result() const
{
    // Looked up anew on each call and not kept in the row, so a rescan or a forgotten scan shows
    // at the next sync. Null means that the model has no loaded result for this path.
    auto it = model_.scans().find(path_);
    return it == model_.scans().end() ? nullptr : it->second;
}

QString DiskRow::name() const { return volume_ ? volume_->name : IconCache::displayName(path_); }

QString DiskRow::detail() const
{
    QString text = volume_ ? volume_->subtitle() : Fmt::tildePath(path_);
    // A loaded result wins over a read error, so at most one note follows the subtitle or path.
    // With neither, the text stands alone without a separator.
    if (auto r = result())
        text += separator + scannedAgo(r->date());
    else if (const auto it = model_.unreadableScans().find(path_); it != model_.unreadableScans().end())
        text += separator + QStringLiteral("could not be read: ") + it->second;
    return text;
}

void DiskRow::sync()
{
    static_cast<RowText*>(text_)->setTexts(name(), detail());
    const PathState state = model_.stateOf(path_);
    // Replacing the buttons on every sync would break a click in progress and close an open menu,
    // so it happens only when the state differs. built_ forces the first build, when state_ might
    // equal the real state by chance.
    if (!built_ || state != state_) {
        // Set before the rebuild, which chooses the widgets by state_.
        state_ = state;
        built_ = true;
        rebuildTrailing();
    }
    // Runs after a rebuild too: the new size label is empty and the new buttons are enabled until
    // this sets them.
    updateTrailing();
}

void DiskRow::rebuildTrailing()
{
    // The old part may hold the button whose click led here: it goes once the click is done.
    if (trailing_) {
        // deleteLater() waits for the event loop, so without this the old part would stay visible
        // beside the new one for a moment.
        trailing_->hide();
        layout()->removeWidget(trailing_);
        trailing_->deleteLater();
    }
    trailing_ = new QWidget(this);
    auto* box = new QHBoxLayout(trailing_);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(14);

    // The click handlers get a pointer and copies of their own. The volume they pass on is the one
    // known at this rebuild; a later replaceVolume() does not reach them.
    AppModel* model = &model_;
    const QString path = path_;
    const std::optional<VolumeInfo> volume = volume_;
    auto addMenu = [&] {
        // The filler may hold `this`, since the button is a descendant of the row and cannot
        // outlive it.
        menuButton_ = new ChevronMenuButton(QSize(22, int(PillButton::pillHeight)), 10,
                                            [this](QMenu& menu) { fillMenu(menu); }, trailing_);
        box->addWidget(menuButton_);
    };
    // Does nothing for a folder row, so the cases below can call it without asking which kind of
    // row they build.
    auto addCapacity = [&] {
        if (volume_) {
            capacity_ = new CapacityView(*volume_, trailing_);
            box->addWidget(capacity_, 0, Qt::AlignVCenter);
        }
    };

    switch (state_) {
    case PathState::scanning: {
        // Reads the active scan without a check: stateOf() may answer scanning only while the
        // model has one.
        progress_ = new ScanProgressView(*model_.active(), trailing_);
        box->addWidget(progress_, 0, Qt::AlignVCenter);
        auto* cancel = new PillButton(QStringLiteral("Cancel"), white(0.16), false, trailing_);
        connect(cancel, &QAbstractButton::clicked, this, [model] { model->cancelScan(); });
        box->addWidget(cancel, 0, Qt::AlignVCenter);
        break;
    }
    case PathState::scanned: {
        if (volume_)
            addCapacity();
        else {
            sizeLabel_ = styledLabel(QString(), systemFont(12.5, QFont::Medium), qcolor(Palette::dim), trailing_);
            box->addWidget(sizeLabel_, 0, Qt::AlignVCenter);
        }
        showButton_ = new PillButton(QStringLiteral("Show"), qcolor(Palette::accent), false, trailing_);
        // The result is looked up again at the click and not captured, because it may have been
        // replaced or forgotten since the button was made. A missing one makes the click do
        // nothing.
        connect(showButton_, &QAbstractButton::clicked, this, [model, path] {
            auto it = model->scans().find(path);
            if (it != model->scans().end())
                model->open(it->second);
        });
        box->addWidget(showButton_, 0, Qt::AlignVCenter);
        addMenu();
        break;
    }
    // No buttons while a saved scan is loading; the next change of state brings them through a
    // rebuild.
    case PathState::loading:
        addCapacity();
        box->addWidget(new LoadingSaved(trailing_), 0, Qt::AlignVCenter);
        break;
    // Two ways on from a saved scan that cannot be read: drop it or scan the path again. There is
    // no menu in this state.
    case PathState::unreadable: {
        addCapacity();
        auto* remove = new PillButton(QStringLiteral("Remove"), white(0.16), false, trailing_);
        connect(remove, &QAbstractButton::clicked, this, [model, path] { model->forget(path); });
        box->addWidget(remove, 0, Qt::AlignVCenter);
        scanButton_ = new PillButton(QStringLiteral("Scan"), white(0.16), false, trailing_);
        connect(scanButton_, &QAbstractButton::clicked, this, [model, path, volume] { model->startScan(path, volume); });
        box->addWidget(scanButton_, 0, Qt::AlignVCenter);
        break;
    }
    // A folder row in this state gets an empty right-hand part; only a volume offers a first scan
    // here.
    case PathState::unscanned:
        if (volume_) {
            addCapacity();
            scanButton_ = new PillButton(QStringLiteral("Scan"), white(0.16), false, trailing_);
            connect(scanButton_, &QAbstractButton::clicked, this,
                    [model, path, volume] { model->startScan(path, volume); });
            box->addWidget(scanButton_, 0, Qt::AlignVCenter);
            addMenu();
        }
        break;
    }
    // The cast is needed because QLayout::addWidget() takes neither stretch nor alignment. The
    // part goes behind the spacing added last in the constructor, which keeps it apart from the
    // texts.
    static_cast<QHBoxLayout*>(layout())->addWidget(trailing_, 0, Qt::AlignVCenter);
}

void DiskRow::updateTrailing()
{
    // A signal can arrive when the scan has already ended but the progress widget is still there,
    // so both are checked.
    if (progress_ && model_.active())
        progress_->setScan(*model_.active());
    if (capacity_ && volume_)
        capacity_->setVolume(*volume_);
    // One scan runs at a time: while any path is being scanned, the Scan button of every other row
    // is disabled.
    if (scanButton_)
        scanButton_->setEnabled(!model_.active());
    const auto r = result();
    if (showButton_)
        // While a deletion from the scan on screen is under way no other scan may replace it.
        showButton_->setEnabled(r && model_.canOpen(r));
    // Without a result the label keeps its last text, as there is no size to show.
    if (sizeLabel_ && r)
        sizeLabel_->setText(Fmt::size(r->root()->size()));
}

void DiskRow::fillMenu(QMenu& menu)
{
    // The actions run after this function has returned, so they capture pointers and copies, never
    // references to the locals.
    AppModel* model = &model_;
    Desktop* desktop = &desktop_;
    const QString path = path_;
    const std::optional<VolumeInfo> volume = volume_;
    const auto scanned = result();
    const bool hasResult = scanned != nullptr;
    if (hasResult) {
        menu.addAction(QStringLiteral("Rescan"), [model, path, volume] { model->startScan(path, volume); });
    }
    // A scanned root's tree holds its bytes; its path as text loses those that are not UTF-8.
    const std::string native = hasResult ? scanned->root()->nativePath() : QFile::encodeName(path).toStdString();
    menu.addAction(QStringLiteral("Reveal in File Manager"), [desktop, native] { desktop->reveal(native); });
    if (hasResult) {
        menu.addSeparator();
        // A volume's row comes from the list of volumes, not from its scan, so the entry speaks of
        // results; for a folder it speaks of the list.
        QAction* forget = menu.addAction(volume ? QStringLiteral("Discard Results") : QStringLiteral("Remove from List"),
                                         [model, path] { model->forget(path); });
        // The scan on screen cannot be forgotten while its items are being deleted.
        forget->setEnabled(model->canForget(path));
    }
}

void DiskRow::paintEvent(QPaintEvent*)
{
    if (!dividerAbove_)
        return;
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), 1), white(0.05));
}

VolumeRow::VolumeRow(AppModel& model, Desktop& desktop, const VolumeInfo& volume, QWidget* parent)
    : DiskRow(model, desktop, volume.path, volume, parent)
{
    // Called here and not in the base constructor, so that the first texts and buttons are made
    // once the base part is complete.
    sync();
}

FolderRow::FolderRow(AppModel& model, Desktop& desktop, const QString& path, QWidget* parent)
    : DiskRow(model, desktop, path, std::nullopt, parent)
{
    sync();
}

// ---- ScanFolderButton ------------------------------------------------------------------

std::vector<ScanFolderButton::Place> ScanFolderButton::places()
{
    const QString home = QDir::homePath();
    // Home always comes first and is not checked; the other places are added only if they exist as
    // folders.
    std::vector<Place> out{{QStringLiteral("Home"), home}};
    const std::pair<const char*, QStandardPaths::StandardLocation> folders[] = {
        {"Desktop", QStandardPaths::DesktopLocation},   {"Documents", QStandardPaths::DocumentsLocation},
        {"Downloads", QStandardPaths::DownloadLocation}, {"Music", QStandardPaths::MusicLocation},
        {"Pictures", QStandardPaths::PicturesLocation}, {"Videos", QStandardPaths::MoviesLocation},
    };
    for (const auto& [title, location] : folders) {
        // Cleaned so that the comparison with the home folder works on equal forms: "/home/user/"
        // becomes "/home/user" and is then skipped. An unknown location gives an empty path and is
        // skipped as well.
        const QString path = QDir::cleanPath(QStandardPaths::writableLocation(location));
        // A folder the user turned off points at the home folder itself; it is listed once.
        if (path.isEmpty() || path == home || !QFileInfo(path).isDir())
            continue;
        out.push_back({QString::fromLatin1(title), path});
    }
    return out;
}

ScanFolderButton::ScanFolderButton(AppModel& model, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Leaves a seam one pixel wide between the two halves, which otherwise look like one button.
    row->setSpacing(1);
    pill_ = new PillButton(QStringLiteral("Scan Folder\u2026"), white(0.12), true, this);
    AppModel* m = &model;
    connect(pill_, &QAbstractButton::clicked, this, [m] { m->scanFolderPanel(); });
    row->addWidget(pill_);
    // places() is asked at each opening, so a folder created or removed in the meantime is listed
    // correctly.
    menuButton_ = new ChevronMenuButton(QSize(30, int(PillButton::pillHeight)), 9, [m](QMenu& menu) {
        for (const Place& place : places()) {
            const QString path = place.path;
            menu.addAction(place.title, [m, path] { m->startScan(path); });
        }
        menu.addSeparator();
        menu.addAction(QStringLiteral("Choose\u2026"), [m] { m->scanFolderPanel(); });
    }, this);
    // Square on the left, where it meets the pill, and rounded on the right with the pill's own
    // radius.
    menuButton_->setBackground(white(0.12), 0, PillButton::radius);
    row->addWidget(menuButton_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// ---- MakerCredit -----------------------------------------------------------------------

namespace {
QFont creditFont() { return systemFont(12); }
const QString creditLead = QStringLiteral("Free from");
const QString creditName = QStringLiteral("Orbisight");
constexpr double creditGap = 4;
constexpr double arrowSize = 9;
}

MakerCredit::MakerCredit(QWidget* parent) : QWidget(parent)
{
    setToolTip(QStringLiteral("Orbisight is free and keeps your scans on this computer."));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

QUrl MakerCredit::page() { return makerPage; }

QColor MakerCredit::nameColor() const { return qcolor(hovered_ ? Palette::text : Palette::accentText); }

QSize MakerCredit::sizeHint() const
{
    const QFontMetricsF fm(creditFont());
    // The same sum that paintEvent() walks through from left to right: text, gap, name, gap,
    // arrow. A change to one has to be made in the other, or the arrow is cut off.
    const double w = fm.horizontalAdvance(creditLead) + creditGap + fm.horizontalAdvance(creditName) + creditGap
                   + arrowSize;
    return {int(std::ceil(w)), int(std::ceil(fm.height()))};
}

void MakerCredit::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF fm(creditFont());
    p.setFont(creditFont());
    double x = 0;
    p.setPen(qcolor(Palette::faint));
    // The extra 1 gives the text room for rounding of its fractional width. It is not added to x,
    // so the name still starts exactly one gap after the lead.
    p.drawText(QRectF(x, 0, fm.horizontalAdvance(creditLead) + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
               creditLead);
    x += fm.horizontalAdvance(creditLead) + creditGap;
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
    // A press of another button clears the flag, so pressing left and then right does not end in a
    // click. The event is not passed to QWidget, which would ignore it and send it on to the
    // parent.
    pressed_ = event->button() == Qt::LeftButton;
}

void MakerCredit::mouseReleaseEvent(QMouseEvent* event)
{
    // As with a real button, dragging off before letting go cancels the click: press and release
    // must both be left, and the release must lie inside.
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

    // Made without a parent; scroll_->setWidget() below takes ownership.
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(int(sidePadding), 0, int(sidePadding), 30);
    centring->setSpacing(0);
    auto* column = new QWidget(content);
    column->setMaximumWidth(int(columnWidth));
    // The column takes all the width up to its limit; what is left is shared either side.
    centring->addStretch(1);
    // The factors 1 : 1000 : 1 leave about 0.6 on either side of a 600-wide page. Once the column
    // reaches its maximum, the two stretches share the rest equally.
    centring->addWidget(column, 1000);
    centring->addStretch(1);

    auto* sections = new QVBoxLayout(column);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(18);

    // Header: the title with the refresh button on its baseline.
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    QLabel* title = styledLabel(QStringLiteral("Disks and Folders"), systemFont(26, QFont::DemiBold),
                          qcolor(Palette::text), column);
    header->addWidget(title, 0, Qt::AlignBottom);
    header->addStretch(1);
    refresh_ = new SymbolButton(Symbol::arrowClockwise, QSize(22, 22), 16, column);
    refresh_->setToolTip(QStringLiteral("Refresh disks"));
    connect(refresh_, &QAbstractButton::clicked, this, [this] { model_.refreshVolumes(); });
    auto* refreshBox = new QVBoxLayout;
    // The title is aligned by its bottom edge, and its baseline lies one descent above that. The
    // button is raised by the descent less 3: a descent of 7 gives a margin of 4, and one below 3
    // gives none.
    const int descent = int(std::round(QFontMetricsF(title->font()).descent()));
    refreshBox->setContentsMargins(0, 0, 0, std::max(0, descent - 3));
    refreshBox->addWidget(refresh_);
    header->addLayout(refreshBox);
    sections->addLayout(header);

    banner_ = new AccessBanner({}, column);
    sections->addWidget(banner_);

    panel_ = new ListPanel(dropHover_, column);
    list_ = new QVBoxLayout(panel_);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(0);
    sections->addWidget(panel_);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    scanFolder_ = new ScanFolderButton(model_, column);
    bottom->addWidget(scanFolder_, 0, Qt::AlignVCenter);
    bottom->addWidget(styledLabel(QStringLiteral("or drop a folder here"), systemFont(12), qcolor(Palette::faint), column), 0,
                      Qt::AlignVCenter);
    bottom->addStretch(1);
    credit_ = new MakerCredit(column);
    connect(credit_, &MakerCredit::activated, this, [](const QUrl& url) { QDesktopServices::openUrl(url); });
    bottom->addWidget(credit_, 0, Qt::AlignVCenter);
    sections->addLayout(bottom);
    sections->addStretch(1);

    scroll_->setWidget(content);
    // The scroll area fills its page with the window colour; the screen paints its own.
    content->setAutoFillBackground(false);

    // All of these feed one function that compares the whole list with the model, so the order in
    // which signals arrive does not matter. Signals added here must take no arguments, like the
    // others, for the list to compile.
    for (auto signal : {&AppModel::volumesChanged, &AppModel::folderScansChanged, &AppModel::activeChanged,
                        &AppModel::scansChanged, &AppModel::loadingSavedChanged, &AppModel::unreadableScansChanged,
                        &AppModel::currentChanged, &AppModel::treeVersionChanged})
        connect(&model_, signal, this, &DisksView::syncList);
    // The rows ask the model whether a scan may be opened, and a deletion changes that answer, so
    // its start and end must refresh them.
    connect(&model_.collector(), &Collector::deletionChanged, this, &DisksView::syncList);
    connect(&model_, &AppModel::fullDiskAccessChanged, this,
            [this] { banner_->setVisible(!model_.fullDiskAccess()); });
    // The signal reports only later changes, so the first state is set by hand.
    banner_->setVisible(!model_.fullDiskAccess());
    // Needs the panel, its layout and the folder button, so it comes after they are built.
    syncList();
    toast_ = new ToastView(model_, this);   // last, so it lies over the list
}

DiskRow* DisksView::row(const QString& path) const
{
    // Volume rows stand before folder rows, so if a path has both kinds, the volume's row is
    // returned. An unknown path gives null.
    for (DiskRow* r : rows_)
        if (r->path() == path)
            return r;
    return nullptr;
}

void DisksView::syncList()
{
    // Rows are kept by kind and path, so a row's menu or button survives the updates of a
    // running scan.
    std::map<std::pair<bool, QString>, DiskRow*> old;
    // Every present row goes into the map and is taken out again if it is still wanted; what
    // remains at the end is obsolete. The kind belongs to the key because one path can be listed
    // both as a volume and as a folder.
    for (DiskRow* r : rows_)
        old[{qobject_cast<VolumeRow*>(r) != nullptr, r->path()}] = r;
    auto take = [&](bool volume, const QString& path) -> DiskRow* {
        auto it = old.find({volume, path});
        if (it == old.end())
            return nullptr;
        DiskRow* r = it->second;
        // Taken out of the map, so that no row is used twice and the kept ones escape the removal
        // below.
        old.erase(it);
        return r;
    };

    std::vector<DiskRow*> rows;
    QSet<QString> listed;
    for (const VolumeInfo& v : model_.volumes()) {
        // The cast holds because only rows that passed the qobject_cast above are stored under
        // true; null passes through unchanged.
        auto* r = static_cast<VolumeRow*>(take(true, v.path));
        if (r)
            r->setVolume(v);
        else
            r = new VolumeRow(model_, desktop_, v, panel_);
        rows.push_back(r);
        listed.insert(v.path);
    }
    QStringList folders = model_.folderScans();
    // For a path listed twice, the first entry would take the kept row and the second would make
    // another one.
    folders.removeDuplicates();
    for (const QString& path : folders) {
        DiskRow* r = take(false, path);
        rows.push_back(r ? r : new FolderRow(model_, desktop_, path, panel_));
        listed.insert(path);
    }
    // A scan whose path has no row of its own gets one at the end: a folder's first scan,
    // or a volume's scan after the volume left the list (so it can still be cancelled).
    if (const auto& active = model_.active(); active && !listed.contains(active->path)) {
        // Always a folder row, even for a volume that has left the list, since its VolumeInfo is
        // no longer there. Later syncs find it under the same key, so its Cancel button stays in
        // place during the scan.
        DiskRow* r = take(false, active->path);
        rows.push_back(r ? r : new FolderRow(model_, desktop_, active->path, panel_));
    }

    // These rows are still in rows_ at this point. A leftover makes the new list differ from
    // rows_, so the block below is sure to replace it. Deletion is deferred because the signal may
    // come from a click inside the very row.
    for (auto& [key, r] : old) {
        r->hide();
        list_->removeWidget(r);
        r->deleteLater();
    }
    // Compares the pointers and their order, so a mere change of values leaves the layout alone.
    // If rows A, B, C become A, C, both kept rows are taken out and added again in the new order.
    if (rows != rows_) {
        for (DiskRow* r : rows)
            list_->removeWidget(r);
        for (DiskRow* r : rows) {
            list_->addWidget(r);
            // A widget created under a parent that is already visible stays hidden until it is
            // shown.
            r->show();
        }
        rows_ = std::move(rows);
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // Every row but a first volume row has a line above it.
        rows_[i]->setDividerAbove(i > 0 || !qobject_cast<VolumeRow*>(rows_[i]));
        // Reaches every row, as a scan that starts or ends in one row also enables or disables the
        // Scan buttons of the others.
        rows_[i]->sync();
    }
    scanFolder_->setEnabled(!model_.active());
}

void DisksView::setDropHover(bool hover)
{
    if (hover == dropHover_)
        return;
    dropHover_ = hover;
    // The panel reads dropHover_ by reference and needs only the repaint.
    panel_->update();
}

void DisksView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), qcolor(Palette::bg));
}

void DisksView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only the presence of URLs is tested. Whether the first one is a local folder is decided
    // after the drop, since asking the file system here could block the drag.
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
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
    // A drop ends the drag without a leave event, so the border has to be cleared here, also when
    // the drop is refused below.
    setDropHover(false);
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first item counts, and only as a local file.
    if (urls.isEmpty() || !urls.first().isLocalFile()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    scanIfFolder(urls.first().toLocalFile());
}

// One dropped item being checked; main thread only.
struct DisksView::DropCheck {
    // Set by whichever comes first, the answer or the timeout; the later one then finds it set and
    // does nothing.
    bool settled = false;
    std::shared_ptr<Cancellable> timeout;
};

// Whether the item is a folder, and its real path, are asked off the main thread: an item
// on a mount that hangs would freeze the window. One that does not answer in time is
// forgotten, its check left behind on its thread.
void DisksView::scanIfFolder(const QString& path)
{
    Scheduler& scheduler = model_.scheduler();
    auto check = std::make_shared<DropCheck>();
    // Raised once per drop and lowered once in settleDrop(), whichever way the check ends.
    ++dropsInCheck_;
    // The view may be destroyed while the check runs. The worker only carries this pointer along;
    // it is tested and used solely in tasks on the main thread.
    QPointer<DisksView> self(this);
    // Weakly: the check holds the timer.
    check->timeout = scheduler.after(dropCheckSeconds, [self, weak = std::weak_ptr<DropCheck>(check)] {
        if (const auto pending = weak.lock(); pending && self)
            self->settleDrop(*pending, std::nullopt);
    });
    // The scheduler is captured by reference and used from the worker, so it has to outlive the
    // work. QtScheduler sees to that by waiting for its pool in its destructor.
    scheduler.background([self, check, path, &scheduler] {
        std::optional<QString> folder = RootPath::canonical(path);
        // A dropped file ends up like a path that cannot be resolved: the answer is empty and no
        // scan starts.
        if (folder && !QFileInfo(*folder).isDir())
            folder.reset();
        // Goes back to the main thread, because settleDrop() changes the model, the counter and
        // the check without a lock. Holding the check here keeps it alive until the answer is
        // delivered.
        scheduler.post([self, check, folder = std::move(folder)] {
            if (self)
                self->settleDrop(*check, folder);
        });
    });
}

void DisksView::settleDrop(DropCheck& check, const std::optional<QString>& folder)
{
    // If a mount hangs beyond the time limit, the timeout settles the check with no folder. An
    // answer that arrives later stops here, so a scan does not start long after the drop.
    if (check.settled)
        return;
    check.settled = true;
    // After an answer in time this stops the timer. If the timer itself led here, it has already
    // fired and cancelling it changes nothing.
    check.timeout->cancel();
    --dropsInCheck_;
    // Empty after a timeout, for a file and for an unresolved path. Otherwise the scan gets the
    // canonical path, not the one that was dropped.
    if (folder)
        model_.startScan(*folder);
}
