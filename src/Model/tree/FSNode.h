// The room "tree": the scanned tree (FSNode in one FSTree, guarded by its ShapeLock) and what
// is computed from a tree alone: folder totals (FolderSum), hard links counted once
// (SeenFiles), the smaller-objects rule, the largest files, search, where an item lies and a
// folder put in another's place (Subtrees), sizes and paths as text (Format, RootPath,
// FileUrl). It uses nothing else of the model, not even "base"; every room above it may use it.

#pragma once

#include "Model/tree/FileTypes.h"
#include "Model/tree/ShapeLock.h"
#include "Model/tree/SharedBytes.h"
#include "Model/tree/DiskOwners.h"

#include <QString>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

class FSTree;

// One scanned item. Nodes are the bulk of a big scan, so a node is 64 bytes, holds no
// display state and is allocated with its inode and its name beside it in its tree's arena.
//
// Ownership: every node belongs to the FSTree that made it and lives exactly as long as
// that tree. `FSNode*` is therefore a non-owning handle; code that must keep a node
// alive holds the tree's `std::shared_ptr<FSTree>`.
// Nodes are compared and hashed by identity (their address).
class FSNode {
public:
    enum class Kind : std::uint8_t { dir = 0, file = 1, hidden = 2 };

    FSNode(const FSNode&) = delete;
    FSNode& operator=(const FSNode&) = delete;

    // The name as the file system spelled it. Not necessarily UTF-8: the bytes are kept
    // so that the node's path still names the real file.
    std::string_view rawName() const { return {name_, nameLength_}; }
    // The name as text; bytes that are not UTF-8 show as U+FFFD.
    QString name() const;
    std::int64_t size() const { return size_; }
    Kind kind() const { return kind_; }
    std::span<FSNode* const> children() const { return {children_, childCount_}; }
    std::int64_t smallSize() const { return smallSize_; }
    std::int32_t smallCount() const { return smallCount_; }
    std::int32_t itemCount() const { return itemCount_; }
    FSNode* parent() const { return parent_; }
    bool detached() const { return detached_; }
    bool unreadable() const { return unreadable_; }
    // Display title of a scan's root; absent on every other node.
    std::optional<QString> title() const;
    // What the interface calls the node: the root's title when it has one, else its name.
    QString displayName() const;
    bool isDir() const { return kind_ == Kind::dir; }
    // The inode the scan saw, for checking before a deletion that the path still names this
    // item; 0 when unknown (an import, a scan file older than inodes, hidden space).
    std::uint64_t inode() const { return *reinterpret_cast<const std::uint64_t*>(this + 1); }
    // Another name of a hard-linked file whose blocks a name elsewhere carries: 0 bytes here.
    bool extraLink() const { return extraLink_; }

    // Counters the scanner and the scan-file reader fill in.
    void setSize(std::int64_t size) { size_ = size; }
    void setSmall(std::int64_t bytes, std::int32_t count) { smallSize_ = bytes; smallCount_ = count; }
    void setItemCount(std::int32_t count) { itemCount_ = count; }
    void setUnreadable(bool unreadable) { unreadable_ = unreadable; }
    void setInode(std::uint64_t inode) { *reinterpret_cast<std::uint64_t*>(this + 1) = inode; }
    void setExtraLink(bool extra) { extraLink_ = extra; }

    // The chain from the top-most ancestor down to this node, both included.
    std::vector<FSNode*> ancestry() const;
    // The full path as the file system knows it (raw bytes).
    std::string nativePath() const;
    // The full path as text.
    QString path() const;
    bool isDescendant(const FSNode* of) const;
    // The node at `relative` below this one (names joined by '/', as the file system spells
    // them); hidden space has no name on disk. Null when there is none.
    FSNode* descendantAt(std::string_view relative) const;
    // Whether this node or one of its ancestors has been taken out of the tree.
    bool insideDetached() const;
    // This node's share of `root` as fractions of its size, for angles in the chart.
    std::optional<std::pair<double, double>> range(const FSNode* root) const;

    // Takes the node out of its parent's children; every total above shrinks by it.
    void detach();
    // Puts a detached node back at its sorted place; every total above grows by it.
    void reattach();

private:
    friend class FSTree;
    FSNode(const char* name, std::uint32_t nameLength, std::int64_t size, Kind kind, FSNode* parent)
        : name_(name), size_(size), parent_(parent), nameLength_(nameLength), kind_(kind) {}

    // Pushes a change of size and item count from `from` up to the root, keeping every
    // children list on the way in order.
    static void propagate(FSNode* from, std::int64_t bytes, std::int32_t items);
    // Stable re-sort, largest first; nearly sorted input costs one pass.
    void sortChildren();

    const char* name_;              // arena bytes; for a titled root the title follows them
    std::int64_t size_;
    std::int64_t smallSize_ = 0;
    FSNode* parent_;                // non-owning: the tree owns every node
    FSNode** children_ = nullptr;   // arena array of childCapacity_ slots
    std::int32_t smallCount_ = 0;
    std::int32_t itemCount_ = 1;
    std::uint32_t childCount_ = 0;
    // Slots never shrink: a detached child keeps its slot free so reattach never allocates.
    std::uint32_t childCapacity_ = 0;
    std::uint32_t nameLength_;
    Kind kind_;
    bool detached_ : 1 = false;
    bool unreadable_ : 1 = false;
    bool hasTitle_ : 1 = false;
    bool extraLink_ : 1 = false;
    // The inode follows the node in the arena (see inode()), then the name.
};

static_assert(sizeof(FSNode) <= 64, "FSNode is the bulk of a scan; keep it within a cache line");

// Owns the nodes of one scan, their names and their children lists, in an arena that is
// freed in one piece. Allocation is thread-safe so the parallel scanner can build into it.
class FSTree {
public:
    static std::shared_ptr<FSTree> make() { return std::shared_ptr<FSTree>(new FSTree); }
    FSTree(const FSTree&) = delete;
    FSTree& operator=(const FSTree&) = delete;
    ~FSTree();

    FSNode* root() const { return root_; }
    void setRoot(FSNode* root) { root_ = root; }

    // A new node with the defaults of a fresh item (no children, item count 1).
    FSNode* makeNode(std::string_view name, std::int64_t size, FSNode::Kind kind, FSNode* parent);
    // Gives `node` these children, in this order, and makes it their parent.
    void setChildren(FSNode* node, std::span<FSNode* const> children);
    // Gives `node` a children list of `count` slots for the caller to fill, in order, with
    // nodes made with `node` as their parent: a reader that knows the count saves a copy.
    std::span<FSNode*> makeChildren(FSNode* node, std::uint32_t count);
    // Inserts `child` (whose parent is `node`) at `index` of node's children.
    void insertChild(FSNode* node, FSNode* child, std::size_t index);
    void setTitle(FSNode* node, const std::optional<QString>& title);
    // Gives `node` another name, keeping its title.
    void rename(FSNode* node, std::string_view name);
    // Copies `from` (of any tree) and everything below it into this tree, the copy named
    // `name`; the copy has no parent yet. `types`: the types table of `from`'s tree, whose
    // entries the copies take.
    FSNode* copySubtree(const FSNode& from, std::string_view name, const FolderTypes* types = nullptr);
    // Puts `fresh`, a parentless node of this tree, where the detached `old` was: at its
    // sorted place among old's siblings, every total above grown by it. `old` stays out of
    // the tree for good, and its free slot is what `fresh` takes.
    void putInPlaceOf(FSNode* old, FSNode* fresh);
    // Adds each pair's bytes to its node and to every node above it (up to an item taken out,
    // which the totals above hold again only once it is back), then restores the order of
    // every children list touched, once each: the shares a walk settles at its end.
    void grow(std::span<const std::pair<FSNode*, std::int64_t>> growths);

    // The device the scan's items lie on, for checking identities before a deletion; absent
    // when unknown (an import, a scan file older than devices).
    std::optional<std::uint64_t> device() const { return device_; }
    void setDevice(std::optional<std::uint64_t> device) { device_ = device; }
    // The files with several links the scan has met, by inode, each with the name (its path
    // below the root, as bytes) that carries its blocks: a walk of one folder again counts
    // links carried elsewhere as 0 bytes, so nothing is counted twice.
    using HardLinks = std::unordered_map<std::uint64_t, std::string>;
    HardLinks& hardLinks() { return hardLinks_; }
    const HardLinks& hardLinks() const { return hardLinks_; }
    // On a volume that shares extents between files: the bytes each item shares (SharedBytes).
    SharedBytes& sharedBytes() { return sharedBytes_; }
    const SharedBytes& sharedBytes() const { return sharedBytes_; }
    // The files whose blocks other files or names use too, kept from the walk.
    DiskOwners& diskOwners() { return diskOwners_; }
    const DiskOwners& diskOwners() const { return diskOwners_; }

    // The types of the small items each folder folded, beside the nodes (see FolderTypes).
    FolderTypes& folderTypes() { return folderTypes_; }
    const FolderTypes& folderTypes() const { return folderTypes_; }

    // Bytes the arena holds, for measurements.
    std::size_t arenaBytes() const;

    // Held shared by a reader on another thread while the tree is on screen (a search, the
    // comparison with an older scan, a save), and exclusively by every change of its shape or
    // sizes from then on (collecting, putting back, a folder walked again), so that the reader
    // sees no half-made change. Readers give way to a change (ShapeLock).
    ShapeLock& shapeLock() const { return shapeLock_; }

private:
    FSTree() = default;
    void* allocate(std::size_t bytes, std::size_t align);
    const char* copyName(std::string_view name, std::optional<std::string_view> title);

    mutable std::mutex lock_;   // guards the block list and the bump cursor
    mutable ShapeLock shapeLock_;
    struct FreeBlock { void operator()(std::byte* block) const; };
    static std::unique_ptr<std::byte, FreeBlock> newBlock(std::size_t& bytes);
    std::vector<std::unique_ptr<std::byte, FreeBlock>> blocks_;
    std::byte* cursor_ = nullptr;
    std::size_t left_ = 0;
    std::size_t nextBlock_ = 4096;
    std::size_t total_ = 0;
    FSNode* root_ = nullptr;
    std::optional<std::uint64_t> device_;
    HardLinks hardLinks_;
    SharedBytes sharedBytes_;
    FolderTypes folderTypes_;
    DiskOwners diskOwners_;
};
