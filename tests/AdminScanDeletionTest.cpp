// A scan as administrator of the scan on screen waits for a deletion from it, as a walk of
// the path on screen does: the deletion's save would otherwise write the older tree over it.
#include "AdminStandIns.h"
#include "FakeServices.h"
#include "TempTree.h"
#include "TestTrees.h"

#include "Model/interchange/PrivilegedRunner.h"
#include "Model/session/AdminScan.h"
#include "Model/session/AppModel.h"
#include "Model/store/ScanKey.h"
#include "Model/tree/Format.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class AdminScanDeletionTest : public RealFilesTest {};

} // namespace

TEST_F(AdminScanDeletionTest, AScanAgainWaitsForTheDeletionFromTheScanOnScreen)
{
    TempTree t;
    t.folder("docs");
    t.file("docs/report.bin", 200'000);
    t.file("movie.bin", 900'000);
    const QString root = QString::fromStdString(t.root());
    FakeWorld w(sharedStore.path());
    Services services = w.services();
    services.privileged = std::make_shared<AsCaller>();
    AppModel m(services, QStringList{QStringLiteral("orbisight")});
    m.scanAsAdministrator(root);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m.adminScan().running() && m.current(); })) << m.adminScan().problem().toStdString();
    const std::shared_ptr<ScanResult> shown = m.current();
    ASSERT_TRUE(shown->rules().asAdministrator);
    const QString key = ScanKey::madeAsAdministrator(root);
    ASSERT_EQ(ScanKey::of(*shown), key);

    // Asked for by the path or by the row's Rescan, while the deletion counts down.
    const std::pair<const char*, std::function<void()>> asks[] = {
        {"the path", [&] { m.scanAsAdministrator(root); }},
        {"the row's Rescan", [&] { m.rescan(key); }},
    };
    const QString waits = QStringLiteral("“%1” can be scanned again once the deletion has finished").arg(Fmt::folderName(root));
    for (const auto& [name, ask] : asks) {
        SCOPED_TRACE(name);
        collectChecked(m, w.scheduler, child(shown->root(), "movie.bin"));
        ASSERT_EQ(m.collector().items().size(), 1u);
        m.collector().requestDelete();
        ASSERT_FALSE(m.collector().deletion().isIdle());
        ask();
        EXPECT_FALSE(m.adminScan().running());
        EXPECT_EQ(m.toast().value_or(QString()), waits);
        EXPECT_EQ(m.current(), shown);
        m.collector().stopDelete();
        m.collector().putAllBack();
        ASSERT_TRUE(w.scheduler.runUntil([&] { return m.collector().deletion().isIdle(); }));
    }

    // Once the deletion has ended, the scan is made again.
    m.scanAsAdministrator(root);
    EXPECT_TRUE(m.adminScan().running());
    EXPECT_TRUE(w.scheduler.runUntil([&] { return m.scans().at(key) != shown; }, 20000)) << m.toast().value_or(QString()).toStdString();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(t.at("movie.bin"))));
}
