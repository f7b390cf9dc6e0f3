// Edit › Preferences…: the rules the user sets are kept and come back at the next start.
#include "FakeServices.h"
#include "Views/controls/PreferencesDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

TEST(PreferencesDialog, TheRulesSetAreKeptForTheNextStart)
{
    FakeWorld w;
    {
        auto m = w.model();
        EXPECT_EQ(m->scanRules(), ScanRules());
        PreferencesDialog dialog(*m);
        EXPECT_TRUE(dialog.patterns()->toPlainText().isEmpty());
        dialog.patterns()->setPlainText(QStringLiteral("*.log\n\nnode_modules\n"));
        dialog.caches()->setChecked(true);
        dialog.apparentSize()->setChecked(true);
        dialog.accept();
        ScanRules expected;
        expected.excludes = {"*.log", "node_modules"};
        expected.excludeCaches = true;
        expected.measure = ScanRules::Measure::apparentSize;
        EXPECT_EQ(m->scanRules(), expected);
    }
    auto again = w.model();   // the same preferences, as the next start reads them
    EXPECT_EQ(again->scanRules().excludes, (std::vector<std::string>{"*.log", "node_modules"}));
    PreferencesDialog dialog(*again);
    EXPECT_EQ(dialog.patterns()->toPlainText(), QStringLiteral("*.log\nnode_modules"));
    EXPECT_TRUE(dialog.caches()->isChecked());
    EXPECT_TRUE(dialog.apparentSize()->isChecked());
    dialog.patterns()->setPlainText(QStringLiteral("changed"));
    dialog.reject();   // Cancel keeps what was there
    EXPECT_EQ(again->scanRules().excludes, (std::vector<std::string>{"*.log", "node_modules"}));
}

// The dialog says what its rules reach: new scans and rescans, while a folder rescanned
// within a scan keeps that scan's rules.
TEST(PreferencesDialog, SaysWhatHappensToTheScansMade)
{
    FakeWorld w;
    auto m = w.model();
    PreferencesDialog dialog(*m);
    const QString note = dialog.note()->text();
    for (const char* said : {"New scans and rescans use these rules", "a folder rescanned within a scan keeps that scan's rules"})
        EXPECT_TRUE(note.contains(QString::fromUtf8(said))) << note.toStdString();
    EXPECT_TRUE(dialog.note()->wordWrap());
}
