// Timers: WM_TIMER to its window at its interval, after what is queued, once however long the
// program was busy, and never again once stopped or once its window is gone.
#include "tests/support/session.h"

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

using namespace pmtest;

namespace {

class Timers : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        WinRegisterClass(hab, "TIMED", RecordingWndProc, 0, 0);
        a = WinCreateWindow(HWND_DESKTOP, "TIMED", "", WS_VISIBLE, 0, 0, 50, 50, 0, HWND_TOP, 1, nullptr, nullptr);
        b = WinCreateWindow(HWND_DESKTOP, "TIMED", "", WS_VISIBLE, 60, 0, 50, 50, 0, HWND_TOP, 2, nullptr, nullptr);
        settle();
        received().clear();
    }
    // The timers' messages since the last call: window and id.
    std::vector<std::pair<HWND, USHORT>> ticks() {
        std::vector<std::pair<HWND, USHORT>> out;
        for (const Received& r : received())
            if (r.msg == WM_TIMER) out.emplace_back(r.hwnd, SHORT1FROMMP(r.mp1));
        received().clear();
        return out;
    }
    size_t ticksOf(const std::vector<std::pair<HWND, USHORT>>& all, HWND hwnd, USHORT id) {
        size_t n = 0;
        for (const auto& t : all) n += t.first == hwnd && t.second == id;
        return n;
    }
    void runFor(int ms) {
        script("wait " + std::to_string(ms));
        pump();
    }
    HWND a = 0, b = 0;
};

TEST_F(Timers, ComeToTheirWindowsAtTheirIntervals) {
    ASSERT_EQ(WinStartTimer(hab, a, 7, 30), 7u);
    ASSERT_EQ(WinStartTimer(hab, b, 9, 400), 9u);
    runFor(200);
    auto t = ticks();
    // However loaded the machine, no more than the intervals that passed, and some.
    EXPECT_GE(ticksOf(t, a, 7), 2u);
    EXPECT_LE(ticksOf(t, a, 7), 200u / 30u);
    EXPECT_EQ(ticksOf(t, b, 9), 0u) << "not before its interval";
    EXPECT_EQ(t.size(), ticksOf(t, a, 7)) << "nothing of other ids or windows";
    runFor(300);
    EXPECT_GE(ticksOf(ticks(), b, 9), 1u);

    // Started again, a timer counts its new interval from then.
    ASSERT_EQ(WinStartTimer(hab, a, 7, 10000), 7u);
    runFor(100);
    EXPECT_EQ(ticksOf(ticks(), a, 7), 0u);
}

TEST_F(Timers, ComeAfterPostedMessagesAndOnceForAllTheyMissed) {
    ASSERT_TRUE(WinStartTimer(hab, a, 1, 10));
    std::this_thread::sleep_for(std::chrono::milliseconds(120));  // busy for a dozen intervals
    WinPostMsg(a, WM_USER, 0, 0);
    settle();
    std::vector<ULONG> order;
    for (const Received& r : received())
        if (r.msg == WM_USER || r.msg == WM_TIMER) order.push_back(r.msg);
    EXPECT_EQ(order, (std::vector<ULONG>{WM_USER, WM_TIMER}));
}

TEST_F(Timers, EndWhenStoppedOrWhenTheirWindowGoes) {
    ASSERT_TRUE(WinStartTimer(hab, a, 1, 10));
    ASSERT_TRUE(WinStartTimer(hab, b, 2, 10));
    EXPECT_TRUE(WinStopTimer(hab, a, 1));
    EXPECT_FALSE(WinStopTimer(hab, a, 1)) << "stopped already";
    WinDestroyWindow(b);
    runFor(80);
    EXPECT_TRUE(ticks().empty());
    EXPECT_EQ(WinStartTimer(hab, b, 3, 10), 0u) << "a window that is gone";
    EXPECT_EQ(WinStartTimer(hab, a, 0, 10), 0u) << "an id of 0";
}

}  // namespace
