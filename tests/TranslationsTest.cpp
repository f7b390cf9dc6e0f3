// The window in German: its catalogue is built in, every menu and menu item is in German, the
// map, the collector's countdown and the disks screen speak German, and sizes take the German
// decimal separator.
#include "App/MainWindow.h"
#include "FakeServices.h"
#include "Model/tree/Format.h"
#include "TestTrees.h"
#include "Views/chart/MapView.h"
#include "Views/collector/CollectorBar.h"
#include "Views/disks/DiskPanels.h"
#include "Views/disks/DisksView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <set>

namespace {

// The titles of the menus and their items, as the window shows them.
QStringList menuTexts()
{
    // The variable is set before the model and the window are built, so what they look up under it
    // starts from an empty directory. Each call makes its own directory, so the English and German
    // readings share no stored state.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    FakeWorld world;
    auto model = world.model();
    MainWindow window(*model, world.desktop);
    QStringList texts;
    // Each action on the bar must carry a menu, since its pointer is used without a check. Only
    // one level is read: an item that opens a submenu adds its title, not its contents.
    for (QAction* menu : window.menuBar()->actions()) {
        texts << menu->text();
        for (QAction* item : menu->menu()->actions())
            if (!item->isSeparator())
                texts << item->text();
    }
    return texts;
}

// Two windows are built, one without and one with the catalogue, and their texts are compared by
// position. The second has to be new, so that texts fetched during construction also pass through
// the translator.
TEST(Translations, EveryMenuItemIsGermanWithTheGermanCatalogue)
{
    const QStringList english = menuTexts();
    // Proves that the first reading really is English; otherwise a difference between the lists
    // would say nothing about the German one.
    ASSERT_TRUE(english.contains(QStringLiteral("File")));
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral("orbisight_de"), QStringLiteral(":/translations")));
    QCoreApplication::installTranslator(&german);
    const QStringList shown = menuTexts();
    QCoreApplication::removeTranslator(&german);
    // Equal lengths make the pairing by index valid and keep english[i] in range below.
    ASSERT_EQ(shown.size(), english.size());
    for (const char* word : {"Datei", "Bearbeiten", "Ansicht", "Hilfe", "Ordner scannen …", "Beenden"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(word))) << word;
    // This demands a difference for each item, so a German text spelled exactly like the English
    // one fails even if it was translated.
    for (qsizetype i = 0; i < shown.size(); ++i)
        EXPECT_NE(shown[i], english[i]) << "still English: " << english[i].toStdString();
}

// The words of the window's screens as a user meets them: the map of a scan, the collector
// counting down to a deletion, the disks screen. Each screen's texts: its visible labels and
// buttons, what the widgets are named to a screen reader, and what the collector's capsule and
// the volumes' capacity bars draw.
struct ScreenTexts {
    std::set<QString> map, countdown, disks;
};

// Reads the widgets below top at any depth, but not top itself. The checks are separate ifs
// because one widget can give both a text and an accessible name.
std::set<QString> textsOf(const QWidget& top)
{
    std::set<QString> texts;
    for (const QWidget* w : top.findChildren<QWidget*>()) {
        // Visibility is judged relative to top, so pages hidden inside it are skipped together
        // with their children.
        if (!w->isVisibleTo(&top))
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            texts.insert(label->text());
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            texts.insert(button->text());
        if (const auto* capacity = qobject_cast<const CapacityView*>(w))
            texts.insert(capacity->freeText());
        texts.insert(w->accessibleName());
    }
    // Widgets without a text or name put in an empty string; a set holds it once, so one erase is
    // enough.
    texts.erase(QString());
    return texts;
}

// Takes one window through the three screens in a fixed order, since each step needs the state
// left by the one before, and settles before each reading.
ScreenTexts screenTexts()
{
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    FakeWorld world;
    world.volumes.push_back({QStringLiteral("/mnt/data"), QStringLiteral("data"), 2'000'000'000, 500'000'000, 500'000'000,
                             QStringLiteral("ext4"), true, false, true});
    auto model = world.model();
    MainWindow window(*model, world.desktop);
    window.resize(1160, 760);
    window.show();
    // The scheduler goes first, so that events posted by work that falls due are handled in the
    // same call.
    const auto settle = [&] {
        world.scheduler.advance(1.0);
        QApplication::processEvents();
    };
    const auto tree = makeTree(dir("/t", {dir("photos", {file("a.jpg", 400'000)}), file("film.mkv", 250'000)}));
    model->open(std::make_shared<ScanResult>(tree, QStringLiteral("/t"), std::nullopt, 0, 0, QStringLiteral("t")));
    settle();
    ScreenTexts shown;
    shown.map = textsOf(window);
    CollectorBar* bar = window.mapView()->collectorBar();
    // These texts are drawn by the bar and are not labels, so textsOf cannot find them.
    for (const QString& t : bar->shown().texts)
        shown.map.insert(t);
    model->collector().collect(child(tree->root(), "film.mkv"));
    settle();
    // The film has to be collected before this click. One settle afterwards leaves the countdown
    // running, so its texts can be read and the stop button can still be clicked.
    QTest::mouseClick(bar->deleteButton(), Qt::LeftButton);
    settle();
    shown.countdown = textsOf(window);
    for (const QString& t : bar->shown().texts)
        shown.countdown.insert(t);
    // Stopped first, so that the countdown cannot run out while the scheduler is driven for the
    // volumes.
    QTest::mouseClick(bar->stopButton(), Qt::LeftButton);
    model->refreshVolumes();
    // An EXPECT, because a fatal assertion can only return from a void function and this one
    // returns the texts.
    EXPECT_TRUE(world.scheduler.runUntil([&] { return !model->volumes().empty(); }));
    model->showDisks();
    settle();
    shown.disks = textsOf(*window.disksView());
    return shown;
}

TEST(Translations, TheMapTheCountdownAndTheDisksScreenAreGerman)
{
    const ScreenTexts english = screenTexts();
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral("orbisight_de"), QStringLiteral(":/translations")));
    QCoreApplication::installTranslator(&german);
    // The translator supplies the words and the default locale the number format; both must be set
    // before the window is built.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const ScreenTexts shown = screenTexts();
    QLocale::setDefault(QLocale::c());
    QCoreApplication::removeTranslator(&german);
    struct Screen {
        const char* name;
        const std::set<QString>& english;
        const std::set<QString>& german;
        std::vector<const char*> words;
    };
    const Screen screens[] = {
        {"map", english.map, shown.map, {"Datenträger und Ordner", "Dateien hierher ziehen, um sie zu sammeln"}},
        {"countdown", english.countdown, shown.countdown, {"Sekunden bis zum Start.", "Stopp"}},
        {"disks", english.disks, shown.disks, {"Datenträger und Ordner", "Scannen", "Ordner scannen …", "Server scannen …", "500 MB frei"}},
    };
    // What stays the same in every language: the scan's own names and the program's.
    const std::set<QString> names{QStringLiteral("t"), QStringLiteral("photos"), QStringLiteral("film.mkv"),
                                  QStringLiteral("data"), QStringLiteral("Orbisight")};
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        for (const char* word : s.words)
            EXPECT_TRUE(s.german.contains(QString::fromUtf8(word))) << word;
        // Compares by membership, since the sets have no positions. Texts without two Latin
        // letters in a row, such as a bare number, may be equal in both languages and are passed
        // over.
        for (const QString& text : s.english)
            if (text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))) && !names.contains(text))
                EXPECT_FALSE(s.german.contains(text)) << "still English: " << text.toStdString();
    }
}

TEST(Translations, GermanSizesCountsAndDates)
{
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral("orbisight_de"), QStringLiteral(":/translations")));
    QCoreApplication::installTranslator(&german);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Units are decimal: 1,500,000,000 / 1,000,000,000 gives 1.5, and the locale turns the point
    // into a comma.
    EXPECT_EQ(Fmt::size(1'500'000'000), QStringLiteral("1,5 GB"));
    EXPECT_EQ(Fmt::size(1), QStringLiteral("1 Byte"));
    EXPECT_EQ(Fmt::counted(1234), QStringLiteral("1.234 Objekte"));
    EXPECT_EQ(Fmt::counted(1), QStringLiteral("1 Objekt"));
    const QDateTime now = QDateTime(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC);
    // The present is passed in, so the result does not depend on the clock: 300 seconds are 5
    // minutes.
    EXPECT_EQ(scannedAgo(now.addSecs(-300), now), QStringLiteral("gescannt vor 5 Minuten"));
    QLocale::setDefault(QLocale::c());
    QCoreApplication::removeTranslator(&german);
    // The same calls give English again, so neither words nor separators are kept from the German
    // run.
    EXPECT_EQ(Fmt::size(1'500'000'000), QStringLiteral("1.5 GB"));
    EXPECT_EQ(Fmt::counted(1), QStringLiteral("1 item"));
}

} // namespace
