/*
 * Carries running totals, open-in-progress folders and a cancel flag between a walk and its
 * watcher, with each method holding the one lock for its whole body. The walk's calls add to the
 * state; the watcher's calls copy it out, so no reference escapes the lock. Cancelling only sets a
 * flag that the walk has to ask for.
 */
#include "Model/ScanProgress.h"

#include <algorithm>

ScanProgress::Poll ScanProgress::poll() const
{
    std::lock_guard guard(lock_);
    return {_items, _bytes, QString::fromUtf8(_current)};
}

ScanProgress::Finish ScanProgress::finish() const
{
    std::lock_guard guard(lock_);
    return {_bytes, _unreadable};
}

void ScanProgress::cancel()
{
    std::lock_guard guard(lock_);
    _cancelled = true;
}

bool ScanProgress::cancelled() const
{
    std::lock_guard guard(lock_);
    return _cancelled;
}

std::optional<QString> ScanProgress::stalled(double after, Clock::time_point now) const
{
    std::lock_guard guard(lock_);
    const InFlight* oldest = nullptr;
    // Scans the whole list because endOpen reorders it, so the first entry need not be the oldest.
    for (const InFlight& f : inFlight_)
        if (!oldest || f.start < oldest->start)
            oldest = &f;
    if (!oldest)
        return std::nullopt;
    const double age = std::chrono::duration<double>(now - oldest->start).count();
    // The path is copied while the lock still keeps endOpen, and so the string's release, waiting.
    if (age > after)
        return QString::fromUtf8(*oldest->path);
    return std::nullopt;
}

void ScanProgress::beginOpen(const std::string* path, Clock::time_point start)
{
    std::lock_guard guard(lock_);
    inFlight_.push_back({path, start});
}

void ScanProgress::endOpen(const std::string* path)
{
    std::lock_guard guard(lock_);
    // Matches the pointer, not the text: pass the one given to beginOpen.
    auto at = std::find_if(inFlight_.begin(), inFlight_.end(), [path](const InFlight& f) { return f.path == path; });
    // The last entry fills the gap: ending A in [A, B, C] leaves [C, B].
    if (at != inFlight_.end()) {
        *at = inFlight_.back();
        inFlight_.pop_back();
    }
}

void ScanProgress::folderRead(std::int64_t entries, std::int64_t bytes, const std::string& path)
{
    std::lock_guard guard(lock_);
    _items += entries;
    _bytes += bytes;
    _current.assign(path);
}

void ScanProgress::addUnreadable(const std::string& path, UnreadableFolder::Reason reason)
{
    std::lock_guard guard(lock_);
    ++_unreadable;
    unreadableFolders_.add({path, reason});
}

UnreadableFolders ScanProgress::unreadableFolders() const
{
    std::lock_guard guard(lock_);
    return unreadableFolders_;
}
