// The scan as administrator on screen: its row with progress and Stop on the disks screen,
// the unreadable notice's "Scan again as administrator", and the map it ends in, marked.
#include "AdminStandIns.h"
#include "App/MainWindow.h"
#include "FakeServices.h"
#include "Model/session/AdminScan.h"
#include "Model/session/SidebarContent.h"
#include "Model/tree/Format.h"
#include "TestTrees.h"
#include "Views/controls/Controls.h"
#include "Views/disks/AdminScanRow.h"
#include "Views/disks/DiskPanels.h"
#include "Views/disks/DisksView.h"
#include "Views/sidebar/SidebarView.h"
#include "Views/chart/MapView.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Pictures for scripts/screenshot, which sets ORBISIGHT_SHOTS.
void keepShot(QWidget* widget, const char* name)
{
    const QString folder = qEnvironmentVariable("ORBISIGHT_SHOTS");
    if (!folder.isEmpty())
        widget->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Lets the chart's intro run out on the driven clock, and the widgets catch up.
void settle(FakeWorld& w)
{
    for (int i = 0; i < 4; ++i) {
        w.scheduler.advance(1.0);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

std::unique_ptr<AppModel> modelWith(FakeWorld& w, std::shared_ptr<const PrivilegedRunner> runner)
{
    Services services = w.services();
    services.privileged = std::move(runner);
    return std::make_unique<AppModel>(services, QStringList{QStringLiteral("orbisight")});
}

} // namespace

TEST(AdminScanViews, ARunningScanHasARowWithProgressAndStop)
{
    FakeWorld w;
    auto m = modelWith(w, std::make_shared<Walking>());
    DisksView view(*m, w.desktop);
    view.resize(900, 640);
    view.show();
    auto* row = view.findChild<AdminScanRow*>();
    ASSERT_TRUE(row);
    settle(w);
    EXPECT_FALSE(row->isVisible());

    m->scanAsAdministrator(QStringLiteral("/srv/x"));
    ASSERT_TRUE(w.scheduler.runUntil([&] {
        w.scheduler.advance(0.1);
        return m->adminScan().activeScan().items > 0;
    }));
    settle(w);
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(row->detail(), QStringLiteral("/srv/x/lib"));
    EXPECT_EQ(row->progress()->scan().items, m->adminScan().activeScan().items);
    EXPECT_TRUE(row->progress()->countText().contains(Fmt::size(m->adminScan().activeScan().bytes)))
        << row->progress()->countText().toStdString();
    EXPECT_TRUE(row->stopButton()->isVisible());
    keepShot(&view, "admin-progress");

    QTest::mouseClick(row->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->adminScan().running(); }, 20000));
    settle(w);
    EXPECT_FALSE(row->isVisible());
    EXPECT_FALSE(m->current());
}

// The notice of folders that could not be read offers the scan as administrator; the map it
// ends in says it was made so, and offers it no more.
TEST(AdminScanViews, TheNoticeOffersItAndTheMapIsMarked)
{
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    FakeWorld w;
    auto m = modelWith(w, std::make_shared<Finishing>());
    MainWindow window(*m, w.desktop);
    window.resize(1160, 760);
    window.show();
    auto tree = makeTree(dir("/srv/x", {file("public.bin", 6000000), dir("lib", {}), dir("root", {})}));
    using Reason = UnreadableFolder::Reason;
    UnreadableFolders folders;
    folders.add({"/srv/x/lib", Reason::permission});
    folders.add({"/srv/x/root", Reason::permission});
    m->open(std::make_shared<ScanResult>(tree, QStringLiteral("/srv/x"), std::nullopt, folders.total(), 0,
                                         QStringLiteral("x"), QDateTime::currentDateTimeUtc(), folders));
    settle(w);
    SidebarView* sidebar = window.mapView()->sidebar();
    ASSERT_TRUE(sidebar->unreadable()->isVisible());
    QAbstractButton* button = sidebar->unreadable()->asAdministrator();
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("Scan again as administrator"));
    keepShot(&window, "admin-unreadable");

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(w.scheduler.runUntil([&] {
        w.scheduler.advance(0.1);
        return !m->adminScan().running() && m->current() && m->current()->rules().asAdministrator;
    })) << m->adminScan().problem().toStdString();
    m->show(ScanKey::of(*m->current()));
    settle(w);
    EXPECT_EQ(m->current()->root()->size(), 4096 * 3 + 30000000 + 9000000 + 12000000 + 6000000);
    EXPECT_TRUE(sidebarContent(*m, m->current()->root(), std::nullopt).subtitle.contains(AdminScan::mark));
    EXPECT_FALSE(sidebar->unreadable()->isVisible() && button->isVisible());
    // The button clicked had the keyboard; nothing has it in the picture, as after a start.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    settle(w);
    keepShot(&window, "admin-map");
}
