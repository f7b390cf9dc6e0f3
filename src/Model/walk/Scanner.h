// The room "walk": reading a live file system into a tree: the walk itself (Scanner, its
// WalkSink), the rules it is given (ScanRules), its progress and the folders it could not
// read, the finished scan (ScanResult), the mounted volumes and their probing, the home
// folder. It may use "tree" and "base".

#pragma once

#include "Model/tree/FSNode.h"
#include "Model/tree/FolderSum.h"
#include "Model/walk/ScanProgress.h"
#include "Model/walk/ScanRules.h"
#include "Model/walk/SharedExtents.h"
#include "Model/tree/SeenFiles.h"
#include "Model/tree/Subtrees.h"
#include "Model/walk/Unreadable.h"
#include "Model/walk/WalkSink.h"

#include <QString>

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

// Walks one path into a size tree: never follows symbolic links, never leaves the devices
// it started on, counts each hard-linked file once (under the name whose path sorts first,
// every other name an item of 0 bytes), enters a folder reached again below
// itself (a bind-mount loop) only once, and folds items under 64 KiB into their folder.
// Every folder is opened relative to its parent's descriptor, so neither depth nor path
// length is limited. One instance serves one walk; `run` blocks and belongs on a
// background thread.
class Scanner {
public:
    static constexpr std::int64_t smallThreshold = FolderSum::smallThreshold;
    // Subfolders are walked in parallel down to this depth at most, so that no walker waits
    // long for another's branch; nested waits stay far from the end of a walker's stack.
    static constexpr int maxParallelDepth = 64;
    // More walkers than cores: on a cold cache most of them wait on the disk.
    static constexpr int defaultThreads = 8;

    // The root as the file system spells it: its bytes need not be UTF-8.
    explicit Scanner(std::string rootPath, int threads = defaultThreads);
    explicit Scanner(const QString& rootPath, int threads = defaultThreads);
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    const std::string& rootPath() const { return rootPath_; }
    ScanProgress& progress() { return progress_; }
    const ScanProgress& progress() const { return progress_; }
    // What the walk leaves out and measures; set before `run`. Kernel file systems are never
    // walked, whatever the rules.
    // `below`: where the root lies below the scan's own root ("docs/old"), when the walk is
    // of one folder of a scan, so that patterns match the paths they matched in the scan.
    void setRules(ScanRules rules, std::string below = {})
    {
        rules_ = std::move(rules);
        below_ = std::move(below);
    }
    const ScanRules& rules() const { return rules_; }
    // The hard links the scan has met (its tree's `hardLinks()`), when this walk is of one
    // folder of it (`below`, as given to `setRules`): a file whose carrying name lies outside
    // that folder counts 0 bytes here, so that nothing is counted twice. The walked tree's own
    // record then holds the files the folder carries, by paths below the scan's root. Set before `run`.
    void setKnownLinks(FSTree::HardLinks known) { known_ = std::move(known); }
    // The files outside that folder that the scan's record has sharing extents with files in
    // it (`sharingPartners`): their maps are read again at the walk's end. Set before `run`.
    void setPartners(std::vector<SharingPartner> partners) { partners_ = std::move(partners); }
    // Also reports every entry to `sink` (which must outlive `run`); set before `run`.
    void setSink(WalkSink* sink) { sink_ = sink; }

    // How a walk ended: with its tree, cancelled, or at a root that could not be examined.
    struct Walked {
        enum class Ending { finished, cancelled, rootUnreadable };
        Ending ending = Ending::finished;
        std::shared_ptr<FSTree> tree;   // present only when finished
        int rootError = 0;              // the errno of examining the root, when unreadable
    };
    Walked run();
    // The folders the walk could not read and why; complete once `run` has returned.
    UnreadableFolders unreadableFolders() const { return progress_.unreadableFolders(); }

private:
    struct LinkKey {
        dev_t dev;        // full width: 32 bits would merge distinct devices
        ino_t ino;
        bool operator==(const LinkKey&) const = default;
    };
    struct LinkHash { std::size_t operator()(const LinkKey& k) const noexcept; };
    struct Folder;
    struct Subfolder;
    struct Listing;
    struct Frame;
    class Route;
    enum class ParentAfter { needed, done };

    // Walks the subfolder `sub` of the route's last folder (the root when the route is
    // empty) and everything below it into `folder`, without recursion below the levels
    // that run in parallel.
    void walk(Route& route, const Subfolder& sub, Folder& folder, int depth);
    void walkParallel(const Route& route, Frame& frame);
    // Opens and reads one folder; true when it has subfolders left to walk.
    bool enter(Route& route, const Subfolder& sub, Frame& frame, ParentAfter parent);
    int list(int fd, const Route& route, Listing& out);
    void fold(Frame& frame);
    void folderEnd(const Route& route);
    // Reports a folder left out; true, so that the listing goes on.
    bool excluded(const Route& route, std::string_view name, WalkSink::Excluded why);
    void markUnreadable(Folder& folder, const std::string& path, int error);
    // The size the rules measure: allocated blocks, or the size the item claims.
    std::int64_t measured(std::int64_t apparent, std::int64_t allocated) const;
    // Whether the rules leave out the entry `name` of the route's last folder.
    bool leftOut(const Route& route, const char* name) const;
    bool allowed(dev_t dev) const;
    // Adds a regular file to its folder's batch of extent maps to read, when the volume shares
    // extents (SharedExtents).
    void readExtents(SharedExtents::Batch& maps, const char* name, ino_t ino, std::int64_t allocated, Listing& out,
                     FSNode* node, bool linked);
    // Whether the scan's record has the file carried by a name outside the folder walked.
    bool carriedElsewhere(ino_t ino) const;
    // The path of the route's last folder below the walk's root, with a slash when not empty.
    std::string relativeFolder(const Route& route) const;
    // A folder whose subfolders are walked in parallel stays open until they are all done:
    // the levels that may be are as many as the descriptors every walker can keep.
    static int parallelDepthFor(long descriptors, int threads);

    const std::string rootPath_;
    const int threads_;
    ScanProgress progress_;
    std::shared_ptr<FSTree> tree_;
    std::vector<dev_t> allowedDevs_;     // written before the walk, read-only during it
    std::vector<std::string> skipPaths_; // likewise
    ScanRules rules_;                    // likewise
    std::string below_;                  // likewise
    std::size_t rootPrefix_ = 0;         // bytes of the root path and its slash, before the walk
    bool kernelRoot_ = false;            // the root lies on a kernel file system: nothing is listed
    int parallelDepth_ = 0;              // levels walked in parallel, from the descriptor limit
    dev_t rootDev_ = 0;                  // likewise
    std::optional<FSTree::HardLinks> known_;   // likewise
    std::vector<SharingPartner> partners_;     // likewise
    SeenFiles linkNames_;
    SharedExtents extents_;             // read only on a volume that shares extents
    WalkSink* sink_ = nullptr;
};
