// Finding names in a 1,000,000-node tree, and listing its largest files: what Find and
// Largest Files cost on a big scan. Find answers while the user types, so a search should
// stay well under 50 ms. The search uses every core, so the times are wall-clock times.
#include "Model/tree/LargestFiles.h"
#include "Model/tree/Search.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// A tree of `nodes` nodes with folders of 2 to 40 entries and names made of a few common
// words, endings and numbers, so that a query matches some names and not others.
class NamedTree {
public:
    explicit NamedTree(int nodes) : tree_(FSTree::make())
    {
        FSNode* root = tree_->makeNode("/", 4096, FSNode::Kind::dir, nullptr);
        tree_->setRoot(root);
        std::vector<FSNode*> open{root};
        int made = 1;
        for (std::size_t at = 0; made < nodes; ++at) {
            FSNode* folder = open[at];
            const int entries = std::min(2 + int(random_() % 39), nodes - made);
            std::vector<FSNode*> kids;
            for (int i = 0; i < entries; ++i, ++made) {
                const bool isDir = random_() % 5 == 0;
                FSNode* n = tree_->makeNode(name(isDir), 65536 + std::int64_t(random_() % 50'000'000),
                                            isDir ? FSNode::Kind::dir : FSNode::Kind::file, folder);
                kids.push_back(n);
                if (isDir)
                    open.push_back(n);
            }
            std::sort(kids.begin(), kids.end(), [](FSNode* a, FSNode* b) { return a->size() > b->size(); });
            tree_->setChildren(folder, kids);
            if (at + 1 == open.size())
                open.push_back(kids.front());   // never run out of folders to fill
        }
    }
    const FSNode& root() const { return *tree_->root(); }

private:
    std::string name(bool isDir)
    {
        static const char* const words[] = {"photo", "Report", "backup", "music", "cache", "project", "notes",
                                            "video", "build", "draft", "archive", "src", "Invoice", "data"};
        static const char* const endings[] = {".jpg", ".pdf", ".tar.gz", ".mp3", ".iso", ".txt", ".log", ".mkv"};
        std::string n = words[random_() % 14];
        n += '-' + std::to_string(random_() % 10'000);
        if (!isDir)
            n += endings[random_() % 8];
        return n;
    }

    std::shared_ptr<FSTree> tree_;
    std::mt19937_64 random_{16};
};

const NamedTree& named()
{
    static const NamedTree tree(1'000'000);
    return tree;
}

void searchFor(benchmark::State& state, const char* query)
{
    const NamedTree& t = named();
    const NameMatcher matcher(QString::fromUtf8(query));
    std::size_t found = 0;
    for (auto _ : state) {
        const SearchMatches m = search(t.root(), matcher, {});
        found = m.nodes.size();
        benchmark::DoNotOptimize(m.nodes.data());
    }
    state.counters["matches"] = double(found);
}

void BM_SearchPart(benchmark::State& state) { searchFor(state, "report-12"); }
void BM_SearchPattern(benchmark::State& state) { searchFor(state, "*.iso"); }
void BM_SearchMatchingMost(benchmark::State& state) { searchFor(state, "o"); }
void BM_SearchBeyondAscii(benchmark::State& state) { searchFor(state, "été"); }

void BM_LargestFiles(benchmark::State& state)
{
    const NamedTree& t = named();
    for (auto _ : state)
        benchmark::DoNotOptimize(largestFiles(t.root(), 100).data());
}

} // namespace

BENCHMARK(BM_SearchPart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchPattern)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchMatchingMost)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchBeyondAscii)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargestFiles)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
