#pragma once
// The item the preview window shows, or nothing while it is closed; an item that leaves the
// scan on screen for good closes it.

#include "Model/base/Observable.h"
#include "Model/deletion/Collector.h"
#include "Model/session/ItemActions.h"
#include "Model/session/Navigator.h"
#include "Model/tree/FSNode.h"

class PreviewedItem : public Observable {
    Q_OBJECT
public:
    PreviewedItem(const Navigator& navigator, const Collector& collector, QObject* parent = nullptr)
        : Observable(parent), navigator_(navigator), collector_(collector)
    {
    }

    FSNode* node() const { return node_; }
    // Previews `node` (hidden space has nothing to show); a null node closes the preview.
    void show(FSNode* node);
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

    const Navigator& navigator_;
    const Collector& collector_;
    FSNode* node_ = nullptr;
};
