// Scans of a folder on a server through a real sshd on loopback: each program the server may
// have gives du's total and find's count, a folder's awkward name reaches the server as that
// name and runs nothing, and ssh's questions and refusals about host keys come through.
#include "support/ExportBytes.h"
#include "Model/interchange/ExportReader.h"
#include "Model/interchange/FindRecords.h"
#include "Model/interchange/RemoteCommand.h"
#include "Model/interchange/StreamScan.h"
#include "Model/tree/FSNode.h"

#include "LoopbackSshd.h"
#include "NativeCommand.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/mman.h>

namespace {

// Two sets of tests share these helpers: SshScan runs StreamScan inside the test process, while
// SshScanTool runs the built orbisight-scan as a child and judges its status, output and the files
// it leaves. Expected sizes and counts come from duBytes and findCount on the same TempTree, not
// from fixed numbers. The tests with a real server first build ServerPrograms, then hand its
// folder to LoopbackSshd, so the links are in place before the server starts and outlive it. The
// broken-stream test needs no sshd, since a shell script takes the place of ssh.
std::int64_t findCount(const std::string& path)
{
    // One x is printed per entry, the starting folder included, so the output's length is the
    // count: a folder with two files prints xxx, giving 3. Counting characters instead of lines
    // keeps names with newlines from distorting it.
    return std::int64_t(runNative({"find", path, "-xdev", "-printf", "x"}).out.size());
}

// A folder of links to the programs a server has; `sh` and `id` are always there.
struct ServerPrograms {
    TempTree dir;
    explicit ServerPrograms(const std::vector<std::string>& programs)
    {
        dir.symlink("/bin/sh", "sh");
        dir.symlink("/usr/bin/id", "id");
        // orbisight-scan is linked from the build under test, the others from /usr/bin, each under
        // its plain name.
        for (const std::string& p : programs)
            dir.symlink(p == "orbisight-scan" ? std::string(ORBISIGHT_SCAN_BIN) : "/usr/bin/" + p, p);
    }
};

void fixture(const TempTree& t)
{
    t.folder("logs");
    for (int i = 0; i < 20; ++i)
        t.file("logs/l" + std::to_string(i), std::size_t(5000 * i + 1));
    t.file("logs/huge", 500000);
    // du counts the blocks of a file with two names once, while find prints both names, so a
    // reader that mishandles hard links misses either the size or the count.
    t.hardLink("logs/huge", "huge-again");
    t.folder("logs/old");
    t.file("logs/old/x", 70000);
}

// Blocks until the stream ends. Callers keep a LoopbackSshd alive meanwhile and check `imported`
// before using the tree; `error` tells why there is none.
StreamScan::Outcome scanOver(const std::string& folder, const RemoteCommand::Asking& asking = {})
{
    SshDestination orbitest{{}, QStringLiteral("orbitest"), {}};
    StreamScan scan(RemoteCommand::sshCommand(orbitest, folder, {}, asking), ExportStream::Format::announced);
    return scan.run();
}

} // namespace

TEST(SshScan, EachServerProgramGivesDuTotalAndFindCount)
{
    if (!LoopbackSshd::possible())
        GTEST_SKIP() << "needs root and openssh-server";
    TempTree t;
    fixture(t);
    for (const std::string program : {"orbisight-scan", "ncdu", "find"}) {
        // A fresh folder and server per pass leave a single scanning program to choose, and the
        // announced name below shows that it was the one used.
        ServerPrograms only({program});
        LoopbackSshd server(only.dir.root());
        const StreamScan::Outcome out = scanOver(t.root());
        ASSERT_TRUE(out.imported) << program << ": " << out.error.toStdString();
        EXPECT_EQ(out.announced->program.toStdString(), program);
        EXPECT_EQ(out.announced->user, QStringLiteral("root"));
        EXPECT_EQ(out.imported->tree->root()->size(), duBytes(t.root())) << program;
        EXPECT_EQ(out.imported->tree->root()->itemCount(), findCount(t.root())) << program;
    }
}

TEST(SshScan, AwkwardFolderNameIsThatFolderAndRunsNothing)
{
    if (!LoopbackSshd::possible())
        GTEST_SKIP() << "needs root and openssh-server";
    TempTree t;
    // Spaces, both kinds of quote, both forms of command substitution, a semicolon, a backslash
    // and a newline: each would split the name or run a command if it reached a shell unquoted.
    const std::string name = "a b 'c' \"d\" $(touch pwned) `touch pwned` ; touch pwned; \\ x\nnext line";
    t.folder(name);
    t.file(name + "/inside", 80000);
    ServerPrograms only({"find"});
    LoopbackSshd server(only.dir.root());
    const StreamScan::Outcome out = scanOver(t.at(name));
    ASSERT_TRUE(out.imported) << out.error.toStdString();
    EXPECT_EQ(out.announced->root, t.at(name));
    EXPECT_EQ(out.imported->tree->root()->size(), duBytes(t.at(name)));
    // A touch that did run would leave its file in the shell's current folder, so the likely ones
    // are searched. A pwned file already lying in /root or / fails the test too.
    for (const std::string& where : {t.root(), t.at(name), std::string("/root"), std::string("/")})
        EXPECT_NE(::access((where + "/pwned").c_str(), F_OK), 0) << where;
}

TEST(SshScan, UnknownHostKeyIsAskedWithItsFingerprintAndChangedOneRefused)
{
    if (!LoopbackSshd::possible())
        GTEST_SKIP() << "needs root and openssh-server";
    TempTree t;
    fixture(t);
    ServerPrograms only({"find"});
    LoopbackSshd server(only.dir.root());
    // A helper that answers as a user accepting the key, noting what it was asked.
    const std::string asked = t.at("asked");
    // The script appends the prompt, its first argument, to `asked` and answers yes on standard
    // output. The unnamed stream closes at the end of the statement, which matters because Linux
    // refuses to execute a file still open for writing.
    std::ofstream(t.at("askpass")) << "#!/bin/sh\nprintf '%s' \"$1\" >> '" << asked << "'\necho yes\n";
    ::chmod(t.at("askpass").c_str(), 0755);

    server.trustHostKey("");
    const StreamScan::Outcome accepted = scanOver(t.root() + "/logs", {t.at("askpass")});
    ASSERT_TRUE(accepted.imported) << accepted.error.toStdString();
    std::ifstream in(asked);
    const std::string question((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(question.find("SHA256:"), std::string::npos) << question;
    EXPECT_NE(question.find("continue connecting"), std::string::npos) << question;

    // The helper would say yes again, so this shows that a changed key is refused whatever the
    // answer would be.
    server.trustHostKey(server.otherHostKey());
    const StreamScan::Outcome refused = scanOver(t.root(), {t.at("askpass")});
    EXPECT_FALSE(refused.imported);
    EXPECT_TRUE(refused.error.contains(QLatin1String("host key has changed"))) << refused.error.toStdString();
}

namespace {

// orbisight-scan run with `bin` first on its PATH (where its `ssh` is) and its store in `data`.
NativeOutcome tool(const std::string& bin, const std::string& data, std::vector<std::string> args)
{
    const char* path = std::getenv("PATH");
    // Setting the variables through env confines them to the child; the test's own PATH and data
    // folder stay as they were.
    std::vector<std::string> command{"env", "PATH=" + bin + ":" + (path ? path : "/usr/bin:/bin"), "XDG_DATA_HOME=" + data,
                                     ORBISIGHT_SCAN_BIN};
    command.insert(command.end(), args.begin(), args.end());
    return runNative(command);
}

// Regular files only, so empty folders the tool may create in its store do not count as something
// kept.
std::int64_t filesBelow(const std::string& folder)
{
    return std::int64_t(runNative({"find", folder, "-type", "f", "-printf", "x"}).out.size());
}


// A file that cannot be opened reads as an empty string, not as an error.
std::string contents(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST(SshScanTool, ScansSavesAndPrintsAServersFolder)
{
    if (!LoopbackSshd::possible())
        GTEST_SKIP() << "needs root and openssh-server";
    TempTree t, data;
    fixture(t);
    ServerPrograms only({"find"});
    LoopbackSshd server(only.dir.root());
    const NativeOutcome json = tool(server.clientBin(), data.root(), {"--json", "--save", "ssh://orbitest" + t.root()});
    ASSERT_EQ(json.status, 0) << json.err;
    // The closing comma makes the number match whole: without it 1200 would also be found in
    // 12004.
    EXPECT_NE(json.out.find("\"size\":" + std::to_string(duBytes(t.root())) + ","), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"itemCount\":" + std::to_string(findCount(t.root())) + ","), std::string::npos);
    EXPECT_GE(filesBelow(data.root()), 1);
    const NativeOutcome text = tool(server.clientBin(), data.root(), {"ssh://orbitest" + t.root()});
    ASSERT_EQ(text.status, 0) << text.err;
    // The address was given without a user; the text output has to show the one the server
    // announced.
    EXPECT_NE(text.out.find("ssh://root@orbitest" + t.root()), std::string::npos) << text.out;
}

// The export of a server's folder, read back by this program and by ncdu, is du's total and
// find's count of it, whichever way the server streamed it; to a file or standard output.
TEST(SshScanTool, ExportsAServersFolderAsATreeNcduReads)
{
    if (!LoopbackSshd::possible())
        GTEST_SKIP() << "needs root and openssh-server";
    TempTree t, data, out;
    fixture(t);
    // No child's record can imply an empty folder, so it must be exported in its own right for the
    // count to hold.
    t.folder("logs/empty");
    for (const std::string program : {"find", "ncdu"}) {
        ServerPrograms only({program});
        LoopbackSshd server(only.dir.root());
        const std::string file = out.at(program + ".json");
        const NativeOutcome written = tool(server.clientBin(), data.root(), {"--export", file, "ssh://orbitest" + t.root()});
        ASSERT_EQ(written.status, 0) << program << ": " << written.err;
        // Standard output is parsed below as the whole export, so any other text printed there
        // would break the reading.
        const NativeOutcome printed = tool(server.clientBin(), data.root(), {"--quiet", "--export", "-", "ssh://orbitest" + t.root()});
        ASSERT_EQ(printed.status, 0) << program << ": " << printed.err;
        // ncdu reads the file and writes it out again without its screen, which proves that ncdu
        // accepts it and gives a third copy to compare.
        const NativeOutcome ncdu = runNative({"ncdu", "-f", file, "-o-"});
        ASSERT_EQ(ncdu.status, 0) << program << ": " << ncdu.err;
        for (const std::string& bytes : {contents(file), printed.out, ncdu.out}) {
            const ExportReader::Result back = readExportBytes(bytes);
            ASSERT_TRUE(back.imported) << program << ": " << back.error.toStdString();
            EXPECT_EQ(back.imported->tree->root()->rawName(), t.root()) << program;
            EXPECT_EQ(back.imported->tree->root()->size(), duBytes(t.root())) << program;
            EXPECT_EQ(back.imported->tree->root()->itemCount(), findCount(t.root())) << program;
        }
        EXPECT_NE(contents(file).find("\"name\":\"l19\""), std::string::npos) << "every entry by its name";
    }
    EXPECT_EQ(filesBelow(data.root()), 0) << "an export saves nothing";
}

// A server whose stream is broken, played by an `ssh` that sends the stream it is given.
TEST(SshScanTool, BrokenOrSilentServerFailsAndKeepsNothing)
{
    TempTree t, data;
    t.folder("bin");
    t.folder("a");
    t.file("a/f", 90000);
    const std::string nul(1, '\0');
    // The header is three fields, program, folder and user, each ended by a NUL. `nul` is built
    // with a length because a "\0" literal would append nothing.
    const std::string header = "find" + nul + t.at("a") + nul + "me" + nul;
    // A real listing in the format the reader expects, closed by an E record with find's exit
    // status. The x only fills $0, so that the folder arrives as $1.
    const std::string listing = runNative({"sh", "-c", "find \"$1\" -xdev -printf " + RemoteCommand::quoted(FindRecords::format)
                                                           + "; printf 'E\\0%d\\0' $?", "x", t.at("a")}).out;
    // Dropping the four letters of "find" keeps the rest of the header for ncdu. The 100000
    // folders are opened one inside another and never closed, so reading them must end in an
    // error, not in an exhausted stack.
    std::string deep = "ncdu" + header.substr(4) + "[1,2,{},";
    for (int i = 0; i < 100000; ++i)
        deep += "[{\"name\":\"" + (i ? std::string("d") : t.at("a")) + "\"},";
    std::string noise;
    // Fixed arithmetic instead of a random source: the bytes, NUL among them, are the same on
    // every run, so a failure repeats.
    for (int i = 0; i < 5000; ++i)
        noise += char((i * 7919) % 251);
    struct Case {
        const char* what;
        std::string bytes;
        const char* then;   // what the fake ssh does after sending them
    };
    // With find's status 0 the listing ends in E, NUL, 0, NUL; cutting three bytes leaves a lone
    // E, so every entry arrives but the end record is incomplete. The silent case stops halfway
    // and holds the connection open for 60 seconds, far beyond the one second given with --wait.
    const Case cases[] = {
        {"truncated", header + listing.substr(0, listing.size() - 3), "exit 0"},
        {"random", header + noise, "exit 0"},
        {"deep", deep, "exit 0"},
        {"silent", header + listing.substr(0, listing.size() / 2), "sleep 60"},
    };
    for (const Case& c : cases) {
        std::ofstream(t.at("stream"), std::ios::binary | std::ios::trunc) << c.bytes;
        std::ofstream(t.at("bin/ssh")) << "#!/bin/sh\ncat '" << t.at("stream") << "'\n" << c.then << "\n";
        ::chmod(t.at("bin/ssh").c_str(), 0755);
        const NativeOutcome r = tool(t.at("bin"), data.root(), {"--save", "--wait", "1", "ssh://server" + t.at("a")});
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.err.find("nothing kept"), std::string::npos) << c.what << ": " << r.err;
        // The data folder is not cleared between cases, so a file left by any of them also fails
        // those after it.
        EXPECT_EQ(filesBelow(data.root()), 0) << c.what;
        // Exported, nothing is written: no file, no temporary left beside it, nothing printed.
        const NativeOutcome file = tool(t.at("bin"), data.root(), {"--wait", "1", "--export", data.at("x.json"), "ssh://server" + t.at("a")});
        EXPECT_EQ(file.status, 1) << c.what;
        // The export's target lies in the data folder itself, so this one count covers the store,
        // x.json and any temporary beside it.
        EXPECT_EQ(filesBelow(data.root()), 0) << c.what;
        const NativeOutcome printed = tool(t.at("bin"), data.root(), {"--wait", "1", "--export", "-", "ssh://server" + t.at("a")});
        EXPECT_EQ(printed.status, 1) << c.what;
        // Output printed while the stream was still being read would show up here, even with the
        // right exit status.
        EXPECT_EQ(printed.out, "") << c.what;
    }
    // The same fake with the whole stream is read and kept: the failures are of the streams.
    std::ofstream(t.at("stream"), std::ios::binary | std::ios::trunc) << header << listing;
    // Rewriting the script keeps the mode set in the loop, so no chmod is needed.
    std::ofstream(t.at("bin/ssh")) << "#!/bin/sh\ncat '" << t.at("stream") << "'\n";
    const NativeOutcome exported = tool(t.at("bin"), data.root(), {"--export", data.at("x.json"), "ssh://server" + t.at("a")});
    EXPECT_EQ(exported.status, 0) << exported.err;
    // Just x.json, as exporting adds nothing to the store; the save below must then add at least
    // one file.
    EXPECT_EQ(filesBelow(data.root()), 1);
    const NativeOutcome whole = tool(t.at("bin"), data.root(), {"--save", "ssh://server" + t.at("a")});
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_GE(filesBelow(data.root()), 2);
}
