// Drawing the ring chart of a realistic 1,000,000-node tree at 1160 × 760 (a still frame, a
// frame half way through a zoom, a frame of the intro) and hit testing it.
#include "DiskTree.h"
#include "Views/chart/Sunburst.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

// Counts heap allocations, to show what a frame allocates.
namespace {
// One count for the whole process, so allocations made by other threads while a frame is drawn are
// included.
std::atomic<std::int64_t> allocations{0};
}

// Replaces the global operator new for the whole program; the default array form ends up here as
// well. Memory comes from malloc, so both forms of operator delete below must hand it to free.
void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure, so a request for 0 bytes asks
    // for 1.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

const QSizeF area(1160, 760);

const DiskTree& disk()
{
    // Built on first use and then shared, so the benchmarks work on the same tree and pay for it
    // once.
    static const DiskTree tree(1'000'000);
    return tree;
}

void drawFrame(benchmark::State& state, const RenderFrame& frame, const Sunburst::Inputs& inputs)
{
    QImage image(area.toSize(), QImage::Format_ARGB32_Premultiplied);
    std::int64_t allocated = 0;
    for (auto _ : state) {
        image.fill(QColor(17, 17, 20));
        QPainter painter(&image);
        // Read after the fill and the painter's construction, and again before end(), so the
        // counter covers Sunburst::draw alone, while the frame time covers all of these steps.
        const std::int64_t before = allocations.load(std::memory_order_relaxed);
        Sunburst::draw(painter, area, frame, inputs);
        allocated += allocations.load(std::memory_order_relaxed) - before;
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["allocs/frame"] = double(allocated) / double(state.iterations());
    state.counters["nodes"] = disk().count();
}

void stillFrame(benchmark::State& state)
{
    FSNode* root = disk().root();
    FSNode* hovered = root->children()[0];
    state.counters["visible"] = visibleNodes(root, double(root->size()), 0);
    drawFrame(state, {root, {0, 1, 0}, 1, nullptr, root, 1}, {HoverTarget::node(hovered)});
}

void zoomFrame(benchmark::State& state)
{
    drawFrame(state, midZoom(disk().root()), {});
}

void introFrame(benchmark::State& state)
{
    FSNode* root = disk().root();
    drawFrame(state, {root, {0, 1, 0}, 1, nullptr, root, 0.5}, {});
}

// Points spread over the chart, most of them on rings.
void hitTest(benchmark::State& state)
{
    FSNode* root = disk().root();
    std::vector<QPointF> points;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> x(200, 960), y(20, 740);
    for (int i = 0; i < 4096; ++i)
        points.emplace_back(x(random), y(random));
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index because 4096 is a power of two: i = 4096 reads point 0 again.
        // The points are made before the loop, so drawing random numbers is not timed.
        auto target = Sunburst::hit(points[i++ & 4095], area, root);
        benchmark::DoNotOptimize(target);
    }
}

BENCHMARK(stillFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(zoomFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(introFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(hitTest)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runChartBenchmarks(argc, argv, area, [] { return disk().root(); });
}
