#include "Views/disks/AdminScanRow.h"

#include "Model/session/AppModel.h"
#include "Views/controls/Controls.h"
#include "Views/controls/Style.h"
#include "Views/disks/DiskPanels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AdminScanRow::AdminScanRow(AppModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(14);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = styledLabel(QString(), systemFont(13, QFont::Medium), qcolor(Palette::text), this);
    detail_ = styledLabel(QString(), systemFont(11.5), qcolor(Palette::dim), this);
    detail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(title_);
    texts->addWidget(detail_);
    row->addLayout(texts, 1);
    progress_ = new ScanProgressView(ActiveScan{}, this);
    row->addWidget(progress_, 0, Qt::AlignVCenter);
    stop_ = new PillButton(tr("Stop"), white(0.16), PillSize::regular, PillCorners::round, this);
    row->addWidget(stop_, 0, Qt::AlignVCenter);
    AdminScan& scan = model.adminScan();
    connect(stop_, &QAbstractButton::clicked, &scan, &AdminScan::stop);
    connect(&scan, &AdminScan::runningChanged, this, &AdminScanRow::sync);
    connect(&scan, &AdminScan::progressChanged, this, &AdminScanRow::sync);
    setAccessibleName(tr("Scan as administrator"));
    sync();
}

QString AdminScanRow::detail() const
{
    // Until the privileged reader streams, polkit may still be asking for the password.
    const ActiveScan scan = model_.adminScan().activeScan();
    if (scan.items == 0)
        return tr("waiting for the password and the first items\u2026");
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
