#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class FSNode;
class FSTree;

// Where the bytes of a small name go once the walk is over: the folder it was met in, as
// the node that folder became, or, when that folder folded, the place its parent's go.
struct FoldSlot {
    FSNode* node = nullptr;     // the folder's node, when it was kept
    FoldSlot* into = nullptr;   // the parent's slot, when it folded

    // The node that holds the folder's items in the end; null when the folder left the tree
    // (its listing failed).
    FSNode* holder() const
    {
        const FoldSlot* s = this;
        while (!s->node && s->into)
            s = s->into;
        return s->node;
    }
};

// The names met so far of files with more than one link. Each file's blocks are carried by
// the one of its names whose path sorts first, so the tree is the same whatever order the
// walkers meet the names in. Walkers on many threads offer names at once: the table is split
// into shards, each under its own lock.
class SeenFiles {
public:
    // The leading name of one file.
    struct Name {
        std::string path;              // below the walk's root, as bytes
        std::int64_t bytes = 0;        // the file's size, as the rules measure it
        FSNode* node = nullptr;        // its own node (a large file), or null
        FoldSlot* folder = nullptr;    // where it folds, when it has no node
        std::int32_t links = 0;        // the file's names on the volume
        // Every name met, leading or not, each as its node or where it folds.
        std::vector<std::pair<FSNode*, FoldSlot*>> names;
    };

    // Offers a name of the file (dev, ino); true when it now leads. `folder` is read only when
    // `node` is null.
    bool offer(dev_t dev, ino_t ino, std::string_view path, std::int64_t bytes, FSNode* node, FoldSlot* folder,
               std::int32_t links = 0);
    // Each file's leading name, `visit(ino, name)`, in no particular order; once the walk is over.
    template <typename Visit>
    void forEach(Visit&& visit) const
    {
        for (const Shard& s : *shards_)
            for (const auto& [key, name] : s.names)
                visit(key.ino, name);
    }
    std::size_t size() const;
    // A slot for a folder's small names; it stays where it is until this is gone.
    FoldSlot* newSlot();
    // Once every name is known and the tree's root set: gives each file's bytes to its leading
    // name (its node, or the folder that holds it) and every node above, and records in the
    // tree which name carries each file, its path prefixed by `prefix`. The result is the
    // bytes given. The names are taken: nothing is left to offer or visit afterwards.
    std::int64_t settle(FSTree& tree, std::string_view prefix);

private:
    struct Key {
        std::uint64_t dev;   // full width: 32 bits would merge distinct devices
        std::uint64_t ino;
        bool operator==(const Key&) const = default;
    };
    struct Hash { std::size_t operator()(const Key& key) const noexcept { return std::size_t(hash(key)); } };
    struct alignas(64) Shard {
        mutable std::mutex lock;
        std::unordered_map<Key, Name, Hash> names;
    };

    static std::uint64_t hash(const Key& key);

    // Walkers of copies of one tree offer the same files at once. On the heap: 32 KiB would
    // crowd the stack of a walk started on a small one.
    std::unique_ptr<std::array<Shard, 256>> shards_ = std::make_unique<std::array<Shard, 256>>();
    std::mutex slotsLock_;
    std::deque<FoldSlot> slots_;
};
