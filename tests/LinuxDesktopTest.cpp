// Reveal and open on a Linux machine with no desktop session: no D-Bus session bus and no
// application set for anything. Both report that they failed, and the model says so.
// And the watch on the saved scans' folder, which tells the window of saves by other programs.
#include "FakeServices.h"
#include "Platform/LinuxDesktop.h"
#include "Platform/StoreWatch.h"
#include "TestTrees.h"

#include <QDBusConnection>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class LinuxDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The session bus is looked for once per process, at its first use: here.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(empty.path()) + "/no-bus");
        qputenv("XDG_DATA_DIRS", QFile::encodeName(empty.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(empty.path()));
        if (QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "a session bus answers in this process";
    }

    QTemporaryDir empty;
};

} // namespace

TEST_F(LinuxDesktopTest, RevealAndOpenReportThatNothingAnswered)
{
    LinuxDesktop desktop;
    int failures = 0;
    desktop.reveal(QFile::encodeName(empty.path()).toStdString(), [&] { ++failures; });
    // The answer from D-Bus comes back through the event loop, later on a loaded machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return failures > 0; }, 10000));
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(desktop.open(QFile::encodeName(empty.path()).toStdString()));
}

TEST_F(LinuxDesktopTest, TheModelShowsANotice)
{
    // The store outlives the scheduler, which waits for the background work that reads it.
    QTemporaryDir scans;
    ScanStore store(scans.path());
    FakeScheduler scheduler;
    LinuxDesktop desktop;
    TrashFiles files;
    MemoryPreferences preferences;
    FakeEvents events;
    AppModel model(Services{scheduler, desktop, files, preferences, events, store, [] { return std::vector<VolumeInfo>{}; },
                            [] { return true; }, VolumeListing::atHand},
                   QStringList{QStringLiteral("orbisight")});
    const std::string root = QFile::encodeName(empty.path()).toStdString();
    auto tree = makeTree(dir(root, {file("film.mkv", 4096)}));
    model.open(std::make_shared<ScanResult>(tree, empty.path(), std::nullopt, 0, 0, QStringLiteral("t")));
    FSNode* film = child(tree->root(), "film.mkv");

    model.reveal(film);
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.toast().has_value(); }, 10000));
    EXPECT_EQ(model.toast(), QStringLiteral("Could not show “film.mkv”: no file manager answered."));
    model.openItem(film);
    EXPECT_EQ(model.toast(), QStringLiteral("Could not open “film.mkv”: no application is set to open it."));
}

// The store folder's watch tells of a save by another store on the same folder, and of a
// removal; a folder that is not there yet is made and watched.
TEST(StoreWatchTest, TellsOfSavesAndRemovalsByAnotherStore)
{
    QTemporaryDir data;
    const QString folder = data.path() + QStringLiteral("/Orbisight/Scans");
    FolderStoreWatch watch(folder);
    int changes = 0;
    watch.onChanged([&] { ++changes; });
    ScanStore other(folder);
    auto tree = makeTree(dir("/srv/a", {file("x", 70000)}, 4096));
    other.save(ScanResult(tree, QStringLiteral("/srv/a"), std::nullopt, 0, 74096, QStringLiteral("t")));
    other.waitForWrites();
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, 1000));
    QTest::qWait(50);
    changes = 0;
    other.remove(QStringLiteral("/srv/a"), false);
    other.waitForWrites();
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, 1000));
}
