#include "ScanReport.h"

#include "Model/tree/Format.h"
#include "Model/tree/SharedText.h"
#include "Model/walk/ScanResult.h"
#include "Model/walk/Volumes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include <algorithm>
#include <unordered_map>
#include <cstdio>
#include <vector>

namespace {

// Unreadable folders the text report names; the rest are counted.
constexpr std::size_t unreadableShown = 10;

QString shown(const FSNode& n)
{
    return shown(n.kind() == FSNode::Kind::hidden ? QString::fromLatin1(HiddenSpace::name) : n.name());
}

void printChildren(const FSNode& folder, int level, const ReportDepth& o)
{
    const auto kids = folder.children();
    const std::size_t shownCount = std::min<std::size_t>(kids.size(), std::size_t(o.top));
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
    if (restItems > 0 && restBytes > 0)
        std::printf("%s%10s  … %s more %s\n", qPrintable(QString(2 * level, QLatin1Char(' '))),
                    qPrintable(Fmt::size(restBytes)), qPrintable(Fmt::count(restItems)), restItems == 1 ? "item" : "items");
}

// One node's fields, up to its list of children.
void jsonNodeStart(QByteArray& out, const FSNode& n, std::int64_t size, const SharedBytes& sharing,
                   const std::unordered_map<const FSNode*, std::int64_t>& freedLess)
{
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
    out += ",\"children\":[";
}

// The tree from `root` down, with a stack of our own: folders may nest far deeper than a
// thread's stack allows recursion. The root's hidden space is left out: it has a key of its
// own, and the root's size is the walk's total.
void jsonTree(QByteArray& out, const FSNode& root, std::int64_t hidden, const FSTree& tree)
{
    const SharedBytes& sharing = tree.sharedBytes();
    const auto freedLess = tree.diskOwners().freedLessSize();
    struct Open {
        const FSNode* folder;
        std::size_t next = 0;
        bool written = false;   // a child has been written, so the next needs a comma
    };
    std::vector<Open> open;
    jsonNodeStart(out, root, root.size() - hidden, sharing, freedLess);
    open.push_back({&root});
    while (!open.empty()) {
        Open& top = open.back();
        const auto kids = top.folder->children();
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

QString shown(const QString& name)
{
    QString out;
    for (QChar c : name)
        out += c.unicode() < 0x20 || c.unicode() == 0x7f ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
    return out;
}

void jsonText(QByteArray& out, const QString& s)
{
    const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    out.append(a.constData() + 1, a.size() - 2);
}

void jsonName(QByteArray& out, const char* key, std::string_view bytes)
{
    const QByteArray raw(bytes.data(), qsizetype(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(raw);
    ((out += '"') += key) += "\":";
    jsonText(out, text);
    if (utf8.hasError())
        ((((out += ",\"") += key) += "Bytes\":\"") += raw.toBase64()) += '"';
}

std::int64_t hiddenSpace(const FSTree& tree)
{
    for (const FSNode* c : tree.root()->children())
        if (c->kind() == FSNode::Kind::hidden)
            return c->size();
    return 0;
}

void printText(const Report& r, const ReportDepth& o)
{
    const FSNode& root = *r.tree->root();
    const std::int64_t hidden = hiddenSpace(*r.tree);
    const std::int64_t total = root.size() - hidden;
    std::printf("%s\n", qPrintable(r.path));
    std::printf("  total       %s (%lld bytes)\n", qPrintable(Fmt::size(total)), static_cast<long long>(total));
    if (hidden > 0)
        std::printf("  hidden      %s (%lld bytes) more in use on the disk, out of the walk's reach\n",
                    qPrintable(Fmt::size(hidden)), static_cast<long long>(hidden));
    std::printf("  items       %s\n", qPrintable(Fmt::count(root.itemCount())));
    std::printf("  unreadable  %s %s\n", qPrintable(Fmt::count(r.unreadable)), r.unreadable == 1 ? "folder" : "folders");
    const auto& listed = r.unreadableFolders.listed;
    for (std::size_t i = 0; i < std::min(listed.size(), unreadableShown); ++i)
        std::printf("              %s  (%s)\n", qPrintable(shown(QFile::decodeName(QByteArray::fromStdString(listed[i].path)))), qPrintable(listed[i].why()));
    if (const std::int64_t rest = r.unreadableFolders.total() - std::int64_t(std::min(listed.size(), unreadableShown)); rest > 0)
        std::printf("              … and %s more\n", qPrintable(Fmt::count(rest)));
    if (r.rules.measure == ScanRules::Measure::apparentSize)
        std::printf("  measured    apparent sizes\n");
    if (const int n = r.rules.exclusionCount())
        std::printf("  left out    %d %s\n", n, n == 1 ? "exclusion" : "exclusions");
    if (const SharedBytes& sharing = r.tree->sharedBytes(); sharing.saved() > 0 || sharing.unknownFiles() > 0) {
        std::printf("  shared      %s (%lld bytes) counted once\n", qPrintable(Fmt::size(sharing.saved())),
                    static_cast<long long>(sharing.saved()));
        if (sharing.unknownFiles() > 0)
            std::printf("              %s\n", qPrintable(SharedText::unknown(sharing)));
    }
    if (const QString compressed = SharedText::compressed(r.tree->sharedBytes()); !compressed.isEmpty())
        std::printf("  compressed  %s\n", qPrintable(compressed));
    std::printf("  elapsed     %.2f s\n", r.seconds);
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
    jsonName(out, "path", root.rawName());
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
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
}

void printVolumes()
{
    for (const VolumeInfo& v : VolumeInfo::load())
        std::printf("%-20s %-30s %s · %s free\n", qPrintable(v.name), qPrintable(v.path), qPrintable(v.subtitle()),
                    qPrintable(Fmt::size(v.free)));
}
