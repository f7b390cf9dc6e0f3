// What a scan leaves out and measures, as orbisight-scan applies it, checked against du.
#include "Model/walk/ScanRules.h"
#include "NativeCommand.h"
#include "TempTree.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the tool and returns its JSON object. Output that does not parse gives an empty object,
// whose values read as 0, so a failed run shows up in the caller's comparison as well as in the
// exit code check.
QJsonObject scan(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(ORBISIGHT_SCAN_BIN), QStringList{QStringLiteral("--json")} + args);
    p.waitForFinished(300000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// One total (-s) on one file system (-x), read from the field before the tab. The unit is the
// caller's choice: -B1 for allocated bytes, -b for apparent ones. No output reads as 0.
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
    // One file under two names: du counts its blocks once, so the tool has to do the same for the
    // totals to agree.
    t.hardLink("app/data.bin", "data-again.bin");
    const int fd = ::open(t.at("sparse.img").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // Sets the length without writing data, so the apparent size is 50,000,000 bytes while next to
    // nothing is allocated.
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
    // "*.bin" matches both names of the hard-linked file, so its blocks leave the total
    // altogether; "app/old" tests a pattern with a slash that names a folder.
    for (const QStringList& patterns : {QStringList{"*.log"}, QStringList{"build"}, QStringList{"old/*.txt", "*.bin"},
                                        QStringList{"app/old"}}) {
        QStringList ours, theirs;
        for (const QString& p : patterns) {
            ours << QStringLiteral("--exclude") << p;
            theirs << QStringLiteral("--exclude=") + p;
        }
        const QJsonObject o = scan(ours + QStringList{root});
        EXPECT_EQ(o.value("size").toInteger(), du(QStringList{QStringLiteral("-B1")} + theirs + QStringList{root}))
            << patterns.join(' ').toStdString();
        // Counts the rules, not what they matched: "*.log" leaves out three files here and still
        // counts as one.
        EXPECT_EQ(o.value("exclusions").toInt(), patterns.size());
    }
    // The same patterns from a file, one a line.
    QTemporaryFile list;
    ASSERT_TRUE(list.open());
    list.write("*.log\r\n\nbuild\n");
    // Closing flushes the lines for the tool to read; the file itself stays until `list` is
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
    EXPECT_EQ(o.value("size").toInteger(), du({QStringLiteral("-b"), root}));
    EXPECT_EQ(o.value("measure").toString(), QStringLiteral("apparentSize"));
    // The other files add up to about 2 MB, so only the sparse file can lift the total past this.
    EXPECT_GT(o.value("size").toInteger(), 50'000'000);   // the sparse file counts whole
}

TEST(ScanRulesTool, OnlyAValidlyTaggedCacheIsLeftOut)
{
    TempTree t;
    makeTree(t);
    const QString root = QString::fromStdString(t.root());
    // The difference must be the whole cache folder, with its tag and its own blocks. The twin
    // stays in both totals because its signature is wrong, and nothing in the cache is hard-linked
    // elsewhere, so plain subtraction holds.
    const std::int64_t all = scan({root}).value("size").toInteger();
    const std::int64_t cached = du({QStringLiteral("-B1"), QString::fromStdString(t.at("cache"))});
    EXPECT_EQ(scan({QStringLiteral("--exclude-caches"), root}).value("size").toInteger(), all - cached);
}

TEST(ScanRulesTool, KernelFileSystemsAreNeverWalked)
{
    // At most the root itself is counted, and the run still has to exit with 0.
    const QJsonObject o = scan({QStringLiteral("/proc")});
    EXPECT_LT(o.value("itemCount").toInteger(), 2);
}

// --exclude-from reads a regular file of bounded size, named by its bytes; a pipe (which would
// block the run) or a device such as /dev/zero (which never ends) is refused at once.
TEST(ScanRulesTool, AnExcludeFileIsABoundedRegularFile)
{
    TempTree t;
    t.folder("tree");
    t.file("tree/keep", 100000);
    t.file("tree/drop", 100000);
    // The byte 0xff is not valid UTF-8, so this name only works if the tool uses the argument's
    // bytes unchanged.
    t.write("rules\xff", "drop\n");
    ASSERT_EQ(::mkfifo(t.at("fifo").c_str(), 0600), 0);
    const int huge = ::open(t.at("huge").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    // One byte over the limit, again without writing data.
    ASSERT_EQ(::ftruncate(huge, ScanRules::maxPatternFileBytes + 1), 0);
    ::close(huge);
    struct Case { std::string file; const char* says; };
    for (const Case& c : {Case{t.at("fifo"), "not a regular file"}, Case{"/dev/zero", "not a regular file"},
                          Case{t.at("huge"), "larger than 16 MiB"}, Case{t.at("missing"), "No such file"}}) {
        // timeout: a reader that waits on the pipe would hang the test instead of failing it.
        const NativeOutcome r = runNative({"timeout", "60", ORBISIGHT_SCAN_BIN, "--exclude-from", c.file, t.at("tree")});
        // timeout exits with 124 when it has to stop the command, so a hang cannot pass for the
        // tool's own refusal.
        EXPECT_EQ(r.status, 2) << c.file;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.file << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.file;
    }
    // Run through runNative because the QString arguments of scan() could not carry the 0xff byte;
    // this also covers the form with "=".
    const NativeOutcome named = runNative({ORBISIGHT_SCAN_BIN, "--json", "--exclude-from=" + t.at("rules\xff"), t.at("tree")});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(named.out)).object().value("exclusions").toInt(), 1);
    // The rules file lies beside the scanned folder, not in it, so only the blocks of "drop" are
    // missing from du's total.
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(named.out)).object().value("size").toInteger(),
              duBytes(t.at("tree")) - t.allocated("tree/drop"));
}
