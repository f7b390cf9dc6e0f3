/*
 * Shows the search field with two lists below it, matches that are nodes of the tree and matches
 * folded into smaller objects, and passes what the user does to the model's Finder. The Finder
 * holds the text, the matches and the choice; its signals call follow, showMatches and showChoice,
 * which redraw the bar from it. The choice is one index across both lists, nodes first, so a row
 * of the folded list is offset by the number of nodes. The field keeps the keyboard throughout,
 * and eventFilter picks out the keys that move, open or close.
 */
#include "Views/sidebar/FindBar.h"

#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"
#include "Views/sidebar/FoldedRows.h"
#include "Views/sidebar/NodeList.h"
#include "Views/controls/Style.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPainter>
#include <QVBoxLayout>

FindBar::FindBar(AppModel& model, QWidget* mapSpace, QWidget* parent) : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("findBar"));
    setAccessibleName(tr("Find"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 10);
    column->setSpacing(8);
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(tr("Find by name (* and ? match any text and one character)"));
    field_->setAccessibleName(tr("Find by name"));
    // Has to come before the loop below: the field has no clear button to find until this creates
    // it.
    field_->setClearButtonEnabled(true);
    // Qt's clear button has an icon and no words; a screen reader needs them.
    for (QToolButton* clear : field_->findChildren<QToolButton*>())
        clear->setAccessibleName(tr("Clear search"));
    field_->setFont(systemFont(14));
    // The border's colour is named with its alpha, which QColor::name leaves out by default.
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 7px;"
                                         " padding: 6px 8px; selection-background-color: %4; }"
                                         "QLineEdit:focus { border-color: %4; }")
                              .arg(qcolor(Palette::bg).name(), qcolor(Palette::text).name(), white(0.14).name(QColor::HexArgb),
                                   qcolor(Palette::accent).name()));
    column->addWidget(field_);
    status_ = styledLabel(QString(), systemFont(11), qcolor(Palette::dim), this);
    column->addWidget(status_);
    results_ = new NodeList(model_, mapSpace, this);
    results_->setAccessibleName(tr("Matches"));
    results_->setFocusPolicy(Qt::NoFocus);   // the field keeps the keyboard; Up and Down move the choice
    column->addWidget(results_, 1);
    // The list hands back a node while the Finder chooses by index, so the node's place among the
    // matches is looked up first.
    results_->setActivate([this](FSNode* node) {
        const auto& nodes = model_.finder().matches().nodes;
        model_.finder().choose(int(std::find(nodes.begin(), nodes.end(), node) - nodes.begin()));
        model_.finder().goToChosen();
    });
    foldedHeading_ = styledLabel(tr("Folded into smaller objects"), systemFont(11, QFont::DemiBold),
                                 qcolor(Palette::faint), this);
    column->addWidget(foldedHeading_);
    folded_ = new FoldedList(model_, this);
    folded_->setAccessibleName(tr("Matches folded into smaller objects"));
    folded_->setFocusPolicy(Qt::NoFocus);
    column->addWidget(folded_, 1);
    // With 40 nodes found, row 2 of the folded list is choice 42. A click only chooses; a double
    // click also goes there.
    connect(folded_, &QListView::clicked, this, [this](const QModelIndex& index) {
        model_.finder().choose(int(model_.finder().matches().nodes.size()) + index.row());
    });
    connect(folded_, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        model_.finder().choose(int(model_.finder().matches().nodes.size()) + index.row());
        model_.finder().goToChosen();
    });
    field_->installEventFilter(this);

    Finder& finder = model_.finder();
    // textEdited is sent for the user's edits and not for setText, so text put in by the handler
    // below isn't sent back to the Finder.
    connect(field_, &QLineEdit::textEdited, &finder, &Finder::setText);
    connect(&finder, &Finder::openChanged, this, &FindBar::follow);
    connect(&finder, &Finder::textChanged, this, [this] {
        // Setting the text moves the cursor to the end, so it is left alone when the change came
        // from typing in this very field.
        if (field_->text() != model_.finder().text())
            field_->setText(model_.finder().text());
        showMatches();
    });
    connect(&finder, &Finder::searchingChanged, this, &FindBar::showMatches);
    connect(&finder, &Finder::matchesChanged, this, &FindBar::showMatches);
    connect(&finder, &Finder::foldedChanged, this, &FindBar::showMatches);
    connect(&finder, &Finder::searchingDiskChanged, this, &FindBar::showMatches);
    connect(&finder, &Finder::chosenChanged, this, &FindBar::showChoice);
    connect(results_, &QListView::clicked, this, [this](const QModelIndex& index) { model_.finder().choose(index.row()); });
    // Brings the bar into the Finder's present state, as no signal has come yet.
    follow();
}

// Runs on opening and closing alike. On opening, the bar is raised above its siblings and the old
// text selected, so that typing starts a new search while Enter still works on the last one.
void FindBar::follow()
{
    const bool open = model_.finder().isOpen();
    setVisible(open);
    if (open) {
        raise();
        field_->setFocus(Qt::ShortcutFocusReason);
        field_->selectAll();
    }
    showMatches();
}

void FindBar::showMatches()
{
    const Finder& f = model_.finder();
    const std::shared_ptr<ScanResult> shown = model_.current();
    // With no scan on screen the rows get null for both tree and root.
    results_->rows().setNodes(shown ? shown->tree() : nullptr, shown ? shown->root() : nullptr, f.matches().nodes);
    folded_->rows().setFinds(f.foldedShared());
    // The folded matches are included in this count: with 12 matches of which 3 are folded, 9 are
    // nodes, and the list of nodes is shown because 12 - 3 is above 0.
    const auto count = std::int64_t(f.matchCount());
    const auto foldedCount = std::int64_t(f.folded().matches.size());
    QString status;
    if (f.text().isEmpty())
        status = tr("Type a name, or part of one");
    else if ((f.searching() || f.searchingDisk()) && count == 0)
        status = tr("Searching…");
    else
        status = count == 0 ? tr("Nothing found") : tr("%Ln match(es)", nullptr, int(count));
    if (!f.text().isEmpty() && foldedCount > 0)
        status += QStringLiteral(" · ") + tr("%Ln folded", "matches folded into smaller objects", int(foldedCount));
    // Tells the user that the search was incomplete, so "Nothing found" isn't taken as the answer
    // for these items.
    if (!f.text().isEmpty() && f.folded().unsearchable > 0)
        status += QStringLiteral(" · ")
                  + tr("%Ln small item(s) of this scan are not on this disk and can’t be searched", nullptr,
                       int(f.folded().unsearchable));
    status_->setText(status);
    status_->setWordWrap(true);
    results_->setVisible(count - foldedCount > 0);
    // The disk is read after the tree: its answer comes later, under its own heading.
    const bool reading = !f.text().isEmpty() && f.searchingDisk();
    foldedHeading_->setText(reading && foldedCount == 0 ? tr("Searching the disk for small items…")
                                                        : tr("Folded into smaller objects"));
    foldedHeading_->setVisible(foldedCount > 0 || reading);
    folded_->setVisible(foldedCount > 0);
    // Comes after both lists have their new rows, since the choice is turned into a row of one of
    // them.
    showChoice();
    adjustSize();
}

// At most one list gets a current row. With 40 nodes, choice 42 gives the node list row -1, an
// invalid index that clears its current row, and the folded list row 2; a negative choice clears
// both.
void FindBar::showChoice()
{
    const int chosen = model_.finder().chosen();
    const int nodes = int(model_.finder().matches().nodes.size());
    const QModelIndex index = results_->rows().index(chosen < nodes ? chosen : -1);
    results_->setCurrentIndex(index);
    if (index.isValid())
        results_->scrollTo(index);
    const QModelIndex folded = folded_->rows().index(chosen >= nodes ? chosen - nodes : -1);
    folded_->setCurrentIndex(folded);
    if (folded.isValid())
        folded_->scrollTo(folded);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != field_)
        return QWidget::eventFilter(watched, event);
    // Keys without Ctrl or Alt are typing, not the window's commands (Space, Delete, Escape).
    if (event->type() == QEvent::ShortcutOverride) {
        // Qt offers a key as ShortcutOverride before it triggers a shortcut; accepting it makes
        // the key arrive as a plain KeyPress instead. Shift isn't tested, so capitals count as
        // typing, while Ctrl and Alt combinations remain free for shortcuts.
        if (!(static_cast<QKeyEvent*>(event)->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            event->accept();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    Finder& f = model_.finder();
    // Returning true keeps a key from the field; any key not listed goes on to it as ordinary
    // input. Escape gets this far only because its override was accepted above.
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Down:
        f.moveChoice(1);
        return true;
    case Qt::Key_Up:
        f.moveChoice(-1);
        return true;
    case Qt::Key_PageDown:
        f.moveChoice(10);
        return true;
    case Qt::Key_PageUp:
        f.moveChoice(-10);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        f.goToChosen();
        return true;
    case Qt::Key_Escape:
        f.close();
        return true;
    default:
        return false;
    }
}

void FindBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(white(0.1), 1));
    p.setBrush(qcolor(Palette::panel));
    // A line one pixel wide is drawn centred on its path, so the half pixel inset puts it wholly
    // on the outermost pixels: at a width of 300 the path runs from 0.5 to 299.5. Without it, half
    // the line would be cut off at the edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
