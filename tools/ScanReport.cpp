/*
 * Turns a finished scan into text for people or one JSON document for programs, both on standard
 * output. Both take the root's size less its hidden child as the total, so their figures agree.
 * The text has a column of totals, then a recursive listing bounded by depth and by children per
 * folder; the JSON walks the whole tree with its own stack into one buffer that is written at the
 * end. In text, names pass through `shown`, which keeps them on one line; in JSON they pass
 * through `jsonName`, which keeps their exact bytes recoverable.
 */
#include "ScanReport.h"

#include "Model/tree/Format.h"
#include "Model/tree/SharedText.h"
#include "Model/walk/ScanResult.h"
#include "Model/walk/Volumes.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include <algorithm>
#include <unordered_map>
#include <cstdio>
#include <vector>

// The text report's words, in the user's language.
struct ScanReport {
    Q_DECLARE_TR_FUNCTIONS(ScanReport)
};

namespace {

// Unreadable folders the text report names; the rest are counted.
constexpr std::size_t unreadableShown = 10;

// A hidden node is shown under the fixed HiddenSpace name instead of its own; either name then
// goes through the escaping overload.
QString shown(const FSNode& n)
{
    return shown(n.kind() == FSNode::Kind::hidden ? QString::fromLatin1(HiddenSpace::name) : n.name());
}

// A count as the catalogue takes it to choose a plural form.
int plural(std::int64_t n)
{
    // The translation call takes an int: 3,000,000,000 is held at 2,147,483,647 instead of being
    // cut to some other, perhaps negative, number.
    return int(std::clamp<std::int64_t>(n, 0, INT32_MAX));
}

// The report's totals: a label and its value a line, the labels in one column as wide as the
// longest label in the user's language.
class Totals {
public:
    // These values index `labels` below, so both lists must keep the same order.
    enum Label { total, hidden, items, unreadable, measured, leftOut, shared, compressed, elapsed };

    Totals()
    {
        // Measured after translation. In English the longest label has 10 letters, so the width is
        // 12 and values start after 14 columns, the two of indent included; `more` pads by the
        // same 14.
        for (const char* label : labels)
            width_ = std::max(width_, ScanReport::tr(label).size());
        width_ += 2;
    }
    void print(Label label, const QString& value) const
    {
        std::printf("  %s%s\n", qPrintable(ScanReport::tr(labels[label]).leftJustified(width_)), qPrintable(value));
    }
    // A line more of the label above, under its value.
    void more(const QString& value) const
    {
        std::printf("%s%s\n", qPrintable(QString(2 + width_, QLatin1Char(' '))), qPrintable(value));
    }
    // A size, its exact bytes and what follows them.
    static QString bytes(const char* phrase, std::int64_t n)
    {
        return ScanReport::tr(phrase, nullptr, plural(n)).arg(Fmt::size(n), QString::number(n));
    }

private:
    static constexpr const char* labels[] = {
        QT_TRANSLATE_NOOP("ScanReport", "total"),      QT_TRANSLATE_NOOP("ScanReport", "hidden"),
        QT_TRANSLATE_NOOP("ScanReport", "items"),      QT_TRANSLATE_NOOP("ScanReport", "unreadable"),
        QT_TRANSLATE_NOOP("ScanReport", "measured"),   QT_TRANSLATE_NOOP("ScanReport", "left out"),
        QT_TRANSLATE_NOOP("ScanReport", "shared"),     QT_TRANSLATE_NOOP("ScanReport", "compressed"),
        QT_TRANSLATE_NOOP("ScanReport", "elapsed"),
    };
    qsizetype width_ = 0;
};

void printChildren(const FSNode& folder, int level, const ReportDepth& o)
{
    const auto kids = folder.children();
    // `top` must not be negative: as a std::size_t it would become huge and lift the limit. With
    // 0, all children go into the line for the rest.
    const std::size_t shownCount = std::min<std::size_t>(kids.size(), std::size_t(o.top));
    // The rest starts from the folder's own small totals, so that they share one line with the
    // children past the limit. With 13 children, a `top` of 10 and a small count of 40, that line
    // counts 40 plus the items of the last three children.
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
        const QString unreadable = c.unreadable() ? QStringLiteral("  ") + ScanReport::tr("(unreadable)") : QString();
        std::printf("%s%10s  %s%s%s\n", qPrintable(indent), qPrintable(Fmt::size(c.size())), qPrintable(shown(c)),
                    c.isDir() ? "/" : "", qPrintable(unreadable));
        // The listing starts at level 1, so with a depth of 2 the folders of level 1 are opened
        // and those of level 2 are only named. The depth also bounds this recursion.
        if (c.isDir() && level < o.depth)
            printChildren(c, level + 1, o);
    }
    // Both must be above zero: leftover items that take no space get no line.
    if (restItems > 0 && restBytes > 0)
        std::printf("%s%10s  %s\n", qPrintable(QString(2 * level, QLatin1Char(' '))), qPrintable(Fmt::size(restBytes)),
                    qPrintable(ScanReport::tr("… %Ln more item(s)", nullptr, plural(restItems))));
}

// One node's fields, up to its list of children.
void jsonNodeStart(QByteArray& out, const FSNode& n, std::int64_t size, const SharedBytes& sharing,
                   const std::unordered_map<const FSNode*, std::int64_t>& freedLess)
{
    // Indexed by the node's kind, so the order must follow FSNode::Kind.
    static const char* const kinds[] = {"dir", "file", "hidden"};
    out += '{';
    jsonName(out, "name", n.rawName());
    out += ",\"kind\":\"";
    out += kinds[int(n.kind())];
    out += "\",\"size\":" + QByteArray::number(qint64(size))
         + ",\"smallSize\":" + QByteArray::number(qint64(n.smallSize()))
         + ",\"smallCount\":" + QByteArray::number(n.smallCount())
         + ",\"itemCount\":" + QByteArray::number(n.itemCount())
         + ",\"unreadable\":" + (n.unreadable() ? "true" : "false");
    // Only where some of its files' blocks are counted under an item outside it.
    if (const std::int64_t shared = sharing.of(&n); shared > 0)
        out += ",\"shared\":" + QByteArray::number(qint64(shared));
    // Only where deleting it would free less than its size: other files use some of its blocks.
    if (const auto less = freedLess.find(&n); less != freedLess.end())
        out += ",\"freedIfDeleted\":" + QByteArray::number(qint64(std::max<std::int64_t>(size + less->second, 0)));
    // The object is left open here; jsonTree writes the closing "]}" once the node's children are
    // done. A file gets an empty list.
    out += ",\"children\":[";
}

// The tree from `root` down, with a stack of our own: folders may nest far deeper than a
// thread's stack allows recursion. The root's hidden space is left out: it has a key of its
// own, and the root's size is the walk's total.
void jsonTree(QByteArray& out, const FSNode& root, std::int64_t hidden, const FSTree& tree)
{
    const SharedBytes& sharing = tree.sharedBytes();
    // Fetched once for the whole tree. An entry is added to its node's size: a size of 4096 with
    // an entry of -1024 gives a freedIfDeleted of 3072, and a sum below zero is written as 0.
    const auto freedLess = tree.diskOwners().freedLessSize();
    struct Open {
        const FSNode* folder;
        std::size_t next = 0;
        bool written = false;   // a child has been written, so the next needs a comma
    };
    // Holds the path from the root to the node being written, so it grows with the depth of the
    // tree and not with its number of nodes.
    std::vector<Open> open;
    jsonNodeStart(out, root, root.size() - hidden, sharing, freedLess);
    open.push_back({&root});
    while (!open.empty()) {
        // This reference is void once push_back below makes the vector grow, so `next` and
        // `written` are updated before the child is pushed.
        Open& top = open.back();
        const auto kids = top.folder->children();
        // Hidden children are skipped before the test for the end, so a hidden last child leaves
        // no stray comma behind.
        while (top.next < kids.size() && kids[top.next]->kind() == FSNode::Kind::hidden)
            ++top.next;
        if (top.next == kids.size()) {
            out += "]}";
            open.pop_back();
            continue;
        }
        const FSNode& child = *kids[top.next++];
        if (top.written)
            out += ',';
        top.written = true;
        jsonNodeStart(out, child, child.size(), sharing, freedLess);
        open.push_back({&child});
    }
}

} // namespace

// Escapes the characters below 0x20 and 0x7f: a line feed becomes \x0a and a tab \x09, with two
// digits each time.
QString shown(const QString& name)
{
    QString out;
    for (QChar c : name)
        out += c.unicode() < 0x20 || c.unicode() == 0x7f ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
    return out;
}

void jsonText(QByteArray& out, const QString& s)
{
    // A QJsonDocument holds an array or an object, not a bare string. So the text goes into an
    // array of one, which does the quoting and escaping, and the outer brackets are cut off: ["a"]
    // leaves "a".
    const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    out.append(a.constData() + 1, a.size() - 2);
}

void jsonName(QByteArray& out, const char* key, std::string_view bytes)
{
    const QByteArray raw(bytes.data(), qsizetype(bytes.size()));
    // Stateless makes a sequence cut off at the end of the name an error, instead of keeping it
    // for a next call that never comes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens as the result becomes a QString, so hasError can only be asked after
    // this line. For the bytes 61 FF under the key "name", the text is "a" and U+FFFD, and
    // "nameBytes" follows with "Yf8=".
    const QString text = utf8.decode(raw);
    ((out += '"') += key) += "\":";
    jsonText(out, text);
    if (utf8.hasError())
        ((((out += ",\"") += key) += "Bytes\":\"") += raw.toBase64()) += '"';
}

std::int64_t hiddenSpace(const FSTree& tree)
{
    // Looks only at the root's direct children and takes the first hidden one; a tree without one
    // gives 0.
    for (const FSNode* c : tree.root()->children())
        if (c->kind() == FSNode::Kind::hidden)
            return c->size();
    return 0;
}

void printText(const Report& r, const ReportDepth& o)
{
    const FSNode& root = *r.tree->root();
    const std::int64_t hidden = hiddenSpace(*r.tree);
    // The root's size includes its hidden child: a root of 500 with 120 hidden gives a total of
    // 380.
    const std::int64_t total = root.size() - hidden;
    std::printf("%s\n", qPrintable(r.path));
    const Totals totals;
    // The exact bytes stay plain digits in every language: scripts compare them with du's.
    totals.print(Totals::total, Totals::bytes(QT_TRANSLATE_N_NOOP("ScanReport", "%1 (%2 byte(s))"), total));
    if (hidden > 0)
        totals.print(Totals::hidden, Totals::bytes(QT_TRANSLATE_N_NOOP("ScanReport", "%1 (%2 byte(s)) more in use on the disk, out of the walk's reach"), hidden));
    totals.print(Totals::items, Fmt::count(root.itemCount()));
    totals.print(Totals::unreadable, Fmt::counted(r.unreadable, QStringLiteral("folder")));
    const auto& listed = r.unreadableFolders.listed;
    for (std::size_t i = 0; i < std::min(listed.size(), unreadableShown); ++i)
        totals.more(QStringLiteral("%1  (%2)").arg(shown(QFile::decodeName(QByteArray::fromStdString(listed[i].path))), listed[i].why()));
    // Counted from the full number, not from the list: with 25 unreadable folders of which 12 are
    // listed, ten are named and 15 are counted here.
    if (const std::int64_t rest = r.unreadableFolders.total() - std::int64_t(std::min(listed.size(), unreadableShown)); rest > 0)
        totals.more(ScanReport::tr("… and %Ln more", nullptr, plural(rest)));
    if (r.rules.measure == ScanRules::Measure::apparentSize)
        totals.print(Totals::measured, ScanReport::tr("apparent sizes"));
    if (const int n = r.rules.exclusionCount())
        totals.print(Totals::leftOut, Fmt::counted(n, QStringLiteral("exclusion")));
    // Files whose sharing is unknown bring up this line too, even when nothing was saved.
    if (const SharedBytes& sharing = r.tree->sharedBytes(); sharing.saved() > 0 || sharing.unknownFiles() > 0) {
        totals.print(Totals::shared, Totals::bytes(QT_TRANSLATE_N_NOOP("ScanReport", "%1 (%2 byte(s)) counted once"), sharing.saved()));
        if (sharing.unknownFiles() > 0)
            totals.more(SharedText::unknown(sharing));
        if (const QString unplaced = SharedText::unplaced(r.tree->diskOwners()); !unplaced.isEmpty())
            totals.more(unplaced);
    }
    if (const QString compressed = SharedText::compressed(r.tree->sharedBytes()); !compressed.isEmpty())
        totals.print(Totals::compressed, compressed);
    totals.print(Totals::elapsed, ScanReport::tr("%1 s", "seconds").arg(QLocale().toString(r.seconds, 'f', 2)));
    // printChildren prints its first level without looking at the depth, so a depth of 0 has to
    // stop here.
    if (o.quiet || o.depth == 0)
        return;
    std::printf("\n");
    printChildren(root, 1, o);
}

void printJson(const Report& r)
{
    const FSNode& root = *r.tree->root();
    const std::int64_t hidden = hiddenSpace(*r.tree);
    QByteArray out = "{";
    // Taken from the root's own bytes and not from the report's path, which is already text and
    // may have lost some.
    jsonName(out, "path", root.rawName());
    // Size and hiddenSpace add up to the root's size in the tree.
    out += ",\"size\":" + QByteArray::number(qint64(root.size() - hidden))
         + ",\"hiddenSpace\":" + QByteArray::number(qint64(hidden))
         + ",\"itemCount\":" + QByteArray::number(root.itemCount())
         + ",\"unreadable\":" + QByteArray::number(qint64(r.unreadable))
         + ",\"scannedBytes\":" + QByteArray::number(qint64(r.scannedBytes))
         + ",\"seconds\":" + QByteArray::number(r.seconds, 'f', 3)
         + ",\"measure\":" + (r.rules.measure == ScanRules::Measure::apparentSize ? "\"apparentSize\"" : "\"diskUsage\"")
         + ",\"exclusions\":" + QByteArray::number(r.rules.exclusionCount());
    // Only for a volume that shares extents between files.
    if (const SharedBytes& sharing = r.tree->sharedBytes(); !sharing.empty())
        out += ",\"savedBySharing\":" + QByteArray::number(qint64(sharing.saved()))
             + ",\"sharingUnknownFiles\":" + QByteArray::number(sharing.unknownFiles())
             + ",\"sharingUnknownBytes\":" + QByteArray::number(qint64(sharing.unknownBytes()))
             + ",\"compressedFiles\":" + QByteArray::number(sharing.compressedFiles());
    out += ",\"unreadablePaths\":[";
    bool first = true;
    // Holds only the folders the scan listed; the number it left out follows as unreadableOmitted.
    for (const UnreadableFolder& f : r.unreadableFolders.listed) {
        out += first ? "{" : ",{";
        first = false;
        jsonName(out, "path", f.path);
        out += ",\"reason\":";
        jsonText(out, f.why());
        out += '}';
    }
    out += "],\"unreadableOmitted\":" + QByteArray::number(qint64(r.unreadableFolders.omitted)) + ",\"root\":";
    jsonTree(out, root, hidden, *r.tree);
    out += "}\n";
    // The document is complete in memory by now and goes out in one call with its length given.
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
}

void printVolumes()
{
    // Names and paths are padded to 20 and 30; longer ones are not cut but push the rest of the
    // line to the right.
    for (const VolumeInfo& v : VolumeInfo::load())
        std::printf("%-20s %-30s %s · %s\n", qPrintable(v.name), qPrintable(v.path), qPrintable(v.subtitle()),
                    qPrintable(ScanReport::tr("%1 free", "a size").arg(Fmt::size(v.free))));
}
