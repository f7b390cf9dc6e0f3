#pragma once
// The file system operations a deletion asks for; src/Platform implements them for Linux.

#include "Model/deletion/ItemIdentity.h"
#include "Model/deletion/Removal.h"

#include <optional>
#include <string>

// Deleting items; both run on a background thread. Each acts only on the item that was
// collected (`identity`, recorded then) and never on one that is or holds a mount point.
class FileOperations {
public:
    virtual ~FileOperations() = default;
    virtual std::optional<DeleteFailure> moveToTrash(const std::string& path, const ItemIdentity& identity) = 0;
    virtual std::optional<DeleteFailure> remove(const std::string& path, const ItemIdentity& identity) = 0;
    // Whether `path` still names the item of `identity`, checked when it is collected.
    virtual ItemIdentity::Found find(const std::string& path, const ItemIdentity& identity) { return identity.at(path); }
};
