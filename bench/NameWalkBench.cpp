// Find's names-only walk of a disk tree: every listing read, no item examined. Point it at a
// tree with NAME_WALK_TREE (default /tmp/orbisight-bench-tree, as made by
// `make-bench-tree DIR`); run it twice so the second run is warm.

#include "Model/walk/NameWalk.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

std::string treeRoot()
{
    const char* given = std::getenv("NAME_WALK_TREE");
    return given ? given : "/tmp/orbisight-bench-tree";
}

void names(benchmark::State& state, const char* text)
{
    const std::string root = treeRoot();
    const NameMatcher matcher{QString::fromUtf8(text)};
    const std::atomic<bool> going = false;
    std::size_t found = 0;
    for (auto _ : state) {
        const auto all = NameWalk::matching(root, {}, matcher, going);
        if (!all) {
            state.SkipWithError(("cannot read " + root).c_str());
            return;
        }
        found = all->size();
    }
    state.counters["found"] = double(found);
}

void BM_NamesPart(benchmark::State& state) { names(state, "ou"); }
void BM_NamesPattern(benchmark::State& state) { names(state, "*.txt"); }

} // namespace

BENCHMARK(BM_NamesPart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NamesPattern)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
