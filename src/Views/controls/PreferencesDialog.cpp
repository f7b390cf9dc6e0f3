/*
 * Builds a form from the model's current scan rules and, on OK, writes the edited rules back in
 * one call. The widgets hold the edits in between, so Cancel needs no undo: the model has not been
 * touched. Patterns travel as text, through linesFromPatterns on the way in and patternsFromLines
 * on the way out.
 */
#include "Views/controls/PreferencesDialog.h"

#include "Model/session/AppModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

PreferencesDialog::PreferencesDialog(AppModel& model, QWidget* parent) : QDialog(parent), model_(model)
{
    setWindowTitle(tr("Preferences"));
    const ScanRules& rules = model.scanRules();

    patterns_ = new QPlainTextEdit(ScanRules::linesFromPatterns(rules.excludes), this);
    patterns_->setPlaceholderText(QStringLiteral("*.tmp\nnode_modules\n.cache"));
    patterns_->setAccessibleName(tr("Leave out"));
    // Tab would otherwise be typed into the editor, and the keyboard could not move on to the
    // check box with it.
    patterns_->setTabChangesFocus(true);
    auto* patternsHelp = new QLabel(tr("One pattern a line, matched against names and paths below the scanned "
                                                   "folder; * and ? are wildcards."),
                                    this);
    patternsHelp->setWordWrap(true);
    caches_ = new QCheckBox(tr("Leave out folders tagged as caches (CACHEDIR.TAG)"), this);
    caches_->setChecked(rules.excludeCaches);

    diskUsage_ = new QRadioButton(tr("Disk usage"), this);
    apparentSize_ = new QRadioButton(tr("Apparent size"), this);
    // The group makes the two buttons exclusive, so accept() needs to ask just one of them; the
    // dialog owns it as its parent.
    auto* measure = new QButtonGroup(this);
    measure->addButton(diskUsage_);
    measure->addButton(apparentSize_);
    (rules.measure == ScanRules::Measure::apparentSize ? apparentSize_ : diskUsage_)->setChecked(true);
    auto* measures = new QVBoxLayout;
    measures->addWidget(diskUsage_);
    measures->addWidget(apparentSize_);

    auto* form = new QFormLayout;
    form->addRow(tr("Leave out:"), patterns_);
    form->addRow(QString(), patternsHelp);
    form->addRow(QString(), caches_);
    form->addRow(tr("Measure:"), measures);
    note_ = new QLabel(tr("New scans and rescans use these rules; the scans already made keep theirs, "
                                      "and a folder rescanned within a scan keeps that scan's rules."),
                       this);
    note_->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so this connection reaches the override below, which stores the rules
    // before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note_);
    layout->addWidget(buttons);
    resize(520, 380);
}

void PreferencesDialog::accept()
{
    // Starts from default rules, not from the model's: a field added to ScanRules must also be set
    // here, or OK puts it back to its default.
    ScanRules rules;
    rules.excludes = ScanRules::patternsFromLines(patterns_->toPlainText());
    rules.excludeCaches = caches_->isChecked();
    rules.measure = apparentSize_->isChecked() ? ScanRules::Measure::apparentSize : ScanRules::Measure::diskUsage;
    model_.setScanRules(std::move(rules));
    QDialog::accept();
}
