#pragma once
// Deleting a collected item for good, and the checks every deletion makes first: an item
// that is or holds a mount point is left alone, and so is one that changed since the scan.

#include "Model/deletion/ItemIdentity.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

// Why an item was not deleted, and whether anything of it is gone all the same.
struct DeleteFailure {
    enum class Effect {
        untouched,      // refused or failed before anything was removed: the item is as scanned
        partlyRemoved,  // some of it is gone: its size on disk is no longer the scanned one
    };
    QString reason;
    Effect effect = Effect::untouched;
};

namespace Removal {

// "“name” is a mount point" or "“name” holds the mount point /path" when a mount of the
// table (the text of /proc/self/mountinfo) sits at `path` or below it.
std::optional<QString> mountReason(const std::string& path, const QByteArray& mountInfo);

// Why the item collected at `path` is not there as it was: gone, or changed since the scan.
QString lostReason(const std::string& path);

// The checks made before an item is touched, in this order: no mount at or below it (as
// the live mount table says), and its path still leads to the item of `identity`.
std::optional<DeleteFailure> refuse(const std::string& path, const ItemIdentity& identity);

// Removes the item at `path` and everything in it for good, after `refuse`. The walk goes
// through descriptors relative to the verified folder above the item, never follows a
// link, never enters a folder on another mount (the second guard against mounts) and has
// no depth limit. A part that cannot be removed stays, and so do the folders above it.
std::optional<DeleteFailure> removeItem(const std::string& path, const ItemIdentity& identity);

// The walk of `removeItem` alone, on an item already found; for tests of the walk's own
// guard. `path` only names the item in the reasons.
std::optional<DeleteFailure> removeFound(const FoundItem& item, const std::string& path);

} // namespace Removal
