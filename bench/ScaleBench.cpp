// A scan ten times the size of the others: 10,000,000 nodes built in memory, written as a
// scan file, then loaded from that file the way the store loads one (mapped and decoded),
// and drawn still and half way through a zoom at 1160 × 760. The load maps the file as the
// store does.
#include "DiskTree.h"
#include "Model/store/ScanFile.h"
#include "Views/chart/Sunburst.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

const QSizeF area(1160, 760);
constexpr int nodes = 10'000'000;

// The scan file of the tree, written once into a temporary folder.
struct Saved {
    QTemporaryDir folder;
    std::string path;
    std::int64_t bytes = 0;
};

const Saved& saved()
{
    static const Saved file = [] {
        Saved s;
        s.path = (s.folder.path() + QStringLiteral("/scan.obs")).toStdString();
        const auto made = std::make_unique<DiskTree>(nodes);
        const QByteArray encoded = ScanFile::encode(*made->root());
        std::FILE* out = std::fopen(s.path.c_str(), "wb");
        std::fwrite(encoded.constData(), 1, std::size_t(encoded.size()), out);
        std::fclose(out);
        s.bytes = encoded.size();
        return s;
    }();
    return file;
}

std::shared_ptr<FSTree> load(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    ::fstat(fd, &st);
    void* mapped = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    auto tree = ScanFile::decode({static_cast<const std::byte*>(mapped), std::size_t(st.st_size)});
    ::munmap(mapped, std::size_t(st.st_size));
    ::close(fd);
    return tree;
}

const std::shared_ptr<FSTree>& loaded()
{
    static const auto tree = load(saved().path);
    return tree;
}

void loadScanFile(benchmark::State& state)
{
    for (auto _ : state) {
        auto tree = load(saved().path);
        benchmark::DoNotOptimize(tree.get());
        state.PauseTiming();   // freeing 10,000,000 nodes' arena is not part of loading
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["fileMB"] = double(saved().bytes) / 1e6;
    state.counters["nodes"] = double(loaded()->root() ? nodes : 0);
}

void drawFrame(benchmark::State& state, const RenderFrame& frame, const Sunburst::Inputs& inputs)
{
    QImage image(area.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(QColor(17, 17, 20));
        QPainter painter(&image);
        Sunburst::draw(painter, area, frame, inputs);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void stillFrame(benchmark::State& state)
{
    FSNode* root = loaded()->root();
    state.counters["visible"] = visibleNodes(root, double(root->size()), 0);
    drawFrame(state, {root, {0, 1, 0}, 1, nullptr, root, 1}, {HoverTarget::node(root->children()[0])});
}

void zoomFrame(benchmark::State& state)
{
    drawFrame(state, midZoom(loaded()->root()), {});
}

BENCHMARK(loadScanFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(stillFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(zoomFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runChartBenchmarks(argc, argv, area, [] { return loaded()->root(); });
}
