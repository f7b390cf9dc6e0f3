#include "Platform/TrashFiles.h"

#include <gio/gio.h>

// After GIO, whose headers use a member named as one of Qt's keywords.
#include <QCoreApplication>

#include <memory>

namespace {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

QString itemName(const std::string& path)
{
    return QString::fromUtf8(path.substr(path.find_last_of('/') + 1));
}

} // namespace

std::optional<DeleteFailure> TrashFiles::moveToTrash(const std::string& path, const ItemIdentity& identity)
{
    if (auto refused = Removal::refuse(path, identity))
        return refused;
    // GIO takes the path's own bytes, so a name that is not UTF-8 is trashed as it is. It
    // only ever renames: an item it cannot rename into a trash folder on its own volume
    // (a volume without one, a bind mount) fails instead of being copied.
    const std::unique_ptr<GFile, ObjectUnref> file(g_file_new_for_path(path.c_str()));
    GError* raw = nullptr;
    if (g_file_trash(file.get(), nullptr, &raw))
        return std::nullopt;
    const std::unique_ptr<GError, ErrorFree> error(raw);
    const QString why = error ? QString::fromUtf8(error->message) : QCoreApplication::translate("TrashFiles", "unknown error");
    return DeleteFailure{QCoreApplication::translate("TrashFiles", "“%1” could not be moved to the Trash: %2").arg(itemName(path), why)};
}

std::optional<DeleteFailure> TrashFiles::remove(const std::string& path, const ItemIdentity& identity)
{
    return Removal::removeItem(path, identity);
}
