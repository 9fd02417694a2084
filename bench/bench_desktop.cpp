// The program in a real desktop window (run it on an X server: Xvfb will do): a step of the view
// by a line and by a page, and the basic dialog opened until it is shown, each from the call until
// the picture is in the window (the display's present, which waits for the server, included).
// Integrated windows unless PM_DESKTOP asks for the virtual desktop. Compare with a frame of a
// 60 Hz screen, 16.7 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <string>

#include "dialogs/dialogs.h"
#include "opendisplay.h"
#include "display/display.h"
#include "pm.h"
#include "resources/resources.h"
#include "shell/mainwindow.h"
#include "shell/textload.h"
#include "shell/viewer.h"
#include "window.h"

#include "program_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// The desktop display with input of our own in front of it: the benchmark cannot type into a
// window, and a loop that waits for input is the end of what is measured.
class Scripted : public pm::Display {
public:
    explicit Scripted(std::unique_ptr<pm::Display> real) : real_(std::move(real)) {}

    std::deque<pm::InputEvent> script;
    Clock::time_point lastWait;
    double presentSeconds = 0, surfaceSeconds = 0;  // spent showing pictures and windows

    int width() const override { return real_->width(); }
    int height() const override { return real_->height(); }
    uint32_t* pixels() override { return real_->pixels(); }
    void present(const std::vector<pm::PixelRect>& damaged) override {
        const Clock::time_point start = Clock::now();
        real_->present(damaged);
        presentSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    bool moved(const pm::PixelRect& to, int dx, int dy) override { return real_->moved(to, dx, dy); }
    int scale() const override { return real_->scale(); }
    bool integrated() const override { return real_->integrated(); }
    void showSurface(const pm::Surface& s) override {
        const Clock::time_point start = Clock::now();
        real_->showSurface(s);
        surfaceSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    void removeSurface(uint32_t id) override { real_->removeSurface(id); }
    void activateSurface(uint32_t id) override { real_->activateSurface(id); }
    bool waitEvent(pm::InputEvent& ev) override {
        lastWait = Clock::now();
        if (script.empty()) return real_->waitEvent(ev);
        ev = script.front();
        script.pop_front();
        return true;
    }
    bool waitEventFor(pm::InputEvent& ev, int timeoutMs) override {
        lastWait = Clock::now();
        if (script.empty()) return real_->waitEventFor(ev, timeoutMs);
        ev = script.front();
        script.pop_front();
        return true;
    }
    bool pollEvent(pm::InputEvent& ev) override {
        // What the desktop says meanwhile (exposures, the window manager) is taken, not acted on.
        while (real_->pollEvent(ev))
            if (ev.type != pm::InputEvent::MouseMove && ev.type != pm::InputEvent::SurfaceMoved &&
                ev.type != pm::InputEvent::Activate)
                return true;
        return false;
    }
    void setTitle(const std::string& utf8) override { real_->setTitle(utf8); }
    void setIcon(const uint32_t* argb, int w, int h) override { real_->setIcon(argb, w, h); }
    std::string clipboardText() override { return real_->clipboardText(); }
    void setClipboardText(const std::string& utf8) override { real_->setClipboardText(utf8); }
    std::string primarySelectionText() override { return real_->primarySelectionText(); }
    void setPrimarySelectionText(const std::string& utf8) override { real_->setPrimarySelectionText(utf8); }

private:
    std::unique_ptr<pm::Display> real_;
};

pm::InputEvent key(pm::Key k) {
    pm::InputEvent ev;
    ev.type = pm::InputEvent::KeyPress;
    ev.key = k;
    return ev;
}

Scripted* desktop = nullptr;

// The main window as the program makes it, maximised, showing a file of 100,000 lines.
class Desktop : public benchmark::Fixture {
public:
    void SetUp(benchmark::State& state) override {
        if (desktop) return;
        if (!std::getenv("DISPLAY")) {
            state.SkipWithError("no X server: set DISPLAY");
            return;
        }
        unsetenv("PM_DISPLAY");
        unsetenv("PM_SCRIPT");
        std::string error;
        std::unique_ptr<pm::Display> real = pm::openDisplay(&error);
        if (!real) {
            state.SkipWithError(error.c_str());
            return;
        }
        auto scripted = std::make_unique<Scripted>(std::move(real));
        desktop = scripted.get();
        pm::sys().display = std::move(scripted);
        hab = WinInitialize(0);
        WinCreateMsgQueue(hab, 0);
        desktop->script.push_back(key(pm::KeyReturn));  // the About box
        openProgramMainWindow();
        showLines("/tmp/kivconfig-bench-100k-lines.txt", 100000);
        WinInvalidateRect(hWndClient, nullptr, FALSE);
        pmtest::settle(hab);
    }
    static void step(benchmark::State& state, USHORT how, LONG lines) {
        for (auto _ : state) {
            keepRoom(state, lines);
            WinSendMsg(hWndClient, WM_VSCROLL, 0, MPFROM2SHORT(0, how));
            pmtest::settle(hab);  // painted and shown in the window
        }
    }
};

BENCHMARK_DEFINE_F(Desktop, ViewLineDown)(benchmark::State& state) { step(state, SB_LINEDOWN, 1); }
BENCHMARK_REGISTER_F(Desktop, ViewLineDown)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_DEFINE_F(Desktop, ViewPageDown)(benchmark::State& state) { step(state, SB_PAGEDOWN, cyClient / cyChar); }
BENCHMARK_REGISTER_F(Desktop, ViewPageDown)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// From the call until the dialog's loop first waits for input, with everything painted and shown;
// Esc then closes it, outside the timing.
BENCHMARK_DEFINE_F(Desktop, OpenBasicDialogUntilShown)(benchmark::State& state) {
    double present = 0, surfaces = 0;
    for (auto _ : state) {
        desktop->script.push_back(key(pm::KeyEscape));
        desktop->presentSeconds = desktop->surfaceSeconds = 0;
        const Clock::time_point start = Clock::now();
        DisplayConfig(hWndClient, szTitle);
        state.SetIterationTime(std::chrono::duration<double>(desktop->lastWait - start).count());
        present += desktop->presentSeconds;
        surfaces += desktop->surfaceSeconds;
        pmtest::settle(hab);  // the main window's repaint where the dialog was
    }
    // Of that time, the milliseconds in the display: pictures copied and sent, windows shown.
    state.counters["present_ms"] = 1000 * present / double(state.iterations());
    state.counters["windows_ms"] = 1000 * surfaces / double(state.iterations());
}
BENCHMARK_REGISTER_F(Desktop, OpenBasicDialogUntilShown)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
