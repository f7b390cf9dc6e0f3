#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class FSNode;

// What a copy-on-write file system lets files share, beside a tree's nodes (a node has no
// room for it): for each item, the bytes of its files that are counted under an item
// elsewhere in the tree, because their extents are shared and another file carries them.
// An item's size never includes them; its size as its files' blocks add up is size plus
// these. Filled once at the end of a walk or when a scan file is read, read-only after.
class SharedBytes {
public:
    // The item's bytes carried by another item outside it; 0 for most.
    std::int64_t of(const FSNode* node) const
    {
        const auto at = bytes_.find(node);
        return at == bytes_.end() ? 0 : at->second;
    }
    void add(const FSNode* node, std::int64_t bytes)
    {
        if (bytes != 0)
            bytes_[node] += bytes;
    }
    const std::unordered_map<const FSNode*, std::int64_t>& all() const { return bytes_; }
    // Before each item's bytes are recorded afresh, after a deletion.
    void clearItems() { bytes_.clear(); }

    // What the scan saved by counting shared extents once: the files' blocks added up, less
    // the scan's total.
    std::int64_t saved() const { return saved_; }
    void setSaved(std::int64_t bytes) { saved_ = bytes; }

    // Files on a volume that shares extents whose map could not be read (no read permission):
    // they count their blocks in full, and whether they share any is not known.
    std::int32_t unknownFiles() const { return unknownFiles_; }
    std::int64_t unknownBytes() const { return unknownBytes_; }
    void setUnknown(std::int32_t files, std::int64_t bytes)
    {
        unknownFiles_ = files;
        unknownBytes_ = bytes;
    }

    // Files with compressed extents: the volume reports their blocks as if uncompressed, and
    // only btrfs's own records, read as administrator, tell the real figure.
    std::int32_t compressedFiles() const { return compressedFiles_; }
    std::int64_t compressedBytes() const { return compressedBytes_; }
    void setCompressed(std::int32_t files, std::int64_t bytes)
    {
        compressedFiles_ = files;
        compressedBytes_ = bytes;
    }

    // Each compressed file's blocks less what it takes on the disk, by inode, where btrfs's
    // records told it (as administrator): an export names every file, and carries them.
    const std::vector<std::pair<std::uint64_t, std::int64_t>>& compressedSavings() const { return savings_; }
    void addCompressedSaving(std::uint64_t ino, std::int64_t bytes) { savings_.emplace_back(ino, bytes); }

    bool empty() const { return bytes_.empty() && saved_ == 0 && unknownFiles_ == 0 && compressedFiles_ == 0; }

private:
    std::unordered_map<const FSNode*, std::int64_t> bytes_;
    std::int64_t saved_ = 0;
    std::int32_t unknownFiles_ = 0;
    std::int64_t unknownBytes_ = 0;
    std::int32_t compressedFiles_ = 0;
    std::int64_t compressedBytes_ = 0;
    std::vector<std::pair<std::uint64_t, std::int64_t>> savings_;
};
