// `orbisight-scan --export` and `--import` against the real clients of the format: ncdu and
// gdu read what we write, we read what they write, and all agree with du and with a scan.
#include "BindMount.h"
#include "NativeCommand.h"
#include "SmallTmpfs.h"
#include "TempTree.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string tool = ORBISIGHT_SCAN_BIN;
const std::string badName = "bad\xff" "name";

bool installed(const char* program)
{
    return runNative({"sh", "-c", std::string("command -v ") + program}).status == 0;
}

// Runs without privileges where root would read folders of mode 000.
std::vector<std::string> unprivileged(std::vector<std::string> command)
{
    if (::geteuid() != 0)
        return command;
    std::vector<std::string> full{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    full.insert(full.end(), command.begin(), command.end());
    return full;
}

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void spew(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The first number of a line such as du's "122880\tpath" or gdu's "   122880 path".
std::int64_t leadingNumber(const std::string& line)
{
    return std::stoll(line.substr(line.find_first_not_of(' ')));
}

QJsonObject json(const NativeOutcome& r)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
}

// A file, a hard link to it in another folder, a large file whose name is not UTF-8, small
// files that fold, an empty folder, a link, a folder nobody but root can open and one whose
// names can be listed but whose entries cannot be examined.
void makeFixture(const TempTree& t)
{
    t.file("big", 100000);
    t.folder("sub");
    t.hardLink("big", "sub/link");
    t.file("sub/small", 10);
    t.file(badName, 70000);
    t.folder("empty");
    t.folder("deep");
    t.folder("deep/er");
    t.file("deep/er/f", 3000);
    t.symlink("big", "lnk");
    t.folder("locked");
    t.file("locked/hidden", 5000);
    ::chmod(t.at("locked").c_str(), 0);
    t.folder("listonly");
    t.file("listonly/a", 100000);
    ::chmod(t.at("listonly").c_str(), 0444);
}

// What an unprivileged user exports of the fixture, in `folder`.
std::string exportFixture(const TempTree& t, const QTemporaryDir& folder)
{
    const NativeOutcome r = runNative(unprivileged({tool, "--export", "-", t.root()}));
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string file = folder.filePath(QStringLiteral("ours.json")).toStdString();
    spew(file, r.out);
    return file;
}

TEST(ExportTool, NcduReadsBackWhatWeWrite)
{
    if (!installed("ncdu"))
        GTEST_SKIP() << "ncdu is not installed";
    TempTree t;
    makeFixture(t);
    QTemporaryDir out;
    const std::string ours = exportFixture(t, out);
    const std::string theirs = out.filePath(QStringLiteral("theirs.json")).toStdString();
    const NativeOutcome ncdu = runNative({"ncdu", "--ignore-config", "-f", ours, "-o", theirs});
    ASSERT_EQ(ncdu.status, 0) << ncdu.err;
    EXPECT_NE(slurp(theirs).find("\"" + badName + "\""), std::string::npos) << "the name's bytes came back changed";

    // The scan, the import of our export and the import of ncdu's re-export: the same tree.
    const QJsonObject scan = json(runNative(unprivileged({tool, "--json", t.root()})));
    const QJsonObject fromOurs = json(runNative({tool, "--json", "--import", ours}));
    const QJsonObject fromTheirs = json(runNative({tool, "--json", "--import", theirs}));
    ASSERT_FALSE(scan.isEmpty());
    EXPECT_EQ(fromOurs.value("root"), scan.value("root"));
    EXPECT_EQ(fromTheirs.value("root"), scan.value("root"));
    EXPECT_EQ(fromTheirs.value("unreadable").toInt(), 2);
    EXPECT_EQ(fromOurs.value("path"), scan.value("path"));
}

TEST(ExportTool, GduTotalsOurExportAsDuDoes)
{
    if (!installed("gdu"))
        GTEST_SKIP() << "gdu is not installed";
    TempTree t;
    makeFixture(t);
    QTemporaryDir out;
    const std::string ours = exportFixture(t, out);
    const NativeOutcome gdu = runNative({"gdu", "-n", "-s", "--no-prefix", "-f", ours});
    ASSERT_EQ(gdu.status, 0) << gdu.err;
    const NativeOutcome du = runNative(unprivileged({"du", "-sxB1", t.root()}));
    const std::int64_t ourTotal = json(runNative({tool, "--json", "--import", ours})).value("size").toInteger();
    EXPECT_EQ(leadingNumber(gdu.out), ourTotal);
    EXPECT_EQ(leadingNumber(du.out), ourTotal);
}

// The folders' own allocation: gdu's exports leave it out.
std::int64_t folderBytes(const std::string& root)
{
    const NativeOutcome find = runNative({"find", root, "-xdev", "-type", "d", "-printf", "%b\n"});
    std::int64_t blocks = 0;
    std::istringstream lines(find.out);
    for (std::int64_t b = 0; lines >> b;)
        blocks += b;
    return blocks * 512;
}

TEST(ExportTool, TheirExportsImportToTheScanTotal)
{
    TempTree t;
    makeFixture(t);
    ::chmod(t.at("locked").c_str(), 0755);   // they run as root here and read everything
    ::chmod(t.at("listonly").c_str(), 0755);
    QTemporaryDir out;
    const std::int64_t scanned = json(runNative({tool, "--json", t.root()})).value("size").toInteger();
    ASSERT_GT(scanned, 0);
    if (installed("ncdu")) {
        const std::string file = out.filePath(QStringLiteral("ncdu.json")).toStdString();
        ASSERT_EQ(runNative({"ncdu", "--ignore-config", "-x", "-o", file, t.root()}).status, 0);
        EXPECT_EQ(json(runNative({tool, "--json", "--import", file})).value("size").toInteger(), scanned);
    }
    if (installed("gdu")) {
        const std::string file = out.filePath(QStringLiteral("gdu.json")).toStdString();
        ASSERT_EQ(runNative({"gdu", "-n", "-x", "-o", file, t.root()}).status, 0);
        // gdu writes no size for folders and marks only the second name of a hard-linked
        // file, so its export holds less and the linked file twice; read as it is written.
        EXPECT_EQ(json(runNative({tool, "--json", "--import", file})).value("size").toInteger(),
                  scanned - folderBytes(t.root()) + 102400);
    }
}

TEST(ExportTool, LeavesOutOtherDisksAsNcduDoes)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting needs root";
    TempTree t;
    t.file("big", 100000);
    t.folder("mnt");
    SmallTmpfs disk(1 << 20);
    BindMount mount(disk.path().toStdString(), t.at("mnt"));
    ASSERT_TRUE(disk.mounted() && mount.mounted());
    std::ofstream(t.at("mnt/inside"), std::ios::binary) << std::string(200000, 'x');
    const NativeOutcome r = runNative({tool, "--export", "-", t.root()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(R"({"name":"mnt","excluded":"otherfs"})"), std::string::npos) << r.out;
    QTemporaryDir out;
    const std::string ours = out.filePath(QStringLiteral("ours.json")).toStdString();
    spew(ours, r.out);
    const std::int64_t du = leadingNumber(runNative({"du", "-sxB1", t.root()}).out);
    EXPECT_EQ(json(runNative({tool, "--json", "--import", ours})).value("size").toInteger(), du);
    if (installed("gdu"))
        EXPECT_EQ(leadingNumber(runNative({"gdu", "-n", "-s", "--no-prefix", "-f", ours}).out), du);
}

TEST(ExportTool, AFailedExportLeavesTheFileAsItWas)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting needs root";
    TempTree t;
    t.file("big", 1 << 20);
    SmallTmpfs disk(256 * 1024);
    ASSERT_TRUE(disk.mounted());
    const std::string file = disk.path().toStdString() + "/scan.json";
    spew(file, "old");
    ASSERT_TRUE(disk.fill(0));
    struct Case {
        const char* what;
        std::string path;
        int status;
    };
    for (const Case& c : {Case{"disk full", t.root(), 1}, Case{"no such folder", t.at("missing"), 2}}) {
        const NativeOutcome r = runNative({tool, "--export", file, c.path});
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        EXPECT_FALSE(r.err.empty()) << c.what;
        EXPECT_EQ(slurp(file), "old") << c.what;
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << c.what << ": a temporary file was left";
    }
}

TEST(ExportTool, ImportRefusesABadFileByNameAndReadsStandardInput)
{
    QTemporaryDir out;
    const std::string bad = out.filePath(QStringLiteral("bad.json")).toStdString();
    spew(bad, R"([1,2,{},[{"name":"/r"},{"name":"..","dsize":1}]])");
    const NativeOutcome refused = runNative({tool, "--import", bad});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(bad), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("\"..\""), std::string::npos) << refused.err;
    EXPECT_TRUE(refused.out.empty());

    const std::string good = out.filePath(QStringLiteral("good.json")).toStdString();
    spew(good, R"([1,0,{"timestamp":1700000000},[{"name":"/r","dsize":4096},{"name":"f","dsize":100000}]])");
    const NativeOutcome piped = runNative({"sh", "-c", "\"$0\" --json --import - < \"$1\"", tool, good});
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(json(piped).value("size").toInteger(), 104096);
    EXPECT_EQ(json(piped).value("path").toString(), QStringLiteral("/r"));
}

// --export writes a regular file or standard output, never anything else that has the name:
// as root, replacing /dev/null would leave a regular file where the device was.
TEST(ExportTool, OnlyARegularFileIsReplaced)
{
    TempTree t;
    t.file("data", 100000);
    t.folder("folder");
    t.symlink("data", "link");
    ASSERT_EQ(::mkfifo(t.at("fifo").c_str(), 0600), 0);
    struct Case { std::string path; mode_t type; const char* says; };
    const Case cases[] = {
        {"/dev/null", S_IFCHR, "a device"},
        {t.at("fifo"), S_IFIFO, "a pipe"},
        {t.at("link"), S_IFLNK, "a symbolic link"},
        {t.at("folder"), S_IFDIR, "a folder"},
    };
    for (const Case& c : cases) {
        const NativeOutcome r = runNative({tool, "--quiet", "--export", c.path, t.at("folder")});
        EXPECT_EQ(r.status, 1) << c.path;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.path << ": " << r.err;
        struct stat st {};
        ASSERT_EQ(::lstat(c.path.c_str(), &st), 0) << c.path;
        EXPECT_EQ(st.st_mode & S_IFMT, c.type) << c.path << " was replaced";
    }
    EXPECT_EQ(slurp(t.at("data")).size(), 100000u);

    // A regular file is replaced, and standard output written.
    const NativeOutcome replaced = runNative({tool, "--quiet", "--export", t.at("data"), t.at("folder")});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_TRUE(slurp(t.at("data")).starts_with("[1,2,"));
    const NativeOutcome out = runNative({tool, "--quiet", "--export", "-", t.at("folder")});
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_TRUE(out.out.starts_with("[1,2,"));
}

// --export and --import take a file's name as its bytes: "exp\xff" is not "exp\uFFFD".
TEST(ExportTool, AFileNameThatIsNotUtf8IsUsedAsItsBytes)
{
    TempTree t;
    t.folder("tree");
    t.file("tree/f", 100000);
    const std::string file = t.at("exp\xff.json");
    const NativeOutcome exported = runNative({tool, "--quiet", "--export", file, t.at("tree")});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_TRUE(slurp(file).starts_with("[1,2,"));
    const NativeOutcome imported = runNative({tool, "--json", "--import", file});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(json(imported).value("size").toInteger(), duBytes(t.at("tree")));
}

// Every file of a folder with its bytes, to see that nothing in it changed.
std::map<QString, QByteArray> snapshot(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile f(folder + QLatin1Char('/') + name);
        f.open(QIODevice::ReadOnly);
        files[name] = f.readAll();
    }
    return files;
}

// An import kept with --save is listed as a scan of the export's root, dated by the export;
// a file refused with --save leaves the store as it was.
TEST(ExportTool, ASavedImportIsListedUnderItsRootAndDate)
{
    QTemporaryDir data, out;
    const std::string env = "XDG_DATA_HOME=" + data.path().toStdString();
    const std::string good = out.filePath(QStringLiteral("good.json")).toStdString();
    spew(good, R"([1,2,{"timestamp":1700000000},[{"name":"/srv/data","dsize":4096},{"name":"f","dsize":100000}]])");
    const NativeOutcome saved = runNative({"env", env, tool, "--save", "--quiet", "--import", good});
    ASSERT_EQ(saved.status, 0) << saved.err;

    const QString folder = data.path() + QStringLiteral("/Orbisight/Scans");
    QFile index(folder + QStringLiteral("/index.json"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QJsonArray entries = QJsonDocument::fromJson(index.readAll()).array();
    ASSERT_EQ(entries.size(), 1);
    const QJsonObject entry = entries[0].toObject();
    EXPECT_EQ(entry.value("path").toString(), QStringLiteral("/srv/data"));
    // The index counts seconds from 2001-01-01.
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(reference.addSecs(qint64(entry.value("date").toDouble())).toSecsSinceEpoch(), 1700000000);
    EXPECT_EQ(entry.value("size").toInteger(), 104096);
    // Marked as imported, as the window marks what it opens, so that nothing of it is acted on.
    EXPECT_EQ(entry.value("importedFrom").toString(), QStringLiteral("good.json"));

    const auto before = snapshot(folder);
    const std::string bad = out.filePath(QStringLiteral("bad.json")).toStdString();
    spew(bad, slurp(good).substr(0, 60));
    const NativeOutcome refused = runNative({"env", env, tool, "--save", "--quiet", "--import", bad});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(bad), std::string::npos) << refused.err;
    EXPECT_EQ(snapshot(folder), before);
}

} // namespace
