#pragma once
// The disks screen's part of scanning a server: "Scan a Server…" with the recent servers in
// its menu, and while a server's folder is read, a row with its progress (items, bytes, the
// folder the stream is in), Stop, and, once the server has sent nothing for a while, the
// question whether to keep waiting.

#include <QWidget>

class AppModel;
class ChevronMenuButton;
class PillButton;
class QLabel;
class ScanProgressView;

// Opens the Scan a Server sheet, with `destination` offered first when given.
void openServerSheet(AppModel& model, QWidget* over, const QString& destination = {});

class ScanServerButton : public QWidget {
    Q_OBJECT
public:
    explicit ScanServerButton(AppModel& model, QWidget* parent = nullptr);

    PillButton* pill() const { return pill_; }
    ChevronMenuButton* menuButton() const { return menuButton_; }

private:
    PillButton* pill_;
    ChevronMenuButton* menuButton_;
};

class ServerScanRow : public QWidget {
    Q_OBJECT
public:
    explicit ServerScanRow(AppModel& model, QWidget* parent = nullptr);

    QString title() const;
    QString detail() const;
    QLabel* stallNotice() const { return stall_; }
    PillButton* stopButton() const { return stop_; }
    PillButton* waitButton() const { return wait_; }

private:
    void sync();

    AppModel& model_;
    QLabel* title_;
    QLabel* detail_;
    QLabel* stall_;
    ScanProgressView* progress_;
    PillButton* stop_;
    PillButton* wait_;
};
