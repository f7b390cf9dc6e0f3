// The window's thread never waits on a mount that stops answering. The application as it
// starts (its real scheduler, desktop, Trash, store and window) shows a scan whose folder
// "hung" has become a mount whose server never answers; one item of it was collected
// before. Each test takes one step a user may take then, while a 5 ms timer on the main
// thread records the longest wait between its ticks: none may exceed 100 ms. A watchdog
// lets the server answer after 20 s, so a main thread stuck on it comes back and the test
// fails on its gap rather than hanging.
#include "App/MainWindow.h"
#include "support/MainThreadGap.h"
#include "BindMount.h"
#include "HangFs.h"
#include "Model/session/AppModel.h"
#include "Model/deletion/Permissions.h"
#include "Model/store/ScanStore.h"
#include "Platform/LinuxDesktop.h"
#include "Platform/Preferences.h"
#include "Platform/QtScheduler.h"
#include "Platform/StoreWatch.h"
#include "Platform/SystemEvents.h"
#include "Platform/TrashFiles.h"
#include "TempTree.h"
#include "TestTrees.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr double gapLimitMs = 100;
constexpr auto watchdogLimit = std::chrono::seconds(20);

// Lets the hung server answer once `limit` has passed, so that a main thread stuck in a
// call on it comes back.
class Watchdog {
public:
    Watchdog(const HangFs& share, std::chrono::milliseconds limit)
        : thread_([this, &share, limit] {
            std::unique_lock lock(mutex_);
            if (!stop_.wait_for(lock, limit, [this] { return stopped_; })) {
                fired_ = true;
                share.release();
            }
        })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        stop_.notify_all();
        thread_.join();
    }
    bool fired() const { return fired_; }

private:
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopped_ = false;
    std::atomic<bool> fired_ = false;
    std::thread thread_;
};

// The application as main() builds it, on the user folders of the test.
struct Application {
    Application()
    {
        Services services{scheduler, desktop, files, preferences, events, store, &VolumeInfo::load, &Permissions::hasFullDiskAccess};
        services.storeWatch = &storeWatch;
        model = std::make_unique<AppModel>(services, QStringList{QStringLiteral("orbisight")});
        window = std::make_unique<MainWindow>(*model, desktop);
        desktop.setDialogParent(window.get());
        window->show();
    }
    ~Application()
    {
        quit();
        scheduler.waitForBackground(30000);
        store.waitForWrites(30000);
    }
    // As the application ends: the window closes, then it and the model go.
    void quit()
    {
        if (window)
            window->close();
        window.reset();
        model.reset();
    }

    QtScheduler scheduler;   // goes last: its destructor waits for the background work
    LinuxDesktop desktop;
    TrashFiles files;
    SettingsPreferences preferences;
    LinuxSystemEvents events;
    ScanStore store{ScanStore::defaultFolder()};
    FolderStoreWatch storeWatch{store.folder()};
    std::unique_ptr<AppModel> model;
    std::unique_ptr<MainWindow> window;
};

// The user's folders of every test, one below this for each: removed after the application
// object has gone, which writes the settings it still holds when it goes.
const QTemporaryDir& userFolders()
{
    static const QTemporaryDir folders;
    return folders;
}

class MainThreadGap : public ::testing::Test {
protected:
    void SetUp() override
    {
        // First: the threads started from now on share the private mount namespace.
        if (const auto why = HangFs::unavailable())
            GTEST_SKIP() << *why;
        const QString home = userFolders().filePath(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
        tree.folder("other");
        tree.file("other/a.bin", 400000);
        tree.folder("shown");
        tree.folder("shown/keep");
        tree.file("shown/keep/a.bin", 600000);
        tree.folder("shown/hung");
        tree.file("shown/hung/x.bin", 500000);
        tree.file("shown/hung/y.txt", 200000);   // a file the preview reads as text
        tree.folder("shown/hung/sub");
        tree.file("shown/hung/sub/z.bin", 300000);

        app = std::make_unique<Application>();
        otherKey = scan("other");
        // Twice, so that the scan on screen has a previous one to be compared with.
        scan("shown");
        shownKey = scan("shown");
        ASSERT_FALSE(shownKey.isEmpty());
        hung = child(app->model->current()->root(), "hung");
        ASSERT_TRUE(hung);
        FSNode* x = child(hung, "x.bin");
        ASSERT_TRUE(x);
        app->model->collector().collect(x);
        ASSERT_TRUE(spinUntil([&] { return app->model->collector().isCollected(x); }, 10000));

        share = std::make_unique<HangFs>(HangFs::Mode::hang);
        ASSERT_TRUE(share->mounted());
        cover = std::make_unique<BindMount>(QFile::encodeName(share->path()).toStdString(), tree.at("shown/hung"));
        ASSERT_TRUE(cover->mounted());
        watchdog = std::make_unique<Watchdog>(*share, watchdogLimit);
        meter = std::make_unique<GapMeter>();
        expectShort("settling once the mount stopped answering", [] {}, {}, 500);
    }

    void TearDown() override
    {
        watchdog.reset();
        if (share)
            share->release();   // the background work stuck on it comes back
        meter.reset();
        app.reset();
        cover.reset();
        share.reset();
    }

    // Scans `relative` from the disks screen and waits for its map; its key.
    QString scan(const std::string& relative)
    {
        AppModel& model = *app->model;
        const std::shared_ptr<ScanResult> before = model.current();
        model.startScan(QString::fromStdString(tree.at(relative)));
        const bool shown = spinUntil([&] { return !model.active() && model.current() && model.current() != before; }, 20000);
        EXPECT_TRUE(shown) << relative;
        return shown ? model.current()->path() : QString();
    }

    // Takes `step`, then runs the main loop until `done`, if given (for `limitMs` at most),
    // and `settleMs` more, and expects no gap over the limit on the main thread meanwhile.
    double expectShort(const char* name, const std::function<void()>& step, const std::function<bool()>& done,
                       int settleMs = 300, int limitMs = 10000)
    {
        meter->reset();
        step();
        if (done)
            spinUntil(done, limitMs);
        spinFor(settleMs);
        const double gap = meter->longestMs();
        std::printf("[ gap      ] %s: %.1f ms\n", name, gap);
        EXPECT_LT(gap, gapLimitMs) << name << ": the window's thread waited " << qPrintable(QString::number(gap, 'f', 1)) << " ms"
                                   << (watchdog && watchdog->fired() ? ", until the watchdog let the mount answer" : "");
        return gap;
    }

    TempTree tree;   // goes after the mount over its folder
    std::unique_ptr<Application> app;
    QString otherKey, shownKey;
    FSNode* hung = nullptr;
    std::unique_ptr<HangFs> share;
    std::unique_ptr<BindMount> cover;
    std::unique_ptr<Watchdog> watchdog;
    std::unique_ptr<GapMeter> meter;
};

} // namespace

TEST_F(MainThreadGap, CollectingAnItemOnTheMount)
{
    FSNode* y = child(hung, "y.txt");
    ASSERT_TRUE(y);
    const int calls = share->calls();
    expectShort("collecting an item on the mount", [&] { app->model->collector().collect(y); }, {}, 500);
    EXPECT_GT(share->calls(), calls) << "the item was never looked at on the disk";
}

TEST_F(MainThreadGap, PreviewingAnItemOnTheMount)
{
    FSNode* y = child(hung, "y.txt");
    ASSERT_TRUE(y);
    const int calls = share->calls();
    expectShort("previewing an item on the mount", [&] { app->model->preview(y); }, {}, 800);
    EXPECT_EQ(app->model->previewed(), y);
    EXPECT_GT(share->calls(), calls) << "the previewed item was never read";
    expectShort("closing the preview", [&] { app->model->preview(nullptr); }, {});
}

TEST_F(MainThreadGap, OpeningTheCollectorList)
{
    Collector& collector = app->model->collector();
    expectShort("opening the collector's list", [&] { collector.setExpanded(true); }, [&] { return collector.listShown(); }, 500);
    EXPECT_TRUE(collector.listShown());
}

TEST_F(MainThreadGap, RescanningAFolderOnTheMount)
{
    FSNode* sub = child(hung, "sub");
    ASSERT_TRUE(sub);
    AppModel& model = *app->model;
    const int calls = share->calls();
    expectShort("rescanning a folder on the mount", [&] { model.rescanFolder(sub); }, {}, 800);
    EXPECT_TRUE(model.folderRefresh().running());
    EXPECT_GT(share->calls(), calls) << "the folder was never walked";
    // The server is back: the walk ends, and its end changes the tree and saves the scan.
    expectShort("the end of the rescan once the mount answers", [&] { share->release(); },
                [&] { return !model.folderRefresh().running(); });
    EXPECT_FALSE(model.folderRefresh().running());
}

TEST_F(MainThreadGap, SwitchingToAnotherScanAndBack)
{
    AppModel& model = *app->model;
    auto showing = [&](const QString& key) { return [&model, key] { return model.current() && model.current()->path() == key; }; };
    expectShort("switching to another saved scan", [&] { model.show(otherKey); }, showing(otherKey));
    EXPECT_TRUE(showing(otherKey)());
    expectShort("switching back to the scan with the mount", [&] { model.show(shownKey); }, showing(shownKey));
    EXPECT_TRUE(showing(shownKey)());
}

TEST_F(MainThreadGap, SwitchingScansWhileARescanOnTheMountIsStuck)
{
    AppModel& model = *app->model;
    model.rescanFolder(child(hung, "sub"));
    EXPECT_TRUE(model.folderRefresh().running());
    spinFor(200);
    auto showing = [&](const QString& key) { return [&model, key] { return model.current() && model.current()->path() == key; }; };
    expectShort("switching to another scan while a rescan on the mount is stuck", [&] { model.show(otherKey); }, showing(otherKey));
    EXPECT_TRUE(showing(otherKey)());
}

TEST_F(MainThreadGap, QuittingWhileWorkOnTheMountIsStuck)
{
    // A rescan walk stuck on the mount, and the collected item on it, as the window goes.
    app->model->rescanFolder(child(hung, "sub"));
    EXPECT_TRUE(app->model->folderRefresh().running());
    spinFor(200);
    expectShort("quitting", [&] { app->quit(); }, {}, 100);
}
