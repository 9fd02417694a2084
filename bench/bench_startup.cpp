// Start-up to the first completely painted screen on the headless display: the program's main
// from its first step until it first waits for input with nothing left to paint. Each run is a
// fresh process, so that the fonts are opened and the glyphs rasterised as at a real start; the
// child measures itself and reports through a pipe.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include "gpi/font.h"
#include "pm.h"
#include "shell/mainwindow.h"
#include "window.h"

// The program's main, renamed in this build.
int kivconfig_main(int argc, char* argv[]);

namespace {

struct Result {
    double seconds;
    long glyphs;
};

std::chrono::steady_clock::time_point startedAt;
int reportFd = -1;

// The program first waits for input when everything is painted: the main window being created
// behind the About box that greets the operator. That moment ends the measurement.
void reportFirstWait() {
    auto now = std::chrono::steady_clock::now();
    Result r{std::chrono::duration<double>(now - startedAt).count(), pm::fontGlyphsRasterised()};
    ssize_t n = write(reportFd, &r, sizeof r);
    _exit(n == sizeof r ? 0 : 1);
}

// The program's start-up, as main does it, up to the message loop.
void startUp() {
    startedAt = std::chrono::steady_clock::now();
    pm::inputExhaustedHandler = reportFirstWait;
    char program[] = "kivconfig";
    char* argv[] = {program, nullptr};
    kivconfig_main(1, argv);
}

void BM_StartUpToFirstPaintedScreen(benchmark::State& state) {
    setenv("PM_DISPLAY", "headless", 1);
    setenv("PM_SCREEN", "1024x768", 1);
    setenv("PM_SCRIPT", "/dev/null", 1);  // an empty script: the input is pushed from here
    long glyphs = 0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            reportFd = fds[1];
            startUp();
            _exit(2);  // the program never waited for input
        }
        close(fds[1]);
        Result r{};
        ssize_t n = read(fds[0], &r, sizeof r);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (n != sizeof r || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the start-up failed");
            return;
        }
        state.SetIterationTime(r.seconds);
        glyphs = r.glyphs;
    }
    // What the first screen drew; nothing is rasterised ahead of use.
    state.counters["glyphs_rasterised"] = (double)glyphs;
}
BENCHMARK(BM_StartUpToFirstPaintedScreen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

// The program's own main is renamed in this build; this is the benchmark's.
#undef main
BENCHMARK_MAIN();
