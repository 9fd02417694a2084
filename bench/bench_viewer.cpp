// The text view with large files: loading logs of 1 to 256 MB, the 100 MB one against `wc -l`,
// `less` and `vim` on the same file, with the peak memory that loading takes; scrolling a
// 1,000,000-line file by a line and by a page, dragging its thumb to the bottom, and repainting
// the whole view.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "display/headless/headless.h"
#include "pm.h"
#include "resources/resources.h"
#include "shell/mainwindow.h"
#include "shell/textload.h"
#include "shell/viewer.h"
#include "window.h"

#include "program_window.h"

namespace {

// A board's log of about mb million bytes: lines of 40 to 80 characters, ASCII.
const std::string& logFile(int mb) {
    static std::map<int, std::string> paths;
    std::string& path = paths[mb];
    if (!path.empty()) return path;
    path = "/tmp/kivconfig-bench-" + std::to_string(mb) + "mb.log";
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && st.st_size >= (off_t)mb * 1000 * 1000) return path;
    std::ofstream out(path, std::ios::binary);
    std::string line;
    unsigned seed = 12345;
    size_t written = 0;
    for (long i = 0; written < (size_t)mb * 1000 * 1000; ++i) {
        seed = seed * 1103515245 + 12345;
        line = "2026-12-21 23:59:" + std::to_string(i % 60) + " node " + std::to_string(i % 7) + " call-back ";
        line.append(10 + (seed >> 16) % 45, "abcdefghijklmnopqrstuvwxyz"[(seed >> 8) % 26]);
        line += "\n";
        out << line;
        written += line.size();
    }
    return path;
}

int64_t sizeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (int64_t)st.st_size : 0;
}

double loadMs(const std::string& path, benchmark::State& state) {
    char reason[CCHMAXREASON];
    auto t0 = std::chrono::steady_clock::now();
    TotalLines = 0;
    if (!load_file(path.c_str(), &TotalLines, reason)) state.SkipWithError(reason);
    benchmark::DoNotOptimize(TotalLines);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Loading files of 1 to 256 MB: the time per MB should not depend on the size.
void BM_LoadFile(benchmark::State& state) {
    const std::string& path = logFile((int)state.range(0));
    for (auto _ : state) loadMs(path, state);
    state.SetBytesProcessed(state.iterations() * sizeOf(path));
    state.counters["per_MB"] = benchmark::Counter((double)state.iterations() * (double)sizeOf(path) / 1e6,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["lines"] = (double)TotalLines;
}
BENCHMARK(BM_LoadFile)->Arg(1)->Arg(10)->Arg(100)->Arg(256)->Unit(benchmark::kMillisecond)->MinTime(2);

// A peer on the same file: a command that reads it to its end, or none when it is not installed.
struct Peer {
    const char* name;
    const char* program;
    const char* command;  // %s: the file
};
const Peer kPeers[] = {
    {"wc", "wc", "wc -l %s > /dev/null"},
    // less reads a file to its end only on a terminal; it quits there with -E.
    {"less", "less", "script -qc 'less -E +G %s' /dev/null < /dev/null > /dev/null"},
    {"vim", "vim", "vim -u NONE -i NONE -es -c '$' -c 'q!' %s"},
};

double runMs(const std::string& command) {
    auto t0 = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Loading the 100 MB log and running a peer on it in turn, every iteration: the loader's time as
// a share of the peer's, from runs side by side on the same machine.
void BM_LoadAgainstPeer100MB(benchmark::State& state) {
    const Peer& peer = kPeers[state.range(0)];
    state.SetLabel(peer.name);
    if (std::system(("command -v " + std::string(peer.program) + " > /dev/null").c_str()) != 0)
        return state.SkipWithError("not installed");
    const std::string& path = logFile(100);
    char command[512];
    std::snprintf(command, sizeof command, peer.command, path.c_str());
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        ours += loadMs(path, state);
        double ms = runMs(command);
        if (ms < 0) return state.SkipWithError("the peer failed");
        theirs += ms;
    }
    state.counters["load_ms"] = ours / (double)state.iterations();
    state.counters["peer_ms"] = theirs / (double)state.iterations();
    state.counters["load_over_peer"] = ours / theirs;
}
BENCHMARK(BM_LoadAgainstPeer100MB)
    ->DenseRange(0, (int)std::size(kPeers) - 1)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The peak of the resident set since it was last reset, in bytes.
long peakResident() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6) * 1024;
    return -1;
}

// The most memory that loading the file takes beyond what the process held before, against the
// file's size: in a child that drops what earlier benchmarks loaded and starts its peak anew.
void BM_LoadFile100MBPeakMemory(benchmark::State& state) {
    const std::string& path = logFile(100);
    double ratio = 0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) return state.SkipWithError("no pipe");
        pid_t pid = fork();
        if (pid == 0) {
            infobuffer = LINEBUFFER{};
            malloc_trim(0);
            std::ofstream("/proc/self/clear_refs") << "5";
            const long before = peakResident();
            char reason[CCHMAXREASON];
            TotalLines = 0;
            load_file(path.c_str(), &TotalLines, reason);
            long grown = peakResident() - before;
            ssize_t n = write(fds[1], &grown, sizeof grown);
            _exit(n == sizeof grown && before > 0 ? 0 : 1);
        }
        close(fds[1]);
        long grown = 0;
        ssize_t n = read(fds[0], &grown, sizeof grown);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (n != sizeof grown || status != 0) return state.SkipWithError("the child failed");
        ratio = (double)grown / (double)sizeOf(path);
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
        setenv("PM_SCRIPT", "/dev/null", 1);  // an empty script: the input is pushed from here
        hab = WinInitialize(0);
        WinCreateMsgQueue(hab, 0);
        auto& display = dynamic_cast<pm::HeadlessDisplay&>(*pm::sys().display);
        pm::InputEvent enter;  // dismisses the About box
        enter.type = pm::InputEvent::KeyPress;
        enter.key = pm::KeyReturn;
        display.push(enter);
        openProgramMainWindow();
        showLines("/tmp/kivconfig-bench-1m-lines.txt", 1000000);
        pmtest::settle(hab);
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

// From the top to the last page in one drag of the thumb, which repaints the whole view there.
BENCHMARK_DEFINE_F(MainWindow, ThumbToBottom)(benchmark::State& state) {
    const USHORT bottom = SHORT2FROMMR(WinSendMsg(hwndVscroll, SBM_QUERYRANGE, 0, 0));
    for (auto _ : state) {
        state.PauseTiming();
        WinSendMsg(hWndClient, WM_VSCROLL, 0, MPFROM2SHORT(0, SB_SLIDERTRACK));
        pmtest::settle(hab);
        state.ResumeTiming();
        WinSendMsg(hWndClient, WM_VSCROLL, 0, MPFROM2SHORT(bottom, SB_SLIDERTRACK));
    }
    state.counters["lines_painted"] = (double)cLinesPainted;
}
BENCHMARK_REGISTER_F(MainWindow, ThumbToBottom)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_DEFINE_F(MainWindow, FullRepaint)(benchmark::State& state) {
    for (auto _ : state) {
        WinInvalidateRect(hWndClient, nullptr, FALSE);
        WinUpdateWindow(hWndClient);
    }
    state.counters["lines_painted"] = (double)cLinesPainted;
}
BENCHMARK_REGISTER_F(MainWindow, FullRepaint)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
