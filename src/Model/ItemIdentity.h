#pragma once
// What a collected item was when it was collected, and the check, just before it is
// deleted, that its path still leads to that very item.

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>

// The file an item's path named: the same device, inode and kind means the same item.
struct ItemIdentity {
    dev_t device = 0;   // full width
    ino_t inode = 0;
    mode_t type = 0;    // the S_IFMT bits of the mode

    bool operator==(const ItemIdentity&) const = default;

    // What `path` names now, without following a final link; nothing when it is gone.
    static std::optional<ItemIdentity> of(const std::string& path);
};

// An open descriptor, closed when it goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A collected item found again: the folder that holds it, reached from "/" one name at a
// time without following any link, and the item's name in it.
struct FoundItem {
    UniqueFd folder;
    std::string name;
};

// Walks `path` (absolute, without "." or "..") from "/" and checks that it still names
// the item of `identity`. Nothing when a folder on the way has become a link, or the item
// is gone or is another one now.
std::optional<FoundItem> findItem(const std::string& path, const ItemIdentity& identity);
