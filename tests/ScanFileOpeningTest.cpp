// Opening a scan made elsewhere: an export of ncdu or gdu, or an Orbisight scan file, read
// off the main thread into a scan that is listed, saved, opened and marked with its file's
// name; anything else refused by name, the saved scans untouched.
#include "FakeServices.h"
#include "Model/store/ScanFile.h"
#include "Model/store/ScanKey.h"
#include "Model/store/ScanStore.h"
#include "TempTree.h"
#include "TestTrees.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class ScanFileOpeningTest : public RealFilesTest {
protected:
    // Opens `file` in `m` and runs the model until the read has come back.
    void openFile(FakeWorld& w, AppModel& m, const std::string& file)
    {
        const int started = w.scheduler.backgroundStarted();
        m.openScanFile(file);
        ASSERT_EQ(w.scheduler.backgroundStarted(), started + 1);   // never read on the main thread
        ASSERT_TRUE(w.scheduler.runUntil([&] { return m.current() || m.toast(); }));
        ASSERT_TRUE(w.store.waitForWrites());
    }
    QByteArray indexBytes(const FakeWorld& w) const
    {
        QFile f(w.store.folder() + QStringLiteral("/index.json"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// An export of `root` made on another machine: a folder and two files.
std::string exportOf(const std::string& root, const char* timestamp = R"(,"timestamp":1700000000)")
{
    return std::string(R"([1,2,{"progname":"ncdu","progver":"1.19")") + timestamp + "},\n"
         + R"([{"name":")" + root + R"(","asize":4096,"dsize":4096},)" "\n"
         + R"({"name":"big.bin","asize":2000000,"dsize":2002944},)" "\n"
         + R"([{"name":"sub","asize":4096,"dsize":4096},{"name":"inner.bin","asize":900000,"dsize":901120}]]])" "\n";
}

// A good file of either kind becomes a scan of its root like a saved one: listed, opened,
// dated when it was made, saved with the file's name, and so restored at the next start.
TEST_F(ScanFileOpeningTest, AnExportOrAScanFileOpensAsAScanOfItsRoot)
{
    TempTree t;
    t.write("host-export.json", "\n  " + exportOf("/srv/host/data/"));
    QDateTime scannedAt;   // as the scan file's own header says
    {
        // A scan file as the store writes it: the scan of another folder.
        TempTree elsewhere;
        elsewhere.file("x.bin", 300000);
        FakeWorld other;
        auto m = scanned(other, QString::fromStdString(elsewhere.root()));
        ASSERT_TRUE(other.store.waitForWrites());
        const auto entry = other.store.loadIndex().at(0);
        scannedAt = entry.date;
        ASSERT_TRUE(QFile::copy(other.store.folder() + "/" + entry.file, QString::fromStdString(t.at("saved.obscan"))));
    }
    QByteArray obscanRoot;
    {
        QFile f(QString::fromStdString(t.at("saved.obscan")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        auto tree = ScanFile::decode({reinterpret_cast<const std::byte*>(bytes.constData()), std::size_t(bytes.size())});
        ASSERT_TRUE(tree);
        obscanRoot = QByteArray::fromStdString(std::string(tree->root()->rawName()));
    }
    struct ::stat st {};
    ASSERT_EQ(::stat(t.at("saved.obscan").c_str(), &st), 0);

    struct Case {
        std::string file;
        QString path;
        QDateTime date;
        std::int64_t size;
    };
    const Case cases[] = {
        {"host-export.json", QStringLiteral("/srv/host/data"), QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC),
         4096 + 2002944 + 4096 + 901120},
        {"saved.obscan", QFile::decodeName(obscanRoot), scannedAt, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FakeWorld w(sharedStore.path());
        auto m = w.model();
        openFile(w, *m, t.at(c.file));
        ASSERT_TRUE(m->current()) << (m->toast() ? m->toast()->toStdString() : "");
        EXPECT_EQ(m->current()->path(), c.path);
        EXPECT_EQ(m->current()->importedFrom(), QString::fromStdString(c.file));
        EXPECT_EQ(m->current()->date().toSecsSinceEpoch(), c.date.toSecsSinceEpoch());
        if (c.size >= 0) {
            EXPECT_EQ(m->current()->root()->size(), c.size);
        }
        EXPECT_FALSE(m->current()->volume());
        EXPECT_EQ(m->screen(), Screen::map);
        EXPECT_EQ(m->folderScans().value(0), ScanKey::of(c.path, true));
        const auto entry = w.store.loadIndex().at(0);
        EXPECT_EQ(entry.path, c.path);
        EXPECT_EQ(entry.importedFrom, QString::fromStdString(c.file));
    }
    // The next start lists both, each still marked.
    FakeWorld w(sharedStore.path());
    auto m = w.model();
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->savedScans().restoring(); }));
    ASSERT_EQ(m->folderScans().size(), 2);
    EXPECT_EQ(m->summaryOf(ScanKey::of(QStringLiteral("/srv/host/data"), true))->importedFrom, QStringLiteral("host-export.json"));
    EXPECT_EQ(m->summaryOf(ScanKey::of(QFile::decodeName(obscanRoot), true))->importedFrom, QStringLiteral("saved.obscan"));
    m->show(ScanKey::of(QStringLiteral("/srv/host/data"), true));
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m->current() != nullptr; }));
    EXPECT_EQ(m->current()->importedFrom(), QStringLiteral("host-export.json"));
}

// A file that is not a scan, a damaged or hostile one, or no regular file is refused with a
// notice naming it and what is wrong; the saved scans stay exactly as they were.
TEST_F(ScanFileOpeningTest, ABadFileIsRefusedByNameAndTouchesNothingSaved)
{
    TempTree t;
    const std::string good = exportOf("/srv/host/data");
    t.write("truncated.json", good.substr(0, good.size() / 2));
    t.write("garbage.json", "this is no export\n");
    t.write("empty.json", "");
    t.write("second-root.json", good.substr(0, good.size() - 2) + ",[{\"name\":\"x\"}]]");
    t.write("relative.json", exportOf("data"));
    t.write("truncated.obscan", "1SBO\x01\x02");
    {
        // A scan file whose header says it was made in a year to come.
        TempTree elsewhere;
        elsewhere.file("x.bin", 70000);
        FakeWorld other;
        auto m = scanned(other, QString::fromStdString(elsewhere.root()));
        ASSERT_TRUE(other.store.waitForWrites());
        const auto entry = other.store.loadIndex().at(0);
        QFile f(other.store.folder() + "/" + entry.file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        // The header keeps the date as seconds since 2001: a first digit of 9 is years ahead.
        const qsizetype at = bytes.indexOf("\"date\":8");
        ASSERT_GE(at, 0);
        bytes[at + 7] = '9';
        t.write("future.obscan", bytes.toStdString());
    }
    t.folder("folder.json");
    ASSERT_EQ(::mkfifo(t.at("pipe.json").c_str(), 0644), 0);

    TempTree kept;
    kept.file("f", 70000);
    {
        FakeWorld w(sharedStore.path());
        auto m = scanned(w, QString::fromStdString(kept.root()));   // a saved scan that must stay
    }
    struct Case {
        const char* file;
        const char* why;
    };
    const Case cases[] = {
        {"truncated.json", "not valid JSON"},
        {"garbage.json", "neither an Orbisight scan file nor a JSON export"},
        {"empty.json", "the file is empty"},
        {"second-root.json", "a second root follows the first"},
        {"relative.json", "is not an absolute path"},
        {"truncated.obscan", "the scan file is damaged"},
        {"future.obscan", "is in the future or before 1990"},
        {"folder.json", "it is a folder"},
        {"pipe.json", "it is not a regular file"},
        {"missing.json", "No such file or directory"},
    };
    FakeWorld w(sharedStore.path());
    const QByteArray before = indexBytes(w);
    ASSERT_FALSE(before.isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto m = w.model();
        openFile(w, *m, t.at(c.file));
        ASSERT_TRUE(m->toast());
        EXPECT_TRUE(m->toast()->startsWith(QStringLiteral("“") + c.file + QStringLiteral("” could not be opened: ")))
            << m->toast()->toStdString();
        EXPECT_TRUE(m->toast()->contains(QString::fromUtf8(c.why))) << m->toast()->toStdString();
        EXPECT_FALSE(m->current());
        EXPECT_EQ(m->screen(), Screen::disks);
        EXPECT_EQ(indexBytes(w), before);
    }
}

// The items of a scan read from a file are never collected, nor its folders walked again,
// even when its root is a folder here: the export may be stale. Scanning its path again
// from the disks screen makes an ordinary scan, whose items are collected as usual.
TEST_F(ScanFileOpeningTest, AnImportedScanCollectsNothingAndRescansNoFolder)
{
    TempTree t;
    t.file("big.bin", 2000000);
    t.folder("sub");
    t.file("sub/inner.bin", 900000);
    TempTree files;
    files.write("host-export.json", exportOf(t.root()));
    FakeWorld w;
    auto m = w.model();
    openFile(w, *m, files.at("host-export.json"));
    ASSERT_TRUE(m->current());
    const QString name = m->current()->title();

    FSNode* big = child(m->current()->root(), "big.bin");
    ASSERT_TRUE(big);
    m->collector().collect(big);
    EXPECT_TRUE(m->collector().items().empty());
    EXPECT_EQ(m->toast(), QStringLiteral("Items of “") + name + QStringLiteral("” cannot be collected: it was imported from host-export.json"));

    FSNode* sub = child(m->current()->root(), "sub");
    ASSERT_TRUE(sub);
    for (FSNode* folder : {sub, m->current()->root()}) {
        m->rescanFolder(folder);
        EXPECT_FALSE(m->folderRefresh().running());
        EXPECT_FALSE(m->active());
        EXPECT_TRUE(m->toast()->endsWith(QStringLiteral("” cannot be rescanned: its scan was imported from host-export.json")))
            << m->toast()->toStdString();
    }

    m->showDisks();
    m->startScan(m->current()->path());
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active(); }));
    ASSERT_FALSE(m->current()->importedFrom());
    m->collector().collect(child(m->current()->root(), "big.bin"));
    EXPECT_EQ(m->collector().items().size(), 1u);
}

// The saved scan walked here of `path`, as the index has it.
std::optional<ScanStore::Entry> walkedEntry(const ScanStore& store, const QString& path)
{
    for (const ScanStore::Entry& e : store.loadIndex())
        if (e.path == path && !e.importedFrom)
            return e;
    return std::nullopt;
}

QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An export of a folder scanned here is a scan of its own. Opening one made before the
// scans walked here (as `ncdu -o` writes it) leaves the newest of them and its previous scan
// as they were, in the window and in the store; both rows are listed, now and at the next
// start; an import is compared with the previous import of its path, the walked scan with
// the previous walked one.
TEST_F(ScanFileOpeningTest, AnOlderExportLeavesTheScansWalkedHereAlone)
{
    TempTree t;
    t.file("big.bin", 2000000);
    t.folder("sub");
    t.file("sub/inner.bin", 900000);
    const QString root = QString::fromStdString(t.root()), imported = ScanKey::of(root, true);
    TempTree files;
    files.write("old-export.json", exportOf(t.root()));   // made in November 2023
    files.write("later-export.json", exportOf(t.root(), R"(,"timestamp":1710000000)"));
    QDateTime walkedDate, previousDate;
    {
        FakeWorld w(sharedStore.path());
        auto m = scanned(w, root);
        t.file("new.bin", 300000);
        // The next scan is of a later moment than this one, on the clock the dates are kept by.
        while (QDateTime::currentDateTimeUtc() <= m->scans().at(root)->date())
            QThread::yieldCurrentThread();
        m->rescan(root);
        ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active(); }));
        ASSERT_TRUE(w.store.waitForWrites());
        const std::shared_ptr<ScanResult> walked = m->scans().at(root);
        const auto before = walkedEntry(w.store, root);
        ASSERT_TRUE(before && before->previous);
        walkedDate = before->date;
        previousDate = before->previous->date;
        const QString folder = w.store.folder() + QLatin1Char('/');
        const QByteArray file = bytesOf(folder + before->file), previous = bytesOf(folder + before->previous->file);

        // Opened over the walked scan on screen.
        auto openOver = [&](const char* export_) {
            m->openScanFile(files.at(export_));
            ASSERT_TRUE(w.scheduler.runUntil([&] { return m->current()->importedFrom() == QString::fromUtf8(export_) || m->toast(); }));
            ASSERT_TRUE(w.store.waitForWrites());
        };
        openOver("old-export.json");
        ASSERT_TRUE(m->current()->importedFrom()) << m->toast()->toStdString();
        EXPECT_EQ(m->current()->path(), root);
        EXPECT_EQ(m->scans().at(imported), m->current());
        EXPECT_EQ(m->scans().at(root), walked);
        EXPECT_EQ(m->folderScans(), (QStringList{imported, root}));
        EXPECT_EQ(m->summaryOf(root)->date, walkedDate);
        EXPECT_FALSE(m->summaryOf(root)->importedFrom);
        EXPECT_EQ(m->summaryOf(imported)->importedFrom, QStringLiteral("old-export.json"));
        EXPECT_EQ(m->summaryOf(imported)->date, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));

        const auto after = walkedEntry(w.store, root);
        ASSERT_TRUE(after && after->previous);
        EXPECT_EQ(after->date, walkedDate);
        EXPECT_EQ(after->previous->date, previousDate);
        EXPECT_EQ(bytesOf(folder + after->file), file);
        EXPECT_EQ(bytesOf(folder + after->previous->file), previous);

        // A later export of the path takes the earlier one's place and is compared with it.
        openOver("later-export.json");
        ASSERT_TRUE(w.scheduler.runUntil([&] {
            return m->current()->importedFrom() == QStringLiteral("later-export.json") && m->changes().comparison();
        }));
        EXPECT_EQ(m->changes().since(), QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
        EXPECT_EQ(m->folderScans(), (QStringList{imported, root}));
        EXPECT_EQ(walkedEntry(w.store, root)->date, walkedDate);
        // The older one again: shown, while the newer import keeps its place.
        openOver("old-export.json");
        EXPECT_EQ(m->scans().at(imported)->importedFrom(), QStringLiteral("later-export.json"));
        EXPECT_TRUE(m->toast()->contains(QStringLiteral("shown but not kept"))) << m->toast()->toStdString();
        m->show(root);
        ASSERT_TRUE(w.scheduler.runUntil([&] { return m->current() == walked && m->changes().comparison(); }));
        EXPECT_EQ(m->changes().since(), previousDate);
    }
    // The next start lists both.
    FakeWorld w(sharedStore.path());
    auto m = w.model();
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->savedScans().restoring(); }));
    EXPECT_EQ(QSet<QString>(m->folderScans().begin(), m->folderScans().end()), (QSet<QString>{root, imported}));
    EXPECT_EQ(m->summaryOf(root)->date, walkedDate);
    EXPECT_FALSE(m->summaryOf(root)->importedFrom);
    EXPECT_EQ(m->summaryOf(imported)->importedFrom, QStringLiteral("later-export.json"));
    m->show(imported);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m->current() != nullptr; }));
    EXPECT_EQ(m->current()->importedFrom(), QStringLiteral("later-export.json"));
    m->forget(imported);   // forgets the import alone
    ASSERT_TRUE(w.store.waitForWrites());
    EXPECT_EQ(m->folderScans(), QStringList{root});
    EXPECT_EQ(walkedEntry(w.store, root)->date, walkedDate);
}

// A saved import whose root was written "/x/", ".." or "x" (by an older orbisight-scan
// --import --save) never costs the scan walked at the path it names its entry when the
// window starts.
TEST_F(ScanFileOpeningTest, AnImportSavedUnderAnUncleanRootLeavesTheWalkedScanAlone)
{
    TempTree t;
    t.folder("sub");
    t.file("sub/inner.bin", 900000);
    const QString root = QString::fromStdString(t.root());
    const QString parent = QFileInfo(root).absolutePath(), name = QFileInfo(root).fileName();
    struct Case {
        QString stored;
        QString workingFolder;   // where a relative root would be taken from
    };
    const Case cases[] = {
        {root + QStringLiteral("/"), root},
        {QStringLiteral(".."), root + QStringLiteral("/sub")},
        {name, parent},
    };
    const QString cwd = QDir::currentPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        QTemporaryDir store;
        QByteArray walkedFile;
        QDateTime walkedDate;
        {
            FakeWorld w(store.path());
            auto m = scanned(w, root);
            ASSERT_TRUE(w.store.waitForWrites());
            walkedDate = walkedEntry(w.store, root)->date;
            walkedFile = bytesOf(store.path() + QLatin1Char('/') + walkedEntry(w.store, root)->file);
            auto tree = makeTree(dir(c.stored.toStdString(), {file("a", 70000)}, 4096));
            w.store.save(ScanResult(tree, c.stored, std::nullopt, 0, 74096, QStringLiteral("x"), QDateTime::currentDateTimeUtc(),
                                    std::nullopt, ScanRules(), QStringLiteral("export.json")));
            ASSERT_TRUE(w.store.waitForWrites());
        }
        ASSERT_TRUE(QDir::setCurrent(c.workingFolder));
        {
            FakeWorld w(store.path());
            auto m = w.model();
            ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->savedScans().restoring(); }));
            m->show(root);
            ASSERT_TRUE(w.scheduler.runUntil([&] { return m->current() != nullptr; }));
            for (const QString& key : m->folderScans()) {   // the import loads too, where it is listed
                m->show(key);
                ASSERT_TRUE(w.scheduler.runUntil([&] { return m->current() && ScanKey::of(*m->current()) == key; }));
            }
            ASSERT_TRUE(w.store.waitForWrites());
            EXPECT_TRUE(m->folderScans().contains(root));
            EXPECT_FALSE(m->summaryOf(root)->importedFrom);
            const auto entry = walkedEntry(w.store, root);
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->date, walkedDate);
            EXPECT_EQ(bytesOf(store.path() + QLatin1Char('/') + entry->file), walkedFile);
        }
        ASSERT_TRUE(QDir::setCurrent(cwd));
    }
}

// "orbisight FILE" opens a regular file as a scan file and scans a folder; "--scan" always
// scans.
TEST(ScanFileCommandLine, ARegularFileIsOpenedAndEverythingElseScanned)
{
    TempTree t;
    t.write("export.json", "[]");
    t.folder("dir");
    t.symlink(t.at("export.json"), "link.json");
    const std::string file = t.at("export.json"), dir = t.at("dir"), link = t.at("link.json");
    using Arguments = std::vector<std::string>;
    struct Case {
        Arguments args;
        std::optional<std::string> scanPath, scanFile;
    };
    const Case cases[] = {
        {{"orbisight", file}, std::nullopt, file},
        {{"orbisight", link}, std::nullopt, link},
        {{"orbisight", "--", file}, std::nullopt, file},
        {{"orbisight", "--unknown", file, dir}, std::nullopt, file},
        {{"orbisight", dir}, dir, std::nullopt},
        {{"orbisight", "--scan", file}, file, std::nullopt},
        {{"orbisight", file, "--scan", dir}, dir, std::nullopt},
        {{"orbisight", "--scan"}, std::nullopt, std::nullopt},
        {{"orbisight", t.at("missing")}, t.at("missing"), std::nullopt},   // a scan that will say why it failed
        {{"orbisight"}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const CommandLine line(c.args);
        EXPECT_EQ(line.scanPath(), c.scanPath) << c.args.back();
        EXPECT_EQ(line.scanFile(), c.scanFile) << c.args.back();
    }
}

TEST_F(ScanFileOpeningTest, AFileOnTheCommandLineOpensAtStart)
{
    TempTree t;
    t.write("host-export.json", exportOf("/srv/host/data"));
    FakeWorld w;
    auto m = std::make_unique<AppModel>(w.services(), CommandLine(std::vector<std::string>{"orbisight", t.at("host-export.json")}));
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m->current() && !m->savedScans().restoring(); }));
    EXPECT_FALSE(m->active());
    EXPECT_EQ(m->current()->path(), QStringLiteral("/srv/host/data"));
    EXPECT_EQ(m->current()->importedFrom(), QStringLiteral("host-export.json"));
}

} // namespace
