// The room "deletion": the items collected for deletion and their removal (Collector, Removal),
// the identity an item was collected with (ItemIdentity), the places never collected
// (Permissions) and the file operations a deletion asks of the platform (FileOperations). It
// may use "store", "walk", "tree" and "base"; what it needs of the session it declares
// (CollectorHost).

#pragma once

#include "Model/tree/FSNode.h"
#include "Model/deletion/ItemIdentity.h"
#include "Model/base/Observable.h"
#include "Model/deletion/Removal.h"
#include "Model/walk/ScanResult.h"
#include "Model/base/DesktopServices.h"
#include "Model/deletion/FileOperations.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// An item drag in progress: the item, and where the drag began.
struct DragState {
    enum class Source { chart, collector };
    FSNode* node = nullptr;
    Source source = Source::chart;
};

// What a dragged item is over, as the views that lay out the collector find it.
enum class DropTarget { none, collector, collectorList };

// The deletion countdown and its background work.
struct Deletion {
    enum class Kind { idle, countdown, running };
    Kind kind = Kind::idle;
    Instant start;          // countdown: when it was requested
    double fraction = 0;    // running: share of the collected bytes processed

    static Deletion idle() { return {}; }
    static Deletion countdown(Instant at) { return {Kind::countdown, at, 0}; }
    static Deletion running(double fraction) { return {Kind::running, {}, fraction}; }
    bool isIdle() const { return kind == Kind::idle; }
    bool operator==(const Deletion& o) const
    {
        return kind == o.kind && (kind != Kind::countdown || start == o.start)
            && (kind != Kind::running || fraction == o.fraction);
    }
};

// A collected item whose deletion failed, and what is left of it on disk.
struct FailedDeletion {
    enum class Left { asScanned, rewalked, nothing };
    FSNode* item = nullptr;
    QString reason;
    Left left = Left::asScanned;
    std::shared_ptr<FSTree> now;   // rewalked: the item as it is on disk now

    // How what is left of an item is walked: by its scan's rules, from where it lies below
    // the scan's root, and knowing the links the scan counted elsewhere.
    struct Rewalk {
        ScanRules rules;
        std::string below;
        std::shared_ptr<const FSTree::HardLinks> links;   // one copy for all the items
    };
    // After a failure that touched the item, walks again what is left of it at `path`.
    static FailedDeletion after(FSNode* item, const std::string& path, DeleteFailure failure, const Rewalk& how);
};

// What the collector needs of the model that owns the scan on screen.
class CollectorHost {
public:
    virtual ~CollectorHost() = default;
    // The scan whose items are collected; nothing on the disks screen before any scan.
    virtual std::shared_ptr<ScanResult> shownScan() const = 0;
    virtual void flash(const QString& message, double seconds) = 0;
    // Items left or re-entered the tree: sizes and rings change.
    virtual void treeChanged() = 0;
    // A deletion has finished; `changedOnDisk` when anything was removed or walked again.
    // `removed`: the paths below the scan's root (bytes, no leading slash) of the items gone.
    virtual void deletionFinished(bool changedOnDisk, std::vector<std::string> removed) = 0;
    // `node` is about to leave the tree for the collector: no walk may put it back, and
    // nothing on screen may stay on it.
    virtual void collecting(FSNode* node) = 0;
    // `node` has left the tree for the collector.
    virtual void collected(FSNode* node) = 0;
    // Collected items went back into the tree.
    virtual void putBack() = 0;
    // The question the user must answer Yes to before `node` is collected (it would take the
    // last copy of a file); none when it may be collected at once.
    virtual std::optional<QString> confirmFirst(const FSNode* node) const
    {
        (void)node;
        return std::nullopt;
    }
};

// An item waiting for the user's Yes before it is collected: where it lies below the scan's
// root (it is found again by that, as the tree may change while the user thinks), and the
// question as the window shows it.
struct CollectQuestion {
    std::string below;
    QString text;
};

// The items set aside for deletion, the drag that brings them in or takes them out, and
// the deletion itself: the countdown, the work on a background thread and its end, where
// whatever failed goes back into the tree as it is now. Only the very items collected are
// deleted: each one's identity is the one its scan saw, checked when it is collected and
// again before it is touched. Confined to the main thread.
class Collector : public Observable {
    Q_OBJECT
public:
    static constexpr double countdownSeconds = 5.0;
    // How long the model's end waits for the item in hand of a running deletion.
    static constexpr int settleLimitMs = 3000;

    Collector(Scheduler& scheduler, FileOperations& files, CollectorHost& host, QObject* parent = nullptr);
    ~Collector() override;

    const std::vector<FSNode*>& items() const { return items_; }
    bool expanded() const { return expanded_; }
    bool dropTargeted() const { return dropTargeted_; }
    bool deleteForever() const { return deleteForever_; }
    const Deletion& deletion() const { return deletion_; }
    const std::optional<DragState>& drag() const { return drag_; }
    std::int64_t total() const;
    // What deleting the collected items would give back to the disk: less than their total
    // when files outside them use some of their blocks (other names of a linked file, shared
    // extents, a snapshot).
    std::int64_t freeable() const { return freeable_; }
    // The tree changed in place around the collected items (a folder walked again): what
    // deleting them frees is asked afresh.
    void recount();
    // Whether Delete would start the countdown now, and whether the collector's list opens on
    // a click: both only with items and no deletion under way.
    bool canRequestDelete() const { return !items_.empty() && deletion_.isIdle(); }
    bool canShowList() const { return canRequestDelete(); }
    // Whether the list of collected items is on screen: opened, and not empty.
    bool listShown() const { return expanded_ && !items_.empty(); }
    // Whether the disk is still asked about items just collected (they are not deleted before
    // it answers, and one it refuses leaves the collector with a notice).
    bool checking() const { return !unchecked_.empty(); }
    bool isCollected(const FSNode* node) const { return std::find(items_.begin(), items_.end(), node) != items_.end(); }
    // Whether "Collect for Deletion" acts on `node` now, by any route (menu, key, drag): an
    // item of the scan on screen, not its root nor hidden space, not collected already, no
    // deletion under way, and a scan walked here rather than imported. `collect` may still
    // refuse it with a notice after looking at the disk.
    bool canCollect(const FSNode* node) const;

    void setExpanded(bool expanded);
    void setDeleteForever(bool forever);
    // Every route that collects comes here; an item the host wants confirmed waits, as a
    // question, for `answer`.
    void collect(FSNode* node);
    // The first question waiting for an answer; null when none waits.
    const CollectQuestion* question() const { return questions_.empty() ? nullptr : &questions_.front(); }
    // Answers the first question: on Yes its item is collected if it still may be.
    void answer(bool yes);
    void uncollect(FSNode* node);
    void putAllBack();
    // Every item back into the tree, nothing kept: the scan on screen is being replaced.
    void release();

    void beginDrag(FSNode* node, DragState::Source source);
    void dragOver(DropTarget target);
    void endDrag(DropTarget target);
    // The drag ends without a drop: its node's tree is going.
    void cancelDrag();

    void requestDelete();
    void stopDelete();
    // Whether items are being deleted now (past the countdown).
    bool deletionRunning() const { return deletion_.kind == Deletion::Kind::running; }
    // Stops the deletion where no item is cut off: the countdown at once; a running deletion
    // after the item in hand, and then its usual end puts what was not deleted back into the
    // tree and saves the scan without what was. The end comes through the main queue, as
    // `deletionChanged` to idle.
    void stopAtSafePoint();
    // For the model's own end, when the main queue will not run again: stops a running
    // deletion at its safe point and waits at most `msecs` for the item in hand, then ends
    // it here. An item still in hand past that counts as not deleted. False in that case.
    bool settleDeletion(int msecs);

Q_SIGNALS:
    void itemsChanged();
    void expandedChanged();
    void dropTargetedChanged();
    void deleteForeverChanged();
    void deletionChanged();
    void dragChanged();
    void questionChanged();

private:
    enum class Ask { host, no };
    void collect(FSNode* node, Ask ask);
    // The shape lock of the scan on screen, held while this part changes its tree.
    std::unique_lock<ShapeLock> holdShape() const;
    void performDelete();
    // What the background has done so far, shared with it.
    struct Run;
    // Ends `run` if it is still the deletion under way.
    void finishRun(const std::shared_ptr<Run>& run);
    // `processed`: how many of `items`, from the first, were worked on; the rest were never
    // touched (a stopped deletion).
    void finishDelete(const std::vector<FSNode*>& items, std::size_t processed, const std::vector<FailedDeletion>& failed,
                      bool forever);
    // Puts a failed item back: as it was, or as it is now on disk. Returns the bytes it lost.
    std::int64_t putBack(const FailedDeletion& failed);
    // Takes `node` out of the tree into the collector, the items it holds along with it.
    void take(FSNode* node, const ItemIdentity& identity);
    // Asks the disk about a collected item in the background; `checked` takes the answer.
    void checkLater(FSNode* node, const ItemIdentity& identity);
    void checked(FSNode* node, std::uint64_t ticket, const QString& refusal);
    // Why the item at `path` may not be deleted, as the notice says it, after looking at the
    // disk: a protected place, or no longer the item scanned. Empty when it may.
    static QString checkOnDisk(const std::string& path, const QString& name, const ItemIdentity& identity,
                               FileOperations& files);

    Scheduler& scheduler_;
    FileOperations& files_;
    CollectorHost& host_;
    std::vector<FSNode*> items_;
    // What each collected item was when its scan saw it: only that item is deleted.
    std::unordered_map<const FSNode*, ItemIdentity> identities_;
    // Collected items the disk has not answered for yet, each with the ticket of its question.
    std::unordered_map<const FSNode*, std::uint64_t> unchecked_;
    std::uint64_t checks_ = 0;
    bool expanded_ = false;
    bool dropTargeted_ = false;
    bool deleteForever_ = false;
    Deletion deletion_;
    std::optional<DragState> drag_;
    std::deque<CollectQuestion> questions_;
    std::shared_ptr<Cancellable> countdownWork_;
    std::shared_ptr<Run> run_;   // while running
    std::int64_t freeable_ = 0;
    // What deleting `items` would free, from the scan's record of files that share blocks:
    // memory only, no disk, so it is known at once.
    std::int64_t freedBy(const std::vector<FSNode*>& items) const;
};
