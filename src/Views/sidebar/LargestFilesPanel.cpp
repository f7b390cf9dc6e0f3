/*
 * Shows the largest files of the current scan in a panel that starts hidden and is opened and
 * closed by toggle. Showing it runs refresh, which asks for the files and gives them to the list
 * along with the tree that owns them. Changes of scan or of the collector's items also lead to
 * refresh, but a hidden panel ignores them and catches up when it is next shown.
 */
#include "Views/sidebar/LargestFilesPanel.h"

#include "Model/session/AppModel.h"
#include "Model/tree/FolderSum.h"
#include "Model/tree/Format.h"
#include "Model/tree/LargestFiles.h"
#include "Views/sidebar/NodeList.h"
#include "Views/controls/Style.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

LargestFilesPanel::LargestFilesPanel(AppModel& model, QWidget* mapSpace, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("largestFiles"));
    setAccessibleName(tr("Largest Files"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 10);
    column->setSpacing(4);
    heading_ = styledLabel(tr("Largest Files"), systemFont(15, QFont::DemiBold), qcolor(Palette::text), this);
    column->addWidget(heading_);
    // In the decimal units of every other size on screen.
    column->addWidget(styledLabel(tr("Files under %1 are counted in their folders")
                                      .arg(Fmt::size(FolderSum::smallThreshold)),
                                  systemFont(11), qcolor(Palette::dim), this));
    column->addSpacing(4);
    list_ = new NodeList(model_, mapSpace, this);
    list_->setAccessibleName(tr("Largest files"));
    column->addWidget(list_, 1);
    // Zooms to the parent folder first, so the file selected afterwards lies in the folder on
    // screen. A file inside a detached part is left alone.
    list_->setActivate([this](FSNode* file) {
        if (file->insideDetached())
            return;
        model_.navigator().navigate(file->parent(), Navigator::History::record, Navigator::Motion::animated);
        model_.navigator().setSelected(file);
    });
    hide();
    connect(&model_, &AppModel::currentChanged, this, &LargestFilesPanel::refresh);
    connect(&model_.collector(), &Collector::itemsChanged, this, &LargestFilesPanel::refresh);
}

void LargestFilesPanel::toggle()
{
    setVisible(!isVisible());
    if (isVisible()) {
        raise();
        list_->setFocus(Qt::ShortcutFocusReason);
        // Showing the panel has refilled the list, and a model reset clears the current row, so
        // the first row is chosen for the arrow keys to start from. With an empty list index(0) is
        // invalid and nothing is chosen.
        if (!list_->currentIndex().isValid())
            list_->setCurrentIndex(list_->rows().index(0));
    } else {
        Q_EMIT closed();
    }
}

void LargestFilesPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void LargestFilesPanel::refresh()
{
    if (!isVisible())
        return;
    const std::shared_ptr<ScanResult> shown = model_.current();
    if (!shown) {
        // Empties the rows and lets go of the tree they held.
        list_->rows().setNodes(nullptr, nullptr, {});
        return;
    }
    const std::vector<FSNode*> files = largestFiles(*shown->root(), listed, model_.collector().items());
    list_->rows().setNodes(shown->tree(), shown->root(), files);
    // The number is named only when the list is full: 100 files give "The 100 Largest Files", 37
    // give plain "Largest Files".
    heading_->setText(files.size() < std::size_t(listed) ? tr("Largest Files") : tr("The %n Largest Files", nullptr, listed));
}

void LargestFilesPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Goes through toggle and not hide, so that closed is emitted and the keyboard can return
        // to the chart.
        toggle();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LargestFilesPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(white(0.1), 1));
    p.setBrush(qcolor(Palette::panel));
    // The half-pixel inset centres the 1-pixel outline on whole pixels; on the bare edge half of
    // it would fall outside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
