// The window in German: its catalogue is built in, every menu and menu item is in German, and
// sizes take the German decimal separator.
#include "App/MainWindow.h"
#include "FakeServices.h"
#include "Model/tree/Format.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// The titles of the menus and their items, as the window shows them.
QStringList menuTexts()
{
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    FakeWorld world;
    auto model = world.model();
    MainWindow window(*model, world.desktop);
    QStringList texts;
    for (QAction* menu : window.menuBar()->actions()) {
        texts << menu->text();
        for (QAction* item : menu->menu()->actions())
            if (!item->isSeparator())
                texts << item->text();
    }
    return texts;
}

TEST(Translations, EveryMenuItemIsGermanWithTheGermanCatalogue)
{
    const QStringList english = menuTexts();
    ASSERT_TRUE(english.contains(QStringLiteral("File")));
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral("orbisight_de"), QStringLiteral(":/translations")));
    QCoreApplication::installTranslator(&german);
    const QStringList shown = menuTexts();
    QCoreApplication::removeTranslator(&german);
    ASSERT_EQ(shown.size(), english.size());
    for (const char* word : {"Datei", "Bearbeiten", "Ansicht", "Hilfe", "Ordner scannen …", "Beenden"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(word))) << word;
    for (qsizetype i = 0; i < shown.size(); ++i)
        EXPECT_NE(shown[i], english[i]) << "still English: " << english[i].toStdString();
}

TEST(Translations, GermanSizesCountsAndDates)
{
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral("orbisight_de"), QStringLiteral(":/translations")));
    QCoreApplication::installTranslator(&german);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Fmt::size(1'500'000'000), QStringLiteral("1,5 GB"));
    EXPECT_EQ(Fmt::size(1), QStringLiteral("1 Byte"));
    EXPECT_EQ(Fmt::counted(1234), QStringLiteral("1.234 Objekte"));
    EXPECT_EQ(Fmt::counted(1), QStringLiteral("1 Objekt"));
    const QDateTime now = QDateTime(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(scannedAgo(now.addSecs(-300), now), QStringLiteral("gescannt vor 5 Minuten"));
    QLocale::setDefault(QLocale::c());
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(Fmt::size(1'500'000'000), QStringLiteral("1.5 GB"));
    EXPECT_EQ(Fmt::counted(1), QStringLiteral("1 item"));
}

} // namespace
