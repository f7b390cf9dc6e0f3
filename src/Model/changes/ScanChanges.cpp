#include "Model/changes/ScanChanges.h"

#include "Model/tree/Format.h"
#include "Model/tree/RootPath.h"
#include "Model/store/ScanFile.h"
#include "Model/store/ScanKey.h"
#include "Model/store/StoreIndex.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include <algorithm>

namespace {

// "+2.1 GB" or "−2.1 GB", the minus a true minus sign.
QString signedSize(std::int64_t delta)
{
    return (delta > 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) + Fmt::size(delta > 0 ? delta : -delta);
}

} // namespace

std::optional<QString> rulesDiffer(const ScanRules& before, const ScanRules& after)
{
    if (before.measure != after.measure)
        return before.measure == ScanRules::Measure::apparentSize
                   ? QCoreApplication::translate("ScanChanges", "no comparison: the previous scan measured apparent sizes")
                   : QCoreApplication::translate("ScanChanges", "no comparison: the previous scan measured disk usage");
    if (before.excludes != after.excludes || before.excludeCaches != after.excludeCaches)
        return QCoreApplication::translate("ScanChanges", "no comparison: the previous scan left out other items");
    return std::nullopt;
}

ScanRules rulesOf(std::span<const std::byte> scanFile, const ScanRules& otherwise)
{
    if (const auto header = ScanFile::header(scanFile))
        if (const auto entry = StoreIndex::decodeEntry(*header))
            return entry->rules;
    return otherwise;
}

std::optional<QString> changeText(const ItemChange& change)
{
    if (change.added)
        return QCoreApplication::translate("ScanChanges", "new", "an item the previous scan did not hold");
    if (change.delta() == 0)
        return std::nullopt;
    return signedSize(change.delta());
}

ScanChanges::ScanChanges(Scheduler& scheduler, ScanStore& store, Preferences& preferences, QObject* parent)
    : Observable(parent), scheduler_(scheduler), store_(store), preferences_(preferences),
      shown_(preferences.string(showKey) == QLatin1String("true"))
{
}

void ScanChanges::setShown(bool shown)
{
    preferences_.setString(showKey, shown ? QStringLiteral("true") : QStringLiteral("false"));
    assign(shown_, shown, &ScanChanges::shownChanged);
}

// The previous scan is the one the store keeps beside this scan's entry; a scan whose save
// has not reached the index yet (it was walked a moment ago) has the entry itself before it.
std::optional<ScanChanges::Compared> ScanChanges::compare(ScanStore& store, const ScanResult& scan)
{
    store.waitForWrites(5000);
    const auto entries = store.loadIndex();
    // A scan is compared with the previous scan of its key only: an import with the previous
    // import of its path, a server's scan with the previous scan of that folder on that server.
    const QString key = ScanKey::of(scan);
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const ScanStore::Entry& e) {
        return ScanKey::of(e) == key;
    });
    if (entry == entries.end() || entry->date > scan.date())
        return std::nullopt;
    const bool same = entry->date == scan.date();
    if (same && !entry->previous)
        return std::nullopt;
    // The older scan is read from its file as the comparison goes: its tree is as large as the
    // one on screen.
    const ScanStore::Streamed older = same ? store.streamPrevious(*entry) : store.stream(*entry);
    if (!older.file)
        return std::nullopt;
    const auto root = ScanFile::root(older.file->bytes());
    if (!root || RootPath::clean(QString::fromUtf8(root->name.data(), qsizetype(root->name.size()))) != scan.path())
        return std::nullopt;
    // Items one scan left out, or sizes measured another way, are no change on disk.
    const ScanRules rules = rulesOf(older.file->bytes(), same ? ScanRules() : entry->rules);
    const QDateTime since = same ? entry->previous->date : entry->date;
    if (auto refusal = rulesDiffer(rules, scan.rules()))
        return Compared{nullptr, since, std::move(refusal)};
    // The older file is read from the disk before the tree is locked, so that a change of the
    // tree never waits for the disk; the comparison gives way to every change and starts again.
    ShapeLock& lock = scan.tree()->shapeLock();
    for (;;) {
        older.file->warm();
        std::shared_lock shape(lock);
        ChangeTree::Attempt attempt = ChangeTree::compareGivingWay(older.file->bytes(), *scan.root(),
                                                                   [&](std::size_t at) { older.file->passed(at); }, lock);
        shape.unlock();
        if (attempt.gaveWay)
            continue;
        if (!attempt.tree)
            return std::nullopt;
        return Compared{std::make_shared<const ChangeTree>(std::move(*attempt.tree)), since, std::nullopt};
    }
}

void ScanChanges::follow(const std::shared_ptr<ScanResult>& scan)
{
    if (scan == scan_)
        return;
    scan_ = scan;
    // The tree's own nodes may still be those compared (a folder walked again keeps the rest).
    if (!comparison_ || !scan || comparison_->items().empty() || comparison_->items()[0].after != scan->root()) {
        comparison_.reset();
        refusal_.reset();
        Q_EMIT comparisonChanged();
    }
    if (!scan)
        return;
    QPointer<ScanChanges> self(this);
    Scheduler& scheduler = scheduler_;
    ScanStore& store = store_;
    scheduler.background([self, scan, &store, &scheduler] {
        auto compared = compare(store, *scan);
        scheduler.post([self, scan, compared = std::move(compared)] {
            if (!self || self->scan_ != scan)
                return;
            self->since_ = compared ? compared->since : QDateTime();
            self->refusal_ = compared ? compared->refusal : std::nullopt;
            self->replace(self->comparison_, compared ? compared->tree : nullptr, &ScanChanges::comparisonChanged);
        });
    });
}

std::optional<ItemChange> ScanChanges::of(const FSNode* node) const
{
    if (!comparison_ || !node)
        return std::nullopt;
    ItemChange change = comparison_->changeOf(node);
    change.after += collectedBelow(node);
    return change;
}

std::optional<ItemChange> ScanChanges::ofSmallItems(const FSNode* folder) const
{
    if (!comparison_ || !folder)
        return std::nullopt;
    return comparison_->smallChangeOf(folder);
}

std::optional<QString> ScanChanges::summary(const FSNode* node, const QDateTime& now) const
{
    const auto change = of(node);
    if (!change)
        return comparison_ || !node ? std::nullopt : refusal_;
    return QCoreApplication::translate("ScanChanges", "%1 since %2", "a change, then a time ago: +2.1 GB since 5 minutes ago")
        .arg(changeText(*change).value_or(QCoreApplication::translate("ScanChanges", "no change")), Fmt::relative(since_, now));
}

void ScanChanges::setCollected(std::span<FSNode* const> collected)
{
    collected_.assign(collected.begin(), collected.end());
    collectedBelow_.clear();
    for (const FSNode* item : collected_)
        for (const FSNode* up = item->parent(); up; up = up->parent())
            collectedBelow_[up] += item->size();
}

std::int64_t ScanChanges::collectedBelow(const FSNode* node) const
{
    const auto at = collectedBelow_.find(node);
    return at == collectedBelow_.end() ? 0 : at->second;
}

bool ScanChanges::collected(const FSNode* node) const
{
    return std::find(collected_.begin(), collected_.end(), node) != collected_.end();
}

// A growth is listed at the deepest item that holds most of it: a folder whose growth is
// mostly one child's leaves the row to that child. Of the rest, an item inside a larger
// listed growth (or holding one) is left out, so that no byte is listed twice.
std::vector<Growth> ScanChanges::grewMost(int rows) const
{
    std::vector<Growth> out;
    if (!comparison_)
        return out;
    const auto items = comparison_->items();
    const std::size_t n = items.size();
    std::vector<std::int64_t> delta(n, 0);
    for (std::size_t i = 1; i < n; ++i) {
        const ChangeTree::Item& item = items[i];
        if (!item.smaller && item.after && !item.after->insideDetached())
            delta[i] = item.delta() + collectedBelow(item.after);
    }
    std::vector<std::int64_t> largestChild(n, 0);
    for (std::size_t i = n; i-- > 1;)
        if (!items[i].smaller)
            largestChild[std::size_t(items[i].parent)] = std::max(largestChild[std::size_t(items[i].parent)], delta[i]);
    std::vector<std::pair<std::int64_t, std::int32_t>> candidates;
    for (std::size_t i = 1; i < n; ++i)
        if (!items[i].smaller && delta[i] > 0 && largestChild[i] * 2 <= delta[i])
            candidates.emplace_back(delta[i], std::int32_t(i));
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<bool> listed(n, false), holdsListed(n, false);
    for (const auto& [growth, i] : candidates) {
        if (std::ssize(out) >= rows)
            break;
        bool inside = holdsListed[std::size_t(i)];
        for (std::int32_t up = items[std::size_t(i)].parent; up >= 0 && !inside; up = items[std::size_t(up)].parent)
            inside = listed[std::size_t(up)];
        if (inside)
            continue;
        listed[std::size_t(i)] = true;
        for (std::int32_t up = items[std::size_t(i)].parent; up >= 0 && !holdsListed[std::size_t(up)]; up = items[std::size_t(up)].parent)
            holdsListed[std::size_t(up)] = true;
        const ChangeTree::Item& item = items[std::size_t(i)];
        out.push_back({const_cast<FSNode*>(item.after), growth, !item.existed,
                       QFile::decodeName(QByteArray::fromStdString(comparison_->relativePath(item)))});
    }
    return out;
}

std::vector<GoneItem> ScanChanges::goneFrom(const FSNode* folder) const
{
    std::vector<GoneItem> out;
    if (!comparison_ || !folder)
        return out;
    for (const ChangeTree::Item* item : comparison_->goneChildren(folder)) {
        const std::string_view name = comparison_->nameOf(*item);
        const FSNode::Kind kind = comparison_->kindOf(*item);
        const bool inCollector = std::any_of(collected_.begin(), collected_.end(), [&](const FSNode* c) {
            return c->parent() == folder && c->rawName() == name
                && (c->kind() == FSNode::Kind::hidden) == (kind == FSNode::Kind::hidden);
        });
        if (!inCollector)
            out.push_back({QString::fromUtf8(name.data(), qsizetype(name.size())), kind, item->before});
    }
    std::stable_sort(out.begin(), out.end(), [](const GoneItem& a, const GoneItem& b) { return a.before > b.before; });
    return out;
}
