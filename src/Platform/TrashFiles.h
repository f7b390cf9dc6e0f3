#pragma once

#include "Model/deletion/FileOperations.h"

// Moving to the freedesktop.org Trash through GIO and removing for good. An item on another
// volume goes to that volume's own trash folder or is refused; it is never copied.
class TrashFiles : public FileOperations {
public:
    std::optional<DeleteFailure> moveToTrash(const std::string& path, const ItemIdentity& identity) override;
    std::optional<DeleteFailure> remove(const std::string& path, const ItemIdentity& identity) override;
};
