#include "Model/deletion/Removal.h"

#include "Model/walk/Volumes.h"

#include <QCoreApplication>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <vector>

namespace {

QString quoted(const QString& name) { return QStringLiteral("“") + name + QStringLiteral("”"); }

// The item's name as the notice shows it; bytes that are not UTF-8 show as U+FFFD.
QString itemName(const std::string& path)
{
    return QString::fromUtf8(path.substr(path.find_last_of('/') + 1));
}

QString errorText(int error) { return QString::fromStdString(std::system_category().message(error)); }

// What a walk needs to know of one entry. The mount ID tells a bind mount of the same
// device from the folder it sits in, which the device number alone cannot.
struct Facts {
    dev_t device = 0;
    ino_t inode = 0;
    mode_t type = 0;
    std::optional<std::uint64_t> mountId;   // absent on kernels before 5.8
};

std::optional<Facts> factsAt(int folder, const char* name, int flags = 0)
{
    struct statx sx {};
    if (::statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | flags, STATX_TYPE | STATX_INO | STATX_MNT_ID, &sx)
        != 0)
        return std::nullopt;
    Facts f{makedev(sx.stx_dev_major, sx.stx_dev_minor), ino_t(sx.stx_ino), mode_t(sx.stx_mode & S_IFMT), std::nullopt};
    if (sx.stx_mask & STATX_MNT_ID)
        f.mountId = sx.stx_mnt_id;
    return f;
}

std::optional<Facts> factsOf(int fd) { return factsAt(fd, "", AT_EMPTY_PATH); }

bool sameMount(const Facts& a, const Facts& b)
{
    if (a.device != b.device)
        return false;
    return !a.mountId || !b.mountId || *a.mountId == *b.mountId;
}

bool sameFile(const Facts& a, const Facts& b) { return a.device == b.device && a.inode == b.inode; }

// The names in a folder, read completely before anything in it is removed.
std::optional<std::vector<std::string>> readNames(int fd)
{
    std::vector<std::string> names;
    std::vector<char> buffer(1 << 15);
    for (;;) {
        const ssize_t n = ::getdents64(fd, buffer.data(), buffer.size());
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return names;
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
            at += entry->d_reclen;
            const std::string_view name(entry->d_name);
            if (name != "." && name != "..")
                names.emplace_back(name);
        }
    }
}

// Removes one folder tree, depth first, without recursion and with a bounded number of
// open descriptors: the deepest folders are left through "..", checked to be the folder
// the walk came from.
class Walk {
public:
    Walk(const std::string& path, const Facts& mount) : path_(path), mount_(mount) {}

    std::optional<DeleteFailure> run(int folder, const std::string& name, const Facts& item)
    {
        if (item.type != S_IFDIR) {
            if (::unlinkat(folder, name.c_str(), 0) != 0)
                return DeleteFailure{quoted(itemName(path_)) + QStringLiteral(": ") + errorText(errno)};
            return std::nullopt;
        }
        if (enter(folder, name, item)) {
            while (!stack_.empty() && !stuck_)
                step(folder);
        }
        if (!reason_)
            return std::nullopt;
        return DeleteFailure{*reason_, touched_ ? DeleteFailure::Effect::partlyRemoved : DeleteFailure::Effect::untouched};
    }

private:
    // Folders nearer the item than this keep their descriptor while the walk is below them.
    static constexpr std::size_t keptOpen = 32;

    struct Entry {
        std::string name;
        Facts facts;
    };
    struct Frame {
        std::string name;             // in the folder above
        Facts facts;
        UniqueFd fd;                  // closed while the walk is deep below this folder
        std::vector<Entry> folders;   // subfolders not yet removed
        bool keep = false;            // something inside stays, so this folder stays too
    };

    void step(int itemFolder)
    {
        Frame& top = stack_.back();
        if (top.folders.empty()) {
            leave(itemFolder);
            return;
        }
        const Entry next = std::move(top.folders.back());
        top.folders.pop_back();
        const int fd = top.fd.get();
        if (!enter(fd, next.name, next.facts)) {
            stack_.back().keep = true;
            return;
        }
        if (stack_.size() > keptOpen)
            stack_[stack_.size() - 2].fd = UniqueFd();
    }

    // Opens a subfolder, checks it is the one listed and on the item's mount, removes the
    // files in it and remembers its subfolders.
    bool enter(int from, const std::string& name, const Facts& expected)
    {
        UniqueFd fd(::openat(from, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid()) {
            fail(errno, name);
            return false;
        }
        const std::optional<Facts> facts = factsOf(fd.get());
        if (!facts || !sameFile(*facts, expected)) {
            fail(QCoreApplication::translate("Removal", "“%1” changed while it was being removed").arg(itemName(path_)));
            return false;
        }
        if (!sameMount(*facts, mount_)) {
            fail(holdsMount(name));
            return false;
        }
        Frame frame{name, *facts, std::move(fd), {}, false};
        const auto names = readNames(frame.fd.get());
        if (!names) {
            fail(errno, name);
            frame.keep = true;
        }
        stack_.push_back(std::move(frame));
        if (names)
            clearFiles(*names);
        return true;
    }

    void clearFiles(const std::vector<std::string>& names)
    {
        Frame& frame = stack_.back();
        for (const std::string& name : names) {
            const std::optional<Facts> facts = factsAt(frame.fd.get(), name.c_str());
            if (!facts) {
                if (errno != ENOENT) {
                    fail(errno, name);
                    frame.keep = true;
                }
                continue;
            }
            if (!sameMount(*facts, mount_)) {
                fail(holdsMount(name));
                frame.keep = true;
            } else if (facts->type == S_IFDIR) {
                frame.folders.push_back({name, *facts});
            } else if (::unlinkat(frame.fd.get(), name.c_str(), 0) == 0) {
                touched_ = true;
            } else if (errno != ENOENT) {
                fail(errno, name);
                frame.keep = true;
            }
        }
    }

    // The folder on top is done: back to the folder above, and the folder goes unless
    // something in it stays.
    void leave(int itemFolder)
    {
        Frame done = std::move(stack_.back());
        stack_.pop_back();
        int above = itemFolder;
        if (!stack_.empty()) {
            Frame& parent = stack_.back();
            if (!parent.fd.valid() && !reopen(done, parent))
                return;
            above = parent.fd.get();
        }
        done.fd = UniqueFd();
        if (done.keep) {
            if (!stack_.empty())
                stack_.back().keep = true;
            return;
        }
        if (::unlinkat(above, done.name.c_str(), AT_REMOVEDIR) == 0) {
            touched_ = true;
            return;
        }
        fail(errno, done.name);
        if (!stack_.empty())
            stack_.back().keep = true;
    }

    bool reopen(const Frame& from, Frame& parent)
    {
        UniqueFd up(::openat(from.fd.get(), "..", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        const std::optional<Facts> facts = up.valid() ? factsOf(up.get()) : std::nullopt;
        if (!facts || !sameFile(*facts, parent.facts)) {
            fail(QCoreApplication::translate("Removal", "“%1” changed while it was being removed").arg(itemName(path_)));
            stuck_ = true;   // lost the way back up: nothing more is removed
            return false;
        }
        parent.fd = std::move(up);
        return true;
    }

    // The path of `name` in the folder on top of the stack; the item's own when the stack is
    // empty. Only for reasons.
    std::string pathOf(const std::string& name) const
    {
        if (stack_.empty())
            return path_;
        std::string path = path_;
        for (std::size_t i = 1; i < stack_.size(); ++i)
            path += '/' + stack_[i].name;
        return path + '/' + name;
    }

    QString holdsMount(const std::string& name) const
    {
        return QCoreApplication::translate("Removal", "“%1” holds the mount point %2").arg(itemName(path_), QString::fromUtf8(pathOf(name)));
    }

    void fail(int error, const std::string& name)
    {
        fail(quoted(itemName(path_)) + QStringLiteral(": ") + errorText(error) + QStringLiteral(" (")
             + QString::fromUtf8(pathOf(name)) + QStringLiteral(")"));
    }
    void fail(const QString& reason)
    {
        if (!reason_)
            reason_ = reason;
    }

    const std::string path_;
    const Facts mount_;   // the mount of the folder that holds the item
    std::vector<Frame> stack_;
    bool touched_ = false;
    bool stuck_ = false;
    std::optional<QString> reason_;
};

} // namespace

namespace Removal {

QString lostReason(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT)
        return errorText(ENOENT);
    return QCoreApplication::translate("Removal", "“%1” changed since the scan").arg(itemName(path));
}

std::optional<QString> mountReason(const std::string& path, const QByteArray& mountInfo)
{
    const QString item = QFile::decodeName(QByteArray::fromStdString(path));
    const QString below = item + QLatin1Char('/');
    for (const Volumes::Mount& m : Volumes::parseMountInfo(mountInfo)) {
        if (m.mountPoint == item)
            return QCoreApplication::translate("Removal", "“%1” is a mount point").arg(itemName(path));
    }
    for (const Volumes::Mount& m : Volumes::parseMountInfo(mountInfo)) {
        if (m.mountPoint.startsWith(below))
            return QCoreApplication::translate("Removal", "“%1” holds the mount point %2").arg(itemName(path), m.mountPoint);
    }
    return std::nullopt;
}

std::optional<DeleteFailure> refuse(const std::string& path, const ItemIdentity& identity)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return DeleteFailure{QCoreApplication::translate("Removal", "the mount table could not be read")};
    if (auto reason = mountReason(path, table.readAll()))
        return DeleteFailure{*reason};
    if (!findItem(path, identity))
        return DeleteFailure{lostReason(path)};
    return std::nullopt;
}

std::optional<DeleteFailure> removeFound(const FoundItem& item, const std::string& path)
{
    const std::optional<Facts> facts = factsAt(item.folder.get(), item.name.c_str());
    const std::optional<Facts> folder = factsOf(item.folder.get());
    if (!facts || !folder)
        return DeleteFailure{lostReason(path)};
    if (!sameMount(*facts, *folder))
        return DeleteFailure{QCoreApplication::translate("Removal", "“%1” is a mount point").arg(itemName(path))};
    return Walk(path, *folder).run(item.folder.get(), item.name, *facts);
}

std::optional<DeleteFailure> removeItem(const std::string& path, const ItemIdentity& identity)
{
    if (auto refused = refuse(path, identity))
        return refused;
    const std::optional<FoundItem> item = findItem(path, identity);
    if (!item)
        return DeleteFailure{lostReason(path)};
    return removeFound(*item, path);
}

} // namespace Removal
