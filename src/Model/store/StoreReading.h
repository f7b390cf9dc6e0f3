#pragma once
// Reading one scan file of the store folder: opened only when it is a regular file of a
// plausible size, then decoded whole or mapped for one pass (ScanStore::OnePass).

#include "Model/store/ScanStore.h"

#include <QString>

namespace StoreReading {

// The tree in the file `name` of `folder`, or why it cannot be had, as a row says it.
ScanStore::Loaded readScanFile(const QString& folder, const QString& name);
// The same file mapped for one reading from start to end; its records are not read here.
ScanStore::Streamed streamScanFile(const QString& folder, const QString& name);

} // namespace StoreReading
