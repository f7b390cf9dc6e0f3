// A walk of a tree that other threads change under it: files and folders created, deleted
// and renamed (within a folder and across folders) all the while. Every walk ends, and its
// totals lie between the least and the most the tree could hold while it ran.
#include "Model/walk/Scanner.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int churners = 4;
constexpr int liveLimit = 8;   // entries one churner keeps at a time: its folder never grows

struct Totals {
    std::int64_t bytes = 0;
    std::int64_t items = 0;
};

// One thread's changes in its own folder "c<n>", moving some of its entries into the next
// churner's folder. It touches only entries it made, so the stable tree around stays whole.
// Each entry it makes (created or renamed into being) is counted: a walk can meet each made
// entry at most once, so these bound what a walk can count beyond the stable tree.
class Churner {
public:
    Churner(const TempTree& tree, int n, std::uint32_t seed) : tree_(tree), n_(n), rng_(seed) {}

    void run(const std::atomic<bool>& stop)
    {
        while (!stop.load(std::memory_order_relaxed))
            step();
        while (!live_.empty())
            remove(0);
    }

    struct Made {
        std::int64_t files = 0;
        std::int64_t folders = 0;   // each holding one file
    };
    Made made() const { return {filesMade_.load(), foldersMade_.load()}; }

    static constexpr std::size_t fileBytes = 8192;

private:
    struct Live {
        std::string path;   // relative to the tree
        bool folder;
    };

    // A name no churner used before, in churner `folder`'s folder.
    std::string fresh(int folder)
    {
        return "c" + std::to_string(folder) + "/n" + std::to_string(n_) + "-" + std::to_string(++counter_);
    }

    void step()
    {
        const std::uint32_t pick = rng_() % 4;
        if (live_.size() >= std::size_t(liveLimit) || (pick == 0 && !live_.empty())) {
            remove(rng_() % live_.size());
        } else if (pick == 1) {
            const std::string path = fresh(n_);
            tree_.file(path, fileBytes);
            live_.push_back({path, false});
            ++filesMade_;
        } else if (pick == 2) {
            const std::string path = fresh(n_);
            tree_.folder(path);
            tree_.file(path + "/f", fileBytes);
            live_.push_back({path, true});
            ++foldersMade_;
        } else if (!live_.empty()) {
            Live& e = live_[rng_() % live_.size()];
            const std::string to = fresh(rng_() % 2 ? n_ : (n_ + 1) % churners);
            ASSERT_EQ(::rename(tree_.at(e.path).c_str(), tree_.at(to).c_str()), 0) << e.path;
            e.path = to;
            ++(e.folder ? foldersMade_ : filesMade_);
        }
    }

    void remove(std::size_t i)
    {
        const Live e = live_[i];
        live_.erase(live_.begin() + std::ptrdiff_t(i));
        if (e.folder) {
            ASSERT_EQ(::unlink(tree_.at(e.path + "/f").c_str()), 0);
            ASSERT_EQ(::rmdir(tree_.at(e.path).c_str()), 0);
        } else {
            ASSERT_EQ(::unlink(tree_.at(e.path).c_str()), 0);
        }
    }

    const TempTree& tree_;
    const int n_;
    std::mt19937 rng_;
    int counter_ = 0;
    std::vector<Live> live_;
    std::atomic<std::int64_t> filesMade_{0}, foldersMade_{0};
};

class WalkChurn : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Enough stable folders and files that a walk takes a while; the churners' folders
        // among them.
        for (int f = 0; f < 30; ++f) {
            const std::string folder = "s" + std::to_string(f);
            tree.folder(folder);
            for (int k = 0; k < 20; ++k)
                tree.file(folder + "/" + std::to_string(k), std::size_t(k % 3 ? 100 : 70000));
        }
        for (int c = 0; c < churners; ++c)
            tree.folder("c" + std::to_string(c));
        // What one made file and one made folder (with its file) add to a walk.
        tree.file("probe", Churner::fileBytes);
        tree.folder("probe-folder");
        fileCost = tree.allocated("probe");
        folderCost = tree.allocated("probe-folder") + fileCost;
        ::unlink(tree.at("probe").c_str());
        ::rmdir(tree.at("probe-folder").c_str());
    }

    // A walk of the tree; fails (and leaves the walk running) if it does not end in time.
    Totals walk()
    {
        auto walked = std::async(std::launch::async, [root = tree.root()] {
            Scanner scanner(root, 4);
            const Scanner::Walked w = scanner.run();
            EXPECT_EQ(w.ending, Scanner::Walked::Ending::finished);
            return w.tree ? Totals{w.tree->root()->size(), w.tree->root()->itemCount()} : Totals{-1, -1};
        });
        if (walked.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
            std::fprintf(stderr, "a walk under churn did not end within two minutes\n");
            std::abort();   // the walk cannot be stopped from here; a hang must not pass
        }
        return walked.get();
    }

    TempTree tree;
    std::int64_t fileCost = 0, folderCost = 0;
};

TEST_F(WalkChurn, EndsWithTotalsTheTreeCouldHave)
{
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    constexpr int walks = 6;
#else
    constexpr int walks = 25;
#endif
    const Totals before = walk();
    std::atomic<bool> stop{false};
    std::vector<std::unique_ptr<Churner>> churn;
    std::vector<std::thread> threads;
    for (int c = 0; c < churners; ++c)
        churn.push_back(std::make_unique<Churner>(tree, c, 20261216u + std::uint32_t(c)));
    for (int c = 0; c < churners; ++c)
        threads.emplace_back([&, c] { churn[std::size_t(c)]->run(stop); });
    const auto made = [&] {
        Churner::Made sum;
        for (const auto& c : churn) {
            sum.files += c->made().files;
            sum.folders += c->made().folders;
        }
        return sum;
    };
    struct Seen {
        Totals walked;
        Churner::Made during;
    };
    std::vector<Seen> seen;
    for (int i = 0; i < walks; ++i) {
        const Churner::Made from = made();
        const Totals walked = walk();
        const Churner::Made to = made();
        seen.push_back({walked, {to.files - from.files, to.folders - from.folders}});
    }
    stop = true;
    for (std::thread& t : threads)
        t.join();
    const Totals after = walk();   // every churned entry gone again; folders may have grown

    EXPECT_GE(after.bytes, before.bytes);
    EXPECT_EQ(after.items, before.items);
    std::int64_t changes = 0;
    for (const Seen& s : seen) {
        // The entries alive as the walk began, each as costly as a folder, and those made
        // while it ran.
        const std::int64_t folders = s.during.folders + churners * liveLimit;
        EXPECT_GE(s.walked.bytes, before.bytes);
        EXPECT_LE(s.walked.bytes, after.bytes + s.during.files * fileCost + folders * folderCost);
        EXPECT_GE(s.walked.items, before.items);
        EXPECT_LE(s.walked.items, before.items + s.during.files + 2 * folders);
        changes += s.during.files + s.during.folders;
    }
    std::printf("%d walks while %lld entries were made or renamed\n", walks, static_cast<long long>(changes));
    EXPECT_GT(changes, walks);   // the tree did change under the walks
}

} // namespace
