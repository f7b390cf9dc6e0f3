#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

// The files met so far that have more than one link, so that each is counted once. Walkers
// on many threads ask at once: the set is split into shards, each under its own lock, and
// each shard is one open-addressed table (16 bytes an entry) rather than a node per file.
class SeenFiles {
public:
    // True the first time a file is met.
    bool first(dev_t dev, ino_t ino);

private:
    struct Key {
        std::uint64_t dev;   // full width: 32 bits would merge distinct devices
        std::uint64_t ino;
        bool operator==(const Key&) const = default;
    };
    struct alignas(64) Shard {
        std::mutex lock;
        std::vector<Key> slots;    // a power of two; an empty slot is `vacant`
        std::size_t used = 0;
        bool vacantSeen = false;   // the one key that cannot be stored in a slot
    };
    static constexpr Key vacant{~std::uint64_t(0), ~std::uint64_t(0)};

    static std::uint64_t hash(const Key& key);
    static bool insert(Shard& shard, const Key& key, std::uint64_t h);
    static void grow(Shard& shard);

    std::array<Shard, 16> shards_;
};
