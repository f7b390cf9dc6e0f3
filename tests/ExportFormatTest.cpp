// The JSON export format: what a sound file gives, that a damaged or hostile one is refused
// with a reason instead of crashing, hanging or exhausting memory, and that the writer's
// parallel streams come out in order.
#include "support/ExportBytes.h"
#include "Model/interchange/ExportReader.h"
#include "Model/interchange/ExportWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <utility>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace {


const FSNode* child(const FSNode& folder, std::string_view name)
{
    for (const FSNode* c : folder.children())
        if (c->rawName() == name)
            return c;
    return nullptr;
}

const std::string head = R"([1,2,{"progname":"t","progver":"1","timestamp":1700000000},)";

// A small export with every kind of entry: hard links, a folder left out, an unreadable
// folder, small items to fold and a name that is not UTF-8.
const std::string sample = head + "\n"
    R"([{"name":"/data","asize":4096,"dsize":4096,"dev":7},)" "\n"
    R"({"name":"big","asize":100000,"dsize":102400,"ino":5,"hlnkc":true,"nlink":2},)" "\n"
    R"([{"name":"sub","asize":4096,"dsize":4096,"mtime":3,"extra":{"a":[1,{"b":2}]}},)" "\n"
    R"({"name":"again","asize":100000,"dsize":102400,"ino":5,"hlnkc":true,"nlink":2},)" "\n"
    R"({"name":"tiny","asize":10,"dsize":4096}],)" "\n"
    R"([{"name":"locked","asize":4096,"dsize":4096,"read_error":true}],)" "\n"
    R"({"name":"mnt","excluded":"otherfs"},)" "\n"
    R"({"name":"bad)" "\xff" R"(name","asize":70000,"dsize":73728},)" "\n"
    R"({"name":"esc\u0001\"\\","dsize":512}]])" "\n";

TEST(ExportReader, BuildsTheFoldedTreeAWalkWould)
{
    const ExportReader::Result r = readExportBytes(sample);
    ASSERT_TRUE(r.imported) << r.error.toStdString();
    const FSNode& root = *r.imported->tree->root();
    EXPECT_EQ(root.rawName(), "/data");
    // Folders' own 3 × 4096, the linked file once, the small ones and the non-UTF-8 one.
    EXPECT_EQ(root.size(), 3 * 4096 + 102400 + 4096 + 73728 + 512);
    EXPECT_EQ(root.itemCount(), 1 + 1 + 3 + 1 + 1 + 1);   // the folder left out is not an item
    ASSERT_TRUE(child(root, "big"));
    ASSERT_TRUE(child(root, "bad\xffname"));
    EXPECT_FALSE(child(root, "mnt"));
    // sub holds the other name of the linked file (no bytes: "big" sorts first) and a small
    // file: kept though small, so that the name shows, as a walk keeps it.
    const FSNode* sub = child(root, "sub");
    ASSERT_TRUE(sub && child(*sub, "again"));
    EXPECT_EQ(child(*sub, "again")->size(), 0);
    EXPECT_TRUE(child(*sub, "again")->extraLink());
    EXPECT_FALSE(child(root, "big")->extraLink());
    EXPECT_EQ(r.imported->tree->hardLinks().at(5), "big");
    const FSNode* locked = child(root, "locked");
    ASSERT_TRUE(locked);
    EXPECT_TRUE(locked->unreadable());   // kept though small, so that it shows
    EXPECT_EQ(r.imported->unreadableFolders.total(), 1);
    EXPECT_EQ(root.smallCount(), 1);   // the escaped name
    ASSERT_TRUE(r.imported->date);
    EXPECT_EQ(r.imported->date->toSecsSinceEpoch(), 1700000000);
}

TEST(ExportReader, WrittenNamesReadBackAsTheSameBytes)
{
    for (const std::string name : {std::string("plain"), std::string("bad\xff\xfe"), std::string("ctl\x01\x1f\n\t"),
                                   std::string("q\"b\\s"), std::string("\xc3\xa9t\xc3\xa9"), std::string("del\x7f")}) {
        std::string doc = head + R"([{"name":"/r","dsize":0},{"name":)";
        ExportWriter::appendName(doc, name);
        doc += R"(,"dsize":100000}]])";
        const ExportReader::Result r = readExportBytes(doc);
        ASSERT_TRUE(r.imported) << r.error.toStdString();
        EXPECT_TRUE(child(*r.imported->tree->root(), name)) << name;
    }
}

struct Hostile {
    const char* what;
    std::string bytes;
    const char* says;   // part of the reason given
};

TEST(ExportReader, RefusesDamagedAndHostileFiles)
{
    const std::string root = R"([{"name":"/r","dsize":1},)";
    const std::string deep = [] {
        std::string s = head + R"([{"name":"/r"})";
        for (int i = 0; i < ExportReader::maxDepth + 5; ++i)
            s += R"(,[{"name":"d"})";
        return s;
    }();
    const Hostile cases[] = {
        {"empty", "", "empty"},
        {"not an array", R"({"a":1})", "not a JSON array"},
        {"major version 2", R"([2,0,{},[{"name":"/r"}]])", "major version 2"},
        {"version as text", R"(["1",2,{},[{"name":"/r"}]])", "not a number"},
        {"metadata not an object", R"([1,2,[],[{"name":"/r"}]])", "metadata"},
        {"root not a folder", head + R"({"name":"/r"}])", "root is not a folder"},
        {"no root", R"([1,2,{}])", "ends before its root"},
        {"second root", head + R"([{"name":"/r"}],[{"name":"/s"}]])", "second root"},
        {"trailing garbage", head + R"([{"name":"/r"}]] x)", "follows the end"},
        {"folder without info", head + root + "[]]]", "no info object"},
        {"folder starting with a folder", head + root + R"([[{"name":"a"}]]]])", "does not start with its info"},
        {"name with a slash", head + root + R"({"name":"a/b"}]])", "\"/\""},
        {"name dot", head + root + R"({"name":"."}]])", "\".\" or \"..\""},
        {"name dot dot", head + root + R"([{"name":".."}]]])", "\".\" or \"..\""},
        {"empty name", head + root + R"({"name":""}]])", "empty"},
        {"NUL in a name", head + root + R"({"name":"a\u0000b"}]])", "NUL"},
        {"raw NUL", head + root + std::string("{\"name\":\"a\0b\"}]]", 17), "not valid JSON"},
        {"no name", head + root + R"({"dsize":1}]])", "no name"},
        {"name too long", head + root + R"({"name":")" + std::string(5000, 'n') + R"("}]])", "longer than 4096"},
        {"name not text", head + root + R"({"name":5}]])", "not a string"},
        {"negative size", head + root + R"({"name":"a","dsize":-1}]])", "negative"},
        {"fractional size", head + root + R"({"name":"a","dsize":1.5}]])", "whole number"},
        {"size past 63 bits", head + root + R"({"name":"a","dsize":9223372036854775808}]])", "larger than"},
        {"sizes that overflow", head + root + R"({"name":"a","dsize":9223372036854775807},{"name":"b","dsize":9223372036854775807}]])",
         "add up"},
        {"nested too deep", deep, "deeper than 4096"},
        {"junk nested too deep", head + root + R"({"name":"a","x":)" + std::string(100000, '['), "deeper than 64"},
        {"a number among entries", head + root + "5]]", "neither an item nor a folder"},
        {"bad escape", head + root + R"({"name":"\x"}]])", "not valid JSON"},
        {"lone surrogate", head + root + R"({"name":"\ud800"}]])", "not valid JSON"},
        {"two files of one name", head + root + R"({"name":"a"},{"name":"a"}]])", "two entries named “a”"},
        {"a file and a folder of one name", head + root + R"({"name":"a"},[{"name":"a"}]]])", "two entries named “a”"},
        {"two folders of one name", head + root + R"([{"name":"d"}],[{"name":"d"}]]])", "two entries named “d”"},
        {"a name left out twice", head + root + R"({"name":"m","excluded":"otherfs"},{"name":"m"}]])", "two entries named “m”"},
        {"a relative root", head + R"([{"name":"srv/data"}]])", "not an absolute path"},
        {"a root climbing up", head + R"([{"name":"/srv/../etc"}]])", "not an absolute path"},
        {"a root of dots", head + R"([{"name":".."}]])", "not an absolute path"},
        {"dated in the future", R"([1,2,{"timestamp":)" + std::to_string(std::time(nullptr) + 3 * 86400) + R"(},[{"name":"/r"}]])",
         "in the future"},
        {"dated before 1990", R"([1,2,{"timestamp":631151999},[{"name":"/r"}]])", "before 1990"},
    };
    for (const Hostile& c : cases) {
        const ExportReader::Result r = readExportBytes(c.bytes);
        EXPECT_FALSE(r.imported) << c.what;
        EXPECT_NE(r.error.indexOf(QString::fromUtf8(c.says)), -1) << c.what << ": " << r.error.toStdString();
    }
}

// The same name in two folders is no clash, and a date within a day ahead (clocks differ) is taken.
TEST(ExportReader, NamesAreUniqueOnlyWithinTheirFolder)
{
    const std::string doc = R"([1,2,{"timestamp":)" + std::to_string(std::time(nullptr) + 3600) + R"(},)"
        R"([{"name":"/r"},{"name":"a","dsize":100000},[{"name":"d"},{"name":"a","dsize":100000}],[{"name":"e"},{"name":"a"}]]])";
    const ExportReader::Result r = readExportBytes(doc);
    ASSERT_TRUE(r.imported) << r.error.toStdString();
    EXPECT_EQ(r.imported->tree->root()->size(), 200000);
}

TEST(ExportReader, TheRootComesBackAsACleanAbsolutePath)
{
    for (const auto& [written, clean] : {std::pair{"/srv/data/", "/srv/data"}, {"//srv//./data/.", "/srv/data"}, {"/", "/"},
                                         {"/./", "/"}, {"/srv/..data", "/srv/..data"}}) {
        const ExportReader::Result r = readExportBytes(head + R"([{"name":")" + written + R"("}]])");
        ASSERT_TRUE(r.imported) << written << ": " << r.error.toStdString();
        EXPECT_EQ(r.imported->tree->root()->rawName(), clean) << written;
    }
}

// What `command` prints for `input`, as the program given the export by a user would get it.
std::string through(const char* command, const std::string& input)
{
    const std::string in = std::string(::testing::TempDir()) + "/export-plain.json";
    FILE* f = std::fopen(in.c_str(), "wb");
    std::fwrite(input.data(), 1, input.size(), f);
    std::fclose(f);
    FILE* p = ::popen((std::string(command) + " < '" + in + "'").c_str(), "r");
    std::string out;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
        out.append(buffer, n);
    ::pclose(p);
    std::remove(in.c_str());
    return out;
}

// gzip and zstd exports (ncdu -c writes zstd) read as the plain file does, as they come from
// a pipe too; damaged or cut short, they are refused.
TEST(ExportReader, ReadsGzipAndZstdExports)
{
    // Large enough that the unpacked text takes many reads of the decoder.
    std::string big = head + R"([{"name":"/data","dsize":4096})";
    for (int i = 0; i < 20000; ++i)
        big += R"(,{"name":"file)" + std::to_string(i) + R"(","dsize":)" + std::to_string(4096 * (i % 50 + 1)) + '}';
    big += "]]\n";
    const ExportReader::Result plain = readExportBytes(big);
    ASSERT_TRUE(plain.imported) << plain.error.toStdString();
    for (const char* command : {"gzip -c", "zstd -q -c", "zstd -q -19 -c"}) {
        const std::string packed = through(command, big);
        ASSERT_GT(packed.size(), 100u) << command;
        const ExportReader::Result r = readExportBytes(packed);
        ASSERT_TRUE(r.imported) << command << ": " << r.error.toStdString();
        EXPECT_EQ(r.imported->tree->root()->size(), plain.imported->tree->root()->size()) << command;
        EXPECT_EQ(r.imported->tree->root()->itemCount(), plain.imported->tree->root()->itemCount()) << command;
        EXPECT_EQ(r.imported->date, plain.imported->date) << command;

        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        std::thread writer([&] {
            for (std::size_t at = 0; at < packed.size();)   // in small pieces, as a slow pipe gives them
                at += std::size_t(std::max<ssize_t>(0, ::write(pipe[1], packed.data() + at, std::min<std::size_t>(777, packed.size() - at))));
            ::close(pipe[1]);
        });
        const ExportReader::Result piped = ExportReader::read(pipe[0]);
        writer.join();
        ::close(pipe[0]);
        ASSERT_TRUE(piped.imported) << command << ": " << piped.error.toStdString();
        EXPECT_EQ(piped.imported->tree->root()->size(), plain.imported->tree->root()->size()) << command;

        const ExportReader::Result cut = readExportBytes(packed.substr(0, packed.size() / 2));
        EXPECT_FALSE(cut.imported) << command;
        std::string damaged = packed;
        for (std::size_t at = packed.size() / 3; at < packed.size() / 3 + 64; ++at)
            damaged[at] = char(damaged[at] ^ 0x5a);
        const ExportReader::Result bad = readExportBytes(damaged);
        EXPECT_FALSE(bad.imported) << command;
        EXPECT_FALSE(bad.error.isEmpty()) << command;
    }
    // Two gzip members one after another are one file, as gzip reads them.
    const std::string half = big.substr(0, big.size() / 2);
    const ExportReader::Result joined = readExportBytes(through("gzip -c", half) + through("gzip -c", big.substr(half.size())));
    ASSERT_TRUE(joined.imported) << joined.error.toStdString();
    EXPECT_EQ(joined.imported->tree->root()->size(), plain.imported->tree->root()->size());
}

// Every prefix of a sound file is either refused or, when it is a whole file itself, read.
TEST(ExportReader, EveryTruncationIsRefused)
{
    for (std::size_t n = 0; n < sample.size(); ++n) {
        const ExportReader::Result r = readExportBytes(sample.substr(0, n));
        const bool whole = n >= sample.size() - 1;   // all but the final newline
        EXPECT_EQ(bool(r.imported), whole) << "prefix of " << n << " bytes: " << r.error.toStdString();
        EXPECT_EQ(r.error.isEmpty(), whole) << n;
    }
}

// A 2 GB name arrives through a pipe: it is refused after the first MiB, not held in memory.
TEST(ExportReader, RefusesAHugeStringWithoutReadingItAll)
{
    std::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::int64_t written = 0;
    std::thread writer([&] {
        const std::string start = head + R"([{"name":")";
        ::write(fds[1], start.data(), start.size());
        const std::string block(1 << 16, 'a');
        while (written < (std::int64_t(2) << 30)) {
            const ssize_t n = ::write(fds[1], block.data(), block.size());
            if (n <= 0)
                break;
            written += n;
        }
        ::close(fds[1]);
    });
    const ExportReader::Result r = ExportReader::read(fds[0]);
    ::close(fds[0]);
    writer.join();
    EXPECT_FALSE(r.imported);
    EXPECT_NE(r.error.indexOf(QLatin1String("longer than")), -1) << r.error.toStdString();
    EXPECT_LT(written, std::int64_t(64) << 20);
}

// What the writer wrote, read back.
ExportReader::Result readBack(ExportWriter& writer)
{
    const int fd = ::memfd_create("export", MFD_CLOEXEC);
    EXPECT_FALSE(writer.writeTo(fd, {"test", 1700000000}));
    ::lseek(fd, 0, SEEK_SET);
    ExportReader::Result r = ExportReader::read(fd);
    ::close(fd);
    return r;
}

WalkSink::Entry folder(std::string_view name) { return {name, 4096, 4096, 1, 2, 1, WalkSink::Type::folder}; }
WalkSink::Entry file(std::string_view name, std::int64_t bytes) { return {name, bytes, bytes, 1, 3, 1, WalkSink::Type::file}; }

// Branches joined in order, and a folder whose listing failed after much of it had gone to
// the temporary file: it comes out empty and unreadable, its siblings untouched.
TEST(ExportWriter, JoinsBranchesInOrderAndDropsAFailedListing)
{
    ExportWriter writer("/tmp");
    WalkSink::Stream& top = writer.top();
    writer.folderBegin(top, folder("/r"));
    std::vector<std::unique_ptr<WalkSink::Stream>> branches;
    for (const char* name : {"a", "b"}) {
        branches.push_back(writer.fork());
        writer.folderBegin(*branches.back(), folder(name));
        writer.item(*branches.back(), file(std::string(name) + "-file", 100000));
        writer.folderEnd(*branches.back());
    }
    writer.folderBegin(top, folder("failed"));
    for (int i = 0; i < 5000; ++i)   // far more than one buffer
        writer.item(top, file("f" + std::to_string(i), 100000));
    writer.folderFailed(top, folder("failed"));
    writer.folderEnd(top);
    for (auto& b : branches)
        writer.join(top, std::move(b));
    writer.folderEnd(top);
    ASSERT_FALSE(writer.error());

    const ExportReader::Result r = readBack(writer);
    ASSERT_TRUE(r.imported) << r.error.toStdString();
    const FSNode& root = *r.imported->tree->root();
    EXPECT_EQ(root.size(), 4 * 4096 + 2 * 100000);
    const FSNode* failed = child(root, "failed");
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->unreadable());
    EXPECT_EQ(failed->itemCount(), 1);
    ASSERT_TRUE(child(root, "a") && child(root, "b"));
    EXPECT_TRUE(child(*child(root, "a"), "a-file"));
    EXPECT_TRUE(child(*child(root, "b"), "b-file"));
}

} // namespace

namespace {

// Every entry written names its inode, and its device where it is not the root's; read back,
// the tree has the root's device and each kept node its inode, as a walk keeps them, while an
// entry on another device, or an export that names none, leaves them unknown.
TEST(ExportFormat, InodesAndTheDeviceReadBackAsAWalkKeepsThem)
{
    ExportWriter writer("/tmp");
    WalkSink::Stream& top = writer.top();
    writer.folderBegin(top, {"/r", 4096, 4096, 7, 20, 2, WalkSink::Type::folder});
    writer.folderBegin(top, {"sub", 4096, 4096, 7, 21, 2, WalkSink::Type::folder});
    writer.item(top, {"here.bin", 100000, 100000, 7, 22, 1, WalkSink::Type::file});
    writer.folderEnd(top);
    writer.item(top, {"mounted.bin", 100000, 100000, 9, 23, 1, WalkSink::Type::file});
    writer.folderEnd(top);
    const ExportReader::Result r = readBack(writer);
    ASSERT_TRUE(r.imported) << r.error.toStdString();
    const FSTree& tree = *r.imported->tree;
    EXPECT_EQ(tree.device(), std::optional<std::uint64_t>(7));
    EXPECT_EQ(tree.root()->inode(), 20u);
    ASSERT_TRUE(child(*tree.root(), "sub") && child(*child(*tree.root(), "sub"), "here.bin"));
    EXPECT_EQ(child(*tree.root(), "sub")->inode(), 21u);
    EXPECT_EQ(child(*child(*tree.root(), "sub"), "here.bin")->inode(), 22u);
    ASSERT_TRUE(child(*tree.root(), "mounted.bin"));
    EXPECT_EQ(child(*tree.root(), "mounted.bin")->inode(), 0u);

    const ExportReader::Result plain = readExportBytes(head + R"([{"name":"/r","dsize":4096},{"name":"f","dsize":100000,"ino":5}]])");
    ASSERT_TRUE(plain.imported) << plain.error.toStdString();
    EXPECT_FALSE(plain.imported->tree->device());
    EXPECT_EQ(child(*plain.imported->tree->root(), "f")->inode(), 0u);
}

} // namespace

// The record of shared extents an export's metadata may carry: applied, two reflinked copies
// count once, a folded one too, and deleting both frees their blocks once; damaged or
// overreaching, it is left out whole and the entries keep their blocks, never less.
TEST(ExportReader, TheRecordOfSharedExtentsIsAppliedOrLeftOutWhole)
{
    const auto exportWith = [](const std::string& record) {
        return R"([1,2,{"progname":"orbisight","progver":"1","timestamp":1700000000,"orbisight_extents":)" + record + "},\n"
            R"([{"name":"/data","asize":4096,"dsize":4096,"dev":7,"ino":1},)" "\n"
            R"({"name":"a","asize":200000,"dsize":200704,"ino":11},)" "\n"
            R"({"name":"b","asize":200000,"dsize":200704,"ino":12},)" "\n"
            R"({"name":"s","asize":8000,"dsize":8192,"ino":13}]])" "\n";
    };
    // Files 11, 12 and 13 share 8192 bytes; 11 and 12 their other 192512 bytes too.
    const std::string files = "3,11,200704,200704,12,200704,200704,13,8192,8192,";
    const std::string sound = "[1,0,0,0,0,0," + files + "2,8192,3,0,1,1,1,2,1,192512,2,0,1,1,1]";
    struct Case {
        const char* what;
        std::string record;
        bool applied;
    };
    const Case cases[] = {
        {"sound", sound, true},
        {"another form", "[2" + sound.substr(2), false},
        {"a negative number", "[1,0,0,0,0,0," + files + "1,-8192,1,0,1]", false},
        {"a string among the numbers", "[1,0,0,0,0,0," + files + "1,\"8192\",1,0,1]", false},
        {"a nested array", "[1,0,0,0,0,0," + files + "1,8192,1,[0,1]]", false},
        {"a user beyond the files", "[1,0,0,0,0,0," + files + "1,8192,2,0,1,3,1]", false},
        {"more used than the file shares", "[1,0,0,0,0,0," + files + "1,8192,2,0,1,2,2]", false},
        {"a count beyond the numbers", "[1,0,0,0,0,0,99,11,200704,200704]", false},
        {"a stretch with no user", "[1,0,0,0,0,0," + files + "1,8192,0]", false},
        {"numbers left over", sound.substr(0, sound.size() - 1) + ",7]", false},
        {"not an array", "{\"a\":1}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExportReader::Result r = readExportBytes(exportWith(c.record));
        ASSERT_TRUE(r.imported) << r.error.toStdString();
        const FSTree& tree = *r.imported->tree;
        const FSNode* root = tree.root();
        EXPECT_EQ(root->size(), c.applied ? 4096 + 200704 : 4096 + 2 * 200704 + 8192);
        EXPECT_EQ(child(*root, "b")->size(), c.applied ? 0 : 200704);
        EXPECT_EQ(root->smallSize(), c.applied ? 0 : 8192);
        EXPECT_EQ(tree.sharedBytes().saved(), c.applied ? 200704 + 8192 : 0);
        std::vector<FSNode*> both{const_cast<FSNode*>(child(*root, "a")), const_cast<FSNode*>(child(*root, "b"))};
        // Deleting a and b leaves the 8192 bytes the small file uses.
        EXPECT_EQ(tree.diskOwners().freedIfDeleted(both), c.applied ? 192512 : 2 * 200704);
    }
}
