#pragma once

#include <QDialog>

class AppModel;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

// Edit › Preferences…: what new scans leave out (patterns one a line, tagged cache folders)
// and what they measure, and what that changes for the scans made. OK hands the rules to the model, which keeps them.
class PreferencesDialog : public QDialog {
    Q_OBJECT
public:
    PreferencesDialog(AppModel& model, QWidget* parent = nullptr);

    QPlainTextEdit* patterns() const { return patterns_; }
    QCheckBox* caches() const { return caches_; }
    QRadioButton* apparentSize() const { return apparentSize_; }
    // What the rules change: new scans and rescans, not the scans already made.
    QLabel* note() const { return note_; }

    void accept() override;

private:
    AppModel& model_;
    QPlainTextEdit* patterns_;
    QCheckBox* caches_;
    QRadioButton* diskUsage_;
    QRadioButton* apparentSize_;
    QLabel* note_;
};
