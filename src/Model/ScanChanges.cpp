#include "Model/ScanChanges.h"

#include "Model/Format.h"
#include "Model/RootPath.h"
#include "Model/ScanFile.h"

#include <QFile>
#include <QPointer>

#include <algorithm>

namespace {

// "+2.1 GB" or "−2.1 GB", the minus a true minus sign.
QString signedSize(std::int64_t delta)
{
    // The sign is written here, so the size is passed as a magnitude. Zero would come out with a
    // minus; `changeText` returns before that.
    return (delta > 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) + Fmt::size(delta > 0 ? delta : -delta);
}

} // namespace

std::optional<QString> changeText(const ItemChange& change)
{
    // Tested before the delta, so that a new item of size zero still reads "new" rather than
    // unchanged.
    if (change.added)
        return QStringLiteral("new");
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
    // An import is compared with the previous import of its path only, a walked scan with
    // the previous walked scan only.
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const ScanStore::Entry& e) {
        return e.path == scan.path() && e.importedFrom.has_value() == scan.importedFrom().has_value();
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
    const std::shared_lock shape(scan.tree()->shapeLock());
    auto tree = ChangeTree::compare(older.file->bytes(), *scan.root(), [&](std::size_t at) { older.file->passed(at); });
    if (!tree)
        return std::nullopt;
    return Compared{std::make_shared<const ChangeTree>(std::move(*tree)), same ? entry->previous->date : entry->date};
}

void ScanChanges::follow(const std::shared_ptr<ScanResult>& scan)
{
    if (scan == scan_)
        return;
    scan_ = scan;
    // The tree's own nodes may still be those compared (a folder walked again keeps the rest).
    if (!comparison_ || !scan || comparison_->items().empty() || comparison_->items()[0].after != scan->root()) {
        // The old comparison points at nodes of another tree, so it goes now rather than when the
        // new one arrives.
        comparison_.reset();
        Q_EMIT comparisonChanged();
    }
    if (!scan)
        return;
    QPointer<ScanChanges> self(this);
    Scheduler& scheduler = scheduler_;
    ScanStore& store = store_;
    // The captured `scan` keeps its tree alive for the whole comparison, even if the window moves
    // on to another.
    scheduler.background([self, scan, &store, &scheduler] {
        auto compared = compare(store, *scan);
        scheduler.post([self, scan, compared = std::move(compared)] {
            // A result that arrives after another scan was followed is dropped.
            if (!self || self->scan_ != scan)
                return;
            // Set before the comparison, so that whoever is told of the new one reads the date
            // that belongs to it.
            self->since_ = compared ? compared->since : QDateTime();
            self->replace(self->comparison_, compared ? compared->tree : nullptr, &ScanChanges::comparisonChanged);
        });
    });
}

std::optional<ItemChange> ScanChanges::of(const FSNode* node) const
{
    if (!comparison_ || !node)
        return std::nullopt;
    return comparison_->changeOf(node);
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
        return std::nullopt;
    const QString since = QStringLiteral(" since ") + Fmt::relative(since_, now);
    return changeText(*change).value_or(QStringLiteral("no change")) + since;
}

std::vector<Growth> ScanChanges::grewMost(int rows) const
{
    std::vector<Growth> out;
    if (!comparison_)
        return out;
    std::vector<std::pair<std::int64_t, const ChangeTree::Item*>> grown;
    for (const ChangeTree::Item& item : comparison_->items()) {
        // The root is left out, as are items without a node in the tree now.
        if (!item.after || item.smaller || item.parent < 0 || item.after->insideDetached())
            continue;
        if (const std::int64_t delta = item.delta(); delta > 0)
            grown.emplace_back(delta, &item);
    }
    const auto end = grown.begin() + std::min<std::ptrdiff_t>(rows, std::ssize(grown));
    // Only the rows returned are put in order: of 300 growths and 20 rows, the other 280 stay
    // unsorted.
    std::partial_sort(grown.begin(), end, grown.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto it = grown.begin(); it != end; ++it)
        out.push_back({const_cast<FSNode*>(it->second->after), it->first, !it->second->existed,
                       QFile::decodeName(QByteArray::fromStdString(comparison_->relativePath(*it->second)))});
    return out;
}
