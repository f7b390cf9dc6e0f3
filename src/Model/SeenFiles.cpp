#include "Model/SeenFiles.h"

std::uint64_t SeenFiles::hash(const Key& key)
{
    // splitmix64's finaliser over both fields: inode numbers are dense, so their low bits
    // alone would crowd a table.
    std::uint64_t h = key.ino * 0x9e3779b97f4a7c15ULL ^ (key.dev + 0x632be59bd9b4e019ULL);
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
    return h ^ (h >> 31);
}

bool SeenFiles::first(dev_t dev, ino_t ino)
{
    const Key key{std::uint64_t(dev), std::uint64_t(ino)};
    const std::uint64_t h = hash(key);
    Shard& shard = shards_[h >> 60];
    std::lock_guard guard(shard.lock);
    if (key == vacant) {
        const bool first = !shard.vacantSeen;
        shard.vacantSeen = true;
        return first;
    }
    if ((shard.used + 1) * 4 > shard.slots.size() * 3)
        grow(shard);
    return insert(shard, key, h);
}

// Linear probing: true when the key was not there and now is.
bool SeenFiles::insert(Shard& shard, const Key& key, std::uint64_t h)
{
    const std::size_t mask = shard.slots.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
        Key& slot = shard.slots[i];
        if (slot == key)
            return false;
        if (slot == vacant) {
            slot = key;
            ++shard.used;
            return true;
        }
    }
}

void SeenFiles::grow(Shard& shard)
{
    std::vector<Key> old(std::max<std::size_t>(64, shard.slots.size() * 2), vacant);
    old.swap(shard.slots);
    shard.used = 0;
    for (const Key& key : old)
        if (!(key == vacant))
            insert(shard, key, hash(key));
}
