/*
 * Records which file a path names and checks later that the path still leads to it. An identity
 * comes from the disk through of, or from a scanned node through scanned, which can add a size.
 * findItem walks down to the item's folder and returns an open handle with the name, so the caller
 * need not resolve the path again.
 */
#include "Model/ItemIdentity.h"

#include "Model/FSNode.h"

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
    // st_blocks counts units of 512 bytes, so 8 blocks are 4096 bytes, even for a file whose
    // apparent size is 100.
    const std::int64_t now = size->apparent ? std::int64_t(st.st_size) : std::int64_t(st.st_blocks) * 512;
    return now == size->bytes;
}

ItemIdentity::Found ItemIdentity::at(const std::string& path) const
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Found::gone : Found::changed;
    return matches(st) ? Found::same : Found::changed;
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
    // Folders and extra links get no size, so matches compares just device, inode and kind for
    // them.
    if (!node.isDir() && !node.extraLink())
        identity.size = Size{node.size(), apparentSizes};
    return identity;
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        // Taking the descriptor leaves -1 behind, so it is closed once.
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

UniqueFd::~UniqueFd()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<FoundItem> findItem(const std::string& path, const ItemIdentity& identity)
{
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    // O_PATH: only a handle to look names up in, so a folder the user may search but not
    // read is still passed; O_NOFOLLOW makes a folder that became a link fail here.
    constexpr int flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    UniqueFd folder(::open("/", flags));
    if (!folder.valid())
        return std::nullopt;

    const std::size_t lastSlash = path.find_last_of('/');
    // The folders between the first and last slash: "/a/b/c" gives "a/b", and "/c" gives nothing,
    // so the loop is skipped and "/" is the folder.
    std::string_view rest = std::string_view(path).substr(1, lastSlash == 0 ? 0 : lastSlash - 1);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string name(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (name.empty() || name == "." || name == "..")
            return std::nullopt;
        // Opening from the previous handle applies O_NOFOLLOW to every folder on the way, not just
        // the last.
        UniqueFd next(::openat(folder.get(), name.c_str(), flags));
        if (!next.valid())
            return std::nullopt;
        folder = std::move(next);
    }

    std::string name = path.substr(lastSlash + 1);
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    struct stat st {};
    if (::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
        return std::nullopt;
    if (!identity.matches(st))
        return std::nullopt;
    return FoundItem{std::move(folder), std::move(name)};
}
