// The mouse wheel: it goes to the window under the pointer and up to the nearest one that
// scrolls. A frame's scroll bars move three lines a notch (Shift and a sideways roll scroll
// sideways), a list box scrolls its items, a spin button steps; behind a modal window it does
// nothing.
#include "tests/support/session.h"

#include <string>
#include <vector>

using namespace pmtest;

namespace {

// The scroll commands that the frame's client received, as "V2" (vertical, SB_LINEDOWN) and so on.
std::vector<std::string> scrolls;

MRESULT EXPENTRY ScrolledClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_VSCROLL || msg == WM_HSCROLL) {
        scrolls.push_back((msg == WM_VSCROLL ? "V" : "H") + std::to_string(SHORT2FROMMP(mp2)));
        return 0;
    }
    return RecordingWndProc(hwnd, msg, mp1, mp2);
}

class Wheel : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        scrolls.clear();
        WinRegisterClass(hab, "SCROLLED", ScrolledClient, 0, 0);
        ULONG flags = FCF_TITLEBAR | FCF_VERTSCROLL | FCF_HORZSCROLL;
        frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "SCROLLED", "scrolled", 0, 0, 0, &client);
        WinSetWindowPos(frame, HWND_TOP, 100, 100, 500, 400, SWP_MOVE | SWP_SIZE | SWP_ACTIVATE | SWP_SHOW);
        // The bars stand for something to scroll, so that they are not idle.
        for (USHORT id : {FID_VERTSCROLL, FID_HORZSCROLL})
            WinSendMsg(WinWindowFromID(frame, id), SBM_SETSCROLLBAR, MPFROMSHORT(50), MPFROM2SHORT(0, 100));
        settle();
    }
    // A script point (origin top-left) inside the window, from its lower-left corner.
    static std::string at(HWND hwnd, LONG dx, LONG dy) {
        POINTL p{dx, dy};
        WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
        return std::to_string(p.x) + " " + std::to_string(767 - p.y);
    }
    void wheel(const std::string& line) {
        script(line);
        pump();
    }
    HWND frame = 0, client = 0;
};

TEST_F(Wheel, AFramesScrollBarsMoveThreeLinesANotch) {
    const std::string inside = at(client, 100, 100);
    struct Case {
        std::string roll;
        std::vector<std::string> expected;
    } cases[] = {
        {"down", {"V2", "V2", "V2", "V7"}},
        {"up", {"V1", "V1", "V1", "V7"}},
        {"down 2", {"V2", "V2", "V2", "V2", "V2", "V2", "V7"}},
        {"right", {"H2", "H2", "H2", "H7"}},
        {"left", {"H1", "H1", "H1", "H7"}},
        {"shift+down", {"H2", "H2", "H2", "H7"}},  // Shift turns it sideways
        {"shift+up", {"H1", "H1", "H1", "H7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll);
        scrolls.clear();
        wheel("wheel " + inside + " " + c.roll);
        EXPECT_EQ(scrolls, c.expected);
    }
    // Over the bar itself as over the client.
    scrolls.clear();
    wheel("wheel " + at(WinWindowFromID(frame, FID_VERTSCROLL), 5, 50) + " down");
    EXPECT_EQ(scrolls, (std::vector<std::string>{"V2", "V2", "V2", "V7"}));
}

TEST_F(Wheel, IdleBarsAndWindowsBehindAModalOneTakeNothing) {
    const std::string inside = at(client, 100, 100);
    WinEnableWindow(WinWindowFromID(frame, FID_VERTSCROLL), FALSE);
    wheel("wheel " + inside + " down");
    EXPECT_TRUE(scrolls.empty()) << "a disabled bar";
    WinEnableWindow(WinWindowFromID(frame, FID_VERTSCROLL), TRUE);

    WinEnableWindow(frame, FALSE);  // as while a modal dialog is up
    wheel("wheel " + inside + " down");
    EXPECT_TRUE(scrolls.empty()) << "a disabled frame";
    WinEnableWindow(frame, TRUE);

    // A window that scrolls nothing, with no frame above it: nowhere to go, and no harm.
    HWND plain = WinCreateWindow(HWND_DESKTOP, "SCROLLED", "", WS_VISIBLE, 700, 600, 50, 50, 0, HWND_TOP, 7, 0, 0);
    wheel("wheel " + at(plain, 10, 10) + " up");
    EXPECT_TRUE(scrolls.empty());
}

TEST_F(Wheel, AListBoxScrollsAndASpinButtonSteps) {
    HWND list = WinCreateWindow(client, WC_LISTBOX, "", WS_VISIBLE, 10, 10, 150, 100, client, HWND_TOP, 21, 0, 0);
    for (int i = 0; i < 40; ++i)
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(("item " + std::to_string(i)).c_str()));
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    auto top = [&] { return (SHORT)SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, 0, 0)); };
    wheel("wheel " + at(list, 40, 50) + " down 2");
    EXPECT_EQ(top(), 6);
    wheel("wheel " + at(list, 40, 50) + " up");
    EXPECT_EQ(top(), 3);
    wheel("wheel " + at(list, 40, 50) + " up 5");
    EXPECT_EQ(top(), 0) << "not before the first";
    EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)), 1)
        << "the selection stays";
    EXPECT_TRUE(scrolls.empty()) << "the list took it, not the frame";

    HWND spin = WinCreateWindow(client, WC_SPINBUTTON, "", WS_VISIBLE | SPBS_MASTER | SPBS_NUMERICONLY, 200, 10, 60, 20,
                                client, HWND_TOP, 22, 0, 0);
    WinSendMsg(spin, SPBM_SETLIMITS, MPFROMLONG(10), MPFROMLONG(0));
    WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(4), 0);
    auto value = [&] {
        LONG v = -1;
        WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(&v), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
        return v;
    };
    wheel("wheel " + at(spin, 10, 10) + " up 3");
    EXPECT_EQ(value(), 7);
    wheel("wheel " + at(spin, 10, 10) + " down");
    EXPECT_EQ(value(), 6);
    EXPECT_TRUE(scrolls.empty());
}

TEST_F(Wheel, ScriptLinesThatAreWrong) {
    const char* lines[] = {"wheel 10 10",          "wheel 10 10 sideways", "wheel 10 10 down 0", "wheel 10 10 down 101",
                           "wheel 10 10 down 2 3", "wheel 10 x up",        "wheel 2000 10 up",   "wheel 10 10 ctrl+up"};
    for (const char* line : lines) {
        std::vector<pm::ScriptAction> actions;
        std::string error;
        EXPECT_FALSE(pm::parseScript(line, "s", 1024, 768, &actions, &error)) << line;
        EXPECT_NE(error.find("s:1:"), std::string::npos) << error;
    }
}

}  // namespace
