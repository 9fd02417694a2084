// The text view with large files: loading a 100 MB file against `wc -l` on the same file, with
// the peak memory that loading takes; scrolling a 1,000,000-line file by a line and by a page,
// and repainting the whole view.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "display/headless.h"
#include "pm.h"
#include "resources/resources.h"
#include "shell/Zarvopm.h"
#include "shell/textload.h"
#include "shell/viewer.h"
#include "window.h"

#include "program_window.h"

namespace {

// A board's log: lines of 40 to 80 characters, ASCII.
const std::string& bigFile() {
    static std::string path;
    if (!path.empty()) return path;
    path = "/tmp/kivconfig-bench-100mb.log";
    std::ofstream out(path, std::ios::binary);
    std::string line;
    unsigned seed = 12345;
    size_t written = 0;
    for (long i = 0; written < 100u * 1000 * 1000; ++i) {
        seed = seed * 1103515245 + 12345;
        line = "2026-12-21 23:59:" + std::to_string(i % 60) + " node " + std::to_string(i % 7) + " call-back ";
        line.append(10 + (seed >> 16) % 45, "abcdefghijklmnopqrstuvwxyz"[(seed >> 8) % 26]);
        line += "\n";
        out << line;
        written += line.size();
    }
    return path;
}

void BM_LoadFile100MB(benchmark::State& state) {
    const std::string& path = bigFile();
    char reason[CCHMAXREASON];
    for (auto _ : state) {
        TotalLines = 0;
        if (!load_file(path.c_str(), &TotalLines, reason)) state.SkipWithError(reason);
        benchmark::DoNotOptimize(infobuffer.start.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::ifstream(path, std::ios::ate).tellg());
    state.counters["lines"] = (double)TotalLines;
}
BENCHMARK(BM_LoadFile100MB)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_WcL100MB(benchmark::State& state) {
    const std::string& path = bigFile();
    const std::string command = "wc -l " + path + " > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("wc failed");
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::ifstream(path, std::ios::ate).tellg());
}
BENCHMARK(BM_WcL100MB)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The most memory a fresh process holds while it loads the file, against the file's size.
void BM_LoadFile100MBPeakMemory(benchmark::State& state) {
    const std::string& path = bigFile();
    double ratio = 0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) return state.SkipWithError("no pipe");
        pid_t pid = fork();
        if (pid == 0) {
            struct rusage before;
            getrusage(RUSAGE_SELF, &before);
            char reason[CCHMAXREASON];
            TotalLines = 0;
            load_file(path.c_str(), &TotalLines, reason);
            struct rusage after;
            getrusage(RUSAGE_SELF, &after);
            long grown = (after.ru_maxrss - before.ru_maxrss) * 1024;  // kilobytes
            ssize_t n = write(fds[1], &grown, sizeof grown);
            _exit(n == sizeof grown ? 0 : 1);
        }
        close(fds[1]);
        long grown = 0;
        ssize_t n = read(fds[0], &grown, sizeof grown);
        close(fds[0]);
        waitpid(pid, nullptr, 0);
        if (n != sizeof grown) return state.SkipWithError("the child failed");
        ratio = (double)grown / (double)std::ifstream(path, std::ios::ate).tellg();
    }
    state.counters["peak_over_file_size"] = ratio;
}
BENCHMARK(BM_LoadFile100MBPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The main window as the program makes it, maximised on a 1024 x 768 headless screen, showing a
// file of 1,000,000 lines.
class MainWindow : public benchmark::Fixture {
public:
    void SetUp(benchmark::State&) override {
        if (hWndFrame) return;
        setenv("PM_DISPLAY", "headless", 1);
        setenv("PM_SCREEN", "1024x768", 1);
        unsetenv("PM_SCRIPT");
        hab = WinInitialize(0);
        WinCreateMsgQueue(hab, 0);
        auto& display = dynamic_cast<pm::HeadlessDisplay&>(*pm::sys().display);
        pm::InputEvent enter;  // dismisses the About box
        enter.type = pm::InputEvent::KeyDown;
        enter.key = pm::KeyReturn;
        display.push(enter);
        openProgramMainWindow();
        showLines("/tmp/kivconfig-bench-1m-lines.txt", 1000000);
        settle();
    }
    static void settle() {
        QMSG q;
        while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE))
            if (q.msg != WM_QUIT) WinDispatchMsg(hab, &q);
    }
    // Back to the top when the next step would reach the end, outside the timing.
    static void keepRoom(benchmark::State& state, LONG step) {
        if (iVscrollPos + step <= iVscrollMax) return;
        state.PauseTiming();
        WinSendMsg(hWndClient, WM_VSCROLL, 0, MPFROM2SHORT(0, SB_SLIDERTRACK));
        settle();
        state.ResumeTiming();
    }
};

BENCHMARK_DEFINE_F(MainWindow, LineDown)(benchmark::State& state) {
    for (auto _ : state) {
        keepRoom(state, 1);
        WinSendMsg(hWndClient, WM_VSCROLL, 0, MPFROM2SHORT(0, SB_LINEDOWN));
    }
    state.counters["lines_painted"] = (double)cLinesPainted;
}
BENCHMARK_REGISTER_F(MainWindow, LineDown)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_DEFINE_F(MainWindow, PageDown)(benchmark::State& state) {
    for (auto _ : state) {
        keepRoom(state, cyClient / cyChar);
        WinSendMsg(hWndClient, WM_VSCROLL, 0, MPFROM2SHORT(0, SB_PAGEDOWN));
    }
    state.counters["lines_painted"] = (double)cLinesPainted;
}
BENCHMARK_REGISTER_F(MainWindow, PageDown)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_DEFINE_F(MainWindow, FullRepaint)(benchmark::State& state) {
    for (auto _ : state) {
        WinInvalidateRect(hWndClient, nullptr, FALSE);
        WinUpdateWindow(hWndClient);
    }
    state.counters["lines_painted"] = (double)cLinesPainted;
}
BENCHMARK_REGISTER_F(MainWindow, FullRepaint)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

// The program's own main is renamed in this build; this is the benchmark's.
#undef main
BENCHMARK_MAIN();
