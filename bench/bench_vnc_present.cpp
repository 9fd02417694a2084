// The VNC display's present() on a 1024 x 768 screen with no viewer: finding the changed tiles
// against the last frame sent, when nothing changed, when one line of text changed, and when the
// whole screen did (a page scrolled). Beside it, one memcmp of the whole frame, the least that any
// comparison with the last frame costs.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "display/vnc/vnc.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

std::unique_ptr<pm::Display> openVnc() {
    void* module = dlopen(PM_VNC_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!module) std::abort();
    auto open = reinterpret_cast<decltype(&pmOpenVncDisplay)>(dlsym(module, "pmOpenVncDisplay"));
    pm::VncSettings s;
    s.width = kWidth;
    s.height = kHeight;
    s.ipv6.clear();
    s.password = "bench";
    s.passwordFile = "the benchmark";
    std::string error;
    std::unique_ptr<pm::Display> d(open(&s, &error));
    if (!d) std::abort();
    return d;
}

pm::Display& display() {
    static std::unique_ptr<pm::Display> d = openVnc();
    return *d;
}

// Draws `rows` rows from `top` in a colour that alternates at each call, so that they change.
void repaint(int top, int rows) {
    static uint32_t colour = 0;
    colour ^= 0x00ffffff;
    uint32_t* px = display().pixels();
    std::fill(px + size_t(top) * kWidth, px + size_t(top + rows) * kWidth, colour);
}

void BM_PresentNothingChanged(benchmark::State& state) {
    display().present({});
    for (auto _ : state) display().present({});
}
BENCHMARK(BM_PresentNothingChanged);

void BM_PresentOneLineChanged(benchmark::State& state) {
    for (auto _ : state) {
        repaint(300, 16);
        display().present({});
    }
}
BENCHMARK(BM_PresentOneLineChanged);

void BM_PresentWholeScreenChanged(benchmark::State& state) {
    for (auto _ : state) {
        repaint(0, kHeight);
        display().present({});
    }
}
BENCHMARK(BM_PresentWholeScreenChanged);

void BM_MemcmpWholeFrame(benchmark::State& state) {
    std::vector<uint32_t> a(size_t(kWidth) * kHeight, 1), b = a;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::memcmp(a.data(), b.data(), a.size() * sizeof(uint32_t)));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcmpWholeFrame);

}  // namespace

BENCHMARK_MAIN();
