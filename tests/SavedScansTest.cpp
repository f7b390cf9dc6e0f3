// The saved-scan restore on its own: a real store in a temporary folder, and a host that
// records what the restore hands it.
#include "FakeServices.h"
#include "Model/session/SavedScans.h"
#include "Model/store/ScanKey.h"
#include "TestTrees.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

#include <unistd.h>

namespace {

// Drives a restore of saved scans against a store on disk and checks which of its files get read,
// and when. A test saves scans through the store, sets up what the host claims to hold or to be
// scanning, then calls load, check or loadScan and runs the fake scheduler until the restore is
// idle. The host keeps each call in a list in call order, so the expectations compare whole
// sequences. Its map of held scans changes too: release removes an entry and adopt adds one, so
// later queries see the effect.
class RecordingHost : public SavedScansHost {
public:
    std::shared_ptr<ScanResult> heldScan(const QString& path) const override
    {
        const auto it = held.find(path);
        return it != held.end() ? it->second : nullptr;
    }
    bool isScanning(const QString& path) const override { return scanning.count(path) > 0; }
    std::optional<QString> pathToReopen() const override { return toReopen; }
    std::optional<VolumeInfo> volumeAt(const QString&) const override { return std::nullopt; }
    void listed(const std::vector<QString>& paths) override { rows.insert(rows.end(), paths.begin(), paths.end()); }
    bool release(const QString& path) override
    {
        released.push_back(path);
        held.erase(path);
        return true;
    }
    bool adopt(const std::shared_ptr<ScanResult>& result) override
    {
        // Recorded and held under ScanKey::of, while reopened and resaved record the plain path.
        adopted.push_back(ScanKey::of(*result));
        held[ScanKey::of(*result)] = result;
        return true;
    }
    void reopen(const std::shared_ptr<ScanResult>& result) override { reopened.push_back(result->path()); }
    void resave(const std::shared_ptr<ScanResult>& result) override { resaved.push_back(result->path()); }
    void flash(const QString& message, double) override { notices.push_back(message); }

    std::map<QString, std::shared_ptr<ScanResult>> held;
    std::set<QString> scanning;
    std::optional<QString> toReopen;
    std::vector<QString> rows, released, adopted, reopened, resaved, notices;
};

class SavedScansTest : public ::testing::Test {
protected:
    static std::shared_ptr<ScanResult> result(const QString& path, QDateTime date = QDateTime::currentDateTimeUtc())
    {
        // The sizes add up: 70000 for the file plus 4096 for the folder itself is 74096, the total
        // passed below and expected back from both the index and the loaded tree.
        auto tree = makeTree(dir(path.toStdString(), {file("a", 70000)}, 4096));
        return std::make_shared<ScanResult>(tree, path, std::nullopt, 0, 74096, QStringLiteral("title"), date);
    }
    void save(const QString& path)
    {
        store.save(*result(path));
        // Waiting here puts the file on disk before a test deletes or overwrites it, and keeps
        // successive saves in order.
        store.waitForWrites();
    }
    // Runs the restore until `done`, and then until nothing is loading.
    bool settle(const std::function<bool()>& done)
    {
        // A condition that is true from the outset waits for restoring() alone, which also covers
        // a single loadScan.
        return scheduler.runUntil([&] { return done() && !saved.restoring(); });
    }

    // Members are built in this order and destroyed in reverse: the folder must exist before the
    // store opens in it, and the restore must go before the scheduler, store and host it was
    // given.
    QTemporaryDir folder;
    ScanStore store{folder.path()};
    FakeScheduler scheduler;
    RecordingHost host;
    SavedScans saved{scheduler, store, host};
};

} // namespace

// Only the scan to reopen is read at start, under its clean path: the others are listed from
// the index alone, so a file damaged or gone meanwhile shows nothing until its scan is opened,
// and then its row says why.
TEST_F(SavedScansTest, AtStartOnlyTheScanToReopenIsReadTheOthersWhenOpened)
{
    for (const char* path : {"/Users/a", "/Users/b", "/Users/c", "/Users/d"})
        save(QString::fromLatin1(path));
    // Both files are spoiled behind the store's back, so its index still has entries for c and d.
    const QString folderPath = folder.path() + "/";
    ::unlink(QFile::encodeName(folderPath + ScanStore::fileName(QStringLiteral("/Users/c"))).constData());
    QFile damaged(folderPath + ScanStore::fileName(QStringLiteral("/Users/d")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("OBS1 but not really");
    damaged.close();
    host.toReopen = QStringLiteral("/Users/a/");

    saved.load();
    EXPECT_TRUE(saved.restoring());
    ASSERT_TRUE(settle([&] { return !host.reopened.empty(); }));
    // Newest first, the reverse of the order they were saved in.
    EXPECT_EQ(host.rows, (std::vector<QString>{"/Users/d", "/Users/c", "/Users/b", "/Users/a"}));
    EXPECT_EQ(host.adopted, (std::vector<QString>{"/Users/a"}));
    EXPECT_EQ(host.reopened, (std::vector<QString>{"/Users/a"}));
    // Two files are already bad, but neither has been read yet.
    EXPECT_TRUE(saved.unreadable().empty());
    std::vector<QString> unloaded;
    for (const auto& [path, entry] : saved.unloaded())
        unloaded.push_back(path);
    EXPECT_EQ(unloaded, (std::vector<QString>{"/Users/b", "/Users/c", "/Users/d"}));
    // This size can only come from the index, as b's file is still unread.
    EXPECT_EQ(saved.unloaded().at(QStringLiteral("/Users/b")).size, 74096);

    std::vector<QString> opened;
    const auto open = [&](const char* path) {
        saved.loadScan(QString::fromLatin1(path), [&](const std::shared_ptr<ScanResult>& r) { opened.push_back(r->path()); });
        // The path counts as loading as soon as loadScan returns, before the scheduler runs the
        // read.
        EXPECT_TRUE(saved.loading().contains(QString::fromLatin1(path)));
        return settle([] { return true; });
    };
    ASSERT_TRUE(open("/Users/b"));
    ASSERT_TRUE(open("/Users/c"));
    ASSERT_TRUE(open("/Users/d"));
    EXPECT_EQ(host.adopted, (std::vector<QString>{"/Users/a", "/Users/b"}));
    EXPECT_EQ(host.held.at(QStringLiteral("/Users/b"))->root()->size(), 74096);
    // The callback runs for b alone; a failed read leaves its reason in unreadable() instead.
    EXPECT_EQ(opened, (std::vector<QString>{"/Users/b"}));
    EXPECT_EQ(saved.unreadable(), (std::map<QString, QString>{{"/Users/c", "its file is missing"},
                                                              {"/Users/d", "its file is damaged"}}));
    // A failed read also takes its scan off the unloaded list, so c and d are now only in
    // unreadable().
    EXPECT_TRUE(saved.unloaded().empty());
    EXPECT_TRUE(host.resaved.empty());
    EXPECT_TRUE(saved.loading().isEmpty());
}

// What another program saved meanwhile is listed when the model lacks it or holds an older
// scan (which gives way), unread until opened; not over a newer one, one being scanned, or one
// the user removed after it was saved.
TEST_F(SavedScansTest, ACheckLoadsOnlyWhatIsNewerThanWhatTheModelHolds)
{
    // The restore of the empty store finishes first, so the saves below are news to the check.
    saved.load();
    ASSERT_TRUE(settle([] { return true; }));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // An hour either side of now, so the copies saved below are newer than the first held scan and
    // older than the second.
    host.held[QStringLiteral("/older")] = result(QStringLiteral("/older"), now.addSecs(-3600));
    host.held[QStringLiteral("/newer")] = result(QStringLiteral("/newer"), now.addSecs(3600));
    host.scanning.insert(QStringLiteral("/scanning"));
    for (const char* path : {"/new", "/older", "/newer", "/scanning", "/removed"})
        save(QString::fromLatin1(path));
    // Forgotten after its save, so the removal is the later of the two.
    saved.forget(QStringLiteral("/removed"));

    saved.check();
    ASSERT_TRUE(settle([&] { return !host.rows.empty(); }));
    EXPECT_EQ(host.rows, (std::vector<QString>{"/older", "/new"}));
    EXPECT_EQ(host.released, (std::vector<QString>{"/older"}));
    EXPECT_TRUE(host.adopted.empty());
    EXPECT_EQ(saved.unloaded().size(), 2u);
    // The held scan was 3600 seconds old, so a date within the last 60 must be the saved one's.
    EXPECT_GT(saved.unloaded().at(QStringLiteral("/older")).date, now.addSecs(-60));

    saved.loadScan(QStringLiteral("/older"), {});
    ASSERT_TRUE(settle([] { return true; }));
    EXPECT_EQ(host.adopted, (std::vector<QString>{"/older"}));
    EXPECT_EQ(host.held.at(QStringLiteral("/older"))->tree()->root()->size(), 74096);
    // No path to reopen was set, so loading a scan adopts it without reopening it.
    EXPECT_TRUE(host.reopened.empty());
}
