// make-bench-tree: builds a reproducible synthetic directory tree for scan benchmarks.
//
// The whole tree is planned first from one seeded generator, then written with plain
// POSIX calls (file contents by several threads, which does not change the result), so
// the same seed and entry count always give the same names, sizes and links.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shape of the tree. Shares of the requested entry count:
constexpr double kFolderShare = 0.09;
// Files have no share of their own; they take what the other shares leave. For 1,000,000 entries
// that is 90,000 folders, 30,000 hard links, 30,000 symlinks and 850,000 files.
constexpr double kHardLinkShare = 0.03;
constexpr double kSymlinkShare = 0.03;
// Shares of the regular files. Every non-empty file costs at least one 4 KiB block on
// common file systems, so the small files dominate disk use; these keep 1M entries
// near 4 GiB.
constexpr double kEmptyFileShare = 0.16;
constexpr double kLargeFileShare = 0.01;
// Folders that get neither files nor subfolders.
constexpr double kEmptyFolderShare = 0.04;
// A folder at this depth gets no subfolder tickets, so no folder lies deeper; its files and links
// lie one level below it.
constexpr int kMaxDepth = 12;
// One file in this many entries is a big one (megabytes).
constexpr std::uint64_t kEntriesPerBigFile = 100'000;

constexpr std::uint64_t KiB = 1024;
constexpr std::uint64_t MiB = 1024 * KiB;

// Refers to its parent by index into Plan::folders. Index 0 is the root, which is its own parent
// at depth 0. `children` goes up with every name handed out here, so it counts files and links as
// well as subfolders.
struct Folder {
  std::uint32_t parent = 0;
  int depth = 0;
  std::uint32_t children = 0;
  std::uint32_t nextName = 0;  // running counter that keeps names unique in the folder
  std::string name;
  std::string path;  // relative to the root, "" for the root itself
};

// `folder` is an index into Plan::folders. A size left at 0 makes an empty file.
struct File {
  std::uint32_t folder = 0;
  std::uint64_t size = 0;
  std::string name;
};

// An additional name for the file at index `file` of Plan::files, usually in another folder than
// the file's own name.
struct HardLink {
  std::uint32_t folder = 0;
  std::uint32_t file = 0;
  std::string name;
};

// `target` is the text stored in the link, relative to the folder that holds the link. `toFolder`
// only feeds the summary that main prints.
struct Symlink {
  std::uint32_t folder = 0;
  bool toFolder = false;
  std::string name;
  std::string target;
};

// The parts refer to each other by index, so nothing may be removed or reordered once it is
// planned.
struct Plan {
  std::vector<Folder> folders;
  std::vector<File> files;
  std::vector<HardLink> hardLinks;
  std::vector<Symlink> symlinks;
};

// Turns a seed and an entry count into a Plan without touching the disk. Every choice draws from
// the one generator, so adding, dropping or moving a single draw changes all that follows it and
// gives another tree for the same seed.
class Planner {
public:
  explicit Planner(std::uint64_t seed) : rng_(seed) {}

  Plan make(std::uint64_t entries) {
    const auto folderCount = std::max<std::uint64_t>(1, std::llround(entries * kFolderShare));
    const auto hardLinkCount = static_cast<std::uint64_t>(std::llround(entries * kHardLinkShare));
    const auto symlinkCount = static_cast<std::uint64_t>(std::llround(entries * kSymlinkShare));
    // The three shares add up to 15 percent, so the subtraction can't wrap for the counts main
    // accepts: 100 entries give 9 folders, 3 hard links, 3 symlinks and 85 files.
    const auto fileCount = entries - folderCount - hardLinkCount - symlinkCount;

    Plan plan;
    // The order matters: the folders fill the ticket lists that all later steps pick from, and
    // links need files and folders to point to.
    planFolders(plan, folderCount);
    planFiles(plan, fileCount, entries / kEntriesPerBigFile);
    planHardLinks(plan, hardLinkCount);
    planSymlinks(plan, symlinkCount);
    return plan;
  }

private:
  // Mapped by hand rather than with the std distributions, whose output differs between
  // standard libraries; the tree should be the same wherever it is built.
  double uniform() { return static_cast<double>(rng_() >> 11) * 0x1p-53; }
  // `n` must not be 0. pick() passes on the size of its list, so that list must not be empty
  // either.
  std::uint64_t below(std::uint64_t n) { return rng_() % n; }
  template <class T>
  const T& pick(const std::vector<T>& v) { return v[below(v.size())]; }

  // Spreads values evenly over the logarithm, so each doubling is equally likely. Between 100 and
  // 4096 the midpoint draw 0.5 gives about 640, not 2098.
  std::uint64_t logUniform(double lo, double hi) {
    return static_cast<std::uint64_t>(std::exp(std::log(lo) + uniform() * (std::log(hi) - std::log(lo))));
  }

  // Heavy-tailed weight: most folders are small, a few hold thousands of entries.
  std::uint32_t pareto(double alpha, double cap) {
    const double u = std::max(uniform(), 1e-12);
    // As u is below 1, the power is at least 1 and every folder that draws a weight gets at least
    // one ticket. With alpha 1.1, u = 0.01 gives 65; a much smaller u ends at the cap.
    return static_cast<std::uint32_t>(std::min(cap, std::pow(u, -1.0 / alpha)));
  }

  // Joins one to four syllables, and one word in three gets a closing consonant. The result is
  // never empty and holds lower-case letters only, which name() needs for its capital letter and
  // for its counter.
  std::string word() {
    static constexpr std::string_view onsets[] = {"b", "c", "d", "f", "g", "h", "j", "k", "l", "m", "n", "p",
                                                  "r", "s", "t", "v", "w", "z", "ch", "sh", "th", "st", "tr", "pl"};
    static constexpr std::string_view vowels[] = {"a", "e", "i", "o", "u", "ea", "io", "ou"};
    std::string w;
    const auto syllables = 1 + below(4);
    for (std::uint64_t i = 0; i < syllables; ++i) {
      w += onsets[below(std::size(onsets))];
      w += vowels[below(std::size(vowels))];
    }
    if (below(3) == 0) w += onsets[below(std::size(onsets))];
    return w;
  }

  // Letters and '_' only before the counter, so "stem-N.ext" can never repeat in a folder.
  std::string name(Folder& folder, std::string_view ext) {
    // One name in fifty is hidden. The dot comes before the word, so code that looks for an
    // extension must skip the first character.
    std::string n = below(50) == 0 ? "." : "";
    auto first = word();
    if (below(8) == 0) first[0] = static_cast<char>(first[0] - 'a' + 'A');
    n += first;
    // Seven names in ten have a single word, the others two to four joined by '_'.
    const auto words = below(10) < 7 ? 0 : 1 + below(3);
    for (std::uint64_t i = 0; i < words; ++i) {
      n += '_';
      n += word();
    }
    // The first name in a folder goes without a number and later ones get -1, -2 and so on. Files,
    // subfolders and links share the counter, so they can't clash with each other either.
    if (const auto counter = folder.nextName++; counter > 0) n += "-" + std::to_string(counter);
    n += ext;
    ++folder.children;
    return n;
  }

  void planFolders(Plan& plan, std::uint64_t count) {
    auto& folders = plan.folders;
    // The root comes on top of `count`, as it is not one of the requested entries.
    folders.reserve(count + 1);
    folders.push_back(Folder{});
    // A folder appears in these lists once per unit of weight, so picking uniformly from
    // a list picks folders in proportion to their weight.
    subfolderTickets_.assign(12, 0);
    // These root tickets also keep both lists from being empty, so a pick works before any other
    // folder has joined and even if none ever does.
    fileTickets_.assign(4, 0);
    for (std::uint64_t i = 1; i <= count; ++i) {
      // Only folders that are already planned hold tickets, so a parent has a lower index than its
      // child, and its path and depth are final. Writer relies on this order when it creates the
      // folders.
      const auto parent = subfolderTickets_[below(subfolderTickets_.size())];
      Folder f;
      f.parent = parent;
      f.depth = folders[parent].depth + 1;
      f.name = name(folders[parent], "");
      f.path = folders[parent].path.empty() ? f.name : folders[parent].path + "/" + f.name;
      folders.push_back(std::move(f));
      const auto id = static_cast<std::uint32_t>(i);
      // Without tickets the folder can't be picked for files, subfolders or links, so it stays
      // empty. A symlink elsewhere may still point to it.
      if (uniform() < kEmptyFolderShare) continue;
      // Deeper folders branch less, which keeps most of the tree at depth 3 to 8.
      const int depth = folders[id].depth;
      if (depth < kMaxDepth && uniform() < 0.55) {
        // Folders in the top two levels below the root count double: a weight of 5 becomes 10
        // tickets at depth 2 but stays 5 at depth 3.
        const auto w = pareto(1.4, 300) * (depth < 3 ? 2 : 1);
        subfolderTickets_.insert(subfolderTickets_.end(), w, id);
      }
      fileTickets_.insert(fileTickets_.end(), pareto(1.1, 3000), id);
    }
  }

  void planFiles(Plan& plan, std::uint64_t count, std::uint64_t bigCount) {
    static const std::vector<std::string_view> smallExt = {".txt", ".c",    ".h",   ".cpp", ".py",  ".js",
                                                           ".json", ".md",  ".html", ".css", ".xml", ".sh",
                                                           ".yaml", ".conf", ".log", ".rs",  ".go",  ""};
    static const std::vector<std::string_view> largeExt = {".jpg", ".png", ".pdf", ".so", ".mp3", ".zip",
                                                           ".gz",  ".bin", ".db",  ".o",  ".pack", ".webp"};
    static const std::vector<std::string_view> emptyExt = {"", ".lock", ".keep", ".py", ".txt", ".pid"};
    auto& files = plan.files;
    files.reserve(count);
    std::vector<std::uint32_t> large;
    for (std::uint64_t i = 0; i < count; ++i) {
      File f;
      f.folder = pick(fileTickets_);
      // One draw decides the class: below 0.16 the file is empty, from there to 0.17 it is large,
      // and the rest are small.
      const double r = uniform();
      std::string_view ext;
      if (r < kEmptyFileShare) {
        ext = pick(emptyExt);
      } else if (r < kEmptyFileShare + kLargeFileShare) {
        f.size = logUniform(64 * KiB, 96 * KiB);
        ext = pick(largeExt);
        // Each round adds exactly one file, so `i` is also the index the file will have in
        // `files`.
        large.push_back(static_cast<std::uint32_t>(i));
      } else {
        const double s = uniform();
        // Of the small files, 93.5 percent stay within 4 KiB, 5 percent have 4097 to 8192 bytes,
        // which is two 4 KiB blocks, and the last 1.5 percent lie between 8 and 32 KiB.
        f.size = s < 0.935 ? logUniform(100, 4 * KiB) : s < 0.985 ? 4 * KiB + below(4 * KiB) + 1 : logUniform(8 * KiB, 32 * KiB);
        ext = pick(smallExt);
      }
      f.name = name(plan.folders[f.folder], ext);
      files.push_back(std::move(f));
    }
    // Enlarges files from the large class instead of adding new ones, so the file count holds.
    // 250,000 entries ask for two; if the same file is picked twice, it is just resized again.
    for (std::uint64_t i = 0; i < bigCount && !large.empty(); ++i)
      files[pick(large)].size = logUniform(4 * MiB, 48 * MiB);
  }

  void planHardLinks(Plan& plan, std::uint64_t count) {
    std::vector<std::uint32_t> used;
    for (std::uint64_t i = 0; i < count && !plan.files.empty(); ++i) {
      std::uint32_t file;
      // Reusing an already linked file now and then gives some files three or more names.
      if (!used.empty() && below(5) == 0) {
        file = pick(used);
      } else {
        file = static_cast<std::uint32_t>(below(plan.files.size()));
        // Prefers files with content, but gives up after eight more draws and takes what it has,
        // so the loop ends even when every file is empty.
        for (int tries = 0; plan.files[file].size == 0 && tries < 8; ++tries)
          file = static_cast<std::uint32_t>(below(plan.files.size()));
        used.push_back(file);
      }
      HardLink l;
      l.folder = pick(fileTickets_);
      l.file = file;
      const auto& src = plan.files[file].name;
      // The search starts at 1 to pass over the dot of a hidden name: ".kea-3.txt" gives ".txt",
      // while ".kea" gives no extension.
      const auto dot = src.find('.', 1);
      l.name = name(plan.folders[l.folder], dot == std::string::npos ? "" : std::string_view(src).substr(dot));
      plan.hardLinks.push_back(std::move(l));
    }
  }

  // Relative path from folder `from` to folder `to`.
  static std::string relative(const std::vector<Folder>& folders, std::uint32_t from, std::uint32_t to) {
    // Lifts the deeper end until both are level, then lifts both until they meet, at the root at
    // the latest. Each step up from `from` adds "../", and the folders passed on the way up from
    // `to` are appended in reverse. From a/b to a/c/d this gives "../c/d".
    std::uint32_t a = from, b = to;
    std::vector<std::uint32_t> down;
    std::string up;
    while (folders[a].depth > folders[b].depth) a = folders[a].parent, up += "../";
    while (folders[b].depth > folders[a].depth) down.push_back(b), b = folders[b].parent;
    while (a != b) {
      a = folders[a].parent, up += "../";
      down.push_back(b), b = folders[b].parent;
    }
    std::string path = up;
    for (auto it = down.rbegin(); it != down.rend(); ++it) path += folders[*it].name + "/";
    // Both ends are the same folder. Any other path ends in '/', which is cut off below.
    if (path.empty()) return ".";
    path.pop_back();
    return path;
  }

  void planSymlinks(Plan& plan, std::uint64_t count) {
    for (std::uint64_t i = 0; i < count; ++i) {
      Symlink s;
      s.folder = pick(fileTickets_);
      // About 35 percent point to folders, and all of them do when there are no files.
      s.toFolder = plan.files.empty() || below(100) < 35;
      if (s.toFolder) {
        // The target may be the root, the link's own folder or one above it, so a walk that
        // follows symlinks can run in circles in this tree.
        const auto to = static_cast<std::uint32_t>(below(plan.folders.size()));
        s.target = relative(plan.folders, s.folder, to);
      } else {
        const auto& f = plan.files[below(plan.files.size())];
        const auto dir = relative(plan.folders, s.folder, f.folder);
        s.target = dir == "." ? f.name : dir + "/" + f.name;
      }
      s.name = name(plan.folders[s.folder], "");
      plan.symlinks.push_back(std::move(s));
    }
  }

  std::mt19937_64 rng_;
  std::vector<std::uint32_t> subfolderTickets_;
  // Hard links and symlinks are placed with this list too, so they gather in the same crowded
  // folders as the files.
  std::vector<std::uint32_t> fileTickets_;
};

// Reads errno, so call it straight after the call that failed. It may run on a worker thread:
// _Exit ends the process without destructors or joins, which is why stderr is flushed by hand.
// What was already written stays on disk.
[[noreturn]] void fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "make-bench-tree: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
  std::fflush(stderr);
  std::_Exit(1);
}

// Creates on disk what the plan lists. It keeps a reference to the plan, which must therefore
// outlive it, and expects the root folder to exist already.
class Writer {
public:
  Writer(const Plan& plan, std::string root, std::uint64_t seed) : plan_(plan), root_(std::move(root)) {
    // Incompressible filler that every file copies a slice of.
    std::mt19937_64 rng(seed ^ 0x9e3779b97f4a7c15ULL);
    filler_.resize(kFiller / 8);
    for (auto& w : filler_) w = rng();
  }

  // Folders come first, then the files from several threads, and the links only after all threads
  // have joined, because link() needs its source to exist.
  void write() {
    const auto& folders = plan_.folders;
    // Parents always come before their children in the plan.
    for (std::size_t i = 1; i < folders.size(); ++i) {
      const auto p = full(folders[i].path);
      if (::mkdir(p.c_str(), 0755) != 0) fail("cannot create folder", p);
    }

    // Files grouped by folder, so each worker opens a folder once and creates relative to it.
    std::vector<std::uint32_t> start(folders.size() + 1, 0);
    // A counting sort: after the sums, the files of folder d are at order[start[d]] up to, not
    // including, order[start[d + 1]]. Three files in folders 2, 0 and 2 out of three folders give
    // start = 0, 1, 1, 3 and order = 1, 0, 2.
    for (const auto& f : plan_.files) ++start[f.folder + 1];
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    std::vector<std::uint32_t> order(plan_.files.size());
    // A copy, since its positions move on while the list is filled, and the workers still need
    // `start` unchanged.
    auto fill = start;
    for (std::uint32_t i = 0; i < plan_.files.size(); ++i) order[fill[plan_.files[i].folder]++] = i;

    std::atomic<std::size_t> next{0};
    auto worker = [&] {
      // fetch_add gives each folder to one worker only. The workers share nothing else that
      // changes, so they need no lock.
      for (std::size_t d; (d = next.fetch_add(1)) < folders.size();) {
        if (start[d] == start[d + 1]) continue;
        const auto dirPath = full(folders[d].path);
        const int dirFd = ::open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0) fail("cannot open folder", dirPath);
        for (auto k = start[d]; k < start[d + 1]; ++k) writeFile(dirFd, dirPath, order[k]);
        ::close(dirFd);
      }
    };
    // hardware_concurrency() may return 0 when the number is unknown; the lower bound still gives
    // one worker.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();

    for (const auto& l : plan_.hardLinks) {
      const auto& f = plan_.files[l.file];
      const auto from = full(folders[f.folder].path) + "/" + f.name;
      const auto to = full(folders[l.folder].path) + "/" + l.name;
      if (::link(from.c_str(), to.c_str()) != 0) fail("cannot create hard link", to);
    }
    for (const auto& s : plan_.symlinks) {
      const auto at = full(folders[s.folder].path) + "/" + s.name;
      if (::symlink(s.target.c_str(), at.c_str()) != 0) fail("cannot create symlink", at);
    }
  }

private:
  // Offsets stay below kFiller - kChunk, 3 MiB, so a chunk of up to 1 MiB never reads past the end
  // of the filler. Keep kFiller larger than kChunk.
  static constexpr std::size_t kFiller = 4 * MiB;
  static constexpr std::size_t kChunk = 1 * MiB;

  std::string full(const std::string& rel) const { return rel.empty() ? root_ : root_ + "/" + rel; }

  void writeFile(int dirFd, const std::string& dirPath, std::uint32_t index) {
    const auto& f = plan_.files[index];
    // O_EXCL makes a name that already exists an error instead of overwriting that file.
    const int fd = ::openat(dirFd, f.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) fail("cannot create file", dirPath + "/" + f.name);
    const auto* bytes = reinterpret_cast<const char*>(filler_.data());
    // Starts each file at a different place, so that neighbours don't share their content: index
    // 1000 starts at 4,099,000 % 3,145,728 = 953,272. The ULL keeps the product from overflowing
    // 32 bits.
    std::uint64_t offset = (index * 4099ULL) % (kFiller - kChunk);
    for (std::uint64_t left = f.size; left > 0;) {
      const auto n = std::min<std::uint64_t>(left, kChunk);
      const auto w = ::write(fd, bytes + offset, n);
      // A return of 0 counts as a failure too, or the loop would never end. A short write is fine:
      // the next round goes on with what is left.
      if (w <= 0) fail("cannot write", dirPath + "/" + f.name);
      left -= static_cast<std::uint64_t>(w);
      offset = (offset + static_cast<std::uint64_t>(w)) % (kFiller - kChunk);
    }
    // Some file systems report a failed write only on close.
    if (::close(fd) != 0) fail("cannot close", dirPath + "/" + f.name);
  }

  const Plan& plan_;
  std::string root_;
  std::vector<std::uint64_t> filler_;
};

std::string human(double bytes) {
  const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
  int u = 0;
  while (bytes >= 1024 && u < 4) bytes /= 1024, ++u;
  char buf[32];
  std::snprintf(buf, sizeof buf, u == 0 ? "%.0f %s" : "%.1f %s", bytes, units[u]);
  return buf;
}

// Accepts a whole decimal number and leaves `out` alone on failure. errno is cleared first because
// strtoull sets it on overflow but never resets it. The minus is checked by hand, as strtoull
// would turn "-1" into a huge number.
bool parseCount(const char* s, std::uint64_t& out) {
  char* end = nullptr;
  errno = 0;
  const auto v = std::strtoull(s, &end, 10);
  if (errno != 0 || end == s || *end != '\0' || s[0] == '-') return false;
  out = v;
  return true;
}

int usage(int code) {
  std::fprintf(code ? stderr : stdout,
               "usage: make-bench-tree DIR [--entries N] [--seed S]\n"
               "Builds a reproducible tree of about N entries (default 1000000) in DIR,\n"
               "which must be missing or empty.\n");
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  std::uint64_t entries = 1'000'000;
  std::uint64_t seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "-h" || a == "--help") return usage(0);
    // An option without a value after it falls through to the usage message.
    if ((a == "--entries" || a == "--seed") && i + 1 < argc) {
      if (!parseCount(argv[++i], a == "--entries" ? entries : seed)) {
        std::fprintf(stderr, "make-bench-tree: bad number for %s: %s\n", argv[i - 1], argv[i]);
        return 2;
      }
    } else if (!a.empty() && a[0] != '-' && dir.empty()) {
      dir = a;
    } else {
      return usage(2);
    }
  }
  if (dir.empty()) return usage(2);
  // The upper limit also keeps the file and folder indices within 32 bits.
  if (entries < 100 || entries > 100'000'000) {
    std::fprintf(stderr, "make-bench-tree: --entries must be between 100 and 100000000\n");
    return 2;
  }

  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(dir, ec)) {
    if (!fs::is_directory(dir, ec)) {
      std::fprintf(stderr, "make-bench-tree: %s exists and is not a folder\n", dir.c_str());
      return 1;
    }
    // A folder that can't be read is refused as well, as if it were not empty.
    if (!fs::is_empty(dir, ec) || ec) {
      std::fprintf(stderr, "make-bench-tree: %s is not empty; refusing to write into it\n", dir.c_str());
      return 1;
    }
  } else if (::mkdir(dir.c_str(), 0755) != 0) {
    fail("cannot create", dir);
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();

  const auto t0 = std::chrono::steady_clock::now();
  const Plan plan = Planner(seed).make(entries);
  Writer(plan, dir, seed).write();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  std::uint64_t emptyFolders = 0, emptyFiles = 0, largeFiles = 0, bytes = 0, largest = 0, toFolders = 0;
  int depth = 0;
  // Starts at 1 to leave out the root, which is not one of the entries.
  for (std::size_t i = 1; i < plan.folders.size(); ++i) {
    emptyFolders += plan.folders[i].children == 0;
    depth = std::max(depth, plan.folders[i].depth);
  }
  for (const auto& f : plan.files) {
    emptyFiles += f.size == 0;
    largeFiles += f.size >= 64 * KiB;
    // Counts each file once; its hard links add no data.
    bytes += f.size;
    largest = std::max(largest, f.size);
  }
  for (const auto& s : plan.symlinks) toFolders += s.toFolder;
  std::printf(
      "make-bench-tree: %s: %llu entries: %zu folders (%llu empty, depth <= %d), %zu files (%llu empty, "
      "%llu >= 64 KiB, largest %s), %zu hard links, %zu symlinks (%llu to folders); %s of data; seed %llu; "
      "%.1f s\n",
      dir.c_str(), static_cast<unsigned long long>(entries), plan.folders.size() - 1,
      static_cast<unsigned long long>(emptyFolders), depth, plan.files.size(),
      static_cast<unsigned long long>(emptyFiles), static_cast<unsigned long long>(largeFiles),
      human(static_cast<double>(largest)).c_str(), plan.hardLinks.size(), plan.symlinks.size(),
      static_cast<unsigned long long>(toFolders), human(static_cast<double>(bytes)).c_str(),
      static_cast<unsigned long long>(seed), seconds);
  return 0;
}
