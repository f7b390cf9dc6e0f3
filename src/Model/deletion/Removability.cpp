#include "Model/deletion/Removability.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace Removability {

namespace {

QString ownerName(uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd entry{}, *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QCoreApplication::translate("Removability", "user %1", "an owner without a name: its number").arg(uid);
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// An item the user cannot even look at: a folder on its way is closed to them, and only its
// owner reaches the item.
std::optional<QString> closedOnTheWay(const std::string& path, const QString& name)
{
    for (std::string folder = folderOf(path); folder != "/"; folder = folderOf(folder)) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) == 0 && ::faccessat(AT_FDCWD, folder.c_str(), X_OK, AT_EACCESS) != 0 && errno == EACCES)
            return QCoreApplication::translate("Removability", "“%1” cannot be deleted by you: its folder “%2” is owned by %3 and closed to you")
                .arg(name, QFile::decodeName(QByteArray::fromStdString(folder.substr(folder.find_last_of('/') + 1))), ownerName(st.st_uid));
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> refusal(const std::string& path, const QString& name)
{
    const std::string folder = folderOf(path);
    struct stat item {}, parent {};
    if (::lstat(path.c_str(), &item) != 0)
        return errno == EACCES ? closedOnTheWay(path, name) : std::nullopt;
    if (::stat(folder.c_str(), &parent) != 0)
        return std::nullopt;
    const uid_t me = ::geteuid();
    // Only a refusal by rights: a read-only volume or another fault is told by the removal itself.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0 && errno == EACCES) {
        if (item.st_uid != me)
            return QCoreApplication::translate("Removability", "“%1” cannot be deleted by you: it is owned by %2").arg(name, ownerName(item.st_uid));
        return QCoreApplication::translate("Removability", "“%1” cannot be deleted by you: its folder is owned by %2").arg(name, ownerName(parent.st_uid));
    }
    // In a sticky folder only the item's owner, the folder's owner or root removes it.
    if ((parent.st_mode & S_ISVTX) && me != 0 && item.st_uid != me && parent.st_uid != me)
        return QCoreApplication::translate("Removability", "“%1” cannot be deleted by you: it is owned by %2 in a folder where only owners delete")
            .arg(name, ownerName(item.st_uid));
    return std::nullopt;
}

} // namespace Removability
