// The application model on real files with a driven clock: scan, open, collect, delete,
// save and restore.
#include "FakeServices.h"
#include "Model/tree/Format.h"
#include "Model/tree/LargestFiles.h"
#include "Model/tree/RootPath.h"
#include "Model/store/ScanStore.h"
#include "TempTree.h"
#include "TestTrees.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

class AppModelTest : public RealFilesTest {
protected:
    // Runs a whole deletion: the countdown lasts 5 s, so 5.01 s takes the clock just past it, and
    // the wait then covers the removal itself. The assertion leaves this helper and not the test
    // that called it.
    void deleteAll(FakeWorld& w, AppModel& m)
    {
        m.collector().requestDelete();
        w.scheduler.advance(5.01);
        ASSERT_TRUE(w.scheduler.runUntil([&] { return m.collector().deletion().isIdle(); }));
    }
    // Takes a path below the Trash folder, starting with "files/" for the item itself or "info/"
    // for its .trashinfo record.
    QString trash(const QString& relative) const { return data.path() + QStringLiteral("/Trash/") + relative; }
};

// Follows the names down from n. Once a step yields null the remaining names are passed over and
// null comes back, so a caller can check the final result alone.
FSNode* at(FSNode* n, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        n = n ? child(n, name) : nullptr;
    return n;
}

// Folders are made before the files inside them. The file sizes all differ, so a sum that takes in
// the wrong item does not match by accident.
void makeFixture(const TempTree& t)
{
    t.folder("docs");
    t.file("docs/report.pdf", 300000);
    t.folder("docs/old");
    t.file("docs/old/a.bin", 200000);
    t.file("docs/old/b.bin", 150000);
    t.file("movie.mkv", 500000);
    t.file("notes.txt", 100000);
}

} // namespace

TEST_F(AppModelTest, OneWholeRoadFromScanToTrashAndBack)
{
    TempTree t;
    makeFixture(t);
    const QString root = QString::fromStdString(t.root());

    FakeWorld w;
    auto m = w.model();
    // The scan runs in the background: the model is active at once but stays on the disks screen,
    // and the map appears when the result arrives.
    m->startScan(root);
    EXPECT_TRUE(m->active());
    EXPECT_EQ(m->screen(), Screen::disks);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active(); }));
    ASSERT_TRUE(m->current());
    EXPECT_EQ(m->screen(), Screen::map);
    EXPECT_EQ(m->current()->path(), root);
    EXPECT_EQ(m->navigator().focus(), m->current()->root());
    EXPECT_EQ(m->folderScans(), QStringList{root});
    EXPECT_EQ(w.preferences.string(AppModel::reopenKey), root);
    // The index is read after pending writes have finished; read earlier, it could lack the scan
    // that was just saved.
    w.store.waitForWrites();
    auto index = w.store.loadIndex();
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(index[0].path, root);
    EXPECT_EQ(index[0].size, m->current()->root()->size());
    EXPECT_TRUE(QFile::exists(w.store.folder() + "/" + ScanStore::fileName(root)));

    FSNode* top = m->current()->root();
    FSNode* docs = at(top, {"docs"});
    FSNode* old = at(top, {"docs", "old"});
    FSNode* movie = at(top, {"movie.mkv"});
    ASSERT_TRUE(docs && old && movie);
    // Noted before anything is collected, because collecting takes an item's size off the folders
    // above it at once.
    const std::int64_t topSize = top->size(), docsSize = docs->size(), oldSize = old->size();
    const std::int64_t movieSize = movie->size();

    m->collector().collect(at(old, {"a.bin"}));
    m->collector().collect(movie);
    m->collector().collect(old);   // takes the collected a.bin along, whole
    // The folder takes the place of the a.bin collected before it, so the list goes from a.bin,
    // movie to movie, old, and the total counts the bytes of a.bin once, as part of old.
    EXPECT_EQ(m->collector().items(), (std::vector<FSNode*>{movie, old}));
    EXPECT_EQ(m->collector().total(), movieSize + oldSize);
    EXPECT_EQ(top->size(), topSize - movieSize - oldSize);

    deleteAll(w, *m);
    EXPECT_TRUE(QFileInfo::exists(trash("files/movie.mkv")));
    EXPECT_TRUE(QFileInfo::exists(trash("files/old/a.bin")));
    EXPECT_TRUE(QFileInfo::exists(trash("info/movie.mkv.trashinfo")));
    EXPECT_TRUE(QFileInfo::exists(trash("info/old.trashinfo")));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(t.at("movie.mkv"))));
    // The same figure as after collecting: the deletion must not subtract the sizes a second time.
    EXPECT_EQ(top->size(), topSize - movieSize - oldSize);
    EXPECT_EQ(docs->size(), docsSize - oldSize);
    EXPECT_TRUE(m->collector().items().empty());
    const QString freed = Fmt::size(movieSize + oldSize);
    EXPECT_EQ(m->toast(), freed + QStringLiteral(" moved to the Trash — empty the Trash to get the space back"));
    // The two steps bracket the end of the notice: still there after 5.9 s, gone after 6.1 s.
    w.scheduler.advance(5.9);
    EXPECT_TRUE(m->toast());
    w.scheduler.advance(0.2);
    EXPECT_FALSE(m->toast());

    w.store.waitForWrites();
    // The deletion has also rewritten the saved scan, so a later start does not bring back the
    // removed items.
    auto saved = w.store.load(w.store.loadIndex().at(0));
    ASSERT_TRUE(saved);
    EXPECT_FALSE(at(saved->root(), {"movie.mkv"}));
    EXPECT_FALSE(at(saved->root(), {"docs", "old"}));
    EXPECT_EQ(saved->root()->size(), top->size());

    // A second start on the same storage lists the folder and reopens its scan.
    FakeWorld again(w.store.folder());
    // The preferences hold the path to reopen. Without this copy the second start would have the
    // saved scan but no record of what was on screen.
    again.preferences = w.preferences;
    auto restored = again.model();
    ASSERT_TRUE(again.scheduler.runUntil([&] { return restored->current() != nullptr; }));
    EXPECT_EQ(restored->folderScans(), QStringList{root});
    EXPECT_EQ(restored->screen(), Screen::map);
    EXPECT_EQ(restored->current()->root()->size(), top->size());
    EXPECT_TRUE(restored->savedScans().loading().isEmpty());
}

TEST_F(AppModelTest, AFailedItemComesBackAndTheOthersStillGo)
{
    TempTree t;
    makeFixture(t);
    FakeWorld w;
    auto m = scanned(w, QString::fromStdString(t.root()));
    FSNode* top = m->current()->root();
    FSNode* movie = at(top, {"movie.mkv"});
    FSNode* report = at(top, {"docs", "report.pdf"});
    FSNode* notes = at(top, {"notes.txt"});
    const std::int64_t topSize = top->size();
    collectChecked(*m, w.scheduler, movie);
    collectChecked(*m, w.scheduler, report);
    collectChecked(*m, w.scheduler, notes);
    ::unlink(t.at("docs/report.pdf").c_str());   // it vanished meanwhile
    deleteAll(w, *m);

    EXPECT_EQ(m->toast(), QStringLiteral("1 item could not be removed: No such file or directory"));
    w.scheduler.advance(6.9);
    EXPECT_TRUE(m->toast());
    EXPECT_FALSE(report->detached());
    EXPECT_EQ(names(at(top, {"docs"})), (std::vector<std::string>{"old", "report.pdf"}));   // back in place
    EXPECT_EQ(top->size(), topSize - movie->size() - notes->size());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(t.at("movie.mkv"))));
    EXPECT_TRUE(m->collector().items().empty());
}

TEST_F(AppModelTest, DeletingForGoodReportsTheBytesDeleted)
{
    TempTree t;
    makeFixture(t);
    FakeWorld w;
    auto m = scanned(w, QString::fromStdString(t.root()));
    FSNode* movie = at(m->current()->root(), {"movie.mkv"});
    m->collector().collect(movie);
    m->collector().setDeleteForever(true);
    std::vector<Deletion> seen;
    // Connected after collecting and choosing the mode, so the first state recorded is the
    // countdown begun by the request.
    QObject::connect(&m->collector(), &Collector::deletionChanged, [&] { seen.push_back(m->collector().deletion()); });
    deleteAll(w, *m);
    EXPECT_EQ(m->toast(), Fmt::size(movie->size()) + QStringLiteral(" deleted"));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(t.at("movie.mkv"))));
    EXPECT_FALSE(QFileInfo::exists(trash("files/movie.mkv")));
    // The exact count also shows that the countdown reports its start and not each tick. With one
    // item the running state goes from 0 done to 1 done.
    ASSERT_EQ(seen.size(), 4u);   // countdown, running(0), running(1), idle
    EXPECT_EQ(seen[1], Deletion::running(0));
    EXPECT_EQ(seen[2], Deletion::running(1));
}

TEST_F(AppModelTest, StopDuringTheCountdownDeletesNothing)
{
    TempTree t;
    makeFixture(t);
    FakeWorld w;
    auto m = scanned(w, QString::fromStdString(t.root()));
    FSNode* movie = at(m->current()->root(), {"movie.mkv"});
    m->collector().collect(movie);
    m->collector().setExpanded(true);
    m->collector().requestDelete();
    // Asking for the deletion also folds up the expanded collector.
    EXPECT_FALSE(m->collector().expanded());
    EXPECT_EQ(m->collector().deletion().kind, Deletion::Kind::countdown);
    m->collector().requestDelete();   // a second request changes nothing
    // Stopping at 4.9 s is a last-moment stop. The further second carries the clock past the 5 s
    // mark, where a countdown still alive would delete the file.
    w.scheduler.advance(4.9);
    m->collector().stopDelete();
    EXPECT_TRUE(m->collector().deletion().isIdle());
    w.scheduler.advance(1);
    w.scheduler.runPosted();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(t.at("movie.mkv"))));
    // Stopping does not put items back; the film stays collected and can be deleted by a new
    // request.
    EXPECT_EQ(m->collector().items(), std::vector<FSNode*>{movie});
}

TEST_F(AppModelTest, LeavingTheMapDuringTheCountdownDeletesNothing)
{
    // The countdown is drawn only on the map screen; away from it nobody could stop it.
    TempTree t;
    makeFixture(t);
    FakeWorld w;
    auto m = scanned(w, QString::fromStdString(t.root()));
    FSNode* movie = at(m->current()->root(), {"movie.mkv"});
    FSNode* notes = at(m->current()->root(), {"notes.txt"});
    m->collector().collect(movie);
    m->collector().collect(notes);
    // Measured with both items already collected, so an equal size at the end means that leaving
    // the map neither put them back nor subtracted them again.
    const std::int64_t rootSize = m->current()->root()->size();
    m->collector().requestDelete();
    w.scheduler.advance(2);
    m->showDisks();
    EXPECT_EQ(m->screen(), Screen::disks);
    EXPECT_TRUE(m->collector().deletion().isIdle());
    // Well past the end of the countdown begun 2 s before leaving, and then the queue is run, so a
    // deletion that was merely delayed would show here.
    w.scheduler.advance(10);
    w.scheduler.runPosted();
    EXPECT_TRUE(m->collector().deletion().isIdle());
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(t.at("movie.mkv"))));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(t.at("notes.txt"))));
    EXPECT_EQ(m->collector().items(), (std::vector<FSNode*>{movie, notes}));
    EXPECT_EQ(m->current()->root()->size(), rootSize);
    EXPECT_FALSE(m->toast());
}

// The collected items are nodes of the tree on screen, so while a deletion is under way the model
// refuses to open another result or to forget this one.
TEST_F(AppModelTest, NoOtherScanReplacesTheTreeWhileItsItemsAreBeingDeleted)
{
    TempTree t, other;
    makeFixture(t);
    other.file("x", 70000);
    FakeWorld w;
    // Scanned first so that a finished second result is at hand, ready to be opened during the
    // countdown.
    auto m = scanned(w, QString::fromStdString(other.root()));
    auto otherResult = m->current();
    m->startScan(QString::fromStdString(t.root()));
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active(); }));
    auto shown = m->current();
    FSNode* movie = at(shown->root(), {"movie.mkv"});
    m->collector().collect(movie);
    m->collector().requestDelete();

    // The clock has not moved since the request, so both calls arrive during the countdown.
    // Neither reports an error; the checks below find the same result, the same detached item and
    // the same collector.
    m->open(otherResult);
    m->forget(shown->path());
    EXPECT_EQ(m->current(), shown);
    EXPECT_TRUE(movie->detached());
    EXPECT_EQ(m->collector().items(), std::vector<FSNode*>{movie});
    EXPECT_FALSE(m->canChangeScan());

    w.scheduler.advance(5.01);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m->collector().deletion().isIdle(); }));
    EXPECT_TRUE(m->canChangeScan());
    // The very call that was refused above works once the collector is idle.
    m->open(otherResult);
    EXPECT_EQ(m->current(), otherResult);
}

TEST_F(AppModelTest, AVolumeScanAddsTheSpaceTheWalkDidNotReach)
{
    TempTree t;
    t.file("data", 400000);
    const QString root = QString::fromStdString(t.root());
    FakeWorld w;
    // The volume holds 500,000,000 bytes with 400,000,000 free, so 100,000,000 are used. The walk
    // finds little more than the 400,000 of the one file, and the remainder becomes the hidden
    // node.
    VolumeInfo volume{root, QStringLiteral("Backup"), 500'000'000, 400'000'000, 400'000'000, QStringLiteral("ext4"),
                      false, true, true};
    // Set before the model is created, so that the scanned path is known as a volume and not taken
    // for a plain folder.
    w.volumes = {volume};
    auto m = scanned(w, root);
    FSNode* top = m->current()->root();
    EXPECT_EQ(top->title(), QStringLiteral("Backup"));
    EXPECT_EQ(m->current()->title(), QStringLiteral("Backup"));
    FSNode* hidden = top->children()[0];
    EXPECT_EQ(hidden->kind(), FSNode::Kind::hidden);
    // Exactly the used space: whatever the walk measured, the hidden node fills the rest.
    EXPECT_EQ(top->size(), 100'000'000);
    EXPECT_TRUE(m->folderScans().isEmpty());   // a volume is not a folder
    w.store.waitForWrites();
    EXPECT_EQ(w.store.loadIndex().at(0).volumePath, root);
}

namespace {

// Holds every caller until it is opened, or for 20 s at most.
class Gate {
public:
    // The condition is tested before sleeping and after each wake-up, so a caller that comes after
    // open() goes straight through. The time limit lets a failing test end instead of hanging in a
    // background thread.
    void pass()
    {
        std::unique_lock guard(lock_);
        opened_.wait_for(guard, std::chrono::seconds(20), [&] { return open_; });
    }
    void open()
    {
        // Changed under the lock, so a caller cannot test the flag, miss the notification and then
        // sleep through it.
        std::lock_guard guard(lock_);
        open_ = true;
        opened_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable opened_;
    bool open_ = false;
};

} // namespace

// The live volume list may wait on a mount that hangs: the model loads it off the main
// thread, one load at a time, and a "--scan" of a volume waits for the list that knows it.
TEST_F(AppModelTest, AVolumeListThatMayWaitIsLoadedInTheBackground)
{
    TempTree t;
    t.file("data", 400000);
    const QString root = QString::fromStdString(t.root());
    const VolumeInfo volume{root, QStringLiteral("Backup"), 500'000'000, 400'000'000, 400'000'000,
                            QStringLiteral("ext4"), false, true, true};
    // The loader below holds a reference to the gate. Declared before the world and the model, the
    // gate is destroyed after both.
    Gate gate;
    FakeWorld w;
    Services services = w.services();
    services.volumeListing = VolumeListing::mayWait;
    services.loadVolumes = [&gate, volume] {
        gate.pass();
        return std::vector<VolumeInfo>{volume};
    };
    auto m = std::make_unique<AppModel>(services, QStringList{"orbisight", "--scan", root});
    EXPECT_TRUE(m->volumes().empty());   // created while the first load waits
    // Counted with the first load already started and held at the gate. The refresh and the mount
    // change that follow must leave this number as it is, since a second load would wait on the
    // same mount.
    const int started = w.scheduler.backgroundStarted();
    m->refreshVolumes();
    w.events.mountChanged();
    EXPECT_EQ(w.scheduler.backgroundStarted(), started);
    w.scheduler.runPosted();
    // The queue has run, yet the scan asked for has not begun: whether the path is a volume is
    // unknown until the list arrives.
    EXPECT_FALSE(m->active());

    gate.open();
    // One open gate serves the waiting load and the later one, and the scan starts once the first
    // list is in.
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m->current() != nullptr; }));
    EXPECT_EQ(m->volumes(), std::vector<VolumeInfo>{volume});
    EXPECT_EQ(m->current()->root()->children()[0]->kind(), FSNode::Kind::hidden);   // a volume scan
    EXPECT_TRUE(m->folderScans().isEmpty());
    // The scan, its comparison with the scan before, and one more load for both refreshes
    // asked for while the first ran.
    EXPECT_EQ(w.scheduler.backgroundStarted(), started + 3);
}

// Results are kept by path, so the second scan replaces the first: one entry in the list, with a
// different result behind it.
TEST_F(AppModelTest, ScanningAFolderTwiceListsItOnceWithTheNewerResult)
{
    TempTree t;
    t.file("f", 70000);
    FakeWorld w;
    auto m = scanned(w, QString::fromStdString(t.root()));
    auto first = m->current();
    m->startScan(QString::fromStdString(t.root()));
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active(); }));
    EXPECT_EQ(m->folderScans(), QStringList{QString::fromStdString(t.root())});
    EXPECT_NE(m->scans().at(QString::fromStdString(t.root())), first);
}

// The walk of /usr is cancelled right after it starts and may still be winding down while the next
// one runs. Its result must neither end the new scan nor be listed.
TEST_F(AppModelTest, CancellingThenScanningAgainIgnoresTheFirstWalk)
{
    TempTree t;
    t.file("f", 70000);
    FakeWorld w;
    auto m = w.model();
    m->startScan(QStringLiteral("/usr"));
    m->cancelScan();
    EXPECT_FALSE(m->active());
    m->startScan(QString::fromStdString(t.root()));
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active(); }));
    EXPECT_EQ(m->current()->path(), QString::fromStdString(t.root()));
    EXPECT_FALSE(m->scans().count(QStringLiteral("/usr")));
}

TEST_F(AppModelTest, StartUpWithScanArgumentsUsesTheFirstOccurrence)
{
    TempTree t;
    t.file("f", 70000);
    const QString root = QString::fromStdString(t.root());
    QUuid saved;
    {
        FakeWorld w(sharedStore.path());
        auto m = scanned(w, root);   // leaves a saved scan
        saved = m->current()->id();
    }
    struct Case { QStringList args; std::optional<QString> scans; };
    const Case cases[] = {
        {{"orbisight", "--scan", root, "--scan", "/usr"}, root},
        {{"orbisight", "--scan", "--scan", root}, RootPath::clean(QStringLiteral("--scan"))},   // a relative path
        {{"orbisight", "--scan=" + root}, std::nullopt},
        {{"orbisight", "--scan"}, std::nullopt},
        {{"orbisight", root}, root},   // a path on its own
        {{"orbisight", "--unknown", root, "/usr"}, root},
        {{"orbisight", "/usr", "--scan", root}, root},
        {{"orbisight", "--", "--scan"}, RootPath::clean(QStringLiteral("--scan"))},
    };
    for (const Case& c : cases) {
        FakeWorld w(sharedStore.path());
        w.preferences.setString(AppModel::reopenKey, root);
        auto m = w.model(c.args);
        EXPECT_FALSE(m->active());   // the scan starts after start-up, from the queue
        // A walk of a missing folder may end before the queue is empty, so the start is caught as it happens.
        // It may also end at once and list the saved scans, as a failed start does.
        std::optional<QString> started;
        QObject::connect(m.get(), &AppModel::activeChanged, [&] {
            if (m->active() && !started)
                started = m->active()->path;
        });
        w.scheduler.runPosted();
        if (c.scans) {
            ASSERT_TRUE(started) << c.args.join(' ').toStdString();
            EXPECT_EQ(*started, *c.scans);
            m->cancelScan();
            // The saved scans are listed, and none is reopened in place of the scan asked for.
            ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->savedScans().restoring(); }));
            EXPECT_EQ(m->folderScans(), QStringList{root}) << c.args.join(' ').toStdString();
            // A walk that ended before it was stopped shows the scan asked for; never the saved one.
            if (m->current())
                EXPECT_NE(m->current()->id(), saved) << c.args.join(' ').toStdString();
        } else {
            ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->savedScans().restoring(); }));
            EXPECT_EQ(m->folderScans(), QStringList{root}) << c.args.join(' ').toStdString();
        }
    }
}

// A start with a scan that cannot happen says why and lists the saved scans as usual.
TEST_F(AppModelTest, AFailedScanAtStartSaysWhyAndShowsTheSavedScans)
{
    TempTree t;
    t.file("f", 70000);
    const QString root = QString::fromStdString(t.root());
    {
        FakeWorld w(sharedStore.path());
        auto m = scanned(w, root);
    }
    FakeWorld w(sharedStore.path());
    auto m = w.model({"orbisight", "--scan", root + "/missing"});
    w.scheduler.runPosted();
    // Three things must have happened: the failed scan has ended, the restore is over and the list
    // is filled. Checking the first two alone could succeed before the restore begins.
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active() && !m->savedScans().restoring() && !m->folderScans().isEmpty(); }));
    // The notice names the last part of the path and not the whole of it.
    EXPECT_EQ(m->toast().value_or(QString()), QStringLiteral("“missing” could not be scanned: No such file or directory"));
    EXPECT_EQ(m->folderScans(), QStringList{root});
    EXPECT_EQ(m->screen(), Screen::disks);   // nothing reopens over the notice
}

// The model goes away with a view change, a notice, a countdown and a walk all pending. Their
// timers and results come due afterwards and must not reach the destroyed model or delete the
// collected file.
TEST_F(AppModelTest, DestroyingTheModelWithWorkPendingIsHarmless)
{
    TempTree t;
    makeFixture(t);
    const QString root = QString::fromStdString(t.root());
    FakeWorld w;
    {
        auto m = scanned(w, root);
        m->navigator().navigate(at(m->current()->root(), {"docs"}), Navigator::History::record, Navigator::Motion::animated);   // a clearing is pending
        m->flash(QStringLiteral("notice"), 3.5);
        m->collector().collect(at(m->current()->root(), {"movie.mkv"}));
        m->collector().requestDelete();
        m->startScan(QStringLiteral("/usr"));   // and a walk runs
    }
    // Past both the 3.5 s of the notice and the 5 s of the countdown.
    w.scheduler.advance(10);
    w.scheduler.runPosted();
    {
        auto restoring = w.model();   // a restore is now pending in the background
    }
    EXPECT_TRUE(w.scheduler.runUntil([] { return true; }));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(t.at("movie.mkv"))));
}

TEST_F(AppModelTest, ANewerScanOfThePathOutlivesTheDeletionsSave)
{
    TempTree t;
    makeFixture(t);
    const QString root = QString::fromStdString(t.root());
    FakeWorld w(sharedStore.path());
    auto m = scanned(w, root);
    auto older = m->current();

    // During a countdown the path on screen cannot be scanned again…
    m->collector().collect(at(older->root(), {"notes.txt"}));
    m->collector().requestDelete();
    m->startScan(root);
    EXPECT_FALSE(m->active());
    m->collector().stopDelete();
    m->collector().putAllBack();

    // …and a rescan started before it that finishes during it is not overwritten by its save.
    m->startScan(root);
    ASSERT_TRUE(m->active());
    m->open(older);
    m->collector().collect(at(older->root(), {"movie.mkv"}));
    m->collector().requestDelete();
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active(); }));
    auto newer = m->scans().at(root);
    ASSERT_NE(newer, older);
    EXPECT_EQ(m->current(), older);
    w.scheduler.advance(5.01);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m->collector().deletion().isIdle(); }));
    EXPECT_FALSE(QFile::exists(root + "/movie.mkv"));

    w.store.waitForWrites();
    m.reset();
    FakeWorld restarted(sharedStore.path());
    restarted.preferences.setString(AppModel::reopenKey, root);
    auto again = restarted.model();
    ASSERT_TRUE(restarted.scheduler.runUntil([&] { return !again->savedScans().restoring(); }));
    ASSERT_TRUE(again->current());
    EXPECT_EQ(again->current()->date(), newer->date());
    // What the deletion removed does not stay in the newer scan either.
    EXPECT_FALSE(at(again->current()->root(), {"movie.mkv"}));
    EXPECT_TRUE(at(again->current()->root(), {"notes.txt"}));
}

// A saved scan not on screen at start is listed from the index and read only when opened:
// its row shows the saved size, opening it loads it (the row says so meanwhile) and shows
// it, and one whose file was damaged meanwhile says why when opened.
TEST_F(AppModelTest, ASavedScanIsReadWhenOpenedAndADamagedOneSaysWhyThen)
{
    FakeWorld w;
    for (const char* path : {"/srv/a", "/srv/b", "/srv/bad"}) {
        // The trees are built in memory, so these paths need not exist. The file's 70,000 and the
        // folder's own 4,096 make the 74,096 checked below.
        auto tree = makeTree(dir(path, {file("x", 70000)}, 4096));
        w.store.save(ScanResult(tree, QString::fromLatin1(path), std::nullopt, 0, 74096, QStringLiteral("t")));
    }
    w.store.waitForWrites();
    QFile bad(w.store.folder() + "/" + ScanStore::fileName(QStringLiteral("/srv/bad")));
    // The scan's file is overwritten and the index left alone, so the path is still listed
    // although its contents can no longer be read.
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("OBS1 but not really");
    bad.close();

    auto m = w.model();
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->savedScans().restoring() && !m->folderScans().isEmpty(); }));
    // The reverse of the order in which they were saved: the latest comes first.
    EXPECT_EQ(m->folderScans(), (QStringList{"/srv/bad", "/srv/b", "/srv/a"}));
    EXPECT_TRUE(m->scans().empty());
    // Start-up has read the index and not the scan files, so the damage does not show yet.
    EXPECT_EQ(m->stateOf(QStringLiteral("/srv/bad")), PathState::scanned);
    ASSERT_TRUE(m->summaryOf(QStringLiteral("/srv/a")));
    EXPECT_EQ(m->summaryOf(QStringLiteral("/srv/a"))->size, 74096);

    m->show(QStringLiteral("/srv/a"));
    // Checked before the scheduler runs: show() returns while the file is still being read in the
    // background.
    EXPECT_EQ(m->stateOf(QStringLiteral("/srv/a")), PathState::loading);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m->current() != nullptr; }));
    EXPECT_EQ(m->current()->path(), QStringLiteral("/srv/a"));
    EXPECT_EQ(m->current()->root()->size(), 74096);
    EXPECT_EQ(m->screen(), Screen::map);
    // Opening one scan does not read its neighbours.
    EXPECT_EQ(m->scans().count(QStringLiteral("/srv/b")), 0u);

    // Back to the disks first, so the screen checked at the end shows that a failed load does not
    // open the map.
    m->showDisks();
    m->show(QStringLiteral("/srv/bad"));
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->savedScans().restoring(); }));
    EXPECT_EQ(m->stateOf(QStringLiteral("/srv/bad")), PathState::unreadable);
    EXPECT_EQ(m->savedScans().unreadable(), (std::map<QString, QString>{{"/srv/bad", "its file is damaged"}}));
    EXPECT_EQ(m->screen(), Screen::disks);
    // The damaged scan keeps its index entry as well; failing to read it is no reason to drop it.
    EXPECT_EQ(w.store.loadIndex().size(), 3u);   // nothing saved is touched
}

// An item deleted is gone from everything that listed or pointed at it: the chart's
// selection, the find results, the largest files, what grew most and the preview.
TEST_F(AppModelTest, ADeletedItemIsNoLongerSelectedFoundListedOrPreviewed)
{
    TempTree t;
    makeFixture(t);
    const QString root = QString::fromStdString(t.root());
    FakeWorld w;
    auto m = scanned(w, root);
    t.file("docs/grown.bin", 2000000);
    // A scan of the same moment as the one before it is that scan again, with nothing to compare.
    while (QDateTime::currentDateTimeUtc() <= m->current()->date())
        QThread::yieldCurrentThread();
    m->rescan(root);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active() && m->changes().comparison() != nullptr; }));

    FSNode* grown = at(m->current()->root(), {"docs", "grown.bin"});
    ASSERT_TRUE(grown);
    const auto grewMostLists = [&](const FSNode* n) {
        const auto rows = m->changes().grewMost();
        return std::any_of(rows.begin(), rows.end(), [&](const Growth& g) { return g.node == n; });
    };
    const auto largestLists = [&](FSNode* n) {
        const auto files = largestFiles(*m->current()->root(), 10, m->collector().items());
        return std::find(files.begin(), files.end(), n) != files.end();
    };
    const auto found = [&] {
        w.scheduler.advance(Finder::typingPause);
        EXPECT_TRUE(w.scheduler.runUntil([&] { return !m->finder().searching(); }));
        return m->finder().matches().contains(grown);
    };
    m->navigator().setSelected(grown);
    m->finder().open();
    m->finder().setText(QStringLiteral("grown"));
    ASSERT_TRUE(found());
    ASSERT_TRUE(largestLists(grown));
    ASSERT_TRUE(grewMostLists(grown));
    m->quickLook();
    ASSERT_EQ(m->previewed(), grown);

    m->collector().collect(grown);
    deleteAll(w, *m);
    ASSERT_FALSE(QFileInfo::exists(QString::fromStdString(t.at("docs/grown.bin"))));

    EXPECT_NE(m->navigator().selected(), grown);
    EXPECT_NE(m->navigator().itemInQuestion(), grown);
    EXPECT_EQ(m->previewed(), nullptr);
    EXPECT_FALSE(found());
    EXPECT_EQ(m->finder().chosenNode(), nullptr);
    EXPECT_FALSE(largestLists(grown));
    EXPECT_FALSE(grewMostLists(grown));
    m->quickLook();   // Space: the item the selection went on to, never the one deleted
    EXPECT_NE(m->previewed(), grown);
    m->preview(nullptr);
    m->preview(grown);
    EXPECT_EQ(m->previewed(), nullptr);
}

namespace {

// Saves a small scan of `path` in the store in `folder`, as another program would.
void saveElsewhere(const QString& folder, const char* path)
{
    ScanStore other(folder);
    auto tree = makeTree(dir(path, {file("x", 70000)}, 4096));
    other.save(ScanResult(tree, QString::fromLatin1(path), std::nullopt, 0, 74096, QStringLiteral("t")));
    other.waitForWrites();
}

} // namespace

// Started with a folder to scan, the window still lists every saved scan, and shows the
// folder asked for rather than the scan to reopen.
TEST_F(AppModelTest, AStartWithAFolderListsEverySavedScan)
{
    TempTree t;
    t.file("f", 70000);
    const QString root = QString::fromStdString(t.root());
    for (const char* path : {"/srv/a", "/srv/b"})
        saveElsewhere(sharedStore.path(), path);
    for (const QStringList& args : {QStringList{"orbisight", root}, QStringList{"orbisight", "--scan", root}}) {
        FakeWorld w(sharedStore.path());
        w.preferences.setString(AppModel::reopenKey, QStringLiteral("/srv/a"));
        auto m = w.model(args);
        ASSERT_TRUE(w.scheduler.runUntil([&] { return m->current() && !m->savedScans().restoring(); }));
        EXPECT_EQ(m->current()->path(), root) << args.join(' ').toStdString();
        EXPECT_EQ(m->folderScans(), (QStringList{root, "/srv/b", "/srv/a"})) << args.join(' ').toStdString();
        EXPECT_EQ(m->stateOf(QStringLiteral("/srv/a")), PathState::scanned);
        m.reset();
        w.store.waitForWrites();
        w.store.remove(root, false);
        w.store.waitForWrites();
    }
}

// A scan another window or orbisight-scan --save saves is listed as soon as the store's
// folder tells of it, not at the next periodic check; the scan on screen stays as it is,
// even when the save is a newer scan of its own path.
TEST_F(AppModelTest, AScanSavedByAnotherProgramIsListedWhenTheStoreChanges)
{
    TempTree t;
    makeFixture(t);
    const QString root = QString::fromStdString(t.root());
    FakeWorld w(sharedStore.path());
    auto m = scanned(w, root);
    w.store.waitForWrites();
    const auto shown = m->current();
    const std::int64_t size = shown->root()->size();
    w.storeWatch.changed();   // its own save: nothing new to list

    while (QDateTime::currentDateTimeUtc() <= shown->date())
        QThread::yieldCurrentThread();
    saveElsewhere(sharedStore.path(), "/srv/c");
    {
        ScanStore other(sharedStore.path());
        auto tree = makeTree(dir(QFile::encodeName(root).toStdString(), {file("other", 9000000)}, 4096));
        other.save(ScanResult(tree, root, std::nullopt, 0, 9004096, QStringLiteral("t")));
        other.waitForWrites();
    }
    w.storeWatch.changed();
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m->folderScans().contains(QStringLiteral("/srv/c")); }, 5000));
    EXPECT_EQ(m->stateOf(QStringLiteral("/srv/c")), PathState::scanned);
    EXPECT_EQ(m->current(), shown);
    EXPECT_EQ(m->screen(), Screen::map);
    EXPECT_EQ(shown->root()->size(), size);
    EXPECT_TRUE(at(shown->root(), {"movie.mkv"}));
}
