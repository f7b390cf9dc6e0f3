/*
 * Sorts file names into kinds of space, adds up bytes and files per kind, and packs each folder's
 * sums into a compact side table. A name goes through FileTypes::of, the resulting type indexes
 * the arrays of TypeCounts, and FolderTypes stores those counts as variable-length records keyed
 * by the folder node's address. Writing appends a record to the last block and notes when
 * addresses stop ascending; reading sorts the offsets first if needed, then searches or counts
 * them. The private helpers of FolderTypes take no lock themselves: the public methods hold lock_
 * around them, and it is not recursive.
 */
#include "Model/tree/FileTypes.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <numeric>

namespace {

// The one table of extensions. Anything not named here is "other".
struct Extensions {
    FileType type;
    std::initializer_list<std::string_view> names;
};

// Extensions are written in lower case without the dot, since the look-up compares them with a
// lowered name. Row order matters where an extension appears twice: "ts" stands under video and
// code, and the later row decides.
const Extensions table[] = {
    {FileType::video, {"mp4", "m4v", "mkv", "mov", "avi", "wmv", "webm", "flv", "mpg", "mpeg", "m2ts", "mts", "ts",
                       "3gp", "ogv", "vob", "rmvb"}},
    {FileType::audio, {"mp3", "flac", "wav", "ogg", "oga", "opus", "m4a", "aac", "wma", "aiff", "aif", "alac", "ape",
                       "mid", "midi"}},
    {FileType::pictures, {"jpg", "jpeg", "png", "gif", "bmp", "tif", "tiff", "webp", "heic", "heif", "svg", "ico",
                          "raw", "cr2", "cr3", "nef", "arw", "dng", "orf", "psd", "xcf", "avif", "jxl"}},
    {FileType::documents, {"pdf", "doc", "docx", "odt", "rtf", "txt", "md", "rst", "tex", "epub", "mobi", "djvu",
                           "xls", "xlsx", "ods", "csv", "ppt", "pptx", "odp", "pages", "numbers", "key", "html",
                           "htm"}},
    {FileType::archives, {"zip", "tar", "gz", "tgz", "bz2", "tbz2", "xz", "txz", "zst", "7z", "rar", "lz", "lzma",
                          "lz4", "cab", "deb", "rpm", "apk", "jar", "iso", "img", "dmg", "qcow2", "vdi", "vmdk",
                          "vhd", "vhdx", "squashfs", "snap", "flatpak", "appimage", "wim"}},
    {FileType::code, {"c", "h", "cc", "cpp", "cxx", "hpp", "hh", "hxx", "m", "mm", "rs", "go", "py", "js", "mjs",
                      "ts", "tsx", "jsx", "java", "kt", "swift", "rb", "php", "pl", "pm", "lua", "sh", "bash", "zsh",
                      "fish", "cs", "fs", "scala", "hs", "ml", "el", "clj", "r", "jl", "dart", "zig", "nim", "css",
                      "scss", "sass", "less", "json", "yaml", "yml", "toml", "xml", "ini", "conf", "cfg", "cmake",
                      "mk", "gradle", "sql", "proto", "ipynb", "vue", "svelte"}},
    {FileType::caches, {"o", "obj", "a", "so", "lo", "la", "pyc", "pyo", "class", "pch", "gch", "d", "dep", "ninja",
                        "log", "tmp", "temp", "cache", "bak", "swp", "swo", "part", "crdownload", "pid", "lock", "dmp",
                        "core", "rlib", "rmeta", "wasm", "whl", "egg", "pack", "idx", "sqlite-wal", "journal"}},
};

// Whole names that say what they hold whatever their extension.
struct WholeName {
    std::string_view name;
    FileType type;
};
// Tried before the extension, so "CMakeLists.txt" is code although "txt" alone means documents.
// Entries must be lower case and shorter than the 32-byte buffer in FileTypes::of, or they can't
// match.
const WholeName wholeNames[] = {
    {"core", FileType::caches},           {"makefile", FileType::code}, {"cmakelists.txt", FileType::code},
    {"dockerfile", FileType::code},       {"cachedir.tag", FileType::caches},
    {"cmakecache.txt", FileType::caches}, {".ninja_log", FileType::caches}, {".ninja_deps", FileType::caches},
};

// ".ts" is both a video container and TypeScript: TypeScript is far more common on a disk
// that holds code, and a video .ts is large, so a file name alone cannot tell; code wins.
FileType lookup(std::string_view lower)
{
    // The keys view the table's literals, so a look-up copies nothing.
    static const std::unordered_map<std::string_view, FileType> byExtension = [] {
        std::unordered_map<std::string_view, FileType> m;
        // Later rows win: code and caches are written after video and documents on purpose.
        for (const Extensions& row : table)
            for (std::string_view e : row.names)
                m[e] = row.type;
        return m;
    }();
    // The map is built once, on the first call, and only read afterwards, so threads can look up
    // at the same time without a lock.
    const auto at = byExtension.find(lower);
    return at == byExtension.end() ? FileType::other : at->second;
}

// Must be no less than the longest extension in the table and no more than the 32-byte buffer it
// is lowered into.
constexpr std::size_t longestExtension = 12;

}   // namespace

namespace FileTypes {

FileType of(std::string_view name)
{
    char lower[32];
    // A longer name would overrun the buffer; skipping it loses nothing, as every whole name in
    // the list is shorter.
    if (name.size() < sizeof lower) {
        // Only ASCII letters change, whatever the locale; bytes of UTF-8 or other encodings pass
        // through as they are.
        std::transform(name.begin(), name.end(), lower, [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
        const std::string_view whole(lower, name.size());
        for (const WholeName& w : wholeNames)
            if (w.name == whole)
                return w.type;
    }
    // Only the last extension counts: "backup.tar.gz" is looked up as "gz". A leading dot starts a
    // hidden name, not an extension, so ".bashrc" is other, while ".ninja_log" has already matched
    // as a whole name.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size() || name.size() - dot - 1 > longestExtension)
        return FileType::other;
    const std::string_view ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), lower, [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    return lookup({lower, ext.size()});
}

QString label(FileType type)
{
    switch (type) {
    case FileType::video: return QCoreApplication::translate("FileTypes", "Video");
    case FileType::audio: return QCoreApplication::translate("FileTypes", "Audio");
    case FileType::pictures: return QCoreApplication::translate("FileTypes", "Pictures");
    case FileType::documents: return QCoreApplication::translate("FileTypes", "Documents");
    case FileType::archives: return QCoreApplication::translate("FileTypes", "Archives & Disk Images");
    case FileType::code: return QCoreApplication::translate("FileTypes", "Code");
    case FileType::caches: return QCoreApplication::translate("FileTypes", "Caches & Build Output");
    case FileType::other: break;
    }
    return QCoreApplication::translate("FileTypes", "Other");
}

}   // namespace FileTypes

TypeCounts& TypeCounts::operator+=(const TypeCounts& other)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] += other.bytes[i];
        files[i] += other.files[i];
    }
    return *this;
}

// Undoes an earlier +=: both arrays are taken down together, so removing exactly what was added
// brings the counts back to where they were.
TypeCounts& TypeCounts::operator-=(const TypeCounts& other)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] -= other.bytes[i];
        files[i] -= other.files[i];
    }
    return *this;
}

// Both arrays are checked because files of zero bytes leave a count without any bytes.
bool TypeCounts::empty() const
{
    return std::all_of(bytes.begin(), bytes.end(), [](std::int64_t b) { return b == 0; })
        && std::all_of(files.begin(), files.end(), [](std::int32_t f) { return f == 0; });
}

std::int64_t TypeCounts::total() const
{
    // The 64-bit start value sets the type of the sum; a plain 0 would add up in int.
    return std::accumulate(bytes.begin(), bytes.end(), std::int64_t(0));
}

FileType TypeCounts::largest() const
{
    // Starting from other with a strict comparison settles ties: other wins any tie it is in, and
    // otherwise the earlier type does. Video 5 and audio 5 give video.
    std::size_t best = std::size_t(FileType::other);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] > bytes[best])
            best = i;
    return FileType(best);
}

namespace {

// Variable-length numbers, seven bits a byte; signs folded into the low bit.
std::uint8_t* putNumber(std::uint8_t* out, std::int64_t value)
{
    // Folding the sign keeps small negative numbers short: 300 becomes 600 and -3 becomes 5.
    auto v = (std::uint64_t(value) << 1) ^ std::uint64_t(value >> 63);
    // Low seven bits go first, and a set high bit says more follow: 600 is written as 0xD8, 0x04.
    while (v >= 0x80) {
        *out++ = std::uint8_t(v | 0x80);
        v >>= 7;
    }
    *out++ = std::uint8_t(v);
    return out;
}

// Reads one number written by putNumber and returns the position after it, which is where the next
// one starts. The end is known only from a byte with its high bit clear, so `in` must point at the
// start of a number.
const std::uint8_t* getNumber(const std::uint8_t* in, std::int64_t& value)
{
    std::uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t b = *in++;
        v |= std::uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80))
            break;
    }
    // Unfolds the sign: 5 gives 2 ^ -1, which is -3.
    value = std::int64_t(v >> 1) ^ -std::int64_t(v & 1);
    return in;
}

// The address, the byte of kinds, and at most ten bytes for each number.
constexpr std::size_t longestRecord = sizeof(const FSNode*) + 1 + fileTypeCount * 2 * 10;

}   // namespace

FolderTypes::FolderTypes() = default;
FolderTypes::~FolderTypes() = default;

const std::uint8_t* FolderTypes::record(std::uint32_t at) const
{
    // The high bits of an offset pick the block and the low 16 the byte in it: 0x00020010 is byte
    // 16 of block 2.
    return blocks_[at >> blockBits].get() + (at & ((1u << blockBits) - 1));
}

const FSNode* FolderTypes::folderAt(std::uint32_t at) const
{
    const FSNode* folder;
    // Copied out rather than read through a cast pointer, because records follow each other
    // without padding and the address may be unaligned.
    std::memcpy(&folder, record(at), sizeof folder);
    return folder;
}

// Puts the offsets in order of folder address; the records themselves stay where they are. Const
// because readers call it, hence the mutable members.
void FolderTypes::sort() const
{
    if (sorted_)
        return;
    // Stable: a folder set twice reads back its records in the order they came.
    std::stable_sort(records_.begin(), records_.end(), [this](std::uint32_t a, std::uint32_t b) {
        // std::less gives a total order even for pointers to unrelated objects, which a bare <
        // does not promise.
        return std::less<const FSNode*>()(folderAt(a), folderAt(b));
    });
    sorted_ = true;
}

std::pair<std::deque<std::uint32_t>::const_iterator, std::deque<std::uint32_t>::const_iterator>
FolderTypes::range(const FSNode* folder) const
{
    sort();
    // equal_range calls the comparison with offset and address in either order, so the inner
    // lambda turns whichever it gets into an address.
    return std::equal_range(records_.cbegin(), records_.cend(), folder, [this](auto a, auto b) {
        const auto address = [this](auto x) {
            if constexpr (std::is_same_v<decltype(x), const FSNode*>)
                return x;
            else
                return folderAt(x);
        };
        return std::less<const FSNode*>()(address(a), address(b));
    });
}

void FolderTypes::setFolded(const FSNode* folder, const TypeCounts& counts)
{
    // One bit for each type. The eight types fill the byte exactly; a ninth would need a wider
    // field here and in folded().
    std::uint8_t kinds = 0;
    for (std::size_t t = 0; t < counts.bytes.size(); ++t)
        if (counts.bytes[t] != 0 || counts.files[t] != 0)
            kinds |= std::uint8_t(1u << t);
    // No record at all for an empty breakdown: folded() finds nothing and returns the same zeros.
    if (!kinds)
        return;
    std::lock_guard hold(lock_);
    constexpr std::size_t blockBytes = std::size_t(1) << blockBits;
    // Tested against the longest possible record before its real length is known, so a record
    // never straddles two blocks. The unused tail of the old block is given up.
    if (blocks_.empty() || used_ + longestRecord > blockBytes) {
        blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(blockBytes));
        used_ = 0;
    }
    const auto at = std::uint32_t(((blocks_.size() - 1) << blockBits) | used_);
    std::uint8_t* const start = blocks_.back().get() + used_;
    std::memcpy(start, &folder, sizeof folder);
    std::uint8_t* out = start + sizeof folder;
    *out++ = kinds;
    for (std::size_t t = 0; t < counts.bytes.size(); ++t)
        if (kinds & (1u << t)) {
            out = putNumber(out, counts.bytes[t]);
            out = putNumber(out, counts.files[t]);
        }
    // Advances by the bytes really written, so the next record begins right behind this one.
    used_ += std::size_t(out - start);
    // Each folder is set once, when its node is made (by a walk, a copy or a scan file).
    if (!records_.empty() && std::less<const FSNode*>()(folder, folderAt(records_.back())))
        sorted_ = false;
    // The offset goes in last, after the comparison above has looked at the previous last record.
    records_.push_back(at);
}

TypeCounts FolderTypes::folded(const FSNode* folder) const
{
    std::lock_guard hold(lock_);
    TypeCounts counts;
    const auto [first, last] = range(folder);
    // Several records for one folder are added together, not replaced by the latest.
    for (auto r = first; r != last; ++r) {
        const std::uint8_t* in = record(*r) + sizeof folder;
        const std::uint8_t kinds = *in++;
        for (std::size_t t = 0; t < counts.bytes.size(); ++t)
            if (kinds & (1u << t)) {
                // Must mirror setFolded: types in ascending order, bytes before files, and only
                // those whose bit is set. Reading out of step would garble every number after it.
                std::int64_t bytes = 0, files = 0;
                in = getNumber(in, bytes);
                in = getNumber(in, files);
                counts.add(FileType(t), bytes, std::int32_t(files));
            }
    }
    return counts;
}

std::size_t FolderTypes::size() const
{
    std::lock_guard hold(lock_);
    // Sorting brings records of the same folder side by side, so counting the changes of address
    // counts each folder once. Folders with empty counts have no record and are not included.
    sort();
    std::size_t folders = 0;
    for (std::size_t i = 0; i < records_.size(); ++i)
        folders += i == 0 || folderAt(records_[i]) != folderAt(records_[i - 1]);
    return folders;
}
