// A scan as administrator runs until its tree is on screen: while the finished tree is
// readied for the store, no other scan may start, as it would be covered by this one.
#include "AdminStandIns.h"
#include "FakeServices.h"
#include "TempTree.h"

#include "Model/interchange/PrivilegedRunner.h"
#include "Model/session/AdminScan.h"
#include "Model/session/AppModel.h"
#include "Model/store/ScanKey.h"

#include <gtest/gtest.h>

namespace {

class AdminScanHandoverTest : public RealFilesTest {};

} // namespace

TEST_F(AdminScanHandoverTest, NoScanStartsBeforeItsTreeIsShown)
{
    TempTree t;
    t.file("movie.bin", 900'000);
    const QString root = QString::fromStdString(t.root());
    FakeWorld w(sharedStore.path());
    Services services = w.services();
    services.privileged = std::make_shared<AsCaller>();
    AppModel m(services, QStringList{QStringLiteral("orbisight")});
    m.scanAsAdministrator(root);
    ASSERT_TRUE(m.adminScan().running());
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m.canStartScan(); }, 20000));
    ASSERT_TRUE(m.current());
    EXPECT_EQ(ScanKey::of(*m.current()), ScanKey::madeAsAdministrator(root)) << "another scan could start before it was shown";
}
