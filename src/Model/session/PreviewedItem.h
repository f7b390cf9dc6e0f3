#pragma once
// The item the preview window shows, or nothing while it is closed: a node of the scan, or an
// item the scan folded into its folder's smaller objects, known by its path alone. A node
// that leaves the scan on screen for good closes it.

#include "Model/base/Observable.h"
#include "Model/deletion/Collector.h"
#include "Model/session/ItemActions.h"
#include "Model/session/Navigator.h"
#include "Model/tree/FSNode.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

// An item without a node: its path below the scan's root, its name and size as listed.
struct FoldedItem {
    std::string path;   // the file system's bytes
    QString name;
    std::int64_t size = 0;

    bool operator==(const FoldedItem&) const = default;
};

class PreviewedItem : public Observable {
    Q_OBJECT
public:
    PreviewedItem(const Navigator& navigator, const Collector& collector, QObject* parent = nullptr)
        : Observable(parent), navigator_(navigator), collector_(collector)
    {
    }

    FSNode* node() const { return node_; }
    // The folded item previewed, when it is one.
    const std::optional<FoldedItem>& folded() const { return folded_; }
    bool isOpen() const { return node_ || folded_; }
    // Previews `node` (hidden space has nothing to show); a null node closes the preview.
    void show(FSNode* node);
    // Previews a folded item by its path, which must lie below the scan's root; an empty path
    // closes the preview.
    void showPath(std::string path, QString name, std::int64_t size);
    // Opens the preview on the item in question, or closes it when it is open.
    void toggle();
    // Closes the preview on an item gone for good.
    void dropGone();

Q_SIGNALS:
    void changed();

private:
    // Whether `node` left the scan on screen for good: deleted, or replaced by a rescan of
    // its folder. A collected item is still the scan's until it is deleted.
    bool isGone(const FSNode* node) const;
    bool belowRoot(const std::string& path) const;

    const Navigator& navigator_;
    const Collector& collector_;
    FSNode* node_ = nullptr;
    std::optional<FoldedItem> folded_;
};
