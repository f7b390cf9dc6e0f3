// Comparing two scans of 1,000,000 nodes each: the older one as its scan file's bytes, as the
// window reads it.
#include "Model/changes/ChangeTree.h"
#include "Model/store/ScanFile.h"
#include "BigTree.h"

#include <benchmark/benchmark.h>

namespace {

struct Scans {
    std::shared_ptr<FSTree> before = bigTree(1'000'000, 10);
    std::shared_ptr<FSTree> after = FSTree::make();
    QByteArray file = ScanFile::encode(*before->root());

    // The newer scan: the same items, one file in a hundred grown, one folder in fifty gone.
    Scans()
    {
        after->setRoot(after->copySubtree(*before->root(), before->root()->rawName()));
        std::mt19937_64 random(7);
        std::vector<FSNode*> open{after->root()};
        while (!open.empty()) {
            FSNode* n = open.back();
            open.pop_back();
            for (FSNode* c : n->children()) {
                if (c->isDir() && random() % 50 == 0)
                    c->detach();
                else if (c->isDir())
                    open.push_back(c);
                else if (random() % 100 == 0)
                    c->setSize(c->size() + 4096);
            }
        }
    }
};

std::int64_t count(const FSNode& n)
{
    std::int64_t nodes = 1;
    for (const FSNode* c : n.children())
        nodes += count(*c);
    return nodes;
}

const Scans& scans()
{
    static const Scans s;
    return s;
}

void compare(benchmark::State& state)
{
    const Scans& s = scans();
    const std::span<const std::byte> file(reinterpret_cast<const std::byte*>(s.file.constData()), std::size_t(s.file.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(ChangeTree::compare(file, *s.after->root()));
    state.counters["items"] = double(ChangeTree::compare(file, *s.after->root())->items().size());
    state.counters["nodes"] = double(count(*s.before->root()));
}
BENCHMARK(compare)->Unit(benchmark::kMillisecond);

// The change of every node of the newer scan, ring by ring, as the chart asks for
// what it draws: each is found among the nodes the comparison saw.
void changeOfEveryNode(benchmark::State& state)
{
    const Scans& s = scans();
    const ChangeTree changes = ChangeTree::compare(s.before, *s.after->root());
    std::vector<const FSNode*> nodes{s.after->root()};
    for (std::size_t i = 0; i < nodes.size(); ++i)
        for (const FSNode* c : nodes[i]->children())
            nodes.push_back(c);
    for (auto _ : state) {
        std::int64_t before = 0;
        for (const FSNode* n : nodes)
            before += changes.changeOf(n).before;
        benchmark::DoNotOptimize(before);
    }
    state.counters["nodes"] = double(nodes.size());
}
BENCHMARK(changeOfEveryNode)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
