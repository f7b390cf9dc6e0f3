// What the window acts on is what the scan saw and what it saved: an item is collected and
// deleted only while it is the very item scanned, collected items stay in the saved scan
// until deleted, a folder's rescan never brings back what was collected, nothing imported
// can be collected, a newer scan saved elsewhere keeps its place, and a root that is not a
// folder is refused.
#include "FakeServices.h"
#include "TempTree.h"
#include "TestTrees.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

constexpr std::size_t MB = 1000 * 1000;

class ScanTruthTest : public RealFilesTest {
protected:
    void deleteAll(FakeWorld& w, AppModel& m)
    {
        m.collector().requestDelete();
        w.scheduler.advance(5.01);
        ASSERT_TRUE(w.scheduler.runUntil([&] { return m.collector().deletion().isIdle(); }));
    }
    // The program started again on the shared store, the scan of `root` reopened.
    std::unique_ptr<AppModel> restarted(std::unique_ptr<FakeWorld>& w, const QString& root)
    {
        w = std::make_unique<FakeWorld>(sharedStore.path());
        w->preferences.setString(AppModel::reopenKey, root);
        auto m = w->model();
        EXPECT_TRUE(w->scheduler.runUntil([&] { return !m->savedScans().restoring() && m->current(); }));
        return m;
    }
    // The newest saved scan of `root`, as the store holds it now.
    std::shared_ptr<FSTree> saved(FakeWorld& w, const QString& root)
    {
        EXPECT_TRUE(w.store.waitForWrites());
        for (const ScanStore::Entry& e : w.store.loadIndex())
            if (e.path == root)
                return w.store.load(e);
        return nullptr;
    }
};

FSNode* at(FSNode* n, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        n = n ? child(n, name) : nullptr;
    return n;
}

std::string toast(const AppModel& m) { return m.toast() ? m.toast()->toStdString() : "(no notice)"; }

// Another file under the name: a new inode.
void replaceFile(const TempTree& t, const std::string& name, std::size_t bytes)
{
    ASSERT_EQ(::unlink(t.at(name).c_str()), 0);
    t.file(name, bytes);
}

// The same inode written again with another size, as when an inode is reused.
void rewriteFile(const TempTree& t, const std::string& name, std::size_t bytes)
{
    const int fd = ::open(t.at(name).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string data(bytes, 'y');
    ASSERT_EQ(::write(fd, data.data(), data.size()), ssize_t(data.size()));
    ::close(fd);
}

const char* const changedNotice = "“big.bin” changed since the scan: rescan its folder first";

} // namespace

TEST_F(ScanTruthTest, AnItemThatChangedSinceTheScanIsNotCollected)
{
    struct Case {
        const char* name;
        std::function<void(const TempTree&)> change;
    };
    const Case cases[] = {
        {"another file of another size took its name", [](const TempTree& t) { replaceFile(t, "big.bin", 20 * MB + 8192); }},
        {"the same inode holds another size", [](const TempTree& t) { rewriteFile(t, "big.bin", 20 * MB - 8192); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree t;
        t.file("big.bin", 20 * MB);
        t.file("other.bin", 1 * MB);
        FakeWorld w;
        auto m = scanned(w, QString::fromStdString(t.root()));
        FSNode* big = child(m->current()->root(), "big.bin");
        ASSERT_TRUE(big);
        c.change(t);
        collectChecked(*m, w.scheduler, big);
        EXPECT_TRUE(m->collector().items().empty());
        EXPECT_FALSE(big->detached());
        EXPECT_EQ(toast(*m), changedNotice);

        // After a rescan of its folder it is the item scanned again.
        m->rescanFolder(m->current()->root());
        ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active() && !m->folderRefresh().running(); }));
        m->collector().collect(child(m->current()->root(), "big.bin"));
        EXPECT_EQ(m->collector().items().size(), 1u);
    }
}

// A folder on the item's path swapped for a link since the scan (to the very folder, so the
// file behind it is the same): collecting goes by the path as scanned, never through a link.
TEST_F(ScanTruthTest, AnItemBehindAFolderSwappedForALinkIsNotCollected)
{
    TempTree t;
    t.folder("d");
    t.file("d/big.bin", 2 * MB);
    t.file("other.bin", 1 * MB);
    FakeWorld w;
    auto m = scanned(w, QString::fromStdString(t.root()));
    FSNode* big = at(m->current()->root(), {"d", "big.bin"});
    ASSERT_TRUE(big);
    ASSERT_EQ(::rename(t.at("d").c_str(), t.at("d.real").c_str()), 0);
    t.symlink("d.real", "d");
    collectChecked(*m, w.scheduler, big);
    EXPECT_TRUE(m->collector().items().empty()) << toast(*m);
    EXPECT_FALSE(big->detached());
    EXPECT_NE(toast(*m), "(no notice)");
    collectChecked(*m, w.scheduler, child(m->current()->root(), "d"));
    EXPECT_TRUE(m->collector().items().empty()) << "a folder that is a link now was collected";
}

TEST_F(ScanTruthTest, AReopenedScanChecksWhatTheScanSawNotWhatIsThereNow)
{
    TempTree t;
    t.file("big.bin", 20 * MB);
    t.file("other.bin", 1 * MB);
    const QString root = QString::fromStdString(t.root());
    {
        FakeWorld w(sharedStore.path());
        auto m = scanned(w, root);
        ASSERT_TRUE(w.store.waitForWrites());
    }   // quit
    replaceFile(t, "big.bin", 20 * MB + 8192);
    std::unique_ptr<FakeWorld> w;
    auto m = restarted(w, root);
    ASSERT_TRUE(m->current());
    FSNode* big = child(m->current()->root(), "big.bin");
    ASSERT_TRUE(big);
    collectChecked(*m, w->scheduler, big);
    EXPECT_TRUE(m->collector().items().empty());
    EXPECT_EQ(toast(*m), changedNotice);
}

TEST_F(ScanTruthTest, AScanThatKeptNoIdentitiesCollectsNothingUntilRescanned)
{
    struct Case {
        const char* name;
        std::function<void(FSTree&, FSNode*)> forget;
    };
    const Case cases[] = {
        {"no device", [](FSTree& tree, FSNode*) { tree.setDevice(std::nullopt); }},
        {"no inode", [](FSTree&, FSNode* n) { n->setInode(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWorld w;
        auto m = w.model();
        auto tree = makeTree(dir("/srv/old", {file("big.bin", 5000), file("small.bin", 10)}));
        FSNode* big = child(tree->root(), "big.bin");
        c.forget(*tree, big);
        m->open(std::make_shared<ScanResult>(tree, QStringLiteral("/srv/old"), std::nullopt, 0, 0, QStringLiteral("old")));
        m->collector().collect(big);
        EXPECT_TRUE(m->collector().items().empty());
        EXPECT_EQ(toast(*m), "“big.bin” was saved by an older version: rescan its folder to delete it");
    }
}

TEST_F(ScanTruthTest, AFileThatChangesAfterItWasCollectedIsNotDeleted)
{
    TempTree t;
    t.file("big.bin", 2 * MB);
    t.file("other.bin", 1 * MB);
    FakeWorld w;
    auto m = scanned(w, QString::fromStdString(t.root()));
    FSNode* big = child(m->current()->root(), "big.bin");
    collectChecked(*m, w.scheduler, big);
    ASSERT_EQ(m->collector().items().size(), 1u);
    rewriteFile(t, "big.bin", 3 * MB);
    deleteAll(w, *m);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(t.at("big.bin"))));
    EXPECT_FALSE(big->detached());
    EXPECT_EQ(toast(*m), "1 item could not be removed: “big.bin” changed since the scan");
}

// Collected items are part of the saved scan until they are deleted.
TEST_F(ScanTruthTest, ASaveWhileItemsAreCollectedKeepsThem)
{
    for (const bool putBack : {true, false}) {
        SCOPED_TRACE(putBack ? "put back before quitting" : "still collected at quitting");
        TempTree t;
        t.folder("a");
        t.file("a/film.bin", 50 * MB);
        t.folder("b");
        t.file("b/x.bin", 1 * MB);
        const QString root = QString::fromStdString(t.root());
        std::int64_t total = 0;
        {
            FakeWorld w(sharedStore.path());
            auto m = scanned(w, root);
            total = m->current()->root()->size();
            m->collector().collect(at(m->current()->root(), {"a"}));
            ASSERT_EQ(m->collector().items().size(), 1u);
            m->rescanFolder(at(m->current()->root(), {"b"}));
            ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->folderRefresh().running(); }));
            if (putBack)
                m->collector().putAllBack();
            ASSERT_TRUE(w.store.waitForWrites());
        }
        std::unique_ptr<FakeWorld> w;
        auto m = restarted(w, root);
        ASSERT_TRUE(m->current());
        EXPECT_EQ(m->current()->root()->size(), total);
        EXPECT_TRUE(at(m->current()->root(), {"a", "film.bin"}));
    }
}

// Collecting a folder being rescanned, a folder above it or an item in it stops the rescan:
// what is deleted does not come back, on screen or in the saved scan.
TEST_F(ScanTruthTest, ARescanNeverBringsBackWhatWasCollectedAndDeleted)
{
    struct Case {
        const char* name;
        std::vector<const char*> collected;
        std::vector<const char*> gone;
    };
    const Case cases[] = {
        {"the folder itself", {"top", "big"}, {"top", "big"}},
        {"a folder above it", {"top"}, {"top"}},
        {"an item inside it", {"top", "big", "f0.bin"}, {"top", "big", "f0.bin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree t;
        t.folder("top");
        t.folder("top/big");
        t.file("top/big/f0.bin", 2 * MB);
        for (int i = 1; i < 200; ++i)
            t.file("top/big/f" + std::to_string(i) + ".bin", 20000);
        t.file("keep.bin", 100000);
        const QString root = QString::fromStdString(t.root());
        FakeWorld w;
        auto m = scanned(w, root);
        FSNode* top = m->current()->root();
        m->rescanFolder(at(top, {"top", "big"}));
        ASSERT_TRUE(m->folderRefresh().running());
        FSNode* item = top;
        for (const char* name : c.collected)
            item = child(item, name);
        ASSERT_TRUE(item);
        m->collector().collect(item);
        EXPECT_FALSE(m->folderRefresh().running());
        EXPECT_NE(toast(*m).find("The rescan of “big” was stopped"), std::string::npos) << toast(*m);
        deleteAll(w, *m);
        w.scheduler.advance(1);
        ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->folderRefresh().running(); }));

        FSNode* shown = m->current()->root();
        for (const char* name : c.gone)
            shown = shown ? child(shown, name) : nullptr;
        EXPECT_FALSE(shown);
        auto tree = saved(w, root);
        ASSERT_TRUE(tree);
        FSNode* kept = tree->root();
        for (const char* name : c.gone)
            kept = kept ? child(kept, name) : nullptr;
        EXPECT_FALSE(kept);
        EXPECT_EQ(tree->root()->size(), m->current()->root()->size());
    }
}

TEST_F(ScanTruthTest, NothingImportedIsCollectedByAnyRoute)
{
    TempTree t;
    t.file("big.bin", 2 * MB);
    t.folder("sub");
    t.file("sub/inner.bin", 1 * MB);
    TempTree files;
    files.write("export.json", std::string(R"([1,2,{"progname":"ncdu","progver":"1.19","timestamp":1700000000},)") + "\n"
                                   + R"([{"name":")" + t.root() + R"(","asize":4096,"dsize":4096},)"
                                   + R"({"name":"big.bin","asize":2000000,"dsize":2002944},)"
                                   + R"([{"name":"sub","asize":4096,"dsize":4096},{"name":"inner.bin","asize":1000000,"dsize":1003520}]]])");
    FakeWorld w;
    auto m = w.model();
    m->openScanFile(files.at("export.json"));
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m->current() || m->toast(); }));
    ASSERT_TRUE(m->current());
    ASSERT_TRUE(m->current()->importedFrom());
    for (FSNode* n : {at(m->current()->root(), {"big.bin"}), at(m->current()->root(), {"sub"}),
                      at(m->current()->root(), {"sub", "inner.bin"})}) {
        ASSERT_TRUE(n);
        SCOPED_TRACE(n->name().toStdString());
        EXPECT_FALSE(m->canCollect(n));
        m->collector().collect(n);   // the menu and the keys
        m->collector().beginDrag(n, DragState::Source::chart);
        m->collector().dragOver(DropTarget::collector);
        EXPECT_FALSE(m->collector().dropTargeted());
        m->collector().endDrag(DropTarget::collector);
        EXPECT_TRUE(m->collector().items().empty());
        EXPECT_NE(toast(*m).find("cannot be collected: it was imported from export.json"), std::string::npos) << toast(*m);
    }
}

// A scan saved by another program (orbisight-scan --save) after the one on screen was made
// stays the newest: the deletion's save does not replace it, and what the deletion removed
// goes from it.
TEST_F(ScanTruthTest, ANewerScanSavedElsewhereKeepsItsPlace)
{
    TempTree t;
    t.file("big.bin", 2 * MB);
    t.file("other.bin", 1 * MB);
    const QString root = QString::fromStdString(t.root());
    FakeWorld w(sharedStore.path());
    auto m = scanned(w, root);
    ASSERT_TRUE(w.store.waitForWrites());

    // The command line's scan, later than the window's.
    QDateTime cliDate;
    {
        ScanStore cli(sharedStore.path());
        Scanner scanner(t.root());
        auto walked = scanner.run();
        ASSERT_TRUE(walked.tree);
        auto result = finishedWalk(walked.tree, scanner, {}, m->current()->date().addSecs(60));
        cliDate = result->date();
        cli.save(*result);
        ASSERT_TRUE(cli.waitForWrites());
    }

    m->collector().collect(child(m->current()->root(), "big.bin"));
    deleteAll(w, *m);
    ASSERT_TRUE(w.store.waitForWrites());
    w.scheduler.runPosted();
    ASSERT_TRUE(w.store.waitForWrites());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(t.at("big.bin"))));

    const auto index = w.store.loadIndex();
    const auto newest = std::find_if(index.begin(), index.end(), [&](const ScanStore::Entry& e) { return e.path == root; });
    ASSERT_NE(newest, index.end());
    EXPECT_EQ(newest->date, cliDate);
    auto tree = w.store.load(*newest);
    ASSERT_TRUE(tree);
    EXPECT_FALSE(child(tree->root(), "big.bin"));
    EXPECT_TRUE(child(tree->root(), "other.bin"));
}

TEST_F(ScanTruthTest, ARootThatIsNotAFolderIsRefused)
{
    TempTree t;
    ASSERT_EQ(::mkfifo(t.at("pipe").c_str(), 0600), 0);
    t.file("plain.txt", 1000);
    for (const std::string& path : {t.at("pipe"), std::string("/dev/zero"), t.at("plain.txt")}) {
        SCOPED_TRACE(path);
        FakeWorld w;
        auto m = w.model();
        m->startNativeScan(path);
        ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active(); }));
        EXPECT_FALSE(m->current());
        EXPECT_TRUE(m->scans().empty());
        EXPECT_EQ(toast(*m), "“" + path + "” is not a folder");
        ASSERT_TRUE(w.store.waitForWrites());
        EXPECT_TRUE(w.store.loadIndex().empty());
    }
    // Given alone as the window's argument, a pipe or a device is neither scanned nor opened.
    for (const std::string& path : {t.at("pipe"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        FakeWorld w;
        auto m = w.model({QStringLiteral("orbisight"), QString::fromStdString(path)});
        w.scheduler.advance(1);
        EXPECT_FALSE(m->active());
        EXPECT_FALSE(m->current());
        EXPECT_EQ(toast(*m), "“" + path + "” is not a folder");
        ASSERT_TRUE(w.store.waitForWrites());
        EXPECT_TRUE(w.store.loadIndex().empty());
    }
}
