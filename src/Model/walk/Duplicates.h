#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Files of a folder whose contents are the same, found by reading them: files of one size
// are candidates, then a hash of their first and last 64 KiB tells most apart, then a hash
// of the whole content settles it. Reading happens only on request, never follows a link,
// never leaves the folder's file system, reads without touching access times where it may,
// counts the files it cannot read, and drops a file that changes while it is read.
namespace Duplicates {

inline constexpr std::int64_t edgeBytes = 64 * 1024;

// One file however many names it has: the first of its names below the root, in byte order.
struct File {
    std::string path;         // below the root, no leading slash
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;   // nanoseconds, to see a change while it is read
    std::int32_t names = 1;      // its hard links below the root
};

// Files with one content. `shared`: every copy already uses the same blocks on disk (the
// file system shares them), so removing copies frees nothing.
struct Group {
    std::int64_t size = 0;
    std::vector<File> files;
    bool shared = false;
    // What removing all copies but one would free.
    std::int64_t waste() const { return shared ? 0 : size * std::int64_t(files.size() - 1); }
};

struct Progress {
    std::atomic<std::int64_t> bytesToRead{0};   // known once the candidates are
    std::atomic<std::int64_t> bytesRead{0};
    std::atomic<std::int64_t> filesSeen{0};
    std::atomic<bool> cancelled{false};
};

struct Options {
    std::int64_t minimumSize = 1;   // empty files are all alike and free nothing
    int threads = 8;   // processors to hash on; three files are read at once for each
    // Called once a file has been read, before it is checked for a change: lets a test
    // change it in between.
    std::function<void(const std::string& path)> afterRead;
};

struct Found {
    std::vector<Group> groups;   // largest waste first, then larger files, then by first path
    std::int32_t unreadable = 0; // files or folders that could not be read
    std::int32_t changed = 0;    // files dropped because they changed while read
    bool cancelled = false;
};

// The groups of duplicates below `root` (a folder, given as the file system spells it).
Found find(const std::string& root, Progress& progress, const Options& options = {});

// Whether every file's blocks are the same extents on disk as the first's (FIEMAP); false
// when any cannot be told.
bool shareExtents(const std::string& root, const std::vector<File>& files);

}   // namespace Duplicates
