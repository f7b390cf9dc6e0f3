/*
 * Lists a folder's content by joining the nodes given for it with what the disk holds now. read()
 * remembers the folder and start() publishes the nodes alone at once, then has the folder read in
 * the background and joins again when the answer comes. The cancel flag stops the worker, while
 * generation_ drops an answer that was already posted. A change of the current scan ends
 * everything through stop(), because the folder and the listed nodes are held as plain pointers
 * into its tree.
 */
#include "Model/session/FolderEntries.h"

#include "Model/session/AppModel.h"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// The folder's path below the scan's root, as the file system's bytes.
std::string relativePath(const FSNode* folder)
{
    // The root's own name is left out, since the climb ends at the node without a parent; the root
    // itself gives an empty path.
    std::vector<std::string_view> names;
    for (const FSNode* n = folder; n && n->parent(); n = n->parent())
        names.push_back(n->rawName());
    std::string path;
    for (auto at = names.rbegin(); at != names.rend(); ++at)
        path.append(path.empty() ? "" : "/").append(*at);
    return path;
}

// Whether the disk under the scan is this machine's as the scan saw it.
bool reachable(const ScanResult& scan)
{
    if (scan.importedFrom())
        return false;
    struct stat st {};
    if (::lstat(scan.root()->nativePath().c_str(), &st) != 0)
        return false;
    const std::optional<std::uint64_t> device = scan.tree()->device();
    // A scan without a recorded device passes as long as its root exists; otherwise the device
    // must be the same, or another disk's files would be joined to this tree.
    return !device || *device == std::uint64_t(st.st_dev);
}

bool collectedIn(const FSNode* node, std::span<FSNode* const> collected)
{
    return std::find(collected.begin(), collected.end(), node) != collected.end();
}

} // namespace

// Matches disk entries to nodes by name. If the disk has a, b and c while the folder has nodes a
// and d, both listed, then a gets its present facts, b and c become folded entries without a node,
// and d is marked changed. Without a disk list the nodes come out alone and none is marked.
FolderEntries joinEntries(const FSNode& folder, std::span<FSNode* const> listed,
                          const std::optional<std::vector<FolderListing::Entry>>& disk, bool apparentSizes,
                          std::int64_t scanDate, std::span<FSNode* const> collected)
{
    // The keys are views of the nodes' own names, so the tree must not change during the join.
    // Hidden nodes stay out, as a file of the same name would otherwise be matched to one.
    std::unordered_map<std::string_view, FSNode*> byName;
    for (FSNode* c : folder.children())
        if (c->kind() != FSNode::Kind::hidden)
            byName.emplace(c->rawName(), c);
    // A collected item is out of the folder's children but still on the disk: it is in the
    // collector, not among the folded items.
    for (FSNode* c : collected)
        if (c->parent() == &folder)
            byName.emplace(c->rawName(), c);
    const std::unordered_set<FSNode*> wanted(listed.begin(), listed.end());
    // Points into the disk list, which outlives this function's use of it.
    std::unordered_map<FSNode*, const FolderListing::Entry*> seen;
    FolderEntries out;
    out.fromDisk = disk.has_value();
    if (disk) {
        for (const FolderListing::Entry& e : *disk) {
            if (const auto at = byName.find(e.name); at != byName.end()) {
                // Noted even for a node that is not listed: having a node, it must not be counted
                // as folded.
                seen.emplace(at->second, &e);
                continue;
            }
            // No node bears this name, so the size comes from the disk, by the scan's measure. A
            // modification time later than the scan marks it changed: 1200 against a scan at 1000
            // does, 1000 does not.
            FolderEntry f{nullptr, e.name, QString::fromUtf8(e.name.data(), qsizetype(e.name.size())),
                          apparentSizes ? e.examined.apparent : e.examined.allocated, e.examined,
                          e.examined.modified > scanDate};
            out.entries.push_back(std::move(f));
            ++out.folded;
        }
    }
    for (FSNode* n : listed) {
        // Items already collected are left out, even if the caller's list was made before they
        // were.
        if (!wanted.contains(n) || collectedIn(n, collected))
            continue;
        // Keeps the size the scan found, even if the file has grown; the disk's present facts go
        // beside it in `now`.
        FolderEntry f{n, std::string(n->rawName()), n->name(), n->size(), std::nullopt, false};
        if (const auto at = seen.find(n); at != seen.end()) {
            f.now = at->second->examined;
            f.changed = f.now->modified > scanDate;
        } else {
            // Hidden space is on no list of the disk; any other node missing from it is gone.
            f.changed = disk && n->kind() != FSNode::Kind::hidden;
        }
        out.entries.push_back(std::move(f));
    }
    std::sort(out.entries.begin(), out.entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return a.size != b.size ? a.size > b.size : a.rawName < b.rawName;
    });
    // Counts folded and listed entries alike, so it covers new files, modified ones and nodes gone
    // from the disk.
    out.changed = std::int32_t(std::count_if(out.entries.begin(), out.entries.end(), [](const FolderEntry& e) { return e.changed; }));
    return out;
}

FolderEntriesRead::FolderEntriesRead(AppModel& model, QObject* parent)
    : Observable(parent), model_(model), entries_(std::make_shared<FolderEntries>())
{
    connect(&model_, &AppModel::currentChanged, this, &FolderEntriesRead::stop);
}

FolderEntriesRead::~FolderEntriesRead()
{
    // The worker has its own share of the flag and can read it after this object is gone.
    if (cancel_)
        cancel_->store(true);
}

void FolderEntriesRead::read(FSNode* folder, std::vector<FSNode*> listed)
{
    const std::shared_ptr<ScanResult>& shown = model_.current();
    if (!shown || !folder) {
        stop();
        return;
    }
    assign(folder_, folder, &FolderEntriesRead::folderChanged);
    listed_ = std::move(listed);
    start();
}

void FolderEntriesRead::start()
{
    if (cancel_)
        cancel_->store(true);
    // Raised for each read: the flag cannot call back an answer already posted by an earlier one,
    // but the number makes it stale.
    const int generation = ++generation_;
    const std::shared_ptr<ScanResult> shown = model_.current();
    const std::vector<FSNode*> collected = model_.collector().items();
    const bool apparent = shown->rules().measure == ScanRules::Measure::apparentSize;
    const std::int64_t date = shown->date().toSecsSinceEpoch();
    // The nodes at once, the disk's facts when they come.
    replace(entries_, std::make_shared<const FolderEntries>(joinEntries(*folder_, listed_, std::nullopt, apparent, date, collected)),
            &FolderEntriesRead::entriesChanged);
    // The entries just published stay as they are, with fromDisk false, and no read is begun.
    if (!reachable(*shown)) {
        cancel_.reset();
        assign(reading_, false, &FolderEntriesRead::readingChanged);
        return;
    }
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    cancel_ = cancel;
    assign(reading_, true, &FolderEntriesRead::readingChanged);
    QPointer<FolderEntriesRead> self(this);
    Scheduler& scheduler = model_.scheduler();
    // Both paths are worked out here, before the task starts, so the worker need not follow the
    // folder's chain of parents. Its share of the scan keeps the tree's owner alive meanwhile.
    scheduler.background([self, &scheduler, shown, cancel, generation, path = folder_->nativePath(),
                          relative = relativePath(folder_)] {
        auto disk = FolderListing::read(path, relative, shown->root()->nativePath() == "/", shown->rules(), *cancel);
        if (cancel->load())
            return;
        scheduler.post([self, shown, generation, disk = std::move(disk)] {
            // Dropped if this object is gone, a newer read or stop() came since, or another scan
            // is shown. Past this check folder_ and listed_ are still those the read was started
            // for.
            if (!self || generation != self->generation_ || self->model_.current() != shown)
                return;
            // What was collected or put back meanwhile counts as it is now.
            const std::vector<FSNode*> collected = self->model_.collector().items();
            const bool apparent = shown->rules().measure == ScanRules::Measure::apparentSize;
            self->cancel_.reset();
            self->replace(self->entries_,
                          std::make_shared<const FolderEntries>(joinEntries(*self->folder_, self->listed_, disk, apparent,
                                                                            shown->date().toSecsSinceEpoch(), collected)),
                          &FolderEntriesRead::entriesChanged);
            self->assign(self->reading_, false, &FolderEntriesRead::readingChanged);
        });
    });
}

void FolderEntriesRead::stop()
{
    if (cancel_)
        cancel_->store(true);
    cancel_.reset();
    // Makes an answer already on its way stale; without it that answer would be joined to a null
    // folder.
    ++generation_;
    listed_.clear();
    assign(folder_, nullptr, &FolderEntriesRead::folderChanged);
    replace(entries_, std::make_shared<const FolderEntries>(), &FolderEntriesRead::entriesChanged);
    assign(reading_, false, &FolderEntriesRead::readingChanged);
}
