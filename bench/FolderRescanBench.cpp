// Rescanning one folder of a big scan costs about a walk of that folder: the folder's
// 10,000 entries walked alone, against the same walk put in place inside a scan of
// 1,000,000 nodes (copied into its arena, every total above corrected).
#include "Model/session/FolderRefresh.h"
#include "Model/walk/Scanner.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 100 folders of 100 files of 70,000 bytes each: every file gets its own node.
std::string makeFolder(const QTemporaryDir& dir)
{
    const std::string root = dir.path().toStdString() + "/folder";
    ::mkdir(root.c_str(), 0755);
    for (int d = 0; d < 100; ++d) {
        const std::string sub = root + "/d" + std::to_string(d);
        ::mkdir(sub.c_str(), 0755);
        for (int f = 0; f < 100; ++f) {
            const int fd = ::open((sub + "/f" + std::to_string(f)).c_str(), O_WRONLY | O_CREAT, 0644);
            ::ftruncate(fd, 70000);   // sparse: the walk's cost, not the disk's
            ::close(fd);
        }
    }
    return root;
}

// A scan of 1,000,000 nodes, 100 folders of 100 folders of 100 files, with one more folder
// standing where the rescanned one is.
std::shared_ptr<FSTree> bigScan(FSNode*& target)
{
    auto tree = FSTree::make();
    FSNode* root = tree->makeNode("/big", 0, FSNode::Kind::dir, nullptr);
    std::vector<FSNode*> top;
    std::int64_t total = 0;
    for (int a = 0; a < 100; ++a) {
        FSNode* fa = tree->makeNode("a" + std::to_string(a), 0, FSNode::Kind::dir, nullptr);
        std::vector<FSNode*> mid;
        std::int64_t sa = 0;
        for (int b = 0; b < 100; ++b) {
            FSNode* fb = tree->makeNode("b" + std::to_string(b), 0, FSNode::Kind::dir, nullptr);
            std::vector<FSNode*> files;
            for (int c = 0; c < 98; ++c)
                files.push_back(tree->makeNode("c" + std::to_string(c), 100000, FSNode::Kind::file, nullptr));
            tree->setChildren(fb, files);
            fb->setSize(98 * 100000);
            fb->setItemCount(99);
            sa += fb->size();
            mid.push_back(fb);
        }
        tree->setChildren(fa, mid);
        fa->setSize(sa);
        total += sa;
        top.push_back(fa);
    }
    target = tree->makeNode("folder", 0, FSNode::Kind::dir, nullptr);
    top.push_back(target);
    tree->setChildren(root, top);
    root->setSize(total);
    tree->setRoot(root);
    return tree;
}

void walkTheFolderAlone(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string folder = makeFolder(dir);
    for (auto _ : state)
        benchmark::DoNotOptimize(Scanner(folder).run().tree);
}
BENCHMARK(walkTheFolderAlone)->Unit(benchmark::kMillisecond);

void rescanTheFolderInABigScan(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string folder = makeFolder(dir);
    FSNode* target = nullptr;
    auto tree = bigScan(target);
    for (auto _ : state) {
        auto walked = Scanner(folder).run().tree;
        target = replaceSubtree(*tree, target, *walked).fresh;
    }
}
BENCHMARK(rescanTheFolderInABigScan)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
