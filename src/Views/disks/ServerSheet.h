#pragma once
// The Scan a Server… sheet: a destination as ssh takes it (recent ones offered again), a
// folder on it, then the scan's progress with Stop, and Keep Waiting when the server falls
// silent. A finished scan opens in the window and the sheet closes.

#include <QDialog>

class AppModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ServerSheet : public QDialog {
    Q_OBJECT
public:
    explicit ServerSheet(AppModel& model, QWidget* parent = nullptr);
    // Offers `destination` first, as if typed.
    void choose(const QString& destination);

private:
    void scan();
    void refresh();

    AppModel& model_;
    QComboBox* destination_;
    QLineEdit* path_;
    QLabel* status_;
    QPushButton* scanButton_;
    QPushButton* stopButton_;
    QPushButton* waitButton_;
    bool started_ = false;
};
