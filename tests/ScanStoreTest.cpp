#include "FakeServices.h"
#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"
#include "Model/store/ScanFile.h"
#include "Model/changes/ChangeTree.h"
#include "Model/store/ScanStore.h"
#include "ScanStoreFixture.h"
#include "SmallTmpfs.h"
#include "TempTree.h"
#include "TestTrees.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <stdio.h>

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList logged;

void capture(QtMsgType, const QMessageLogContext&, const QString& message) { logged << message; }

} // namespace

TEST_F(ScanStoreTest, FileNamesAreTheFnvHashOfThePath)
{
    EXPECT_EQ(ScanStore::fileName(QString()), "cbf29ce484222325.obscan");
    EXPECT_EQ(ScanStore::fileName(QStringLiteral("a")), "af63dc4c8601ec8c.obscan");
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    EXPECT_EQ(ScanStore::defaultFolder(), home.path() + "/Orbisight/Scans");
}

TEST_F(ScanStoreTest, TheIndexHoldsOneEntryPerPathNewestFirst)
{
    save(result(QStringLiteral("/Users/a")));
    save(result(QStringLiteral("/Users/b")));
    save(result(QStringLiteral("/Users/c")));
    save(result(QStringLiteral("/Users/a"), 90000));
    EXPECT_EQ(paths(), (QStringList{"/Users/a", "/Users/c", "/Users/b"}));
    EXPECT_EQ(scanFiles(), 3);
    const auto entries = store().loadIndex();
    EXPECT_EQ(entries[0].size, 94096);
    EXPECT_EQ(entries[0].unreadable, 2);
    EXPECT_EQ(entries[0].file, ScanStore::fileName(QStringLiteral("/Users/a")));
    EXPECT_FALSE(entries[0].volumePath);

    auto tree = store().load(entries[0]);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->root()->size(), 94096);
    EXPECT_EQ(tree->root()->title(), QStringLiteral("title"));
}

TEST_F(ScanStoreTest, TheIndexIsCompactJsonWithKeysInOrder)
{
    ScanStore::Entry e;
    e.path = QStringLiteral("/Volumes/Backup");
    e.title = QStringLiteral("Backup \"B\"");
    e.date = QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), Qt::UTC);
    e.volumePath = QStringLiteral("/Volumes/Backup");
    e.size = 5000000000;
    e.unreadable = 1;
    e.scannedBytes = 4999999999;
    e.file = QStringLiteral("x.obscan");
    EXPECT_EQ(StoreIndex::encode({e}),
              R"([{"path":"/Volumes/Backup","title":"Backup \"B\"","date":1.5,"volumePath":"/Volumes/Backup",)"
              R"("size":5000000000,"unreadable":1,"scannedBytes":4999999999,"file":"x.obscan"}])");
    EXPECT_EQ(StoreIndex::decode(StoreIndex::encode({e})), std::make_optional(std::vector{e}));
}

TEST_F(ScanStoreTest, IndexEntriesAreReadOneByOne)
{
    const QByteArray full = R"([{"file":"f.obscan","scannedBytes":1,"unreadable":0,"size":5,"date":0,"title":"t","path":"/p"}])";
    auto entries = StoreIndex::decode(full);
    ASSERT_TRUE(entries);
    EXPECT_FALSE((*entries)[0].volumePath);
    EXPECT_EQ((*entries)[0].date, QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    QByteArray nullVolume = full;
    nullVolume.replace("\"size\"", "\"volumePath\":null,\"size\"");
    EXPECT_TRUE(StoreIndex::decode(nullVolume));

    QByteArray noSize = full;
    noSize.replace("\"size\":5,", "");
    EXPECT_EQ(StoreIndex::decode(noSize), std::make_optional(std::vector<ScanStore::Entry>{}));
    EXPECT_EQ(StoreIndex::decode("[1]"), std::make_optional(std::vector<ScanStore::Entry>{}));
    EXPECT_EQ(StoreIndex::decode(" [ ] \n"), std::make_optional(std::vector<ScanStore::Entry>{}));
    // Brackets, commas and quotes inside names are not structure.
    QByteArray odd = full;
    odd.replace("\"/p\"", R"("/p],[{\",x")");
    ASSERT_TRUE(StoreIndex::decode(odd));
    EXPECT_EQ(StoreIndex::decode(odd)->at(0).path, R"(/p],[{",x)");
    for (const QByteArray& bad : {QByteArray("{}"), QByteArray("[{\"path\":"), QByteArray("\xff\xfe"), QByteArray("[1,,2]"),
                                  QByteArray("[1,]"), QByteArray("[1] x"), QByteArray("[{\"a\":1 x}]"), QByteArray("[1")})
        EXPECT_FALSE(StoreIndex::decode(bad)) << bad.constData();

}

// An index that is not JSON is kept aside and rebuilt from the scan files; a save after it
// keeps every scan.
TEST_F(ScanStoreTest, AnIndexThatIsNotJsonIsRebuiltFromTheScanFiles)
{
    struct Case {
        const char* name;
        bool truncated;
    };
    for (const Case& c : {Case{"garbage", false}, Case{"truncated", true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        useStore(folder.path());
        save(result(QStringLiteral("/Users/a")));
        save(result(QStringLiteral("/Users/b")));
        const QByteArray text = indexText();
        writeIndex(c.truncated ? text.left(text.size() / 2) : QByteArray("not json at all"));

        FakeWorld w(store().folder());   // as the window starts
        auto m = w.model();
        ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->savedScans().restoring(); }));
        EXPECT_EQ(m->toast(), QStringLiteral("Recovered 2 saved scans from a damaged index"));
        ASSERT_EQ(m->savedScans().unloaded().size(), 2u);
        EXPECT_EQ(m->savedScans().unloaded().at(QStringLiteral("/Users/a")).title, "title");
        EXPECT_EQ(m->summaryOf(QStringLiteral("/Users/a"))->size, 74096);
        m->show(QStringLiteral("/Users/a"));
        ASSERT_TRUE(w.scheduler.runUntil([&] { return m->current() != nullptr; }));
        EXPECT_EQ(m->current()->title(), "title");
        EXPECT_EQ(m->current()->root()->size(), 74096);
        EXPECT_EQ(files().filter("index.json.damaged-").size(), 1);
        save(result(QStringLiteral("/Users/c")));
        QStringList got = paths();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, (QStringList{"/Users/a", "/Users/b", "/Users/c"}));
    }
}

// An entry this version cannot read costs only itself, and a save under the lock writes it
// back as it was: only the user removes entries.
TEST_F(ScanStoreTest, AnEntryThatCannotBeReadCostsOnlyItself)
{
    struct Case {
        const char* name;
        QByteArray from, to;
    };
    const QByteArray bFile = ScanStore::fileName(QStringLiteral("/Users/b")).toUtf8();
    const Case cases[] = {
        {"a size that is not a number", "\"size\":74096", "\"size\":\"big\""},
        {"a file name that leaves the folder", bFile, "../" + bFile},
        {"a file name that QDir takes for a resource", bFile, ":" + bFile},
        {"a size no 64-bit count holds", "\"size\":74096", "\"size\":1e300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        useStore(folder.path());
        save(result(QStringLiteral("/Users/a")));
        save(result(QStringLiteral("/Users/b")));
        save(result(QStringLiteral("/Users/c")));
        QByteArray text = indexText();
        const qsizetype b = text.indexOf("\"/Users/b\"");
        ASSERT_GT(b, 0);
        const qsizetype at = text.indexOf(c.from, b);
        ASSERT_GT(at, b);
        writeIndex(text.replace(at, c.from.size(), c.to));

        EXPECT_EQ(paths(), (QStringList{"/Users/c", "/Users/a"}));
        save(result(QStringLiteral("/Users/d")));
        EXPECT_EQ(paths(), (QStringList{"/Users/d", "/Users/c", "/Users/a"}));
        const QJsonArray stored = QJsonDocument::fromJson(indexText()).array();
        ASSERT_EQ(stored.size(), 4);
        EXPECT_EQ(stored[3].toObject().value("path").toString(), "/Users/b");
        EXPECT_TRUE(stored[3].toObject().value("file").toString().endsWith(bFile));
    }
}

// A scan whose file went wrong keeps its row, saying why, and its entry, until the user
// removes it.
TEST_F(ScanStoreTest, AScanThatCannotBeReadKeepsItsRowUntilRemoved)
{
    struct Case {
        const char* reason;
        std::function<void(const QByteArray& file)> spoil;
    };
    const Case cases[] = {
        {"its file is missing", [](const QByteArray& f) { ::unlink(f.constData()); }},
        {"its file is empty", [](const QByteArray& f) { ::truncate(f.constData(), 0); }},
        {"its file is damaged", [](const QByteArray& f) { ::truncate(f.constData(), 40); }},
        {"its file is not a regular file", [](const QByteArray& f) { ::unlink(f.constData()); ::mkfifo(f.constData(), 0644); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        QTemporaryDir folder;
        useStore(folder.path());
        save(result(QStringLiteral("/Users/a")));
        save(result(QStringLiteral("/Users/b")));
        c.spoil(QFile::encodeName(store().folder() + "/" + ScanStore::fileName(QStringLiteral("/Users/a"))));

        FakeWorld w(store().folder());
        auto m = w.model();
        ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->savedScans().restoring(); }));
        EXPECT_EQ(m->folderScans(), (QStringList{"/Users/b", "/Users/a"}));
        EXPECT_TRUE(m->savedScans().unreadable().empty());   // not read until opened
        m->show(QStringLiteral("/Users/a"));
        ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->savedScans().restoring(); }));
        EXPECT_EQ(m->savedScans().unreadable(), (std::map<QString, QString>{{"/Users/a", c.reason}}));
        EXPECT_EQ(m->scans().count(QStringLiteral("/Users/a")), 0u);
        save(result(QStringLiteral("/Users/c")));   // another save keeps the entry
        EXPECT_TRUE(indexText().contains("\"/Users/a\""));

        m->forget(QStringLiteral("/Users/a"));
        w.store.waitForWrites();
        EXPECT_TRUE(m->savedScans().unreadable().empty());
        EXPECT_EQ(m->folderScans(), (QStringList{"/Users/b"}));
        EXPECT_EQ(paths(), (QStringList{"/Users/c", "/Users/b"}));
        EXPECT_FALSE(QFile::exists(store().folder() + "/" + ScanStore::fileName(QStringLiteral("/Users/a"))));
    }
}

// What saves killed midway leave behind goes at start, under the lock; a temporary that a
// running save holds, the scans, the damaged index kept aside and other files all stay.
TEST_F(ScanStoreTest, TheStartTidiesOnlyWhatKilledSavesLeft)
{
    save(result(QStringLiteral("/Users/a")));
    const QDir dir(store().folder());
    const auto make = [&](const QString& name) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("partial");
    };
    const QStringList leftovers{ScanStore::fileName(QStringLiteral("/x")) + ".Ab12Cd", "index.json.Zz9y8X",
                                ScanStore::fileName(QStringLiteral("/orphan"))};
    const QString held = ScanStore::fileName(QStringLiteral("/y")) + ".Held01";
    const QStringList kept{"index.json.damaged-20260101-120000", "notes.txt", held,
                           ScanStore::fileName(QStringLiteral("/Users/a")), "index.json", "index.lock"};
    for (const QString& name : leftovers + kept.mid(0, 3))
        make(name);
    const int holder = ::open(QFile::encodeName(dir.filePath(held)).constData(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);   // as a save that is still writing it

    const ScanStore::Index index = store().readIndex();
    ::close(holder);
    EXPECT_EQ(index.tidied, 3);
    EXPECT_EQ(index.entries.size(), 1u);
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(files(), expected);
}

// An index that is gone while its scans are not, or that cannot be read, costs no scan.
TEST_F(ScanStoreTest, AMissingOrUnreadableIndexLosesNoScan)
{
    save(result(QStringLiteral("/Users/a")));
    save(result(QStringLiteral("/Users/b")));
    QFile::remove(indexFile());
    ScanStore::Index index = store().readIndex();
    EXPECT_EQ(index.recovered, 2);
    EXPECT_EQ(index.entries.size(), 2u);
    EXPECT_EQ(scanFiles(), 2);

    // A pipe under the index's name: nothing is listed, tidied or written over.
    QFile::remove(indexFile());
    ASSERT_EQ(::mkfifo(QFile::encodeName(indexFile()).constData(), 0644), 0);
    index = store().readIndex();
    EXPECT_EQ(index.problem, QStringLiteral("index.json is not a regular file"));
    EXPECT_TRUE(index.entries.empty());
    QString failure;
    store().save(result(QStringLiteral("/Users/c")), [&](const QString& why) { failure = why; });
    store().waitForWrites();
    EXPECT_EQ(failure, QStringLiteral("index.json is not a regular file"));
    EXPECT_EQ(scanFiles(), 2);
    EXPECT_FALSE(QFileInfo(indexFile()).isFile());
}

// The window lists the newest scans only; the rest stay in the store untouched.
TEST_F(ScanStoreTest, TheListIsBoundedAndTheRestIsKept)
{
    std::vector<ScanStore::Entry> entries;
    for (int i = 0; i < 600; ++i)
        entries.push_back({QStringLiteral("/p%1").arg(i), QStringLiteral("p"), QDateTime::currentDateTimeUtc(),
                           std::nullopt, 1, 0, 0, ScanStore::fileName(QStringLiteral("/p%1").arg(i))});
    writeIndex(StoreIndex::encode(entries));
    const ScanStore::Index index = store().readIndex(SavedScans::listedScans);
    ASSERT_EQ(index.entries.size(), 500u);
    EXPECT_EQ(index.entries.back().path, "/p499");
    EXPECT_EQ(index.more, 100u);
    save(result(QStringLiteral("/Users/a")));
    EXPECT_EQ(store().loadIndex().size(), 601u);
}

// A scan saved by another program while the window is open joins the list at the next
// refresh; a scan removed here is not brought back by an index read before the removal.
TEST_F(ScanStoreTest, TheWindowListsScansSavedByOthers)
{
    save(result(QStringLiteral("/Users/a")));
    save(result(QStringLiteral("/Users/b")));
    FakeWorld w(store().folder());
    auto m = w.model();
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->savedScans().restoring(); }));
    m->showDisks();
    m->forget(QStringLiteral("/Users/b"));
    save(result(QStringLiteral("/Users/c")));
    w.scheduler.advance(AppModel::volumeInterval);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m->stateOf(QStringLiteral("/Users/c")) == PathState::scanned; }));
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->savedScans().restoring(); }));
    EXPECT_EQ(m->folderScans(), (QStringList{"/Users/a", "/Users/c"}));
    EXPECT_EQ(m->stateOf(QStringLiteral("/Users/b")), PathState::unscanned);
}

TEST_F(ScanStoreTest, RemoveDeletesTheFileAndTheEntry)
{
    save(result(QStringLiteral("/Users/a")));
    save(result(QStringLiteral("/Users/b")));
    store().remove(QStringLiteral("/Users/a"));
    store().waitForWrites();
    EXPECT_EQ(paths(), (QStringList{"/Users/b"}));
    EXPECT_EQ(scanFiles(), 1);
}

TEST_F(ScanStoreTest, FileNamesFromTheIndexNeverLeaveTheFolder)
{
    QFile outside(home.path() + "/precious");
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("keep me");
    outside.close();
    save(result(QStringLiteral("/Users/a")));
    ScanStore::Entry e = store().loadIndex().at(0);
    QByteArray text = indexText();
    text.replace(e.file.toUtf8(), "../../precious");
    writeIndex(text);
    EXPECT_TRUE(store().loadIndex().empty());
    e.file = QStringLiteral("../../precious");
    EXPECT_FALSE(store().load(e));
    EXPECT_FALSE(store().stream(e).file);
    store().remove(QStringLiteral("/Users/a"));
    store().waitForWrites();
    EXPECT_TRUE(QFile::exists(home.path() + "/precious"));
}

TEST_F(ScanStoreTest, AFailedWriteIsLoggedAndLeavesTheIndexAlone)
{
    save(result(QStringLiteral("/Users/b")));
    const QByteArray before = indexText();
    // A folder where the scan file should go makes the write fail.
    QDir().mkpath(store().folder() + "/" + ScanStore::fileName(QStringLiteral("/Users/a")) + "/x");
    logged.clear();
    auto previous = qInstallMessageHandler(capture);
    save(result(QStringLiteral("/Users/a")));
    qInstallMessageHandler(previous);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith("Orbisight: could not save scan: ")) << logged[0].toStdString();
    EXPECT_EQ(indexText(), before);
}

// The store on a file system that runs out of space in the middle of a save: with no page
// left the scan file cannot be written, with one page left the scan file fits and the index
// does not. Either way nothing changes, and the cause is told.
TEST_F(ScanStoreTest, ASaveThatRunsOutOfSpaceChangesNothingAndSaysWhy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    struct Case {
        const char* name;
        std::int64_t spare;
        QString path;
    };
    const Case cases[] = {
        {"no page left, a new version of a saved scan", 0, QStringLiteral("/Users/a")},
        {"no page left, a new path", 0, QStringLiteral("/Users/new")},
        {"one page left, a new version of a saved scan", SmallTmpfs::page, QStringLiteral("/Users/a")},
        {"one page left, a new path", SmallTmpfs::page, QStringLiteral("/Users/new")},
    };
    const QString savedFile = ScanStore::fileName(QStringLiteral("/Users/a"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmallTmpfs disk(256 * 1024);
        ASSERT_TRUE(disk.mounted());
        useStore(disk.path() + "/Orbisight/Scans");
        save(result(QStringLiteral("/Users/a")));
        save(result(QStringLiteral("/Users/b")));
        const QByteArray index = indexText(), scan = contents(savedFile);
        const QStringList before = files();
        ASSERT_FALSE(index.isEmpty());
        ASSERT_TRUE(disk.fill(c.spare));

        std::optional<QString> reason;
        store().save(result(c.path, 90000), [&](const QString& r) { reason = r; });
        store().waitForWrites();
        EXPECT_EQ(reason.value_or(QStringLiteral("saved")).toStdString(), "No space left on device");
        EXPECT_EQ(indexText().toStdString(), index.toStdString());
        EXPECT_EQ(contents(savedFile).size(), scan.size());
        EXPECT_TRUE(contents(savedFile) == scan);
        // No temporary left, no scan file without its entry.
        EXPECT_EQ(files().join(' ').toStdString(), before.join(' ').toStdString());
        EXPECT_EQ(paths().join(' ').toStdString(), "/Users/b /Users/a");
    }
}

// The window says so when a scan it keeps could not be saved.
TEST_F(ScanStoreTest, TheWindowNamesAScanThatCouldNotBeSaved)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    SmallTmpfs disk(256 * 1024);
    ASSERT_TRUE(disk.mounted());
    useStore(disk.path() + "/Orbisight/Scans");
    TempTree t;
    t.file("notes.txt", 10000);
    const QString root = QString::fromStdString(t.root());
    FakeWorld w(store().folder());
    auto m = w.model();
    m->startScan(root);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active(); }));
    w.store.waitForWrites();
    w.scheduler.runPosted();
    EXPECT_FALSE(m->toast());
    const QByteArray index = indexText();
    ASSERT_FALSE(index.isEmpty());

    ASSERT_TRUE(disk.fill(0));
    m->startScan(root);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active(); }));
    w.store.waitForWrites();
    w.scheduler.runPosted();
    EXPECT_EQ(m->toast().value_or(QString()).toStdString(),
              ("“" + Fmt::folderName(root) + "” could not be saved: No space left on device").toStdString());
    EXPECT_EQ(indexText().toStdString(), index.toStdString());
}

// Two scan files swapped on disk: neither row opens the other folder's tree under its name.
TEST_F(ScanStoreTest, AScanFileHoldingAnotherFoldersScanIsRefused)
{
    save(result(QStringLiteral("/opt")));
    save(result(QStringLiteral("/usr/lib/python3")));
    const QString opt = store().folder() + "/" + ScanStore::fileName(QStringLiteral("/opt"));
    const QString python = store().folder() + "/" + ScanStore::fileName(QStringLiteral("/usr/lib/python3"));
    // An atomic exchange, so no third name is needed.
    ASSERT_EQ(::renameat2(AT_FDCWD, QFile::encodeName(opt).constData(), AT_FDCWD,
                          QFile::encodeName(python).constData(), RENAME_EXCHANGE), 0);

    FakeWorld w(store().folder());
    auto m = w.model();
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->savedScans().restoring(); }));
    m->show(QStringLiteral("/opt"));
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->savedScans().restoring(); }));
    w.scheduler.runPosted();
    EXPECT_TRUE(m->scans().empty());
    EXPECT_EQ(m->stateOf(QStringLiteral("/opt")), PathState::unreadable);
    EXPECT_EQ(m->toast().value_or(QString()).toStdString(), "the file for /opt holds a scan of /usr/lib/python3");
}

// A pipe under a scan file's name fails at once instead of leaving its row loading.
TEST_F(ScanStoreTest, OnlyARegularFileLoads)
{
    save(result(QStringLiteral("/Users/a")));
    const ScanStore::Entry e = store().loadIndex().at(0);
    const QByteArray path = QFile::encodeName(store().folder() + "/" + e.file);
    ASSERT_EQ(::unlink(path.constData()), 0);
    ASSERT_EQ(::mkfifo(path.constData(), 0644), 0);
    EXPECT_FALSE(store().load(e));
    EXPECT_EQ(store().stream(e).problem, QStringLiteral("its file is not a regular file"));
    ASSERT_EQ(::unlink(path.constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(home.path()).constData(), path.constData()), 0);
    EXPECT_FALSE(store().load(e));
    EXPECT_FALSE(store().stream(e).file);
}

namespace {

// Resident kilobytes of the mapping that starts at `at`, as the kernel counts them.
std::int64_t residentKb(const void* at)
{
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray start = QByteArray::number(quintptr(at), 16) + '-';
    bool inside = false;
    for (const QByteArray& line : maps.readAll().split('\n')) {   // a file of /proc has no size to read to
        if (line.startsWith(start))
            inside = true;
        else if (inside && line.startsWith("Rss:"))
            return line.mid(4).trimmed().split(' ').at(0).toLongLong();
    }
    return -1;
}

} // namespace

// A scan file read once from start to end is not kept resident: the pages the reader has
// passed are let go.
TEST_F(ScanStoreTest, AFileReadOnceIsLetGoBehindTheReader)
{
    save(result(QStringLiteral("/Users/a")));
    const ScanStore::Entry e = store().loadIndex().at(0);
    QFile file(store().folder() + "/" + e.file);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    ASSERT_EQ(file.write(QByteArray(16 << 20, 'x')), 16 << 20);
    file.close();

    const ScanStore::Streamed streamed = store().stream(e);
    ASSERT_TRUE(streamed.file);
    const auto bytes = streamed.file->bytes();
    ASSERT_GT(bytes.size(), std::size_t(16 << 20));
    const volatile std::byte* read = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); i += 4096)
        (void)read[i];   // every page read
    EXPECT_GT(residentKb(bytes.data()), 15 << 10);
    streamed.file->passed(bytes.size() / 2);
    EXPECT_LT(residentKb(bytes.data()), 9 << 10);
    streamed.file->passed(bytes.size());
    EXPECT_LT(residentKb(bytes.data()), 8);
}

// A previous scan being read for a comparison keeps its bytes while saves of the same
// folder replace it and delete its file, as another program saving at that moment would.
TEST_F(ScanStoreTest, AScanBeingComparedKeepsItsBytesWhileItsFileIsReplaced)
{
    save(result(QStringLiteral("/Users/a"), 70000));
    save(result(QStringLiteral("/Users/a"), 80000));
    const ScanStore::Entry e = store().loadIndex().at(0);
    ASSERT_TRUE(e.previous);
    const ScanStore::Streamed older = store().streamPrevious(e);
    ASSERT_TRUE(older.file) << older.problem.toStdString();
    const QString olderFile = e.previous->file;

    save(result(QStringLiteral("/Users/a"), 90000));
    save(result(QStringLiteral("/Users/a"), 95000));
    ASSERT_FALSE(files().contains(olderFile));   // its file is gone from the store

    const auto tree = ScanFile::decode(older.file->bytes());
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->root()->size(), 74096);
    const auto now = result(QStringLiteral("/Users/a"), 95000);
    const auto changes = ChangeTree::compare(older.file->bytes(), *now.root());
    ASSERT_TRUE(changes);
    EXPECT_EQ(changes->items()[0].beforeSize(), 74096);
    EXPECT_EQ(changes->items()[0].afterSize(), 99096);
}

// The rules a scan was made by are kept in its entry, and only when they are not the
// defaults; an entry with a measure this version does not know is never misread.
TEST_F(ScanStoreTest, TheRulesOfAScanAreKeptInItsEntry)
{
    ScanRules rules;
    rules.excludes = {"*.log", "caf\xc3\xa9"};
    rules.excludeCaches = true;
    rules.measure = ScanRules::Measure::apparentSize;
    const ScanResult plain = result(QStringLiteral("/Users/a"));
    save(plain);
    save(ScanResult(plain.tree(), QStringLiteral("/Users/b"), std::nullopt, 0, 0, QStringLiteral("b"),
                    QDateTime::currentDateTimeUtc(), std::nullopt, rules));
    const auto entries = store().loadIndex();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].rules, rules);
    EXPECT_EQ(entries[1].rules, ScanRules());
    EXPECT_FALSE(indexText().contains("\"measure\":\"diskUsage\""));

    writeIndex(indexText().replace("\"measure\":\"apparentSize\"", "\"measure\":\"inodes\""));
    EXPECT_EQ(paths(), QStringList{"/Users/a"});
}

// A scan read from a file keeps the file's name in its entry, as a key written only then;
// an entry whose name is not text is never misread, and stays in the index.
TEST_F(ScanStoreTest, TheFileAScanWasImportedFromIsKeptInItsEntry)
{
    const ScanResult plain = result(QStringLiteral("/Users/a"));
    save(plain);
    save(ScanResult(plain.tree(), QStringLiteral("/Users/b"), std::nullopt, 0, 0, QStringLiteral("b"),
                    QDateTime::currentDateTimeUtc(), std::nullopt, {}, QStringLiteral("host-export.json")));
    const auto entries = store().loadIndex();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].importedFrom, QStringLiteral("host-export.json"));
    EXPECT_EQ(entries[1].importedFrom, std::nullopt);
    EXPECT_EQ(indexText().count("importedFrom"), 1);

    writeIndex(indexText().replace("\"importedFrom\":\"host-export.json\"", "\"importedFrom\":7"));
    EXPECT_EQ(paths(), QStringList{"/Users/a"});
    save(result(QStringLiteral("/Users/c")));
    EXPECT_TRUE(indexText().contains("\"importedFrom\":7"));
}


// The header of each scan file holds what the index knew: a rebuilt index keeps the import
// mark, the rules, the id and the previous scan; keys this version does not know are kept.
TEST_F(ScanStoreTest, ARebuiltIndexKeepsWhatTheIndexKnew)
{
    ScanRules rules;
    rules.excludes = {"*.o"};
    rules.measure = ScanRules::Measure::apparentSize;
    EXPECT_FALSE(saved(store(), ScanStore::encode(dated(QStringLiteral("/srv/r"), day(1), 7000, std::nullopt, rules))));
    EXPECT_FALSE(saved(store(), ScanStore::encode(dated(QStringLiteral("/srv/r"), day(2), 9000, std::nullopt, rules))));
    EXPECT_FALSE(saved(store(), ScanStore::encode(dated(QStringLiteral("/srv/r"), day(3), 9000, QStringLiteral("/tmp/e.json")))));
    const auto before = store().loadIndex();
    ASSERT_EQ(before.size(), 2u);
    writeIndex("[{\"damaged");
    const auto rebuilt = store().readIndex();
    EXPECT_EQ(rebuilt.recovered, 2);
    ASSERT_EQ(rebuilt.entries.size(), 2u);
    EXPECT_EQ(rebuilt.entries[0], before[0]);
    EXPECT_EQ(rebuilt.entries[1], before[1]);
    EXPECT_TRUE(rebuilt.entries[0].imported());
    EXPECT_EQ(rebuilt.entries[1].rules, rules);
    ASSERT_TRUE(rebuilt.entries[1].previous);

    QByteArray index = indexText();
    index.insert(index.size() - 2, ",\"later\":{\"kept\":[1,2]}");
    writeIndex(index);
    ASSERT_EQ(store().loadIndex().size(), 2u);
    EXPECT_EQ(store().loadIndex()[1].unknown.value("later").toObject().value("kept").toArray().size(), 2);
    EXPECT_FALSE(saved(store(), ScanStore::encode(dated(QStringLiteral("/srv/other"), day(4)))));
    EXPECT_TRUE(indexText().contains("\"later\":{\"kept\":[1,2]}"));
}


// Collected items are part of the saved scan; a tree too deep for the reader is not saved.
TEST_F(ScanStoreTest, CollectedItemsAreSavedAndATreeTooDeepIsNot)
{
    const ScanResult r = dated(QStringLiteral("/srv/c"), day(1));
    const std::int64_t whole = r.root()->size();
    FSNode* d = child(r.root(), "d");
    d->detach();
    const std::vector<FSNode*> collected{d};
    EXPECT_FALSE(saved(store(), ScanStore::encode(r, collected)));
    const auto entry = store().loadIndex().at(0);
    EXPECT_EQ(entry.size, whole);
    auto tree = store().load(entry);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->root()->size(), whole);
    ASSERT_TRUE(child(tree->root(), "d"));

    auto deep = FSTree::make();
    FSNode* n = deep->makeNode("/srv/deep", 0, FSNode::Kind::dir, nullptr);
    deep->setRoot(n);
    for (int i = 0; i < 5000; ++i) {
        FSNode* c = deep->makeNode("d", 0, FSNode::Kind::dir, n);
        deep->setChildren(n, std::span<FSNode* const>(&c, 1));
        n = c;
    }
    const ScanResult tooDeep(deep, QStringLiteral("/srv/deep"), std::nullopt, 0, 0, QStringLiteral("deep"), day(2));
    const auto why = saved(store(), ScanStore::encode(tooDeep));
    ASSERT_TRUE(why);
    EXPECT_EQ(*why, QStringLiteral("the scan is nested deeper than 4,096 folders and cannot be saved"));
    EXPECT_EQ(store().loadIndex().size(), 1u);
    EXPECT_FALSE(QFile::exists(store().folder() + "/" + ScanStore::fileName(QStringLiteral("/srv/deep"))));
}


// Saved scans are the user's alone, and a store made before is tightened at start.
TEST_F(ScanStoreTest, SavedScansArePrivate)
{
    useStore(home.path() + "/fresh/Orbisight/Scans");
    QDir(home.path() + "/fresh").removeRecursively();
    EXPECT_FALSE(saved(store(), ScanStore::encode(dated(QStringLiteral("/srv/p"), day(1)))));
    const auto mode = [](const QString& path) {
        struct ::stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    };
    EXPECT_EQ(mode(store().folder()), 0700u);
    for (const QString& name : files())
        EXPECT_EQ(mode(store().folder() + "/" + name), 0600u) << name.toStdString();
    for (const QString& name : files())
        ::chmod(QFile::encodeName(store().folder() + "/" + name).constData(), 0644);
    ::chmod(QFile::encodeName(store().folder()).constData(), 0755);
    store().readIndex();
    EXPECT_EQ(mode(store().folder()), 0700u);
    for (const QString& name : files())
        EXPECT_EQ(mode(store().folder() + "/" + name), 0600u) << name.toStdString();
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user is tried as root only";
    ::chmod(QFile::encodeName(home.path()).constData(), 0755);
    for (QString up = store().folder(); up != home.path(); up = QFileInfo(up).path())
        ::chmod(QFile::encodeName(up).constData(), up == store().folder() ? 0700 : 0755);
    // The folder alone would stop another user; the file's own mode must too.
    ::chmod(QFile::encodeName(store().folder()).constData(), 0711);
    const QString scan = store().folder() + "/" + ScanStore::fileName(QStringLiteral("/srv/p"));
    const std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups -- cat '" + scan.toStdString() + "' >/dev/null 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
    ::chmod(QFile::encodeName(scan).constData(), 0644);
    EXPECT_EQ(std::system(command.c_str()), 0);   // the test itself can tell
}

// A valid root followed by gigabytes of zeros is refused without reading them.
TEST_F(ScanStoreTest, DataAfterTheTreeIsRefusedWithoutReadingIt)
{
    EXPECT_FALSE(saved(store(), ScanStore::encode(dated(QStringLiteral("/srv/z"), day(1)))));
    const auto entry = store().loadIndex()[0];
    const QString path = store().folder() + "/" + entry.file;
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), std::int64_t(4) << 30), 0);   // sparse
    struct rusage before {}, after {};
    ::getrusage(RUSAGE_SELF, &before);
    const auto loaded = store().read(entry);
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_FALSE(loaded.tree);
    EXPECT_EQ(loaded.problem, QStringLiteral("its file is damaged"));
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024);   // kilobytes
}
