/*
 * Gives the disks screen its controls for scanning a server: a button that opens the server sheet,
 * and a row that follows the scan while it runs. Neither keeps scan state of its own; both read
 * the model's RemoteScan, and the row rereads it on each state or progress signal. Stop and Keep
 * Waiting go straight to RemoteScan, and their effect comes back through those signals.
 */
#include "Views/disks/ServerControls.h"

#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"
#include "Views/controls/Controls.h"
#include "Views/controls/Style.h"
#include "Views/disks/DiskPanels.h"
#include "Views/disks/DiskRows.h"
#include "Views/disks/ServerSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

// open() returns at once, so the sheet lives on the heap and deletes itself when closed. An empty
// destination leaves the sheet's own initial choice in place.
void openServerSheet(AppModel& model, QWidget* over, const QString& destination)
{
    auto* sheet = new ServerSheet(model, over ? over->window() : nullptr);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    if (!destination.isEmpty())
        sheet->choose(destination);
    sheet->open();
}

// ---- ScanServerButton ------------------------------------------------------------------

ScanServerButton::ScanServerButton(AppModel& model, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    pill_ = new PillButton(tr("Scan a Server\u2026"), white(0.12), PillSize::regular, PillCorners::trailingFlat, this);
    AppModel* m = &model;
    connect(pill_, &QAbstractButton::clicked, this, [m, this] { openServerSheet(*m, this); });
    row->addWidget(pill_);
    menuButton_ = new ChevronMenuButton(QSize(30, int(PillButton::pillHeight)), 9, [m, this](QMenu& menu) {
        // Two recent servers give two entries, a line and Other Server; with none, the menu is
        // still empty at the test and the line is left out. The destination is copied into the
        // action, which outlives the loop.
        for (const QString& destination : m->remoteScan().recentDestinations())
            menu.addAction(destination + QStringLiteral("\u2026"), [m, this, destination] { openServerSheet(*m, this, destination); });
        if (!menu.isEmpty())
            menu.addSeparator();
        menu.addAction(tr("Other Server\u2026"), [m, this] { openServerSheet(*m, this); });
    }, this);
    menuButton_->setBackground(white(0.12), 0, PillButton::radius);
    menuButton_->setAccessibleName(tr("Recent servers"));
    row->addWidget(menuButton_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // One scan at a time, whichever kind runs.
    const auto enable = [m, this] { setEnabled(m->canStartScan()); };
    connect(&model, &AppModel::activeChanged, this, enable);
    // The signal reports later changes only, so the starting state is set by hand.
    enable();
}

// ---- ServerScanRow ---------------------------------------------------------------------

ServerScanRow::ServerScanRow(AppModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    // The shared parts come first, then the two for a stalled server are added: the notice below
    // the other texts, the button at Stop's index, which puts it just before Stop. sync() has to
    // come last, as it uses all of these widgets.
    const StreamingRowParts parts = makeStreamingRow(this);
    title_ = parts.title;
    detail_ = parts.detail;
    progress_ = parts.progress;
    stop_ = parts.stop;
    stall_ = styledLabel(QString(), systemFont(11.5), qcolor(Palette::text), this);
    stall_->setWordWrap(true);
    parts.texts->addWidget(stall_);
    wait_ = new PillButton(tr("Keep Waiting"), qcolor(Palette::accent), PillSize::regular, PillCorners::round, this);
    parts.row->insertWidget(parts.row->indexOf(stop_), wait_, 0, Qt::AlignVCenter);
    RemoteScan& remote = model.remoteScan();
    connect(stop_, &QAbstractButton::clicked, &remote, &RemoteScan::stop);
    connect(wait_, &QAbstractButton::clicked, &remote, &RemoteScan::keepWaiting);
    connect(&remote, &RemoteScan::stateChanged, this, &ServerScanRow::sync);
    connect(&remote, &RemoteScan::progressChanged, this, &ServerScanRow::sync);
    setAccessibleName(tr("Server scan"));
    sync();
}

QString ServerScanRow::title() const
{
    const RemoteScan& remote = model_.remoteScan();
    // Both values go into one arg call, so a folder whose name contains "%2" is not filled in a
    // second time.
    return tr("%1 on %2").arg(Fmt::folderName(remote.folder()), remote.destination());
}

QString ServerScanRow::detail() const
{
    const RemoteScan& remote = model_.remoteScan();
    if (remote.state() == RemoteScan::State::connecting)
        return tr("connecting to %1\u2026").arg(remote.destination());
    // Until the stream has named a folder, the row shows the one the scan was asked for.
    const QString current = remote.progress().current;
    return current.isEmpty() ? remote.folder() : current;
}

// Without a running scan the row is hidden and its old texts are left as they are; the next run
// overwrites them before they matter.
void ServerScanRow::sync()
{
    const RemoteScan& remote = model_.remoteScan();
    setVisible(remote.running());
    if (!remote.running())
        return;
    title_->setText(title());
    detail_->setText(detail());
    const StreamCounters::Poll p = remote.progress();
    // The progress view takes an ActiveScan, so the stream's counters are copied into a temporary
    // one.
    ActiveScan scan;
    scan.path = remote.folder();
    scan.items = p.items;
    scan.bytes = p.bytes;
    scan.current = p.current;
    progress_->setScan(scan);
    const bool stalled = remote.state() == RemoteScan::State::stalled;
    stall_->setVisible(stalled);
    wait_->setVisible(stalled);
    // %n is filled by tr itself from the whole seconds, so 12.9 is shown as 12; %1 is filled
    // afterwards by arg.
    if (stalled)
        stall_->setText(tr("%1 has sent nothing for %n second(s). Keep waiting, or stop the scan?", nullptr, int(p.idleSeconds))
                            .arg(remote.destination()));
}
