#pragma once

#include <QString>

#include <array>
#include <deque>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

class FSNode;

// What kind of space a file takes, told by its name's extension alone: cheap enough for the
// walk to ask of every name, and the same answer for a scan, an import and a saved scan.
enum class FileType : std::uint8_t { video, audio, pictures, documents, archives, code, caches, other };

inline constexpr int fileTypeCount = 8;

namespace FileTypes {
// The type of a regular file called `name`. Extensions are matched without regard to case;
// a few whole names (core dumps, lock files) count too.
FileType of(std::string_view name);
// The name the interface shows, "Video", "Archives & Disk Images", …
QString label(FileType type);
constexpr std::array<FileType, fileTypeCount> all{FileType::video,     FileType::audio, FileType::pictures,
                                                  FileType::documents, FileType::archives, FileType::code,
                                                  FileType::caches,    FileType::other};
}   // namespace FileTypes

// Bytes and files of each type.
struct TypeCounts {
    std::array<std::int64_t, fileTypeCount> bytes{};
    std::array<std::int32_t, fileTypeCount> files{};

    void add(FileType type, std::int64_t size, std::int32_t count = 1)
    {
        bytes[std::size_t(type)] += size;
        files[std::size_t(type)] += count;
    }
    TypeCounts& operator+=(const TypeCounts& other);
    TypeCounts& operator-=(const TypeCounts& other);
    bool operator==(const TypeCounts&) const = default;
    bool empty() const;
    std::int64_t total() const;
    std::int64_t bytesOf(FileType type) const { return bytes[std::size_t(type)]; }
    std::int32_t filesOf(FileType type) const { return files[std::size_t(type)]; }
    // The type with the most bytes; `other` when there are none.
    FileType largest() const;
};

// The side table of a tree: for each folder node, the types of the small items folded into
// it (they have no node, so their names are gone once the walk has passed). A folder's whole
// breakdown is this plus its children's, so it stays right when items are collected, put
// back or walked again. Filled by the parallel walk, hence the lock.
class FolderTypes {
public:
    FolderTypes();
    ~FolderTypes();
    FolderTypes(const FolderTypes&) = delete;
    FolderTypes& operator=(const FolderTypes&) = delete;

    // Once for each folder, when its node is made.
    void setFolded(const FSNode* folder, const TypeCounts& counts);
    // Zeros when the folder folded nothing typed (or the scan predates types).
    TypeCounts folded(const FSNode* folder) const;
    std::size_t size() const;

private:
    // A walk keeps hundreds of thousands of folders, most folding one or two kinds of a few
    // files: each folder is one record of bytes, its node's address, a byte telling which
    // kinds follow and each kind's bytes and files as variable-length numbers, about 16
    // bytes a folder. Records lie in blocks that never move, found through their offsets
    // sorted by folder when read.
    static constexpr int blockBits = 16;
    const std::uint8_t* record(std::uint32_t at) const;
    const FSNode* folderAt(std::uint32_t at) const;
    void sort() const;
    std::pair<std::deque<std::uint32_t>::const_iterator, std::deque<std::uint32_t>::const_iterator>
    range(const FSNode* folder) const;

    mutable std::mutex lock_;
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    std::size_t used_ = 0;                          // of the last block
    mutable std::deque<std::uint32_t> records_;    // grown without copying: no doubled peak
    mutable bool sorted_ = true;
};
