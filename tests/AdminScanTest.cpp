// The scan as administrator: orbisight-scan run with root's rights reads what only root can
// and streams it to the window, which runs as the user; run so, the scanner refuses anything
// but reading; polkit's action is valid; the user's notice when the password is not given.

#include "AdminStandIns.h"
#include "FakeServices.h"
#include "HangFs.h"
#include "TempTree.h"
#include "TestTrees.h"

#include "Model/interchange/PrivilegedRunner.h"
#include "Model/session/AdminScan.h"
#include "Model/session/AppModel.h"
#include "Model/session/SidebarContent.h"
#include "Model/store/ScanKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t nobody = 65534;

QString scanner() { return QStringLiteral(ORBISIGHT_SCAN_BIN); }

std::string toast(const AppModel& m) { return m.toast() ? m.toast()->toStdString() : "(no notice)"; }

FSNode* at(FSNode* n, std::initializer_list<std::string_view> path)
{
    for (std::string_view name : path)
        n = n ? child(n, name) : nullptr;
    return n;
}

QString subtitle(const AppModel& m) { return sidebarContent(m, m.current()->root(), std::nullopt).subtitle; }

struct Ran {
    int status = -1;
    QByteArray out, err;
};

Ran run(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(), p.readAllStandardError()};
}

// A copy of `program` that runs as root whoever starts it, in a folder everyone may enter.
class SetuidCopy {
public:
    explicit SetuidCopy(const QString& program)
    {
        ::chmod(dir_.path().toLocal8Bit().constData(), 0755);
        path_ = dir_.filePath(QFileInfo(program).fileName());
        ok_ = QFile::copy(program, path_) && ::chown(path_.toLocal8Bit().constData(), 0, 0) == 0
           && ::chmod(path_.toLocal8Bit().constData(), 04755) == 0;
    }
    bool ok() const { return ok_; }
    const QString& path() const { return path_; }

private:
    QTemporaryDir dir_{QStringLiteral("/tmp/orbisight-setuid-XXXXXX")};
    QString path_;
    bool ok_ = false;
};

// pkexec's stand-in: a set-user-ID root setpriv that only execs its arguments as root, with
// PKEXEC_UID set as pkexec sets it. How pkexec's answers are read stays Pkexec's.
class StandIn : public Pkexec {
public:
    explicit StandIn(std::string setpriv) : Pkexec("/bin/true", ORBISIGHT_SCAN_BIN), setpriv_(std::move(setpriv)) {}
    Prepared prepare(const std::vector<std::string>& argv) const override
    {
        StreamChild::Command command;
        command.argv = {setpriv_, "--reuid=0", "--regid=0", "--clear-groups", "--"};
        command.argv.insert(command.argv.end(), argv.begin(), argv.end());
        command.extraEnv = {"PKEXEC_UID=" + std::to_string(::getuid())};
        return {std::move(command), {}};
    }

private:
    std::string setpriv_;
};

// A stand-in whose password dialog is always dismissed or refused: pkexec's exit status.
class Refusing : public Pkexec {
public:
    Refusing(int status, std::string words) : Pkexec("/bin/true", ORBISIGHT_SCAN_BIN), status_(status), words_(std::move(words)) {}
    Prepared prepare(const std::vector<std::string>&) const override
    {
        StreamChild::Command command;
        command.argv = {"/bin/sh", "-c", "echo \"$1\" >&2; exit $0", std::to_string(status_), words_};
        return {std::move(command), {}};
    }

private:
    int status_;
    std::string words_;
};

} // namespace

// Run with rights that are not its caller's, orbisight-scan reads and streams only: every
// option that writes or reads a file is refused, and every path that is not an absolute folder.
TEST(AdminScanTool, RefusesAllButReadingWhenElevated)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("inside")));
    QFile file(folder + QStringLiteral("/plain.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case {
        QStringList args;
        bool allowed;
    };
    const QList<Case> cases{
        {{QStringLiteral("--export"), QStringLiteral("-"), folder}, true},
        {{QStringLiteral("--quiet"), QStringLiteral("--exclude=*.log"), QStringLiteral("--exclude-caches"),
          QStringLiteral("--apparent-size"), QStringLiteral("--export"), QStringLiteral("-"), QStringLiteral("--"), folder},
         true},
        {{QStringLiteral("--export"), folder + QStringLiteral("/out.json"), folder}, false},
        {{QStringLiteral("--export=") + folder + QStringLiteral("/out.json"), folder}, false},
        {{QStringLiteral("--save"), folder}, false},
        {{QStringLiteral("--save"), QStringLiteral("--export"), QStringLiteral("-"), folder}, false},
        {{QStringLiteral("--import"), folder + QStringLiteral("/plain.txt")}, false},
        {{QStringLiteral("--read"), folder + QStringLiteral("/plain.txt")}, false},
        {{QStringLiteral("--exclude-from"), QStringLiteral("/etc/shadow"), QStringLiteral("--export"), QStringLiteral("-"), folder}, false},
        {{QStringLiteral("--json"), folder}, false},
        {{QStringLiteral("--volumes")}, false},
        {{folder}, false},
        {{QStringLiteral("--export"), QStringLiteral("-"), QStringLiteral("inside")}, false},
        {{QStringLiteral("--export"), QStringLiteral("-"), folder + QStringLiteral("/plain.txt")}, false},
        {{QStringLiteral("--export"), QStringLiteral("-"), folder, folder}, false},
        {{QStringLiteral("--export"), QStringLiteral("-"), QStringLiteral("ssh://host/x")}, false},
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PKEXEC_UID"), QStringLiteral("1000"));
    const QString written = folder + QStringLiteral("/out.json");
    for (const Case& c : cases) {
        const Ran r = run(scanner(), c.args, env);
        EXPECT_EQ(r.status, c.allowed ? 0 : 2) << c.args.join(QLatin1Char(' ')).toStdString() << ": " << r.err.toStdString();
        EXPECT_EQ(r.out.startsWith('['), c.allowed) << c.args.join(QLatin1Char(' ')).toStdString();
        if (!c.allowed) {
            EXPECT_TRUE(r.err.contains("when run as administrator")) << r.err.toStdString();
        }
        EXPECT_FALSE(QFile::exists(written));
    }
    // The same without PKEXEC_UID is an ordinary run.
    EXPECT_EQ(run(scanner(), {QStringLiteral("--quiet"), QStringLiteral("--export"), written, folder}).status, 0);
    EXPECT_TRUE(QFile::exists(written));
}

// A set-user-ID copy (real and effective users differ) refuses the same way.
TEST(AdminScanTool, RefusesWritingWhenRealAndEffectiveUsersDiffer)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a set-user-ID root copy needs root";
    SetuidCopy copy(scanner());
    ASSERT_TRUE(copy.ok());
    const QStringList asNobody{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                               QStringLiteral("--"), copy.path()};
    const Ran saved = run(QStringLiteral("setpriv"), asNobody + QStringList{QStringLiteral("--save"), QStringLiteral("/tmp")});
    EXPECT_EQ(saved.status, 2) << saved.err.toStdString();
    EXPECT_TRUE(saved.err.contains("when run as administrator")) << saved.err.toStdString();
    const Ran exported = run(QStringLiteral("setpriv"),
                             asNobody + QStringList{QStringLiteral("--quiet"), QStringLiteral("--export"), QStringLiteral("-"), QStringLiteral("/usr/share/polkit-1")});
    EXPECT_EQ(exported.status, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.out.startsWith('['));
}

// The action polkit reads is valid against polkit's own DTD and names the installed scanner.
TEST(AdminScanPolicy, IsValidAndNamesTheInstalledScanner)
{
    const QString dtd = QStringLiteral("/usr/share/polkit-1/policyconfig-1.dtd");
    const QString policy = QFileInfo(scanner()).absolutePath() + QStringLiteral("/org.orbisight.scan.policy");
    if (!QFile::exists(dtd) || QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--version")}) != 0)
        GTEST_SKIP() << "polkit's DTD (polkitd) or xmllint (libxml2-utils) is missing";
    const Ran checked = run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--dtdvalid"), dtd, policy});
    EXPECT_EQ(checked.status, 0) << checked.err.toStdString();
    QFile f(policy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("<annotate key=\"org.freedesktop.policykit.exec.path\">" + QByteArray::fromStdString(Pkexec::installedScanner())
                              + "</annotate>"));
    EXPECT_EQ(text.count("<action "), 1);
    EXPECT_EQ(text.count("auth_admin_keep"), 3);
    EXPECT_TRUE(Pkexec::installedScanner().starts_with('/'));
}

namespace {

// The policy in the folder polkit reads actions from, for as long as the object lives: what
// was there before (the package's copy) is put back after, and nothing is left otherwise.
class InstalledPolicy {
public:
    explicit InstalledPolicy(const QString& policy)
    {
        QFile old(target);
        if (old.open(QIODevice::ReadOnly))
            before_ = old.readAll();
        QFile in(policy);
        QFile out(target);
        ok_ = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(in.readAll()) > 0;
    }
    ~InstalledPolicy()
    {
        if (!before_) {
            QFile::remove(target);
            return;
        }
        QFile out(target);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(*before_);
    }
    InstalledPolicy(const InstalledPolicy&) = delete;
    InstalledPolicy& operator=(const InstalledPolicy&) = delete;
    bool ok() const { return ok_; }

    static inline const QString target = QStringLiteral("/usr/share/polkit-1/actions/org.orbisight.scan.policy");

private:
    std::optional<QByteArray> before_;
    bool ok_ = false;
};

// A program of the test's own, ended when the object goes.
class Daemon {
public:
    Daemon(const QString& program, const QStringList& args, const QProcessEnvironment& env)
    {
        process_.setProcessEnvironment(env);
        process_.start(program, args);
        process_.waitForStarted();
    }
    ~Daemon()
    {
        process_.kill();
        process_.waitForFinished();
    }
    QProcess& process() { return process_; }

private:
    QProcess process_;
};

} // namespace

// Installed where polkit reads actions, the policy is what polkit's own daemon, on a system
// bus of the test's own, lists for the action.
TEST(AdminScanPolicy, PolkitListsTheInstalledAction)
{
    const QString polkitd = QStringLiteral("/usr/lib/polkit-1/polkitd");
    if (::geteuid() != 0)
        GTEST_SKIP() << "polkit reads actions from a folder only root may write";
    if (!QFileInfo(polkitd).isExecutable() || QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pkaction")).isEmpty() || !QFileInfo(QFileInfo(InstalledPolicy::target).path()).isDir())
        GTEST_SKIP() << "polkitd, pkaction or dbus-daemon is missing (packages polkitd, dbus)";
    InstalledPolicy installed(QFileInfo(scanner()).absolutePath() + QStringLiteral("/org.orbisight.scan.policy"));
    ASSERT_TRUE(installed.ok());
    QTemporaryDir dir;
    ::chmod(dir.path().toLocal8Bit().constData(), 0755);   // polkitd runs as its own user
    const QString socket = dir.filePath(QStringLiteral("system_bus_socket"));
    QFile config(dir.filePath(QStringLiteral("bus.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                "<busconfig><type>system</type><listen>unix:path=%1</listen><auth>EXTERNAL</auth>"
                                "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
                                "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n")
                     .arg(socket)
                     .toUtf8());
    config.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=") + socket);
    Daemon bus(QStringLiteral("dbus-daemon"), {QStringLiteral("--nofork"), QStringLiteral("--config-file=") + config.fileName()}, env);
    for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(QFileInfo::exists(socket)) << bus.process().readAllStandardError().toStdString();
    Daemon polkit(polkitd, {QStringLiteral("--no-debug")}, env);
    // Until polkitd has its name on the bus, pkaction finds no authority.
    Ran listed;
    for (int i = 0; i < 100 && listed.status != 0; ++i) {
        listed = run(QStringLiteral("pkaction"), {QStringLiteral("--action-id"), QStringLiteral("org.orbisight.scan.read-disk"),
                                                  QStringLiteral("--verbose")}, env);
        if (listed.status != 0)
            QThread::msleep(100);
    }
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.startsWith("org.orbisight.scan.read-disk:")) << listed.out.toStdString();
    EXPECT_TRUE(listed.out.contains("implicit active:   auth_admin_keep")) << listed.out.toStdString();
    EXPECT_TRUE(listed.out.contains("org.freedesktop.policykit.exec.path -> " + QByteArray::fromStdString(Pkexec::installedScanner())))
        << listed.out.toStdString();
}

// The arguments are fixed: the scanner by its absolute path, --export -, the scan's rules, the folder.
TEST(AdminScanCommand, RunsTheScannerByItsPathWithTheRules)
{
    ScanRules rules;
    rules.excludes = {"*.log", "--save"};
    rules.excludeCaches = true;
    rules.measure = ScanRules::Measure::apparentSize;
    const Pkexec pkexec;
    EXPECT_EQ(pkexec.scanArguments("/var/lib", rules),
              (std::vector<std::string>{Pkexec::installedScanner(), "--quiet", "--export", "-", "--exclude=*.log", "--exclude=--save",
                                        "--exclude-caches", "--apparent-size", "--", "/var/lib"}));
    const Pkexec missing("/nonexistent/pkexec");
    const PrivilegedRunner::Prepared prepared = missing.prepare(pkexec.scanArguments("/", {}));
    EXPECT_FALSE(prepared.command);
    EXPECT_TRUE(prepared.missing.contains(QStringLiteral("“pkexec” and “polkitd”"))) << prepared.missing.toStdString();
}

// A password dialog dismissed or refused, or no agent to ask, is a notice naming it; nothing
// is scanned or kept.
TEST(AdminScanFlow, ARefusedPasswordIsANotice)
{
    struct Case {
        int status;
        const char* words;
        const char* notice;
    };
    for (const Case c : {Case{126, "", "Scan as administrator cancelled"},
                         Case{127, "Error executing command as another user: Not authorized", "Not allowed to scan as administrator"},
                         Case{127, "Error executing command as another user: No authentication agent found.", "No polkit agent is running"}}) {
        FakeWorld w;
        Services services = w.services();
        services.privileged = std::make_shared<Refusing>(c.status, c.words);
        AppModel m(services, QStringList{QStringLiteral("orbisight")});
        m.scanAsAdministrator(QStringLiteral("/usr"));
        EXPECT_FALSE(m.canStartScan());
        ASSERT_TRUE(w.scheduler.runUntil([&] { return !m.adminScan().running(); }));
        w.scheduler.runUntil([&] { return m.toast() && m.toast()->startsWith(QLatin1String(c.notice)); }, 2000);
        EXPECT_TRUE(m.toast() && m.toast()->startsWith(QLatin1String(c.notice))) << toast(m);
        EXPECT_FALSE(m.current());
        EXPECT_TRUE(m.canStartScan());
    }
}

// While the privileged reader streams, the disks screen shows what came so far as a walk's
// progress, with the folder the stream is in; Stop ends the reader, keeps nothing and says
// nothing went wrong.
TEST(AdminScanFlow, ShowsTheStreamAsItComesAndStopEndsTheReader)
{
    FakeWorld w;
    Services services = w.services();
    services.privileged = std::make_shared<Streaming>();
    AppModel m(services, QStringList{QStringLiteral("orbisight")});
    m.scanAsAdministrator(QStringLiteral("/srv/x"));
    ASSERT_TRUE(m.adminScan().running());
    EXPECT_EQ(m.screen(), Screen::disks);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m.adminScan().activeScan().items >= 3; }));
    const ActiveScan shown = m.adminScan().activeScan();
    EXPECT_EQ(shown.path, QStringLiteral("/srv/x"));
    EXPECT_EQ(shown.current, QStringLiteral("/srv/x/inner"));
    EXPECT_GT(shown.bytes, 100);
    EXPECT_EQ(m.adminScan().title(), QStringLiteral("“x” as administrator"));
    EXPECT_FALSE(m.canStartScan());
    m.adminScan().stop();
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m.adminScan().running(); }, 20000));
    EXPECT_FALSE(m.current());
    EXPECT_TRUE(m.adminScan().problem().isEmpty()) << m.adminScan().problem().toStdString();
    EXPECT_TRUE(m.canStartScan());
}

// While the reader walks, before any of its export comes, the disks screen shows what it
// reports it has walked, as a walk here is shown.
TEST(AdminScanFlow, ShowsWhatTheReaderReportsItHasWalked)
{
    FakeWorld w;
    Services services = w.services();
    services.privileged = std::make_shared<Walking>();
    AppModel m(services, QStringList{QStringLiteral("orbisight")});
    m.scanAsAdministrator(QStringLiteral("/srv/x"));
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m.adminScan().activeScan().items > 0; }));
    const ActiveScan shown = m.adminScan().activeScan();
    EXPECT_EQ(shown.items, 120);
    EXPECT_EQ(shown.bytes, 5000000);
    EXPECT_EQ(shown.current, QStringLiteral("/srv/x/lib"));
    m.adminScan().stop();
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m.adminScan().running(); }, 20000));
    EXPECT_TRUE(m.adminScan().problem().isEmpty()) << m.adminScan().problem().toStdString();
}

// A report is one line that reads back as written, whatever the folder's name; anything else
// is no report. Reports on standard error are handed over as they come and are not taken for
// the program's words.
TEST(AdminScanReports, ReadBackAndStayOutOfTheProgramsWords)
{
    const WalkReport report{12, 345678, QStringLiteral("/var/lib/a b/\u00e9t\u00e9")};
    const auto back = WalkReport::parse(report.record());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->items, 12);
    EXPECT_EQ(back->bytes, 345678);
    EXPECT_EQ(back->current, report.current);
    EXPECT_EQ((WalkReport{1, 2, QStringLiteral("/a\nb")}.record().find('\n')), std::string::npos);
    for (const char* bad : {"", "walked", "walked 1", "walked 1 2", "walked -1 2 /", "walked x 2 /", "done 1 2 /"})
        EXPECT_FALSE(WalkReport::parse(bad)) << bad;

    std::mutex lock;
    std::vector<std::string> records;
    StreamChild::Command command;
    command.argv = {"/bin/sh", "-c", "printf 'first\\n\\036walked 1 2 /a\\n\\036walked 3 4 /b\\nlast words' >&2"};
    command.onRecord = [&](std::string_view r) {
        std::lock_guard guard(lock);
        records.emplace_back(r);
    };
    QString error;
    std::unique_ptr<StreamChild> child = StreamChild::start(command, error);
    ASSERT_TRUE(child) << error.toStdString();
    EXPECT_EQ(child->wait(), 0);
    EXPECT_EQ(records, (std::vector<std::string>{"walked 1 2 /a", "walked 3 4 /b"}));
    EXPECT_EQ(child->errorText(), QStringLiteral("first\nlast words"));
}

// The reader with root's rights cannot be stopped by the user's signals: it ends by itself
// once nobody reads its stream, even while its walk is stuck on a share that does not answer.
TEST(AdminScanTool, EndsWhenNobodyReadsItsStream)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting the share needs root";
    if (const auto why = HangFs::unavailable())
        GTEST_SKIP() << *why;
    HangFs share(HangFs::Mode::hang);
    ASSERT_TRUE(share.mounted());
    const QByteArray folder = QFile::encodeName(QFileInfo(share.path()).absolutePath());
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int err[2];
    ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<std::string> env{"PKEXEC_UID=65534"};
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("PKEXEC_UID="))
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const char* argv[] = {ORBISIGHT_SCAN_BIN, "--quiet", "--export", "-", "--", folder.constData(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, ORBISIGHT_SCAN_BIN, &actions, nullptr, const_cast<char**>(argv), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    EXPECT_TRUE(share.waitForCalls(1));   // its walk is stuck on the share
    // It reports its walk meanwhile, on a line of its own.
    QByteArray said;
    char buffer[4096];
    for (ssize_t n = 0; !said.contains('\n') && (n = ::read(err[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    EXPECT_TRUE(said.startsWith(StreamChild::recordMark)) << said.toStdString();
    EXPECT_TRUE(WalkReport::parse(said.mid(1, said.indexOf('\n') - 1).toStdString())) << said.toStdString();
    ::close(out[0]);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 3000 && ended == 0; ++i) {
        ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == 0)
            QThread::msleep(10);
    }
    if (ended == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    EXPECT_EQ(ended, pid) << "still running after its reader went";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 141) << status;
    ::close(err[0]);
}

// The window's model runs as nobody; the scanner runs as root through the stand-in. Root's
// folder is in the admin scan (its total is root's du), not in the ordinary one; the file only
// root may remove is refused before any countdown, the user's own file is collected.
TEST(AdminScanFlow, ReadsWhatOnlyRootCanAndRefusesWhatTheUserCannotRemove)
{
    const QByteArray given = qgetenv("ORBISIGHT_ADMIN_TREE");
    if (given.isEmpty()) {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the privileged side needs root";
        TempTree t;
        t.folder("secret", 0700);
        t.file("secret/big.bin", 5'000'000);
        t.folder("mine");
        t.file("mine/own.bin", 600'000);
        t.file("mine/swapped.bin", 600'000);
        t.file("open.txt", 20'000);
        t.folder("public");
        t.file("public/root.bin", 600'000);
        ASSERT_EQ(::chown(t.at("mine").c_str(), nobody, nobody), 0);
        for (const char* mine : {"mine/own.bin", "mine/swapped.bin"})
            ASSERT_EQ(::chown(t.at(mine).c_str(), nobody, nobody), 0);
        SetuidCopy setpriv(QStringLiteral("/usr/bin/setpriv"));
        ASSERT_TRUE(setpriv.ok());
        const Ran du = run(QStringLiteral("du"), {QStringLiteral("-sxB1"), QString::fromStdString(t.root())});
        ASSERT_EQ(du.status, 0);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
        env.insert(QStringLiteral("ORBISIGHT_ADMIN_TREE"), QString::fromStdString(t.root()));
        env.insert(QStringLiteral("ORBISIGHT_ADMIN_DU"), QString::fromLatin1(du.out.split('\t').first()));
        env.insert(QStringLiteral("ORBISIGHT_ADMIN_STANDIN"), setpriv.path());
        const Ran child = run(QStringLiteral("setpriv"),
                              {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                               QStringLiteral("--"), QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                               QStringLiteral("--gtest_filter=AdminScanFlow.ReadsWhatOnlyRootCanAndRefusesWhatTheUserCannotRemove")},
                              env);
        EXPECT_EQ(child.status, 0) << child.out.toStdString() << child.err.toStdString();
        EXPECT_TRUE(child.out.contains("[  PASSED  ] 1 test")) << child.out.toStdString();
        return;
    }
    ASSERT_NE(::geteuid(), 0u);
    const QString root = QString::fromLocal8Bit(given);
    const std::int64_t du = qgetenv("ORBISIGHT_ADMIN_DU").toLongLong();
    ASSERT_GT(du, 5'000'000);
    qputenv("XDG_DATA_HOME", QDir::tempPath().toLocal8Bit() + "/orbisight-admin-data-" + QByteArray::number(::getpid()));
    FakeWorld w;
    Services services = w.services();
    services.privileged = std::make_shared<StandIn>(qgetenv("ORBISIGHT_ADMIN_STANDIN").toStdString());
    AppModel m(services, QStringList{QStringLiteral("orbisight")});

    m.scanAsAdministrator(root);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m.adminScan().running() && m.current(); })) << toast(m);
    const std::shared_ptr<ScanResult> admin = m.current();
    EXPECT_EQ(admin->root()->size(), du);
    EXPECT_TRUE(admin->rules().asAdministrator);
    EXPECT_EQ(admin->unreadable(), 0);
    EXPECT_TRUE(subtitle(m).contains(AdminScan::mark)) << subtitle(m).toStdString();
    const QString adminKey = ScanKey::madeAsAdministrator(root);
    const auto summary = m.summaryOf(adminKey);
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->asAdministrator);

    // Items only root may remove are refused before any countdown, naming why.
    const std::pair<std::string_view, std::string_view> rootsOwn[] = {{"secret", "big.bin"}, {"public", "root.bin"}};
    for (const auto& [folder, name] : rootsOwn) {
        const char* says = "owned by root";
        FSNode* item = at(admin->root(), {folder, name});
        ASSERT_TRUE(item);
        m.collector().collect(item);
        ASSERT_TRUE(w.scheduler.runUntil([&] { return !m.collector().checking(); }));
        EXPECT_TRUE(m.collector().items().empty()) << item->name().toStdString();
        EXPECT_TRUE(m.collector().deletion().isIdle());
        EXPECT_TRUE(m.toast() && m.toast()->contains(QLatin1String(says))) << toast(m);
    }
    // The user's own files are collected and deleted with the same checks as a walk's: the
    // one replaced after it was collected is left alone.
    FSNode* own = at(admin->root(), {"mine", "own.bin"});
    FSNode* swapped = at(admin->root(), {"mine", "swapped.bin"});
    ASSERT_TRUE(own && swapped);
    m.collector().collect(own);
    m.collector().collect(swapped);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m.collector().checking(); }));
    ASSERT_EQ(m.collector().items(), (std::vector<FSNode*>{own, swapped})) << toast(m);
    const std::string swappedPath = (root + QStringLiteral("/mine/swapped.bin")).toStdString();
    ASSERT_EQ(::rename(swappedPath.c_str(), (swappedPath + ".old").c_str()), 0);
    {
        QFile again(QString::fromStdString(swappedPath));
        ASSERT_TRUE(again.open(QIODevice::WriteOnly));
        again.write(QByteArray(600'000, 'x'));
    }
    m.collector().setDeleteForever(true);
    m.collector().requestDelete();
    w.scheduler.advance(5.01);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m.collector().deletion().isIdle(); }));
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/mine/own.bin")));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(swappedPath)));
    EXPECT_TRUE(m.toast() && m.toast()->startsWith(QLatin1String("1 item could not be removed"))) << toast(m);

    m.startScan(root);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m.active() && m.current() != admin; }));
    const std::shared_ptr<ScanResult> ordinary = m.current();
    EXPECT_LT(ordinary->root()->size(), du);
    EXPECT_FALSE(ordinary->rules().asAdministrator);
    EXPECT_EQ(ordinary->unreadable(), 1);

    // A file only root may remove is refused before any countdown, naming its owner; the
    // user's own file is collected.
    FSNode* rootOwned = at(ordinary->root(), {"public", "root.bin"});
    ASSERT_TRUE(rootOwned) << [&] {
        std::string names;
        for (FSNode* c : ordinary->root()->children())
            names += c->name().toStdString() + " ";
        return names + toast(m);
    }();
    m.collector().collect(rootOwned);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m.collector().checking(); }));
    EXPECT_TRUE(m.collector().items().empty());
    EXPECT_TRUE(m.collector().deletion().isIdle());
    EXPECT_TRUE(m.toast() && m.toast()->contains(QLatin1String("owned by root"))) << toast(m);
    FSNode* mine = at(ordinary->root(), {"mine", "swapped.bin"});
    ASSERT_TRUE(mine);
    m.collector().collect(mine);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m.collector().checking(); }));
    EXPECT_EQ(m.collector().items(), std::vector<FSNode*>{mine});
    m.collector().putAllBack();

    // Each has a row of its own; the one made as administrator is rescanned so, and compared
    // with the previous scan made so only.
    EXPECT_TRUE(m.folderScans().contains(adminKey)) << m.folderScans().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(m.folderScans().contains(root));
    ASSERT_TRUE(m.summaryOf(root));
    EXPECT_FALSE(m.summaryOf(root)->asAdministrator);
    m.rescan(adminKey);
    EXPECT_TRUE(m.adminScan().running());
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m.adminScan().running() && m.current() != ordinary; })) << toast(m);
    EXPECT_TRUE(m.current()->rules().asAdministrator);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m.changes().comparison() != nullptr; }));
    EXPECT_EQ(m.changes().since(), admin->date());
}
