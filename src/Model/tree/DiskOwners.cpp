#include "Model/tree/DiskOwners.h"

#include "Model/tree/FSNode.h"
#include "Model/tree/Subtrees.h"

#include <algorithm>
#include <map>
#include <unordered_set>

// Where a place of the tree lies as to a set of items taken out of it: in them, in the tree
// outside them, or in a part of the tree replaced since (a folder walked again), which no
// longer counts.
class DiskOwners::Inside {
public:
    explicit Inside(std::span<FSNode* const> items) : items_(items.begin(), items.end()) {}
    bool operator()(const FSNode* place) const { return where(place) == Place::inItems; }
    enum class Place { inItems, inTree, replaced };
    Place where(const FSNode* place) const
    {
        for (const FSNode* n = place; n; n = n->parent()) {
            if (items_.count(n))
                return Place::inItems;
            if (n->detached())
                return Place::replaced;
        }
        return Place::inTree;
    }

private:
    std::unordered_set<const FSNode*> items_;
};

void DiskOwners::addLinked(std::uint64_t ino, std::int64_t bytes, std::int32_t links, FSNode* carrier,
                           std::vector<FSNode*> names)
{
    if (!byIno_.empty())
        byIno_[ino] = std::uint32_t(files_.size());
    files_.push_back({ino, bytes, 0, bytes, carrier, links, std::move(names)});
}

std::uint32_t DiskOwners::fileOf(std::uint64_t ino)
{
    if (byIno_.empty()) {
        byIno_.reserve(files_.size());
        for (std::size_t i = 0; i < files_.size(); ++i)
            byIno_[files_[i].ino] = std::uint32_t(i);
    }
    const auto [at, added] = byIno_.try_emplace(ino, std::uint32_t(files_.size()));
    if (added)
        files_.push_back({ino});
    return at->second;
}

void DiskOwners::addStretch(std::uint64_t length, std::span<const Ref> refs)
{
    stretches_.push_back({length, std::uint32_t(refs_.size()), std::uint32_t(refs.size())});
    refs_.insert(refs_.end(), refs.begin(), refs.end());
}

bool DiskOwners::restore(std::vector<File> files, std::vector<Stretch> stretches, std::vector<Ref> refs,
                         std::vector<UnplacedSharing> unplaced)
{
    const bool refsHold = std::all_of(refs.begin(), refs.end(), [&](const Ref& r) { return r.file < files.size() && r.count > 0; });
    const bool stretchesHold = std::all_of(stretches.begin(), stretches.end(), [&](const Stretch& s) {
        return s.refs > 0 && s.firstRef <= refs.size() && s.refs <= refs.size() - s.firstRef;
    });
    const bool unplacedHolds = std::all_of(unplaced.begin(), unplaced.end(), [](const UnplacedSharing& u) {
        return u.folder && u.bytes >= 0;
    });
    if (!refsHold || !stretchesHold || !unplacedHolds)
        return false;
    unplaced_ = std::move(unplaced);
    files_ = std::move(files);
    stretches_ = std::move(stretches);
    refs_ = std::move(refs);
    byIno_ = {};
    return true;
}

namespace {

// A file is gone with the items when every name it has lies in them.
template <typename Inside>
bool goneWith(const DiskOwners::File& f, const Inside& inside)
{
    if (!f.carrier)
        return false;
    if (f.names.empty())
        return inside(f.carrier);
    return std::int32_t(f.names.size()) >= f.links && std::all_of(f.names.begin(), f.names.end(), inside);
}

} // namespace

std::int64_t DiskOwners::freedIfDeleted(std::span<FSNode* const> items) const
{
    std::int64_t freed = 0;
    for (const FSNode* item : items)
        freed += item->size();
    if (files_.empty())
        return freed;
    const Inside inside(items);
    std::vector<bool> gone(files_.size());
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const File& f = files_[i];
        if (!f.carrier || inside.where(f.carrier) == Inside::Place::replaced)
            continue;
        if (inside(f.carrier))
            freed -= f.charged;
        gone[i] = goneWith(f, inside);
        if (gone[i])
            freed += std::max<std::int64_t>(f.allocated - f.sharedRefs, 0);
    }
    // A shared stretch comes back when no file left uses it. One the scan saw used once
    // only is shared with something outside it.
    for (const Stretch& s : stretches_) {
        const auto refs = std::span(refs_).subspan(s.firstRef, s.refs);
        std::int32_t uses = 0;
        bool all = true;
        for (const Ref& r : refs) {
            uses += r.count;
            all = all && gone[r.file];
        }
        if (all && uses >= 2)
            freed += std::int64_t(s.length);
    }
    return std::max<std::int64_t>(freed - unplacedLess(items), 0);
}

std::int64_t DiskOwners::unplacedBytes() const
{
    std::int64_t bytes = 0;
    for (const UnplacedSharing& u : unplaced_)
        bytes += u.bytes;
    return bytes;
}

std::int64_t DiskOwners::unplacedLess(std::span<FSNode* const> items) const
{
    // The files the folder shares with lie outside it, wherever in the scan: items apart from
    // it may hold them. Deleting the folder's files too gives those bytes back.
    std::int64_t less = 0;
    for (const UnplacedSharing& u : unplaced_) {
        std::int64_t apart = 0;
        bool holdsIt = false;
        for (const FSNode* item : items) {
            holdsIt = holdsIt || item == u.folder || u.folder->isDescendant(item);
            if (!item->isDescendant(u.folder))
                apart += item->size();
        }
        if (!holdsIt)
            less += std::min(u.bytes, apart);
    }
    return less;
}

std::int64_t DiskOwners::forget(std::span<FSNode* const> items, FSTree& tree)
{
    if (files_.empty())
        return 0;
    const Inside inside(items);
    // Each file's place in the record once the gone ones are out.
    constexpr std::uint32_t goneMark = ~std::uint32_t(0);
    std::vector<std::uint32_t> kept(files_.size(), goneMark);
    std::vector<File> left;
    std::vector<bool> carrierWent;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        File& f = files_[i];
        if (!f.carrier) {   // not placed: it stays, using its stretches
            kept[i] = std::uint32_t(left.size());
            carrierWent.push_back(false);
            left.push_back(std::move(f));
            continue;
        }
        if (inside.where(f.carrier) == Inside::Place::replaced || goneWith(f, inside))
            continue;
        // The names deleted are gone from the volume; those walked again since are known there.
        f.links -= std::int32_t(std::count_if(f.names.begin(), f.names.end(), inside));
        std::erase_if(f.names, [&](const FSNode* n) { return inside.where(n) != Inside::Place::inTree; });
        const bool went = inside(f.carrier);
        if (went && f.names.empty())
            continue;   // its other names were walked again since, and counted there
        if (went)   // the name that sorts first carries it, as at the walk's end
            f.carrier = *std::min_element(f.names.begin(), f.names.end(), [](const FSNode* a, const FSNode* b) {
                return pathBelowRoot(a) < pathBelowRoot(b);
            });
        kept[i] = std::uint32_t(left.size());
        carrierWent.push_back(went);
        left.push_back(std::move(f));
    }
    std::vector<Stretch> stretches;
    std::vector<Ref> refs;
    for (const Stretch& s : stretches_) {
        const std::uint32_t first = std::uint32_t(refs.size());
        std::int32_t uses = 0;
        for (const Ref& r : std::span(refs_).subspan(s.firstRef, s.refs))
            if (kept[r.file] != goneMark) {
                refs.push_back({kept[r.file], r.count});
                uses += r.count;
            }
        if (uses >= 2) {
            stretches.push_back({s.length, first, std::uint32_t(refs.size() - first)});
            continue;
        }
        // Used once now: the file left owns it alone, unless something outside the scan
        // shared it too, which the walk could not tell; it owns it then as far as the scan knows.
        if (uses == 1) {
            // Not below nothing: a user the record no longer places (a folder walked again)
            // may be the one left, and it never counted the stretch.
            std::int64_t& shared = left[refs[first].file].sharedRefs;
            shared = std::max<std::int64_t>(shared - std::int64_t(s.length), 0);
        }
        refs.resize(first);
    }

    files_ = std::move(left);
    stretches_ = std::move(stretches);
    refs_ = std::move(refs);
    // A folder deleted takes its files' sharing with it.
    std::erase_if(unplaced_, [&](const UnplacedSharing& u) { return inside.where(u.folder) != Inside::Place::inTree; });
    return chargeAfresh(tree, carrierWent);
}

std::int64_t DiskOwners::chargeAfresh(FSTree& tree, const std::vector<bool>& carrierWent)
{
    // As the walk's end charges them: the first user of a stretch carries it.
    std::vector<std::int64_t> elsewhere(files_.size(), 0);
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::int64_t> byCarrier;
    for (const Stretch& s : stretches_) {
        const auto users = std::span(refs_).subspan(s.firstRef, s.refs);
        for (const Ref& r : users.subspan(1)) {
            elsewhere[r.file] += std::int64_t(s.length) * r.count;
            byCarrier[{r.file, users.front().file}] += std::int64_t(s.length) * r.count;
        }
    }
    std::vector<std::pair<FSNode*, std::int64_t>> growths;
    std::int64_t again = 0;
    std::int64_t saved = 0;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        File& f = files_[i];
        if (!f.carrier)
            continue;
        const bool went = i < carrierWent.size() && carrierWent[i];
        const std::int64_t charged = f.allocated - std::min(elsewhere[i], f.allocated);
        const std::int64_t growth = went ? charged : charged - f.charged;
        saved += f.allocated - charged;
        if (went) {
            // A folded name is known by its folder only, and the record holds names: the file
            // leaves it, and a walk that meets one of its names again settles its carrier anew.
            if (f.carrier->isDir()) {
                tree.hardLinks().erase(f.ino);
            } else {
                tree.hardLinks()[f.ino] = pathBelowRoot(f.carrier);
                f.carrier->setExtraLink(false);
            }
        }
        if (f.carrier->isDir())
            f.carrier->setSmall(std::max<std::int64_t>(f.carrier->smallSize() + growth, 0), f.carrier->smallCount());
        f.charged = charged;
        if (growth != 0)
            growths.emplace_back(f.carrier, growth);
        again += growth;
    }
    tree.grow(growths);

    SharedBytes& record = tree.sharedBytes();
    record.clearItems();
    for (const auto& [pair, bytes] : byCarrier) {
        const FSNode* carrier = files_[pair.second].carrier;
        if (!carrier)
            continue;
        for (const FSNode* n = files_[pair.first].carrier; n; n = n->parent()) {
            if (carrier == n || carrier->isDescendant(n))
                break;
            record.add(n, bytes);
        }
    }
    record.setSaved(saved);
    return again;
}

namespace {

int depthOf(const FSNode* n)
{
    int depth = 0;
    for (; n->parent(); n = n->parent())
        ++depth;
    return depth;
}

// The deepest item holding both places.
const FSNode* commonItem(const FSNode* a, const FSNode* b)
{
    int da = depthOf(a), db = depthOf(b);
    for (; da > db; --da)
        a = a->parent();
    for (; db > da; --db)
        b = b->parent();
    while (a != b) {
        a = a->parent();
        b = b->parent();
    }
    return a;
}

} // namespace

std::unordered_map<const FSNode*, std::int64_t> DiskOwners::freedLessSize() const
{
    // Deleting an item frees what deleting a set frees: each term lands on every item that
    // holds where it applies, up to the root.
    std::unordered_map<const FSNode*, std::int64_t> less;
    const auto add = [&](const FSNode* from, std::int64_t bytes) {
        if (bytes != 0)
            for (const FSNode* n = from; n; n = n->parent())
                less[n] += bytes;
    };
    // The deepest item whose deletion takes the file with it, for each file.
    std::vector<const FSNode*> goneWithin(files_.size(), nullptr);
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const File& f = files_[i];
        if (!f.carrier)
            continue;
        add(f.carrier, -f.charged);
        if (f.names.empty()) {
            goneWithin[i] = f.carrier;
        } else if (std::int32_t(f.names.size()) >= f.links) {
            goneWithin[i] = f.names.front();
            for (const FSNode* n : f.names)
                goneWithin[i] = commonItem(goneWithin[i], n);
        }
        if (goneWithin[i])
            add(goneWithin[i], std::max<std::int64_t>(f.allocated - f.sharedRefs, 0));
    }
    for (const Stretch& s : stretches_) {
        const FSNode* within = nullptr;
        std::int32_t uses = 0;
        for (const Ref& r : std::span(refs_).subspan(s.firstRef, s.refs)) {
            uses += r.count;
            const FSNode* g = goneWithin[r.file];
            within = !g ? nullptr : within ? commonItem(within, g) : g;
            if (!g)
                break;
        }
        if (within && uses >= 2)
            add(within, std::int64_t(s.length));
    }
    // Each item apart from a folder that shares with files the record does not hold.
    for (const UnplacedSharing& u : unplaced_) {
        const FSNode* root = u.folder;
        while (root->parent())
            root = root->parent();
        std::vector<const FSNode*> todo{root};   // no recursion: trees can be very deep
        while (!todo.empty()) {
            const FSNode* n = todo.back();
            todo.pop_back();
            if (n == u.folder)
                continue;
            if (!u.folder->isDescendant(n)) {
                std::int64_t& its = less[n];
                its -= std::min(u.bytes, std::max<std::int64_t>(n->size() + its, 0));
            }
            todo.insert(todo.end(), n->children().begin(), n->children().end());
        }
    }
    std::erase_if(less, [](const auto& entry) { return entry.second == 0; });
    return less;
}

namespace {

bool within(const FSNode* n, const FSNode* folder)
{
    return n && (n == folder || n->isDescendant(folder));
}

} // namespace

std::int64_t DiskOwners::replaceFolder(const FSNode* old, FSNode* fresh, const DiskOwners& walked,
                                       const std::function<FSNode*(const FSNode*)>& copyOf, bool sameVolume)
{
    if (files_.empty() && walked.empty())
        return 0;
    std::unordered_map<std::uint64_t, std::uint32_t> walkedByIno;
    if (sameVolume)
        for (std::uint32_t i = 0; i < walked.files_.size(); ++i)
            walkedByIno.emplace(walked.files_[i].ino, i);
    constexpr std::uint32_t none = ~std::uint32_t(0);
    std::vector<File> files;
    std::uint32_t phantom = none;   // stands for users of a stretch the record no longer places
    const auto phantomIndex = [&] {
        if (phantom == none) {
            phantom = std::uint32_t(files.size());
            files.push_back({});
        }
        return phantom;
    };
    std::vector<std::uint32_t> oldTo(files_.size(), none), walkedTo(walked.files_.size(), none);
    std::vector<bool> ofFolder(files_.size(), false);           // carried in `old`
    std::vector<bool> readAgain(files_.size(), false);          // outside it, its map read by the walk
    std::unordered_map<std::uint64_t, std::uint32_t> lookFor;   // names in `fresh` still to find
    const auto mapped = [&](const File& w) {
        File f = w;
        f.carrier = w.carrier ? copyOf(w.carrier) : nullptr;
        std::erase(f.names, nullptr);
        for (FSNode*& n : f.names)
            n = copyOf(n);
        std::erase(f.names, nullptr);
        return f;
    };
    for (std::uint32_t i = 0; i < files_.size(); ++i) {
        File& f = files_[i];
        ofFolder[i] = within(f.carrier, old);
        const std::size_t named = f.names.size();
        std::erase_if(f.names, [&](const FSNode* n) { return within(n, old); });
        const auto w = walkedByIno.find(f.ino);
        if (w != walkedByIno.end() && walked.files_[w->second].carrier) {
            // Met again in the folder: the walk's figures, and every name it has now (one
            // the walk met as a single name has none left outside).
            File merged = mapped(walked.files_[w->second]);
            if (!merged.names.empty())
                merged.names.insert(merged.names.begin(), f.names.begin(), f.names.end());
            walkedTo[w->second] = oldTo[i] = std::uint32_t(files.size());
            files.push_back(std::move(merged));
        } else if (ofFolder[i] && f.names.empty()) {
            oldTo[i] = phantomIndex();   // gone from the folder, or moved: no longer placed
        } else {
            if (ofFolder[i]) {   // its name outside takes it up, once checked on disk
                f.carrier = nullptr;
                f.charged = 0;
            }
            if (w != walkedByIno.end()) {
                // Its map read again by a name outside, with the walk's: it shares what the
                // walk found, where it is (or where its name outside takes it up).
                readAgain[i] = true;
                f.sharedRefs = walked.files_[w->second].sharedRefs;
                walkedTo[w->second] = std::uint32_t(files.size());
            }
            if (named != f.names.size() || !f.names.empty())
                lookFor.emplace(f.ino, std::uint32_t(files.size()));
            oldTo[i] = std::uint32_t(files.size());
            files.push_back(std::move(f));
        }
    }
    for (std::uint32_t i = 0; i < walked.files_.size(); ++i)
        if (walkedTo[i] == none) {
            walkedTo[i] = std::uint32_t(files.size());
            files.push_back(mapped(walked.files_[i]));
        }
    // The folder's names of files carried outside it: the walk counted nothing for them, but
    // their nodes are in the new subtree (a small name folds into its folder, and is not found).
    if (!lookFor.empty()) {
        std::vector<FSNode*> todo{fresh};   // no recursion: trees can be very deep
        while (!todo.empty()) {
            FSNode* n = todo.back();
            todo.pop_back();
            if (n->kind() == FSNode::Kind::file && n->extraLink())
                if (const auto at = lookFor.find(n->inode()); at != lookFor.end())
                    files[at->second].names.push_back(n);
            todo.insert(todo.end(), n->children().begin(), n->children().end());
        }
        for (const auto& [ino, at] : lookFor)
            files[at].links = std::max(files[at].links, std::int32_t(files[at].names.size()));
    }

    // What each file of the folder shares with files whose maps the walk did not read (outside
    // the scan, or outside the folder and not known to share with it), as the record had it
    // and as the walk found it.
    const auto sharedWithin = [](const DiskOwners& owners, const std::vector<bool>& keep, std::vector<std::int64_t>& into) {
        for (const Stretch& s : owners.stretches_) {
            const auto users = std::span(owners.refs_).subspan(s.firstRef, s.refs);
            if (std::all_of(users.begin(), users.end(), [&](const Ref& r) { return keep[r.file]; }))
                for (const Ref& r : users)
                    into[r.file] += std::int64_t(s.length) * r.count;
        }
    };
    std::vector<bool> measuredAgain(files_.size());
    for (std::size_t i = 0; i < files_.size(); ++i)
        measuredAgain[i] = ofFolder[i] || readAgain[i];
    std::vector<std::int64_t> oldWithin(files_.size(), 0), walkedWithin(walked.files_.size(), 0);
    sharedWithin(*this, measuredAgain, oldWithin);
    sharedWithin(walked, std::vector<bool>(walked.files_.size(), true), walkedWithin);
    std::vector<std::int64_t> outsideBefore(files.size(), 0);
    for (std::uint32_t i = 0; i < files_.size(); ++i)
        if (ofFolder[i] && oldTo[i] != phantom)
            outsideBefore[oldTo[i]] = files_[i].sharedRefs - oldWithin[i];

    std::vector<Stretch> stretches;
    std::vector<Ref> refs;
    std::vector<bool> sharesOutside(files.size(), false);
    const auto add = [&](std::uint64_t length, std::vector<Ref>& users, bool unknownUser) {
        std::stable_partition(users.begin(), users.end(), [&](const Ref& r) { return r.file != phantom; });
        if (users.empty() || users.front().file == phantom)
            return;
        if (unknownUser && users.back().file != phantom)
            users.push_back({phantomIndex(), 1});
        stretches.push_back({length, std::uint32_t(refs.size()), std::uint32_t(users.size())});
        refs.insert(refs.end(), users.begin(), users.end());
    };
    std::vector<Ref> users;
    std::vector<std::size_t> keptOld;
    for (const Stretch& s : stretches_) {
        const auto was = std::span(refs_).subspan(s.firstRef, s.refs);
        const auto read = [&](const Ref& r) { return measuredAgain[r.file]; };
        if (std::any_of(was.begin(), was.end(), [&](const Ref& r) { return ofFolder[r.file]; })
            || std::all_of(was.begin(), was.end(), read)) {
            // The walk measured it again, with the files outside that shared it, whose maps
            // it read. One of those it could not read may share it still.
            if (!std::all_of(was.begin(), was.end(), read))
                for (const Ref& r : was)
                    if (ofFolder[r.file] && oldTo[r.file] != phantom)
                        sharesOutside[oldTo[r.file]] = true;
            continue;
        }
        users.clear();
        for (const Ref& r : was)
            users.push_back({oldTo[r.file], r.count});
        keptOld.push_back(stretches.size());
        add(s.length, users, false);
        if (keptOld.back() == stretches.size())
            keptOld.pop_back();
    }
    // A file of the folder that shares more with outside it than it did: something outside
    // may now use a stretch the record holds as used by files outside only.
    std::int64_t unplaced = 0;
    for (std::uint32_t i = 0; i < walked.files_.size(); ++i) {
        if (!walked.files_[i].carrier)
            continue;   // outside the folder, read again
        const std::int64_t outside = walked.files_[i].sharedRefs - walkedWithin[i];
        unplaced += std::max<std::int64_t>(outside - outsideBefore[walkedTo[i]], 0);
    }
    const bool newSharing = unplaced > 0;
    for (const Stretch& s : walked.stretches_) {
        users.clear();
        bool maySharedOutside = false;
        for (const Ref& r : std::span(walked.refs_).subspan(s.firstRef, s.refs)) {
            users.push_back({walkedTo[r.file], r.count});
            maySharedOutside = maySharedOutside || sharesOutside[walkedTo[r.file]];
        }
        add(s.length, users, maySharedOutside);
    }
    if (newSharing)
        for (const std::size_t k : keptOld) {
            Stretch& s = stretches[k];
            if (refs[s.firstRef + s.refs - 1].file == phantomIndex())
                continue;
            // Moved to the end, with a user that never goes.
            const std::vector<Ref> its(refs.begin() + s.firstRef, refs.begin() + s.firstRef + s.refs);
            s.firstRef = std::uint32_t(refs.size());
            refs.insert(refs.end(), its.begin(), its.end());
            refs.push_back({phantom, 1});
            ++s.refs;
        }
    // A phantom no stretch needs is no file.
    if (phantom != none && std::none_of(refs.begin(), refs.end(), [&](const Ref& r) { return r.file == phantom; })) {
        files.erase(files.begin() + phantom);
        for (Ref& r : refs)
            r.file -= r.file > phantom ? 1 : 0;
    }
    files_ = std::move(files);
    stretches_ = std::move(stretches);
    refs_ = std::move(refs);
    byIno_ = {};
    // What the folder shared with files not held stays with its new walk, with what it found.
    std::int64_t inFolder = unplaced;
    std::erase_if(unplaced_, [&](const UnplacedSharing& u) {
        const bool in = within(u.folder, old);
        inFolder += in ? u.bytes : 0;
        return in;
    });
    if (inFolder > 0)
        unplaced_.push_back({fresh, inFolder});
    return unplaced;
}

void DiskOwners::carriedAgain(std::uint64_t ino, FSNode* node, std::int64_t bytes, std::int32_t links)
{
    for (File& f : files_)
        if (f.ino == ino && !f.carrier) {
            f.carrier = node;
            f.charged = bytes;
            f.allocated = bytes;
            f.links = std::max(links, 1);
            if (links < 2)
                f.names.clear();
            return;
        }
}
