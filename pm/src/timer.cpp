// timer.cpp - WinStartTimer and WinStopTimer: a window's WM_TIMER at an interval.
#include "timer.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <vector>

#include "window.h"

using namespace pm;
using Clock = std::chrono::steady_clock;

namespace {

// Window and id together name a timer; WinStartTimer keeps the pair unique.
struct Timer {
    HWND hwnd;
    ULONG id;
    Clock::duration interval;
    Clock::time_point due;
};

std::vector<Timer> timers;

// Timers of windows that are gone go with them.
void forgetTimersOfGoneWindows() {
    timers.erase(std::remove_if(timers.begin(), timers.end(), [](const Timer& t) { return !windowFromHandle(t.hwnd); }),
                 timers.end());
}

}  // namespace

ULONG WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
    if (!windowFromHandle(hwnd) || idTimer == 0) return 0;
    // A timeout of 0 becomes 1 ms; with no interval the timer would be due again at every look.
    const Clock::duration interval = std::chrono::milliseconds(std::max<ULONG>(dtTimeout, 1));
    const Clock::time_point due = Clock::now() + interval;
    // Starting a timer that runs already sets its interval anew.
    for (Timer& t : timers)
        if (t.hwnd == hwnd && t.id == idTimer) {
            t.interval = interval;
            t.due = due;
            return idTimer;
        }
    timers.push_back(Timer{hwnd, idTimer, interval, due});
    return idTimer;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG idTimer) {
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == idTimer; });
    if (it == timers.end()) return FALSE;
    timers.erase(it);
    return TRUE;
}

// Leaves *pqmsg alone when it returns false. The test gets a trial message for each candidate, its
// id cut to 16 bits.
bool pm::takeDueTimer(QMSG* pqmsg, const std::function<bool(const QMSG&)>& passes) {
    forgetTimersOfGoneWindows();
    const Clock::time_point now = Clock::now();
    Timer* oldest = nullptr;
    QMSG m{};
    m.msg = WM_TIMER;
    for (Timer& t : timers) {
        // Skips what is not yet due or has not waited longer than the best so far; of two equal
        // times the earlier entry stays. With now = 10 and times 5 and 3, the second replaces the
        // first.
        if (t.due > now || (oldest && oldest->due <= t.due)) continue;
        m.hwnd = t.hwnd;
        m.mp1 = MPFROMSHORT((USHORT)t.id);
        if (passes(m)) oldest = &t;
    }
    if (!oldest) return false;
    // Counted from now, not from the missed time: interval 100, due at 1000, taken at 1350 gives
    // 1450.
    oldest->due = now + oldest->interval;
    // Filled again, because m may still hold a later candidate that the test turned down.
    m.hwnd = oldest->hwnd;
    m.mp1 = MPFROMSHORT((USHORT)oldest->id);
    *pqmsg = m;
    return true;
}

int pm::msUntilNextTimer() {
    forgetTimersOfGoneWindows();
    if (timers.empty()) return -1;
    Clock::time_point next = timers.front().due;
    for (const Timer& t : timers) next = std::min(next, t.due);
    // Rounded up: 0.4 ms left gives 1. Rounded down it would give 0, and the caller would wake
    // before the timer is due.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
    // A time already past is negative and becomes 0, since -1 means that there are no timers.
    return (int)std::max<long long>(0, std::min<long long>(ms, INT_MAX));
}
