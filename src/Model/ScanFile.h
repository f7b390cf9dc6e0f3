#pragma once

#include "Model/FSNode.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <span>

// The binary form of a scan: a 4-byte magic, then the root's record and every record below
// it, depth first, little-endian, no padding (docs/scan-file.md).
namespace ScanFile {
constexpr std::uint32_t magic = 0x4F425331;   // "OBS1"
// Records nested deeper than this make a load fail: no real tree gets near it.
constexpr int maxDepth = 4096;
constexpr std::uint32_t maxChildren = 50'000'000;
// A file larger than this is refused unread: far beyond the scan of any real disk.
constexpr std::int64_t maxBytes = std::int64_t(1) << 36;

// The whole file for the tree below `root` (detached nodes are not in it).
QByteArray encode(const FSNode& root);
// The tree in `bytes`, or nothing when anything in it is short, impossible or unsafe.
std::shared_ptr<FSTree> decode(std::span<const std::byte> bytes);
}
