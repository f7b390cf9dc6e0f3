// Rescanning one folder of the scan on screen: the new subtree takes the old one's place,
// every total above follows, the view stays where its folders still are, and the scan is
// saved; refused while it could lose track of collected items.
#include "FakeServices.h"
#include "LoopVolume.h"
#include "Model/tree/FolderSum.h"
#include "Model/session/SidebarContent.h"
#include "Model/tree/Format.h"
#include "NativeCommand.h"
#include "TempTree.h"
#include "TestTrees.h"

#include <QProcess>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

FSNode* at(FSNode* n, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        n = n ? child(n, name) : nullptr;
    return n;
}

class FolderRescanTest : public RealFilesTest {
protected:
    void SetUp() override
    {
        RealFilesTest::SetUp();
        t.folder("docs");
        t.file("docs/report.pdf", 300000);
        t.folder("docs/old");
        t.file("docs/old/a.bin", 200000);
        t.file("docs/old/b.bin", 150000);
        t.folder("music");
        t.file("music/song.flac", 400000);
        t.file("movie.mkv", 500000);
        root = QString::fromStdString(t.root());
        m = scanned(w, root);
        ASSERT_TRUE(m->current());
    }
    FSNode* top() const { return m->current()->root(); }
    void rescan(std::initializer_list<const char*> path)
    {
        m->rescanFolder(at(top(), path));
        ASSERT_TRUE(m->folderRefresh().running());
        ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->folderRefresh().running(); }));
    }
    // The sizes and counts a fresh scan of the whole tree gives, path by path.
    static std::map<std::string, std::pair<std::int64_t, std::int32_t>> measures(const FSNode* n, std::string path = {})
    {
        std::map<std::string, std::pair<std::int64_t, std::int32_t>> out{{path, {n->size(), n->itemCount()}}};
        for (const FSNode* c : n->children())
            out.merge(measures(c, path + "/" + std::string(c->rawName())));
        return out;
    }
    // Each folder's smaller objects: their bytes and their count.
    static std::map<std::string, std::pair<std::int64_t, std::int32_t>> smallSizes(const FSNode* n, std::string path = {})
    {
        std::map<std::string, std::pair<std::int64_t, std::int32_t>> out{{path, {n->smallSize(), n->smallCount()}}};
        for (const FSNode* c : n->children())
            out.merge(smallSizes(c, path + "/" + std::string(c->rawName())));
        return out;
    }
    std::map<std::string, std::pair<std::int64_t, std::int32_t>> fresh() const
    {
        return measures(Scanner(t.root()).run().tree->root());
    }

    TempTree t;
    QString root;
    FakeWorld w;
    std::unique_ptr<AppModel> m;
};

} // namespace

// A folder that grew and shrank: its subtree and every total above read as a new scan of
// the whole tree would, the view stays in the folder, and the saved scan has the change.
TEST_F(FolderRescanTest, TheNewSubtreeTakesThePlaceOfTheOldAndTheTotalsFollow)
{
    m->navigator().navigate(at(top(), {"docs", "old"}), Navigator::History::record, Navigator::Motion::instant);
    t.file("docs/old/c.bin", 700000);
    ASSERT_EQ(::unlink(t.at("docs/report.pdf").c_str()), 0);
    t.folder("docs/new");
    t.file("docs/new/d.bin", 90000);
    const auto before = m->current();

    rescan({"docs"});
    EXPECT_EQ(measures(top()), fresh());
    EXPECT_EQ(top()->size(), duBytes(t.root()));
    EXPECT_EQ(m->navigator().focus(), at(top(), {"docs", "old"}));
    EXPECT_EQ(m->navigator().history(), (std::vector<FSNode*>{top(), at(top(), {"docs", "old"})}));
    EXPECT_EQ(m->current()->tree(), before->tree());   // the map stays up: same tree, same root
    EXPECT_EQ(m->scans().at(root), m->current());

    w.store.waitForWrites();
    const auto saved = w.store.load(w.store.loadIndex().at(0));
    ASSERT_TRUE(saved);
    EXPECT_EQ(measures(saved->root()), fresh());
}

// A folder that is gone goes from the map, and the view moves up out of it.
TEST_F(FolderRescanTest, AFolderThatIsGoneLeavesTheMap)
{
    m->navigator().navigate(at(top(), {"docs", "old"}), Navigator::History::record, Navigator::Motion::instant);
    ASSERT_EQ(std::system(("rm -rf '" + t.at("docs") + "'").c_str()), 0);
    rescan({"docs"});
    EXPECT_FALSE(at(top(), {"docs"}));
    EXPECT_EQ(measures(top()), fresh());
    EXPECT_EQ(m->navigator().focus(), top());
    EXPECT_EQ(m->navigator().history(), std::vector<FSNode*>{top()});
    EXPECT_EQ(m->toast(), QStringLiteral("“docs” is no longer there"));
}

// Cancelled, the folder stays as it was; no other walk starts meanwhile.
TEST_F(FolderRescanTest, ACancelledRescanLeavesTheFolderAsItWas)
{
    const auto sizes = measures(top());
    t.file("docs/old/c.bin", 700000);
    m->rescanFolder(at(top(), {"docs"}));
    ASSERT_TRUE(m->folderRefresh().running());
    EXPECT_FALSE(m->canStartScan());
    m->startScan(root);
    EXPECT_FALSE(m->active());
    m->cancelRescanFolder();
    EXPECT_FALSE(m->folderRefresh().running());
    EXPECT_TRUE(w.scheduler.runNext());   // what the stopped walk posts changes nothing
    EXPECT_EQ(measures(top()), sizes);
    EXPECT_TRUE(m->canStartScan());
}

// Refused, with a notice, whenever the new subtree could lose track of what the collector holds.
TEST_F(FolderRescanTest, RefusedWhileItCouldLoseTrackOfCollectedItems)
{
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::function<void()> tearDown;
        QString notice;
    };
    const Case cases[] = {
        {"an item of the folder is collected", [&] { m->collector().collect(at(top(), {"docs", "old", "a.bin"})); },
         [&] { m->collector().putAllBack(); }, QStringLiteral("“docs” can be rescanned once its collected items are put back")},
        {"a deletion counts down", [&] { m->collector().collect(at(top(), {"movie.mkv"})); m->collector().requestDelete(); },
         [&] { m->collector().stopDelete(); m->collector().putAllBack(); },
         QStringLiteral("“docs” can be rescanned once the deletion has finished")},
    };
    const auto sizes = measures(top());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        m->rescanFolder(at(top(), {"docs"}));
        EXPECT_FALSE(m->folderRefresh().running());
        EXPECT_EQ(m->toast(), c.notice);
        c.tearDown();
    }
    EXPECT_EQ(measures(top()), sizes);

    // Collected while the walk ran: the walk stops at once and its tree is not put in.
    t.file("docs/old/c.bin", 700000);
    m->rescanFolder(at(top(), {"docs"}));
    m->collector().collect(at(top(), {"docs", "report.pdf"}));
    EXPECT_FALSE(m->folderRefresh().running());
    EXPECT_EQ(m->toast(), QStringLiteral("The rescan of “docs” was stopped: “report.pdf” was collected, and a rescan must not bring it back"));
    w.scheduler.advance(1);
    EXPECT_FALSE(at(top(), {"docs", "old", "c.bin"}));
}

// A volume scan's hidden space is measured again against the used space after the walk.
TEST_F(FolderRescanTest, TheHiddenSpaceFollowsTheUsedSpace)
{
    const std::int64_t used = duBytes(t.root()) + 50'000'000;
    w.volumes = {VolumeInfo{root, QStringLiteral("Data"), used * 2, used, used, {}, false, true, true}};
    m = scanned(w, root);
    ASSERT_TRUE(m->current()->volume());
    const auto hidden = [&] {
        for (const FSNode* n : top()->children())
            if (n->kind() == FSNode::Kind::hidden)
                return n->size();
        return std::int64_t(0);
    };
    EXPECT_EQ(hidden(), 50'000'000);
    t.file("music/more.flac", 3'000'000);
    w.volumes[0].free -= 3'000'000;   // the disk fills by what was written
    rescan({"music"});
    EXPECT_EQ(top()->size(), used + 3'000'000);
    EXPECT_EQ(hidden(), used + 3'000'000 - duBytes(t.root()));
}

// A scan is made by the rules of the preferences, and keeps them: a rescan of one of its
// folders leaves out what it left out, patterns matching from the scan's root, since one tree
// holds items of one set of rules. A rescan of the whole, from the disks screen or of the root
// on the map, is a new scan by the rules the preferences hold now.
TEST_F(FolderRescanTest, AFolderRescanKeepsTheScansRulesAndAWholeRescanTakesThePreferences)
{
    ScanRules rules;
    rules.excludes = {"docs/old", "*.flac"};
    const std::int64_t unruled = top()->size();
    for (const bool fromTheMap : {false, true}) {
        m->setScanRules(rules);
        m = scanned(w, root);
        ASSERT_TRUE(m->current());
        EXPECT_EQ(m->current()->rules(), rules);
        EXPECT_FALSE(at(top(), {"docs", "old"}));
        EXPECT_FALSE(at(top(), {"music", "song.flac"}));
        const std::int64_t total = top()->size();

        m->setScanRules({});   // the preferences change; the scan keeps its rules
        t.file("docs/old/c.bin", 700000);
        rescan({"docs"});
        EXPECT_FALSE(at(top(), {"docs", "old"}));
        EXPECT_EQ(top()->size(), total);
        EXPECT_EQ(m->current()->rules(), rules);

        const auto before = m->current();
        if (fromTheMap)
            m->rescanFolder(top());
        else
            m->rescan(root);
        ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active() && !m->folderRefresh().running(); }));
        ASSERT_NE(m->current(), before) << fromTheMap;
        EXPECT_EQ(m->current()->rules(), ScanRules()) << fromTheMap;
        EXPECT_TRUE(at(top(), {"docs", "old", "c.bin"})) << fromTheMap;
        EXPECT_TRUE(at(top(), {"music", "song.flac"})) << fromTheMap;
        EXPECT_EQ(top()->size(), unruled + t.allocated("docs/old/c.bin")) << fromTheMap;
        ASSERT_EQ(::unlink(t.at("docs/old/c.bin").c_str()), 0);
    }
}

// The root rescanned on the map (F5 on it) keeps the map up, the walk's progress shown as a
// folder's is, and opens a new scan of the path, saved as its newest; stopped, the scan on
// screen stays as it was.
TEST_F(FolderRescanTest, RescanningTheRootKeepsTheMapUpAndMakesANewScan)
{
    QSignalSpy screens(m.get(), &AppModel::screenChanged);
    const auto before = m->current();
    m->rescanFolder(top());
    ASSERT_TRUE(m->folderRefresh().running());
    EXPECT_EQ(m->folderRefresh().running()->folder, before->root());
    m->cancelRescanFolder();
    EXPECT_EQ(m->current(), before);

    t.file("music/more.flac", 3'000'000);
    while (QDateTime::currentDateTimeUtc() <= before->date())
        QThread::yieldCurrentThread();
    m->rescanFolder(at(top(), {"movie.mkv"})->parent());
    EXPECT_FALSE(m->active());
    EXPECT_FALSE(m->canStartScan());
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->folderRefresh().running(); }));
    EXPECT_EQ(screens.count(), 0);
    EXPECT_EQ(m->screen(), Screen::map);
    ASSERT_NE(m->current(), before);
    EXPECT_GT(m->current()->date(), before->date());
    EXPECT_EQ(m->scans().at(root), m->current());
    EXPECT_EQ(top()->size(), duBytes(t.root()));
    EXPECT_TRUE(at(top(), {"music", "more.flac"}));
    EXPECT_EQ(m->navigator().focus(), top());
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m->changes().comparison() != nullptr; }));
}

// A folder dropped on the map is scanned, as on the disks screen; anything else that is not
// a scan file is refused with a notice.
TEST_F(FolderRescanTest, AFolderDroppedOnTheMapIsScanned)
{
    m->scanDropped(t.at("nothing"));
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m->toast().has_value(); }));
    EXPECT_EQ(*m->toast(), QStringLiteral("“nothing” is neither a folder nor a scan file"));
    m->scanDropped(t.at("music/song.flac"));   // a file is opened as a scan file, and refused as one
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m->toast()->startsWith(QStringLiteral("“song.flac”")); }));
    m->scanDropped(t.at("docs"));
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m->active().has_value(); }));
    EXPECT_EQ(m->active()->path, root + QStringLiteral("/docs"));
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active(); }));
    EXPECT_EQ(m->current()->path(), root + QStringLiteral("/docs"));
    EXPECT_EQ(m->screen(), Screen::map);
}

// Rescanning one of two snapshots that share their files (the second a `cp -al` of the
// first) counts no file twice and none less: each file stays carried by its name in the
// first snapshot, whichever of the two is walked again.
TEST_F(FolderRescanTest, ARescanOfOneSnapshotOfAPairLeavesTheTotal)
{
    t.folder("snaps");
    t.folder("snaps/snap1");
    t.folder("snaps/snap1/photos");
    t.file("snaps/snap1/photos/a.jpg", 1 << 20);
    t.file("snaps/snap1/photos/b.jpg", 300000);
    t.file("snaps/snap1/notes.txt", 9000);
    ASSERT_EQ(std::system(("cp -al '" + t.at("snaps/snap1") + "' '" + t.at("snaps/snap2") + "'").c_str()), 0);
    m->rescan(root);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active(); }));
    const std::int64_t total = top()->size();
    ASSERT_EQ(total, duBytes(t.root()));
    const auto before = measures(top());
    const FSTree::HardLinks record = m->current()->tree()->hardLinks();
    ASSERT_EQ(record.size(), 3u);

    for (auto folder : {std::initializer_list<const char*>{"snaps", "snap2"}, {"snaps", "snap1"},
                        {"snaps", "snap1", "photos"}, {"snaps"}}) {
        rescan(folder);
        EXPECT_EQ(top()->size(), total) << *std::prev(folder.end());
        EXPECT_EQ(measures(top()), before) << *std::prev(folder.end());
        EXPECT_EQ(m->current()->tree()->hardLinks(), record) << *std::prev(folder.end());
    }
    EXPECT_EQ(at(top(), {"snaps", "snap1", "photos", "a.jpg"})->size(), t.allocated("snaps/snap1/photos/a.jpg"));
    EXPECT_TRUE(at(top(), {"snaps", "snap2", "photos", "a.jpg"})->extraLink());
}

// A folder that can no longer be read is marked so, with its own size only, and counted
// among the scan's unreadable folders. Root reads every folder, so as root the test runs
// itself again as nobody.
TEST(FolderRescanUnprivileged, AFolderThatBecomesUnreadableIsMarked)
{
    if (::geteuid() == 0) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                            QStringLiteral("--clear-groups"), QStringLiteral("--"),
                                            QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                                            QStringLiteral("--gtest_filter=FolderRescanUnprivileged.*")});
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString() << p.readAllStandardError().toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().contains("[  PASSED  ] 1 test"));
        return;
    }
    TempTree t;
    t.folder("docs");
    t.folder("docs/old");
    t.file("docs/old/a.bin", 200000);
    t.file("docs/report.pdf", 300000);
    FakeWorld w;
    auto m = w.model();
    m->startScan(QString::fromStdString(t.root()));
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active(); }));
    FSNode* top = m->current()->root();
    EXPECT_EQ(m->current()->unreadable(), 0);

    ASSERT_EQ(::chmod(t.at("docs/old").c_str(), 0), 0);
    m->rescanFolder(at(top, {"docs"}));
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->folderRefresh().running(); }));
    ::chmod(t.at("docs/old").c_str(), 0755);
    FSNode* old = at(top, {"docs", "old"});
    ASSERT_TRUE(old);
    EXPECT_TRUE(old->unreadable());
    EXPECT_EQ(old->size(), t.allocated("docs/old"));
    EXPECT_EQ(top->size(), t.allocated("") + t.allocated("docs") + t.allocated("docs/old") + t.allocated("docs/report.pdf"));
    EXPECT_EQ(m->current()->unreadable(), 1);
    EXPECT_EQ(m->current()->unreadableFolders().total(), 1);
}

// The items of the old subtree are out of the tree for good: a preview of one closes and it
// cannot be previewed again; a preview of an item outside the folder stays.
TEST_F(FolderRescanTest, APreviewOfAnItemTheRescanReplacedCloses)
{
    struct Case {
        std::initializer_list<const char*> previewed;
        bool stays;
    };
    for (const Case c : {Case{{"docs", "report.pdf"}, false}, Case{{"movie.mkv"}, true}}) {
        FSNode* item = at(top(), c.previewed);
        m->preview(item);
        ASSERT_EQ(m->previewed(), item);
        rescan({"docs"});
        EXPECT_EQ(m->previewed(), c.stays ? item : nullptr) << item->name().toStdString();
        m->preview(nullptr);
        m->preview(item);
        EXPECT_EQ(m->previewed(), c.stays ? item : nullptr);
        m->preview(nullptr);
    }
}

// A file with a name inside the folder rescanned and one outside it: whichever of its names
// the folder loses, the file is counted once, by the name a walk of the whole would pick,
// and the saved scan says the same.
TEST_F(FolderRescanTest, AFileWhoseCarryingNameWentIsCarriedByItsNameOutside)
{
    struct Case {
        const char* what;
        std::vector<const char*> more;      // names beside docs/old/linked.bin and music/linked.bin
        std::vector<const char*> removed;   // names taken away outside the program
        std::initializer_list<const char*> folder;
        ScanRules::Measure measure = ScanRules::Measure::diskUsage;
        std::int64_t bytes = 200000;   // small files have no node: their names fold into their folders
    };
    const Case cases[] = {
        {"the carrier went", {}, {"docs/old/linked.bin"}, {"docs", "old"}},
        {"the carrier went, rescanned above", {}, {"docs/old/linked.bin"}, {"docs"}},
        {"the carrier stayed", {}, {}, {"docs", "old"}},
        {"the carrier went, another name inside stays", {"docs/z.bin"}, {"docs/old/linked.bin"}, {"docs"}},
        {"the carrier went, two names outside", {"linked-too.bin"}, {"docs/old/linked.bin"}, {"docs", "old"}},
        {"the carrier went, sizes as files claim them", {}, {"docs/old/linked.bin"}, {"docs", "old"},
         ScanRules::Measure::apparentSize},
        {"a small file's carrier went", {}, {"docs/old/linked.bin"}, {"docs", "old"}, {}, 10000},
        {"a small file's carrier went, two names outside", {"linked-too.bin"}, {"docs/old/linked.bin"}, {"docs"}, {}, 10000},
        {"a small file's carrier went, its first name outside in a folded folder", {"music/album/linked.bin"},
         {"docs/old/linked.bin"}, {"docs", "old"}, {}, 10000},
        {"a small file's carrier went, its one name left outside", {}, {"docs/old/linked.bin"}, {"docs"}, {}, 10000},
        {"a small file's carrier went, sizes as files claim them", {}, {"docs/old/linked.bin"}, {"docs", "old"},
         ScanRules::Measure::apparentSize, 10000},
    };
    t.folder("music/album");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"docs/old/linked.bin", "docs/z.bin", "music/linked.bin", "linked-too.bin", "music/album/linked.bin"})
            ::unlink(t.at(name).c_str());
        t.file("docs/old/linked.bin", c.bytes);
        for (const char* name : c.more)
            ASSERT_EQ(::link(t.at("docs/old/linked.bin").c_str(), t.at(name).c_str()), 0);
        ASSERT_EQ(::link(t.at("docs/old/linked.bin").c_str(), t.at("music/linked.bin").c_str()), 0);
        ScanRules rules;
        rules.measure = c.measure;
        m->setScanRules(rules);
        m->rescan(root);
        ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active(); }));
        const FSNode* outside = at(top(), {"music", "linked.bin"});
        ASSERT_EQ(outside != nullptr, FolderSum::keepsFile(c.bytes));   // small, it folds into music
        ASSERT_TRUE(!outside || outside->extraLink());
        ASSERT_FALSE(at(top(), {"music", "album"}));
        ASSERT_EQ(m->current()->rules().measure, c.measure);
        const std::int64_t rootsOwn = top()->size() - m->current()->scannedBytes();
        for (const char* name : c.removed)
            ASSERT_EQ(::unlink(t.at(name).c_str()), 0);

        rescan(c.folder);
        Scanner walk(t.root());
        walk.setRules(rules);
        const auto whole = walk.run().tree;
        EXPECT_EQ(measures(top()), measures(whole->root()));
        EXPECT_EQ(smallSizes(top()), smallSizes(whole->root()));
        if (c.measure == ScanRules::Measure::diskUsage) {
            EXPECT_EQ(top()->size(), duBytes(t.root()));
        }
        EXPECT_EQ(m->current()->tree()->hardLinks(), whole->hardLinks());
        for (const char* name : {"music/linked.bin", "linked-too.bin"}) {
            if (FSNode* walked = whole->root()->descendantAt(name)) {
                EXPECT_EQ(top()->descendantAt(name)->extraLink(), walked->extraLink()) << name;
            }
        }
        EXPECT_EQ(m->current()->scannedBytes(), top()->size() - rootsOwn);
        const auto freed = [](const FSTree& tree, const char* path) {
            FSNode* n = tree.root()->descendantAt(path);
            return tree.diskOwners().freedIfDeleted(std::span(&n, 1));
        };

        w.store.waitForWrites();
        const auto saved = w.store.load(w.store.loadIndex().at(0));
        ASSERT_TRUE(saved);
        EXPECT_EQ(measures(saved->root()), measures(whole->root()));
        EXPECT_EQ(smallSizes(saved->root()), smallSizes(whole->root()));
        EXPECT_EQ(saved->hardLinks(), whole->hardLinks());
        for (const char* path : {"music", "docs"}) {
            EXPECT_EQ(freed(*m->current()->tree(), path), freed(*whole, path)) << path;
            EXPECT_EQ(freed(*saved, path), freed(*whole, path)) << path;
        }
    }
}

// What deleting a hard-linked file's names frees, once a folder holding some of its names is
// walked again: what a fresh scan of the whole says, for each set of names, and the saved scan
// says it too. With and without changes on disk meanwhile.
TEST_F(FolderRescanTest, WhatDeletingFreesReadsAsAFreshScanAfterARescan)
{
    struct Case {
        const char* what;
        const char* outside;                 // the name outside the folder rescanned
        std::function<void(TempTree&)> change;
    };
    const auto nothing = [](TempTree&) {};
    const Case cases[] = {
        {"the name inside carries", "music/linked.bin", nothing},
        {"the name outside carries", "apps/linked.bin", nothing},
        {"a file added beside it", "music/linked.bin", [](TempTree& t) { t.file("docs/new.bin", 120000); }},
        {"a name added inside", "music/linked.bin",
         [](TempTree& t) { ASSERT_EQ(::link(t.at("docs/report.pdf").c_str(), t.at("docs/z.bin").c_str()), 0); }},
        {"a name added inside, carried outside", "apps/linked.bin",
         [](TempTree& t) { ASSERT_EQ(::link(t.at("docs/report.pdf").c_str(), t.at("docs/z.bin").c_str()), 0); }},
        {"the name inside went", "music/linked.bin",
         [](TempTree& t) { ASSERT_EQ(::unlink(t.at("docs/report.pdf").c_str()), 0); }},
    };
    t.folder("apps");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"docs/z.bin", "docs/new.bin", "music/linked.bin", "apps/linked.bin"})
            ::unlink(t.at(name).c_str());
        ::unlink(t.at("docs/report.pdf").c_str());
        t.file("docs/report.pdf", 300000);
        ASSERT_EQ(::link(t.at("docs/report.pdf").c_str(), t.at(c.outside).c_str()), 0);
        m->rescan(root);
        ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active(); }));
        c.change(t);

        rescan({"docs"});
        const auto whole = Scanner(t.root()).run().tree;
        w.store.waitForWrites();
        const auto saved = w.store.load(w.store.loadIndex().at(0));
        ASSERT_TRUE(saved);
        const std::vector<std::vector<std::string>> sets{
            {"docs/report.pdf"}, {c.outside}, {"docs/report.pdf", c.outside}, {"docs", c.outside}, {"docs/z.bin", c.outside},
            {"docs/z.bin", "docs/report.pdf", c.outside}, {"docs"}};
        for (const auto& set : sets) {
            const auto freed = [&](const FSTree& tree) -> std::optional<std::int64_t> {
                std::vector<FSNode*> items;
                for (const std::string& path : set)
                    if (FSNode* n = tree.root()->descendantAt(path))
                        items.push_back(n);
                    else
                        return std::nullopt;
                return tree.diskOwners().freedIfDeleted(items);
            };
            const std::string named = set.front() + (set.size() > 1 ? " and more" : "");
            EXPECT_EQ(freed(*m->current()->tree()), freed(*whole)) << named;
            EXPECT_EQ(freed(*saved), freed(*whole)) << named;
        }
    }
}

// On a volume that shares extents, a folder rescanned from the map reads again the maps of the
// files outside it that the scan knew to share with it: every item, what it shares and what
// deleting it frees read as a fresh scan of the whole, in the saved scan too. A copy made since
// of a file that shared nothing cannot be placed by the folder's walk: the notice says so, and
// what deleting that file frees is never said larger than it is.
class FolderRescanSharing : public RealFilesTest {
protected:
    void SetUp() override
    {
        RealFilesTest::SetUp();
        if (!v.mounted())
            GTEST_SKIP() << "needs root, a loop device and mkfs.btrfs";
    }
    static void sh(const std::string& command)
    {
        const NativeOutcome r = runNative({"sh", "-c", "set -e; " + command});
        ASSERT_EQ(r.status, 0) << command << "\n" << r.err;
    }
    static std::int64_t freed(const FSTree& tree, std::initializer_list<const char*> paths)
    {
        std::vector<FSNode*> items;
        for (const char* path : paths)
            items.push_back(tree.root()->descendantAt(path));
        return tree.diskOwners().freedIfDeleted(items);
    }
    // Each item at `paths` of `tree` has the size, the shared bytes and the freed figure a
    // fresh walk of the whole gives it.
    static void expectAsWalked(const FSTree& tree, const FSTree& whole, std::initializer_list<const char*> paths)
    {
        for (const char* path : paths) {
            const FSNode* n = tree.root()->descendantAt(path);
            const FSNode* want = whole.root()->descendantAt(path);
            ASSERT_TRUE(n && want) << path;
            EXPECT_EQ(n->size(), want->size()) << path;
            EXPECT_EQ(tree.sharedBytes().of(n), whole.sharedBytes().of(want)) << path;
            EXPECT_EQ(freed(tree, {path}), freed(whole, {path})) << path;
        }
        EXPECT_EQ(tree.sharedBytes().saved(), whole.sharedBytes().saved());
    }

    LoopVolume v{"btrfs", 300};
};

TEST_F(FolderRescanSharing, FilesOutsideThatShareWithTheFolderAreMeasuredAgain)
{
    // The file outside is the older: it carries the extents the copy inside shares.
    sh("mkdir -p " + v.at("scan/docs") + " " + v.at("scan/music") + "; head -c 3000000 /dev/urandom > " + v.at("scan/music/a")
       + "; cp --reflink=always " + v.at("scan/music/a") + " " + v.at("scan/docs/a2") + "; head -c 2000000 /dev/urandom > "
       + v.at("scan/music/z") + "; sync");
    FakeWorld w;
    const auto m = scanned(w, QString::fromStdString(v.at("scan")));
    ASSERT_TRUE(m->current());
    const auto rescanDocs = [&] {
        m->rescanFolder(child(m->current()->root(), "docs"));
        ASSERT_TRUE(m->folderRefresh().running());
        ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->folderRefresh().running(); }));
        w.store.waitForWrites();
    };

    sh("head -c 100000 /dev/urandom > " + v.at("scan/docs/new"));
    rescanDocs();
    auto whole = Scanner(v.at("scan")).run().tree;
    auto saved = w.store.load(w.store.loadIndex().at(0));
    ASSERT_TRUE(saved);
    for (const FSTree* tree : {m->current()->tree().get(), saved.get()})
        expectAsWalked(*tree, *whole, {"", "docs", "docs/a2", "music", "music/a"});
    EXPECT_FALSE(m->toast());

    // Collected meanwhile, outside the folder: what deleting it frees follows the rescan.
    FSNode* z = m->current()->root()->descendantAt("music/z");
    m->collector().collect(z);
    if (m->collector().question())
        m->collector().answer(true);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->collector().checking(); }));
    ASSERT_TRUE(m->collector().isCollected(z));
    EXPECT_EQ(m->collector().freeable(), z->size());
    sh("cp --reflink=always " + v.at("scan/music/z") + " " + v.at("scan/docs/n") + "; sync");
    rescanDocs();
    EXPECT_EQ(m->collector().freeable(), 0);
    EXPECT_EQ(m->toast().value_or(QString()), QStringLiteral("Files in “docs” now share 2 MB with files outside it: rescan the whole scan for exact sizes"));
    // And the sidebar says it at the scan's root for as long as the scan is kept.
    EXPECT_EQ(sidebarContent(*m, m->current()->root(), std::nullopt).note.value_or(QString()),
              QStringLiteral("Up to 2 MB may be counted twice: files in a folder rescanned on its own share it with files outside it. "
                             "Rescan the whole scan for exact sizes."));
    whole = Scanner(v.at("scan")).run().tree;
    saved = w.store.load(w.store.loadIndex().at(0));
    ASSERT_TRUE(saved);
    m->collector().uncollect(z);
    for (const FSTree* tree : {m->current()->tree().get(), saved.get()}) {
        EXPECT_EQ(freed(*tree, {"music/z"}), freed(*whole, {"music/z"}));
        EXPECT_EQ(freed(*tree, {"docs"}), freed(*whole, {"docs"}));
        EXPECT_LE(freed(*tree, {"music"}), freed(*whole, {"music"}));
    }
}

// A linked file carried by its name in the folder, whose copy outside shares its extents: once
// that name is gone, the rescan of the folder has its name outside carry it, still sharing.
TEST_F(FolderRescanSharing, AFileCarriedAgainOutsideKeepsSharingItsExtents)
{
    sh("mkdir -p " + v.at("scan/docs") + " " + v.at("scan/music") + "; head -c 3000000 /dev/urandom > " + v.at("scan/docs/x")
       + "; ln " + v.at("scan/docs/x") + " " + v.at("scan/music/x") + "; cp --reflink=always " + v.at("scan/docs/x") + " "
       + v.at("scan/music/y") + "; sync");
    FakeWorld w;
    const auto m = scanned(w, QString::fromStdString(v.at("scan")));
    ASSERT_TRUE(m->current());
    sh("rm " + v.at("scan/docs/x"));
    m->rescanFolder(child(m->current()->root(), "docs"));
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->folderRefresh().running(); }));
    expectAsWalked(*m->current()->tree(), *Scanner(v.at("scan")).run().tree, {"", "music", "music/x", "music/y"});
}
