/*
 * Paints a legend of file types with their share of the folder at the chart's centre, and lists
 * the largest files of the type chosen there. The choice lives in the model's TypeLens: a click
 * sets it, the lens's signal runs refresh(), and refresh() refills the list, updates the button
 * and the panel's height and asks for a repaint. The legend rows are painted, not widgets, so
 * layout, painting and hit testing have to agree on rowsTop() and rowHeight.
 */
#include "Views/sidebar/TypesPanel.h"

#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"
#include "Views/controls/Controls.h"
#include "Views/controls/Style.h"
#include "Views/sidebar/NodeList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Within the sidebar's column: its rows' insets, and a panel drawn a little inside them.
constexpr int left = 20;
constexpr int right = 28;
constexpr int top = 16;
constexpr int headingHeight = 24;
// Left, top, right, bottom. The content keeps 12 pixels from the frame on both sides: 20 - 8 and
// 28 - 16.
const QMarginsF frame(8, 4, 16, 8);
}   // namespace

TypesPanel::TypesPanel(AppModel& model, QWidget* mapSpace, QWidget* parent) : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("typesPanel"));
    setAccessibleName(tr("By Type"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(left, top, right, 14);
    column->setSpacing(4);
    heading_ = styledLabel(tr("By Type"), systemFont(13, QFont::DemiBold), qcolor(Palette::text), this);
    heading_->setFixedHeight(headingHeight);
    column->addWidget(heading_);
    column->addSpacing(fileTypeCount * rowHeight + 4);   // the rows are painted
    auto* listRow = new QHBoxLayout;
    listHeading_ = styledLabel(QString(), systemFont(11), qcolor(Palette::dim), this);
    listRow->addWidget(listHeading_, 1);
    collectAll_ = new PillButton(tr("Collect All"), qcolor(Palette::danger), PillSize::small,
                                 PillCorners::round, this);
    listRow->addWidget(collectAll_);
    column->addLayout(listRow);
    list_ = new NodeList(model_, mapSpace, this);
    list_->setAccessibleName(tr("Largest files of the chosen type"));
    column->addWidget(list_, 1);
    list_->setActivate([this](FSNode* file) {
        if (file->insideDetached())
            return;
        model_.navigator().navigate(file->parent(), Navigator::History::record, Navigator::Motion::animated);
        model_.navigator().setSelected(file);
    });
    connect(collectAll_, &QAbstractButton::clicked, this, [this] {
        // The nodes are copied out first: the collector's itemsChanged signal runs refresh(),
        // which resets the rows this loop would otherwise be walking.
        std::vector<FSNode*> files;
        for (int row = 0; row < list_->rows().rowCount(); ++row)
            files.push_back(list_->rows().node(row));
        for (FSNode* f : files)
            model_.collector().collect(f);
    });
    hide();
    TypeLens& lens = model_.typeLens();
    connect(&lens, &TypeLens::shownChanged, this, [this] { setVisible(model_.typeLens().shown()); refresh(); });
    connect(&lens, &TypeLens::chosenChanged, this, &TypesPanel::refresh);
    connect(&model_, &AppModel::treeVersionChanged, this, &TypesPanel::refresh);
    connect(&model_.collector(), &Collector::itemsChanged, this, &TypesPanel::refresh);
    refresh();
}

// 16 + 24 + 4 = 44 pixels: the top margin, the fixed heading height and the column spacing, as the
// constructor sets them.
double TypesPanel::rowsTop() const
{
    return top + headingHeight + 4;
}

std::optional<FileType> TypesPanel::rowAt(double y) const
{
    // With rowsTop() at 44, y = 70 gives 26 / 22, so row 1. The cast truncates towards zero, so y
    // = 30 would also come out as row 0; the test on y below rejects it.
    const int row = int((y - rowsTop()) / rowHeight);
    if (y < rowsTop() || row >= fileTypeCount)
        return std::nullopt;
    return FileTypes::all[std::size_t(row)];
}

int TypesPanel::wantedHeight() const
{
    const int rows = int(rowsTop()) + fileTypeCount * rowHeight + 18;
    // A chosen type adds 30 and then 34 a file, counted as at least 1 and at most 6 files: 3 files
    // add 132, 50 files add 234.
    return model_.typeLens().chosen() ? rows + 30 + 34 * std::max(1, std::min(list_->rows().rowCount(), 6)) : rows;
}

void TypesPanel::refresh()
{
    const FSNode* focus = model_.navigator().focus();
    const TypeLens& lens = model_.typeLens();
    heading_->setText(focus ? tr("By Type in %1").arg(focus->displayName()) : tr("By Type"));
    const std::shared_ptr<ScanResult> shown = model_.current();
    // Files are listed only with the lens on, a type chosen and both a scan and a centre folder
    // present; otherwise the rows get an empty vector and the list is hidden.
    const bool listing = lens.shown() && lens.chosen() && shown && focus;
    std::vector<FSNode*> files = listing ? lens.largestChosen(*focus, listed) : std::vector<FSNode*>{};
    list_->rows().setNodes(listing ? shown->tree() : nullptr, shown ? shown->root() : nullptr, files);
    listHeading_->setText(listing ? tr("Largest %1 files").arg(FileTypes::label(*lens.chosen()))
                                  : QString());
    listHeading_->setVisible(listing);
    list_->setVisible(listing);
    // Nothing of an imported scan is collected.
    collectAll_->setVisible(listing);
    // The files can be non-empty only while listing, which needs a scan, so the short circuit
    // keeps a null `shown` from being dereferenced.
    collectAll_->setEnabled(!files.empty() && !shown->importedFrom());
    // wantedHeight() counts the list's rows, so this has to follow setNodes().
    setFixedHeight(wantedHeight());
    update();
}

void TypesPanel::mouseReleaseEvent(QMouseEvent* event)
{
    const std::optional<FileType> row = rowAt(event->position().y());
    if (!row)
        return QWidget::mouseReleaseEvent(event);
    TypeLens& lens = model_.typeLens();
    // Clicking the type that is already chosen clears the choice. Only the height of the click was
    // tested, so the whole width of a row counts.
    lens.choose(lens.chosen() == row ? std::nullopt : row);
}

void TypesPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(white(0.1), 1));
    p.setBrush(qcolor(Palette::panel, 0.94));
    p.drawRoundedRect(QRectF(rect()).marginsRemoved(frame), 12, 12);

    const FSNode* focus = model_.navigator().focus();
    const TypeLens& lens = model_.typeLens();
    const TypeCounts counts = focus && lens.shown() ? lens.breakdown(*focus) : TypeCounts{};
    // At least 1, so a folder with no bytes gets shares of 0 instead of a division by zero.
    const double total = std::max<double>(double(counts.total()), 1);
    const QFont name = systemFont(11);
    const QFontMetricsF fm(name);
    p.setFont(name);
    const double width = this->width() - left - right;
    for (int i = 0; i < fileTypeCount; ++i) {
        const FileType type = FileTypes::all[std::size_t(i)];
        const QRectF row(left, rowsTop() + i * rowHeight, width, rowHeight);
        const bool chosen = lens.chosen() == type;
        const bool faint = lens.chosen() && !chosen;
        if (chosen) {
            p.setPen(Qt::NoPen);
            p.setBrush(white(0.08));
            p.drawRoundedRect(row.adjusted(-4, 1, 4, -1), 5, 5);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(qcolor(TypeLens::colourOf(type, 0), faint ? 0.35 : 1));
        p.drawRoundedRect(QRectF(row.left(), row.center().y() - 5, 10, 10), 2, 2);
        // The share as a thin bar under the name.
        const double share = double(counts.bytesOf(type)) / total;
        p.setBrush(qcolor(TypeLens::colourOf(type, 0), faint ? 0.2 : 0.55));
        // The bar starts past the 10 pixel swatch and may fill the rest of the row: in a panel 320
        // wide the row is 272, so a quarter share draws 64 of 256 pixels.
        p.drawRect(QRectF(row.left() + 16, row.bottom() - 3, (width - 16) * share, 2));
        p.setPen(qcolor(faint ? Palette::faint : Palette::text));
        p.drawText(QPointF(row.left() + 16, row.top() + fm.ascent() + 2), FileTypes::label(type));
        const std::int32_t files = counts.filesOf(type);
        const QString right = files > 0 ? QStringLiteral("%1 · %2").arg(Fmt::size(counts.bytesOf(type)), Fmt::counted(files, QStringLiteral("file")))
                                        : Fmt::size(counts.bytesOf(type));
        p.setPen(qcolor(Palette::dim));
        p.drawText(QRectF(row.left(), row.top() + 2, width, fm.height()), Qt::AlignRight | Qt::AlignTop, right);
    }
}
