#pragma once
// Whether the user could remove an item themselves, as the kernel would decide: write and
// search rights on its folder, and in a folder with the sticky bit (/tmp) the item's or the
// folder's ownership. A scan made as administrator shows items the user cannot remove; the
// collector refuses them before any countdown, with the reason.

#include <QString>

#include <optional>
#include <string>

namespace Removability {

// Why the item at `path` (its bytes), called `name`, cannot be removed by this process's
// user; nothing when it can, or when it is not there to ask about (the identity check says so).
std::optional<QString> refusal(const std::string& path, const QString& name);

} // namespace Removability
