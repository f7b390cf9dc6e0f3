/*
 * Reads a server's scan on a second thread while the calling thread draws progress every 100 ms
 * and turns an interrupt or a long silence into a cancel. The two threads share the stream scan
 * and one atomic flag; the outcome is read only after the join. A complete outcome then goes one
 * of two ways: out through the export writer, which was handed to the scan as its sink, or into a
 * scan result that may be saved and is printed as text or JSON. Failures end in one line on
 * standard error and a nonzero status.
 */
#include "RemoteScanRun.h"

#include "LargestReport.h"
#include "Model/interchange/ExportExtents.h"
#include "Model/interchange/ExportWriter.h"
#include "Model/interchange/RemoteCommand.h"
#include "Model/interchange/ServerScan.h"
#include "Model/interchange/StreamScan.h"
#include "Model/store/ScanKey.h"
#include "Model/store/ScanStore.h"
#include "Model/tree/Format.h"
#include "Model/walk/ScanResult.h"

#include <QCoreApplication>

#include <atomic>
#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <unistd.h>

// The messages of a scan of a server's folder, in the user's language.
struct RemoteScanRun {
    Q_DECLARE_TR_FUNCTIONS(RemoteScanRun)
};

namespace {

// The signal handler does no more than set this flag; the polling loop in runRemoteScan makes the
// actual cancel call.
std::atomic<bool> interrupted{false};
void onInterrupt(int) { interrupted = true; }

// Hands back `status`, so that a caller can report and leave in one return statement.
int failed(int status, const QString& message)
{
    std::fprintf(stderr, "orbisight-scan: %s\n", qPrintable(message));
    return status;
}

// The counters on one self-overwriting line while the stream comes.
class ProgressLine {
public:
    // Off when standard error is not a terminal, so that a log file gets no carriage returns.
    explicit ProgressLine(bool shown) : shown_(shown && ::isatty(STDERR_FILENO)) {}
    ~ProgressLine()
    {
        // Blanks the line with `width_` spaces between two carriage returns, leaving the cursor at
        // the left for the next message. Nothing is written if no progress was drawn.
        if (shown_ && width_)
            std::fprintf(stderr, "\r%*s\r", width_, "");
    }
    void show(const StreamScan& scan)
    {
        if (!shown_)
            return;
        const StreamCounters::Poll p = scan.counters().poll();
        QString line = !scan.started() ? RemoteScanRun::tr("connecting…")
                                       : Fmt::counted(p.items) + QStringLiteral(" · ")
                                             + RemoteScanRun::tr("%1 received", "a size").arg(Fmt::size(p.bytes));
        // Only the last 60 characters of the current path, to keep the line short.
        if (!p.current.isEmpty())
            line += QStringLiteral(" · ") + p.current.right(60);
        const QByteArray text = line.toUtf8();
        // Follows a shorter text with spaces over the rest of the longer one before it: after 50
        // bytes, a text of 42 gets 8 spaces.
        std::fprintf(stderr, "\r%s%*s", text.constData(), std::max(0, width_ - int(text.size())), "");
        width_ = int(text.size());
    }

private:
    bool shown_;
    int width_ = 0;
};

// The store gives its reason through a callback that writes to a local variable, so the writes
// have to be waited for before that variable is read and goes out of scope.
std::optional<QString> save(const ScanResult& result)
{
    std::optional<QString> notSaved;
    ScanStore store(ScanStore::defaultFolder());
    store.save(result, [&notSaved](const QString& reason) { notSaved = reason; });
    store.waitForWrites();
    return notSaved;
}

// Where the scan is written as an export, when it is: entries gathered while they stream (in
// a temporary file beside the export, or in TMPDIR for standard output), written out only
// once the stream proved complete, and then into a temporary renamed into place.
class ExportTarget {
public:
    explicit ExportTarget(const std::string& file) : file_(file), writer_(spillFolder(file)) {}

    bool toOutput() const { return file_ == "-"; }
    QString name() const
    {
        return toOutput() ? QCoreApplication::translate("RemoteScanRun", "standard output") : QFile::decodeName(QByteArray::fromStdString(file_));
    }
    // Why it cannot be written, before the scan is started.
    std::optional<QString> problem() const
    {
        // Standard output has no target to check, but the writer's own error still counts there.
        if (const auto p = toOutput() ? std::nullopt : exportTargetProblem(file_))
            return p;
        return writer_.error();
    }
    ExportWriter& writer() { return writer_; }
    // What the server's scan knew of shared extents goes on with it.
    std::optional<QString> write(const FSTree& tree)
    {
        // An error the writer met while gathering entries ends the export before a byte of it
        // reaches the target.
        if (const auto failure = writer_.error())
            return failure;
        const ExportWriter::Meta meta{ORBISIGHT_VERSION, std::int64_t(std::time(nullptr)), ExportExtents::render(tree)};
        // Takes a descriptor, so that the same step serves standard output directly and the file
        // that writeAtomically opens.
        const auto write = [this, &meta](int fd) { return writer_.writeTo(fd, meta); };
        return toOutput() ? write(STDOUT_FILENO) : writeAtomically(file_, write);
    }

private:
    // "scan.json" gives ".", "/scan.json" gives "/", and "/data/out/scan.json" gives "/data/out".
    // For "-", an empty TMPDIR counts as unset and gives "/tmp".
    static std::string spillFolder(const std::string& file)
    {
        if (file == "-") {
            const char* temporary = std::getenv("TMPDIR");
            return temporary && *temporary ? temporary : "/tmp";
        }
        const std::size_t slash = file.rfind('/');
        return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : file.substr(0, slash);
    }

    const std::string file_;
    ExportWriter writer_;
};

} // namespace

int runRemoteScan(const RemoteRun& run)
{
    std::signal(SIGINT, onInterrupt);
    QString error;
    const std::optional<RemoteFolder> folder = RemoteFolder::fromUrl(run.url, error);
    if (!folder)
        return failed(2, QStringLiteral("%1: %2").arg(QString::fromStdString(run.url), error));
    // In a terminal, ssh asks its questions there, as it always does.
    StreamScan scan(RemoteCommand::sshCommand(folder->destination, folder->path, run.rules, {}), ExportStream::Format::announced,
                    run.rules);
    // The scan is handed a pointer to the writer inside this optional, so it has to stay in place
    // until the reader thread has been joined.
    std::optional<ExportTarget> exported;
    if (!run.exportTo.empty()) {
        exported.emplace(run.exportTo);
        if (const auto problem = exported->problem())
            return failed(1, QCoreApplication::translate("RemoteScanRun", "cannot export to %1: %2").arg(exported->name(), *problem));
        scan.setSink(&exported->writer());
    }
    StreamScan::Outcome outcome;
    std::atomic<bool> done{false};
    const auto start = std::chrono::steady_clock::now();
    std::thread reader([&] {
        outcome = scan.run();
        // Set last, after the outcome is stored: it ends the polling loop, and the join below
        // makes the outcome readable here.
        done = true;
    });
    // Kept apart from the outcome because a stall also ends in a cancel. It is tested first below,
    // so silence gives status 1 and its own message, not "cancelled" with 130.
    bool stalled = false;
    {
        // In a block of its own, so that the destructor clears the progress line before any
        // message below is printed.
        ProgressLine line(!run.quiet && !run.json);   // on standard error, so also with --export -
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // The flag stays set, so cancel is called again on each pass until the reader is done.
            if (interrupted)
                scan.cancel();
            if (!stalled && scan.stalled(run.waitSeconds)) {
                stalled = true;
                scan.cancel();
            }
            line.show(scan);
        }
    }
    reader.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const QString where = QString::fromStdString(run.url);
    if (stalled)
        return failed(1, RemoteScanRun::tr("%1: the server sent nothing for %n second(s); stopped, nothing kept", nullptr,
                                                   run.waitSeconds).arg(where));
    if (outcome.cancelled) {
        return failed(130, RemoteScanRun::tr("cancelled"));
    }
    if (!outcome.imported)
        return failed(1, RemoteScanRun::tr("cannot scan %1: %2; nothing kept").arg(where, outcome.error));

    const std::shared_ptr<ScanResult> result = ServerScan::result(folder->destination, outcome, run.rules);
    // An export returns from here: no report is printed, so with "-" standard output carries the
    // export alone.
    if (exported) {
        if (const auto failure = exported->write(*result->tree()))
            return failed(1, QCoreApplication::translate("RemoteScanRun", "cannot export %1 to %2: %3").arg(where, exported->name(), *failure));
        return 0;
    }
    const std::shared_ptr<FSTree>& tree = result->tree();
    const QString key = ScanKey::of(*result);
    if (!run.quiet && !run.json)
        std::fprintf(stderr, "%s\n", qPrintable(RemoteScanRun::tr("read with %1 on %2", "a program, a server")
                                                      .arg(result->server()->program, result->server()->destination)));
    const UnreadableFolders& unreadable = result->unreadableFolders();
    // Filled by position, in the order of Report's fields. The root's size stands for the scanned
    // bytes, and the seconds include the time taken to connect.
    const Report report{key, tree, unreadable.total(), tree->root()->size(), seconds, unreadable, run.rules};
    // Saved before printing, but a failure is told only afterwards: the user still gets the
    // report, and then status 1.
    const std::optional<QString> notSaved = run.save ? save(*result) : std::nullopt;
    if (run.largest)
        printLargest(report, run.largest, run.json ? LargestFormat::json : LargestFormat::text);
    else
        run.json ? printJson(report) : printText(report, run.depth);
    if (notSaved)
        return failed(1, RemoteScanRun::tr("could not save the scan of %1: %2").arg(key, *notSaved));
    return 0;
}
