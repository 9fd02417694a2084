// Start-up to the first completely painted screen on the headless display: the program's own
// start-up steps (session, class, title, main window with menu, icon and scroll bars) and every
// paint that follows, until nothing is left to paint. Each run is a fresh process, so that the
// fonts are opened and the glyphs rasterised as at a real start; the child measures itself and
// reports through a pipe.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include "gpi/font.h"
#include "pm.h"
#include "resources/resources.h"
#include "shell/Zarvopm.h"
#include "window.h"

namespace {

struct Result {
    double seconds;
    long glyphs;
};

Result startUpAndPaint() {
    auto t0 = std::chrono::steady_clock::now();
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                  FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ICON | FCF_AUTOICON;
    hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "CLIENT", ClientWndProc, CS_SIZEREDRAW, 0);
    WinLoadString(hab, NULLHANDLE, ID_RESOURCE, sizeof szTitle, szTitle);
    hWndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_MAXIMIZED, &flags, "CLIENT", szTitle, 0, NULLHANDLE,
                                   ID_RESOURCE, &hWndClient);
    QMSG q;
    while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
    auto t1 = std::chrono::steady_clock::now();
    Result r{std::chrono::duration<double>(t1 - t0).count(), pm::fontGlyphsRasterised()};
    WinDestroyWindow(hWndFrame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return r;
}

void BM_StartUpToFirstPaintedScreen(benchmark::State& state) {
    setenv("PM_DISPLAY", "headless", 1);
    setenv("PM_SCREEN", "1024x768", 1);
    unsetenv("PM_SCRIPT");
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
            Result r = startUpAndPaint();
            ssize_t n = write(fds[1], &r, sizeof r);
            _exit(n == sizeof r ? 0 : 1);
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
BENCHMARK(BM_StartUpToFirstPaintedScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);

// The same in a process that has started once already: fonts are open and glyphs cached, so this
// is what the window system itself costs.
void BM_StartUpWarm(benchmark::State& state) {
    setenv("PM_DISPLAY", "headless", 1);
    setenv("PM_SCREEN", "1024x768", 1);
    unsetenv("PM_SCRIPT");
    startUpAndPaint();
    for (auto _ : state) state.SetIterationTime(startUpAndPaint().seconds);
}
BENCHMARK(BM_StartUpWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

// The program's own main is renamed in this build; this is the benchmark's.
#undef main
BENCHMARK_MAIN();
