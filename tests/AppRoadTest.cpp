// The whole application on its real services: a scan from the command line shows the map
// and is saved; the next start lists the folder and reopens it; removing it from the list
// deletes its file and index entry.
#include "App/MainWindow.h"
#include "Model/AppModel.h"
#include "Model/ScanStore.h"
#include "Platform/LinuxDesktop.h"
#include "Platform/Preferences.h"
#include "Platform/QtScheduler.h"
#include "Platform/SystemEvents.h"
#include "Platform/TrashFiles.h"
#include "TempTree.h"
#include "Views/DisksView.h"
#include "Views/MapView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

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
