#pragma once
// The lock between the window's thread, the only one that changes a tree on screen, and the
// readers of that tree on background threads (a search, the comparison with an older scan, a
// save's encoding). A reader gives way: it checks `changeWaiting()` at every step and, when a
// change waits, lets go at once and starts again from the beginning once the change is made,
// or hands its work back to the window's thread. No reader touches the disk while it holds the
// lock, so a change waits no longer than one step of a reader's work, never for the disk.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <shared_mutex>
#include <thread>

class ShapeLock {
public:
    // A change (std::unique_lock). Readers see it waiting from the moment it asks.
    void lock()
    {
        waiting_.fetch_add(1, std::memory_order_acq_rel);
        mutex_.lock();
        waiting_.fetch_sub(1, std::memory_order_acq_rel);
    }
    void unlock()
    {
        changes_.fetch_add(1, std::memory_order_acq_rel);
        mutex_.unlock();
    }

    // A reader (std::shared_lock). It lets a waiting change go first, so a reader that gave
    // way and starts again cannot keep the change out.
    void lock_shared()
    {
        for (;;) {
            while (waiting_.load(std::memory_order_acquire) > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            mutex_.lock_shared();
            if (waiting_.load(std::memory_order_acquire) == 0)
                return;
            mutex_.unlock_shared();
        }
    }
    void unlock_shared() { mutex_.unlock_shared(); }

    // Whether a change waits for the readers: each lets go at its next step.
    bool changeWaiting() const { return waiting_.load(std::memory_order_acquire) > 0; }
    // How many changes were made so far: a reader that took what it needs earlier, without
    // the lock, compares it once it holds the lock, and starts again when it moved.
    std::uint64_t changes() const { return changes_.load(std::memory_order_acquire); }

private:
    std::shared_mutex mutex_;
    std::atomic<int> waiting_ = 0;
    std::atomic<std::uint64_t> changes_ = 0;
};
