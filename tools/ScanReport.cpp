/*
 * Prints a scan's report as indented text or as JSON, and the list of volumes. Both report forms
 * walk the tree recursively from its root: printChildren stops at the depth and number of children
 * asked for and sums up the rest, while jsonNode writes every node. Names leave through shown,
 * which escapes control characters for a terminal, or through jsonText, which quotes them for
 * JSON; the report on changes uses both too.
 */
#include "ScanReport.h"

#include "Model/Format.h"
#include "Model/ScanResult.h"
#include "Model/Volumes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>

namespace {

// Unreadable folders the text report names; the rest are counted.
constexpr std::size_t unreadableShown = 10;

// Hidden space is shown under HiddenSpace::name instead of the node's own name. The result goes
// through the QString overload, so it is escaped too.
QString shown(const FSNode& n)
{
    return shown(n.kind() == FSNode::Kind::hidden ? QString::fromLatin1(HiddenSpace::name) : n.name());
}

// Level starts at 1 for the root's children and also sets the indent. With a depth of 2, level 1
// is printed and descends since 1 < 2, then level 2 is printed and stops.
void printChildren(const FSNode& folder, int level, const ReportDepth& o)
{
    const auto kids = folder.children();
    const std::size_t shownCount = std::min<std::size_t>(kids.size(), std::size_t(o.top));
    // The rest starts with the folder's small items, so these and the children beyond top share
    // one closing line. With 5 small items and two children cut off that count 1 and 30 items, it
    // says 36 more.
    std::int64_t restBytes = folder.smallSize();
    std::int64_t restItems = folder.smallCount();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const FSNode& c = *kids[i];
        if (i >= shownCount) {
            restBytes += c.size();
            restItems += c.itemCount();
            continue;
        }
        const QString indent(2 * level, QLatin1Char(' '));
        std::printf("%s%10s  %s%s%s\n", qPrintable(indent), qPrintable(Fmt::size(c.size())), qPrintable(shown(c)),
                    c.isDir() ? "/" : "", c.unreadable() ? "  (unreadable)" : "");
        if (c.isDir() && level < o.depth)
            printChildren(c, level + 1, o);
    }
    // Left out when the rest holds no bytes, even if it has items.
    if (restItems > 0 && restBytes > 0)
        std::printf("%s%10s  … %s more %s\n", qPrintable(QString(2 * level, QLatin1Char(' '))),
                    qPrintable(Fmt::size(restBytes)), qPrintable(Fmt::count(restItems)), restItems == 1 ? "item" : "items");
}

void jsonNode(QByteArray& out, const FSNode& n)
{
    // Indexed by the value of FSNode::Kind, so the names must stay in the order of its
    // enumerators.
    static const char* const kinds[] = {"dir", "file", "hidden"};
    out += "{\"name\":";
    jsonText(out, n.name());
    out += ",\"kind\":\"";
    out += kinds[int(n.kind())];
    out += "\",\"size\":" + QByteArray::number(qint64(n.size()))
         + ",\"smallSize\":" + QByteArray::number(qint64(n.smallSize()))
         + ",\"smallCount\":" + QByteArray::number(n.smallCount())
         + ",\"itemCount\":" + QByteArray::number(n.itemCount())
         + ",\"unreadable\":" + (n.unreadable() ? "true" : "false") + ",\"children\":[";
    bool first = true;
    for (const FSNode* c : n.children()) {
        if (!first)
            out += ',';
        first = false;
        jsonNode(out, *c);
    }
    out += "]}";
}

} // namespace

// A newline, 0x0a, becomes \x0a. Backslashes already in the name stay as they are, so the result
// is for reading and cannot be turned back for certain.
QString shown(const QString& name)
{
    QString out;
    for (QChar c : name)
        out += c.unicode() < 0x20 || c.unicode() == 0x7f ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
    return out;
}

// Qt writes JSON documents, not single strings, so the text is wrapped in an array and the
// brackets are cut off: ["abc"] is 7 bytes, and the 5 from offset 1 are the quoted string.
void jsonText(QByteArray& out, const QString& s)
{
    const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    out.append(a.constData() + 1, a.size() - 2);
}

void printText(const Report& r, const ReportDepth& o)
{
    const FSNode& root = *r.tree->root();
    std::printf("%s\n", qPrintable(r.path));
    std::printf("  total       %s (%lld bytes)\n", qPrintable(Fmt::size(root.size())), static_cast<long long>(root.size()));
    std::printf("  items       %s\n", qPrintable(Fmt::count(root.itemCount())));
    std::printf("  unreadable  %s %s\n", qPrintable(Fmt::count(r.unreadable)), r.unreadable == 1 ? "folder" : "folders");
    const auto& listed = r.unreadableFolders.listed;
    for (std::size_t i = 0; i < std::min(listed.size(), unreadableShown); ++i)
        std::printf("              %s  (%s)\n", qPrintable(shown(QFile::decodeName(QByteArray::fromStdString(listed[i].path)))), qPrintable(listed[i].why()));
    // Counts what was not named above: with 25 in total, 20 of them listed and 10 named, 15 more.
    // When all were named the rest is 0 and the line is left out.
    if (const std::int64_t rest = r.unreadableFolders.total() - std::int64_t(std::min(listed.size(), unreadableShown)); rest > 0)
        std::printf("              … and %s more\n", qPrintable(Fmt::count(rest)));
    if (r.rules.measure == ScanRules::Measure::apparentSize)
        std::printf("  measured    apparent sizes\n");
    if (const int n = r.rules.exclusionCount())
        std::printf("  left out    %d %s\n", n, n == 1 ? "exclusion" : "exclusions");
    std::printf("  elapsed     %.2f s\n", r.seconds);
    // The summary above is printed in any case; quiet or a depth of 0 only leaves out the tree.
    if (o.quiet || o.depth == 0)
        return;
    std::printf("\n");
    printChildren(root, 1, o);
}

// Takes no depth or top: the whole tree is written. The text is gathered in one buffer that the
// helpers append to.
void printJson(const Report& r)
{
    const FSNode& root = *r.tree->root();
    QByteArray out = "{\"path\":";
    jsonText(out, r.path);
    // QByteArray::number ignores the locale, so seconds always has a decimal point, as JSON needs.
    out += ",\"size\":" + QByteArray::number(qint64(root.size()))
         + ",\"itemCount\":" + QByteArray::number(root.itemCount())
         + ",\"unreadable\":" + QByteArray::number(qint64(r.unreadable))
         + ",\"scannedBytes\":" + QByteArray::number(qint64(r.scannedBytes))
         + ",\"seconds\":" + QByteArray::number(r.seconds, 'f', 3)
         + ",\"measure\":" + (r.rules.measure == ScanRules::Measure::apparentSize ? "\"apparentSize\"" : "\"diskUsage\"")
         + ",\"exclusions\":" + QByteArray::number(r.rules.exclusionCount()) + ",\"unreadablePaths\":[";
    bool first = true;
    for (const UnreadableFolder& f : r.unreadableFolders.listed) {
        out += first ? "{\"path\":" : ",{\"path\":";
        first = false;
        jsonText(out, QFile::decodeName(QByteArray::fromStdString(f.path)));
        out += ",\"reason\":";
        jsonText(out, f.why());
        out += '}';
    }
    // The omitted count lets a reader of the JSON see that the list of paths is not complete.
    out += "],\"unreadableOmitted\":" + QByteArray::number(qint64(r.unreadableFolders.omitted)) + ",\"root\":";
    jsonNode(out, root);
    out += "}\n";
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
}

// The column widths are minimums: a longer name or path pushes the rest of its line to the right
// and is not cut.
void printVolumes()
{
    for (const VolumeInfo& v : VolumeInfo::load())
        std::printf("%-20s %-30s %s · %s free\n", qPrintable(v.name), qPrintable(v.path), qPrintable(v.subtitle()),
                    qPrintable(Fmt::size(v.free)));
}
