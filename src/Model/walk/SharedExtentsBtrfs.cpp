#include "Model/walk/SharedExtentsBtrfs.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <linux/btrfs.h>
#include <linux/btrfs_tree.h>
#include <sys/ioctl.h>
#include <unordered_map>

namespace {

struct Key {
    std::uint64_t objectid = 0;
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    auto operator<=>(const Key&) const = default;
};

constexpr std::uint64_t last64 = ~std::uint64_t(0);

// The key after `k`, or nothing past the last one.
bool advance(Key& k)
{
    if (k.offset != last64) {
        ++k.offset;
    } else if (k.type < 255) {
        ++k.type;
        k.offset = 0;
    } else if (k.objectid != last64) {
        ++k.objectid;
        k.type = 0;
        k.offset = 0;
    } else {
        return false;
    }
    return true;
}

template <class T>
T readAt(const std::uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);   // the records are little-endian, as this machine
    return value;
}

constexpr std::size_t searchBytes = 64 * 1024;

// Calls `item(header, bytes)` for every item of tree `tree` whose key lies in [from, to], in
// key order; false when the kernel refuses the search. When `item` answers false, the other
// items of that object are passed over.
template <class Item>
bool search(int fd, std::uint64_t tree, Key from, Key to, Item&& item)
{
    static thread_local std::vector<std::uint64_t> storage((sizeof(btrfs_ioctl_search_args_v2) + searchBytes) / 8 + 1);
    auto* args = reinterpret_cast<btrfs_ioctl_search_args_v2*>(storage.data());
    for (;;) {
        std::memset(&args->key, 0, sizeof args->key);
        args->key.tree_id = tree;
        args->key.min_objectid = from.objectid;
        args->key.min_type = from.type;
        args->key.min_offset = from.offset;
        args->key.max_objectid = to.objectid;
        args->key.max_type = to.type;
        args->key.max_offset = to.offset;
        args->key.max_transid = last64;
        args->key.nr_items = ~std::uint32_t(0);
        args->buf_size = searchBytes;
        if (::ioctl(fd, BTRFS_IOC_TREE_SEARCH_V2, args) != 0)
            return false;
        const std::uint32_t count = args->key.nr_items;
        if (count == 0)
            return true;
        std::size_t at = 0;
        btrfs_ioctl_search_header h {};
        bool wanted = true;
        for (std::uint32_t i = 0; i < count && wanted; ++i) {
            std::memcpy(&h, args->buf + at, sizeof h);
            at += sizeof h;
            wanted = item(h, args->buf + at);
            at += h.len;
        }
        from = wanted ? Key{h.objectid, h.type, h.offset} : Key{h.objectid, 255, last64};
        if (!advance(from) || from > to)
            return true;
    }
}

// The inline reference that only records which subvolume an extent is charged to (simple
// quotas); it names no file.
constexpr std::uint8_t ownerRefKey = 172;

// Who refers to one extent, as far as it matters: no one, one file, or several.
struct Referrers {
    std::uint64_t diskBytes = 0;
    bool found = false;
    bool untold = false;   // referred to through a tree block: only the kernel's walk tells by whom
    int files = 0;         // 0, 1 or 2 for "more than one"
    std::uint64_t root = 0, ino = 0;

    void add(std::uint64_t r, std::uint64_t i)
    {
        if (files == 0) {
            files = 1;
            root = r;
            ino = i;
        } else if (r != root || i != ino) {
            files = 2;
        }
    }
    void addDataRef(const std::uint8_t* at)
    {
        add(readAt<std::uint64_t>(at + offsetof(btrfs_extent_data_ref, root)),
            readAt<std::uint64_t>(at + offsetof(btrfs_extent_data_ref, objectid)));
    }
    // The extent item: its header, then references kept inline.
    void addItem(const std::uint8_t* at, std::uint32_t length)
    {
        found = true;
        if (length < sizeof(btrfs_extent_item)
            || !(readAt<std::uint64_t>(at + offsetof(btrfs_extent_item, flags)) & BTRFS_EXTENT_FLAG_DATA)) {
            untold = true;
            return;
        }
        for (std::uint32_t i = sizeof(btrfs_extent_item); i < length && !untold;) {
            const std::uint8_t type = at[i];
            if (type == BTRFS_EXTENT_DATA_REF_KEY && i + 1 + sizeof(btrfs_extent_data_ref) <= length) {
                addDataRef(at + i + 1);
                i += 1 + sizeof(btrfs_extent_data_ref);
            } else if (type == ownerRefKey && i + 1 + sizeof(std::uint64_t) <= length) {
                i += 1 + sizeof(std::uint64_t);
            } else {
                untold = true;   // a shared reference, or one this reader does not know
            }
        }
    }
};

// A file extent record of one of the files asked about.
struct Piece {
    std::uint32_t file;
    bool compressed;
    std::uint64_t bytenr, diskBytes, offset, bytes;
};

// Inodes, or extents, close enough to be read in one search rather than two.
constexpr std::uint64_t inodeGap = 64;
constexpr std::uint64_t extentGap = 256 * 1024;

// Calls `run(first, last)` for each run of the sorted `values` whose neighbours lie at most
// `gap` apart.
template <class Run>
void eachRun(const std::vector<std::uint64_t>& values, std::uint64_t gap, Run&& run)
{
    for (std::size_t i = 0; i < values.size();) {
        std::size_t j = i;
        while (j + 1 < values.size() && values[j + 1] - values[j] <= gap)
            ++j;
        run(i, j);
        i = j + 1;
    }
}

} // namespace

std::unique_ptr<BtrfsRecords> BtrfsRecords::open(int fd)
{
    btrfs_ioctl_ino_lookup_args lookup {};
    lookup.objectid = BTRFS_FIRST_FREE_OBJECTID;
    if (::ioctl(fd, BTRFS_IOC_INO_LOOKUP, &lookup) != 0)
        return nullptr;
    const std::uint64_t tree = lookup.treeid;
    bool alone = false;
    const bool searched = search(fd, BTRFS_ROOT_TREE_OBJECTID, {tree, BTRFS_ROOT_ITEM_KEY, 0},
                                 {tree, BTRFS_ROOT_ITEM_KEY, last64}, [&](const btrfs_ioctl_search_header& h, const std::uint8_t* at) {
        if (h.objectid != tree || h.type != BTRFS_ROOT_ITEM_KEY)
            return true;
        btrfs_root_item item {};
        std::memcpy(&item, at, std::min<std::size_t>(h.len, sizeof item));
        // Older kernels wrote no uuids: whether it is a snapshot cannot be told then.
        const bool uuids = h.len >= offsetof(btrfs_root_item, received_uuid) && item.generation_v2 == item.generation;
        const bool snapshot = std::any_of(std::begin(item.parent_uuid), std::end(item.parent_uuid), [](std::uint8_t b) { return b != 0; });
        alone = uuids && item.last_snapshot == 0 && !snapshot;
        return true;
    });
    if (!searched || !alone)
        return nullptr;
    std::uint64_t transaction = 0;
    if (::ioctl(fd, BTRFS_IOC_START_SYNC, &transaction) == 0)
        ::ioctl(fd, BTRFS_IOC_WAIT_SYNC, &transaction);
    return std::make_unique<BtrfsRecords>(tree);
}

std::vector<BtrfsRecords::File> BtrfsRecords::read(int fd, std::span<const std::uint64_t> inos) const
{
    std::vector<File> files(inos.size());
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byIno;   // sorted
    for (std::uint32_t i = 0; i < inos.size(); ++i) {
        files[i].ino = inos[i];
        files[i].known = true;
        byIno.emplace_back(inos[i], i);
    }
    std::sort(byIno.begin(), byIno.end());
    std::vector<std::uint64_t> sortedInos;
    for (const auto& [ino, i] : byIno)
        sortedInos.push_back(ino);

    // The file extent records of the files.
    std::vector<Piece> pieces;
    eachRun(sortedInos, inodeGap, [&](std::size_t first, std::size_t last) {
        const bool searched = search(fd, tree_, {sortedInos[first], BTRFS_EXTENT_DATA_KEY, 0},
                                     {sortedInos[last], BTRFS_EXTENT_DATA_KEY, last64},
                                     [&](const btrfs_ioctl_search_header& h, const std::uint8_t* at) {
            if (h.type != BTRFS_EXTENT_DATA_KEY)
                return true;
            const auto it = std::lower_bound(byIno.begin() + first, byIno.begin() + last + 1, std::pair<std::uint64_t, std::uint32_t>{h.objectid, 0});
            if (it == byIno.begin() + last + 1 || it->first != h.objectid)
                return true;
            for (auto same = it; same != byIno.end() && same->first == h.objectid; ++same) {
                File& file = files[same->second];
                if (h.len < offsetof(btrfs_file_extent_item, disk_bytenr)) {
                    file.known = false;
                    continue;
                }
                const std::uint8_t type = at[offsetof(btrfs_file_extent_item, type)];
                if (type == BTRFS_FILE_EXTENT_INLINE)
                    continue;   // kept inside the tree's own blocks: no extent of its own
                if (h.len < sizeof(btrfs_file_extent_item)) {
                    file.known = false;
                    continue;
                }
                const std::uint64_t bytenr = readAt<std::uint64_t>(at + offsetof(btrfs_file_extent_item, disk_bytenr));
                if (bytenr == 0)
                    continue;   // a hole
                pieces.push_back({same->second, at[offsetof(btrfs_file_extent_item, compression)] != 0, bytenr,
                                  readAt<std::uint64_t>(at + offsetof(btrfs_file_extent_item, disk_num_bytes)),
                                  readAt<std::uint64_t>(at + offsetof(btrfs_file_extent_item, offset)),
                                  readAt<std::uint64_t>(at + offsetof(btrfs_file_extent_item, num_bytes))});
            }
            return true;
        });
        if (!searched)
            for (std::size_t i = first; i <= last; ++i)
                files[byIno[i].second].known = false;
    });

    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.file < b.file; });

    // Who refers to each extent they use. An extent several files use is known for the
    // rest of the walk: one that thousands of copies use has as many references to read.
    std::unordered_map<std::uint64_t, std::uint64_t>& known = manyUse_.local();
    std::vector<std::uint64_t> extents;
    for (const Piece& p : pieces)
        if (!known.contains(p.bytenr))
            extents.push_back(p.bytenr);
    std::sort(extents.begin(), extents.end());
    extents.erase(std::unique(extents.begin(), extents.end()), extents.end());
    std::vector<Referrers> referrers(extents.size());
    eachRun(extents, extentGap, [&](std::size_t first, std::size_t last) {
        const bool searched = search(fd, BTRFS_EXTENT_TREE_OBJECTID, {extents[first], BTRFS_EXTENT_ITEM_KEY, 0},
                                     {extents[last], BTRFS_SHARED_DATA_REF_KEY, last64},
                                     [&](const btrfs_ioctl_search_header& h, const std::uint8_t* at) {
            const auto it = std::lower_bound(extents.begin() + first, extents.begin() + last + 1, h.objectid);
            if (it == extents.begin() + last + 1 || *it != h.objectid)
                return true;
            Referrers& r = referrers[std::size_t(it - extents.begin())];
            if (h.type == BTRFS_EXTENT_ITEM_KEY) {
                r.diskBytes = h.offset;
                r.addItem(at, h.len);
            } else if (h.type == BTRFS_EXTENT_DATA_REF_KEY && h.len >= sizeof(btrfs_extent_data_ref)) {
                r.addDataRef(at);
            } else if (h.type == BTRFS_SHARED_DATA_REF_KEY || h.type == BTRFS_EXTENT_DATA_REF_KEY) {
                r.untold = true;
            }
            return r.files < 2 && !r.untold;   // once told, its other references do not matter
        });
        if (!searched)
            for (std::size_t i = first; i <= last; ++i)
                referrers[i].untold = true;
    });
    for (std::size_t i = 0; i < extents.size(); ++i)
        if (referrers[i].found && !referrers[i].untold && referrers[i].files > 1)
            known.emplace(extents[i], referrers[i].diskBytes);
    const auto referrersOf = [&](std::uint64_t bytenr) {
        if (const auto it = known.find(bytenr); it != known.end()) {
            Referrers many;
            many.found = true;
            many.files = 2;
            many.diskBytes = it->second;
            return many;
        }
        return referrers[std::size_t(std::lower_bound(extents.begin(), extents.end(), bytenr) - extents.begin())];
    };

    // Each file's shared stretches and what its compressed extents take. A compressed
    // extent is counted once per file, by what it takes on the disk.
    std::vector<std::uint64_t> compressedSeen;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece& p = pieces[k];
        File& file = files[p.file];
        const Referrers r = referrersOf(p.bytenr);
        if (!r.found || r.untold || r.diskBytes != p.diskBytes) {
            file.known = false;
            continue;
        }
        const bool shared = r.files > 1 || (r.files == 1 && (r.root != tree_ || r.ino != file.ino));
        if (!p.compressed) {
            if (shared)
                file.shared.emplace_back(p.bytenr + p.offset, p.bytenr + p.offset + p.bytes);
            continue;
        }
        file.compressed = true;
        file.compressedSaving += std::int64_t(p.bytes);
        if (k == 0 || pieces[k - 1].file != p.file)
            compressedSeen.clear();
        if (std::find(compressedSeen.begin(), compressedSeen.end(), p.bytenr) != compressedSeen.end())
            continue;
        compressedSeen.push_back(p.bytenr);
        file.compressedSaving -= std::int64_t(p.diskBytes);
        if (shared)
            file.shared.emplace_back(p.bytenr, p.bytenr + p.diskBytes);
    }
    for (File& file : files)
        if (!file.known) {
            file.shared.clear();
            file.compressed = false;
            file.compressedSaving = 0;
        }
    return files;
}
