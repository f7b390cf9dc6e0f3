// The disks screen while a server's folder is read: a row with its progress and Stop, and
// "Scan a Server…" beside "Scan Folder…" with the recent servers in its menu; the sheet.
#include "App/MainWindow.h"
#include "FakeServices.h"
#include "NativeCommand.h"
#include "TempTree.h"
#include "Views/controls/Controls.h"
#include "Views/disks/DiskRows.h"
#include "Views/disks/DisksView.h"
#include "Views/disks/ServerControls.h"
#include "Views/disks/ServerSheet.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {

// Pictures for scripts/screenshot, which sets ORBISIGHT_SHOTS.
void keepShot(QWidget* widget, const char* name)
{
    const QString folder = qEnvironmentVariable("ORBISIGHT_SHOTS");
    if (!folder.isEmpty())
        widget->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// An `ssh` on PATH that sends the start of a server's find listing of `folder`, then waits
// without a word, as a server still reading a large folder does.
class SlowServer {
public:
    explicit SlowServer(const std::string& folder)
    {
        t.folder("bin");
        const std::string nul(1, '\0');
        std::ofstream(t.at("stream"), std::ios::binary)
            << "find" << nul << folder << nul << "me" << nul
            << "d" << nul << "1" << nul << "2" << nul << "1" << nul << "8" << nul << "4096" << nul << folder << nul;
        std::ofstream(t.at("bin/ssh")) << "#!/bin/sh\necho $$ > '" << t.at("pid") << "'\ncat '" << t.at("stream") << "'\nexec sleep 60\n";
        ::chmod(t.at("bin/ssh").c_str(), 0755);
        old = std::getenv("PATH");
        ::setenv("PATH", (t.at("bin") + ":" + old).c_str(), 1);
    }
    ~SlowServer() { ::setenv("PATH", old.c_str(), 1); }
    // Whether the `ssh` it played is still there.
    bool running() const
    {
        std::ifstream in(t.at("pid"));
        pid_t pid = 0;
        return in >> pid && pid > 0 && ::kill(pid, 0) == 0;
    }

    TempTree t;
    std::string old;
};

void settle()
{
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

TEST(ServerControls, ARunningServerScanHasARowWithProgressAndStop)
{
    SlowServer server("/srv/data");
    FakeWorld w;
    auto m = w.model();
    DisksView view(*m, w.desktop);
    view.resize(900, 640);
    view.show();
    auto* row = view.findChild<ServerScanRow*>();
    ASSERT_TRUE(row);
    settle();
    EXPECT_FALSE(row->isVisible());

    ASSERT_TRUE(m->remoteScan().start(QStringLiteral("ops@orbitest"), QStringLiteral("/srv/data"), {}, {}));
    // The sheet and the row poll the stream ten times a second.
    ASSERT_TRUE(w.scheduler.runUntil([&] {
        w.scheduler.advance(0.1);
        return m->remoteScan().state() == RemoteScan::State::reading && m->remoteScan().progress().items > 0;
    }));
    settle();
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(row->title(), QStringLiteral("data on ops@orbitest"));
    EXPECT_FALSE(row->waitButton()->isVisible());   // not silent for long yet
    EXPECT_TRUE(row->stopButton()->isVisible());
    keepShot(&view, "server-progress");

    QTest::mouseClick(row->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m->remoteScan().state() == RemoteScan::State::idle; }));
    settle();
    EXPECT_FALSE(row->isVisible());
    EXPECT_FALSE(m->current());   // nothing of a stopped stream is kept
}

// The notice of a silent server follows the window's clock: shown after 30 s with Stop and
// Keep Waiting, gone for another 30 s on Keep Waiting; Stop ends ssh and keeps nothing.
TEST(ServerControls, ASilentServerIsNoticedAfterThirtySecondsWithStopAndKeepWaiting)
{
    SlowServer server("/srv/data");
    FakeWorld w;
    auto m = w.model();
    DisksView view(*m, w.desktop);
    view.resize(900, 640);
    view.show();
    ServerSheet sheet(*m);
    sheet.resize(480, 200);
    sheet.show();
    auto* row = view.findChild<ServerScanRow*>();
    ASSERT_TRUE(row);
    RemoteScan& remote = m->remoteScan();
    ASSERT_TRUE(remote.start(QStringLiteral("ops@orbitest"), QStringLiteral("/srv/data"), {}, {}));
    ASSERT_TRUE(w.scheduler.runUntil([&] {
        w.scheduler.advance(0.1);
        return remote.state() == RemoteScan::State::reading && remote.progress().items > 0;
    }));
    const auto button = [&sheet](const char* text) {
        for (QPushButton* b : sheet.findChildren<QPushButton*>())
            if (b->text() == QLatin1String(text))
                return b;
        return static_cast<QPushButton*>(nullptr);
    };
    const auto noticed = [&] {
        settle();
        return remote.state() == RemoteScan::State::stalled && row->waitButton()->isVisible() && button("Keep Waiting")->isVisible();
    };
    w.scheduler.advance(29.5);
    EXPECT_FALSE(noticed());
    EXPECT_TRUE(row->stopButton()->isVisible());
    w.scheduler.advance(0.6);
    ASSERT_TRUE(noticed());
    EXPECT_TRUE(button("Stop")->isVisible());
    bool said = false;
    for (QLabel* l : sheet.findChildren<QLabel*>())
        said |= l->text().contains(QStringLiteral("sent nothing for 30 second"));
    EXPECT_TRUE(said);
    keepShot(&sheet, "server-stalled");
    // The sheet, opened while the scan runs, names the scan's server and folder.
    EXPECT_EQ(sheet.findChild<QComboBox*>()->currentText(), QStringLiteral("ops@orbitest"));
    EXPECT_EQ(sheet.findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)->text(), QStringLiteral("/srv/data"));

    QTest::mouseClick(button("Keep Waiting"), Qt::LeftButton);
    EXPECT_FALSE(noticed());
    w.scheduler.advance(29.5);
    EXPECT_FALSE(noticed());
    w.scheduler.advance(0.6);
    ASSERT_TRUE(noticed());

    EXPECT_TRUE(server.running());
    QTest::mouseClick(row->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return remote.state() == RemoteScan::State::idle; }));
    EXPECT_FALSE(server.running());
    w.scheduler.advance(1);
    w.store.waitForWrites();
    EXPECT_FALSE(m->current());
    EXPECT_TRUE(w.store.loadIndex().empty());
}

TEST(ServerControls, TheButtonOffersTheRecentServers)
{
    FakeWorld w;
    w.preferences.values[QStringLiteral("recentServers")] = QStringLiteral("ops@orbitest\nbackup:2222");
    auto m = w.model();
    DisksView view(*m, w.desktop);
    auto* button = view.findChild<ScanServerButton*>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->pill()->text(), QStringLiteral("Scan a Server\u2026"));
    view.resize(900, 640);
    view.show();
    settle();
    QTest::mouseClick(button->menuButton(), Qt::LeftButton);
    QMenu* menu = button->menuButton()->openMenu();
    ASSERT_TRUE(menu);
    QStringList titles;
    for (QAction* a : menu->actions())
        titles << (a->isSeparator() ? QStringLiteral("-") : a->text());
    menu->close();
    EXPECT_EQ(titles, (QStringList{"ops@orbitest\u2026", "backup:2222\u2026", "-", "Other Server\u2026"}));

    ServerSheet sheet(*m);
    sheet.choose(QStringLiteral("backup:2222"));
    sheet.resize(480, 200);
    sheet.show();
    settle();
    keepShot(&sheet, "server-sheet");
}

// The File menu's sheet goes once it is closed, however often it is opened.
TEST(ServerControls, TheFileMenusSheetIsDeletedOnceClosed)
{
    FakeWorld w;
    auto m = w.model();
    MainWindow window(*m, w.desktop);
    QAction* command = window.command(QStringLiteral("Scan a Server\u2026"));
    ASSERT_TRUE(command);
    for (int i = 0; i < 3; ++i) {
        command->trigger();
        const QList<ServerSheet*> open = window.findChildren<ServerSheet*>();
        ASSERT_EQ(open.size(), 1);
        open.front()->reject();
        settle();
    }
    EXPECT_TRUE(window.findChildren<ServerSheet*>().isEmpty());
}
