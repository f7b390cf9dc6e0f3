// Writing and reading the scan file of a realistic 1,000,000-node tree, and Fmt::parts.
#include "Model/tree/FSNode.h"
#include "Model/tree/Format.h"
#include "Model/store/ScanFile.h"
#include "BigTree.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The tree is built on the first call and kept for the whole run, so the write and read benchmarks
// work on the same nodes.
const std::shared_ptr<FSTree>& sharedTree()
{
    static const auto tree = bigTree(1'000'000);
    return tree;
}

void writeScanFile(benchmark::State& state)
{
    // Fetched before the loop, so building the tree is never timed.
    const auto& tree = sharedTree();
    for (auto _ : state) {
        QByteArray bytes = ScanFile::encode(*tree->root());
        benchmark::DoNotOptimize(bytes.data());
        state.counters["MB"] = double(bytes.size()) / 1e6;
    }
}
BENCHMARK(writeScanFile)->Unit(benchmark::kMillisecond);

void readScanFile(benchmark::State& state)
{
    const QByteArray bytes = ScanFile::encode(*sharedTree()->root());
    for (auto _ : state) {
        // Decoding reads straight from `bytes`, which outlives the loop. Each tree is dropped at
        // the end of its pass, so freeing it counts in the time.
        auto tree = ScanFile::decode({reinterpret_cast<const std::byte*>(bytes.constData()), std::size_t(bytes.size())});
        benchmark::DoNotOptimize(tree.get());
        state.counters["arenaMB"] = double(tree->arenaBytes()) / 1e6;
    }
}
BENCHMARK(readScanFile)->Unit(benchmark::kMillisecond);

void sizeParts(benchmark::State& state)
{
    std::int64_t bytes = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Fmt::parts(bytes));
        // Sizes run 1, 20, 153, 1084 and on, about sevenfold each time, so successive calls format
        // different magnitudes.
        bytes = bytes * 7 + 13;
        if (bytes < 0)
            bytes = 1;
    }
}
BENCHMARK(sizeParts);

} // namespace

BENCHMARK_MAIN();
