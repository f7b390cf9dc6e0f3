// The whole application on its real services: a scan from the command line shows the map
// and is saved; the next start lists the folder and reopens it; removing it from the list
// deletes its file and index entry. Quitting during a deletion.
#include "App/MainWindow.h"
#include "FakeServices.h"
#include "GatedFiles.h"
#include "Model/session/AppModel.h"
#include "Model/store/ScanStore.h"
#include "Platform/LinuxDesktop.h"
#include "Platform/Preferences.h"
#include "Platform/QtScheduler.h"
#include "Platform/SystemEvents.h"
#include "Platform/TrashFiles.h"
#include "TempTree.h"
#include "Views/disks/DisksView.h"
#include "Views/chart/MapView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// One start of the application: its services, model and window.
struct App {
    explicit App(QStringList arguments)
    {
        model = std::make_unique<AppModel>(Services{scheduler, desktop, files, preferences, events, store, &VolumeInfo::load,
                                                    [] { return true; }},
                                           arguments);
        window = std::make_unique<MainWindow>(*model, desktop);
        window->show();
    }
    ~App()
    {
        window.reset();
        model.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    // Where the application keeps its scans: the user's data folder, as a real start has it.
    ScanStore store{ScanStore::defaultFolder()};
    QtScheduler scheduler;
    LinuxDesktop desktop;
    TrashFiles files;
    SettingsPreferences preferences;
    LinuxSystemEvents events;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<MainWindow> window;
};

// A window on a scan of three files whose deletion holds each item until the test lets it
// through; the scan is saved.
struct Deleting {
    Deleting()
    {
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        for (const char* name : {"a.bin", "b.bin", "c.bin"})
            tree.file(name, 100000);
        model = std::make_unique<AppModel>(Services{world.scheduler, world.desktop, gated, world.preferences, world.events,
                                                    world.store, [this] { return world.volumes; }, [] { return true; },
                                                    VolumeListing::atHand},
                                           QStringList{QStringLiteral("orbisight")});
        window = std::make_unique<MainWindow>(*model, world.desktop);
        window->show();
        model->startScan(QString::fromStdString(tree.root()));
        EXPECT_TRUE(world.scheduler.runUntil([&] { return !model->active(); }));
        for (const char* name : {"a.bin", "b.bin", "c.bin"})
            model->collector().collect(child(model->current()->root(), name));
        model->collector().setDeleteForever(true);
        model->collector().requestDelete();
    }
    // Past the countdown, with the first item in hand.
    void startRunning()
    {
        world.scheduler.advance(5.01);
        ASSERT_TRUE(gated.waitForItem(1));
        ASSERT_TRUE(model->collector().deletionRunning());
    }
    bool onDisk(const char* name) const { return ::access(tree.at(name).c_str(), F_OK) == 0; }
    bool saved(const char* name)
    {
        world.store.waitForWrites();
        const auto index = world.store.loadIndex();
        const auto file = index.size() == 1 ? world.store.load(index.front()) : nullptr;
        return file && child(file->root(), name);
    }

    QTemporaryDir data;
    FakeWorld world;
    GatedFiles gated{world.files};
    TempTree tree;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST(AppRoad, ScanSaveRestoreAndForget)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    TempTree t;
    t.folder("a");
    t.file("a/big", 300000);
    t.file("b", 200000);
    const QString path = QString::fromStdString(t.root());

    {
        App first({QStringLiteral("orbisight"), QStringLiteral("--scan"), path});
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.model->current() != nullptr; }, 20000));
        EXPECT_EQ(first.model->screen(), Screen::map);
        EXPECT_TRUE(QTest::qWaitFor([&] { return first.window->mapView()->isVisible(); }));
    }
    const QString scanFile = ScanStore::defaultFolder() + "/" + ScanStore::fileName(path);
    ASSERT_TRUE(QFile::exists(scanFile));

    App second({QStringLiteral("orbisight")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.model->current() != nullptr; }, 20000));
    EXPECT_EQ(second.model->folderScans(), QStringList{path});
    EXPECT_EQ(second.model->current()->path(), path);
    EXPECT_EQ(second.model->screen(), Screen::map);

    second.window->command(QStringLiteral("Disks and Folders"))->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.window->disksView()->isVisible(); }));
    DiskRow* row = second.window->disksView()->row(path);
    ASSERT_TRUE(row);
    QTest::mouseClick(row->menuButton(), Qt::LeftButton);
    QMenu* menu = row->menuButton()->openMenu();
    ASSERT_TRUE(menu);
    QAction* remove = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QLatin1String("Remove from List"))
            remove = a;
    ASSERT_TRUE(remove);
    remove->trigger();
    menu->close();
    second.store.waitForWrites();
    EXPECT_FALSE(QFile::exists(scanFile));
    EXPECT_TRUE(second.store.loadIndex().empty());
    EXPECT_TRUE(second.model->folderScans().isEmpty());
}

// The question is a real dialog box; "Wait" keeps the window and the deletion goes on to the end.
TEST(AppRoad, ClosingDuringADeletionAsksAndWaitKeepsTheWindow)
{
    Deleting d;
    d.startRunning();
    QString asked;
    QStringList buttons;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        answer.stop();
        asked = box->text();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QLatin1String("Wait"))
                b->click();
    });
    answer.start(10);
    EXPECT_FALSE(d.window->close());
    EXPECT_EQ(asked, QStringLiteral("Stop the deletion?"));
    buttons.sort();   // the style orders them
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Stop and Quit"), QStringLiteral("Wait")}));
    EXPECT_TRUE(d.window->isVisible());
    EXPECT_TRUE(d.model->collector().deletionRunning());

    d.gated.letThrough(3);
    ASSERT_TRUE(d.world.scheduler.runUntil([&] { return d.model->collector().deletion().isIdle(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(d.window->isVisible());
    for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
        EXPECT_FALSE(d.onDisk(name)) << name;
        EXPECT_FALSE(d.saved(name)) << name;
    }
}

// "Stop and Quit" closes the window once the item in hand is done and the scan is saved
// without it; a countdown is stopped without a question. Either way what stays on disk
// stays in the saved scan.
TEST(AppRoad, QuittingStopsADeletionWithoutCuttingItOff)
{
    for (bool running : {false, true}) {
        SCOPED_TRACE(running ? "running" : "counting down");
        Deleting d;
        int asked = 0;
        d.window->setStopQuestion([&](QWidget*) {
            ++asked;
            return MainWindow::StopAnswer::stopAndQuit;
        });
        if (running) {
            d.startRunning();
            EXPECT_FALSE(d.window->close());   // not yet: the item in hand is finished first
            EXPECT_TRUE(d.window->isVisible());
            d.gated.letThrough(3);
            ASSERT_TRUE(d.world.scheduler.runUntil([&] { return d.model->collector().deletion().isIdle(); }));
            QCoreApplication::processEvents();
        } else {
            EXPECT_TRUE(d.window->close());
            d.world.scheduler.advance(10);
        }
        EXPECT_FALSE(d.window->isVisible());
        EXPECT_EQ(asked, running ? 1 : 0);
        EXPECT_TRUE(d.model->collector().deletion().isIdle());
        EXPECT_NE(d.onDisk("a.bin"), running);
        for (const char* name : {"a.bin", "b.bin", "c.bin"})
            EXPECT_EQ(d.saved(name), d.onDisk(name)) << name;
        EXPECT_TRUE(d.onDisk("b.bin") && d.onDisk("c.bin"));
    }
}
