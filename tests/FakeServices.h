#pragma once
// Services for driving the model in tests: a clock that moves only when told, a main
// queue the test runs by hand, and desktop services that record what they were asked.

#include "Model/session/AppModel.h"
#include "Platform/TrashFiles.h"

#include "Model/store/ScanStore.h"
#include "TestTrees.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class FakeScheduler : public Scheduler {
public:
    ~FakeScheduler() override
    {
        for (auto& t : threads_)
            t.join();
    }

    Instant now() const override { return now_; }

    std::shared_ptr<Cancellable> after(double seconds, std::function<void()> task) override
    {
        return add(seconds, false, std::move(task));
    }
    std::shared_ptr<Cancellable> every(double seconds, std::function<void()> task) override
    {
        return add(seconds, true, std::move(task));
    }
    void post(std::function<void()> task) override
    {
        std::lock_guard guard(lock_);
        queue_.push_back(std::move(task));
        posted_.notify_all();
    }
    void background(std::function<void()> work) override { threads_.emplace_back(std::move(work)); }
    // Background tasks started so far.
    int backgroundStarted() const { return int(threads_.size()); }

    // Runs the tasks posted so far, and those they post in turn.
    void runPosted()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard guard(lock_);
                if (queue_.empty())
                    return;
                task = std::move(queue_.front());
                queue_.pop_front();
            }
            task();
        }
    }

    // Waits (really) for the next posted task and runs it alone; false after `timeoutMs`.
    bool runNext(int timeoutMs = 60000)
    {
        std::function<void()> task;
        {
            std::unique_lock guard(lock_);
            if (!posted_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return !queue_.empty(); }))
                return false;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
        return true;
    }

    // Moves the clock forward, firing due timers in order and running what they post.
    void advance(double seconds)
    {
        const Instant target = now_ + toDuration(seconds);
        for (;;) {
            runPosted();
            std::shared_ptr<Timer> next;
            for (auto& t : timers_)
                if (!t->cancelled && t->due <= target && (!next || t->due < next->due))
                    next = t;
            if (!next)
                break;
            now_ = next->due;
            if (next->repeat)
                next->due += toDuration(next->interval);
            else
                next->cancelled = true;
            next->task();
        }
        now_ = target;
        std::erase_if(timers_, [](const auto& t) { return t->cancelled; });
    }

    // Waits (really) for background work to post, running posted tasks until `done`.
    bool runUntil(const std::function<bool()>& done, int timeoutMs = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            runPosted();
            if (done())
                return true;
            std::unique_lock guard(lock_);
            posted_.wait_for(guard, std::chrono::milliseconds(20), [this] { return !queue_.empty(); });
            if (clock.elapsed() > timeoutMs)
                return false;
        }
        return true;
    }

    int pendingTimers() const
    {
        return int(std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->cancelled; }));
    }

private:
    struct Timer : Cancellable {
        Instant due;
        double interval = 0;
        bool repeat = false;
        bool cancelled = false;
        std::function<void()> task;
        void cancel() override { cancelled = true; }
    };
    static Instant::duration toDuration(double seconds)
    {
        return std::chrono::duration_cast<Instant::duration>(std::chrono::duration<double>(seconds));
    }
    std::shared_ptr<Cancellable> add(double seconds, bool repeat, std::function<void()> task)
    {
        auto t = std::make_shared<Timer>();
        t->due = now_ + toDuration(seconds);
        t->interval = seconds;
        t->repeat = repeat;
        t->task = std::move(task);
        timers_.push_back(t);
        return t;
    }

    Instant now_ = Instant{} + std::chrono::hours(1000);
    std::vector<std::shared_ptr<Timer>> timers_;
    std::mutex lock_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
};

class FakeDesktop : public Desktop {
public:
    void reveal(const std::string& path, std::function<void()> failed) override
    {
        revealed.push_back(path);
        if (revealFails)
            failed();
    }
    bool open(const std::string& path) override
    {
        opened.push_back(path);
        return !openFails;
    }
    void copyText(const QString& text) override { copied = text; }
    std::optional<QString> chooseFolder() override { return chosen; }
    std::optional<std::string> chooseFile() override { return chosenFile; }

    std::vector<std::string> revealed, opened;
    QString copied;
    std::optional<QString> chosen;
    std::optional<std::string> chosenFile;
    bool revealFails = false;   // no file manager answers
    bool openFails = false;     // no application is set for the item
};

class MemoryPreferences : public Preferences {
public:
    std::optional<QString> string(const QString& key) const override
    {
        auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional(it->second);
    }
    void setString(const QString& key, const QString& value) override { values[key] = value; }
    void remove(const QString& key) override { values.erase(key); }
    std::map<QString, QString> values;
};

// The real Trash and removal; the items of trees written out in a test (TestTrees.h) are
// as scanned, since they are nowhere on disk.
class TestFiles : public TrashFiles {
public:
    ItemIdentity::Found find(const std::string& path, const ItemIdentity& identity) override
    {
        return identity.device == dev_t(shapedDevice) ? ItemIdentity::Found::same : TrashFiles::find(path, identity);
    }
};

class FakeEvents : public SystemEvents {
public:
    void onMountsChanged(std::function<void()> handler) override { mounts.push_back(std::move(handler)); }
    void onBecameActive(std::function<void()> handler) override { active.push_back(std::move(handler)); }
    void mountChanged() { for (auto& h : mounts) h(); }
    void becameActive() { for (auto& h : active) h(); }
    std::vector<std::function<void()>> mounts, active;
};

// The store folder's watch, fired by the test as the folder would change.
class FakeStoreWatch : public StoreWatch {
public:
    void onChanged(std::function<void()> handler) override { handlers.push_back(std::move(handler)); }
    void changed() { for (auto& h : handlers) h(); }
    std::vector<std::function<void()>> handlers;
};

// Everything a model needs, with volumes the test decides.
// Collects `node` and waits for the disk's answer about it, as the window sees it a moment later.
inline void collectChecked(AppModel& m, FakeScheduler& scheduler, FSNode* node)
{
    m.collector().collect(node);
    ASSERT_TRUE(scheduler.runUntil([&] { return !m.collector().checking(); }));
}

struct FakeWorld {
    // A store folder of its own, empty at first.
    FakeWorld() : store(ownFolder.path()) {}
    // The store in `storeFolder`, as another start of the program on the same data sees it.
    explicit FakeWorld(const QString& storeFolder) : store(storeFolder) {}

    QTemporaryDir ownFolder;
    ScanStore store;   // waits for its writes when the world goes, after every model in it
    FakeDesktop desktop;
    TestFiles files;
    MemoryPreferences preferences;
    FakeEvents events;
    FakeStoreWatch storeWatch;
    std::vector<VolumeInfo> volumes;
    int volumeLoads = 0;
    // Last, so that it goes first: its background work (a collected item's check, a walk)
    // ends before the services it uses go.
    FakeScheduler scheduler;

    Services services()
    {
        return Services{scheduler, desktop, files, preferences, events, store,
                        [this] {
                            ++volumeLoads;
                            return volumes;
                        },
                        [] { return true; }, VolumeListing::atHand, &storeWatch};
    }
    std::unique_ptr<AppModel> model(QStringList arguments = {QStringLiteral("orbisight")})
    {
        return std::make_unique<AppModel>(services(), arguments);
    }
};

// A test of the model on real files, with scans run to the end. GIO moves items to the home
// Trash under XDG_DATA_HOME: here that is a folder of the test's own.
class RealFilesTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("XDG_DATA_HOME", data.path().toLocal8Bit()); }

    std::unique_ptr<AppModel> scanned(FakeWorld& w, const QString& path)
    {
        auto m = w.model();
        m->startScan(path);
        EXPECT_TRUE(w.scheduler.runUntil([&] { return !m->active(); }));
        return m;
    }

    QTemporaryDir data;
    // For tests that start the program more than once on the same saved scans.
    QTemporaryDir sharedStore;
};
