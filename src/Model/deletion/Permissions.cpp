/*
 * Decides whether a path is barred from deletion by comparing its text with fixed tables and with
 * places looked up at run time. A Places value is filled first, with or without the user's
 * folders, and isProtected then tests it against exact matches before prefixes. No test resolves
 * links or normalizes the path, so another spelling of a protected place does not match.
 */
#include "Model/deletion/Permissions.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <climits>
#include <unistd.h>

namespace Permissions {

namespace {

// Matches the folder itself only: "/home" is protected by this table, "/home/ann" is not.
const char* const kExactPaths[] = {
    "/", "/Users", "/Applications", "/Library", "/System", "/private", "/usr", "/bin", "/sbin",
    "/opt", "/cores",
    // The Linux system folders.
    "/home", "/root", "/boot", "/etc", "/var", "/srv", "/lib", "/lib32", "/lib64", "/libx32",
    "/proc", "/sys", "/dev", "/run", "/tmp", "/mnt", "/media", "/snap", "/lost+found",
};

// Appended to the home path, so each needs its leading slash.
const char* const kHomeFolders[] = {
    "/Library", "/Desktop", "/Documents", "/Downloads", "/Pictures", "/Movies", "/Music",
    "/.config", "/.local", "/.local/share",
};

// The trailing slash limits a match to what lies inside: "/etc/fstab" matches "/etc/", but "/etc"
// and "/etcetera" do not.
const char* const kPrefixes[] = {
    "/System/", "/bin/", "/sbin/", "/private/var/db/", "/private/var/vm/", "/Library/Apple/",
    "/private/etc/", "/private/var/root/",
    "/boot/", "/etc/", "/proc/", "/sys/", "/dev/", "/lib/", "/lib64/", "/var/lib/dpkg/",
    "/var/lib/rpm/",
};

bool startsWith(const QString& path, const char* prefix)
{
    return path.startsWith(QLatin1String(prefix));
}

QString executablePath()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminator and cuts silently, so a result that fills the buffer may be
    // incomplete and counts as unknown.
    if (n <= 0 || n >= ssize_t(sizeof buffer))
        return {};
    return QFile::decodeName(QByteArray(buffer, n));
}

} // namespace

Places Places::withoutUserFolders()
{
    Places places;
    places.home = QDir::homePath();
    places.executable = executablePath();
    return places;
}

Places Places::current()
{
    Places places = withoutUserFolders();
    for (auto location : {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation,
                          QStandardPaths::DownloadLocation, QStandardPaths::MusicLocation,
                          QStandardPaths::PicturesLocation, QStandardPaths::MoviesLocation,
                          QStandardPaths::PublicShareLocation, QStandardPaths::TemplatesLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty())
            places.userFolders.append(folder);
    }
    return places;
}

bool isProtected(const QString& path, const Places& places)
{
    for (const char* exact : kExactPaths) {
        if (path == QLatin1String(exact))
            return true;
    }
    if (!places.home.isEmpty()) {
        if (path == places.home)
            return true;
        for (const char* folder : kHomeFolders) {
            if (path == places.home + QLatin1String(folder))
                return true;
        }
    }
    if (places.userFolders.contains(path))
        return true;
    for (const char* prefix : kPrefixes) {
        if (startsWith(path, prefix))
            return true;
    }
    // Mounted media live under /run/media; the rest of /run is the system's.
    if (startsWith(path, "/run/") && !startsWith(path, "/run/media/"))
        return true;
    // "/usr/local" itself lacks the final slash and stays protected; "/usr/local/bin" passes.
    if (startsWith(path, "/usr/") && !startsWith(path, "/usr/local/"))
        return true;
    // An unknown executable is empty and must not match an empty path.
    return !places.executable.isEmpty() && path == places.executable;
}

bool isProtected(const QString& path)
{
    // Looks up all places again on every call; the other overload reuses a Places already filled.
    return isProtected(path, Places::current());
}

bool hasFullDiskAccess()
{
    return true;
}

void openFullDiskAccessSettings()
{
}

}
