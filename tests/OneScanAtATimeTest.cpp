// One scan at a time, of every kind: while a walk, a scan as administrator or a server's scan
// runs, no command starts another, and the window's commands that would are disabled.
#include "AdminStandIns.h"
#include "App/MainWindow.h"
#include "FakeServices.h"
#include "TempTree.h"
#include "Model/session/AdminScan.h"
#include "Model/session/RemoteScan.h"
#include "Model/store/ScanKey.h"
#include "Views/controls/Controls.h"
#include "Views/disks/DisksView.h"
#include "Views/disks/ServerControls.h"

#include <QAction>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace {

// An `ssh` on PATH that connects and then never says a word: a server's scan that runs.
class SilentServer {
public:
    SilentServer()
    {
        t.folder("bin");
        std::ofstream(t.at("bin/ssh")) << "#!/bin/sh\nexec sleep 600\n";
        ::chmod(t.at("bin/ssh").c_str(), 0755);
        old = std::getenv("PATH");
        ::setenv("PATH", (t.at("bin") + ":" + old).c_str(), 1);
    }
    ~SilentServer() { ::setenv("PATH", old.c_str(), 1); }

    TempTree t;
    std::string old;
};

std::unique_ptr<AppModel> modelWith(FakeWorld& w, std::shared_ptr<const PrivilegedRunner> runner)
{
    Services services = w.services();
    services.privileged = std::move(runner);
    return std::make_unique<AppModel>(services, QStringList{QStringLiteral("orbisight")});
}

bool startServerScan(AppModel& m) { return m.remoteScan().start(QStringLiteral("ops@orbitest"), QStringLiteral("/srv"), {}, {}); }

// Ends whatever runs, and waits until nothing does.
void endAll(AppModel& m, FakeScheduler& scheduler)
{
    m.cancelScan();
    m.adminScan().stop();
    m.remoteScan().stop();
    ASSERT_TRUE(scheduler.runUntil([&] { return m.canStartScan(); }, 20000));
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// Each kind of scan, running, holds back every way to start another.
TEST(OneScanAtATime, ARunningScanOfAnyKindHoldsBackEveryOther)
{
    SilentServer server;
    TempTree folder;
    folder.file("a.bin", 4096);
    const QString path = QString::fromStdString(folder.root());
    struct Start {
        const char* name;
        std::function<void(AppModel&)> start;
        std::function<bool(AppModel&)> started;
    };
    const std::vector<Start> starts{
        {"a walk", [&](AppModel& m) { m.startScan(path); }, [](AppModel& m) { return m.active().has_value(); }},
        {"a scan as administrator", [](AppModel& m) { m.scanAsAdministrator(QStringLiteral("/srv/x")); },
         [](AppModel& m) { return m.adminScan().running(); }},
        {"a server's scan", [](AppModel& m) { startServerScan(m); }, [](AppModel& m) { return m.remoteScan().running(); }},
        {"a server's scan again", [](AppModel& m) { m.rescan(ScanKey::onServer(QStringLiteral("ops@orbitest"), QStringLiteral("/srv"))); },
         [](AppModel& m) { return m.remoteScan().running(); }},
    };
    // What runs first: the administrator's reader streams and waits; the server never answers.
    for (std::size_t first : {std::size_t(1), std::size_t(2)}) {
        for (const Start& then : starts) {
            SCOPED_TRACE(std::string(starts[first].name) + ", then " + then.name);
            FakeWorld w;
            auto m = modelWith(w, std::make_shared<Streaming>());
            starts[first].start(*m);
            ASSERT_TRUE(starts[first].started(*m));
            EXPECT_FALSE(m->canStartScan());
            const bool adminBefore = m->adminScan().running(), remoteBefore = m->remoteScan().running();
            then.start(*m);
            EXPECT_FALSE(m->active());
            EXPECT_EQ(m->adminScan().running(), adminBefore);
            EXPECT_EQ(m->remoteScan().running(), remoteBefore);
            endAll(*m, w.scheduler);
            then.start(*m);   // once it has ended, the other starts
            EXPECT_TRUE(then.started(*m));
            endAll(*m, w.scheduler);
        }
    }
}

// The disks screen's and the File menu's starts follow the one rule, whichever kind runs.
TEST(OneScanAtATime, TheWindowsStartsAreDisabledWhileAnyScanRuns)
{
    SilentServer server;
    FakeWorld w;
    auto m = modelWith(w, std::make_shared<Streaming>());
    MainWindow window(*m, w.desktop);
    window.resize(1000, 700);
    window.show();
    auto* serverButton = window.disksView()->findChild<ScanServerButton*>();
    auto* folderButton = window.disksView()->findChild<ScanFolderButton*>();
    ASSERT_TRUE(serverButton && folderButton);
    QAction* scanServer = window.command(QStringLiteral("Scan a Server…"));
    QAction* scanFolder = window.command(QStringLiteral("Scan Folder…"));
    ASSERT_TRUE(scanServer && scanFolder);
    const auto enabled = [&] {
        settle();
        return std::vector<bool>{serverButton->isEnabled(), folderButton->isEnabled(), scanServer->isEnabled(), scanFolder->isEnabled()};
    };
    const std::vector<bool> all(4, true), none(4, false);
    EXPECT_EQ(enabled(), all);

    m->scanAsAdministrator(QStringLiteral("/srv/x"));
    ASSERT_TRUE(m->adminScan().running());
    EXPECT_EQ(enabled(), none);
    endAll(*m, w.scheduler);
    EXPECT_EQ(enabled(), all);

    ASSERT_TRUE(startServerScan(*m));
    EXPECT_EQ(enabled(), none);
    endAll(*m, w.scheduler);
    EXPECT_EQ(enabled(), all);
}
