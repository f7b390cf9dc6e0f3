#include "Model/deletion/ItemIdentity.h"

#include "Model/tree/FSNode.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace {

ItemIdentity identityOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino, S_ISDIR(st.st_mode), std::nullopt};
}

} // namespace

bool ItemIdentity::matches(const struct stat& st) const
{
    if (st.st_dev != device || st.st_ino != inode || S_ISDIR(st.st_mode) != folder)
        return false;
    if (!size)
        return true;
    const std::int64_t now = size->apparent ? std::int64_t(st.st_size) : std::int64_t(st.st_blocks) * 512;
    return now == size->bytes;
}

std::optional<ItemIdentity> ItemIdentity::of(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    return identityOf(st);
}

std::optional<ItemIdentity> ItemIdentity::scanned(const FSNode& node, const FSTree& tree, bool apparentSizes)
{
    if (!tree.device() || node.inode() == 0 || node.kind() == FSNode::Kind::hidden)
        return std::nullopt;
    ItemIdentity identity{dev_t(*tree.device()), ino_t(node.inode()), node.isDir(), std::nullopt};
    if (!node.isDir() && !node.extraLink())
        identity.size = Size{node.size(), apparentSizes};
    return identity;
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

UniqueFd::~UniqueFd()
{
    if (fd_ >= 0)
        ::close(fd_);
}

namespace {

// Where a walk of a path from "/", one name at a time and following no link, got to: the
// folder holding the last name and what that name is, or the errno that stopped it.
struct Reached {
    UniqueFd folder;
    std::string name;
    struct stat st {};
    int error = 0;
};

Reached reach(const std::string& path)
{
    Reached r;
    if (path.empty() || path.front() != '/') {
        r.error = EINVAL;
        return r;
    }
    // O_PATH: only a handle to look names up in, so a folder the user may search but not
    // read is still passed; O_NOFOLLOW makes a folder that became a link fail here.
    constexpr int flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    r.folder = UniqueFd(::open("/", flags));
    if (!r.folder.valid()) {
        r.error = errno;
        return r;
    }
    const std::size_t lastSlash = path.find_last_of('/');
    std::string_view rest = std::string_view(path).substr(1, lastSlash == 0 ? 0 : lastSlash - 1);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string name(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (name.empty() || name == "." || name == "..") {
            r.error = EINVAL;
            return r;
        }
        UniqueFd next(::openat(r.folder.get(), name.c_str(), flags));
        if (!next.valid()) {
            r.error = errno;
            return r;
        }
        r.folder = std::move(next);
    }
    r.name = path.substr(lastSlash + 1);
    if (r.name.empty() || r.name == "." || r.name == "..")
        r.error = EINVAL;
    else if (::fstatat(r.folder.get(), r.name.c_str(), &r.st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
        r.error = errno;
    return r;
}

} // namespace

ItemIdentity::Found ItemIdentity::at(const std::string& path) const
{
    // Looked up as deleting will look it up: a folder on the way that is a link now leads
    // somewhere the scan did not see.
    const Reached r = reach(path);
    if (r.error)
        return r.error == ENOENT || r.error == ENOTDIR || r.error == ELOOP ? Found::gone : Found::changed;
    return matches(r.st) ? Found::same : Found::changed;
}

std::optional<FoundItem> findItem(const std::string& path, const ItemIdentity& identity)
{
    Reached r = reach(path);
    if (r.error || !identity.matches(r.st))
        return std::nullopt;
    return FoundItem{std::move(r.folder), std::move(r.name)};
}
