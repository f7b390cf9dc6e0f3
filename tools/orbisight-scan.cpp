// orbisight-scan: the scanning engine of Orbisight for terminals and servers.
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
#include "LargestReport.h"
#include "RemoteScanRun.h"
#include "ScanReport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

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

const char* const usage =
    "Usage: orbisight-scan [options] PATH\n"
    "       orbisight-scan [options] --read FILE\n"
    "       orbisight-scan [options] --import FILE\n"
    "       orbisight-scan [--threads N] --export FILE PATH\n"
    "       orbisight-scan [options] ssh://[user@]host[:port]/path\n"
    "       orbisight-scan [--top K] [--json] --changes PATH\n"
    "       orbisight-scan --volumes\n"
    "\n"
    "Measures the allocated space of PATH and shows where it went.\n"
    "\n"
    "  --depth N     levels of the tree to print (default 2)\n"
    "  --top K       largest children to print per folder (default 10)\n"
    "  --json        print the whole tree as one JSON document instead\n"
    "  --largest N   print the N largest files instead (with --json as JSON)\n"
    "  --quiet       print only the totals, no progress line\n"
    "  --save        keep the scan so that Orbisight lists it\n"
    "  --read FILE   print a saved scan file instead of scanning\n"
    "  --export FILE write every entry of PATH to FILE (- for standard output)\n"
    "                in the JSON export format that ncdu and gdu read\n"
    "  --import FILE print (and with --save keep) a JSON export made by ncdu, gdu\n"
    "                or --export (- for standard input) instead of scanning\n"
    "  --exclude PATTERN       leave out items whose name or path below PATH matches\n"
    "                          the shell PATTERN (may be given more than once)\n"
    "  --exclude-from FILE     the same for each line of FILE\n"
    "  --exclude-caches        leave out folders tagged by a valid CACHEDIR.TAG\n"
    "  --apparent-size         count the size files claim, not the blocks they take\n"
    "  --changes     compare the two newest saved scans of PATH: the total change\n"
    "                and the largest changes (--top, default 20)\n"
    "  --volumes     list the mounted volumes\n"
    "  --wait N      with ssh://, give up when the server sends nothing for N\n"
    "                seconds (default 30)\n"
    "  --threads N   walkers to run at once (default 8)\n"
    "  --version     print the version\n"
    "  --help        show this text\n";

struct Options {
    int depth = 2;
    int top = 10;
    int threads = Scanner::defaultThreads;
    int largest = 0;       // --largest N: the N largest files instead of the tree
    int wait = 30;         // --wait N: seconds a server may stay silent
    bool json = false, quiet = false, save = false, volumes = false, changes = false;
    ScanRules rules;       // --exclude, --exclude-from, --exclude-caches, --apparent-size
    // The files' names as their bytes, as PATH: a name need not be UTF-8.
    std::string read;      // --read FILE
    std::string exportTo;  // --export FILE
    std::string import;    // --import FILE
    QString path;          // as text, for messages
    std::string rootBytes; // as given: a path need not be UTF-8, and as text names another folder
};

std::atomic<bool> interrupted{false};

[[noreturn]] void fail(int status, const QString& message)
{
    std::fprintf(stderr, "orbisight-scan: %s\n", qPrintable(message));
    std::exit(status);
}

// A usage error: one line naming what was wrong; the usage is one --help away.
[[noreturn]] void badUsage(const QString& what)
{
    std::fprintf(stderr, "orbisight-scan: %s (see --help)\n", qPrintable(what));
    std::exit(2);
}

// A file name given as bytes, as text for messages.
QString shownName(const std::string& bytes)
{
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// The accepted values of a numeric option.
struct Range {
    int least, most;
};

constexpr Range depthRange{0, ScanFile::maxDepth};
constexpr Range topRange{0, 1'000'000};
constexpr Range threadsRange{1, 256};
constexpr Range largestRange{1, 1'000'000};
constexpr Range waitRange{1, 86400};

// The options as the parser knows them; the help text is `usage`, written by hand.
struct OptionSet {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, {}};
    QCommandLineOption version{QStringLiteral("version"), {}};
    QCommandLineOption depth{QStringLiteral("depth"), {}, QStringLiteral("N")};
    QCommandLineOption top{QStringLiteral("top"), {}, QStringLiteral("K")};
    QCommandLineOption threads{QStringLiteral("threads"), {}, QStringLiteral("N")};
    QCommandLineOption read{QStringLiteral("read"), {}, QStringLiteral("FILE")};
    QCommandLineOption json{QStringLiteral("json"), {}};
    QCommandLineOption quiet{QStringLiteral("quiet"), {}};
    QCommandLineOption save{QStringLiteral("save"), {}};
    QCommandLineOption volumes{QStringLiteral("volumes"), {}};
    QCommandLineOption changes{QStringLiteral("changes"), {}};
    QCommandLineOption exportTo{QStringLiteral("export"), {}, QStringLiteral("FILE")};
    QCommandLineOption import{QStringLiteral("import"), {}, QStringLiteral("FILE")};
    QCommandLineOption exclude{QStringLiteral("exclude"), {}, QStringLiteral("PATTERN")};
    QCommandLineOption excludeFrom{QStringLiteral("exclude-from"), {}, QStringLiteral("FILE")};
    QCommandLineOption excludeCaches{QStringLiteral("exclude-caches"), {}};
    QCommandLineOption apparentSize{QStringLiteral("apparent-size"), {}};
    QCommandLineOption largest{QStringLiteral("largest"), {}, QStringLiteral("N")};
    QCommandLineOption wait{QStringLiteral("wait"), {}, QStringLiteral("N")};

    QList<QCommandLineOption> all() const
    {
        return {help, version, depth, top, threads, read, json, quiet, save, volumes, changes, exportTo, import,
                exclude, excludeFrom, excludeCaches, apparentSize, largest, wait};
    }
    QList<QCommandLineOption> numeric() const { return {depth, top, threads, largest, wait}; }
    // The options that take a value, as the parser pairs them with one.
    QList<QCommandLineOption> valued() const { return {depth, top, threads, read, exportTo, import, exclude, excludeFrom, largest, wait}; }
};

QString spelled(const QCommandLineOption& option)
{
    return QStringLiteral("--") + option.names().constLast();
}

// Every value given for a numeric option must be in range; the last one counts.
int number(const QCommandLineParser& parser, const QCommandLineOption& option, Range range, int fallback)
{
    int n = fallback;
    for (const QString& value : parser.values(option)) {
        bool ok = false;
        n = value.toInt(&ok);
        if (!ok || n < range.least || n > range.most)
            badUsage(QStringLiteral("%1 must be a whole number from %2 to %3, not “%4”")
                         .arg(spelled(option)).arg(range.least).arg(range.most).arg(value));
    }
    return n;
}

// The option argument, as typed, that holds `name`: "--name", "--name=…" or "-xyz" holding it.
QString typed(const QStringList& args, const QString& name)
{
    for (const QString& a : args.mid(1)) {
        if (a == QLatin1String("--"))
            break;
        if (a.startsWith(QLatin1String("--")) ? a.mid(2).section(QLatin1Char('='), 0, 0) == name
                                              : a.startsWith(QLatin1Char('-')) && a.contains(name))
            return a;
    }
    return name;
}

// What the parser refused, in this tool's words.
QString refusal(const QCommandLineParser& parser, const QStringList& args, const OptionSet& options)
{
    if (!parser.unknownOptionNames().isEmpty())
        return QStringLiteral("unknown option “%1”").arg(typed(args, parser.unknownOptionNames().first()));
    // An option that takes a value refuses only a missing one, which can be missing only at the end.
    for (const QCommandLineOption& o : {options.read, options.exportTo, options.import, options.excludeFrom})
        if (args.last() == spelled(o))
            return QStringLiteral("%1 needs a FILE").arg(args.last());
    if (args.last() == spelled(options.exclude))
        return QStringLiteral("%1 needs a PATTERN").arg(args.last());
    for (const QCommandLineOption& o : options.numeric())
        if (args.last() == spelled(o))
            return QStringLiteral("%1 needs a number").arg(args.last());
    // Left: a value given to an option that takes none, as in "--json=yes".
    for (const QCommandLineOption& o : {options.help, options.version, options.json, options.quiet, options.save,
                                        options.volumes, options.excludeCaches, options.apparentSize})
        if (parser.isSet(o))
            for (const QString& a : args.mid(1))
                if (a.startsWith(spelled(o) + QLatin1Char('=')))
                    return QStringLiteral("unknown option “%1”").arg(a);
    return parser.errorText();
}

// The values given to the option called `name`, as their own bytes and in order: "--name
// VALUE" and "--name=VALUE", up to "--", pairing every valued option with its value as the
// parser does.
std::vector<std::string> nativeValues(const std::vector<std::string>& native, const OptionSet& options, const QString& name)
{
    std::vector<std::string> values;
    for (std::size_t i = 1; i < native.size() && native[i] != "--"; ++i) {
        for (const QCommandLineOption& o : options.valued()) {
            const std::string spelledBytes = spelled(o).toStdString();
            const bool mine = o.names().constLast() == name;
            if (native[i] == spelledBytes && i + 1 < native.size()) {
                if (mine)
                    values.push_back(native[i + 1]);
                ++i;
                break;
            }
            if (native[i].starts_with(spelledBytes + '=')) {
                if (mine)
                    values.push_back(native[i].substr(spelledBytes.size() + 1));
                break;
            }
        }
    }
    return values;
}

std::string lastNativeValue(const std::vector<std::string>& native, const OptionSet& options, const QCommandLineOption& option)
{
    const std::vector<std::string> values = nativeValues(native, options, option.names().constLast());
    return values.empty() ? std::string() : values.back();
}

ScanRules rules(const std::vector<std::string>& native, const QCommandLineParser& parser, const OptionSet& options)
{
    ScanRules rules;
    for (std::string& pattern : nativeValues(native, options, options.exclude.names().constLast()))
        rules.excludes.push_back(std::move(pattern));
    for (const std::string& file : nativeValues(native, options, options.excludeFrom.names().constLast())) {
        ScanRules::PatternFile read = ScanRules::patternsFromFile(file);
        if (!read.error.isEmpty())
            fail(2, read.error);
        for (std::string& pattern : read.patterns)
            rules.excludes.push_back(std::move(pattern));
    }
    rules.excludeCaches = parser.isSet(options.excludeCaches);
    if (parser.isSet(options.apparentSize))
        rules.measure = ScanRules::Measure::apparentSize;
    return rules;
}

// The options of `args` (`native`: the same as bytes), or a usage error for the first thing wrong.
Options take(const std::vector<std::string>& native, const QStringList& args)
{
    const OptionSet options;
    QCommandLineParser parser;
    parser.addOptions(options.all());
    if (!parser.parse(args))
        badUsage(refusal(parser, args, options));
    const QStringList paths = parser.positionalArguments();
    if (paths.size() > 1)
        badUsage(QStringLiteral("one PATH only, but “%1” follows “%2”").arg(paths[1], paths[0]));

    Options o;
    o.depth = number(parser, options.depth, depthRange, o.depth);
    o.changes = parser.isSet(options.changes);
    o.top = number(parser, options.top, topRange, o.changes ? 20 : o.top);
    o.threads = number(parser, options.threads, threadsRange, o.threads);
    o.largest = number(parser, options.largest, largestRange, o.largest);
    o.wait = number(parser, options.wait, waitRange, o.wait);
    o.json = parser.isSet(options.json);
    o.quiet = parser.isSet(options.quiet);
    o.save = parser.isSet(options.save);
    o.volumes = parser.isSet(options.volumes);
    o.read = lastNativeValue(native, options, options.read);
    o.exportTo = lastNativeValue(native, options, options.exportTo);
    o.import = lastNativeValue(native, options, options.import);
    o.path = paths.value(0);
    o.rules = rules(native, parser, options);
    return o;
}

enum class Asked { nothing, help, version };

Asked asksFor(const QStringList& args)
{
    const OptionSet options;
    QCommandLineParser parser;
    parser.addOptions(options.all());
    parser.parse(args);
    return parser.isSet(options.help) ? Asked::help : parser.isSet(options.version) ? Asked::version : Asked::nothing;
}

// The PATH's own bytes: those of the last argument that reads as PATH. Another argument
// that reads the same is an option (before "--") or an option's value; a value that is not
// plain text, whose bytes might differ, has been refused already.
std::string nativePath(const std::vector<std::string>& native, const QStringList& args, const QString& path)
{
    for (qsizetype i = args.size() - 1; i > 0; --i)
        if (args[i] == path)
            return native[std::size_t(i)];
    return QFile::encodeName(path).toStdString();
}

// `native`: the arguments' own bytes; `args`: the same as text.
Options parse(const std::vector<std::string>& native, const QStringList& args)
{
    // Arguments count in order: --help or --version answers when it and what comes before it are sound.
    for (qsizetype n = 2; n <= args.size(); ++n)
        if (const Asked asked = asksFor(args.first(n)); asked != Asked::nothing) {
            const std::vector<std::string> before(native.begin(), native.begin() + n);
            take(before, args.first(n));
            if (asked == Asked::help)
                std::fputs(usage, stdout);
            else
                std::printf("orbisight-scan %s\n", ORBISIGHT_VERSION);
            std::exit(0);
        }
    Options o = take(native, args);
    if (!o.path.isEmpty())
        o.rootBytes = nativePath(native, args, o.path);
    if (o.volumes)
        return o;
    if (RemoteFolder::isUrl(o.rootBytes)) {
        if (o.changes || !o.read.empty() || !o.import.empty() || !o.exportTo.empty())
            badUsage(QStringLiteral("a server's folder is scanned, printed and saved only: no --changes, --read, --import or --export"));
        return o;
    }
    if (o.changes && (!o.read.empty() || !o.import.empty() || !o.exportTo.empty() || o.save))
        badUsage(QStringLiteral("--changes compares saved scans: no --read, --import, --export or --save"));
    if (o.changes && o.path.isEmpty())
        badUsage(QStringLiteral("no PATH to compare"));
    if (int(!o.read.empty()) + int(!o.import.empty()) + int(!o.exportTo.empty()) > 1)
        badUsage(QStringLiteral("give only one of --read, --import and --export"));
    if (!o.import.empty() && !o.path.isEmpty())
        badUsage(QStringLiteral("--import takes no PATH, but “%1” was given").arg(o.path));
    if (o.largest && (!o.read.empty() || !o.import.empty() || !o.exportTo.empty()))
        badUsage(QStringLiteral("--largest lists the files of a fresh scan of PATH only"));
    if (!o.exportTo.empty() && (o.save || o.json))
        badUsage(QStringLiteral("--export writes the export only: no --save or --json"));
    if (!o.import.empty())
        return o;
    if (o.read.empty() && o.path.isEmpty())
        badUsage(QStringLiteral("no PATH to scan"));
    if (!o.read.empty() && !o.path.isEmpty())
        badUsage(QStringLiteral("--read takes no PATH, but “%1” was given").arg(o.path));
    return o;
}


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
void watch(Scanner& scanner, Done& done, bool showProgress)
{
    std::size_t lastWidth = 0;
    while (!done.wait()) {
        if (interrupted)
            scanner.progress().cancel();
        if (!showProgress)
            continue;
        const auto poll = scanner.progress().poll();
        QString line = QStringLiteral("%1 items · %2").arg(Fmt::count(poll.items), Fmt::size(poll.bytes));
        if (auto stalled = scanner.progress().stalled(1.5))
            line += QStringLiteral(" · waiting for “%1” to respond").arg(*stalled);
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
        fail(2, QStringLiteral("cannot examine %1: %2").arg(RootPath::clean(o.path), QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st {};
    if (::stat(real->c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        fail(2, QStringLiteral("%1 is not a folder").arg(RootPath::clean(o.path)));
    return *real;
}

// Runs the walk with the progress line; ends the run when it is cancelled (status 130) or
// when its root cannot be examined (status 2). `seconds` is how long it took.
std::shared_ptr<FSTree> walkWatched(Scanner& scanner, bool showProgress, const QString& path, double& seconds)
{
    Done done;
    std::thread watcher(watch, std::ref(scanner), std::ref(done), showProgress && ::isatty(STDERR_FILENO));
    const auto start = std::chrono::steady_clock::now();
    Scanner::Walked walked = scanner.run();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    done.set();
    watcher.join();
    if (interrupted || walked.ending == Scanner::Walked::Ending::cancelled) {
        std::fprintf(stderr, "orbisight-scan: cancelled\n");
        std::exit(130);
    }
    if (!walked.tree)
        fail(2, QStringLiteral("cannot scan %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(walked.rootError))));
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
                     qPrintable(QStringLiteral("not saved: a newer scan of %1 was saved meanwhile and is kept").arg(path)));
        return 0;
    }
    if (notSaved)
        fail(1, QStringLiteral("could not save the scan of %1: %2").arg(path, *notSaved));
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
        fail(1, QStringLiteral("cannot read %1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        fail(1, QStringLiteral("cannot read %1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISREG(st.st_mode))
        fail(1, QStringLiteral("cannot read %1: not a regular file").arg(name));
    if (st.st_size > largestScanFile)
        fail(1, QStringLiteral("%1 is not a valid scan file: %2 is larger than any scan file").arg(name, Fmt::size(st.st_size)));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        fail(1, QStringLiteral("cannot read %1: %2").arg(name, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(1, QStringLiteral("cannot read %1: %2").arg(name, file.errorString()));
    return bytes;
}

int read(const Options& o)
{
    const auto start = std::chrono::steady_clock::now();
    const QByteArray bytes = readScanFile(o.read);
    auto tree = ScanFile::decode({reinterpret_cast<const std::byte*>(bytes.constData()), std::size_t(bytes.size())});
    if (!tree)
        fail(1, QStringLiteral("%1 is not a valid scan file").arg(shownName(o.read)));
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
        fail(1, QStringLiteral("cannot export to %1: %2").arg(name, *problem));
    const char* temporary = std::getenv("TMPDIR");
    ExportWriter writer(toOutput ? std::string(temporary && *temporary ? temporary : "/tmp") : folderOf(file));
    if (const auto failure = writer.error())
        fail(1, QStringLiteral("cannot export to %1: %2").arg(name, *failure));
    Scanner scanner(real, o.threads);
    scanner.setRules(o.rules);
    scanner.setSink(&writer);
    double seconds = 0;
    walkWatched(scanner, !o.quiet, RootPath::clean(o.path), seconds);
    const ExportWriter::Meta meta{ORBISIGHT_VERSION, std::int64_t(std::time(nullptr))};
    const auto write = [&](int fd) { return writer.writeTo(fd, meta); };
    if (const auto failure = toOutput ? write(STDOUT_FILENO) : writeAtomically(file, write))
        fail(1, QStringLiteral("cannot export %1 to %2: %3").arg(RootPath::clean(o.path), name, *failure));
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
        fail(1, QStringLiteral("cannot read %1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
    if (S_ISDIR(st.st_mode))
        fail(1, QStringLiteral("cannot read %1: it is a folder").arg(name));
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
        fail(1, QStringLiteral("%1 is not a valid export: %2").arg(shownName(o.import), result.error));
    const ExportReader::Imported& imported = *result.imported;
    const std::shared_ptr<FSTree>& tree = imported.tree;
    const QString path = QFile::decodeName(QByteArray::fromStdString(std::string(tree->root()->rawName())));
    const QString title = scanTitle(path, std::nullopt);
    tree->setTitle(tree->root(), title);
    const UnreadableFolders& unreadable = imported.unreadableFolders;
    Report report{path, tree, unreadable.total(), tree->root()->size(),
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), unreadable};
    // Marked as imported, as the window marks what it opens: nothing of it is ever deleted.
    const QString from = o.import == "-" ? QStringLiteral("standard input") : ScanFileOpening::fileName(o.import);
    const std::optional<QString> notSaved =
        o.save ? save(ScanResult(tree, path, std::nullopt, unreadable.total(), tree->root()->size(), title,
                                 imported.date.value_or(QDateTime::currentDateTimeUtc()), unreadable, ScanRules(), from))
               : std::nullopt;
    o.json ? printJson(report) : printText(report, ReportDepth{o.depth, o.top, o.quiet});
    if (notSaved)
        fail(1, QStringLiteral("could not save the import of %1: %2").arg(shownName(o.import), *notSaved));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    ensureHome();   // --save without HOME keeps the scan where the window finds it
    QCoreApplication app(argc, argv);
    // As Qt left them; decoded here so that text and bytes stay side by side.
    const std::vector<std::string> native(argv, argv + argc);
    QStringList args;
    for (const std::string& a : native)
        args.append(QFile::decodeName(QByteArray::fromStdString(a)));
    const Options o = parse(native, args);
    if (o.volumes) {
        printVolumes();
        return 0;
    }
    if (RemoteFolder::isUrl(o.rootBytes))
        return runRemoteScan({o.rootBytes, o.rules, o.save, o.json, o.quiet, o.largest, {o.depth, o.top, o.quiet}, o.wait});
    if (o.changes)
        return printChanges(QFile::decodeName(QByteArray::fromStdString(o.rootBytes)), o.top, o.json);
    if (!o.exportTo.empty())
        return exportTree(o);
    if (!o.import.empty())
        return importExport(o);
    return o.read.empty() ? scan(o) : read(o);
}
