// The sidebar's list of the folders a scan could not read, and its button to read them as
// administrator.
#include "Views/sidebar/SidebarView.h"
#include "Views/sidebar/SidebarRows.h"
#include "Views/controls/Controls.h"
#include "Views/sidebar/TypesPanel.h"

#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"
#include "Views/controls/Accessible.h"
#include "Views/collector/ItemDrag.h"
#include "Views/sidebar/NodeMenu.h"
#include "Views/controls/Style.h"
#include "Views/chart/SunburstView.h"
#include "Views/controls/Symbols.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QVBoxLayout>


// ---- Unreadable folders -----------------------------------------------------------------

using namespace SidebarRows;

namespace {

constexpr double unreadablePadV = 4;

// The small "reveal" button: an arrow out of the row, brighter under the pointer.
class RevealButton : public QAbstractButton {
public:
    explicit RevealButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(20, 20);
        setCursor(Qt::PointingHandCursor);
        // The class has no Q_OBJECT, so tr() would look the text up under its base class; the
        // context is named by hand instead.
        setToolTip(QCoreApplication::translate("RevealButton", "Reveal in File Manager"));
        // Makes Qt repaint the button when the pointer enters or leaves, which paintEvent() relies
        // on to show a change in underMouse().
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool lit = isDown() || underMouse();
        if (lit) {
            p.setPen(Qt::NoPen);
            p.setBrush(white(0.08));
            p.drawRoundedRect(QRectF(rect()), 5, 5);
        }
        // A 9 by 9 box is moved from the origin to the middle of the button: the centres are 10
        // and 4.5, so it shifts by 5.5 and spans 5.5 to 14.5.
        const QRectF box(QPointF(), QSizeF(9, 9));
        drawSymbol(p, Symbol::arrowUpRight, box.translated(QRectF(rect()).center() - box.center()),
                   qcolor(lit ? Palette::text : Palette::dim), 1.1);
    }
};

// The row's fixed height and its painting both measure these two fonts, so a size changed here
// moves both together.
QFont unreadablePathFont() { return systemFont(12.5); }
QFont unreadableWhyFont() { return systemFont(11); }

} // namespace

UnreadableFolderRow::UnreadableFolderRow(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), reveal_(new RevealButton(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Rounded up so that fractional line heights still fit: lines of 15.5 and 13.2 with 4 above
    // and below make 36.7, so the row is 37 high.
    setFixedHeight(int(std::ceil(2 * unreadablePadV + lineHeight(unreadablePathFont()) + lineHeight(unreadableWhyFont()))));
    connect(reveal_, &QAbstractButton::clicked, this, &UnreadableFolderRow::reveal);
}

void UnreadableFolderRow::setRow(const UnreadableRow& row)
{
    row_ = row;
    // An empty row, as given to the spare rows of the pool, clears the tooltip; otherwise it holds
    // the path and the reason in full, which painting may shorten.
    setToolTip(row_.shown.isEmpty() ? QString() : row_.shown + QStringLiteral(" — ") + row_.why);
    update();
}

void UnreadableFolderRow::reveal() { model_.revealPath(row_.path); }

void UnreadableFolderRow::fillMenu(QMenu& menu)
{
    menu.addAction(tr("Reveal in File Manager"), this, &UnreadableFolderRow::reveal);
}

void UnreadableFolderRow::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu;
    fillMenu(menu);
    menu.exec(e->globalPos());
}

void UnreadableFolderRow::resizeEvent(QResizeEvent*)
{
    // paintEvent() ends its text 6 pixels before the button's x, so this position also sets how
    // much text fits.
    reveal_->move(width() - rowPadH - reveal_->width() + 4, (height() - reveal_->height()) / 2);
}

void UnreadableFolderRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset, dot offset, dot width and gap. The section's "and N more" label uses the same sum, so
    // it lines up with the paths; change both together.
    const double left = rowPadH + 2 + 7 + rowSpacing;
    const double right = reveal_->x() - 6;
    const double pathH = lineHeight(unreadablePathFont());
    const QRectF pathBox(left, unreadablePadV, std::max(0.0, right - left), pathH);

    p.setPen(Qt::NoPen);
    p.setBrush(qcolor(Palette::hidden));
    p.drawEllipse(QRectF(rowPadH + 2, pathBox.center().y() - 3.5, 7, 7));

    p.setFont(unreadablePathFont());
    p.setPen(qcolor(Palette::text, 0.85));
    // A path is cut in the middle so that both its ends stay in view, while the reason below is
    // cut at its end.
    p.drawText(pathBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetricsF(p.font()).elidedText(row_.shown, Qt::ElideMiddle, pathBox.width()));
    p.setFont(unreadableWhyFont());
    p.setPen(qcolor(Palette::faint));
    const QRectF whyBox(left, pathBox.bottom(), pathBox.width(), lineHeight(unreadableWhyFont()));
    p.drawText(whyBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetricsF(p.font()).elidedText(row_.why, Qt::ElideRight, whyBox.width()));
}

// A divider, then the heading, the rows and "and N more".
UnreadableSection::UnreadableSection(AppModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // This is item 0 of the column and the heading is item 1; setList() counts on both when it
    // places its rows from index 2.
    column_->addSpacing(21);   // room for the divider
    heading_ = styledLabel({}, systemFont(12, QFont::Medium), qcolor(Palette::dim), this);
    heading_->setContentsMargins(int(rowPadH), 0, 0, 4);
    column_->addWidget(heading_);
    more_ = styledLabel({}, systemFont(11), qcolor(Palette::faint), this);
    more_->setContentsMargins(int(rowPadH + 2 + 7 + rowSpacing), 4, 0, 0);
    column_->addWidget(more_);
    // What root alone can read, read through polkit: the window itself never runs as root.
    asAdministrator_ = new PillButton(tr("Scan again as administrator"), white(0.12), PillSize::regular,
                                      PillCorners::round, this);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(int(rowPadH), 8, 0, 4);
    line->addWidget(asAdministrator_);
    line->addStretch();
    column_->addLayout(line);
    connect(asAdministrator_, &QAbstractButton::clicked, this, [this] {
        if (const auto& current = model_.current())
            model_.scanAsAdministrator(current->path());
    });
    // A scan that starts or ends while the map shows, a server's say, enables it again.
    connect(&model_, &AppModel::activeChanged, this, [this] { asAdministrator_->setEnabled(model_.canStartScan()); });
}

void UnreadableSection::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // One pixel high at y = 10, the middle of the 21 pixels the column leaves at the top: 10 above
    // it and 10 below.
    p.fillRect(QRectF(8, 10, width() - 8, 1), white(0.06));
}

std::vector<UnreadableFolderRow*> UnreadableSection::rows() const
{
    return shownRows(rows_);
}

void UnreadableSection::setList(const std::optional<UnreadableList>& list)
{
    const std::size_t count = list ? list->rows.size() : 0;
    // The pool grows to the longest list seen and never shrinks. With 3 rows present and 5 needed,
    // the new ones go in at 5 and 6, ahead of the "more" label and the button.
    while (rows_.size() < count) {
        auto* r = new UnreadableFolderRow(model_, this);
        column_->insertWidget(2 + int(rows_.size()), r);   // after the divider and the heading
        rows_.push_back(r);
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // Spare rows are emptied as well as hidden, so they keep no old path or tooltip.
        rows_[i]->setRow(i < count ? list->rows[i] : UnreadableRow{});
        rows_[i]->setVisible(i < count);
    }
    heading_->setText(list ? list->heading : QString());
    // The plural form takes an int, so the 64-bit count is capped at INT32_MAX before the cast
    // instead of being cut to an unrelated number.
    more_->setText(list && list->more > 0 ? tr("and %Ln more", nullptr, int(std::min<std::int64_t>(list->more, INT32_MAX)))
                                          : QString());
    more_->setVisible(list && list->more > 0);
    const auto& current = model_.current();
    asAdministrator_->setVisible(current && !current->importedFrom() && !current->rules().asAdministrator);
    asAdministrator_->setEnabled(model_.canStartScan());
    // No list hides the whole section, the button included, whatever was set above; a list without
    // rows still shows it.
    setVisible(list.has_value());
}
