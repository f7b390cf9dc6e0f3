// Where a chart frame runs legacy SSE code while the upper halves of the vector registers
// are in use. Intel processors since Skylake make every such instruction wait for and
// merge with the register's upper half; AMD's do not, so timing on an AMD machine cannot
// show that cost, but this can: it samples the drawing thread 20,000 times a second and
// reads, for each sample, the interrupted instruction and the register state the kernel
// saved for the signal (the XSAVE header's in-use bits).
#include "DiskTree.h"
#include "Views/chart/Sunburst.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

const QSizeF area(1160, 760);

const DiskTree& disk()
{
    static const DiskTree tree(1'000'000);
    return tree;
}

struct Sample {
    std::uintptr_t rip;
    bool upperInUse;
    bool legacySse;
};

constexpr std::size_t sampleLimit = 1 << 20;
std::array<Sample, sampleLimit> samples;
std::atomic<std::size_t> sampled{0};

// Whether the instruction at `code` is a legacy-encoded SSE instruction (not VEX or EVEX):
// optional prefixes, an optional REX byte, then 0F and an SSE opcode.
bool isLegacySse(const std::uint8_t* code)
{
    std::size_t i = 0;
    while (i < 4 && (code[i] == 0x66 || code[i] == 0xF2 || code[i] == 0xF3 || code[i] == 0x67 || code[i] == 0x2E ||
                     code[i] == 0x3E || code[i] == 0x26 || code[i] == 0x36 || code[i] == 0x64 || code[i] == 0x65))
        ++i;
    if ((code[i] & 0xF0) == 0x40)
        ++i;
    if (code[i] != 0x0F)
        return false;
    const std::uint8_t op = code[i + 1];
    return op == 0x38 || op == 0x3A || (op >= 0x10 && op <= 0x17) || (op >= 0x28 && op <= 0x2F) ||
           (op >= 0x50 && op <= 0x7F && op != 0x77) || op == 0xC2 || (op >= 0xC4 && op <= 0xC6) || op >= 0xD0;
}

void onSample(int, siginfo_t*, void* context)
{
    const auto* uc = static_cast<const ucontext_t*>(context);
    const auto* fp = reinterpret_cast<const std::uint8_t*>(uc->uc_mcontext.fpregs);
    std::uint32_t magic = 0;
    std::uint64_t inUse = 0;
    if (fp) {
        std::memcpy(&magic, fp + 464, sizeof magic);   // fpx_sw_bytes: the frame has an XSAVE area
        if (magic == 0x46505853)
            std::memcpy(&inUse, fp + 512, sizeof inUse);   // the XSAVE header's XSTATE_BV
    }
    const auto rip = std::uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
    const std::size_t at = sampled.fetch_add(1, std::memory_order_relaxed);
    if (at < sampleLimit)
        samples[at] = {rip, (inUse & ((1u << 2) | (1u << 6))) != 0, isLegacySse(reinterpret_cast<const std::uint8_t*>(rip))};
}

// Samples the calling thread every 50 µs of wall time while alive.
class Sampler {
public:
    Sampler()
    {
        struct sigaction action {};
        action.sa_sigaction = onSample;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigaction(SIGPROF, &action, nullptr);
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGPROF;
        event._sigev_un._tid = pid_t(syscall(SYS_gettid));
        timer_create(CLOCK_MONOTONIC, &event, &timer_);
        const itimerspec every{{0, 50'000}, {0, 50'000}};
        timer_settime(timer_, 0, &every, nullptr);
    }
    ~Sampler() { timer_delete(timer_); }

private:
    timer_t timer_{};
};

std::string moduleOf(std::uintptr_t rip)
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(rip), &info) || !info.dli_fname)
        return "?";
    std::string name = info.dli_fname;
    return name.substr(name.rfind('/') + 1);
}

void drawFrames(benchmark::State& state, const char* name, const RenderFrame& frame)
{
    QImage image(area.toSize(), QImage::Format_ARGB32_Premultiplied);
    sampled = 0;
    {
        const Sampler sampler;
        for (auto _ : state) {
            image.fill(QColor(17, 17, 20));
            QPainter painter(&image);
            Sunburst::draw(painter, area, frame, {});
            painter.end();
            benchmark::DoNotOptimize(image.constBits());
        }
    }
    const std::size_t n = std::min(sampled.load(), sampleLimit);
    std::size_t upper = 0, sse = 0, both = 0;
    std::map<std::string, std::size_t> penalised;
    for (std::size_t i = 0; i < n; ++i) {
        upper += samples[i].upperInUse;
        sse += samples[i].legacySse;
        if (samples[i].upperInUse && samples[i].legacySse) {
            ++both;
            ++penalised[moduleOf(samples[i].rip)];
        }
    }
    const double total = double(std::max<std::size_t>(n, 1));
    state.counters["samples"] = double(n);
    state.counters["upper-in-use%"] = 100 * double(upper) / total;
    state.counters["legacy-sse%"] = 100 * double(sse) / total;
    state.counters["sse-with-upper%"] = 100 * double(both) / total;
    for (const auto& [module, count] : penalised)
        std::fprintf(stderr, "%s: legacy SSE with the upper halves in use in %s: %.1f%% of samples\n",
                     name, module.c_str(), 100 * double(count) / total);
}

void stillFrame(benchmark::State& state)
{
    FSNode* root = disk().root();
    drawFrames(state, "still", {root, {0, 1, 0}, 1, nullptr, root, 1});
}

void zoomFrame(benchmark::State& state)
{
    drawFrames(state, "zoom", midZoom(disk().root()));
}

void introFrame(benchmark::State& state)
{
    FSNode* root = disk().root();
    drawFrames(state, "intro", {root, {0, 1, 0}, 1, nullptr, root, 0.5});
}

BENCHMARK(stillFrame)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(zoomFrame)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(introFrame)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv)
{
    return runChartBenchmarks(argc, argv, area, [] { return disk().root(); });
}
