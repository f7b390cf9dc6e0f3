#pragma once
// The route of one walker through the tree: the folders from the walk's root down to the one
// it is in, with their identities and the descriptors their subfolders are opened through.
// Only the walk (Scanner.cpp) uses it.

#include "Model/walk/Scanner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace WalkRoute {

// Links that replaced a folder since it was examined are not followed.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;

inline bool outOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

} // namespace WalkRoute

// The folders from the walk's root down to the one a walker is in: their path, their
// identities (a folder met again below itself is a bind-mount loop) and the descriptors
// their subfolders are opened through. When the process runs out of descriptors, a walker
// closes those it opened itself and later opens a folder again from the nearest one still
// open, one name at a time, checking that it is still the same folder.
class Scanner::Route {
public:
    explicit Route(std::string root) : path_(std::move(root)) {}

    // A route for a parallel branch: the folders so far are shared, and their descriptors
    // stay with the walker that opened them.
    Route branch() const
    {
        Route r(path_);
        r.steps_ = steps_;
        for (Step& s : r.steps_)
            s.hold = Hold::borrowed;
        return r;
    }

    const std::string& path() const { return path_; }
    bool atRoot() const { return steps_.empty(); }

    WalkSink::Stream* stream = nullptr;   // where this walker reports its entries, if anywhere

    bool contains(LinkKey id) const
    {
        const std::size_t scanned = std::min(steps_.size(), hashedFrom);
        for (std::size_t i = 0; i < scanned; ++i)
            if (steps_[i].id == id)
                return true;
        return !deep_.empty() && deep_.contains(id);
    }

    // The path of the last folder's subfolder `name`, about to be opened.
    void extend(std::string_view name)
    {
        if (path_.back() != '/')
            path_ += '/';
        nameAt_ = path_.size();
        path_ += name;
    }
    void retract() { path_.resize(steps_.empty() ? path_.size() : steps_.back().end); }

    // The folder at the path, opened as `fd`, becomes the last one.
    void enter(int fd, LinkKey id)
    {
        steps_.push_back({fd, steps_.empty() ? Hold::pinned : Hold::own, nameAt_, path_.size(), id});
        if (steps_.size() > hashedFrom)
            deep_.insert(id);
    }
    void leave()
    {
        const Step& s = steps_.back();
        if (s.fd >= 0 && s.hold != Hold::borrowed)
            ::close(s.fd);
        if (steps_.size() > hashedFrom)
            deep_.erase(s.id);
        steps_.pop_back();
        retract();
    }

    // Opens the subfolder named by the path below the last folder.
    int openLast(int& error)
    {
        if (steps_.empty())   // the root: a link given as the root is followed
            return openAt(AT_FDCWD, path_.c_str(), WalkRoute::folderFlags & ~O_NOFOLLOW, none, error);
        const int parent = descriptor(steps_.size() - 1, error);
        return parent < 0 ? -1 : openAt(parent, path_.c_str() + nameAt_, WalkRoute::folderFlags, steps_.size() - 1, error);
    }
    // The last folder's subfolders are all open: its descriptor can go.
    void closeLast()
    {
        Step& s = steps_.back();
        if (s.hold == Hold::own && s.fd >= 0) {
            ::close(s.fd);
            s.fd = -1;
        }
    }

private:
    // own: opened by this walker; pinned: the walk's root, never given back; borrowed: a
    // folder shared with other walkers.
    enum class Hold : std::uint8_t { own, pinned, borrowed };
    struct Step {
        int fd;
        Hold hold;
        std::size_t nameAt, end;   // its name within the path
        LinkKey id;
    };
    static constexpr std::size_t none = std::size_t(-1);
    // Ancestors up to this depth are compared one by one, deeper ones through a set, so a
    // very deep tree costs no quadratic time.
    static constexpr std::size_t hashedFrom = 64;

    // The descriptor of step i, opened again when it was given back.
    int descriptor(std::size_t i, int& error)
    {
        if (steps_[i].fd >= 0)
            return steps_[i].fd;
        std::size_t open = i;
        while (steps_[open].fd < 0)
            --open;   // the first step is never given back
        int fd = steps_[open].fd;
        for (std::size_t k = open + 1; k <= i; ++k) {
            const Step& s = steps_[k];
            const std::string name = path_.substr(s.nameAt, s.end - s.nameAt);
            const int next = openAt(fd, name.c_str(), WalkRoute::folderFlags, open, error);
            if (k > open + 1)
                ::close(fd);
            struct stat st {};
            if (next >= 0 && (::fstat(next, &st) != 0 || LinkKey{st.st_dev, st.st_ino} != s.id)) {
                ::close(next);
                error = ENOENT;   // renamed or replaced since it was read
                return -1;
            }
            if (next < 0)
                return -1;
            fd = next;
        }
        steps_[i].fd = fd;
        return fd;
    }

    // Out of descriptors, gives back those of its own that it can spare (all but step
    // `keep`), then waits a little for other walkers to close theirs.
    int openAt(int dirFd, const char* name, int flags, std::size_t keep, int& error)
    {
        for (int waits = 0;;) {
            const int fd = ::openat(dirFd, name, flags);
            if (fd >= 0)
                return fd;
            error = errno;
            if (!WalkRoute::outOfDescriptors(error))
                return -1;
            if (release(keep))
                continue;
            if (waits == maxWaits)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(1 << std::min(waits++, 5)));
        }
    }
    static constexpr int maxWaits = 12;   // about a quarter of a second

    bool release(std::size_t keep)
    {
        bool released = false;
        for (std::size_t i = 0; i < steps_.size(); ++i)
            if (i != keep && steps_[i].hold == Hold::own && steps_[i].fd >= 0) {
                ::close(steps_[i].fd);
                steps_[i].fd = -1;
                released = true;
            }
        return released;
    }

    std::string path_;
    std::size_t nameAt_ = 0;
    std::vector<Step> steps_;
    std::unordered_set<LinkKey, LinkHash> deep_;   // the ids of steps beyond hashedFrom
};
