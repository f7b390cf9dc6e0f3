/*
 * Compares the two newest saved scans of a path and prints what changed between them. printChanges
 * finds the path in the store's index, loads the newest scan as a tree and streams the previous
 * one against it, which gives a ChangeTree. printText or printJson then takes the totals from item
 * 0, the root, and the rest from largestChanges, so both formats choose their items the same way.
 * A failed check in printChanges ends the process through fail, before anything reaches standard
 * output.
 */
#include "ChangesReport.h"

#include "Model/changes/ChangeTree.h"
#include "Model/tree/Format.h"
#include "Model/tree/RootPath.h"
#include "Model/changes/ScanChanges.h"
#include "Model/store/ScanStore.h"
#include "ScanReport.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// The words of the comparison of two scans, in the user's language.
struct ChangesReport {
    Q_DECLARE_TR_FUNCTIONS(ChangesReport)
};

namespace {

// Does not return, so the code after a check may rely on it: printChanges dereferences `entry`
// right after testing it. std::exit does not unwind the stack, so destructors of the caller's
// locals do not run.
[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "orbisight-scan: %s\n", qPrintable(message));
    std::exit(1);
}

// How an item changed, as the JSON output names it: these names are keys, in English always.
const char* statusName(ChangeTree::Status status)
{
    switch (status) {
    case ChangeTree::Status::grown: return "grown";
    case ChangeTree::Status::shrunk: return "shrunk";
    case ChangeTree::Status::added: return "new";
    case ChangeTree::Status::gone: return "gone";
    case ChangeTree::Status::unchanged: break;
    }
    return "unchanged";
}

// How an item changed, in the user's words, all as wide as the widest.
QString statusWord(ChangeTree::Status status)
{
    static constexpr const char* words[] = {QT_TRANSLATE_NOOP("ChangesReport", "grown"), QT_TRANSLATE_NOOP("ChangesReport", "shrunk"),
                                            QT_TRANSLATE_NOOP("ChangesReport", "new"), QT_TRANSLATE_NOOP("ChangesReport", "gone")};
    qsizetype width = 7;   // at least as wide as the column always was
    for (const char* w : words)
        width = std::max(width, ChangesReport::tr(w).size());
    // These numbers are positions in `words`, so the two must change together. Whatever is not
    // grown, shrunk or added ends at “gone”; that holds because largestChanges leaves unchanged
    // items out.
    const int at = status == ChangeTree::Status::grown ? 0 : status == ChangeTree::Status::shrunk ? 1
                 : status == ChangeTree::Status::added ? 2 : 3;
    // Padded here and not by a printf field width, which counts bytes and would come out short for
    // words with letters beyond ASCII. “new” gets four spaces to reach 7.
    return ChangesReport::tr(words[at]).leftJustified(width);
}

// The items that changed, below the root, the largest change first; each folder's items
// without a node of their own are in the folder's change, and a gone folder is one entry.
std::vector<const ChangeTree::Item*> largestChanges(const ChangeTree& changes, int top)
{
    // With a, a/b and a/b/c all gone, b is dropped because a is gone, and c because b is. Other
    // folders are listed beside their items, so one new file can appear both as itself and in its
    // parent's growth: the listed changes need not add up to the total.
    const auto items = changes.items();
    std::vector<const ChangeTree::Item*> changed;
    for (const ChangeTree::Item& item : items)
        if (item.parent >= 0 && !item.smaller && item.status() != ChangeTree::Status::unchanged
            && items[std::size_t(item.parent)].status() != ChangeTree::Status::gone)
            changed.push_back(&item);
    const auto end = changed.begin() + std::min<std::ptrdiff_t>(top, std::ssize(changed));
    // Only the first `top` places are sorted, and equal changes come in no fixed order. The result
    // points into the items of `changes`, which must outlive it.
    std::partial_sort(changed.begin(), end, changed.end(), [](const ChangeTree::Item* a, const ChangeTree::Item* b) {
        return std::abs(a->delta()) > std::abs(b->delta());
    });
    changed.erase(end, changed.end());
    return changed;
}

QString signedSize(std::int64_t delta)
{
    // The sign is written apart from the size, so Fmt::size gets a magnitude; no change at all
    // shows as “+”.
    return (delta >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + Fmt::size(std::abs(delta));
}

QString pathOf(const ChangeTree& changes, const ChangeTree::Item& item)
{
    return QFile::decodeName(QByteArray::fromStdString(changes.relativePath(item)));
}

void printText(const QString& path, const ScanStore::Entry& entry, const ChangeTree& changes, int top)
{
    const ChangeTree::Item& root = changes.items()[0];
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // One arg call takes all the values: chained calls would also replace a “%2” that is part of
    // the path itself.
    std::printf("%s\n", qPrintable(ChangesReport::tr("%1: %2 since %3 (%4 then, %5 now)", "%3 is a time ago: 5 minutes ago")
                                       .arg(shown(path), signedSize(root.delta()), Fmt::relative(entry.previous->date, now),
                                            Fmt::size(root.beforeSize()), Fmt::size(root.afterSize()))));
    for (const ChangeTree::Item* item : largestChanges(changes, top))
        std::printf("%10s  %s %s\n", qPrintable(signedSize(item->delta())), qPrintable(statusWord(item->status())),
                    qPrintable(shown(pathOf(changes, *item))));
}

void printJson(const QString& path, const ScanStore::Entry& entry, const ChangeTree& changes, int top)
{
    const ChangeTree::Item& root = changes.items()[0];
    const auto scan = [](const QDateTime& date, std::int64_t size) {
        return "{\"date\":\"" + date.toUTC().toString(Qt::ISODate).toLatin1() + "\",\"size\":" + QByteArray::number(qint64(size)) + '}';
    };
    QByteArray out = "{\"path\":";
    jsonText(out, path);
    out += ",\"before\":" + scan(entry.previous->date, root.beforeSize()) + ",\"after\":" + scan(entry.date, root.afterSize())
         + ",\"changes\":[";
    bool first = true;
    for (const ChangeTree::Item* item : largestChanges(changes, top)) {
        out += first ? "{" : ",{";
        first = false;
        jsonName(out, "path", changes.relativePath(*item));
        out += ",\"before\":" + QByteArray::number(qint64(item->beforeSize())) + ",\"after\":" + QByteArray::number(qint64(item->afterSize()))
             + ",\"delta\":" + QByteArray::number(qint64(item->delta())) + ",\"status\":\"" + statusName(item->status()) + "\"}";
    }
    out += "]}\n";
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
}

} // namespace

int printChanges(const QString& given, int top, bool json)
{
    // The index is searched by exact text, so the spelling matters: the canonical path if there is
    // one, otherwise the given path cleaned.
    const QString path = RootPath::canonical(given).value_or(RootPath::clean(given));
    const ScanStore store(ScanStore::defaultFolder());
    const auto entries = store.loadIndex();
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const ScanStore::Entry& e) { return e.path == path; });
    if (entry == entries.end())
        fail(ChangesReport::tr("%1 has no saved scan: save two with --save to compare them").arg(path));
    // Both printers read previous->date without checking it again.
    if (!entry->previous)
        fail(ChangesReport::tr("%1 has only one saved scan: save another with --save to compare them").arg(path));
    // The older scan is read as it is compared, never whole.
    const ScanStore::Loaded after = store.read(*entry);
    const ScanStore::Streamed before = store.streamPrevious(*entry);
    // Items one scan left out, or sizes measured another way, are no change on disk.
    if (before.file)
        if (const auto refusal = rulesDiffer(rulesOf(before.file->bytes()), entry->rules))
            fail(path + QStringLiteral(": ") + *refusal);
    // Empty when either scan could not be read or when the comparison itself gave up. The callback
    // tells the streamed file how far the comparison has come.
    const auto compared = after.tree && before.file
                              ? ChangeTree::compare(before.file->bytes(), *after.tree->root(),
                                                    [&](std::size_t at) { before.file->passed(at); })
                              : std::nullopt;
    // If both scans opened, the comparison failed while streaming; the newest scan was already a
    // whole tree by then, so the previous file is named as damaged.
    if (!compared)
        fail(ChangesReport::tr("the saved scans of %1 cannot be read: %2")
                 .arg(path, !after.tree ? after.problem : !before.file ? before.problem : ChangesReport::tr("its previous file is damaged")));
    const ChangeTree& changes = *compared;
    json ? printJson(path, *entry, changes, top) : printText(path, *entry, changes, top);
    return 0;
}
