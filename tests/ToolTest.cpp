// The headless scanner as a user runs it: exact totals, bad input, saved scans.
#include "Model/store/ScanStore.h"
#include "BindMount.h"
#include "NativeCommand.h"
#include "SmallTmpfs.h"
#include "TempTree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <rapidjson/reader.h>

#include <QThread>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <limits>
#include <map>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>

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

// A count from the text report's header: "items       6,001" gives 6001.
std::int64_t figure(const QByteArray& report, const char* name)
{
    for (const QByteArray& line : report.split('\n'))
        if (line.startsWith("  " + QByteArray(name) + " ")) {
            const QByteArray value = line.mid(qsizetype(std::strlen(name)) + 2).trimmed().split(' ').first();
            QByteArray digits;
            for (char ch : value)
                if (ch >= '0' && ch <= '9')
                    digits += ch;
            return digits.toLongLong();
        }
    return -1;
}

QStringList limited(const char* limit)
{
    return {QStringLiteral("prlimit"), QString::fromLatin1(limit), QStringLiteral("--")};
}

// The unreadable folders a JSON report names, with the reason of each.
std::map<std::string, std::string> unreadablePaths(const QJsonObject& o)
{
    std::map<std::string, std::string> out;
    for (const QJsonValue& v : o.value("unreadablePaths").toArray())
        out[v.toObject().value("path").toString().toStdString()] = v.toObject().value("reason").toString().toStdString();
    return out;
}

QJsonObject childNamed(const QJsonObject& folder, const QString& name)
{
    for (const QJsonValue& v : folder.value("children").toArray())
        if (v.toObject().value("name").toString() == name)
            return v.toObject();
    return {};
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

// A root given as bytes that are not UTF-8 is walked by those bytes. As text both names
// below read "caf\uFFFD", which is a third folder's name.
TEST(Tool, ARootThatIsNotUtf8IsScannedByItsOwnBytes)
{
    TempTree t;
    const std::string names[] = {"caf\xe9", "caf\xe8", "caf\xef\xbf\xbd"};
    std::size_t bytes = 100000;
    for (const std::string& name : names) {
        t.folder(name);
        t.file(name + "/data.bin", bytes *= 2);
    }
    for (const std::string& name : names) {
        const NativeOutcome r = runNative({ORBISIGHT_SCAN_BIN, "--json", t.at(name)});
        EXPECT_EQ(r.status, 0) << r.err;
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
        EXPECT_EQ(o.value("size").toInteger(), duBytes(t.at(name))) << name;
        EXPECT_EQ(o.value("path").toString(), QFile::decodeName(QByteArray::fromStdString(t.at(name)))) << name;
    }
}

TEST(Tool, TotalsMatchDuAndFindOnUsr)
{
    const Outcome r = run({QStringLiteral("--json"), QStringLiteral("/usr")});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    const QJsonObject o = json(r);
    EXPECT_EQ(o.value("size").toInteger(), duBytes(QStringLiteral("/usr")));
    EXPECT_EQ(o.value("itemCount").toInteger(), findCount(QStringLiteral("/usr")));
}

TEST(Tool, TotalsMatchDuAndFindHoweverDeepOrLongThePaths)
{
    struct Case { int levels; std::size_t nameLength; std::size_t fileBytes; };
    // Paths of about 12 KB, far past PATH_MAX; then 1,000 levels, walked by one walker on a
    // 64 KiB stack, which a walk that recursed once per level would overflow. The text
    // report, since the JSON tree nests as deep as the folders.
    for (const Case c : {Case{60, 200, 70000}, Case{1000, 1, 0}}) {
        TempTree t;
        t.folder("top");
        t.chain("top", c.levels, c.nameLength, c.fileBytes > 0 ? 1 : 0, c.fileBytes);
        const QString root = QString::fromStdString(t.root());
        const Outcome r = run({QStringLiteral("--quiet"), QStringLiteral("--threads"), QStringLiteral("1"), root},
                              limited("--stack=65536"));
        ASSERT_EQ(r.status, 0) << c.levels << " levels: " << r.err.constData();
        EXPECT_TRUE(r.out.contains("(" + QByteArray::number(qint64(duBytes(root))) + " bytes)")) << r.out.constData();
        EXPECT_EQ(figure(r.out, "items"), findCount(root)) << r.out.constData();
        EXPECT_EQ(figure(r.out, "unreadable"), 0) << r.out.constData();
    }
}

TEST(Tool, AFolderMountedInsideItselfIsWalkedOnce)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "bind mounts need root";
    struct Case { const char* folder; const char* mountPoint; };
    for (const Case c : {Case{"", "sub/m"}, Case{"sub", "sub/deeper/m"}}) {
        TempTree t;
        t.file("big", 200000);
        t.folder("sub");
        t.folder("sub/m");
        t.folder("sub/deeper");
        t.folder("sub/deeper/m");
        t.file("sub/deeper/f", 100000);
        const BindMount loop(t.at(c.folder), t.at(c.mountPoint));
        ASSERT_TRUE(loop.mounted());
        const QString root = QString::fromStdString(t.root());
        const Outcome r = run({QStringLiteral("--json"), root});
        ASSERT_EQ(r.status, 0) << r.err.constData();
        const QJsonObject o = json(r);
        EXPECT_EQ(o.value("size").toInteger(), duBytes(root)) << c.mountPoint;
        EXPECT_EQ(o.value("itemCount").toInteger(), findCount(root)) << c.mountPoint;
        EXPECT_EQ(o.value("unreadable").toInteger(), 0);
    }
}

TEST(Tool, UnreadableFoldersAreNamedWithTheReasonAndKept)
{
    TempTree t;
    t.folder("open");
    t.file("open/f", 1000);
    t.folder("locked", 0);             // cannot be opened
    t.folder("listable");              // its names can be read, nothing about them
    t.file("listable/f", 1000);
    ::chmod(t.at("listable").c_str(), 0444);
    t.folder("tiny");                  // tiny, but it holds an unreadable folder
    t.folder("tiny/inner", 0);
    const QString root = QString::fromStdString(t.root());
    const Outcome r = run({QStringLiteral("--json"), root}, unprivileged());
    ASSERT_EQ(r.status, 0) << r.err.constData();
    const QJsonObject o = json(r);
    EXPECT_EQ(o.value("unreadable").toInteger(), 3);
    const std::string at = t.root(), denied = "permission denied";
    EXPECT_EQ(unreadablePaths(o), (std::map<std::string, std::string>{
                                      {at + "/listable", denied}, {at + "/locked", denied}, {at + "/tiny/inner", denied}}));
    EXPECT_EQ(o.value("unreadableOmitted").toInteger(), 0);
    // Each stays in the tree however small; the tiny readable folder "open" folds.
    const QJsonObject top = o.value("root").toObject();
    EXPECT_EQ(top.value("children").toArray().size(), 3);
    EXPECT_TRUE(childNamed(top, "locked").value("unreadable").toBool());
    EXPECT_TRUE(childNamed(top, "listable").value("unreadable").toBool());
    EXPECT_TRUE(childNamed(childNamed(top, "tiny"), "inner").value("unreadable").toBool());

    const Outcome text = run({root}, unprivileged());
    ASSERT_EQ(text.status, 0);
    for (const char* name : {"/listable", "/locked", "/tiny/inner"})
        EXPECT_TRUE(text.out.contains((root + name + "  (permission denied)\n").toUtf8())) << text.out.constData();
}

TEST(Tool, TheTextReportNamesTenUnreadableFoldersAndCountsTheRest)
{
    TempTree t;
    for (int i = 0; i < 12; ++i)
        t.folder("locked" + std::to_string(i), 0);
    const Outcome r = run({QString::fromStdString(t.root())}, unprivileged());
    ASSERT_EQ(r.status, 0) << r.err.constData();
    EXPECT_EQ(r.out.count("  (permission denied)\n"), 10) << r.out.constData();
    EXPECT_TRUE(r.out.contains("\n              … and 2 more\n")) << r.out.constData();
}

TEST(Tool, RunningOutOfDescriptorsNeverHidesAFolder)
{
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers test memory through a pipe: in a walk that runs out of descriptors
    // their own checks report memory they could not examine as broken.
    GTEST_SKIP() << "not under the sanitizers";
#endif
    TempTree t;
    t.folder("top");
    t.chain("top", 150, 20, 4);   // eight empty folders beside each level's next one
    const QString root = QString::fromStdString(t.root());
    struct Case { const char* limit; bool exact; };
    // With 20 or 10 descriptors the walk keeps fewer levels in parallel, a walker gives back
    // its own and opens them again later, and the walk stays exact; with 6 even one walker
    // cannot keep its way down open, and every folder that could not be opened is named.
    for (const Case c : {Case{"--nofile=20:20", true}, Case{"--nofile=10:10", true}, Case{"--nofile=6:6", false}}) {
        const Outcome r = run({QStringLiteral("--json"), root}, limited(c.limit));
        ASSERT_EQ(r.status, 0) << c.limit << ": " << r.err.constData();
        const QJsonObject o = json(r);
        const auto listed = unreadablePaths(o);
        EXPECT_EQ(std::int64_t(listed.size()) + o.value("unreadableOmitted").toInteger(), o.value("unreadable").toInteger());
        for (const auto& [path, reason] : listed)
            EXPECT_EQ(reason, "too many open files") << c.limit << " " << path;
        if (c.exact) {
            EXPECT_EQ(o.value("unreadable").toInteger(), 0) << c.limit;
            EXPECT_EQ(o.value("size").toInteger(), duBytes(root)) << c.limit;
            EXPECT_EQ(o.value("itemCount").toInteger(), findCount(root)) << c.limit;
        } else {
            EXPECT_GT(o.value("unreadable").toInteger(), 0) << "the walk never ran out";
        }
    }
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
        {{QStringLiteral("/etc/hostname")}, 2, "/etc/hostname is not a folder"},
        {{QStringLiteral("/dev/null")}, 2, "/dev/null is not a folder"},
        {{QStringLiteral("--frobnicate"), QStringLiteral("/tmp")}, 2, "unknown option “--frobnicate”"},
        {{}, 2, "no PATH to scan"},
        {{QStringLiteral("/tmp"), QStringLiteral("/usr")}, 2, "“/usr”"},
        {{QStringLiteral("--depth"), QStringLiteral("x"), QStringLiteral("/tmp")}, 2, "--depth must be a whole number from 0 to 4096, not “x”"},
        {{QStringLiteral("--top"), QStringLiteral("-1"), QStringLiteral("/tmp")}, 2, "--top must be"},
        {{QStringLiteral("--threads"), QStringLiteral("0"), QStringLiteral("/tmp")}, 2, "--threads must be a whole number from 1 to 256, not “0”"},
        {{QStringLiteral("--threads"), QStringLiteral("100000"), QStringLiteral("/tmp")}, 2, "not “100000”"},
        {{QStringLiteral("--threads"), QStringLiteral("x"), QStringLiteral("/tmp")}, 2, "--threads must be"},
        {{QStringLiteral("/tmp"), QStringLiteral("--threads")}, 2, "--threads needs a number"},
        {{QStringLiteral("--read")}, 2, "--read needs a FILE"},
        {{QStringLiteral("--read"), QStringLiteral("/etc/hostname")}, 1, "not a valid scan file"},
        {{QStringLiteral("--read"), QStringLiteral("/no/such/file")}, 1, "cannot read"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.where)) << r.err.constData();
        EXPECT_TRUE(r.out.isEmpty());
        // One line naming the fault; a usage error points to --help rather than printing it.
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.constData();
        if (c.status == 2 && !r.err.contains("cannot examine") && !r.err.contains("not a folder"))
            EXPECT_TRUE(r.err.endsWith("(see --help)\n")) << r.err.constData();
    }
    const Outcome help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Usage:"));
    const Outcome version = run({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0) << version.err.constData();
    EXPECT_EQ(version.out, QByteArray("orbisight-scan " ORBISIGHT_VERSION "\n"));
}

// A volume's root: the total is what du prints, and the space the disk holds beyond the walk's
// reach (here a deleted file still open) is a line and a key of its own, never in the total.
// A small ext4 image, since a volume is a disk's file system, not a tmpfs.
TEST(Tool, TheTotalIsDusAndHiddenSpaceStandsApart)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a disk image needs root";
    QTemporaryDir work;
    const std::string image = work.filePath(QStringLiteral("volume.img")).toStdString();
    const std::string root = work.filePath(QStringLiteral("volume")).toStdString();
    ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
    ASSERT_EQ(runNative({"truncate", "-s", "64M", image}).status, 0);
    ASSERT_EQ(runNative({"mkfs.ext4", "-q", "-F", image}).status, 0);
    if (runNative({"mount", "-o", "loop", image, root}).status != 0)
        GTEST_SKIP() << "no loop device to mount the image on";
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{root};
    const QByteArray data(3 << 20, 'x');
    for (const char* name : {"seen", "gone"}) {
        const int fd = ::open((root + "/" + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_EQ(::write(fd, data.constData(), std::size_t(data.size())), data.size());
        ::fsync(fd);
        ::close(fd);
    }
    const int held = ::open((root + "/gone").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::unlink((root + "/gone").c_str()), 0);

    const QString path = QString::fromStdString(root);
    const std::int64_t du = duBytes(path);
    const QJsonObject o = json(run({QStringLiteral("--json"), path}));
    EXPECT_EQ(o.value("size").toInteger(), du);
    EXPECT_EQ(o.value("root").toObject().value("size").toInteger(), du);
    EXPECT_GE(o.value("hiddenSpace").toInteger(), 3 << 20);
    EXPECT_TRUE(childNamed(o.value("root").toObject(), QStringLiteral("hidden space")).isEmpty());
    const Outcome text = run({QStringLiteral("--quiet"), path});
    const auto bytesOn = [&text](const QByteArray& label) {   // "  hidden      3 MB (3145728 bytes) …" gives 3145728
        for (const QByteArray& line : text.out.split('\n'))
            if (line.startsWith("  " + label + " ") && line.contains(" bytes)"))
                return line.mid(line.indexOf('(') + 1).split(' ').first().toLongLong();
        return -1LL;
    };
    EXPECT_EQ(bytesOn("total"), du) << text.out.constData();
    EXPECT_GE(bytesOn("hidden"), 3 << 20) << text.out.constData();
    ::close(held);

    // A folder, not a volume's root: no hidden space at all.
    TempTree t;
    t.file("f", 100000);
    const QJsonObject folder = json(run({QStringLiteral("--json"), QString::fromStdString(t.root())}));
    EXPECT_EQ(folder.value("size").toInteger(), duBytes(QString::fromStdString(t.root())));
    EXPECT_EQ(folder.value("hiddenSpace").toInteger(), 0);
}

// Names that are not UTF-8 come out as text and, beside it, as their exact bytes in base64.
TEST(Tool, JsonNamesThatAreNotUtf8CarryTheirBytes)
{
    TempTree t;
    t.folder("caf\xff");
    t.file("caf\xff/x\xfe", 100000);
    t.file("plain", 100000);
    const NativeOutcome r = runNative({ORBISIGHT_SCAN_BIN, "--json", t.root()});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object().value("root").toObject();
    const QJsonObject folder = childNamed(root, QStringLiteral("caf\uFFFD"));
    EXPECT_EQ(QByteArray::fromBase64(folder.value("nameBytes").toString().toLatin1()), QByteArray("caf\xff"));
    const QJsonObject file = childNamed(folder, QStringLiteral("x\uFFFD"));
    EXPECT_EQ(QByteArray::fromBase64(file.value("nameBytes").toString().toLatin1()), QByteArray("x\xfe"));
    EXPECT_FALSE(childNamed(root, QStringLiteral("plain")).contains("nameBytes"));

    const NativeOutcome largest = runNative({ORBISIGHT_SCAN_BIN, "--json", "--largest", "5", t.root()});
    ASSERT_EQ(largest.status, 0) << largest.err;
    QByteArray bytes;
    for (const QJsonValue& f : QJsonDocument::fromJson(QByteArray::fromStdString(largest.out)).object().value("files").toArray())
        if (f.toObject().contains("pathBytes"))
            bytes = QByteArray::fromBase64(f.toObject().value("pathBytes").toString().toLatin1());
    EXPECT_EQ(bytes, QByteArray("caf\xff/x\xfe"));
}

// Nesting deepest in JSON (a parser that recursed would overflow): counts depth, no tree.
struct DepthCount : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DepthCount> {
    int depth = 0, deepest = 0;
    bool StartObject() { deepest = std::max(deepest, ++depth); return true; }
    bool EndObject(rapidjson::SizeType) { --depth; return true; }
    bool Default() { return true; }
};

// A chain of 150,000 folders prints as JSON: nothing in the output recurses per level.
TEST(Tool, AChainOf150000FoldersPrintsAsJson)
{
    TempTree t;
    t.folder("top");
    t.chain("top", 150000, 1);
    const NativeOutcome r = runNative({ORBISIGHT_SCAN_BIN, "--json", t.at("top")});
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
    DepthCount depth;
    rapidjson::Reader reader;
    rapidjson::StringStream in(r.out.c_str());
    ASSERT_FALSE(reader.Parse<rapidjson::kParseIterativeFlag>(in, depth).IsError());
    // The document, the root and every level, but for the last few that are small enough to
    // be folded into their folder.
    EXPECT_GT(depth.deepest, 149'900);
    // Removed by rm, which goes as deep as the chain; the tree's own removal would not.
    EXPECT_EQ(runNative({"rm", "-rf", t.at("top")}).status, 0);
}

// Reading anything but a regular file of a plausible size is refused at once: a device
// never ends, a pipe may never answer, a huge file would be read whole into memory.
TEST(Tool, ReadRefusesWhatCannotBeAScanFile)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = dir.filePath(QStringLiteral("huge.obscan"));
    {
        QFile f(huge);   // a scan file's start, then a sparse hole far past any real scan
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1SBO", 4);
        ASSERT_TRUE(f.resize(std::int64_t(64) << 30));
    }
    struct Case { QString file; const char* why; };
    const Case cases[] = {
        {QStringLiteral("/dev/zero"), "not a regular file"},
        {fifo, "not a regular file"},
        {dir.path(), "not a regular file"},
        {huge, "larger than any scan file"},
    };
#ifdef __SANITIZE_ADDRESS__
    const QStringList guard;   // the sanitizer reserves more address space than any cap allows
#else
    const QStringList guard = limited("--as=2000000000");   // a reader that grows stops here
#endif
    for (const Case& c : cases) {
        const Outcome r = run({QStringLiteral("--read"), c.file}, guard);
        EXPECT_EQ(r.status, 1) << c.file.toStdString();
        EXPECT_TRUE(r.err.contains(c.why)) << r.err.constData();
        EXPECT_TRUE(r.out.isEmpty());
    }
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

QByteArray contents(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A save that cannot be made says why and exits 1, and the scan saved before stays whole:
// a store on a full disk, and a data folder the user may not write in.
TEST(Tool, ASaveThatFailsSaysWhyExitsOneAndKeepsTheOldScan)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a tmpfs and dropping privileges need root";
    TempTree t;
    t.folder("etc");
    t.file("etc/hostname", 5000);
    const QString scanned = QString::fromStdString(t.at("etc"));
    const QStringList args{QStringLiteral("--save"), QStringLiteral("--quiet"), scanned};

    SmallTmpfs disk(256 * 1024);
    ASSERT_TRUE(disk.mounted());
    ASSERT_EQ(run(args, {}, disk.path()).status, 0);
    const QString folder = disk.path() + QStringLiteral("/Orbisight/Scans");
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    std::map<QString, QByteArray> before;
    for (const QString& name : files)
        before[name] = contents(folder + "/" + name);
    ASSERT_TRUE(disk.fill(0));
    const Outcome full = run(args, {}, disk.path());
    EXPECT_EQ(full.status, 1);
    EXPECT_TRUE(full.err.contains("could not save the scan of " + scanned.toUtf8() + ": No space left on device"))
        << full.err.constData();
    EXPECT_EQ(full.err.count("No space left on device"), 1) << full.err.constData();   // said once
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name).join(' ').toStdString(), files.join(' ').toStdString());
    for (const auto& [name, bytes] : before)
        EXPECT_TRUE(contents(folder + "/" + name) == bytes) << name.toStdString();

    QTemporaryDir home;   // root's, so nobody cannot make the store's folder in it
    ::chmod(home.path().toLocal8Bit().constData(), 0755);
    const Outcome locked = run(args, unprivileged(), home.path());
    EXPECT_EQ(locked.status, 1);
    EXPECT_TRUE(locked.err.contains(": Permission denied")) << locked.err.constData();
}

// The index is changed under a lock: eight saves into one store at once keep all eight.
TEST(Tool, SavesRunningAtOnceKeepEachOthersEntries)
{
    constexpr int runs = 8;
    TempTree t;
    QTemporaryDir data;
    std::vector<std::unique_ptr<QProcess>> saves;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    for (int i = 0; i < runs; ++i) {
        const std::string name = "folder" + std::to_string(i);
        t.folder(name);
        t.file(name + "/f", 1000);
    }
    for (int i = 0; i < runs; ++i) {
        auto& p = saves.emplace_back(std::make_unique<QProcess>());
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(ORBISIGHT_SCAN_BIN),
                 {QStringLiteral("--save"), QStringLiteral("--quiet"),
                  QString::fromStdString(t.at("folder" + std::to_string(i)))});
    }
    for (auto& p : saves) {
        ASSERT_TRUE(p->waitForFinished(300000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().constData();
    }
    const QJsonArray entries =
        QJsonDocument::fromJson(contents(data.path() + QStringLiteral("/Orbisight/Scans/index.json"))).array();
    QStringList paths;
    for (const QJsonValue& e : entries)
        paths << QFileInfo(e.toObject().value("path").toString()).fileName();
    paths.sort();
    EXPECT_EQ(paths.join(' ').toStdString(),
              "folder0 folder1 folder2 folder3 folder4 folder5 folder6 folder7");
}

TEST(Tool, InterruptCancelsTheWalkWithStatus130)
{
    QProcess p;
    p.start(QStringLiteral(ORBISIGHT_SCAN_BIN), {QStringLiteral("--quiet"), QStringLiteral("--threads"),
                                                 QStringLiteral("1"), QStringLiteral("/")});
    ASSERT_TRUE(p.waitForStarted());
    // Interrupt only once the scan has begun (its first helper thread exists), however slowly
    // a loaded machine starts the program: a signal before main would only test the kernel.
    const QString status = QStringLiteral("/proc/%1/status").arg(p.processId());
    for (int i = 0; i < 600 && contents(status).contains("\nThreads:\t1\n"); ++i)
        QThread::msleep(50);
    QThread::msleep(300);
    ::kill(pid_t(p.processId()), SIGINT);
    p.waitForFinished(60000);
    if (p.exitCode() == 0)
        GTEST_SKIP() << "the walk of / finished before the interrupt";
    EXPECT_EQ(p.exitCode(), 130);
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
}

// With HOME unset a save goes to the home the password database names, as the window's
// do, never to "/.local". That home is a fresh tmpfs in a mount namespace of the child's
// own: the real home stays untouched, and the mount goes with the child however it ends.
TEST(Tool, WithoutHomeASaveGoesToTheUsersHomeFromThePasswordDatabase)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting over the home folder needs root";
    const passwd* pw = ::getpwuid(::geteuid());
    ASSERT_TRUE(pw && pw->pw_dir && *pw->pw_dir);
    TempTree t;
    t.folder("kept");
    t.file("kept/f", 5000);
    const QString scanned = QString::fromStdString(t.at("kept"));
    const QString file = ScanStore::fileName(scanned);
    const QString stray = QStringLiteral("/.local/share/Orbisight/Scans/") + file;

    // Checked inside the namespace: outside it the tmpfs is not there.
    const QString script = QStringLiteral(R"(
mount -t tmpfs -o size=4m,mode=0700 home "$1" || exit 3
env -u HOME -u XDG_DATA_HOME -u XDG_CONFIG_HOME "$2" --save --quiet "$3" >/dev/null || exit 4
for f in "$4" index.json; do
  test -s "$1/.local/share/Orbisight/Scans/$f" || { echo "no $f in $1/.local/share/Orbisight/Scans"; exit 5; }
done)");
    QProcess p;
    p.start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("--"), QStringLiteral("sh"),
                                        QStringLiteral("-c"), script, QStringLiteral("sh"),
                                        QString::fromLocal8Bit(pw->pw_dir), QStringLiteral(ORBISIGHT_SCAN_BIN),
                                        scanned, file});
    ASSERT_TRUE(p.waitForFinished(300000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().constData() << p.readAllStandardError().constData();
    EXPECT_FALSE(QFileInfo::exists(stray));
    QFile::remove(stray);   // a stray save of the tool's is not left behind on the machine
}

// Two saved scans of a folder, with 5 MB added in one folder, 3 MB removed from another and
// a new folder between them: --changes reports exactly those, to the byte.
TEST(Tool, ChangesReportWhatGrewAndShrankBetweenTheTwoNewestScans)
{
    TempTree t;
    for (const char* f : {"grow", "shrink", "stay"})
        t.folder(f);
    t.file("grow/a", 1000000);
    t.file("shrink/keep", 1000000);
    t.file("shrink/old", 3000000);
    t.file("stay/s", 100000);
    t.folder("drop");
    t.file("drop/x", 700000);
    t.file("drop/y", 600000);
    QTemporaryDir data;
    const QString root = QString::fromStdString(t.root());
    const auto allocated = [&](const char* relative) {
        struct stat st {};
        ::lstat(t.at(relative).c_str(), &st);
        return std::int64_t(st.st_blocks) * 512;
    };
    const auto save = [&] { ASSERT_EQ(run({"--save", "--quiet", root}, {}, data.path()).status, 0); };
    save();
    const Outcome one = run({"--changes", root}, {}, data.path());
    EXPECT_EQ(one.status, 1);
    EXPECT_TRUE(one.err.contains("only one saved scan")) << one.err.constData();

    const std::int64_t rootBefore = duBytes(root), growBefore = duBytes(root + "/grow"), shrinkBefore = duBytes(root + "/shrink");
    const std::int64_t old = allocated("shrink/old"), dropBefore = duBytes(root + "/drop");
    t.file("grow/new", 5000000);
    ASSERT_EQ(::unlink(t.at("drop/x").c_str()), 0);
    ASSERT_EQ(::unlink(t.at("drop/y").c_str()), 0);
    ASSERT_EQ(::rmdir(t.at("drop").c_str()), 0);
    ASSERT_EQ(::unlink(t.at("shrink/old").c_str()), 0);
    t.folder("fresh");
    t.file("fresh/f", 2000000);
    save();

    const Outcome r = run({"--changes", "--json", root}, {}, data.path());
    ASSERT_EQ(r.status, 0) << r.err.constData();
    const QJsonObject o = json(r);
    EXPECT_EQ(o.value("path").toString(), root);
    EXPECT_EQ(o.value("before").toObject().value("size").toInteger(), rootBefore);
    EXPECT_EQ(o.value("after").toObject().value("size").toInteger(), duBytes(root));
    EXPECT_FALSE(o.value("before").toObject().value("date").toString().isEmpty());
    struct Change {
        std::int64_t before, after;
        QString status;
        bool operator==(const Change&) const = default;
    };
    std::map<QString, Change> seen;
    std::int64_t lastDelta = std::numeric_limits<std::int64_t>::max();
    for (const QJsonValue& v : o.value("changes").toArray()) {
        const QJsonObject c = v.toObject();
        const std::int64_t delta = c.value("delta").toInteger();
        EXPECT_EQ(delta, c.value("after").toInteger() - c.value("before").toInteger());
        EXPECT_LE(std::abs(delta), lastDelta);   // the largest change first
        lastDelta = std::abs(delta);
        seen[c.value("path").toString()] = {c.value("before").toInteger(), c.value("after").toInteger(), c.value("status").toString()};
    }
    const std::map<QString, Change> expected{
        {"grow", {growBefore, duBytes(root + "/grow"), "grown"}},
        {"grow/new", {0, allocated("grow/new"), "new"}},
        {"shrink", {shrinkBefore, duBytes(root + "/shrink"), "shrunk"}},
        {"shrink/old", {old, 0, "gone"}},
        {"fresh", {0, duBytes(root + "/fresh"), "new"}},
        {"fresh/f", {0, allocated("fresh/f"), "new"}},
        {"drop", {dropBefore, 0, "gone"}},   // one entry for the folder and all it held
    };
    EXPECT_EQ(seen, expected);

    const Outcome top = run({"--changes", "--top", "1", root}, {}, data.path());
    ASSERT_EQ(top.status, 0) << top.err.constData();
    EXPECT_EQ(top.out.count('\n'), 2) << top.out.constData();   // the total and the largest change
    EXPECT_TRUE(top.out.contains("grow")) << top.out.constData();

    // A previous scan whose file was cut short is not compared, and the report says why.
    QDirIterator previous(data.path(), {"*.previous"}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(previous.hasNext());
    QFile cut(previous.next());
    ASSERT_TRUE(cut.resize(cut.size() / 2));
    const Outcome damaged = run({"--changes", root}, {}, data.path());
    EXPECT_EQ(damaged.status, 1);
    EXPECT_TRUE(damaged.err.contains("its previous file is damaged")) << damaged.err.constData();
}

// Scans by other rules are not compared: what one left out is no shrinkage.
TEST(Tool, ChangesRefuseScansByOtherRules)
{
    struct Case {
        const char* what;
        std::vector<QString> rules;
        const char* says;
    };
    const Case cases[] = {
        {"an exclusion", {"--exclude", "big"}, "no comparison: the previous scan left out other items"},
        {"apparent sizes", {"--apparent-size"}, "no comparison: the previous scan measured disk usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree t;
        t.file("big", 3000000);
        t.file("small", 100000);
        QTemporaryDir data;
        const QString root = QString::fromStdString(t.root());
        ASSERT_EQ(run({"--save", "--quiet", root}, {}, data.path()).status, 0);
        QStringList second{"--save", "--quiet"};
        for (const QString& r : c.rules)
            second << r;
        second << root;
        ASSERT_EQ(run(second, {}, data.path()).status, 0);
        const Outcome r = run({"--changes", root}, {}, data.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.constData();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.constData();
    }
}

// Programs saving the same folder at once each make the scan before theirs its previous one,
// in turn under the lock: one entry stays, with one previous scan whose file is the only
// one kept, and the two compare.
TEST(Tool, SavesOfOneFolderAtOnceKeepOneGenerationOfHistory)
{
    constexpr int runs = 6;
    TempTree t;
    t.file("f", 200000);
    QTemporaryDir data;
    const QString root = QString::fromStdString(t.root());
    ASSERT_EQ(run({"--save", "--quiet", root}, {}, data.path()).status, 0);
    std::vector<std::unique_ptr<QProcess>> saves;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    for (int i = 0; i < runs; ++i) {
        auto& p = saves.emplace_back(std::make_unique<QProcess>());
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(ORBISIGHT_SCAN_BIN), {QStringLiteral("--save"), QStringLiteral("--quiet"), root});
    }
    for (auto& p : saves) {
        ASSERT_TRUE(p->waitForFinished(300000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().constData();
    }
    const QString folder = data.path() + QStringLiteral("/Orbisight/Scans");
    const QJsonArray entries = QJsonDocument::fromJson(contents(folder + QStringLiteral("/index.json"))).array();
    ASSERT_EQ(entries.size(), 1);
    const QString previous = entries[0].toObject().value("previous").toObject().value("file").toString();
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.previous")}, QDir::Files), QStringList{previous});
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.obscan")}, QDir::Files).size(), 1);
    const Outcome changes = run({"--changes", "--json", root}, {}, data.path());
    ASSERT_EQ(changes.status, 0) << changes.err.constData();
    EXPECT_TRUE(json(changes).value("changes").toArray().isEmpty());   // nothing changed on disk
}
