#pragma once

#include "Model/base/DesktopServices.h"
#include "Model/base/Observable.h"
#include "Model/deletion/Collector.h"
#include "Model/walk/Duplicates.h"
#include "Model/walk/ScanResult.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Tools › Find Duplicates…: the files of the scan on screen whose contents are the same,
// read in the background on request, with progress in bytes, until done or cancelled.
// Each copy is offered for collecting only when the scan has it as a node of its own and it
// is still the very file the scan met (its inode); nothing is ever deleted from here.
class DuplicateSearch : public Observable {
    Q_OBJECT
public:
    enum class State { idle, running, done, cancelled };
    struct Copy {
        Duplicates::File file;
        FSNode* node = nullptr;   // null when it cannot be collected from the chart's tree
    };
    struct Group {
        std::int64_t size = 0;
        bool shared = false;
        std::vector<Copy> copies;
        std::int64_t waste() const { return shared ? 0 : size * std::int64_t(copies.size() - 1); }
    };

    DuplicateSearch(Scheduler& scheduler, const Collector& collector, std::function<std::shared_ptr<ScanResult>()> shownScan,
                    QObject* parent = nullptr);
    ~DuplicateSearch() override;

    State state() const { return state_; }
    // Reads the folder of the scan on screen; a search already running goes on.
    void start();
    void cancel();
    std::int64_t bytesRead() const { return progress_ ? progress_->bytesRead.load() : 0; }
    std::int64_t bytesToRead() const { return progress_ ? progress_->bytesToRead.load() : 0; }
    // Of the scan searched last, while it is still the one on screen; else none.
    const std::vector<Group>& groups() const;
    std::int32_t unreadable() const { return unreadable_; }
    std::int32_t changed() const { return changed_; }
    // Whether collecting `node` (a copy, or a folder holding copies) would take the last copy
    // of a group not collected yet: the content would be gone altogether, so the user must
    // confirm it.
    bool takesLastCopy(const FSNode* node) const { return emptiedBy(node) != nullptr; }
    // The question to ask before collecting `node`, when it takes the last copy of a group.
    std::optional<QString> questionBefore(const FSNode* node) const;

Q_SIGNALS:
    void stateChanged();
    void progressChanged();
    void groupsChanged();

private:
    // The first group every copy of which would be collected with `node`, at least one of
    // them in `node`; null when there is none.
    const Group* emptiedBy(const FSNode* node) const;
    void finished(const std::shared_ptr<ScanResult>& scan, Duplicates::Found found);

    Scheduler& scheduler_;
    const Collector& collector_;
    std::function<std::shared_ptr<ScanResult>()> shownScan_;
    State state_ = State::idle;
    std::shared_ptr<Duplicates::Progress> progress_;
    std::shared_ptr<Cancellable> ticking_;
    std::shared_ptr<ScanResult> searched_;
    std::vector<Group> groups_;
    std::int32_t unreadable_ = 0;
    std::int32_t changed_ = 0;
};
