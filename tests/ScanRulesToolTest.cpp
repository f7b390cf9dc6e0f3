// What a scan leaves out and measures, as orbisight-scan applies it, checked against du.
#include "Model/ScanRules.h"
#include "TempTree.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Runs the tool with --json ahead of `args` and returns the object it prints. A failed exit is
// reported with the tool's error output but does not stop the test; output that is not JSON gives
// an empty object, whose numbers read as 0.
QJsonObject scan(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(ORBISIGHT_SCAN_BIN), QStringList{QStringLiteral("--json")} + args);
    p.waitForFinished(300000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// -s prints one total for the folder and -x stays on its file system. The line is the size, a tab
// and the path, so the part before the first tab is the number, in the unit that `args` selects.
std::int64_t du(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("du"), QStringList{QStringLiteral("-sx")} + args);
    p.waitForFinished(300000);
    return p.readAllStandardOutput().split('\t').first().toLongLong();
}

// Logs, build trees, a sparse file, a hard link and a tagged cache beside an untagged twin.
void makeTree(const TempTree& t)
{
    t.folder("app");
    t.file("app/server.log", 200000);
    t.file("app/data.bin", 300000);
    t.folder("app/old");
    t.file("app/old/a.log", 90000);
    t.file("app/old/keep.txt", 70000);
    t.folder("build");
    t.file("build/out.o", 500000);
    t.file("small.log", 100);
    // Two names for one inode, which du counts once in a run.
    t.hardLink("app/data.bin", "data-again.bin");
    // Setting the length without writing data leaves a hole: 50 MB in apparent size, next to
    // nothing in disk usage.
    const int fd = ::open(t.at("sparse.img").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 50'000'000), 0);
    ::close(fd);
    t.folder("cache");
    t.write("cache/CACHEDIR.TAG", std::string(cacheDirSignature) + "\n");
    t.file("cache/blob", 400000);
    t.folder("twin");
    t.write("twin/CACHEDIR.TAG", "Signature: not the one\n");
    t.file("twin/blob", 400000);
}

} // namespace

TEST(ScanRulesTool, PatternsLeaveOutWhatDuLeavesOut)
{
    TempTree t;
    makeTree(t);
    const QString root = QString::fromStdString(t.root());
    for (const QStringList& patterns : {QStringList{"*.log"}, QStringList{"build"}, QStringList{"old/*.txt", "*.bin"},
                                        QStringList{"app/old"}}) {
        QStringList ours, theirs;
        // The tool gets the pattern as an argument of its own, du gets it joined with an equals
        // sign.
        for (const QString& p : patterns) {
            ours << QStringLiteral("--exclude") << p;
            theirs << QStringLiteral("--exclude=") + p;
        }
        const QJsonObject o = scan(ours + QStringList{root});
        // -B1 has du print allocated space in single bytes, so the totals must agree exactly and
        // not just after rounding to blocks.
        EXPECT_EQ(o.value("size").toInteger(), du(QStringList{QStringLiteral("-B1")} + theirs + QStringList{root}))
            << patterns.join(' ').toStdString();
        EXPECT_EQ(o.value("exclusions").toInt(), patterns.size());
    }
    // The same patterns from a file, one a line.
    QTemporaryFile list;
    ASSERT_TRUE(list.open());
    // The \r must not become part of the first pattern, or "*.log" would match none of the logs,
    // and the empty line must not leave anything out.
    list.write("*.log\r\n\nbuild\n");
    // Closing flushes the text before the tool reads it; the file itself stays until `list` is
    // destroyed.
    list.close();
    EXPECT_EQ(scan({QStringLiteral("--exclude-from"), list.fileName(), root}).value("size").toInteger(),
              du({QStringLiteral("-B1"), QStringLiteral("--exclude=*.log"), QStringLiteral("--exclude=build"), root}));
}

TEST(ScanRulesTool, ApparentSizesAreWhatDuCountsWithDashB)
{
    TempTree t;
    makeTree(t);
    const QString root = QString::fromStdString(t.root());
    const QJsonObject o = scan({QStringLiteral("--apparent-size"), root});
    // For du, -b means apparent size in units of one byte.
    EXPECT_EQ(o.value("size").toInteger(), du({QStringLiteral("-b"), root}));
    EXPECT_EQ(o.value("measure").toString(), QStringLiteral("apparentSize"));
    EXPECT_GT(o.value("size").toInteger(), 50'000'000);   // the sparse file counts whole
}

TEST(ScanRulesTool, OnlyAValidlyTaggedCacheIsLeftOut)
{
    TempTree t;
    makeTree(t);
    const QString root = QString::fromStdString(t.root());
    const std::int64_t all = scan({root}).value("size").toInteger();
    const std::int64_t cached = du({QStringLiteral("-B1"), QString::fromStdString(t.at("cache"))});
    // The difference is all of "cache", with the folder itself and its tag. "twin" has the same
    // blob but a wrong signature, so leaving it out too would make the total too small.
    EXPECT_EQ(scan({QStringLiteral("--exclude-caches"), root}).value("size").toInteger(), all - cached);
}

TEST(ScanRulesTool, KernelFileSystemsAreNeverWalked)
{
    // Naming /proc as the root does not get it walked either: at most the root itself is counted.
    const QJsonObject o = scan({QStringLiteral("/proc")});
    EXPECT_LT(o.value("itemCount").toInteger(), 2);
}
