// A key's history in the store: the scan a newer one replaced kept as its previous, history
// that runs forward only, an import beside the real scan, keys that are not clean paths, and
// the deleted items taken out of the newest saved scan.
#include "Model/store/ScanFile.h"
#include "Model/store/ScanKey.h"
#include "Model/store/ScanStore.h"

#include "ScanStoreFixture.h"
#include "TestTrees.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// A newer scan of a path keeps the one it replaces as the path's previous scan, one
// generation deep; the same scan saved again (after a deletion) keeps its previous scan;
// removing the path removes both.
TEST_F(ScanStoreTest, APathKeepsTheScanItsNewestReplaced)
{
    const auto dated = [](std::int64_t size, int day, std::optional<QUuid> id = std::nullopt) {
        ScanResult r = result(QStringLiteral("/Users/a"), size);
        return ScanResult(r.tree(), r.path(), std::nullopt, 0, size, r.title(),
                          QDateTime(QDate(2026, 12, day), QTime(9, 0), Qt::UTC), std::nullopt, {}, std::nullopt, id);
    };
    save(dated(70000, 1));
    EXPECT_FALSE(store().loadIndex()[0].previous);
    save(dated(80000, 2));
    const ScanResult third = dated(90000, 3);
    save(third);
    save(dated(95000, 3, third.id()));   // the third scan again, after a deletion
    const auto entries = store().loadIndex();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_TRUE(entries[0].previous);
    EXPECT_EQ(entries[0].previous->date, QDateTime(QDate(2026, 12, 2), QTime(9, 0), Qt::UTC));
    EXPECT_EQ(entries[0].previous->size, 84096);
    EXPECT_EQ(ScanFile::root(store().streamPrevious(entries[0]).file->bytes())->size, 84096);
    EXPECT_EQ(store().read(entries[0]).tree->root()->size(), 99096);
    EXPECT_EQ(files().filter(".previous").size(), 1);   // the first scan's file is gone
    EXPECT_EQ(store().readIndex().tidied, 0);            // and the previous one is no leftover

    save(dated(70000, 4));
    store().remove(QStringLiteral("/Users/a"));
    store().waitForWrites();
    EXPECT_EQ(files(), (QStringList{"index.json", "index.lock"}));

    // An index without the key, or with a malformed one, is a path without a previous scan,
    // and the file it named is a leftover.
    save(dated(70000, 5));
    save(dated(70000, 6));
    writeIndex(indexText().replace("\"previous\":{\"date\"", "\"previous\":{\"when\""));
    EXPECT_EQ(paths(), QStringList{"/Users/a"});
    EXPECT_FALSE(store().loadIndex()[0].previous);
    EXPECT_EQ(store().readIndex().tidied, 1);
    EXPECT_EQ(files().filter(".previous").size(), 0);
}

// A re-save (same scan) keeps the previous scan; a newer scan makes the saved one its
// previous; an older scan never replaces a newer one, and says so.
TEST_F(ScanStoreTest, HistoryRunsForward)
{
    const QString p = QStringLiteral("/srv/h");
    const ScanResult first = dated(p, day(1)), second = dated(p, day(2), 90000), older = dated(p, day(1), 1);
    EXPECT_FALSE(saved(store(), ScanStore::encode(first)));
    EXPECT_FALSE(saved(store(), ScanStore::encode(second)));
    EXPECT_FALSE(saved(store(), ScanStore::encode(second)));   // after a deletion, say
    auto entries = store().loadIndex();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, second.id());
    ASSERT_TRUE(entries[0].previous);
    EXPECT_EQ(entries[0].previous->date, day(1));
    const QByteArray index = indexText();
    EXPECT_EQ(saved(store(), ScanStore::encode(older)), ScanStore::newerScanSaved);
    EXPECT_EQ(indexText(), index);
    // Two scans finished in one millisecond: the one saved later takes the place, and the
    // previous scan stays the older one, which is older than both.
    const ScanResult twin = dated(p, day(2), 5000);
    EXPECT_FALSE(saved(store(), ScanStore::encode(twin)));
    entries = store().loadIndex();
    EXPECT_EQ(entries[0].id, twin.id());
    ASSERT_TRUE(entries[0].previous);
    EXPECT_LT(entries[0].previous->date, entries[0].date);
    EXPECT_EQ(entries[0].previous->date, day(1));
}

// An import is its own entry with its own file and history; removing one leaves the other.
TEST_F(ScanStoreTest, AnImportIsItsOwnEntry)
{
    const QString p = QStringLiteral("/srv/i");
    EXPECT_NE(ScanStore::fileName(p, true), ScanStore::fileName(p));
    EXPECT_FALSE(saved(store(), ScanStore::encode(dated(p, day(5)))));
    EXPECT_FALSE(saved(store(), ScanStore::encode(dated(p, day(2), 1000, QStringLiteral("/tmp/old.json")))));
    EXPECT_FALSE(saved(store(), ScanStore::encode(dated(p, day(3), 2000, QStringLiteral("/tmp/new.json")))));
    auto entries = store().loadIndex();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].imported());
    EXPECT_EQ(entries[0].file, ScanStore::fileName(p, true));
    ASSERT_TRUE(entries[0].previous);
    EXPECT_EQ(entries[0].previous->date, day(2));
    EXPECT_FALSE(entries[1].imported());
    EXPECT_EQ(entries[1].date, day(5));
    EXPECT_FALSE(entries[1].previous);
    std::optional<QString> why;
    store().remove(p, true, [&](const QString& r) { why = r; });
    store().waitForWrites();
    EXPECT_FALSE(why);
    entries = store().loadIndex();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].imported());
    EXPECT_EQ(scanFiles(), 1);
}

// A scan made as administrator is an entry of its own beside the ordinary scan of its path:
// its own file, its own previous scan, its own key, which no earlier key can be; deleted
// items leave it alone, and it alone is forgotten by its key.
TEST_F(ScanStoreTest, AScanAsAdministratorIsItsOwnEntry)
{
    const QString p = QStringLiteral("/srv/a");
    ScanRules admin;
    admin.asAdministrator = true;
    EXPECT_NE(ScanStore::fileName(p, false, std::nullopt, true), ScanStore::fileName(p));
    EXPECT_FALSE(saved(store(), ScanStore::encode(dated(p, day(5)))));
    EXPECT_FALSE(saved(store(), ScanStore::encode(dated(p, day(2), 70000, std::nullopt, admin))));
    EXPECT_FALSE(saved(store(), ScanStore::encode(dated(p, day(3), 80000, std::nullopt, admin))));
    auto entries = store().loadIndex();
    ASSERT_EQ(entries.size(), 2u);
    const auto adminEntry = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.rules.asAdministrator; });
    const auto ordinaryEntry = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return !e.rules.asAdministrator; });
    ASSERT_TRUE(adminEntry != entries.end() && ordinaryEntry != entries.end());
    EXPECT_EQ(ScanKey::of(*adminEntry), QStringLiteral("admin:/srv/a"));
    EXPECT_EQ(ScanKey::of(*ordinaryEntry), p);
    EXPECT_EQ(adminEntry->file, ScanStore::fileName(p, false, std::nullopt, true));
    EXPECT_EQ(adminEntry->date, day(3));
    ASSERT_TRUE(adminEntry->previous);
    EXPECT_EQ(adminEntry->previous->date, day(2));
    EXPECT_EQ(ordinaryEntry->date, day(5));
    EXPECT_FALSE(ordinaryEntry->previous);
    EXPECT_TRUE(ScanKey::asAdministrator(ScanKey::of(*adminEntry)));
    EXPECT_EQ(ScanKey::path(ScanKey::of(*adminEntry)), p);
    for (const QString& earlier : {p, ScanKey::of(p, true), ScanKey::onServer(QStringLiteral("u@h"), p)})
        EXPECT_FALSE(ScanKey::asAdministrator(earlier)) << earlier.toStdString();

    store().removeItems(p, {"a"});
    store().waitForWrites();
    entries = store().loadIndex();
    for (const auto& e : entries)
        EXPECT_EQ(e.size, e.rules.asAdministrator ? 80000 + 4096 + 4096 + 8192 : 4096 + 4096 + 8192) << e.rules.asAdministrator;
    store().forget(ScanKey::madeAsAdministrator(p));
    store().waitForWrites();
    entries = store().loadIndex();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].rules.asAdministrator);
    EXPECT_EQ(scanFiles(), 1);
}

// A key that is no clean absolute path is never saved, and one in the index does not hide,
// replace or delete the scan of the real path.
TEST_F(ScanStoreTest, APathThatIsNotCleanIsNeitherSavedNorAllowedToReplaceTheRealScan)
{
    for (const char* bad : {"/x/", "x", "..", "/x/../y", "/x//y"}) {
        const auto why = saved(store(), ScanStore::encode(dated(QString::fromLatin1(bad), day(1))));
        ASSERT_TRUE(why) << bad;
        EXPECT_TRUE(why->contains(QStringLiteral("not a clean absolute path"))) << bad;
    }
    EXPECT_EQ(scanFiles(), 0);
    const QString p = QStringLiteral("/srv/x");
    EXPECT_FALSE(saved(store(), ScanStore::encode(dated(p, day(1)))));
    // An export whose root was written "/srv/x/", saved by an older version beside the real scan.
    QByteArray index = indexText();
    const QString odd = ScanStore::fileName(QStringLiteral("/srv/x/"));
    QFile::copy(store().folder() + "/" + ScanStore::fileName(p), store().folder() + "/" + odd);
    for (const char* key : {"/srv/x/", "srv/x"}) {
        index.insert(1, QByteArray("{\"path\":\"") + key + "\",\"title\":\"x\",\"date\":800000000,\"size\":1,\"unreadable\":0,"
                        "\"scannedBytes\":0,\"file\":\"" + odd.toLatin1() + "\",\"importedFrom\":\"/tmp/e.json\"},");
    }
    writeIndex(index);
    const auto listed = store().readIndex();
    ASSERT_EQ(listed.entries.size(), 1u);
    EXPECT_EQ(listed.entries[0].path, p);
    EXPECT_EQ(store().loadIndex().size(), 1u);
    EXPECT_TRUE(QFile::exists(store().folder() + "/" + ScanStore::fileName(p)));
    EXPECT_TRUE(QFile::exists(store().folder() + "/" + odd));
    // Rebuilt from the files, the index lists the real scan alone.
    writeIndex("not json");
    const auto rebuilt = store().readIndex();
    ASSERT_EQ(rebuilt.entries.size(), 1u);
    EXPECT_EQ(rebuilt.entries[0].path, p);
}

// What a deletion removed does not stay in the newest saved scan, whatever tree the window showed.
TEST_F(ScanStoreTest, RemovedItemsLeaveTheNewestSavedScan)
{
    const QString p = QStringLiteral("/srv/d");
    EXPECT_FALSE(saved(store(), ScanStore::encode(dated(p, day(1)))));
    EXPECT_FALSE(saved(store(), ScanStore::encode(dated(p, day(2)))));
    const auto entry = store().loadIndex()[0];
    std::optional<QString> why;
    store().removeItems(p, {"d/b", "a", "missing/x"}, [&](const QString& r) { why = r; });
    store().waitForWrites();
    EXPECT_FALSE(why);
    const auto after = store().loadIndex()[0];
    EXPECT_EQ(after.date, entry.date);
    EXPECT_EQ(after.id, entry.id);
    EXPECT_EQ(after.previous, entry.previous);
    EXPECT_EQ(after.size, 4096 + 4096);
    auto tree = store().load(after);
    ASSERT_TRUE(tree);
    EXPECT_EQ(names(tree->root()), (std::vector<std::string>{"d"}));
    EXPECT_TRUE(child(tree->root(), "d")->children().empty());
    EXPECT_EQ(tree->root()->size(), after.size);
    EXPECT_EQ(tree->root()->itemCount(), 2);
}

// Without a second link for the previous scan, the older previous scan stays.
TEST_F(ScanStoreTest, AFailedLinkKeepsTheOlderPreviousScan)
{
    const QString p = QStringLiteral("/srv/l");
    EXPECT_FALSE(saved(store(), ScanStore::encode(dated(p, day(1)))));
    EXPECT_FALSE(saved(store(), ScanStore::encode(dated(p, day(2)))));
    const auto entry = store().loadIndex()[0];
    ASSERT_TRUE(entry.previous);
    // Where the next previous scan would be linked stands a folder: the link fails.
    const QString blocked = store().folder() + "/" + entry.file.left(16) + QStringLiteral(".%1.previous").arg(day(2).toMSecsSinceEpoch());
    ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
    EXPECT_FALSE(saved(store(), ScanStore::encode(dated(p, day(3)))));
    const auto after = store().loadIndex()[0];
    EXPECT_EQ(after.date, day(3));
    EXPECT_EQ(after.previous, entry.previous);
    EXPECT_TRUE(QFile::exists(store().folder() + "/" + entry.previous->file));
}
