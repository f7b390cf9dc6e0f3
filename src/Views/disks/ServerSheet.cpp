/*
 * Runs the dialog that asks for a server and a folder, starts the scan and reports on it until it
 * ends. RemoteScan in the model holds the scan; the sheet keeps just the flag started_, which says
 * that a scan was begun from here. Nearly everything visible is set in refresh(), which runs after
 * construction, after a start and on each state or progress signal, so a sheet opened in the
 * middle of a scan shows the right thing at once.
 */
#include "Views/disks/ServerSheet.h"

#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ServerSheet::ServerSheet(AppModel& model, QWidget* parent) : QDialog(parent), model_(model)
{
    setWindowTitle(tr("Scan a Server"));
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(tr("Scan a folder on a server through ssh. Nothing needs to be installed there."));
    heading->setWordWrap(true);
    layout->addWidget(heading);
    auto* form = new QFormLayout;
    destination_ = new QComboBox;
    destination_->setEditable(true);
    destination_->addItems(model_.remoteScan().recentDestinations());
    destination_->lineEdit()->setPlaceholderText(tr("user@host:port, or an alias of ~/.ssh/config"));
    path_ = new QLineEdit(QStringLiteral("/"));
    form->addRow(tr("Server:"), destination_);
    form->addRow(tr("Folder:"), path_);
    layout->addLayout(form);
    status_ = new QLabel;
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(status_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    waitButton_ = new QPushButton(tr("Keep Waiting"));
    stopButton_ = new QPushButton(tr("Stop"));
    auto* close = new QPushButton(tr("Close"));
    scanButton_ = new QPushButton(tr("Scan"));
    scanButton_->setDefault(true);
    // The order of this list is the order of the buttons from left to right.
    for (QPushButton* b : {waitButton_, stopButton_, close, scanButton_})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    RemoteScan& remote = model_.remoteScan();
    connect(scanButton_, &QPushButton::clicked, this, &ServerSheet::scan);
    connect(stopButton_, &QPushButton::clicked, &remote, &RemoteScan::stop);
    connect(waitButton_, &QPushButton::clicked, &remote, &RemoteScan::keepWaiting);
    // Close is tied to the dialog alone and does not call stop, so a running scan carries on
    // without the sheet.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(&remote, &RemoteScan::stateChanged, this, &ServerSheet::refresh);
    connect(&remote, &RemoteScan::progressChanged, this, &ServerSheet::refresh);
    // Left open while another scan starts, it waits for that one too.
    connect(&model_, &AppModel::activeChanged, this, [this] { scanButton_->setEnabled(model_.canStartScan()); });
    refresh();
}

void ServerSheet::choose(const QString& destination)
{
    // The box is editable, so this also works for a destination that is not among the recent ones.
    destination_->setCurrentText(destination);
}

void ServerSheet::scan()
{
    // started_ gets its value only after start() has returned, so a refresh set off by a signal
    // during the call still sees the old one. The explicit refresh below makes up for that.
    started_ = model_.remoteScan().start(destination_->currentText(), path_->text(), model_.scanRules(),
                                         QCoreApplication::applicationFilePath().toStdString());
    refresh();
}

// Sets the widgets from the current state alone, without regard to the state before, so extra
// calls do no harm.
void ServerSheet::refresh()
{
    const RemoteScan& remote = model_.remoteScan();
    const RemoteScan::State state = remote.state();
    const bool running = state == RemoteScan::State::connecting || state == RemoteScan::State::reading
                         || state == RemoteScan::State::stalled;
    // Scan depends on the whole model, since a local scan blocks it too; the two fields are locked
    // only by a server scan. After a failure they are open again for another try.
    scanButton_->setEnabled(model_.canStartScan());
    destination_->setEnabled(!running);
    path_->setEnabled(!running);
    // Opened again while a scan runs, it shows that scan's server and folder.
    if (running) {
        destination_->setCurrentText(remote.destination());
        path_->setText(remote.folder());
    }
    stopButton_->setVisible(running);
    waitButton_->setVisible(state == RemoteScan::State::stalled);
    const StreamCounters::Poll p = remote.progress();
    switch (state) {
    // Idle is the state both before a first scan and after a finished one, and started_ tells them
    // apart. False gives an empty status on a fresh sheet; true means the scan begun here is over,
    // and the sheet closes.
    case RemoteScan::State::idle:
        status_->setText(started_ ? tr("Finished: the scan opens in the window.") : QString());
        if (started_)
            accept();
        break;
    case RemoteScan::State::connecting:
        status_->setText(tr("Connecting to %1…").arg(remote.destination()));
        break;
    case RemoteScan::State::reading:
    case RemoteScan::State::stalled: {
        // The text grows by lines: the counts, then the current folder if one is known, then the
        // silence if stalled. A stalled scan with a known folder shows three lines, a reading one
        // without a folder just one.
        QString text = tr("%1 · %2 received", "a count of items and the bytes that came").arg(Fmt::counted(p.items), Fmt::size(p.bytes));
        if (!p.current.isEmpty())
            text += QStringLiteral("\n") + p.current;
        if (state == RemoteScan::State::stalled)
            text += QLatin1Char('\n') + tr("The server has sent nothing for %n second(s).", nullptr, int(p.idleSeconds));
        status_->setText(text);
        break;
    }
    case RemoteScan::State::failed:
        status_->setText(tr("Could not scan: %1").arg(remote.problem()));
        // Cleared so that a later return to idle is not taken for a finished scan, which would
        // close the sheet.
        started_ = false;
        break;
    }
}
