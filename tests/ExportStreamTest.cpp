// The stream reader: a tree built from a program's stream as it comes, the same as a walk
// for every program the server's shell may pick, and nothing at all from a stream that is
// cut short, garbled, too deep or stopped.
#include "support/ExportBytes.h"
#include "Model/interchange/ExportWriter.h"
#include "Model/interchange/FindRecords.h"
#include "Model/interchange/RemoteCommand.h"
#include "Model/interchange/StreamScan.h"
#include "Model/tree/FSNode.h"

#include "NativeCommand.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <QFile>

#include <chrono>
#include <fstream>
#include <random>
#include <sys/mman.h>
#include <thread>

namespace {

std::int64_t findCount(const std::string& path)
{
    return std::int64_t(runNative({"find", path, "-xdev", "-printf", "x"}).out.size());
}

// A folder for PATH holding only the programs named (as links), the shell's helpers beside them.
struct ProgramsOnly {
    TempTree dir;
    explicit ProgramsOnly(const std::vector<std::string>& programs)
    {
        for (const char* helper : {"/bin/sh", "/usr/bin/id"})
            dir.symlink(helper, std::string(std::strrchr(helper, '/') + 1));
        for (const std::string& p : programs)
            dir.symlink(p.starts_with('/') ? p : "/usr/bin/" + p, p.starts_with('/') ? "orbisight-scan" : p);
    }
    std::string path() const { return dir.root(); }
};

// The server's probing line run by this machine's shell, with `programs` as all it has.
StreamChild::Command probing(const std::string& folder, const ProgramsOnly& programs, const ScanRules& rules = {})
{
    return {{"sh", "-c", RemoteCommand::probeScript(rules), "orbisight", folder}, {"PATH=" + programs.path()}, true};
}

// A fixture with what trips a reader: hard links inside and across folders, names with a
// space, a quote and a newline, small and large files, an empty folder.
void awkwardTree(const TempTree& t)
{
    t.folder("photos");
    t.folder("photos/2024");
    for (int i = 0; i < 30; ++i)
        t.file("photos/2024/p" + std::to_string(i), std::size_t(1000 * i + 10));
    t.file("photos/big", 300000);
    t.hardLink("photos/big", "linked-big");
    t.file("small", 100);
    t.hardLink("small", "photos/small-again");
    t.folder("odd name 'quoted'\nline");
    t.file("odd name 'quoted'\nline/inside", 70000);
    t.folder("empty");
}

StreamScan::Outcome scanWith(const std::string& folder, const std::vector<std::string>& programs)
{
    ProgramsOnly only(programs);
    StreamScan scan(probing(folder, only), ExportStream::Format::announced);
    return scan.run();
}

// A stream that `sh -c` writes, announced as `program` would be.
StreamChild::Command writing(const std::string& shellLine)
{
    return {{"sh", "-c", shellLine}, {}, true};
}

std::string file(const TempTree& t, const std::string& name, const std::string& bytes)
{
    std::ofstream(t.at(name), std::ios::binary) << bytes;
    return t.at(name);
}

} // namespace

TEST(ExportStream, EveryProgramGivesDuTotalAndFindCount)
{
    TempTree t;
    awkwardTree(t);
    const std::string real = t.root();
    struct Case {
        std::vector<std::string> programs;
        const char* announced;
    };
    const Case cases[] = {
        {{ORBISIGHT_SCAN_BIN, "ncdu", "find"}, "orbisight-scan"},
        {{"ncdu", "gdu", "find"}, "ncdu"},
        {{"gdu", "find"}, "find"},
        {{"find"}, "find"},
        {{"gdu"}, "gdu"},
    };
    for (const Case& c : cases) {
        const StreamScan::Outcome out = scanWith(real, c.programs);
        ASSERT_TRUE(out.imported) << c.announced << ": " << out.error.toStdString();
        ASSERT_TRUE(out.announced);
        EXPECT_EQ(out.announced->program.toStdString(), c.announced);
        EXPECT_EQ(out.announced->root, real);
        const FSNode* root = out.imported->tree->root();
        EXPECT_EQ(root->rawName(), real) << c.announced;
        // gdu's export has no folder sizes and an unmarked first name of a linked file: it is
        // the last resort, read but not du's total.
        if (std::string(c.announced) == "gdu")
            continue;
        EXPECT_EQ(root->size(), duBytes(real)) << c.announced;
        EXPECT_EQ(root->itemCount(), findCount(real)) << c.announced;
    }
}

namespace {

// The export the entries of a stream make, told to the writer a local export uses.
std::string exportOfStream(const std::string& folder, const std::vector<std::string>& programs, const ScanRules& rules = {})
{
    ProgramsOnly only(programs);
    StreamScan scan(probing(folder, only, rules), ExportStream::Format::announced, rules);
    ExportWriter writer("/tmp");
    scan.setSink(&writer);
    const StreamScan::Outcome out = scan.run();
    EXPECT_TRUE(out.imported) << out.error.toStdString();
    const int fd = ::memfd_create("export", MFD_CLOEXEC);
    EXPECT_FALSE(writer.writeTo(fd, {"test", 1700000000}));
    std::string bytes(std::size_t(::lseek(fd, 0, SEEK_END)), '\0');
    EXPECT_EQ(::pread(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
    ::close(fd);
    return bytes;
}


std::string withoutMeta(const std::string& exported) { return exported.substr(exported.find('\n')); }

} // namespace

// Written again from a stream, our own export is the same entry for entry (the rules' left-out
// folders included), and every program's stream makes an export of du's total and find's count.
TEST(ExportStream, AStreamsEntriesMakeTheExportALocalWalkMakes)
{
    TempTree t;
    awkwardTree(t);
    t.symlink("small", "link");
    for (const std::vector<std::string> excluded : {std::vector<std::string>{}, std::vector<std::string>{"photos"}}) {
        std::vector<std::string> args{ORBISIGHT_SCAN_BIN, "--export", "-"};
        ScanRules rules;
        for (const std::string& e : excluded) {
            args.insert(args.end(), {"--exclude", e});
            rules.excludes.push_back(e);
        }
        args.push_back(t.root());
        const NativeOutcome local = runNative(args);
        ASSERT_EQ(local.status, 0) << local.err;
        EXPECT_EQ(withoutMeta(exportOfStream(t.root(), {ORBISIGHT_SCAN_BIN}, rules)), withoutMeta(local.out));
    }
    for (const std::string program : {"ncdu", "find"}) {
        const ExportReader::Result back = readExportBytes(exportOfStream(t.root(), {program}));
        ASSERT_TRUE(back.imported) << program << ": " << back.error.toStdString();
        EXPECT_EQ(back.imported->tree->root()->rawName(), t.root());
        EXPECT_EQ(back.imported->tree->root()->size(), duBytes(t.root())) << program;
        EXPECT_EQ(back.imported->tree->root()->itemCount(), findCount(t.root())) << program;
    }
}

TEST(ExportStream, FindRecordsFollowTheScanRules)
{
    TempTree t;
    awkwardTree(t);
    ScanRules rules;
    rules.excludes = {"photos"};
    ProgramsOnly only({"find"});
    StreamScan scan(probing(t.root(), only, rules), ExportStream::Format::announced, rules);
    const StreamScan::Outcome out = scan.run();
    ASSERT_TRUE(out.imported) << out.error.toStdString();
    const NativeOutcome du = runNative({"du", "-sxB1", "--exclude=photos", t.root()});
    EXPECT_EQ(out.imported->tree->root()->size(), std::stoll(du.out));
    for (const FSNode* child : out.imported->tree->root()->children())
        EXPECT_NE(child->rawName(), "photos");
}

TEST(ExportStream, BrokenStreamsAreRefusedWhole)
{
    TempTree t;
    t.folder("a");
    t.file("a/f", 100000);
    const std::string root = t.root();
    // A complete export and a complete listing, to be cut and garbled.
    const std::string json = runNative({ORBISIGHT_SCAN_BIN, "--quiet", "--export", "-", root}).out;
    ASSERT_GT(json.size(), 50u);
    const std::string header = "find" + std::string(1, '\0') + root + std::string(1, '\0') + "me" + std::string(1, '\0');
    const std::string listing = runNative({"sh", "-c", "find \"$1\" -xdev -printf " + RemoteCommand::quoted(FindRecords::format)
                                                           + "; printf 'E\\0%d\\0' $?", "x", root}).out;
    const std::string jsonHeader = "ncdu" + header.substr(4);
    std::string deepJson = "[1,2,{},";
    for (int i = 0; i < 100000; ++i)
        deepJson += "[{\"name\":\"" + std::string(i == 0 ? root : "d") + "\"},";
    std::string deepFind;
    std::string path = root;
    deepFind += "d" + std::string(1, '\0') + "1" + std::string(1, '\0') + "1" + std::string(1, '\0') + "1"
              + std::string(1, '\0') + "8" + std::string(1, '\0') + "4096" + std::string(1, '\0') + path + std::string(1, '\0');
    // Its paths grow with its depth: past the deepest a scan holds is enough.
    for (int i = 0; i < ExportReader::maxDepth + 4; ++i) {
        path += "/d";
        deepFind += "d" + std::string(1, '\0') + "1" + std::string(1, '\0') + std::to_string(i + 2) + std::string(1, '\0')
                  + "1" + std::string(1, '\0') + "8" + std::string(1, '\0') + "4096" + std::string(1, '\0') + path + std::string(1, '\0');
    }
    std::mt19937 random(7);
    std::string noise(20000, '\0');
    for (char& c : noise)
        c = char(random());

    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"an export cut in the middle", jsonHeader + json.substr(0, json.size() / 2)},
        {"an export missing its last byte", jsonHeader + json.substr(0, json.size() - 2)},
        {"a listing without its closing record", header + listing.substr(0, listing.size() - 4)},
        {"a listing cut inside a record", header + listing.substr(0, listing.size() / 2 + 3)},
        {"random bytes after the announcement", jsonHeader + noise},
        {"random bytes as a listing", header + noise},
        {"random bytes instead of the announcement", noise},
        {"nothing at all", ""},
        {"an export nested 100,000 deep", jsonHeader + deepJson},
        {"a listing nested deeper than 4,096 levels", header + deepFind + "E" + std::string(1, '\0') + "0" + std::string(1, '\0')},
        {"something after the listing's end", header + listing + "f"},
    };
    for (const Case& c : cases) {
        const std::string name = file(t, "stream", c.bytes);
        StreamScan real({{"cat", name}, {}, true}, ExportStream::Format::announced);
        const StreamScan::Outcome out = real.run();
        EXPECT_FALSE(out.imported) << c.what;
        EXPECT_FALSE(out.error.isEmpty()) << c.what;
        EXPECT_FALSE(out.cancelled) << c.what;
    }
    // The same bytes whole are read: the refusals are of what is broken, not of the form.
    StreamScan whole({{"cat", file(t, "stream", header + listing)}, {}, true}, ExportStream::Format::announced);
    EXPECT_TRUE(whole.run().imported);
    StreamScan wholeJson({{"cat", file(t, "stream", jsonHeader + json)}, {}, true}, ExportStream::Format::announced);
    EXPECT_TRUE(wholeJson.run().imported);
}

TEST(ExportStream, SilenceIsSeenAndStopEndsTheProgram)
{
    TempTree t;
    // Announces a listing, sends one record, then hangs; the marker shows whether it was ended.
    const std::string marker = t.at("still-running");
    StreamScan scan(writing("printf 'find\\0/x\\0me\\0d\\0001\\0002\\0001\\0008\\0004096\\0/x\\0'; sleep 30; touch '" + marker + "'"),
                    ExportStream::Format::announced);
    StreamScan::Outcome out;
    std::thread reader([&] { out = scan.run(); });
    while (!scan.stalled(0.3))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(scan.counters().poll().items, 1);
    EXPECT_GT(scan.counters().poll().bytes, 20);
    scan.cancel();
    reader.join();
    EXPECT_TRUE(out.cancelled);
    EXPECT_FALSE(out.imported);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(marker)));
}

TEST(ExportStream, ProgressNamesTheFolderBeingRead)
{
    TempTree t;
    awkwardTree(t);
    const std::string json = runNative({ORBISIGHT_SCAN_BIN, "--quiet", "--export", "-", t.root()}).out;
    const std::int64_t entries = findCount(t.root());   // before the export is written beside them
    StreamScan scan({{"cat", file(t, "export", json)}, {}, true}, ExportStream::Format::exportJson);
    const StreamScan::Outcome out = scan.run();
    ASSERT_TRUE(out.imported) << out.error.toStdString();
    const StreamCounters::Poll poll = scan.counters().poll();
    EXPECT_EQ(poll.bytes, std::int64_t(json.size()));
    EXPECT_EQ(poll.items, entries);   // every entry, and not the metadata
    EXPECT_TRUE(poll.current.startsWith(QString::fromStdString(t.root()))) << poll.current.toStdString();
}

TEST(ExportStream, ProgramThatCannotStartOrFailsSaysWhy)
{
    StreamScan missing({{"no-such-program-here"}, {}, true}, ExportStream::Format::announced);
    const StreamScan::Outcome a = missing.run();
    EXPECT_FALSE(a.imported);
    EXPECT_TRUE(a.error.contains(QLatin1String("no-such-program-here"))) << a.error.toStdString();
    StreamScan failing(writing("echo 'Permission denied (publickey).' >&2; exit 255"), ExportStream::Format::announced);
    const StreamScan::Outcome b = failing.run();
    EXPECT_EQ(b.error, QStringLiteral("Permission denied (publickey)."));
    EXPECT_EQ(b.exitStatus, 255);
}
