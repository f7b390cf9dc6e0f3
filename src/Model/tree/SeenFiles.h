#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <memory_resource>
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
    // The leading name of one file, and where every name of it lies. A walk keeps one for
    // each linked file, so it is kept small: the places of two names (most linked files
    // have two) fit in it, more go to the heap.
    struct Name {
        std::string_view path;         // below the walk's root, as bytes, in the shard's memory
        std::int64_t bytes = 0;        // the file's size, as the rules measure it
        FSNode* node = nullptr;        // its own node (a large file), or null
        FoldSlot* folder = nullptr;    // where it folds, when it has no node
        std::int32_t links = 0;        // the file's names on the volume

        Name() = default;
        Name(const Name&) = delete;
        Name& operator=(const Name&) = delete;
        ~Name();
        // Every name met, leading or not, each as its node or where it folds, in the order met.
        void addPlace(FSNode* node, FoldSlot* folder);
        std::uint32_t placeCount() const { return placeCount_; }
        // The node that holds name `i` in the end; null when it left the tree.
        FSNode* place(std::uint32_t i) const;

    private:
        // A name's place: its node, or its folder's slot with the low bit set (both are
        // aligned). Up to two in `places_`; beyond that `places_[0]` is a heap array and
        // `places_[1]` its room.
        const std::uintptr_t* places() const;
        std::uint32_t placeCount_ = 0;
        std::uintptr_t places_[2] = {0, 0};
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
    // A shard's names and paths live in pages of its own, given back to the system whole once
    // the names move into the tree: the tree's record is made as they go, so the two are
    // never held at once.
    struct alignas(64) Shard {
        Shard();
        mutable std::mutex lock;
        std::pmr::monotonic_buffer_resource memory;
        std::pmr::unordered_map<Key, Name, Hash> names{&memory};
    };

    static std::uint64_t hash(const Key& key);

    // Walkers of copies of one tree offer the same files at once, but only linked files are
    // offered: a few dozen shards keep them apart, and few shards keep each shard's pages
    // full. On the heap: it would crowd the stack of a walk started on a small one.
    static constexpr int shardBits = 5;
    std::unique_ptr<std::array<Shard, 1 << shardBits>> shards_ = std::make_unique<std::array<Shard, 1 << shardBits>>();
    std::mutex slotsLock_;
    std::deque<FoldSlot> slots_;
};
