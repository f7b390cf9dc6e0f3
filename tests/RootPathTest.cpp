// Scan roots are real paths whatever the user typed: a trailing slash, a relative path, a
// link. Otherwise the rules about protected places compare the wrong paths.
#include "FakeServices.h"
#include "NativeCommand.h"
#include "Model/session/CommandLine.h"
#include "Model/tree/RootPath.h"
#include "Model/store/ScanFile.h"
#include "Model/store/ScanStore.h"
#include "Model/store/StoreIndex.h"
#include "Model/walk/Scanner.h"
#include "TempTree.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Adds nothing to the base; it gives these tests their own suite name.
class RootPathTest : public RealFilesTest {};

// Looks at direct children and compares raw names, so a name that is not UTF-8 can be found too.
// Returns null when none matches; n itself must not be null.
FSNode* child(FSNode* n, const char* name)
{
    for (FSNode* c : n->children())
        if (c->rawName() == name)
            return c;
    return nullptr;
}

} // namespace

TEST(RootPath, CleaningNeedsNoDisk)
{
    const QString here = QDir::currentPath();
    // Cleaning works on the text alone. In "/usr//share/./doc/.." the double slash shrinks to one,
    // "." drops out and ".." cancels "doc", which leaves "/usr/share". A relative path is joined
    // to the working folder first, and "no/such" need not exist to be cancelled down to "no".
    const struct { const char* typed; QString clean; } cases[] = {
        {"/usr/", QStringLiteral("/usr")},
        {"/usr//share/./doc/..", QStringLiteral("/usr/share")},
        {"/", QStringLiteral("/")},
        {"no/such/../thing", here + QStringLiteral("/no/thing")},
        {".", here},
    };
    for (const auto& c : cases) {
        // The text and the byte overload must agree on each row, since callers use both.
        EXPECT_EQ(RootPath::clean(QString::fromUtf8(c.typed)), c.clean) << c.typed;
        EXPECT_EQ(RootPath::clean(std::string(c.typed)), c.clean.toStdString()) << c.typed;
    }
    // Bytes that are not UTF-8 stay as they are.
    EXPECT_EQ(RootPath::clean(std::string("caf\xe9/./x/..//")), here.toStdString() + "/caf\xe9");
}

TEST(RootPath, TheRealPathResolvesLinksAndNeedsTheFolder)
{
    TempTree t;
    t.folder("real");
    t.symlink(t.at("real"), "link");
    const QString real = QString::fromStdString(t.at("real"));
    // The slash after the link must not keep it from being resolved to its target.
    EXPECT_EQ(RootPath::canonical(QString::fromStdString(t.at("link")) + "/"), real);
    EXPECT_EQ(RootPath::canonical(real + "/../real/."), real);
    // Unlike clean, canonical gives no value for a folder that is not there. An empty path gives
    // none either, rather than standing for the working folder.
    EXPECT_FALSE(RootPath::canonical(real + "/missing"));
    EXPECT_FALSE(RootPath::canonical(QString()));
    // Both the link and its target hold the byte 0xE9, which is not valid UTF-8 here. The byte
    // overload has to be used, as a QString could not carry that name unchanged.
    t.folder("caf\xe9");
    t.symlink(t.at("caf\xe9"), "to caf\xe9");
    EXPECT_EQ(RootPath::canonical(t.at("to caf\xe9") + "/"), t.at("caf\xe9"));
}

TEST_F(RootPathTest, TheWindowScansAndKeepsTheRealPath)
{
    TempTree t;
    t.folder("real");
    t.file("real/big.bin", 100000);
    t.symlink(t.at("real"), "link");
    const QString real = QString::fromStdString(t.at("real"));
    const QString saved = QDir::currentPath();
    // The relative spellings below are resolved against the working folder. It belongs to the
    // whole process, so the old one is put back after the loop.
    QDir::setCurrent(QString::fromStdString(t.root()));
    for (const QString& typed : {real + "/", QStringLiteral("real"), QStringLiteral("./real/../real/"),
                                 QString::fromStdString(t.at("link")), QStringLiteral("link/")}) {
        // A new world and model for each spelling, so that the list of folder scans holds what
        // this one typed path produced.
        FakeWorld w;
        auto m = scanned(w, typed);
        ASSERT_TRUE(m->current()) << qPrintable(typed);
        EXPECT_EQ(m->current()->path(), real) << qPrintable(typed);
        EXPECT_EQ(m->current()->root()->path(), real) << qPrintable(typed);
        EXPECT_EQ(m->folderScans(), QStringList{real}) << qPrintable(typed);
        // The name comes from the resolved folder, so a scan started through "link" is called
        // "real" as well.
        EXPECT_EQ(m->current()->root()->displayName(), QStringLiteral("real")) << qPrintable(typed);
        EXPECT_EQ(child(m->current()->root(), "big.bin")->path(), real + "/big.bin") << qPrintable(typed);
        // The scan is saved in the background; the index is read once that is done.
        w.store.waitForWrites();
        const auto index = w.store.loadIndex();
        ASSERT_EQ(index.size(), 1u);
        EXPECT_EQ(index.front().path, real);
    }
    QDir::setCurrent(saved);
}

TEST_F(RootPathTest, AHomeTypedWithASlashKeepsItsPlacesProtected)
{
    TempTree t;
    t.folder("Documents");
    t.file("Documents/thesis.pdf", 100000);
    const QByteArray home = qgetenv("HOME");
    // HOME has to name the temporary folder before the collect below, whose refusal depends on it.
    // It is set without a slash while the scan is typed with one, so the two match just when the
    // root has been cleaned.
    qputenv("HOME", QByteArray::fromStdString(t.root()));
    FakeWorld w;
    auto m = scanned(w, QString::fromStdString(t.root()) + "/");
    ASSERT_TRUE(m->current());
    FSNode* documents = child(m->current()->root(), "Documents");
    ASSERT_TRUE(documents);
    m->collector().collect(documents);
    // The refusal has been made by now, so HOME can go back before the results are checked.
    qputenv("HOME", home);
    // A refused item leaves no trace: nothing is collected, the node stays in its tree, and the
    // toast gives the reason.
    EXPECT_TRUE(m->collector().items().empty());
    EXPECT_FALSE(documents->detached());
    EXPECT_EQ(m->toast(), QStringLiteral("“Documents” is needed by the system and is protected"));
}

TEST_F(RootPathTest, AScanSavedUnderATypedPathLoadsUnderItsRealPath)
{
    TempTree t;
    t.file("big.bin", 100000);
    const QString real = QString::fromStdString(t.root());
    const QString typed = real + "/";
    // As an earlier version saved it: keyed, and its root named, by the path as typed.
    auto tree = Scanner(real).run().tree;
    ASSERT_TRUE(tree);
    // The encoded tree carries its root's name, so the slash must be in the tree as well as in the
    // index entry.
    tree->rename(tree->root(), typed.toStdString());
    // A title unlike the folder's own name shows later that correcting the path does not replace
    // the title.
    tree->setTitle(tree->root(), QStringLiteral("typed"));
    {
        // Written by hand: this version saves no key that is not a clean path.
        QDir().mkpath(sharedStore.path());
        ScanStore::Entry e;
        e.path = typed;
        e.title = QStringLiteral("typed");
        e.date = QDateTime::currentDateTimeUtc();
        e.size = tree->root()->size();
        // The file name is derived from the path, so this one belongs to the typed spelling.
        // Loading has to move the scan to the name made from the real path.
        e.file = ScanStore::fileName(typed);
        QFile file(QDir(sharedStore.path()).filePath(e.file));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ScanFile::encode(*tree->root()));
        file.close();
        // The index is read, added to and written back, which keeps whatever else it holds.
        StoreIndex::File index = StoreIndex::read(sharedStore.path());
        index.stored.entries.insert(index.stored.entries.begin(), e);
        // A result that tests false means the index was written.
        ASSERT_FALSE(StoreIndex::write(sharedStore.path(), index.stored));
    }

    FakeWorld w(sharedStore.path());
    // The preference holds the old spelling too, so reopening has to find the scan although its
    // entry is now listed under the real path.
    w.preferences.setString(AppModel::reopenKey, typed);
    auto m = w.model();
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->savedScans().restoring(); }));
    EXPECT_EQ(m->folderScans(), QStringList{real});
    ASSERT_TRUE(m->current());
    EXPECT_EQ(m->current()->path(), real);
    EXPECT_EQ(child(m->current()->root(), "big.bin")->path(), real + "/big.bin");
    EXPECT_EQ(m->current()->root()->displayName(), QStringLiteral("typed"));

    // The correction must reach the disk, not just the window: one entry, keyed and filed by the
    // real path, with the old file gone.
    w.store.waitForWrites();
    const auto index = w.store.loadIndex();
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(index.front().path, real);
    EXPECT_EQ(index.front().file, ScanStore::fileName(real));
    // Loading the entry afresh shows that the stored tree's root was renamed too, not just the
    // index entry.
    auto again = w.store.load(index.front());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->root()->path(), real);
    EXPECT_FALSE(QFile::exists(QDir(w.store.folder()).filePath(ScanStore::fileName(typed))));
}

TEST_F(RootPathTest, TheHeadlessScannerReportsAndSavesTheRealPath)
{
    TempTree t;
    t.folder("real");
    t.symlink(t.at("real"), "link");
    const QString real = QString::fromStdString(t.at("real"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set for the child process alone, this sends what --save writes into the test's own data
    // folder, where the index is read below.
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    p.setProcessEnvironment(env);
    // The argument "link/" is relative, so it is resolved from here.
    p.setWorkingDirectory(QString::fromStdString(t.root()));
    p.start(QStringLiteral(ORBISIGHT_SCAN_BIN), {QStringLiteral("--json"), QStringLiteral("--save"), QStringLiteral("link/")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(p.readAllStandardOutput()).object().value("path").toString(), real);
    const auto index = ScanStore(data.path() + "/Orbisight/Scans").loadIndex();
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(index.front().path, real);
}

// Folders named with bytes that are not UTF-8, each holding a different amount. As text the
// first two read "caf\uFFFD", which the third one is really called.
class LookAlikeRootsTest : public RealFilesTest {
protected:
    void SetUp() override
    {
        RealFilesTest::SetUp();
        // Doubled before each use, this gives files of 200000, 400000 and 800000 bytes. The size
        // of a scan therefore tells which of the three folders was really walked.
        std::size_t bytes = 100000;
        for (const std::string& name : names) {
            t.folder(name);
            t.file(name + "/data.bin", bytes *= 2);
        }
    }
    // The third name is the trap: a path that went through text would open that existing folder
    // and give a plausible but wrong result, not an error.
    const std::string names[3] = {"caf\xe9", "caf\xe8", "caf\xef\xbf\xbd"};
    TempTree t;
};

TEST_F(LookAlikeRootsTest, TheWindowScansARootGivenAsBytesByThoseBytes)
{
    for (const std::string& name : names) {
        FakeWorld w;
        auto m = std::make_unique<AppModel>(w.services(), CommandLine(std::vector<std::string>{"orbisight", "--scan", t.at(name)}));
        ASSERT_TRUE(w.scheduler.runUntil([&] { return m->current() != nullptr; })) << name;
        FSNode* root = m->current()->root();
        EXPECT_EQ(root->nativePath(), t.at(name));
        EXPECT_EQ(root->size(), duBytes(t.at(name))) << name;
        // Revealing a child checks that its path is built from the root's bytes too, as the
        // desktop records the path it was handed.
        m->reveal(child(root, "data.bin"));
        EXPECT_EQ(w.desktop.revealed, std::vector<std::string>{t.at(name) + "/data.bin"});
    }
}

// Two roots that read alike share one entry in the list and the store (the newer scan takes
// it), but a scan again, and every action, goes by the bytes the tree holds.
TEST_F(LookAlikeRootsTest, RootsThatReadAlikeAreEachScannedAsThemselves)
{
    FakeWorld w(sharedStore.path());
    auto m = w.model();
    // The third folder is not scanned but stays on disk, so a rescan by text would find it.
    for (const std::string& name : {names[0], names[1]}) {
        m->startNativeScan(t.at(name));
        ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active(); }));
        ASSERT_TRUE(m->current()) << name;
        EXPECT_EQ(m->current()->root()->nativePath(), t.at(name));
        EXPECT_EQ(m->current()->root()->size(), duBytes(t.at(name))) << name;
    }
    EXPECT_EQ(m->scans().size(), 1u);
    // The list gives text that spells the third folder's name. The model must go back to the bytes
    // of the newest scan, names[1].
    m->startScan(m->folderScans().front());   // "Rescan" on its row
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active(); }));
    EXPECT_EQ(m->current()->root()->nativePath(), t.at(names[1]));
    EXPECT_EQ(m->current()->root()->size(), duBytes(t.at(names[1])));

    w.store.waitForWrites();
    // A second world on the same store stands for the next start. It knows of the earlier scans
    // just what was written, hence the wait before it.
    FakeWorld later(sharedStore.path());
    auto restored = later.model();
    ASSERT_TRUE(later.scheduler.runUntil([&] { return !restored->savedScans().restoring(); }));
    ASSERT_EQ(restored->folderScans().size(), 1);
    // Listed from the index, whose text has lost the bytes: its tree is read for them first.
    restored->startScan(restored->folderScans().front());
    ASSERT_TRUE(later.scheduler.runUntil([&] { return restored->current() != nullptr; }));
    FSNode* root = restored->current()->root();
    EXPECT_EQ(root->nativePath(), t.at(names[1]));
    EXPECT_EQ(root->size(), duBytes(t.at(names[1])));
    restored->reveal(child(root, "data.bin"));
    EXPECT_EQ(later.desktop.revealed, std::vector<std::string>{t.at(names[1]) + "/data.bin"});
}

// What the window's argument names decides what it does: a folder is scanned, a regular file
// opened as a scan file; a pipe or a device is neither (its walk would be empty, its reading
// might never end), and the notice says it is not a folder.
TEST(CommandLineTarget, APipeOrADeviceIsNeitherScannedNorOpened)
{
    TempTree t;
    t.folder("folder");
    t.write("scan.json", "[]");
    // Nothing ever writes to this pipe, so code that opened it for reading in the usual blocking
    // way would wait for good.
    ASSERT_EQ(::mkfifo(t.at("fifo").c_str(), 0600), 0);
    const std::string fifo = t.at("fifo"), folder = t.at("folder"), file = t.at("scan.json");
    // An empty path or scanFile means the argument must not be taken as that. The refusal is a
    // piece of the expected notice, and null means there must be none.
    struct Case { std::vector<std::string> args; std::optional<std::string> path, scanFile; const char* refusal; };
    const Case cases[] = {
        {{"orbisight", "/dev/zero"}, {}, {}, "“/dev/zero” is not a folder"},
        {{"orbisight", "--scan", folder}, folder, {}, nullptr},   // not examined: a hung mount would hang the start
        {{"orbisight", "--", fifo}, {}, {}, "is not a folder"},
        {{"orbisight", folder}, folder, {}, nullptr},
        {{"orbisight", file}, {}, file, nullptr},
        {{"orbisight", t.at("missing")}, t.at("missing"), {}, nullptr},   // the scan says why
        {{"orbisight"}, {}, {}, nullptr},
    };
    for (const Case& c : cases) {
        const CommandLine line(c.args);
        EXPECT_EQ(line.scanPath(), c.path) << c.args.back();
        EXPECT_EQ(line.scanFile(), c.scanFile) << c.args.back();
        const std::optional<QString> refusal = line.refusal();
        // Presence is compared first, so a missing notice fails as surely as an unwanted one; the
        // wording is looked at when both exist. Matching a part of it spares the pipe's row from
        // spelling out its temporary path.
        EXPECT_EQ(refusal.has_value(), c.refusal != nullptr) << c.args.back();
        if (refusal && c.refusal)
            EXPECT_TRUE(refusal->contains(QString::fromUtf8(c.refusal))) << refusal->toStdString();
    }
}
