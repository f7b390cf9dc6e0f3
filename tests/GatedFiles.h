#pragma once
// Deleting items in steps a test sets: each item waits at the door until it is let through.

#include "Model/deletion/FileOperations.h"

#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>

// The test's Trash and removal, holding each item at the door until the test lets it through.
class GatedFiles : public FileOperations {
public:
    explicit GatedFiles(FileOperations& files) : files_(files) {}
    ~GatedFiles() override { letThrough(INT_MAX / 2); }
    std::optional<DeleteFailure> moveToTrash(const std::string& path, const ItemIdentity& identity) override
    {
        enter();
        return files_.moveToTrash(path, identity);
    }
    std::optional<DeleteFailure> remove(const std::string& path, const ItemIdentity& identity) override
    {
        enter();
        return files_.remove(path, identity);
    }
    ItemIdentity::Found find(const std::string& path, const ItemIdentity& identity) override { return files_.find(path, identity); }

    // Waits (really) until the deletion holds its `n`th item.
    bool waitForItem(int n)
    {
        std::unique_lock guard(mutex_);
        return changed_.wait_for(guard, std::chrono::seconds(60), [&] { return entered_ >= n; });
    }
    void letThrough(int more)
    {
        {
            const std::lock_guard guard(mutex_);
            allowed_ += more;
        }
        changed_.notify_all();
    }

private:
    void enter()
    {
        std::unique_lock guard(mutex_);
        ++entered_;
        changed_.notify_all();
        changed_.wait(guard, [&] { return allowed_ >= entered_; });
    }
    FileOperations& files_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int entered_ = 0, allowed_ = 0;
};
