/*
 * Builds a dialog that lists what grew since the previous scan, with buttons to act on each item.
 * The constructor sets up a fixed frame around an inner layout, and rebuild empties and refills
 * that layout whenever the comparison or the collector's items change. The rows hold plain node
 * pointers and a button state worked out when they were built, so they are replaced as a whole and
 * not updated in place.
 */
#include "Views/sidebar/GrewMostSheet.h"

#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"
#include "Views/controls/Style.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The colour goes into the palette's WindowText role, which is the one QLabel draws its text with.
QLabel* label(const QString& text, Rgb colour, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, qcolor(colour));
    l->setPalette(pal);
    return l;
}

// One growth: the change, the path below the root, and the buttons of the item's menu.
QWidget* growthRow(AppModel& model, const Growth& g, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    QLabel* change = label(g.added ? QStringLiteral("new · ") + Fmt::size(g.delta) : QStringLiteral("+") + Fmt::size(g.delta),
                           Palette::growth, row);
    change->setMinimumWidth(110);
    line->addWidget(change);
    QLabel* path = label(g.path, Palette::text, row);
    path->setToolTip(g.node->path());
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path->setMinimumWidth(260);
    line->addWidget(path, 1);
    // Copied out of the growth because the button handlers outlive it: g refers to an element of a
    // vector local to rebuild.
    FSNode* node = g.node;
    // Captures by reference, so it may be used only while growthRow runs. The handlers passed in
    // are kept by the connections and must capture what they need by value or from something
    // longer-lived, as they do with the model.
    const auto button = [&](const QString& title, auto act) {
        auto* b = new QPushButton(title, row);
        // The rows repeat the same button titles, so the path is added for a screen reader to tell
        // them apart.
        b->setAccessibleName(title + QStringLiteral(" ") + g.path);
        QObject::connect(b, &QPushButton::clicked, row, act);
        line->addWidget(b);
        return b;
    };
    button(QCoreApplication::translate("GrewMostSheet", "Reveal"), [&model, node] { model.reveal(node); });
    button(QCoreApplication::translate("GrewMostSheet", "Open"), [&model, node] { model.openItem(node); });
    // Whether the item can be collected is asked once, here; the rebuild on itemsChanged brings
    // the button up to date.
    button(QCoreApplication::translate("GrewMostSheet", "Collect"), [&model, node] { model.collector().collect(node); })->setEnabled(model.canCollect(node));
    return row;
}

} // namespace

GrewMostSheet::GrewMostSheet(AppModel& model, QWidget* parent) : QDialog(parent), model_(model)
{
    setWindowTitle(tr("Grew Most"));
    setObjectName(QStringLiteral("grewMost"));
    setMinimumWidth(640);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, qcolor(Palette::panel));
    setPalette(pal);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 14);
    rows_ = new QVBoxLayout;
    rows_->setSpacing(2);
    column->addLayout(rows_);
    column->addStretch(1);
    auto* close = new QPushButton(tr("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    column->addWidget(close, 0, Qt::AlignRight);

    connect(&model_.changes(), &ScanChanges::comparisonChanged, this, &GrewMostSheet::rebuild);
    // Collecting and putting back change what grew; zooming, which also moves the tree's
    // version, does not, and a list over a large comparison is not rebuilt for it.
    connect(&model_.collector(), &Collector::itemsChanged, this, &GrewMostSheet::rebuild);
    rebuild();
}

void GrewMostSheet::rebuild()
{
    // takeAt hands the layout item to the caller, and deleting that item does not delete the
    // widget it manages, so both are deleted.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const ScanChanges& changes = model_.changes();
    // Empty both without a scan and when the model has no summary for its root; either way the
    // heading says there is nothing to compare with.
    const auto summary = model_.current() ? changes.summary(model_.current()->root()) : std::nullopt;
    rows_->addWidget(label(summary ? model_.current()->title() + QStringLiteral(": ") + *summary
                                   : tr("No previous scan of this place to compare with"),
                           Palette::dim, this));
    const std::vector<Growth> grown = changes.grewMost();
    // Asks for the summary too, so that "Nothing grew" does not appear under the heading that says
    // there was no comparison.
    if (summary && grown.empty())
        rows_->addWidget(label(tr("Nothing grew"), Palette::faint, this));
    for (const Growth& g : grown)
        rows_->addWidget(growthRow(model_, g, this));
}
