// Scans of a folder on a server through a real sshd on loopback: each program the server may
// have gives du's total and find's count, a folder's awkward name reaches the server as that
// name and runs nothing, and ssh's questions and refusals about host keys come through.
#include "Model/interchange/RemoteCommand.h"
#include "Model/interchange/StreamScan.h"
#include "Model/tree/FSNode.h"

#include "LoopbackSshd.h"
#include "NativeCommand.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::int64_t findCount(const std::string& path)
{
    return std::int64_t(runNative({"find", path, "-xdev", "-printf", "x"}).out.size());
}

// A folder of links to the programs a server has; `sh` and `id` are always there.
struct ServerPrograms {
    TempTree dir;
    explicit ServerPrograms(const std::vector<std::string>& programs)
    {
        dir.symlink("/bin/sh", "sh");
        dir.symlink("/usr/bin/id", "id");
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
    t.hardLink("logs/huge", "huge-again");
    t.folder("logs/old");
    t.file("logs/old/x", 70000);
}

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
    const std::string name = "a b 'c' \"d\" $(touch pwned) `touch pwned` ; touch pwned; \\ x\nnext line";
    t.folder(name);
    t.file(name + "/inside", 80000);
    ServerPrograms only({"find"});
    LoopbackSshd server(only.dir.root());
    const StreamScan::Outcome out = scanOver(t.at(name));
    ASSERT_TRUE(out.imported) << out.error.toStdString();
    EXPECT_EQ(out.announced->root, t.at(name));
    EXPECT_EQ(out.imported->tree->root()->size(), duBytes(t.at(name)));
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
    std::ofstream(t.at("askpass")) << "#!/bin/sh\nprintf '%s' \"$1\" >> '" << asked << "'\necho yes\n";
    ::chmod(t.at("askpass").c_str(), 0755);

    server.trustHostKey("");
    const StreamScan::Outcome accepted = scanOver(t.root() + "/logs", {t.at("askpass")});
    ASSERT_TRUE(accepted.imported) << accepted.error.toStdString();
    std::ifstream in(asked);
    const std::string question((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(question.find("SHA256:"), std::string::npos) << question;
    EXPECT_NE(question.find("continue connecting"), std::string::npos) << question;

    server.trustHostKey(server.otherHostKey());
    const StreamScan::Outcome refused = scanOver(t.root(), {t.at("askpass")});
    EXPECT_FALSE(refused.imported);
    EXPECT_TRUE(refused.error.contains(QLatin1String("host key has changed"))) << refused.error.toStdString();
}
