#pragma once
// Walking one folder of the scan on screen again while its map stays up, and putting what
// the walk found in place of the folder's old subtree.

#include "Model/tree/FSNode.h"
#include "Model/tree/Subtrees.h"
#include "Model/base/Observable.h"
#include "Model/walk/Scanner.h"
#include "Model/session/Services.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FolderRefresh : public Observable {
    Q_OBJECT
public:
    // The walk under way, as the progress line shows it.
    struct Running {
        FSNode* folder = nullptr;            // in the tree on screen
        std::shared_ptr<Scanner> scanner;    // compared by identity
        std::int64_t items = 0;
        bool operator==(const Running&) const = default;
    };
    // What the walk found, handed to `finished` on the main thread.
    struct Walked {
        FSNode* folder = nullptr;
        Scanner::Walked walk;
        std::optional<std::vector<VolumeInfo>> listed;   // read after the walk, when asked for
    };
    using Finished = std::function<void(Walked)>;
    // Work on a finished walk's tree that `finished` needs, done on the walk's thread.
    using Prepare = std::function<void(const Scanner&, Walked&)>;

    explicit FolderRefresh(Scheduler& scheduler, QObject* parent = nullptr);
    ~FolderRefresh() override;

    const std::optional<Running>& running() const { return running_; }
    // Walks `folder` of the tree `scan` again on a background thread by `rules`, the scan's
    // own, counting no hard link the scan counted outside the folder; `listVolumes`, when
    // given, is read right after the walk; `prepare`, when given, runs on the walk's thread
    // after a walk that finished. `finished` runs on the main thread unless the walk was
    // cancelled first. One walk at a time: the caller checks `running`.
    void start(FSNode* folder, const FSTree& scan, const ScanRules& rules,
               std::function<std::vector<VolumeInfo>()> listVolumes, Finished finished, Prepare prepare = nullptr);
    // Walks the scan's `root` again as a whole new scan by `rules`, every hard link counted
    // afresh; `prepare` runs on the walk's thread after a walk that finished.
    void startWhole(FSNode* root, const ScanRules& rules, std::function<std::vector<VolumeInfo>()> listVolumes,
                    Prepare prepare, Finished finished);
    // Stops the walk; the old subtree stays as it was.
    void cancel();

Q_SIGNALS:
    void runningChanged();

private:
    void run(FSNode* folder, std::shared_ptr<Scanner> scanner, std::function<std::vector<VolumeInfo>()> listVolumes,
             Prepare prepare, Finished finished);
    void poll();
    void stop();

    Scheduler& scheduler_;
    std::optional<Running> running_;
    std::shared_ptr<Cancellable> pollTimer_;
};

// The node at the same place below `fresh` as `node` is below `old` (matched by name, level
// by level); `node` itself when it lies outside `old`; null when the new walk has no such item.
FSNode* counterpart(FSNode* node, const FSNode* old, FSNode* fresh);


