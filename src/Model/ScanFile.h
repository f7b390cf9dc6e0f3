#pragma once

#include "Model/FSNode.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

// The binary form of a scan: a 4-byte magic, then the root's record and every record below
// it, depth first, little-endian, no padding (docs/scan-file.md).
namespace ScanFile {
constexpr std::uint32_t magic = 0x4F425331;   // "OBS1"
// Records nested deeper than this make a load fail: no real tree gets near it.
constexpr int maxDepth = 4096;
constexpr std::uint32_t maxChildren = 50'000'000;
// A file larger than this is refused unread: far beyond the scan of any real disk.
constexpr std::int64_t maxBytes = std::int64_t(1) << 36;

// One node as the file holds it; its children's records follow it (and theirs).
struct Record {
    FSNode::Kind kind;
    bool unreadable;
    std::int64_t size;
    std::int64_t smallSize;
    std::int32_t smallCount;
    std::int32_t itemCount;
    std::uint32_t childCount;
    std::string_view name;    // the file's bytes: valid while they are
    std::string_view title;   // the root's alone; empty for none
};

// Told, every few megabytes, how far a reading from start to end has got: nothing before
// that offset is read again.
using Passed = std::function<void(std::size_t offset)>;

// Reads a file's records one at a time, in the file's order, checking each as it comes:
// the magic, short reads, safe names, the depth and the number of children. Once anything
// is wrong, no more records come.
class Cursor {
public:
    explicit Cursor(std::span<const std::byte> bytes, Passed passed = {});

    // The next record, which sits `depth` folders below the root (0: the root, which alone
    // has a title); nothing once the file is short, impossible or unsafe.
    std::optional<Record> next(int depth);
    bool ok() const { return ok_; }

private:
    bool take(std::size_t width);
    template <typename T>
    T read();
    std::string_view text(std::uint32_t length);

    std::span<const std::byte> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
    Passed passed_;
    std::size_t tellAt_;     // where `passed_` is told next; never without one
};

// The whole file for the tree below `root` (detached nodes are not in it).
QByteArray encode(const FSNode& root);
// The tree in `bytes`, or nothing when anything in it is short, impossible or unsafe.
std::shared_ptr<FSTree> decode(std::span<const std::byte> bytes);
// The root's record alone (its name is the scanned path), checked as a load checks it.
std::optional<Record> root(std::span<const std::byte> bytes);
}
