/*
 * Finds names on the disk that the tree holds only as counts, and ties each to the node that folds
 * it. findFolded() walks the disk without the tree's lock, places the names under the shared lock,
 * then lets go of it to examine each match on the disk. Placing gives up when a change of the tree
 * waits and is then begun again from the names already read. Where the scan's disk cannot be
 * reached, only the number of small items is reported.
 */
#include "Model/session/FoldedFinds.h"

#include "Model/walk/ScanResult.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <unordered_map>

namespace {

// "a/b/c" gives "a/b"; a name without a slash gives the empty path, which stands for the root.
std::string_view parentOf(std::string_view relative)
{
    const std::size_t slash = relative.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : relative.substr(0, slash);
}

std::string_view nameOf(std::string_view relative)
{
    const std::size_t slash = relative.rfind('/');
    return slash == std::string_view::npos ? relative : relative.substr(slash + 1);
}

// Compares whole names: "a/bc" is not under "a/b", but "a/b" and "a/b/c" are.
bool under(std::string_view path, std::string_view top)
{
    return path.size() >= top.size() && path.compare(0, top.size(), top) == 0
        && (path.size() == top.size() || path[top.size()] == '/');
}

// Climbs from the node, so the names come last first and are joined in reverse. Nothing is
// returned when the climb ends without meeting `root`, as for a node of another tree.
std::optional<std::string> rawPathBelow(const FSNode* node, const FSNode* root)
{
    std::vector<std::string_view> names;
    for (const FSNode* n = node; n != root; n = n->parent()) {
        if (!n)
            return std::nullopt;
        names.push_back(n->rawName());
    }
    std::string path;
    for (auto at = names.rbegin(); at != names.rend(); ++at)
        path.append(path.empty() ? "" : "/").append(*at);
    return path;
}

// Where a folder on disk lies in the tree: the node it is, or the node that folds it.
struct Place {
    FSNode* node = nullptr;
    bool own = false;   // the folder has a node of its own
};

// Resolves folder paths to nodes and remembers the answers, since many found names share their
// folders. It keeps node pointers and views of their names, so it must not outlive the lock under
// which the tree is read.
class Placer {
public:
    explicit Placer(const FSNode& root) : root_(const_cast<FSNode*>(&root)) {}

    Place folder(std::string_view relative)
    {
        if (relative.empty())
            return {root_, true};
        if (auto at = places_.find(std::string(relative)); at != places_.end())
            return at->second;
        // Resolves the parents first. If "a" has a node but "a/b" has none, "a/b" lands on "a" as
        // not its own, and so does "a/b/c" without a look at any children: below a folded folder
        // nothing has a node.
        const Place above = folder(parentOf(relative));
        Place place{above.node, false};
        if (above.own)
            if (FSNode* child = childNamed(above.node, nameOf(relative)); child && child->isDir())
                place = {child, true};
        places_.emplace(std::string(relative), place);
        return place;
    }

    FSNode* childNamed(FSNode* node, std::string_view name)
    {
        const auto children = node->children();
        // A short list is searched directly; from 32 children on, an index by name is built once
        // for the node. Hidden nodes are passed over in both ways, so a file that happens to bear
        // the same name is not taken for one.
        if (children.size() < 32) {
            for (FSNode* c : children)
                if (c->kind() != FSNode::Kind::hidden && c->rawName() == name)
                    return c;
            return nullptr;
        }
        auto [at, made] = byName_.try_emplace(node);
        if (made)
            for (FSNode* c : children)
                if (c->kind() != FSNode::Kind::hidden)
                    at->second.emplace(c->rawName(), c);
        const auto found = at->second.find(name);
        return found == at->second.end() ? nullptr : found->second;
    }

private:
    FSNode* root_;
    std::unordered_map<std::string, Place> places_;
    std::unordered_map<const FSNode*, std::unordered_map<std::string_view, FSNode*>> byName_;
};

} // namespace

std::string FoldedMatch::nativePath() const
{
    if (!folder)
        return {};
    const FSNode* root = folder;
    while (root->parent())
        root = root->parent();
    const std::string top = root->nativePath();
    // A root of "/" already ends in the slash: "etc/x" becomes "/etc/x", not "//etc/x".
    return top == "/" ? top + relative : top + '/' + relative;
}

std::optional<std::vector<FoldedMatch>> placeFolded(const FSNode& root, std::span<const NameWalk::Found> found,
                                                    std::span<FSNode* const> collected, const ShapeLock* yieldTo)
{
    // A collected item keeps its chain of parents: its path below the root is read from it.
    std::vector<std::string> out;
    for (const FSNode* c : collected)
        if (std::optional<std::string> path = rawPathBelow(c, &root))
            out.push_back(std::move(*path));
    std::vector<FoldedMatch> matches;
    Placer placer(root);
    for (const NameWalk::Found& f : found) {
        // Asked for each name, so that a waiting change is held up by one name's work at most and
        // not by the whole list.
        if (yieldTo && yieldTo->changeWaiting())
            return std::nullopt;
        if (std::any_of(out.begin(), out.end(), [&](const std::string& top) { return under(f.relative, top); }))
            continue;
        const Place parent = placer.folder(parentOf(f.relative));
        // Only a parent with a node of its own can have this name as a child; otherwise the name
        // is surely folded.
        if (parent.own && placer.childNamed(parent.node, nameOf(f.relative)))
            continue;   // in the tree: the search of the tree finds it
        const std::string_view name = nameOf(f.relative);
        // Size and examined facts stay empty here: they need the disk, which findFolded() reads
        // after the lock is released.
        matches.push_back({parent.node, f.relative, QString::fromUtf8(name.data(), qsizetype(name.size())), 0, {}});
    }
    return matches;
}

std::int64_t foldedCount(const FSNode& root)
{
    std::int64_t count = 0;
    // An explicit stack, so that a deep tree does not use up the thread's call stack.
    std::vector<const FSNode*> stack{&root};
    while (!stack.empty()) {
        const FSNode* n = stack.back();
        stack.pop_back();
        count += n->smallCount();
        for (const FSNode* c : n->children())
            stack.push_back(c);
    }
    return count;
}

namespace {

// Whether the scan's root is on this machine's disk as the scan saw it.
bool reachable(const ScanResult& scan)
{
    if (scan.importedFrom())
        return false;
    struct stat st {};
    if (::lstat(scan.root()->nativePath().c_str(), &st) != 0)
        return false;
    const std::optional<std::uint64_t> device = scan.tree()->device();
    // With no device recorded, it is enough that the root's path exists. A recorded one must
    // match, or another disk mounted there would be searched in its place.
    return !device || *device == std::uint64_t(st.st_dev);
}

} // namespace

std::optional<FoldedFinds> findFolded(const ScanResult& scan, const NameMatcher& matcher,
                                      std::span<FSNode* const> collected, const std::atomic<bool>& cancelled)
{
    FoldedFinds finds;
    const FSTree& tree = *scan.tree();
    if (!reachable(scan)) {
        std::shared_lock shape(tree.shapeLock());
        finds.unsearchable = foldedCount(*tree.root());
        return finds;
    }
    const std::string root = scan.root()->nativePath();
    std::optional<std::vector<NameWalk::Found>> found = NameWalk::matching(root, scan.rules(), matcher, cancelled);
    if (!found)
        return std::nullopt;
    std::optional<std::vector<FoldedMatch>> placed;
    // The lock is released at the end of each turn, which lets the waiting change in before the
    // names are placed anew.
    while (!placed) {
        if (cancelled.load())
            return std::nullopt;
        std::shared_lock shape(tree.shapeLock());
        placed = placeFolded(*tree.root(), *found, collected, &tree.shapeLock());
    }
    const bool apparent = scan.rules().measure == ScanRules::Measure::apparentSize;
    for (FoldedMatch& m : *placed) {
        if (cancelled.load())
            return std::nullopt;
        const std::optional<NameWalk::Examined> e = NameWalk::examine(root, m.relative);
        if (!e)
            continue;   // gone since it was listed
        m.examined = *e;
        // Measured the way the scan was, so that these sizes compare with those in the tree.
        m.size = apparent ? e->apparent : e->allocated;
        finds.matches.push_back(std::move(m));
    }
    std::sort(finds.matches.begin(), finds.matches.end(), [](const FoldedMatch& a, const FoldedMatch& b) {
        // Equal sizes are ordered by path, which makes the order the same on every search.
        return a.size != b.size ? a.size > b.size : a.relative < b.relative;
    });
    return finds;
}
