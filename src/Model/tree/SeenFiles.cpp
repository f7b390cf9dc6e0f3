#include "Model/tree/SeenFiles.h"

#include "Model/tree/FSNode.h"

#include <algorithm>
#include <vector>

std::uint64_t SeenFiles::hash(const Key& key)
{
    // splitmix64's finaliser over both fields: inode numbers are dense, so their low bits
    // alone would crowd a table.
    std::uint64_t h = key.ino * 0x9e3779b97f4a7c15ULL ^ (key.dev + 0x632be59bd9b4e019ULL);
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
    return h ^ (h >> 31);
}

bool SeenFiles::offer(dev_t dev, ino_t ino, std::string_view path, std::int64_t bytes, FSNode* node, FoldSlot* folder,
                      std::int32_t links)
{
    const Key key{std::uint64_t(dev), std::uint64_t(ino)};
    Shard& shard = (*shards_)[hash(key) >> 56];
    std::lock_guard guard(shard.lock);
    auto [at, added] = shard.names.try_emplace(key);
    Name& n = at->second;
    n.names.emplace_back(node, node ? nullptr : folder);
    n.links = std::max(n.links, links);
    if (!added && std::string_view(n.path) <= path)
        return false;
    n.path.assign(path);
    n.bytes = bytes;
    n.node = node;
    n.folder = node ? nullptr : folder;
    return true;
}

std::size_t SeenFiles::size() const
{
    std::size_t total = 0;
    for (const Shard& s : *shards_) {
        std::lock_guard guard(s.lock);
        total += s.names.size();
    }
    return total;
}

FoldSlot* SeenFiles::newSlot()
{
    std::lock_guard guard(slotsLock_);
    return &slots_.emplace_back();
}

std::int64_t SeenFiles::settle(FSTree& tree, std::string_view prefix)
{
    std::vector<std::pair<FSNode*, std::int64_t>> growths;
    growths.reserve(size());
    std::int64_t added = 0;
    FSTree::HardLinks& record = tree.hardLinks();
    record.reserve(record.size() + size());
    // Each shard's names move into the tree's record and the shard is emptied at once, so
    // that the names are never held twice.
    for (Shard& s : *shards_) {
        for (auto& [key, name] : s.names) {
            FSNode* at = name.node ? name.node : name.folder ? name.folder->holder() : nullptr;
            if (!at || (at != tree.root() && !at->parent()))
                continue;   // met in a folder whose listing then failed: it is not in the tree
            if (name.node)
                at->setExtraLink(false);
            else
                at->setSmall(at->smallSize() + name.bytes, at->smallCount());
            growths.emplace_back(at, name.bytes);
            added += name.bytes;
            if (!prefix.empty())
                name.path.insert(0, prefix);
            record.insert_or_assign(key.ino, std::move(name.path));
            std::vector<FSNode*> places;
            places.reserve(name.names.size());
            for (const auto& [node, folder] : name.names)
                if (FSNode* place = node ? node : folder ? folder->holder() : nullptr)
                    places.push_back(place);
            tree.diskOwners().addLinked(key.ino, name.bytes, name.links, at, std::move(places));
        }
        std::unordered_map<Key, Name, Hash>().swap(s.names);
    }
    tree.grow(growths);
    return added;
}
