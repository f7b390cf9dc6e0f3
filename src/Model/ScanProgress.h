#pragma once

#include "Model/Unreadable.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The counters a running walk shares with the model. Every field is guarded by one lock,
// held only for a few reads or writes and never across a file-system call.
class ScanProgress {
public:
    using Clock = std::chrono::steady_clock;

    struct Poll { std::int64_t items = 0; std::int64_t bytes = 0; QString current; };
    struct Finish { std::int64_t bytes = 0; std::int64_t unreadable = 0; };

    Poll poll() const;
    Finish finish() const;
    void cancel();
    bool cancelled() const;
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

    mutable std::mutex lock_;
    std::int64_t _items = 0;
    std::int64_t _bytes = 0;
    std::string _current;
    bool _cancelled = false;
    std::int64_t _unreadable = 0;
    UnreadableFolders unreadableFolders_;
    std::vector<InFlight> inFlight_;   // one entry per walker opening a folder right now
};

