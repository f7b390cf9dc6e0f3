#pragma once

#include "Model/walk/Unreadable.h"

#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The counters a running walk shares with the model. Walkers on different threads write to
// different shards, each under its own lock, so they never wait for one another; a poll
// takes every shard's lock in turn and sums. No lock is held across a file-system call.
class ScanProgress {
public:
    using Clock = std::chrono::steady_clock;

    struct Poll { std::int64_t items = 0; std::int64_t bytes = 0; QString current; };
    struct Finish { std::int64_t bytes = 0; std::int64_t unreadable = 0; };

    Poll poll() const;
    Finish finish() const;
    void cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
    // The folder whose opening has hung longest, once it has hung for more than `after` seconds.
    std::optional<QString> stalled(double after, Clock::time_point now = Clock::now()) const;

    // The walk's side. `path` must stay alive until endOpen: it is not copied.
    void beginOpen(const std::string* path, Clock::time_point start = Clock::now());
    void endOpen(const std::string* path);
    void folderRead(std::int64_t entries, std::int64_t bytes, const std::string& path);
    void addUnreadable(const std::string& path, UnreadableFolder::Reason reason);
    UnreadableFolders unreadableFolders() const;

private:
    struct InFlight { const std::string* path; Clock::time_point start; };
    // One thread's counters, on a cache line of its own.
    struct alignas(64) Shard {
        mutable std::mutex lock;
        std::int64_t items = 0;
        std::int64_t bytes = 0;
        std::string current;
        std::uint64_t currentAt = 0;       // when `current` was written, in folders read
        std::vector<InFlight> inFlight;    // the folders this thread is opening right now
    };
    static constexpr std::size_t shardCount = 16;
    Shard& shard();

    std::array<Shard, shardCount> shards_;
    std::atomic<bool> cancelled_ = false;
    std::atomic<std::uint64_t> foldersRead_ = 0;   // orders the shards' `current`
    mutable std::mutex unreadableLock_;
    std::int64_t unreadable_ = 0;
    UnreadableFolders unreadableFolders_;
};
