#include "Model/tree/SeenFiles.h"

#include "Model/tree/FSNode.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>
#include <vector>

namespace {

// Whole pages straight from the system, so that a shard let go shrinks the process at once
// (memory freed to malloc on one thread stays with that thread's arena).
class Pages final : public std::pmr::memory_resource {
    static std::size_t rounded(std::size_t bytes) { return (bytes + 4095) & ~std::size_t(4095); }
    void* do_allocate(std::size_t bytes, std::size_t) override
    {
        void* at = ::mmap(nullptr, rounded(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED)
            throw std::bad_alloc();
        return at;
    }
    void do_deallocate(void* at, std::size_t bytes, std::size_t) override { ::munmap(at, rounded(bytes)); }
    bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }
};

std::pmr::memory_resource* pages()
{
    static Pages resource;
    return &resource;
}

}   // namespace

// A shard's first block is as large as a large scan's shard needs; only the pages used are
// ever resident.
SeenFiles::Shard::Shard() : memory(std::size_t(64) << 10, pages()) {}

std::uint64_t SeenFiles::hash(const Key& key)
{
    // splitmix64's finaliser over both fields: inode numbers are dense, so their low bits
    // alone would crowd a table.
    std::uint64_t h = key.ino * 0x9e3779b97f4a7c15ULL ^ (key.dev + 0x632be59bd9b4e019ULL);
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
    return h ^ (h >> 31);
}

SeenFiles::Name::~Name()
{
    if (placeCount_ > 2)
        delete[] reinterpret_cast<std::uintptr_t*>(places_[0]);
}

const std::uintptr_t* SeenFiles::Name::places() const
{
    return placeCount_ > 2 ? reinterpret_cast<const std::uintptr_t*>(places_[0]) : places_;
}

void SeenFiles::Name::addPlace(FSNode* node, FoldSlot* folder)
{
    static_assert(alignof(FSNode) > 1 && alignof(FoldSlot) > 1);
    const std::uintptr_t place = node ? reinterpret_cast<std::uintptr_t>(node)
                                 : folder ? reinterpret_cast<std::uintptr_t>(folder) | 1
                                          : 0;
    if (placeCount_ < 2) {
        places_[placeCount_++] = place;
        return;
    }
    if (placeCount_ == 2 || placeCount_ == places_[1]) {
        const std::uintptr_t room = placeCount_ == 2 ? 4 : places_[1] * 2;
        auto* grown = new std::uintptr_t[room];
        std::copy_n(places(), placeCount_, grown);
        if (placeCount_ > 2)
            delete[] reinterpret_cast<std::uintptr_t*>(places_[0]);
        places_[0] = reinterpret_cast<std::uintptr_t>(grown);
        places_[1] = room;
    }
    reinterpret_cast<std::uintptr_t*>(places_[0])[placeCount_++] = place;
}

FSNode* SeenFiles::Name::place(std::uint32_t i) const
{
    const std::uintptr_t p = places()[i];
    if (p & 1)
        return reinterpret_cast<const FoldSlot*>(p & ~std::uintptr_t(1))->holder();
    return reinterpret_cast<FSNode*>(p);
}

bool SeenFiles::offer(dev_t dev, ino_t ino, std::string_view path, std::int64_t bytes, FSNode* node, FoldSlot* folder,
                      std::int32_t links)
{
    const Key key{std::uint64_t(dev), std::uint64_t(ino)};
    Shard& shard = (*shards_)[hash(key) >> (64 - shardBits)];
    std::lock_guard guard(shard.lock);
    auto [at, added] = shard.names.try_emplace(key);
    Name& n = at->second;
    n.addPlace(node, node ? nullptr : folder);
    n.links = std::max(n.links, links);
    if (!added && n.path <= path)
        return false;
    // A shorter path is written over the one it replaces; the shard's memory is never freed
    // name by name.
    char* room = const_cast<char*>(n.path.data());
    if (path.size() > n.path.size())
        room = static_cast<char*>(shard.memory.allocate(path.size(), 1));
    std::copy(path.begin(), path.end(), room);
    n.path = {room, path.size()};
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
    // Where a file's bytes go: null when it was met in a folder whose listing then failed,
    // which is not in the tree.
    const auto carrier = [&tree](const Name& name) {
        FSNode* at = name.node ? name.node : name.folder ? name.folder->holder() : nullptr;
        return !at || (at != tree.root() && !at->parent()) ? nullptr : at;
    };
    // First the sizes, while nothing else is made: the tree's growth takes room of its own.
    std::int64_t added = 0;
    {
        std::vector<std::pair<FSNode*, std::int64_t>> growths;
        growths.reserve(size());
        for (const Shard& s : *shards_)
            for (const auto& [key, name] : s.names) {
                FSNode* at = carrier(name);
                if (!at)
                    continue;
                if (name.node)
                    at->setExtraLink(false);
                else
                    at->setSmall(at->smallSize() + name.bytes, at->smallCount());
                growths.emplace_back(at, name.bytes);
                added += name.bytes;
            }
        tree.grow(growths);
    }
    FSTree::HardLinks& record = tree.hardLinks();
    record.reserve(record.size() + size());
    DiskOwners& owners = tree.diskOwners();
    owners.reserve(size());
    // Then each shard's names are copied into the tree's records and the shard let go at
    // once, so that the names are never held twice.
    for (Shard& s : *shards_) {
        for (const auto& [key, name] : s.names) {
            FSNode* at = carrier(name);
            if (!at)
                continue;
            std::string path;
            path.reserve(prefix.size() + name.path.size());
            path.append(prefix).append(name.path);
            record.insert_or_assign(key.ino, std::move(path));
            std::vector<FSNode*> places;
            places.reserve(name.placeCount());
            for (std::uint32_t i = 0; i < name.placeCount(); ++i)
                if (FSNode* place = name.place(i))
                    places.push_back(place);
            owners.addLinked(key.ino, name.bytes, name.links, at, std::move(places));
        }
        decltype(s.names)(&s.memory).swap(s.names);
        s.memory.release();
    }
    return added;
}
