#pragma once
// The store's index as the holder of its lock reads it: rebuilt from the scan files when it
// is damaged or missing beside them, tidied of what killed saves left, and changed only
// while the lock is held.

#include "Model/store/StoreFiles.h"
#include "Model/store/StoreIndex.h"

#include <QString>

#include <cstddef>
#include <functional>

namespace LockedIndex {

// The index as the lock holder sees it. An index that is not JSON at all is kept aside
// for a look and rebuilt from the scan files, and so is a missing one beside scan files:
// either would otherwise list nothing while every scan is still there. An index that is
// there but cannot be read fails, so that no write replaces it with a shorter list.
struct Locked {
    StoreIndex::Stored stored;
    int recovered = 0;
    bool asStored = false;   // read as it was on disk, not rebuilt
    StoreFiles::Failure failure;
};

// Reads the index of `folder`, `decoded` entries of it at most, under a lock already held.
Locked readLocked(const QString& folder, std::size_t decoded = std::size_t(-1));

// What runs that were killed mid-save leave behind: temporaries nobody is writing, and
// scan files that no entry names (a save killed between its two renames). Runs under the
// lock, so no save of this store is between its renames; nothing else is touched. The
// count of files removed.
int tidy(const QString& folder, const StoreIndex::Stored& stored);

// Runs `change` on the index as read under the lock, which it holds until `change` is done:
// every change of the index goes through here.
StoreFiles::Failure underLock(const QString& dir, const std::function<StoreFiles::Failure(StoreIndex::Stored&)>& change);

} // namespace LockedIndex
