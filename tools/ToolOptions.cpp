#include "ToolOptions.h"

#include "Model/interchange/RemoteCommand.h"
#include "Model/store/ScanFile.h"

#include <QCommandLineParser>
#include <QFile>

#include <cstdio>
#include <cstdlib>

void fail(int status, const QString& message)
{
    std::fprintf(stderr, "orbisight-scan: %s\n", qPrintable(message));
    std::exit(status);
}

QString shownName(const std::string& bytes)
{
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// The help text, in the user's language.
struct ScanHelp {
    Q_DECLARE_TR_FUNCTIONS(ScanHelp)
};

namespace {

// The forms of the command line, as typed; "[options]" is shown in the user's language.
constexpr const char* synopsis[] = {
    "orbisight-scan [options] PATH",
    "orbisight-scan [options] --read FILE",
    "orbisight-scan [options] --import FILE",
    "orbisight-scan [--threads N] --export FILE PATH",
    "orbisight-scan [options] ssh://[user@]host[:port]/path",
    "orbisight-scan [--top K] [--json] --changes PATH",
    "orbisight-scan [--threads N] [--json] --duplicates PATH",
    "orbisight-scan --volumes",
};

// An option as typed and what it does. A line break in the description starts a line of its
// own under the one above, in the descriptions' column.
struct HelpEntry {
    const char* option;
    const char* what;
};

constexpr HelpEntry helpEntries[] = {
    {"--depth N", QT_TRANSLATE_NOOP("ScanHelp", "levels of the tree to print (default 2)")},
    {"--top K", QT_TRANSLATE_NOOP("ScanHelp", "largest children to print per folder (default 10)")},
    {"--json", QT_TRANSLATE_NOOP("ScanHelp", "print the whole tree as one JSON document instead")},
    {"--largest N", QT_TRANSLATE_NOOP("ScanHelp", "print the N largest files instead (with --json as JSON)")},
    {"--quiet", QT_TRANSLATE_NOOP("ScanHelp", "print only the totals, no progress line")},
    {"--save", QT_TRANSLATE_NOOP("ScanHelp", "keep the scan so that Orbisight lists it")},
    {"--read FILE", QT_TRANSLATE_NOOP("ScanHelp", "print a saved scan file instead of scanning")},
    {"--export FILE", QT_TRANSLATE_NOOP("ScanHelp", "write every entry of PATH to FILE (- for standard output)\n"
                                                    "in the JSON export format that ncdu and gdu read")},
    {"--import FILE", QT_TRANSLATE_NOOP("ScanHelp", "print (and with --save keep) a JSON export made by ncdu, gdu\n"
                                                    "or --export (- for standard input) instead of scanning")},
    {"--exclude PATTERN", QT_TRANSLATE_NOOP("ScanHelp", "leave out items whose name or path below PATH matches\n"
                                                        "the shell PATTERN (may be given more than once)")},
    {"--exclude-from FILE", QT_TRANSLATE_NOOP("ScanHelp", "the same for each line of FILE")},
    {"--exclude-caches", QT_TRANSLATE_NOOP("ScanHelp", "leave out folders tagged by a valid CACHEDIR.TAG")},
    {"--apparent-size", QT_TRANSLATE_NOOP("ScanHelp", "count the size files claim, not the blocks they take")},
    {"--changes", QT_TRANSLATE_NOOP("ScanHelp", "compare the two newest saved scans of PATH: the total change\n"
                                                "and the largest changes (--top, default 20)")},
    {"--duplicates", QT_TRANSLATE_NOOP("ScanHelp", "list the files below PATH whose contents are the same, by\n"
                                                   "reading them; hard links and shared copies waste nothing")},
    {"--volumes", QT_TRANSLATE_NOOP("ScanHelp", "list the mounted volumes")},
    {"--wait N", QT_TRANSLATE_NOOP("ScanHelp", "with ssh://, give up when the server sends nothing for N\n"
                                               "seconds (default 30)")},
    {"--threads N", QT_TRANSLATE_NOOP("ScanHelp", "walkers to run at once (default 8)")},
    {"--version", QT_TRANSLATE_NOOP("ScanHelp", "print the version")},
    {"--help", QT_TRANSLATE_NOOP("ScanHelp", "show this text")},
};

// The help text in the user's language. Its shape stays the same in every language (the
// manual page and the completions are read from the English one): "Usage:" and the forms,
// a line of what the program does, then one entry an option, indented by two spaces.
QString helpText()
{
    const QString usage = ScanHelp::tr("Usage:") + QLatin1Char(' ');
    const QString options = ScanHelp::tr("[options]");
    QString text;
    for (const char* form : synopsis) {
        text += text.isEmpty() ? usage : QString(usage.size(), QLatin1Char(' '));
        text += QString::fromLatin1(form).replace(QLatin1String("[options]"), options) + QLatin1Char('\n');
    }
    text += QLatin1Char('\n') + ScanHelp::tr("Measures the allocated space of PATH and shows where it went.") + QLatin1String("\n\n");
    for (const HelpEntry& e : helpEntries) {
        // Short options share one column, the longer --exclude ones another.
        const QString option = QString::fromLatin1(e.option);
        const int column = option.size() < 14 ? 14 : 24;
        const QStringList lines = ScanHelp::tr(e.what).split(QLatin1Char('\n'));
        text += QLatin1String("  ") + option.leftJustified(column - 1) + QLatin1Char(' ') + lines.first() + QLatin1Char('\n');
        for (const QString& line : lines.mid(1))
            text += QString(2 + column, QLatin1Char(' ')) + line + QLatin1Char('\n');
    }
    return text;
}

// A usage error: one line naming what was wrong; the usage is one --help away.
[[noreturn]] void badUsage(const QString& what)
{
    std::fprintf(stderr, "orbisight-scan: %s\n", qPrintable(ScanTool::tr("%1 (see --help)", "a usage error").arg(what)));
    std::exit(2);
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

// The options as the parser knows them; the help text is `helpText`, written by hand.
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
    QCommandLineOption duplicates{QStringLiteral("duplicates"), {}};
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
                exclude, excludeFrom, excludeCaches, apparentSize, largest, duplicates, wait};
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
            badUsage(ScanTool::tr("%1 must be a whole number from %2 to %3, not “%4”")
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
        return ScanTool::tr("unknown option “%1”").arg(typed(args, parser.unknownOptionNames().first()));
    // An option that takes a value refuses only a missing one, which can be missing only at the end.
    for (const QCommandLineOption& o : {options.read, options.exportTo, options.import, options.excludeFrom})
        if (args.last() == spelled(o))
            return ScanTool::tr("%1 needs a FILE").arg(args.last());
    if (args.last() == spelled(options.exclude))
        return ScanTool::tr("%1 needs a PATTERN").arg(args.last());
    for (const QCommandLineOption& o : options.numeric())
        if (args.last() == spelled(o))
            return ScanTool::tr("%1 needs a number").arg(args.last());
    // Left: a value given to an option that takes none, as in "--json=yes".
    for (const QCommandLineOption& o : {options.help, options.version, options.json, options.quiet, options.save,
                                        options.volumes, options.excludeCaches, options.apparentSize})
        if (parser.isSet(o))
            for (const QString& a : args.mid(1))
                if (a.startsWith(spelled(o) + QLatin1Char('=')))
                    return ScanTool::tr("unknown option “%1”").arg(a);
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
        badUsage(ScanTool::tr("one PATH only, but “%1” follows “%2”").arg(paths[1], paths[0]));

    Options o;
    o.depth = number(parser, options.depth, depthRange, o.depth);
    o.changes = parser.isSet(options.changes);
    o.duplicates = parser.isSet(options.duplicates);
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

} // namespace

Options parse(const std::vector<std::string>& native, const QStringList& args)
{
    // Arguments count in order: --help or --version answers when it and what comes before it are sound.
    for (qsizetype n = 2; n <= args.size(); ++n)
        if (const Asked asked = asksFor(args.first(n)); asked != Asked::nothing) {
            const std::vector<std::string> before(native.begin(), native.begin() + n);
            take(before, args.first(n));
            if (asked == Asked::help)
                std::fputs(qPrintable(helpText()), stdout);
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
        if (o.changes || o.duplicates || !o.read.empty() || !o.import.empty())
            badUsage(ScanTool::tr("a server's folder is scanned, printed, saved or exported only: no --changes, --duplicates, --read or --import"));
        if (!o.exportTo.empty() && (o.save || o.json || o.largest))
            badUsage(ScanTool::tr("--export writes the export only: no --save, --json or --largest"));
        return o;
    }
    if (o.changes && (!o.read.empty() || !o.import.empty() || !o.exportTo.empty() || o.save))
        badUsage(ScanTool::tr("--changes compares saved scans: no --read, --import, --export or --save"));
    if (o.duplicates && (o.changes || o.largest || !o.read.empty() || !o.import.empty() || !o.exportTo.empty() || o.save))
        badUsage(ScanTool::tr("--duplicates reads the files of PATH: no --changes, --largest, --read, --import, --export or --save"));
    if (o.duplicates && o.path.isEmpty())
        badUsage(ScanTool::tr("no PATH to look for duplicates in"));
    if (o.changes && o.path.isEmpty())
        badUsage(ScanTool::tr("no PATH to compare"));
    if (int(!o.read.empty()) + int(!o.import.empty()) + int(!o.exportTo.empty()) > 1)
        badUsage(ScanTool::tr("give only one of --read, --import and --export"));
    if (!o.import.empty() && !o.path.isEmpty())
        badUsage(ScanTool::tr("--import takes no PATH, but “%1” was given").arg(o.path));
    if (o.largest && (!o.read.empty() || !o.import.empty() || !o.exportTo.empty()))
        badUsage(ScanTool::tr("--largest lists the files of a fresh scan of PATH only"));
    if (!o.exportTo.empty() && (o.save || o.json))
        badUsage(ScanTool::tr("--export writes the export only: no --save or --json"));
    if (!o.import.empty())
        return o;
    if (o.read.empty() && o.path.isEmpty())
        badUsage(ScanTool::tr("no PATH to scan"));
    if (!o.read.empty() && !o.path.isEmpty())
        badUsage(ScanTool::tr("--read takes no PATH, but “%1” was given").arg(o.path));
    return o;
}
