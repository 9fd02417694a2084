// The basic configuration dialog on the headless display: opening it until it is completely
// painted (from DisplayConfig's call until the dialog's loop first waits for input), the same
// for the first opening in a fresh process (fonts opened and glyphs rasterised on the way), and
// one key press in it (Space on the focused check box) delivered and dispatched until nothing is
// left to paint.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "dialogs/dialogs.h"
#include "display/headless/headless.h"
#include "display/headless/script.h"
#include "gpi/font.h"
#include "pm.h"
#include "resources/resources.h"
#include "tests/support/loop.h"
#include "tests/support/owner.h"
#include "window.h"

namespace {

using Clock = std::chrono::steady_clock;

char gTitle[] = "KiV Configurator ver .170a";

// A headless session with a maximised main window to own the dialog, as the program has.
struct Session {
    HAB hab = 0;
    HWND frame = 0, client = 0;
    Session() {
        setenv("PM_DISPLAY", "headless", 1);
        setenv("PM_SCREEN", "1024x768", 1);
        setenv("PM_SCRIPT", "/dev/null", 1);  // an empty script: the input is pushed from here
        hab = WinInitialize(0);
        WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "OWNER", pmtest::ErasingWndProc, CS_SIZEREDRAW, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                      FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_SHELLPOSITION | FCF_ICON;
        frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_MAXIMIZED, &flags, "OWNER", gTitle, 0, 0, ID_RESOURCE,
                                   &client);
        pmtest::settle(hab);
    }
    ~Session() { WinTerminate(hab); }
    pm::HeadlessDisplay& display() { return dynamic_cast<pm::HeadlessDisplay&>(*pm::sys().display); }
};

// The dialog's loop first waits for input when everything is painted: that ends an opening. With
// no input to come, the loop then ends and the dialog is destroyed.
Clock::time_point firstWait;
int waits = 0;
void noteWait() {
    if (waits++ == 0) firstWait = Clock::now();
}

// One opening of the basic dialog until painted, in seconds; negative when its loop never waited.
double openOnce(const Session& s) {
    void (*saved)() = pm::inputExhaustedHandler;
    pm::inputExhaustedHandler = noteWait;
    waits = 0;
    const Clock::time_point start = Clock::now();
    DisplayConfig(s.client, gTitle);
    pm::inputExhaustedHandler = saved;
    pmtest::settle(s.hab);  // the quit that the ended loop passed on, and the main window's repaint
    return waits == 1 ? std::chrono::duration<double>(firstWait - start).count() : -1;
}

void BM_OpenBasicDialogUntilPainted(benchmark::State& state) {
    Session s;
    openOnce(s);  // glyphs of the dialog's fonts rasterised once, as after a first opening
    for (auto _ : state) {
        const double seconds = openOnce(s);
        if (seconds < 0) {
            state.SkipWithError("the dialog's loop did not wait for input once");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_OpenBasicDialogUntilPainted)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The first opening in a process whose main window has been painted, as the operator's first
// Configuration > 1 after start-up. Each run is this program started afresh (a fork alone would
// inherit the glyphs that earlier runs rasterised), which reports through a pipe.
struct FirstOpening {
    double seconds;
    long glyphs;  // rasterised during the opening
};

constexpr const char* kFirstOpeningFlag = "--first-opening-into-fd";

int firstOpening(int fd) {
    Session s;
    const long before = pm::fontGlyphsRasterised();
    FirstOpening r{openOnce(s), 0};
    r.glyphs = pm::fontGlyphsRasterised() - before;
    ssize_t n = write(fd, &r, sizeof r);
    return n == sizeof r && r.seconds >= 0 ? 0 : 1;
}

void BM_OpenBasicDialogFirstTimeInAProcess(benchmark::State& state) {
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
            const std::string fd = std::to_string(fds[1]);
            execl("/proc/self/exe", "bench_dialog", kFirstOpeningFlag, fd.c_str(), (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        FirstOpening r{};
        ssize_t n = read(fds[0], &r, sizeof r);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (n != sizeof r || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the first opening failed");
            return;
        }
        state.SetIterationTime(r.seconds);
        glyphs = r.glyphs;
    }
    state.counters["glyphs_rasterised"] = (double)glyphs;
}
BENCHMARK(BM_OpenBasicDialogFirstTimeInAProcess)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Space on the focused check box ("Enable Birth Check", the first tab stop), its press and
// release delivered and dispatched until nothing is left to paint. The box flips every time.
void BM_SpaceOnCheckBoxUntilRepainted(benchmark::State& state) {
    Session s;
    std::vector<pm::ScriptAction> space;
    std::string error;
    if (!pm::parseScript("key space", "bench", 0, 0, &space, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    HWND dlg = WinLoadDlg(HWND_DESKTOP, s.client, ConfigDlgProc, NULLHANDLE, IDD_CONFIG, gTitle);
    HWND box = WinWindowFromID(dlg, IDC_ENABLEBRTHCHECK);
    pmtest::settle(s.hab);
    if (!box || WinQueryFocus(HWND_DESKTOP) != box) {
        state.SkipWithError("the check box has not the focus");
        return;
    }
    auto pressSpace = [&] {
        s.display().pushScript(space);
        pmtest::deliverInput(s.hab, s.display());
        pmtest::settle(s.hab);
    };
    pressSpace();  // the pressed look and the check mark drawn once
    for (auto _ : state) {
        const bool before = SHORT1FROMMR(WinSendMsg(box, BM_QUERYCHECK, 0, 0)) != 0;
        const Clock::time_point start = Clock::now();
        pressSpace();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if ((SHORT1FROMMR(WinSendMsg(box, BM_QUERYCHECK, 0, 0)) != 0) == before) {
            state.SkipWithError("Space did not flip the check box");
            return;
        }
    }
    WinDestroyWindow(dlg);
}
BENCHMARK(BM_SpaceOnCheckBoxUntilRepainted)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == kFirstOpeningFlag) return firstOpening(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
