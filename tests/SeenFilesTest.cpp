#include "Model/SeenFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

// Each file counts once however often it is met, whatever its numbers: the largest device
// and inode (the one pair a table slot cannot hold) included, and across the table's growth.
TEST(SeenFiles, EachFileIsFirstOnceOnly)
{
    SeenFiles seen;
    const std::uint64_t all = ~std::uint64_t(0);
    struct Case { dev_t dev; ino_t ino; };
    const Case cases[] = {{0, 0}, {dev_t(all), ino_t(all)}, {1, 2}, {2, 1}, {dev_t(all), 0}, {0, ino_t(all)}};
    for (const Case& c : cases)
        EXPECT_TRUE(seen.first(c.dev, c.ino)) << c.dev << ":" << c.ino;
    for (const Case& c : cases)
        EXPECT_FALSE(seen.first(c.dev, c.ino)) << c.dev << ":" << c.ino;
    for (ino_t ino = 100; ino < 200'000; ++ino)
        ASSERT_TRUE(seen.first(7, ino)) << ino;
    for (ino_t ino = 100; ino < 200'000; ino += 997)
        EXPECT_FALSE(seen.first(7, ino)) << ino;
    for (const Case& c : cases)
        EXPECT_FALSE(seen.first(c.dev, c.ino)) << c.dev << ":" << c.ino;
}

// Walkers on many threads meeting the same links: exactly one of them is first for each.
TEST(SeenFiles, OneThreadIsFirstForEachFile)
{
    SeenFiles seen;
    constexpr int threads = 4, files = 50'000;
    std::vector<int> firsts(threads);
    std::vector<std::thread> walkers;
    for (int t = 0; t < threads; ++t)
        walkers.emplace_back([&, t] {
            for (int i = 0; i < files; ++i)
                firsts[t] += seen.first(3, ino_t((i * 7919 + t * 13) % files)) ? 1 : 0;
        });
    for (auto& w : walkers)
        w.join();
    int total = 0;
    for (int f : firsts)
        total += f;
    EXPECT_EQ(total, files);
}
