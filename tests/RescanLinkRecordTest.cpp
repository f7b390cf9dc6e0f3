// A file given a second name in a folder rescanned is recorded as linked: a later rescan of
// another folder that meets a third name of it counts it once, in the window and once the
// scan is read back from the store.
#include "FakeServices.h"
#include "NativeCommand.h"
#include "TempTree.h"
#include "TestTrees.h"

#include "Model/session/AppModel.h"

#include <gtest/gtest.h>

namespace {

class RescanLinkRecordTest : public RealFilesTest {};

} // namespace

TEST_F(RescanLinkRecordTest, ANameMadeInOneRescanIsKnownToTheNext)
{
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "read back from the store" : "in the window");
        TempTree t;
        t.folder("a");
        t.folder("b");
        t.file("a/keep", 300'000);
        t.file("b/movie", 500'000);
        const QString root = QString::fromStdString(t.root());
        FakeWorld w(sharedStore.path());
        auto m = scanned(w, root);
        t.hardLink("b/movie", "b/second");
        m->rescanFolder(child(m->current()->root(), "b"));
        ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->folderRefresh().running(); }));
        if (restart) {
            m.reset();
            w.store.waitForWrites();
            w.preferences.setString(AppModel::reopenKey, root);
            m = w.model();
            ASSERT_TRUE(w.scheduler.runUntil([&] { return m->current() != nullptr; }));
        }
        t.hardLink("b/movie", "a/third");
        m->rescanFolder(child(m->current()->root(), "a"));
        ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->folderRefresh().running(); }));
        EXPECT_EQ(m->current()->root()->size(), duBytes(t.root()));
        EXPECT_EQ(m->current()->root()->itemCount(), 7);
    }
}
