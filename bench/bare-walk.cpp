// The floor for a walk of a tree on this machine: two threads take folders from one shared
// stack, read each with getdents64 and call fstatat on every entry, and do nothing else
// (no tree, no hard-link set, no progress). bench/compare-scan times it next to the tools,
// so that their times can be read against what the kernel's lookups alone cost.
//
// usage: bare-walk PATH [THREADS]      prints the allocated bytes and the entries seen
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

class Walk {
public:
    explicit Walk(std::string root) { pending_.push_back(std::move(root)); }

    // Runs on each thread until the stack is empty and no thread can add to it.
    void run()
    {
        std::vector<char> buffer(1 << 16);
        std::string path;
        while (take(path)) {
            std::vector<std::string> folders;
            std::int64_t bytes = 0, entries = 0;
            if (const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
                ssize_t n;
                while ((n = ::getdents64(fd, buffer.data(), buffer.size())) > 0) {
                    for (ssize_t at = 0; at < n;) {
                        const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
                        at += entry->d_reclen;
                        const char* name = entry->d_name;
                        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                            continue;
                        struct stat st {};
                        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                            continue;
                        ++entries;
                        bytes += std::int64_t(st.st_blocks) * 512;
                        if (S_ISDIR(st.st_mode))
                            folders.push_back(path + '/' + name);
                    }
                }
                ::close(fd);
            }
            give(std::move(folders), bytes, entries);
        }
    }

    std::int64_t bytes() const { return bytes_; }
    std::int64_t entries() const { return entries_; }

private:
    bool take(std::string& path)
    {
        std::unique_lock lock(lock_);
        ready_.wait(lock, [this] { return !pending_.empty() || busy_ == 0; });
        if (pending_.empty())
            return false;
        path = std::move(pending_.back());
        pending_.pop_back();
        ++busy_;
        return true;
    }

    void give(std::vector<std::string> folders, std::int64_t bytes, std::int64_t entries)
    {
        {
            std::lock_guard lock(lock_);
            for (std::string& f : folders)
                pending_.push_back(std::move(f));
            bytes_ += bytes;
            entries_ += entries;
            --busy_;
        }
        ready_.notify_all();
    }

    std::mutex lock_;
    std::condition_variable ready_;
    std::vector<std::string> pending_;
    int busy_ = 0;
    std::int64_t bytes_ = 0, entries_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: bare-walk PATH [THREADS]\n");
        return 2;
    }
    const int threads = argc == 3 ? std::max(1, std::atoi(argv[2])) : 2;
    Walk walk(argv[1]);
    std::vector<std::thread> walkers;
    for (int i = 0; i < threads; ++i)
        walkers.emplace_back([&walk] { walk.run(); });
    for (std::thread& t : walkers)
        t.join();
    std::printf("%lld bytes, %lld entries\n", static_cast<long long>(walk.bytes()),
                static_cast<long long>(walk.entries()));
    return 0;
}
