// Where the window and orbisight-scan meet on one store: an unchanged tree with hard links
// reads as unchanged however often it is scanned, a save by the command line between the
// window's scan and its deletion stays the newest scan, and a saved import stays an import,
// also once its index is rebuilt.
#include "FakeServices.h"
#include "NativeCommand.h"
#include "SmallTmpfs.h"
#include "TempTree.h"
#include "TestTrees.h"

#include "Model/store/ScanKey.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const std::string tool = ORBISIGHT_SCAN_BIN;

// runNative hands its own environment to the child, so the tool and a FakeWorld opened on
// storeFolder() work on the same files.
class PartsMeetTest : public RealFilesTest {
protected:
    // The store orbisight-scan uses, with XDG_DATA_HOME set to the test's folder.
    QString storeFolder() const { return data.path() + QStringLiteral("/Orbisight/Scans"); }

    static QJsonObject changes(const std::string& root)
    {
        // Output that is not a JSON object yields an empty one, so callers then read missing
        // values, with sizes as 0.
        const NativeOutcome out = runNative({tool, "--json", "--changes", root});
        EXPECT_EQ(out.status, 0) << out.err;
        return QJsonDocument::fromJson(QByteArray::fromStdString(out.out)).object();
    }
    static void cliSave(const std::string& root)
    {
        const NativeOutcome out = runNative({tool, "--quiet", "--save", root});
        ASSERT_EQ(out.status, 0) << out.err;
    }
    std::optional<ScanStore::Entry> entry(FakeWorld& w, const QString& path, bool imported)
    {
        // Saves may still be under way, so the index is read only after they have landed.
        EXPECT_TRUE(w.store.waitForWrites());
        // One path can have both a walked scan and an import; the flag picks which, and the first
        // match is returned.
        for (const ScanStore::Entry& e : w.store.loadIndex())
            if (e.path == path && e.importedFrom.has_value() == imported)
                return e;
        return std::nullopt;
    }
};

// A tree with one file linked across folders, large and small, and a copy made by cp -al.
void linkedTree(const TempTree& t)
{
    t.folder("a");
    t.folder("b");
    t.folder("c");
    t.folder("c/deep");
    t.file("a/big", 300000);
    t.file("a/small", 5000);
    t.file("b/other", 200000);
    t.hardLink("a/big", "b/big-link");
    t.hardLink("a/big", "c/deep/big-again");
    t.hardLink("a/small", "c/small-link");
    // With the copy, big has four names and small three, but there are only three separate files.
    // Counted once each they hold 505000 bytes; summed by name it would be 1415000.
    ASSERT_EQ(runNative({"cp", "-al", t.at("a"), t.at("snapshot")}).status, 0);
}

} // namespace

TEST_F(PartsMeetTest, AnUnchangedTreeWithLinksReadsAsUnchangedOnEveryScan)
{
    TempTree t;
    linkedTree(t);
    // Saved once before the loop, so that the first pass already has an earlier scan to compare
    // with.
    cliSave(t.root());
    for (int scan = 1; scan < 20; ++scan) {
        SCOPED_TRACE(scan);
        cliSave(t.root());
        const QJsonObject c = changes(t.root());
        EXPECT_EQ(c["before"]["size"], c["after"]["size"]);
        // du counts a file with several links once, which makes it an outside check: two scans
        // that agreed on the same wrong size would fail here.
        EXPECT_EQ(c["after"]["size"].toInteger(), duBytes(t.root()));
        EXPECT_TRUE(c["changes"].toArray().isEmpty()) << QJsonDocument(c).toJson().toStdString();
    }
}

TEST_F(PartsMeetTest, ASaveByTheCommandLineBeforeADeletionStaysTheNewestScan)
{
    TempTree t;
    t.file("big.bin", 2000000);
    t.file("other.bin", 1000000);
    const QString root = QString::fromStdString(t.root());
    FakeWorld w(storeFolder());
    auto m = scanned(w, root);
    // The window's scan has to be on disk before the tool saves, or the order of the two would be
    // left to chance.
    ASSERT_TRUE(w.store.waitForWrites());
    const QDateTime windowDate = m->current()->date();

    cliSave(t.root());
    const auto cli = entry(w, root, false);
    ASSERT_TRUE(cli);
    ASSERT_GT(cli->date, windowDate);

    m->collector().collect(child(m->current()->root(), "big.bin"));
    m->collector().requestDelete();
    w.scheduler.advance(5.01);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m->collector().deletion().isIdle(); }));
    // Waits on both sides of the posted work, since running it may start another write.
    ASSERT_TRUE(w.store.waitForWrites());
    w.scheduler.runPosted();
    ASSERT_TRUE(w.store.waitForWrites());

    const QJsonObject c = changes(t.root());
    // Compared in whole seconds: 5120 ms and 5480 ms both give 5. The deletion may change the
    // newest scan's size but must leave it the date of the tool's save.
    EXPECT_EQ(QDateTime::fromString(c["after"]["date"].toString(), Qt::ISODateWithMs).toMSecsSinceEpoch() / 1000,
              cli->date.toMSecsSinceEpoch() / 1000)
        << QJsonDocument(c).toJson().toStdString();
    EXPECT_EQ(c["after"]["size"].toInteger(), duBytes(t.root())) << "what was deleted stayed in the newest scan";
    const auto newest = entry(w, root, false);
    // Both optionals are checked before the next line reads through them.
    ASSERT_TRUE(newest && newest->previous);
    EXPECT_LT(newest->previous->date, newest->date);
}

TEST_F(PartsMeetTest, ASavedImportIsNeverCollectedEvenOnceItsIndexIsRebuilt)
{
    TempTree t;
    t.folder("docs");
    t.file("docs/report", 400000);
    t.file("movie", 900000);
    const std::string exported = data.path().toStdString() + "/tree.json";
    ASSERT_EQ(runNative({tool, "--quiet", "--export", exported, t.root()}).status, 0);
    ASSERT_EQ(runNative({tool, "--quiet", "--save", "--import", exported}).status, 0);
    // Other files at the same paths since the export was made.
    ASSERT_EQ(::unlink(t.at("movie").c_str()), 0);
    ASSERT_EQ(::unlink(t.at("docs/report").c_str()), 0);
    // Same paths and same sizes as in the export, so neither can tell these files from the
    // exported ones.
    t.file("movie", 900000);
    t.file("docs/report", 400000);

    const QString root = QString::fromStdString(t.root());
    const QString key = ScanKey::of(root, true);
    // The order matters: both passes share one store folder, and the damage done in the second
    // stays on disk.
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "after the index was rebuilt" : "as saved");
        if (damaged) {
            // Closed at the end of this block, so the broken text is written out before the next
            // FakeWorld opens the store.
            QFile index(storeFolder() + QStringLiteral("/index.json"));
            ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
            index.write("{ not json");
        }
        FakeWorld w(storeFolder());
        auto m = w.model();
        ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->savedScans().restoring(); }));
        ASSERT_TRUE(m->folderScans().contains(key));
        m->show(key);
        ASSERT_TRUE(w.scheduler.runUntil([&] { return m->current() != nullptr; }));
        ASSERT_TRUE(m->current()->importedFrom());
        // Asks and then collects anyway, so that collect itself has to refuse, not just
        // canCollect.
        for (FSNode* n : allNodes(m->current()->root())) {
            EXPECT_FALSE(m->canCollect(n)) << n->nativePath();
            m->collector().collect(n);
        }
        EXPECT_TRUE(m->collector().items().empty());
        EXPECT_TRUE(entry(w, root, true));
        EXPECT_FALSE(entry(w, root, false)) << "the import became a scan walked here";
    }
}

// Forgetting a scan on a store that has run out of space keeps the scan, and says so.
TEST_F(PartsMeetTest, AScanThatCannotBeForgottenStaysAndSaysWhy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    // 1 << 20 is 1048576 bytes. Declared before the FakeWorld and the model, so it is destroyed
    // after them and the store's folder outlasts its users.
    SmallTmpfs disk(1 << 20);
    ASSERT_TRUE(disk.mounted());
    TempTree t;
    t.file("big.bin", 300000);
    const QString root = QString::fromStdString(t.root());
    const QString folder = disk.path() + QStringLiteral("/Scans");
    FakeWorld w(folder);
    auto m = scanned(w, root);
    // The entry must be saved before the disk is filled, or there would be nothing to forget.
    ASSERT_TRUE(entry(w, root, false));
    ASSERT_TRUE(disk.fill(0));
    m->forget(root);
    ASSERT_TRUE(w.store.waitForWrites());
    w.scheduler.runPosted();
    EXPECT_EQ(m->toast().value_or(QString()).toStdString(),
              "“" + QDir(root).dirName().toStdString() + "” could not be removed from the saved scans: No space left on device");
    EXPECT_TRUE(entry(w, root, false)) << "the entry went though its removal failed";
    // Entry and file have to stay together: either one without the other would leave the store
    // half changed.
    EXPECT_TRUE(QFile::exists(folder + "/" + ScanStore::fileName(root))) << "the file went though the entry stayed";
}
