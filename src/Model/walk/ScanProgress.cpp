/*
 * Spreads the counters of a running walk over shards and sums them when asked. A walker brackets
 * the opening of a folder with `beginOpen` and `endOpen` and reports what it held with
 * `folderRead`. `poll`, `finish` and `stalled` visit the shards one after another, so a result may
 * mix moments slightly apart. No method holds two locks at once, so there is no locking order to
 * keep.
 */
#include "Model/walk/ScanProgress.h"

#include <tbb/task_arena.h>

#include <algorithm>
#include <functional>
#include <thread>

// A walker's thread index in the walk's arena; other threads (a test's) spread by identity.
ScanProgress::Shard& ScanProgress::shard()
{
    const int index = tbb::this_task_arena::current_thread_index();
    const std::size_t at = index >= 0 ? std::size_t(index) : std::hash<std::thread::id>()(std::this_thread::get_id());
    // Indices 1 and 17 both lead to shard 1, whose lock keeps the sums right.
    return shards_[at % shardCount];
}

ScanProgress::Poll ScanProgress::poll() const
{
    Poll poll;
    std::uint64_t newest = 0;
    for (const Shard& s : shards_) {
        std::lock_guard guard(s.lock);
        poll.items += s.items;
        poll.bytes += s.bytes;
        // 0 marks a shard that has recorded no folder yet; `folderRead` numbers from 1, so such a
        // shard never supplies the path.
        if (s.currentAt > newest) {
            newest = s.currentAt;
            poll.current = QString::fromUtf8(s.current);
        }
    }
    return poll;
}

ScanProgress::Finish ScanProgress::finish() const
{
    Finish finish;
    for (const Shard& s : shards_) {
        std::lock_guard guard(s.lock);
        finish.bytes += s.bytes;
    }
    std::lock_guard guard(unreadableLock_);
    finish.unreadable = unreadable_;
    return finish;
}

std::optional<QString> ScanProgress::stalled(double after, Clock::time_point now) const
{
    std::string path;
    Clock::time_point oldest = Clock::time_point::max();
    for (const Shard& s : shards_) {
        // The path is read under the shard's lock: its walker cannot change it before endOpen.
        std::lock_guard guard(s.lock);
        // With `after` at 5 and openings begun 3, 8 and 12 seconds ago, the first does not count
        // and the last is the one named.
        for (const InFlight& f : s.inFlight)
            if (f.start < oldest && std::chrono::duration<double>(now - f.start).count() > after) {
                oldest = f.start;
                path = *f.path;
            }
    }
    if (oldest == Clock::time_point::max())
        return std::nullopt;
    return QString::fromUtf8(path);
}

void ScanProgress::beginOpen(const std::string* path, Clock::time_point start)
{
    Shard& s = shard();
    std::lock_guard guard(s.lock);
    s.inFlight.push_back({path, start});
}

// Call it on the thread that called `beginOpen`, with the same pointer: the shard is chosen by
// thread, and the address is compared, not the text.
void ScanProgress::endOpen(const std::string* path)
{
    Shard& s = shard();
    std::lock_guard guard(s.lock);
    auto at = std::find_if(s.inFlight.begin(), s.inFlight.end(), [path](const InFlight& f) { return f.path == path; });
    // The order of the list does not matter, since `stalled` compares start times, so the last
    // entry fills the gap.
    if (at != s.inFlight.end()) {
        *at = s.inFlight.back();
        s.inFlight.pop_back();
    }
}

void ScanProgress::folderRead(std::int64_t entries, std::int64_t bytes, const std::string& path)
{
    const std::uint64_t order = foldersRead_.fetch_add(1, std::memory_order_relaxed) + 1;
    Shard& s = shard();
    std::lock_guard guard(s.lock);
    s.items += entries;
    s.bytes += bytes;
    s.current.assign(path);
    s.currentAt = order;
}

void ScanProgress::addUnreadable(const std::string& path, UnreadableFolder::Reason reason)
{
    std::lock_guard guard(unreadableLock_);
    ++unreadable_;
    unreadableFolders_.add({path, reason});
}

UnreadableFolders ScanProgress::unreadableFolders() const
{
    std::lock_guard guard(unreadableLock_);
    return unreadableFolders_;
}
