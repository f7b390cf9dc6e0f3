#pragma once
// What a stream being read has brought so far, written by its reader's threads and polled by
// the window or the terminal's progress line.

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

class StreamCounters {
public:
    using Clock = std::chrono::steady_clock;

    struct Poll {
        std::int64_t items = 0;
        std::int64_t bytes = 0;      // received, as the stream carries them
        QString current;             // the folder being read, when the stream says so
        double idleSeconds = 0;      // since the last byte came (or the stream began)
    };

    Poll poll(Clock::time_point now = Clock::now()) const
    {
        Poll p;
        p.items = items_.load(std::memory_order_relaxed);
        p.bytes = bytes_.load(std::memory_order_relaxed);
        p.idleSeconds = std::chrono::duration<double>(now - Clock::time_point(Clock::duration(lastByte_.load()))).count();
        std::lock_guard guard(lock_);
        p.current = current_;
        return p;
    }

    void received(std::int64_t bytes, Clock::time_point now = Clock::now())
    {
        bytes_.fetch_add(bytes, std::memory_order_relaxed);
        lastByte_.store(now.time_since_epoch().count());
    }
    void began(Clock::time_point now = Clock::now()) { lastByte_.store(now.time_since_epoch().count()); }
    void items(std::int64_t n) { items_.fetch_add(n, std::memory_order_relaxed); }
    void folder(std::string_view path)
    {
        std::lock_guard guard(lock_);
        current_ = QString::fromUtf8(path.data(), qsizetype(path.size()));
    }

private:
    std::atomic<std::int64_t> items_ = 0;
    std::atomic<std::int64_t> bytes_ = 0;
    std::atomic<Clock::rep> lastByte_ = Clock::now().time_since_epoch().count();
    mutable std::mutex lock_;
    QString current_;
};
