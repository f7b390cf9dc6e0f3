// orbisight-scan: the scanning engine of Orbisight for terminals and servers.
#include "Model/base/Translations.h"
#include "Model/interchange/ExportExtents.h"
#include "Model/interchange/ExportReader.h"
#include "Model/interchange/ExportWriter.h"
#include "Model/interchange/RemoteCommand.h"
#include "Model/tree/FSNode.h"
#include "Model/tree/Format.h"
#include "Model/walk/HomeFolder.h"
#include "Model/tree/RootPath.h"
#include "Model/store/ScanFile.h"
#include "Model/interchange/ScanFileOpening.h"
#include "Model/walk/ScanResult.h"
#include "Model/store/ScanStore.h"
#include "Model/walk/Scanner.h"
#include "Model/walk/Volumes.h"
#include "ChangesReport.h"
#include "DuplicatesReport.h"
#include "LargestReport.h"
#include "PrivilegedRun.h"
#include "RemoteScanRun.h"
#include "ScanReport.h"
#include "ToolOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<bool> interrupted{false};

void onInterrupt(int) { interrupted = true; }

// Tells the watcher that the walk is over, without making it finish a 100 ms nap first.
struct Done {
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;

    void set()
    {
        std::lock_guard guard(lock);
        done = true;
        changed.notify_all();
    }
    // Waits up to 100 ms; true once the walk is over.
    bool wait()
    {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(100), [this] { return done; });
    }
};

// Shows the walk's counters on one self-overwriting line while it runs.
void watch(Scanner& scanner, Done& done, bool showProgress, bool reports)
{
    std::size_t lastWidth = 0;
    while (!done.wait()) {
        if (interrupted)
            scanner.progress().cancel();
        if (reports) {
            const auto poll = scanner.progress().poll();
            PrivilegedRun::reportWalk(poll.items, poll.bytes, poll.current);
        }
        if (!showProgress)
            continue;
        const auto poll = scanner.progress().poll();
        QString line = Fmt::counted(poll.items) + QStringLiteral(" · ") + Fmt::size(poll.bytes);
        if (auto stalled = scanner.progress().stalled(1.5))
            line += QStringLiteral(" · ") + ScanTool::tr("waiting for “%1” to respond").arg(*stalled);
        const QByteArray text = line.toUtf8();
        const int pad = int(lastWidth > std::size_t(text.size()) ? lastWidth - std::size_t(text.size()) : 0);
        std::fprintf(stderr, "\r%s%*s", text.constData(), pad, "");
        lastWidth = std::size_t(text.size());
    }
    if (showProgress && lastWidth)
        std::fprintf(stderr, "\r%*s\r", int(lastWidth), "");
}

// The real path of PATH, so that a saved scan is keyed as the window keys it; a usage error
// when it cannot be examined or is not a folder (a file would be reported as one unreadable
// folder).
std::string folderToWalk(const Options& o)
{
    const std::optional<std::string> real = RootPath::canonical(o.rootBytes);
    if (!real)
        fail(2, ScanTool::tr("cannot examine %1: %2").arg(RootPath::clean(o.path), QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st {};
    if (::stat(real->c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        fail(2, ScanTool::tr("%1 is not a folder").arg(RootPath::clean(o.path)));
    return *real;
}

// Runs the walk with the progress line (and the reports of the walk for a window reading a
// privileged export); ends the run when it is cancelled (status 130) or when its root cannot
// be examined (status 2). `seconds` is how long it took.
std::shared_ptr<FSTree> walkWatched(Scanner& scanner, bool showProgress, const QString& path, double& seconds, bool reports = false)
{
    Done done;
    std::thread watcher(watch, std::ref(scanner), std::ref(done), showProgress && ::isatty(STDERR_FILENO), reports);
    const auto start = std::chrono::steady_clock::now();
    Scanner::Walked walked = scanner.run();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    done.set();
    watcher.join();
    if (interrupted || walked.ending == Scanner::Walked::Ending::cancelled) {
        fail(130, ScanTool::tr("cancelled"));
    }
    if (!walked.tree)
        fail(2, ScanTool::tr("cannot scan %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(walked.rootError))));
    return std::move(walked.tree);
}

// Keeps `result` where the window lists it; why not, when it could not.
std::optional<QString> save(const ScanResult& result)
{
    std::optional<QString> notSaved;   // set on the store's worker, read after it has finished
    ScanStore store(ScanStore::defaultFolder());
    store.save(result, [&notSaved](const QString& reason) { notSaved = reason; });
    store.waitForWrites();
    return notSaved;
}

int scan(const Options& o)
{
    // Caught from the start: Ctrl+C at any moment must end the run as a cancelled scan
    // rather than kill it.
    std::signal(SIGINT, onInterrupt);
    const std::string real = folderToWalk(o);
    const QString path = QFile::decodeName(QByteArray::fromStdString(real));
    Scanner scanner(real, o.threads);
    scanner.setRules(o.rules);
    double seconds = 0;
    std::shared_ptr<FSTree> tree = walkWatched(scanner, !o.quiet && !o.json, path, seconds);

    // Listed after the walk: a volume's used space is measured at the same moment as its tree.
    const auto result = finishedWalk(std::move(tree), scanner, VolumeInfo::load());
    Report report{result->path(), result->tree(), result->unreadable(), result->scannedBytes(), seconds,
                  result->unreadableFolders(), result->rules()};
    const std::optional<QString> notSaved = o.save ? save(*result) : std::nullopt;
    if (o.largest)
        printLargest(report, o.largest, o.json ? LargestFormat::json : LargestFormat::text);
    else
        o.json ? printJson(report) : printText(report, ReportDepth{o.depth, o.top, o.quiet});
    // Another run that finished its walk later saved first: the store already holds a scan at
    // least as new as this one, which is what was asked, so this is said but is no failure.
    if (notSaved == ScanStore::newerScanSaved) {
        std::fprintf(stderr, "orbisight-scan: %s\n",
                     qPrintable(ScanTool::tr("not saved: a newer scan of %1 was saved meanwhile and is kept").arg(path)));
        return 0;
    }
    if (notSaved)
        fail(1, ScanTool::tr("could not save the scan of %1: %2").arg(path, *notSaved));
    return 0;
}

// A scan file holds at most a few hundred bytes per item; anything past this is not one,
// and reading it whole would only exhaust memory.
constexpr std::int64_t largestScanFile = std::int64_t(4) << 30;

// The bytes of a saved scan. Only a regular file is read: a device such as /dev/zero never
// ends and a pipe may never answer, so both are refused before a byte is read. A link given
// on the command line is followed; O_NONBLOCK keeps the open itself from waiting on a FIFO.
QByteArray readScanFile(const std::string& path)
{
    const QString name = shownName(path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail(1, ScanTool::tr("cannot read %1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        fail(1, ScanTool::tr("cannot read %1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISREG(st.st_mode))
        fail(1, ScanTool::tr("cannot read %1: not a regular file").arg(name));
    if (st.st_size > largestScanFile)
        fail(1, ScanTool::tr("%1 is not a valid scan file: %2 is larger than any scan file").arg(name, Fmt::size(st.st_size)));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        fail(1, ScanTool::tr("cannot read %1: %2").arg(name, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(1, ScanTool::tr("cannot read %1: %2").arg(name, file.errorString()));
    return bytes;
}

int read(const Options& o)
{
    const auto start = std::chrono::steady_clock::now();
    const QByteArray bytes = readScanFile(o.read);
    auto tree = ScanFile::decode({reinterpret_cast<const std::byte*>(bytes.constData()), std::size_t(bytes.size())});
    if (!tree)
        fail(1, ScanTool::tr("%1 is not a valid scan file").arg(shownName(o.read)));
    Report report{tree->root()->name(), tree, 0, 0,
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                  UnreadableFolders::fromTree(tree->root())};
    // The counters live in the index when the file is one of the saved scans.
    const QString canonical = QFileInfo(shownName(o.read)).canonicalFilePath();
    const ScanStore store(ScanStore::defaultFolder());
    for (const ScanStore::Entry& e : store.loadIndex())
        if (QFileInfo(QDir(store.folder()).filePath(e.file)).canonicalFilePath() == canonical) {
            report.unreadable = e.unreadable;
            report.scannedBytes = e.scannedBytes;
        }
    o.json ? printJson(report) : printText(report, ReportDepth{o.depth, o.top, o.quiet});
    return 0;
}

// ---- the JSON export format ---------------------------------------------------------

// The folder a file's temporary files go into: its own, so that the last rename stays on one disk.
std::string folderOf(const std::string& file)
{
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : file.substr(0, slash);
}

int exportTree(const Options& o)
{
    std::signal(SIGINT, onInterrupt);
    const std::string real = folderToWalk(o);
    const bool toOutput = o.exportTo == "-";
    const std::string& file = o.exportTo;
    const QString name = shownName(file);
    // Before a walk that would be wasted; checked again when the export is put in place.
    if (const auto problem = toOutput ? std::nullopt : exportTargetProblem(file))
        fail(1, ScanTool::tr("cannot export to %1: %2").arg(name, *problem));
    const char* temporary = std::getenv("TMPDIR");
    ExportWriter writer(toOutput ? std::string(temporary && *temporary ? temporary : "/tmp") : folderOf(file));
    if (const auto failure = writer.error())
        fail(1, ScanTool::tr("cannot export to %1: %2").arg(name, *failure));
    Scanner scanner(real, o.threads);
    scanner.setRules(o.rules);
    scanner.setSink(&writer);
    double seconds = 0;
    const std::shared_ptr<FSTree> tree = walkWatched(scanner, !o.quiet, RootPath::clean(o.path), seconds,
                                                     PrivilegedRun::reportsWalk(toOutput));
    const ExportWriter::Meta meta{ORBISIGHT_VERSION, std::int64_t(std::time(nullptr)),
                                  tree ? ExportExtents::render(*tree) : std::string()};
    const auto write = [&](int fd) { return writer.writeTo(fd, meta); };
    if (const auto failure = toOutput ? write(STDOUT_FILENO) : writeAtomically(file, write))
        fail(1, ScanTool::tr("cannot export %1 to %2: %3").arg(RootPath::clean(o.path), name, *failure));
    return 0;
}

// The export to import: standard input for "-", else a file that is not a folder. A pipe is
// read as it comes, so the open must not wait for a writer.
int openImport(const std::string& file)
{
    if (file == "-")
        return STDIN_FILENO;
    const QString name = shownName(file);
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        fail(1, ScanTool::tr("cannot read %1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
    if (S_ISDIR(st.st_mode))
        fail(1, ScanTool::tr("cannot read %1: it is a folder").arg(name));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int importExport(const Options& o)
{
    const auto start = std::chrono::steady_clock::now();
    const int fd = openImport(o.import);
    ExportReader::Result result = ExportReader::read(fd);
    if (fd != STDIN_FILENO)
        ::close(fd);
    if (!result.imported)
        fail(1, ScanTool::tr("%1 is not a valid export: %2").arg(shownName(o.import), result.error));
    const ExportReader::Imported& imported = *result.imported;
    const std::shared_ptr<FSTree>& tree = imported.tree;
    const QString path = QFile::decodeName(QByteArray::fromStdString(std::string(tree->root()->rawName())));
    const QString title = scanTitle(path, std::nullopt);
    tree->setTitle(tree->root(), title);
    const UnreadableFolders& unreadable = imported.unreadableFolders;
    Report report{path, tree, unreadable.total(), tree->root()->size(),
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), unreadable};
    // Marked as imported, as the window marks what it opens: nothing of it is ever deleted.
    const QString from = o.import == "-" ? ScanTool::tr("standard input") : ScanFileOpening::fileName(o.import);
    const std::optional<QString> notSaved =
        o.save ? save(ScanResult(tree, path, std::nullopt, unreadable.total(), tree->root()->size(), title,
                                 imported.date.value_or(QDateTime::currentDateTimeUtc()), unreadable, ScanRules(), from))
               : std::nullopt;
    o.json ? printJson(report) : printText(report, ReportDepth{o.depth, o.top, o.quiet});
    if (notSaved)
        fail(1, ScanTool::tr("could not save the import of %1: %2").arg(shownName(o.import), *notSaved));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // As given; decoded below so that text and bytes stay side by side.
    const std::vector<std::string> native(argv, argv + argc);
    // With root's rights on the user's behalf it only reads and streams, whatever it is asked;
    // checked before anything else runs, Qt included.
    if (PrivilegedRun::elevated()) {
        if (const auto refused = PrivilegedRun::refusal(native))
            fail(2, ScanTool::tr("%1 when run as administrator", "%1 says what is refused").arg(*refused));
        PrivilegedRun::endWithReader();
        QCoreApplication::setSetuidAllowed(true);   // what it may do is checked just above
    }
    ensureHome();   // --save without HOME keeps the scan where the window finds it
    QCoreApplication app(argc, argv);
    installTranslations();
    QStringList args;
    for (const std::string& a : native)
        args.append(QFile::decodeName(QByteArray::fromStdString(a)));
    const Options o = parse(native, args);
    if (o.volumes) {
        printVolumes();
        return 0;
    }
    if (RemoteFolder::isUrl(o.rootBytes))
        return runRemoteScan({o.rootBytes, o.rules, o.save, o.json, o.quiet, o.largest, {o.depth, o.top, o.quiet}, o.wait, o.exportTo});
    if (o.changes)
        return printChanges(QFile::decodeName(QByteArray::fromStdString(o.rootBytes)), o.top, o.json);
    if (o.duplicates)
        return printDuplicates(o.rootBytes, o.threads, o.json, o.quiet);
    if (!o.exportTo.empty())
        return exportTree(o);
    if (!o.import.empty())
        return importExport(o);
    return o.read.empty() ? scan(o) : read(o);
}
