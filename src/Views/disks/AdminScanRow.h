#pragma once
// The scan as administrator while it runs, under the disks: what it reads, the items and bytes
// received with the walk's own progress bar, and Stop, which ends the privileged reader.

#include <QWidget>

class AppModel;
class PillButton;
class QLabel;
class ScanProgressView;

class AdminScanRow : public QWidget {
    Q_OBJECT
public:
    explicit AdminScanRow(AppModel& model, QWidget* parent = nullptr);

    QString detail() const;
    ScanProgressView* progress() const { return progress_; }
    PillButton* stopButton() const { return stop_; }

private:
    void sync();

    AppModel& model_;
    QLabel* title_;
    QLabel* detail_;
    ScanProgressView* progress_;
    PillButton* stop_;
};
