// The saved-scan restore on its own: a real store in a temporary folder, and a host that
// records what the restore hands it.
#include "FakeServices.h"
#include "Model/SavedScans.h"
#include "TestTrees.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

#include <unistd.h>

namespace {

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
    bool adopt(const std::shared_ptr<ScanResult>& result) override
    {
        adopted.push_back(result->path());
        held[result->path()] = result;
        return true;
    }
    void reopen(const std::shared_ptr<ScanResult>& result) override { reopened.push_back(result->path()); }
    void resave(const ScanResult& result) override { resaved.push_back(result.path()); }
    void flash(const QString& message, double) override { notices.push_back(message); }

    std::map<QString, std::shared_ptr<ScanResult>> held;
    std::set<QString> scanning;
    std::optional<QString> toReopen;
    std::vector<QString> rows, adopted, reopened, resaved, notices;
};

class SavedScansTest : public ::testing::Test {
protected:
    static std::shared_ptr<ScanResult> result(const QString& path, QDateTime date = QDateTime::currentDateTimeUtc())
    {
        auto tree = makeTree(dir(path.toStdString(), {file("a", 70000)}, 4096));
        return std::make_shared<ScanResult>(tree, path, std::nullopt, 0, 74096, QStringLiteral("title"), date);
    }
    void save(const QString& path)
    {
        store.save(*result(path));
        store.waitForWrites();
    }
    // Runs the restore until `done`, and then until nothing is loading.
    bool settle(const std::function<bool()>& done)
    {
        return scheduler.runUntil([&] { return done() && !saved.restoring(); });
    }

    QTemporaryDir folder;
    ScanStore store{folder.path()};
    FakeScheduler scheduler;
    RecordingHost host;
    SavedScans saved{scheduler, store, host};
};

} // namespace

// The listed rows reach the model before their trees; the scan to reopen loads first, under
// its clean path; a file that cannot be read leaves its row and the reason.
TEST_F(SavedScansTest, TheRestoreHandsTheModelEveryScanTheOneToReopenFirst)
{
    save(QStringLiteral("/Users/a"));
    save(QStringLiteral("/Users/b"));
    save(QStringLiteral("/Users/c"));
    ::unlink(QFile::encodeName(folder.path() + "/" + ScanStore::fileName(QStringLiteral("/Users/c"))).constData());
    host.toReopen = QStringLiteral("/Users/a/");

    saved.load();
    EXPECT_TRUE(saved.restoring());
    ASSERT_TRUE(settle([&] { return !host.rows.empty(); }));
    EXPECT_EQ(host.rows, (std::vector<QString>{"/Users/c", "/Users/b", "/Users/a"}));
    EXPECT_EQ(host.adopted, (std::vector<QString>{"/Users/a", "/Users/b"}));
    EXPECT_EQ(host.reopened, (std::vector<QString>{"/Users/a"}));
    EXPECT_EQ(saved.unreadable(), (std::map<QString, QString>{{"/Users/c", "its file is missing"}}));
    EXPECT_TRUE(host.resaved.empty());
    EXPECT_TRUE(saved.loading().isEmpty());
}

// What another program saved meanwhile is loaded when the model lacks it or holds an older
// scan; not over a newer one, one being scanned, or one the user removed after it was saved.
TEST_F(SavedScansTest, ACheckLoadsOnlyWhatIsNewerThanWhatTheModelHolds)
{
    saved.load();
    ASSERT_TRUE(settle([] { return true; }));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    host.held[QStringLiteral("/older")] = result(QStringLiteral("/older"), now.addSecs(-3600));
    host.held[QStringLiteral("/newer")] = result(QStringLiteral("/newer"), now.addSecs(3600));
    host.scanning.insert(QStringLiteral("/scanning"));
    for (const char* path : {"/new", "/older", "/newer", "/scanning", "/removed"})
        save(QString::fromLatin1(path));
    saved.forget(QStringLiteral("/removed"));

    saved.check();
    ASSERT_TRUE(settle([&] { return !host.rows.empty(); }));
    EXPECT_EQ(host.rows, (std::vector<QString>{"/older", "/new"}));
    EXPECT_EQ(host.adopted, (std::vector<QString>{"/older", "/new"}));
    EXPECT_EQ(host.held.at(QStringLiteral("/older"))->tree()->root()->size(), 74096);
    EXPECT_TRUE(host.reopened.empty());
}
