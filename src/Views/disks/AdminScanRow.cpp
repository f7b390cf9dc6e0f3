/*
 * Mirrors the model's administrator scan in a row of title, detail, progress and Stop. Both of the
 * scan's signals lead to sync(), which reads the whole state afresh, so the row keeps no copy of
 * its own to go stale. Stop goes straight to the scan, and the row disappears when the scan
 * reports that it no longer runs.
 */
#include "Views/disks/AdminScanRow.h"

#include "Model/session/AppModel.h"
#include "Views/controls/Controls.h"
#include "Views/controls/Style.h"
#include "Views/disks/DiskPanels.h"

#include <QLabel>

AdminScanRow::AdminScanRow(AppModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    const StreamingRowParts parts = makeStreamingRow(this);
    title_ = parts.title;
    detail_ = parts.detail;
    progress_ = parts.progress;
    stop_ = parts.stop;
    AdminScan& scan = model.adminScan();
    connect(stop_, &QAbstractButton::clicked, &scan, &AdminScan::stop);
    connect(&scan, &AdminScan::runningChanged, this, &AdminScanRow::sync);
    connect(&scan, &AdminScan::progressChanged, this, &AdminScanRow::sync);
    setAccessibleName(tr("Scan as administrator"));
    // Picks up a scan that was already running before the connections were made, and hides the row
    // otherwise.
    sync();
}

QString AdminScanRow::detail() const
{
    // Until the privileged reader streams, polkit may still be asking for the password.
    const ActiveScan scan = model_.adminScan().activeScan();
    if (scan.items == 0)
        return tr("waiting for the password and the first items\u2026");
    // Falls back to the scan's own path while no current item is named.
    return scan.current.isEmpty() ? scan.path : scan.current;
}

void AdminScanRow::sync()
{
    const AdminScan& scan = model_.adminScan();
    setVisible(scan.running());
    if (!scan.running())
        return;
    title_->setText(scan.title());
    detail_->setText(detail());
    progress_->setScan(scan.activeScan());
}
