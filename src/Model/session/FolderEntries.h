#pragma once
// A folder of the scan on screen as the disk holds it now: the entries a list shows (its
// small items, or all of them), each with its node when the tree has one, or known only by
// its name when the scan folded it into "smaller objects". Read in the background when asked
// for (the tree keeps sizes, not names of folded items, dates or link counts); the window
// never waits for it.

#include "Model/base/Observable.h"
#include "Model/walk/FolderListing.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class AppModel;
class FSNode;
class ScanResult;

struct FolderEntry {
    FSNode* node = nullptr;   // null for an item the scan folded
    std::string rawName;      // the file system's bytes
    QString name;
    // The node's size; a folded item's as the scan's rules measure it now.
    std::int64_t size = 0;
    // As the disk says now; nothing while it is read, when it is gone, or for hidden space.
    std::optional<NameWalk::Examined> now;
    // Modified after the scan's date, or gone since.
    bool changed = false;
};

struct FolderEntries {
    std::vector<FolderEntry> entries;   // largest first, equal sizes by name
    std::int32_t changed = 0;
    std::int32_t folded = 0;
    // The disk was read: false for an import, a folder that cannot be read now, or before
    // the read ended.
    bool fromDisk = false;
};

// Joins what the tree holds with what the disk holds now. `listed`: the nodes of `folder`
// the list shows; every other child with a node is left out, and so is what `collected` holds.
// Disk entries without a node are the folded items. `scanDate`: seconds since 1970.
FolderEntries joinEntries(const FSNode& folder, std::span<FSNode* const> listed,
                          const std::optional<std::vector<FolderListing::Entry>>& disk, bool apparentSizes,
                          std::int64_t scanDate, std::span<FSNode* const> collected);

// One list's read of a folder of the scan on screen. A newer `read` replaces an older one; a
// change of the tree meanwhile reads again, so the nodes are always of the tree on screen.
class FolderEntriesRead : public Observable {
    Q_OBJECT
public:
    explicit FolderEntriesRead(AppModel& model, QObject* parent = nullptr);
    ~FolderEntriesRead() override;

    // Lists `listed` (nodes of `folder`) at once, then reads the disk for what it says of
    // them and for the folded items.
    void read(FSNode* folder, std::vector<FSNode*> listed);
    void stop();

    FSNode* folder() const { return folder_; }
    bool reading() const { return reading_; }
    const FolderEntries& entries() const { return *entries_; }
    std::shared_ptr<const FolderEntries> shared() const { return entries_; }

Q_SIGNALS:
    void folderChanged();
    void readingChanged();
    void entriesChanged();

private:
    void start();

    AppModel& model_;
    FSNode* folder_ = nullptr;
    std::vector<FSNode*> listed_;
    bool reading_ = false;
    std::shared_ptr<const FolderEntries> entries_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    int generation_ = 0;
};
