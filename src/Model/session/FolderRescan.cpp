#include "Model/session/FolderRescan.h"

#include "Model/tree/Format.h"
#include "Model/tree/Subtrees.h"

#include <QCoreApplication>
#include <QPointer>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <shared_mutex>

namespace {

std::int64_t measured(const struct stat& st, ScanRules::Measure measure)
{
    return measure == ScanRules::Measure::apparentSize ? std::int64_t(st.st_size) : std::int64_t(st.st_blocks) * 512;
}

// The names of `place`'s files on disk, as a walk would meet them: every one in its folder,
// then, while some are still to find, in its subfolders that have no node (they fold into it).
void findFolded(FoldedNames place, const ScanRules& rules, std::optional<std::uint64_t> device, FolderRescan::Carriers& into)
{
    struct Folder {
        std::string path, below, within;   // full; below the root; below `place`'s folder
    };
    std::vector<Folder> todo{{place.path, place.below, {}}};
    const auto join = [](const std::string& a, std::string_view b) { return a.empty() ? std::string(b) : a + '/' + std::string(b); };
    std::int32_t missing = 0;
    for (const auto& [inode, count] : place.names)
        missing += count;
    for (std::size_t next = 0; next < todo.size() && missing > 0; ++next) {
        const Folder at = todo[next];   // a copy: the list grows below
        DIR* dir = ::opendir(at.path.c_str());
        if (!dir)
            continue;
        const int fd = ::dirfd(dir);
        while (const dirent* e = ::readdir(dir)) {
            const std::string_view name = e->d_name;
            const bool maybeFolder = e->d_type == DT_DIR || e->d_type == DT_UNKNOWN;
            if (name == "." || name == ".." || (!maybeFolder && !place.names.contains(e->d_ino))
                || rules.excluded(join(at.below, name)))
                continue;
            struct stat st {};
            if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || (device && std::uint64_t(st.st_dev) != *device))
                continue;
            if (S_ISDIR(st.st_mode)) {
                if (!(next == 0 && place.kept.contains(std::string(name))) && !(rules.excludeCaches && hasCacheDirTag(fd, e->d_name)))
                    todo.push_back({at.path + '/' + std::string(name), join(at.below, name), join(at.within, name)});
                continue;
            }
            const auto file = place.names.find(std::uint64_t(st.st_ino));
            if (!S_ISREG(st.st_mode) || file == place.names.end())
                continue;
            if (file->second > 0) {   // names made since are candidates too
                --file->second;
                --missing;
            }
            into.push_back({place.folder, measured(st, rules.measure), std::int32_t(st.st_nlink), join(at.within, name), file->first});
        }
        ::closedir(dir);
    }
}

// Of the files `folder` carried before its walk (`inside`), those the walk met no more, each
// with its names kept outside the folder that still name it on disk, and the bytes the first
// of them will carry as the walk measures them: names with nodes of their own, and small names
// folded into folders, found there by their inodes. On the walk's thread: the tree is read
// under its lock, given up before the disk is asked.
FolderRescan::Carriers carriersOutside(const FSTree& tree, const FSNode* folder, std::unordered_set<std::uint64_t> inside,
                                       const FSTree& walked, const ScanRules& rules)
{
    std::erase_if(inside, [&](std::uint64_t inode) { return walked.hardLinks().contains(inode); });
    if (inside.empty())
        return {};
    std::optional<std::vector<OutsideName>> names;
    std::optional<std::vector<FoldedNames>> folded;
    while (!names || !folded) {
        const std::shared_lock reading(tree.shapeLock());
        names = namesOutside(tree, folder, inside);
        folded = names ? foldedOutside(tree, folder, inside) : std::nullopt;
    }
    FolderRescan::Carriers carriers;
    for (const OutsideName& name : *names) {
        struct stat st {};
        if (::lstat(name.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || std::uint64_t(st.st_ino) != name.inode
            || (walked.device() && std::uint64_t(st.st_dev) != *walked.device()))
            continue;
        carriers.push_back({name.node, measured(st, rules.measure), std::int32_t(st.st_nlink)});
    }
    for (FoldedNames& place : *folded)
        findFolded(std::move(place), rules, walked.device(), carriers);
    return carriers;
}

} // namespace

FolderRescan::FolderRescan(Scheduler& scheduler, Notice& notice, VolumeList& volumes, Navigator& navigator,
                           const Collector& collector, FolderRescanHost& host, QObject* parent)
    : QObject(parent), notice_(notice), volumes_(volumes), navigator_(navigator), collector_(collector), host_(host),
      refresh_(scheduler)
{
}

bool FolderRescan::holdsCollected(const FSNode* folder) const
{
    const auto& items = collector_.items();
    return std::any_of(items.begin(), items.end(), [&](const FSNode* n) { return n->isDescendant(folder); });
}

std::optional<QString> FolderRescan::refusal(const FSNode* folder) const
{
    const QString name = folder->displayName();
    if (folder->kind() == FSNode::Kind::hidden)
        return QCoreApplication::translate("FolderRescan", "Hidden space is not a folder and cannot be rescanned");
    if (const auto& server = host_.shownScan()->server())
        return QCoreApplication::translate("FolderRescan", "“%1” is on %2: rescan the whole scan, from its heading or its row").arg(name, server->host());
    if (const auto& file = host_.shownScan()->importedFrom())
        return QCoreApplication::translate("FolderRescan", "“%1” cannot be rescanned: its scan was imported from %2").arg(name, *file);
    if (!collector_.deletion().isIdle())
        return QCoreApplication::translate("FolderRescan", "“%1” can be rescanned once the deletion has finished").arg(name);
    if (!host_.canStartScan())
        return QCoreApplication::translate("FolderRescan", "“%1” can be rescanned once the running scan has finished").arg(name);
    if (holdsCollected(folder))
        return QCoreApplication::translate("FolderRescan", "“%1” can be rescanned once its collected items are put back").arg(name);
    return std::nullopt;
}

void FolderRescan::start(FSNode* folder)
{
    const std::shared_ptr<ScanResult> current = host_.shownScan();
    if (!current || !folder || folder->insideDetached())
        return;
    if (!folder->isDir() && folder->kind() != FSNode::Kind::hidden)
        folder = folder->parent();
    if (const auto refused = refusal(folder)) {
        notice_.flash(*refused, 3.5);
        return;
    }
    if (!folder->parent())
        return startRoot();
    // The hidden space is measured against the used space at the same moment as the tree.
    std::function<std::vector<VolumeInfo>()> list;
    if (current->volume())
        list = volumes_.reader();
    const std::shared_ptr<FSTree> tree = current->tree();
    auto carriers = std::make_shared<Carriers>();
    auto prepare = [tree, folder, carriers, inside = carriedBelow(tree->hardLinks(), pathBelowRoot(folder)),
                    rules = current->rules()](const Scanner&, FolderRefresh::Walked& walked) {
        *carriers = carriersOutside(*tree, folder, inside, *walked.walk.tree, rules);
    };
    QPointer<FolderRescan> self(this);
    refresh_.start(folder, *tree, current->rules(), std::move(list), [self, tree, carriers](FolderRefresh::Walked walked) {
        if (self)
            self->folderRescanned(std::move(walked), tree.get(), *carriers);
    }, std::move(prepare));
}

void FolderRescan::startRoot()
{
    const std::shared_ptr<ScanResult> current = host_.shownScan();
    std::function<std::vector<VolumeInfo>()> list;
    if (HiddenSpace::isVolumeScan(current->path(), current->volume()))
        list = volumes_.reader();
    // Made into a scan and encoded on the walk's thread, as a walk begun on the disks screen is.
    auto made = std::make_shared<ScanWalk::Finished>();
    auto prepare = [made, known = volumes_.all()](const Scanner& scanner, FolderRefresh::Walked& walked) {
        made->result = finishedWalk(walked.walk.tree, scanner, walked.listed ? *walked.listed : known);
        made->encoded = ScanStore::encode(*made->result);
    };
    host_.acted();
    QPointer<FolderRescan> self(this);
    refresh_.startWhole(current->root(), host_.scanRules(), std::move(list), std::move(prepare),
                        [self, made](FolderRefresh::Walked walked) {
                            if (self)
                                self->rootRescanned(std::move(walked), std::move(*made));
                        });
}

void FolderRescan::rootRescanned(FolderRefresh::Walked walked, ScanWalk::Finished made)
{
    if (!made.result) {
        if (walked.walk.ending == Scanner::Walked::Ending::rootUnreadable)
            notice_.flash(ScanWalk::unscannable(host_.shownScan()->title(), walked.walk.rootError), 7);
        return;
    }
    if (walked.listed)
        volumes_.set(std::move(*walked.listed));
    host_.hold(std::move(made.result), std::move(made.encoded));
}

void FolderRescan::folderRescanned(FolderRefresh::Walked walked, const FSTree* walkedIn, const Carriers& carriers)
{
    FSNode* old = walked.folder;
    // Collected, or deleted, meanwhile: what was taken out must not come back.
    if (old->insideDetached())
        return;
    // Collected meanwhile: the items would be both in the collector and in the new subtree.
    if (holdsCollected(old)) {
        notice_.flash(QCoreApplication::translate("FolderRescan", "“%1” was not rescanned: items in it were collected meanwhile").arg(old->displayName()), 3.5);
        return;
    }
    if (!walked.walk.tree) {
        if (walked.walk.ending == Scanner::Walked::Ending::rootUnreadable)
            folderUnexamined(old, walked.walk.rootError);
        return;
    }
    const std::shared_ptr<ScanResult> current = host_.shownScan();
    FSTree& tree = *current->tree();
    std::unique_lock shape(tree.shapeLock());
    const std::int64_t oldSize = old->size(), oldUnreadable = unreadableBelow(old);
    const ReplacedSubtree replaced = replaceSubtree(tree, old, *walked.walk.tree);
    FSNode* fresh = replaced.fresh;
    // The files whose names the folder lost are carried by their names elsewhere, checked on
    // disk after the walk; a name taken out meanwhile carries nothing.
    Carriers still;
    if (walkedIn == &tree)
        std::copy_if(carriers.begin(), carriers.end(), std::back_inserter(still),
                     [](const NewCarrier& c) { return (!c.folded.empty() || c.node->extraLink()) && !c.node->insideDetached(); });
    const std::int64_t carried = carryAgain(tree, still);
    // A scan saved by an older version kept no device: the items walked now can be collected.
    if (!tree.device())
        tree.setDevice(walked.walk.tree->device());
    if (walked.listed)
        volumes_.set(std::move(*walked.listed));
    remeasureHidden(tree, *current);
    shape.unlock();
    navigator_.follow([&](FSNode* n) { return counterpart(n, old, fresh); });
    host_.replaceCurrent(current->unreadable() - oldUnreadable + unreadableBelow(fresh),
                         current->scannedBytes() + fresh->size() - oldSize + carried + replaced.chargedOutside);
    // Copies made since of files that shared nothing: which ones the folder alone cannot tell.
    if (replaced.unplacedSharing > 0)
        notice_.flash(QCoreApplication::translate("FolderRescan", "Files in “%1” now share %2 with files outside it: rescan the whole scan for exact sizes")
                          .arg(fresh->displayName(), Fmt::size(replaced.unplacedSharing)), 7);
}

void FolderRescan::remeasureHidden(FSTree& tree, const ScanResult& scan)
{
    const auto& volume = scan.volume();
    if (!volume || !HiddenSpace::measuresUsedSpace(scan.rules()))
        return;
    for (FSNode* n : tree.root()->children())
        if (n->kind() == FSNode::Kind::hidden) {
            n->detach();
            break;
        }
    const VolumeInfo now = volumes_.at(volume->path).value_or(*volume);
    HiddenSpace::add(tree, now.total - now.free);
}

void FolderRescan::folderUnexamined(FSNode* folder, int error)
{
    const QString name = folder->displayName();
    if (error != ENOENT && error != ENOTDIR) {
        notice_.flash(QCoreApplication::translate("FolderRescan", "“%1” could not be rescanned: %2").arg(name, QString::fromLocal8Bit(std::strerror(error))), 7);
        return;
    }
    const std::shared_ptr<ScanResult> current = host_.shownScan();
    const std::int64_t size = folder->size(), unreadable = unreadableBelow(folder);
    {
        const std::unique_lock shape(current->tree()->shapeLock());
        folder->detach();   // out of the tree for good: nothing holds it any more
    }
    navigator_.follow([&](FSNode* n) { return counterpart(n, folder, nullptr); });
    host_.replaceCurrent(current->unreadable() - unreadable, current->scannedBytes() - size);
    notice_.flash(QCoreApplication::translate("FolderRescan", "“%1” is no longer there").arg(name), 3.5);
}

void FolderRescan::stopFor(const FSNode* node)
{
    const auto& running = refresh_.running();
    if (!running || (!running->folder->isDescendant(node) && !node->isDescendant(running->folder)))
        return;
    const QString folder = running->folder->displayName();
    refresh_.cancel();
    notice_.flash(QCoreApplication::translate("FolderRescan", "The rescan of “%1” was stopped: “%2” was collected, and a rescan must not bring it back")
                      .arg(folder, node->displayName()), 5);
}
