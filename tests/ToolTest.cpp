// The headless scanner as a user runs it: exact totals, bad input, saved scans.
#include "TempTree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QThread>

#include <csignal>

namespace {

struct Outcome {
    int status = -1;
    QByteArray out, err;
};

Outcome run(const QStringList& args, const QStringList& prefix = {}, const QString& dataHome = {})
{
    QProcess p;
    if (!dataHome.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        p.setProcessEnvironment(env);
    }
    const QStringList command = prefix + QStringList{QStringLiteral(ORBISIGHT_SCAN_BIN)} + args;
    p.start(command.first(), command.mid(1));
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

QJsonObject json(const Outcome& r)
{
    return QJsonDocument::fromJson(r.out).object();
}

// What the classic tools say of a tree: allocated bytes and the number of entries.
std::int64_t duBytes(const QString& path)
{
    QProcess du;
    du.start(QStringLiteral("du"), {QStringLiteral("-sxB1"), path});
    du.waitForFinished(300000);
    return du.readAllStandardOutput().split('\t').first().toLongLong();
}

std::int64_t findCount(const QString& path)
{
    QProcess find;   // one byte per entry: names may hold newlines
    find.start(QStringLiteral("find"), {path, QStringLiteral("-xdev"), QStringLiteral("-printf"), QStringLiteral("x")});
    find.waitForFinished(300000);
    return find.readAllStandardOutput().size();
}

// Runs the tool without privileges: root reads folders of mode 000, so a test of
// unreadable folders must drop them.
QStringList unprivileged()
{
    if (::geteuid() != 0)
        return {};
    return {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
            QStringLiteral("--clear-groups"), QStringLiteral("--")};
}

} // namespace

TEST(Tool, TotalsMatchDuAndFindOnAnAwkwardTree)
{
    TempTree t;
    t.folder("photos");
    t.folder("photos/2024");
    for (int i = 0; i < 40; ++i)
        t.file("photos/2024/img" + std::to_string(i), std::size_t(3000 + 997 * i));
    t.file("photos/exact", 65536);
    t.file("photos/just-below", 65024);
    t.file("photos/large", 3 << 20);
    t.folder("links");
    t.hardLink("photos/large", "links/large-again");
    t.hardLink("photos/2024/img3", "links/small-again");
    t.symlink("../photos/large", "links/to-file");
    t.symlink(t.at("photos"), "links/to-folder");
    t.folder("empty");
    t.folder("empty/deeper");
    t.folder("names");
    t.file("names/caf\xe9-latin1", 70000);
    t.file("names/line\nbreak", 80000);
    t.folder("names/\xff\xfe folder");
    t.file("names/\xff\xfe folder/inside", 100000);
    std::string deep = "deep";
    t.folder(deep);
    for (int d = 1; d < 14; ++d)
        t.folder(deep += "/level" + std::to_string(d));
    t.file(deep + "/bottom", 90000);

    const QString root = QString::fromStdString(t.root());
    const Outcome r = run({QStringLiteral("--json"), root});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    const QJsonObject o = json(r);
    EXPECT_EQ(o.value("size").toInteger(), duBytes(root));
    EXPECT_EQ(o.value("itemCount").toInteger(), findCount(root));
    EXPECT_EQ(o.value("unreadable").toInteger(), 0);
    EXPECT_EQ(o.value("scannedBytes").toInteger(), o.value("size").toInteger() - t.allocated(""));
    const QJsonObject rootNode = o.value("root").toObject();
    EXPECT_EQ(rootNode.value("kind").toString(), "dir");
    EXPECT_EQ(rootNode.value("size").toInteger(), o.value("size").toInteger());
}

TEST(Tool, TotalsMatchDuAndFindOnUsr)
{
    const Outcome r = run({QStringLiteral("--json"), QStringLiteral("/usr")});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    const QJsonObject o = json(r);
    EXPECT_EQ(o.value("size").toInteger(), duBytes(QStringLiteral("/usr")));
    EXPECT_EQ(o.value("itemCount").toInteger(), findCount(QStringLiteral("/usr")));
}

TEST(Tool, UnreadableFoldersAreCountedAndKept)
{
    TempTree t;
    t.folder("open");
    t.file("open/f", 1000);
    t.folder("locked", 0);
    const Outcome r = run({QStringLiteral("--json"), QString::fromStdString(t.root())}, unprivileged());
    ASSERT_EQ(r.status, 0) << r.err.constData();
    const QJsonObject o = json(r);
    EXPECT_EQ(o.value("unreadable").toInteger(), 1);
    const QJsonArray children = o.value("root").toObject().value("children").toArray();
    ASSERT_EQ(children.size(), 1);   // the tiny readable folder folds; the locked one stays
    EXPECT_EQ(children[0].toObject().value("name").toString(), "locked");
    EXPECT_TRUE(children[0].toObject().value("unreadable").toBool());
}

TEST(Tool, TheTextReportShowsTheLargestItemsToTheAskedDepth)
{
    TempTree t;
    t.folder("big");
    t.file("big/one", 300000);
    t.file("big/two", 200000);
    t.file("medium", 100000);
    const Outcome r = run({QStringLiteral("--depth"), QStringLiteral("2"), QStringLiteral("--top"), QStringLiteral("1"),
                       QString::fromStdString(t.root())});
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.contains("items       5\n")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("\n      508 KB  big/\n")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("\n        303 KB  one\n")) << r.out.constData();
    EXPECT_FALSE(r.out.contains("two")) << r.out.constData();
    EXPECT_FALSE(r.out.contains("medium")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("  … 1 more item\n")) << r.out.constData();
}

TEST(Tool, BadInputSaysSoAndExitsWithAStatus)
{
    struct Case { QStringList args; int status; const char* where; };
    const Case cases[] = {
        {{QStringLiteral("/no/such/place")}, 2, "cannot examine /no/such/place"},
        {{QStringLiteral("--frobnicate"), QStringLiteral("/tmp")}, 2, "Usage:"},
        {{}, 2, "Usage:"},
        {{QStringLiteral("--depth"), QStringLiteral("x"), QStringLiteral("/tmp")}, 2, "Usage:"},
        {{QStringLiteral("--read"), QStringLiteral("/etc/hostname")}, 1, "not a valid scan file"},
        {{QStringLiteral("--read"), QStringLiteral("/no/such/file")}, 1, "cannot read"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.where)) << r.err.constData();
        EXPECT_TRUE(r.out.isEmpty());
    }
    const Outcome help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Usage:"));
}

TEST(Tool, ASavedScanIsListedAndReadsBackTheSame)
{
    TempTree t;
    t.folder("a");
    t.file("a/f", 200000);
    QTemporaryDir data;
    const QString root = QString::fromStdString(t.root());
    const Outcome scanned = run({QStringLiteral("--save"), QStringLiteral("--json"), root}, {}, data.path());
    ASSERT_EQ(scanned.status, 0) << scanned.err.constData();

    const QString folder = data.path() + QStringLiteral("/Orbisight/Scans");
    QFile index(folder + QStringLiteral("/index.json"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QJsonArray entries = QJsonDocument::fromJson(index.readAll()).array();
    ASSERT_EQ(entries.size(), 1);
    const QJsonObject entry = entries[0].toObject();
    EXPECT_EQ(entry.value("path").toString(), root);
    EXPECT_EQ(entry.value("title").toString(), QFileInfo(root).fileName());
    EXPECT_FALSE(entry.contains("volumePath"));

    const Outcome read = run({QStringLiteral("--json"), QStringLiteral("--read"), folder + "/" + entry.value("file").toString()},
                         {}, data.path());
    ASSERT_EQ(read.status, 0) << read.err.constData();
    EXPECT_EQ(json(read).value("root"), json(scanned).value("root"));
    EXPECT_EQ(json(read).value("scannedBytes"), json(scanned).value("scannedBytes"));
}

TEST(Tool, InterruptCancelsTheWalkWithStatus130)
{
    QProcess p;
    p.start(QStringLiteral(ORBISIGHT_SCAN_BIN), {QStringLiteral("--quiet"), QStringLiteral("--threads"),
                                                 QStringLiteral("1"), QStringLiteral("/")});
    ASSERT_TRUE(p.waitForStarted());
    QThread::msleep(300);
    ::kill(pid_t(p.processId()), SIGINT);
    p.waitForFinished(60000);
    if (p.exitCode() == 0)
        GTEST_SKIP() << "the walk of / finished before the interrupt";
    EXPECT_EQ(p.exitCode(), 130);
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
}
