/*
 * Draws one line of the disks list and turns clicks and keys on it into calls on the model. `sync`
 * is the hub: it reads the model, sets the texts and the accessible name, rebuilds the right-hand
 * part when the scan's state has changed, and then refreshes the values in that part. The subclass
 * constructors call it once, and `replaceVolume` calls it when the volume differs. Button handlers
 * and menu items only call the model; the row shows the outcome at its next `sync`. The menu is
 * filled anew on each click, so it reads the model at that moment.
 */
#include "Views/disks/DiskRows.h"

#include "Model/store/ScanKey.h"
#include "Model/tree/Format.h"
#include "Views/controls/Controls.h"
#include "Views/disks/DiskPanels.h"
#include "Views/controls/IconCache.h"
#include "Views/controls/Style.h"
#include "Views/controls/Symbols.h"

#include <QFile>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QString separator = QStringLiteral(" \u00B7 ");

// The row's icon, scaled to 42 × 42.
class IconView : public QWidget {
public:
    IconView(IconCache::IconKind kind, QWidget* parent) : QWidget(parent), kind_(kind)
    {
        // The layout can neither stretch nor squeeze the icon, so the texts of rows with the same
        // margins start at the same x.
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
    // The name is always cut at its end; only the detail line's cut is chosen by the caller, since
    // a path and a volume's subtitle lose different parts best.
    RowText(Qt::TextElideMode detailElide, QWidget* parent) : QWidget(parent), detailElide_(detailElide)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    void setTexts(const QString& name, const QString& detail)
    {
        // Every `sync` comes through here, so unchanged texts return early and cost neither a new
        // layout nor a repaint.
        if (name == name_ && detail == detail_)
            return;
        name_ = name;
        detail_ = detail;
        // The size hint is computed from the texts, so the layout has to be told to ask for it
        // again.
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        const double w = std::max(QFontMetricsF(nameFont()).horizontalAdvance(name_),
                                  QFontMetricsF(detailFont()).horizontalAdvance(detail_));
        // Rounded up because a width of 80.2 cut to 80 would make `elidedText` shorten a text that
        // was given its preferred width.
        return {int(std::ceil(w)), int(std::ceil(nameHeight() + 3 + detailHeight()))};
    }
    // The width may shrink to 40 whatever the texts are, so in a narrow window the texts are
    // elided before the right-hand part is squeezed. The height stays that of both lines.
    QSize minimumSizeHint() const override { return {40, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Centres the two lines as one block: with 50 points of height and lines of 18 and 14, the
        // block is 18 + 3 + 14 = 35 high and starts at 7.5.
        const double top = (height() - (nameHeight() + 3 + detailHeight())) / 2;
        p.setFont(nameFont());
        p.setPen(qcolor(Palette::text));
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

} // namespace

// ---- ChevronMenuButton -----------------------------------------------------------------

ChevronMenuButton::ChevronMenuButton(QSize size, double symbolSize, Fill fill, QWidget* parent)
    : QAbstractButton(parent), size_(size), symbolSize_(symbolSize), fill_(std::move(fill))
{
    // `sizeHint` returns this same size, so layouts and the fixed size agree.
    setFixedSize(size);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(tr("More"));
    connect(this, &QAbstractButton::clicked, this, &ChevronMenuButton::popUp);
}

void ChevronMenuButton::setBackground(const QColor& color, double leftRadius, double rightRadius)
{
    // Once a colour is set, `paintEvent` fills the shape and switches the chevron to white;
    // nothing here takes the background away again.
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
    // Each click makes a new menu, so a closed one must delete itself or they would pile up as
    // children of the button. `menu_` is a QPointer and turns null when that happens.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Filled before `popup`, which needs the items to work out the menu's size and place.
    fill_(*menu);
    menu_ = menu;
    menu->popup(mapToGlobal(QPoint(0, height())));
}

void ChevronMenuButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.45);
    if (background_) {
        // Works on a copy, so the pressed look does not stick: an alpha of 0.5 is drawn as 0.35
        // while the button is down.
        QColor fill = *background_;
        if (isDown())
            fill.setAlphaF(fill.alphaF() * 0.7f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(roundedPath(QRectF(rect()), leftRadius_, rightRadius_));
    }
    const QColor color = background_ ? white(0.95) : qcolor(isDown() ? Palette::text : Palette::dim);
    // The symbol's square starts at the origin and is moved so that the centres match: a symbol of
    // 10 in a button 22 wide spans x from 6 to 16.
    const QRectF box(QPointF(), QSizeF(symbolSize_, symbolSize_));
    drawSymbol(p, Symbol::chevronDown, box.translated(QRectF(rect()).center() - box.center()), color, 1.4);
}

// ---- Rows ------------------------------------------------------------------------------

DiskRow::DiskRow(AppModel& model, Desktop& desktop, QString key, std::optional<VolumeInfo> volume, QWidget* parent)
    : QWidget(parent), model_(model), desktop_(desktop), key_(std::move(key)), path_(ScanKey::path(key_)),
      volume_(std::move(volume))
{
    // Builds only the fixed left side. The texts and the right-hand part stay empty until a
    // subclass constructor calls `sync`. `path_` is derived from the member `key_`, not from the
    // moved-from argument, which relies on `key_` being declared first.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(14);
    icon_ = new IconView(volume_ ? IconCache::IconKind::drive : IconCache::IconKind::folder, this);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    // A folder's detail starts with its path, so it is cut in the middle to keep both the
    // beginning and the end readable.
    text_ = new RowText(volume_ ? Qt::ElideRight : Qt::ElideMiddle, this);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    // The least room between the texts and the right-hand part, on top of the spacing.
    row->addSpacing(volume_ ? 8 : 16);
    setFocusPolicy(Qt::StrongFocus);
}

void DiskRow::setDividerAbove(bool divider)
{
    if (divider == dividerAbove_)
        return;
    dividerAbove_ = divider;
    // One more point at the top makes room for the divider, which `paintEvent` draws in the row's
    // first pixel line.
    layout()->setContentsMargins(16, divider ? 13 : 12, 16, 12);
    update();
}

void DiskRow::replaceVolume(const VolumeInfo& volume)
{
    if (volume_ == volume)
        return;
    volume_ = volume;
    sync();
}

std::optional<ScanSummary> DiskRow::summary() const { return model_.summaryOf(key_); }

QString DiskRow::name() const
{
    // The server is checked before the volume, so a key on a server is named by folder and host
    // even if a volume were present.
    if (const QString server = ScanKey::server(key_); !server.isEmpty())
        return IconCache::displayName(path_) + QStringLiteral(" on ") + ScanServer{server, {}}.host();
    return volume_ ? volume_->name : IconCache::displayName(path_);
}

QString DiskRow::detail() const
{
    // A server's folder is named as scp names it: its home is not ours.
    const QString server = ScanKey::server(key_);
    // Three forms of the first part: the volume's subtitle, a local path shortened by `tildePath`,
    // or host, colon and path for a server.
    QString text = volume_ ? volume_->subtitle() : server.isEmpty() ? Fmt::tildePath(path_) : ScanServer{server, {}}.host() + QLatin1Char(':') + path_;
    // Further parts are appended in a fixed order: the scan's age, then its origin, then the
    // administrator mark. A server takes precedence over an import, so at most one origin is
    // shown. The reason for an unreadable scan appears only when there is no summary.
    if (const auto r = summary()) {
        text += separator + scannedAgo(r->date);
        if (r->server)
            text += separator + tr("with %1").arg(r->server->program);
        else if (r->importedFrom)
            text += separator + tr("imported from %1").arg(*r->importedFrom);
        if (r->asAdministrator)
            text += separator + AdminScan::mark;
    }
    else if (const auto& unreadable = model_.savedScans().unreadable(); unreadable.count(key_))
        text += separator + tr("could not be read: %1").arg(unreadable.at(key_));
    return text;
}

void DiskRow::sync()
{
    // The member is a plain QWidget pointer because `RowText` exists only in this file; the
    // constructor never stores anything else in it, which makes the cast valid.
    static_cast<RowText*>(text_)->setTexts(name(), detail());
    // As a screen reader says it: the name, the kind, the free space or folder, the scan's progress.
    QString spoken = (volume_ ? tr("%1, disk, %2", "spoken: a disk's name, then its details") : tr("%1, folder, %2", "spoken: a folder's name, then its details"))
                         .arg(name(), detail());
    // The active scan is matched by the row's key, not by `path_`. The fraction is cut to whole
    // percent, so 0.427 is spoken as 42.
    if (model_.active() && model_.active()->path == key_)
        spoken = tr("%1, scanning, %2 %", "spoken: the row, then how far its scan is").arg(spoken, QString::number(int(model_.active()->fraction() * 100)));
    setAccessibleName(spoken);
    const PathState state = model_.stateOf(key_);
    // Rebuilding only on a change of state keeps the buttons, and an open menu owned by one of
    // them, alive through ordinary progress updates. `built_` forces the first build, because
    // `state_` already starts as `unscanned` and would otherwise look unchanged.
    if (!built_ || state != state_) {
        state_ = state;
        built_ = true;
        rebuildTrailing();
    }
    updateTrailing();
}

void DiskRow::rebuildTrailing()
{
    // The old part may hold the button whose click led here: it goes once the click is done.
    if (trailing_) {
        // Hidden and taken out of the layout at once, so the old and new parts never show side by
        // side while the deletion is pending. The QPointer members into the old part turn null
        // when that deletion runs, not here.
        trailing_->hide();
        layout()->removeWidget(trailing_);
        trailing_->deleteLater();
    }
    trailing_ = new QWidget(this);
    auto* box = new QHBoxLayout(trailing_);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(14);

    // The handlers below capture copies of these instead of reading the row. The volume passed to
    // `startScan` is therefore the one known when this part was built.
    AppModel* model = &model_;
    const QString key = key_, path = path_;
    const std::optional<VolumeInfo> volume = volume_;
    auto addMenu = [&] {
        menuButton_ = new ChevronMenuButton(QSize(22, int(PillButton::pillHeight)), 10,
                                            [this](QMenu& menu) { fillMenu(menu); }, trailing_);
        menuButton_->setAccessibleName(tr("More for “%1”").arg(name()));
        box->addWidget(menuButton_);
    };
    auto addCapacity = [&] {
        if (volume_) {
            capacity_ = new CapacityView(*volume_, trailing_);
            box->addWidget(capacity_, 0, Qt::AlignVCenter);
        }
    };

    switch (state_) {
    case PathState::scanning: {
        // Relies on the model having an active scan whenever it reports `scanning` for this key;
        // the optional is dereferenced without a check.
        progress_ = new ScanProgressView(*model_.active(), trailing_);
        box->addWidget(progress_, 0, Qt::AlignVCenter);
        auto* cancel = new PillButton(tr("Cancel"), white(0.16), PillSize::regular, PillCorners::round, trailing_);
        connect(cancel, &QAbstractButton::clicked, this, [model] { model->cancelScan(); });
        box->addWidget(cancel, 0, Qt::AlignVCenter);
        break;
    }
    case PathState::scanned: {
        if (volume_)
            addCapacity();
        else {
            // Created empty; `updateTrailing` fills in the size right after the build.
            sizeLabel_ = styledLabel(QString(), systemFont(12.5, QFont::Medium), qcolor(Palette::dim), trailing_);
            box->addWidget(sizeLabel_, 0, Qt::AlignVCenter);
        }
        showButton_ = new PillButton(tr("Show"), qcolor(Palette::accent), PillSize::regular, PillCorners::round, trailing_);
        connect(showButton_, &QAbstractButton::clicked, this, [model, key] { model->show(key); });
        box->addWidget(showButton_, 0, Qt::AlignVCenter);
        addMenu();
        break;
    }
    case PathState::loading:
        addCapacity();
        box->addWidget(new LoadingSaved(trailing_), 0, Qt::AlignVCenter);
        break;
    case PathState::unreadable: {
        addCapacity();
        auto* remove = new PillButton(tr("Remove"), white(0.16), PillSize::regular, PillCorners::round, trailing_);
        connect(remove, &QAbstractButton::clicked, this, [model, key] { model->forget(key); });
        box->addWidget(remove, 0, Qt::AlignVCenter);
        scanButton_ = new PillButton(tr("Scan"), white(0.16), PillSize::regular, PillCorners::round, trailing_);
        connect(scanButton_, &QAbstractButton::clicked, this, [model, path, volume] { model->startScan(path, volume); });
        box->addWidget(scanButton_, 0, Qt::AlignVCenter);
        break;
    }
    case PathState::unscanned:
        // A folder without a scan gets an empty right-hand part: no button and no menu.
        if (volume_) {
            addCapacity();
            scanButton_ = new PillButton(tr("Scan"), white(0.16), PillSize::regular, PillCorners::round, trailing_);
            connect(scanButton_, &QAbstractButton::clicked, this,
                    [model, path, volume] { model->startScan(path, volume); });
            box->addWidget(scanButton_, 0, Qt::AlignVCenter);
            addMenu();
        }
        break;
    }
    static_cast<QHBoxLayout*>(layout())->addWidget(trailing_, 0, Qt::AlignVCenter);
}

void DiskRow::updateTrailing()
{
    // Which of these widgets exist depends on the state, so each one is tested before use. This
    // runs on every `sync`, also when nothing was rebuilt, to carry over new progress, free space
    // and enabled states.
    if (progress_ && model_.active())
        progress_->setScan(*model_.active());
    if (capacity_ && volume_)
        capacity_->setVolume(*volume_);
    if (scanButton_)
        scanButton_->setEnabled(model_.canStartScan());
    if (showButton_)
        // While a deletion from the scan on screen is under way no other scan may replace it.
        showButton_->setEnabled(model_.canShow(key_));
    if (const auto r = summary(); sizeLabel_ && r)
        sizeLabel_->setText(Fmt::size(r->size));
}

void DiskRow::fillMenu(QMenu& menu)
{
    AppModel* model = &model_;
    const QString key = key_, path = path_;
    const std::optional<VolumeInfo> volume = volume_;
    // Decides the menu's shape: an unscanned volume gets only the administrator scan and the
    // reveal item, while a row with a result also gets the rescan and the removal.
    const bool hasResult = summary().has_value();
    if (hasResult) {
        // An import is not walked again: its path is scanned here, a scan of its own row.
        // A server's folder is scanned there again, over ssh.
        QAction* rescan = menu.addAction(ScanKey::imported(key) ? tr("Scan This Folder") : tr("Rescan"),
                                         [model, key, volume] { model->rescan(key, volume); });
        rescan->setEnabled(model->canStartScan());   // another walk would make it do nothing
    }
    if (!ScanKey::onServer(key)) {
        // Reads the folders only root can read, without running the window as root.
        QAction* asAdmin = menu.addAction(tr("Scan as Administrator…"),
                                          [model, path = ScanKey::path(key)] { model->scanAsAdministrator(path); });
        asAdmin->setEnabled(model->canStartScan());
        // Nothing of a server's scan is on this machine to reveal.
        if (hasResult)
            menu.addAction(tr("Reveal in File Manager"), [model, key] { model->revealScan(key); });
        else
            menu.addAction(tr("Reveal in File Manager"),
                           [model, native = QFile::encodeName(path).toStdString()] { model->revealPath(native); });
    }
    if (hasResult) {
        menu.addSeparator();
        QAction* forget = menu.addAction(volume ? tr("Discard Results") : tr("Remove from List"),
                                         [model, key] { model->forget(key); });
        // The scan on screen cannot be forgotten while its items are being deleted.
        forget->setEnabled(model->canForget(key));
    }
}

void DiskRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (dividerAbove_)
        p.fillRect(QRect(0, 0, width(), 1), white(0.05));
    if (hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(qcolor(Palette::accent, 0.8), 2));
        // The 2 point pen is centred on the rectangle's edge, so an inset of 2 puts the ring
        // between 1 and 3 points from the border and nothing is clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
    }
}

void DiskRow::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // The rows of this list, top to bottom.
        QList<DiskRow*> rows = parentWidget()->findChildren<DiskRow*>(Qt::FindDirectChildrenOnly);
        // Hidden rows are dropped, since they could not take the focus. `findChildren` does not
        // order by position on screen, hence the sort by y.
        rows.removeIf([](DiskRow* r) { return !r->isVisible(); });
        std::sort(rows.begin(), rows.end(), [](DiskRow* a, DiskRow* b) { return a->y() < b->y(); });
        // With three rows, Down on the last gives 3 and Up on the first gives -1. Both are out of
        // range, so the focus stays, and the key counts as handled either way.
        const qsizetype at = rows.indexOf(this) + (key == Qt::Key_Down ? 1 : -1);
        if (at >= 0 && at < rows.size())
            rows[at]->setFocus(Qt::TabFocusReason);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Show comes before Scan, and `click` takes the same path as the mouse. A disabled button
        // is passed over, so Enter then does nothing but is still consumed.
        if (showButton_ && showButton_->isEnabled())
            showButton_->click();
        else if (scanButton_ && scanButton_->isEnabled())
            scanButton_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DiskRow::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The focus ring is drawn by the row's own `paintEvent`, so gaining or losing the focus needs
    // a repaint.
    update();
}

void DiskRow::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

VolumeRow::VolumeRow(AppModel& model, Desktop& desktop, const VolumeInfo& volume, QWidget* parent)
    : DiskRow(model, desktop, volume.path, volume, parent)
{
    // A volume's key is its path. This first `sync` is what fills the row, as the base constructor
    // leaves it without texts and buttons.
    sync();
}

FolderRow::FolderRow(AppModel& model, Desktop& desktop, const QString& key, QWidget* parent)
    : DiskRow(model, desktop, key, std::nullopt, parent)
{
    // Without a volume the row gets the folder icon, no capacity bar, and a size label once it has
    // been scanned.
    sync();
}
