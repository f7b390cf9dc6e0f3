// The readers of a tree on screen let go of it as soon as the window's thread waits to change
// it: the shape lock itself, a search, a save's encoding and a comparison.
#include "Model/changes/ChangeTree.h"
#include "Model/store/ScanFile.h"
#include "Model/tree/Search.h"
#include "Model/tree/ShapeLock.h"

#include "TestTrees.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

namespace {

std::shared_ptr<FSTree> sample()
{
    std::vector<Shape> files;
    for (int i = 0; i < 2000; ++i)
        files.push_back(file("file-" + std::to_string(i), 100 + i));
    return makeTree(dir("/r", {dir("a", files), dir("b", {file("file-x", 10)})}));
}

// Runs `read` on this thread under the lock held shared while another thread already waits to
// change the tree; the change is made once the reader lets go.
template <typename Read>
auto readWhileAChangeWaits(ShapeLock& lock, Read read)
{
    std::shared_lock shape(lock);
    std::thread change([&] { const std::unique_lock changing(lock); });
    while (!lock.changeWaiting())
        std::this_thread::yield();
    auto result = read();
    shape.unlock();
    change.join();
    return result;
}

} // namespace

TEST(GiveWay, AReaderThatLetsGoLetsTheChangeInAndComesBackAfterIt)
{
    ShapeLock lock;
    std::atomic<bool> changed = false;
    std::promise<void> holding;
    std::thread reader([&] {
        std::shared_lock shape(lock);
        holding.set_value();
        while (!lock.changeWaiting())   // a step of work, then a look
            std::this_thread::yield();
        shape.unlock();
        shape.lock();   // starts again: only after the change
        EXPECT_TRUE(changed.load());
    });
    holding.get_future().wait();
    const std::uint64_t before = lock.changes();
    {
        const std::unique_lock change(lock);   // would wait for good if the reader kept the lock
        changed = true;
    }
    reader.join();
    EXPECT_EQ(lock.changes(), before + 1);
}

TEST(GiveWay, EveryReaderOfATreeLetsGoPartWay)
{
    const auto tree = sample();
    ShapeLock& lock = tree->shapeLock();
    const QByteArray file = ScanFile::encode(*tree->root());
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(file.constData()), std::size_t(file.size()));

    EXPECT_FALSE(readWhileAChangeWaits(lock, [&] { return search(*tree->root(), NameMatcher("file"), {}, lock); }));
    EXPECT_TRUE(readWhileAChangeWaits(lock, [&] { return ScanFile::encode(*tree, {"{}", 8}, {}, &lock).gaveWay; }));
    const ChangeTree::Attempt compared
        = readWhileAChangeWaits(lock, [&] { return ChangeTree::compareGivingWay(bytes, *tree->root(), {}, lock); });
    EXPECT_TRUE(compared.gaveWay);
    EXPECT_FALSE(compared.tree);

    // With no change waiting each reads the whole tree.
    std::shared_lock shape(lock);
    const auto found = search(*tree->root(), NameMatcher("file"), {}, lock);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->nodes.size(), 2001u);
    EXPECT_EQ(ScanFile::encode(*tree, {"{}", 8}, {}, &lock).gaveWay, false);
    const ChangeTree::Attempt whole = ChangeTree::compareGivingWay(bytes, *tree->root(), {}, lock);
    ASSERT_TRUE(whole.tree);
    EXPECT_FALSE(whole.gaveWay);
}
