// A server's scan in the store: a key of its own ("ssh://user@host/path"), its own file and
// history beside the walked scan and the import of the same path, and beside the same path
// on another server; its entry read back with its server, and read by older readers as an
// import; a walked scan's file and entry as they always were.
#include "Model/interchange/ServerScan.h"
#include "Model/store/ScanKey.h"
#include "Model/store/ScanStore.h"

#include "ScanStoreFixture.h"
#include "TestTrees.h"

#include <gtest/gtest.h>

namespace {

ScanResult onServer(const QString& destination, const QString& path, const QDateTime& date, std::int64_t size = 70000)
{
    const ScanServer server{destination, QStringLiteral("ncdu")};
    const ScanResult r = dated(path, date, size);
    return ScanResult(r.tree(), path, std::nullopt, 0, size, r.title(), date, std::nullopt, {},
                      ServerScan::importedFrom(server), std::nullopt, server);
}

} // namespace

TEST(ScanKey, OfEachKindOfScan)
{
    const ScanServer server{QStringLiteral("root@orbitest:2222"), QStringLiteral("find")};
    struct Case {
        QString key;
        QString path;
        bool imported;
        QString server;
    };
    const Case cases[] = {
        {ScanKey::of(QStringLiteral("/srv"), false, std::nullopt), QStringLiteral("/srv"), false, QString()},
        {ScanKey::of(QStringLiteral("/srv"), true, std::nullopt), QStringLiteral("/srv"), true, QString()},
        {ScanKey::of(QStringLiteral("/srv"), true, server), QStringLiteral("/srv"), false, server.destination},
        {ScanKey::of(QStringLiteral("/"), true, server), QStringLiteral("/"), false, server.destination},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScanKey::path(c.key), c.path) << c.key.toStdString();
        EXPECT_EQ(ScanKey::imported(c.key), c.imported) << c.key.toStdString();
        EXPECT_EQ(ScanKey::server(c.key), c.server) << c.key.toStdString();
        EXPECT_EQ(ScanKey::onServer(c.key), !c.server.isEmpty()) << c.key.toStdString();
    }
    EXPECT_EQ(cases[2].key, QStringLiteral("ssh://root@orbitest:2222/srv"));
}

// The walked scan's and the import's file names are those every earlier version gave them.
TEST(ScanKey, FileNamesOfWalkedScansAndImportsAreUnchanged)
{
    EXPECT_EQ(ScanStore::fileName(QStringLiteral("/")), QStringLiteral("af63a24c860189fe.obscan"));
    EXPECT_EQ(ScanStore::fileName(QStringLiteral("/"), true), QStringLiteral("276ccd44423f22df.obscan"));
    EXPECT_EQ(ScanStore::fileName(QStringLiteral("/"), true, ScanServer{QStringLiteral("root@orbitest"), QStringLiteral("ncdu")}),
              QStringLiteral("83eb893edfdefa16.obscan"));
}

// Two servers' "/" keep two histories, beside the walked scan and the import of "/"; each is
// removed alone.
TEST_F(ScanStoreTest, EachServersFolderIsItsOwnEntry)
{
    const QString a = QStringLiteral("root@orbitest"), b = QStringLiteral("me@other:2222"), root = QStringLiteral("/");
    EXPECT_FALSE(saved(store(), ScanStore::encode(dated(root, day(1)))));
    EXPECT_FALSE(saved(store(), ScanStore::encode(dated(root, day(2), 3000, QStringLiteral("e.json")))));
    EXPECT_FALSE(saved(store(), ScanStore::encode(onServer(a, root, day(3), 1000))));
    EXPECT_FALSE(saved(store(), ScanStore::encode(onServer(b, root, day(4), 2000))));
    EXPECT_FALSE(saved(store(), ScanStore::encode(onServer(a, root, day(5), 4000))));
    auto entries = store().loadIndex();
    ASSERT_EQ(entries.size(), 4u);
    QStringList keys, names;
    for (const auto& e : entries) {
        keys << ScanKey::of(e);
        names << e.file;
    }
    EXPECT_EQ(keys, (QStringList{"ssh://root@orbitest/", "ssh://me@other:2222/", "imported:/", "/"}));
    EXPECT_EQ(names.removeDuplicates(), 0);
    ASSERT_TRUE(entries[0].server);
    EXPECT_EQ(entries[0].server->program, QStringLiteral("ncdu"));
    EXPECT_TRUE(entries[0].imported());   // to readers that know no server
    ASSERT_TRUE(entries[0].previous);
    EXPECT_EQ(entries[0].previous->date, day(3));
    EXPECT_FALSE(entries[1].previous);
    EXPECT_FALSE(entries[3].server);

    // An older scan of one server's folder is refused, whatever the others hold.
    EXPECT_EQ(saved(store(), ScanStore::encode(onServer(b, root, day(3)))), ScanStore::newerScanSaved);

    std::optional<QString> why;
    store().forget(QStringLiteral("ssh://root@orbitest/"), [&](const QString& r) { why = r; });
    store().waitForWrites();
    EXPECT_FALSE(why);
    entries = store().loadIndex();
    keys.clear();
    for (const auto& e : entries)
        keys << ScanKey::of(e);
    EXPECT_EQ(keys, (QStringList{"ssh://me@other:2222/", "imported:/", "/"}));
    EXPECT_EQ(scanFiles(), 3);
}

// The entry's JSON: the server and its program after the keys older versions know; an entry
// naming a server but not marked as read from elsewhere is not read (an older reader would
// take it for a walked scan and delete from it).
TEST(StoreIndexServer, EntryKeepsItsServerAndAWalkedOneIsAsBefore)
{
    StoreIndex::Entry e;
    e.path = QStringLiteral("/srv");
    e.title = QStringLiteral("srv");
    e.date = day(1);
    e.file = QStringLiteral("a.obscan");
    const QByteArray walked = StoreIndex::encodeEntry(e);
    EXPECT_EQ(walked.toStdString(), std::string(R"({"path":"/srv","title":"srv","date":730987200,"size":0,"unreadable":0,"scannedBytes":0,"file":"a.obscan"})"));
    e.server = ScanServer{QStringLiteral("root@orbitest"), QStringLiteral("find")};
    e.importedFrom = ServerScan::importedFrom(*e.server);
    const QByteArray json = StoreIndex::encodeEntry(e);
    EXPECT_TRUE(json.endsWith(R"("importedFrom":"ssh://root@orbitest with find","server":"root@orbitest","program":"find"})")) << json.toStdString();
    EXPECT_EQ(StoreIndex::decodeEntry(json), e);
    QByteArray bare = json;
    bare.replace(R"("importedFrom":"ssh://root@orbitest with find",)", "");
    EXPECT_FALSE(StoreIndex::decodeEntry(bare)) << bare.toStdString();
    QByteArray wrong = json;
    wrong.replace(R"("server":"root@orbitest")", R"("server":7)");
    EXPECT_FALSE(StoreIndex::decodeEntry(wrong));
}

// The finished stream becomes a scan keyed by the folder's real path and the user the server
// named, marked with the program.
TEST(ServerScanResult, KeyedByTheServersUserAndRealPath)
{
    QString error;
    const auto destination = SshDestination::parse(QStringLiteral("orbitest:2222"), error);
    ASSERT_TRUE(destination);
    StreamScan::Outcome outcome;
    outcome.imported = ExportReader::Imported{makeTree(dir("/srv/data", {file("a", 5000)}, 4096)), std::nullopt, {}};
    outcome.announced = ExportStream::Announced{QStringLiteral("find"), "/srv/data", QStringLiteral("ops")};
    const auto result = ServerScan::result(*destination, outcome, {});
    ASSERT_TRUE(result);
    EXPECT_EQ(ScanKey::of(*result), QStringLiteral("ssh://ops@orbitest:2222/srv/data"));
    EXPECT_EQ(result->path(), QStringLiteral("/srv/data"));
    ASSERT_TRUE(result->server());
    EXPECT_EQ(result->server()->program, QStringLiteral("find"));
    EXPECT_TRUE(result->importedFrom());
    EXPECT_EQ(ServerScan::destinationOf(*result->server()), SshDestination::parse(QStringLiteral("ops@orbitest:2222"), error));
    outcome.imported.reset();
    EXPECT_FALSE(ServerScan::result(*destination, outcome, {}));
}
