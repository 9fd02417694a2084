// The text view of the main window: its scroll ranges and positions, painting only the lines that
// need it, the keys and the scroll bars, and the Instructions command.
#include "program/main_window_session.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include "model/path.h"
#include "resources/resources.h"
#include "shell/mainwindow.h"
#include "shell/textload.h"
#include "shell/viewer.h"

using namespace pmtest;

namespace {

std::vector<LONG> positionsSet;   // SBM_SETPOS that reached the vertical scroll bar
USHORT thumbVisible, thumbTotal;  // the last SBM_SETTHUMBSIZE
// The procedure that SetUp's subclassing replaced. RecordingScrollBar hands each message on to it,
// and SetUp sets it anew because each test opens its own window.
PFNWP scrollBarProc = nullptr;

// Notes the values and then passes the message on, so the bar keeps its real state and barPos and
// barLast can still query it. The values are 16 bits wide, as the messages carry them.
MRESULT EXPENTRY RecordingScrollBar(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == SBM_SETPOS) positionsSet.push_back(SHORT1FROMMP(mp1));
    if (msg == SBM_SETTHUMBSIZE) {
        thumbVisible = SHORT1FROMMP(mp1);
        thumbTotal = SHORT2FROMMP(mp1);
    }
    return scrollBarProc(hwnd, msg, mp1, mp2);
}

// A client that paints nothing and notes what it was asked to paint, for a view of more lines
// than a test loads: only its scroll state matters.
PFNWP clientProc = nullptr;
// An empty rectangle means that nothing has been painted since a test cleared it.
RECTL painted;  // the bounds of every paint since it was cleared

// Answers WM_PAINT itself and leaves other messages to the real client. The begin and end calls
// are still needed: they validate the update region, without which WM_PAINT would keep coming.
MRESULT EXPENTRY ClientThatDrawsNothing(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_PAINT) return clientProc(hwnd, msg, mp1, mp2);
    RECTL r;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
    WinEndPaint(hps);
    if (r.xLeft >= r.xRight || r.yBottom >= r.yTop) return 0;
    // The first paint is taken as it is. Merging it with the cleared rectangle would pull the
    // bounds to the origin: a paint from y 100 to 200 would count as 0 to 200.
    if (painted.xLeft >= painted.xRight) {
        painted = r;
    } else {
        painted.xLeft = std::min(painted.xLeft, r.xLeft);
        painted.yBottom = std::min(painted.yBottom, r.yBottom);
        painted.xRight = std::max(painted.xRight, r.xRight);
        painted.yTop = std::max(painted.yTop, r.yTop);
    }
    return 0;
}

class Viewer : public MainWindowSession {
protected:
    void SetUp() override {
        MainWindowSession::SetUp();
        char tmpl[] = "/tmp/kivconfig-view-XXXXXX";
        dir = mkdtemp(tmpl);
        ASSERT_EQ(getcwd(oldDir, sizeof oldDir), oldDir);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        // The view's state is global and outlives a test, so it is reset before the window opens.
        TotalLines = 0;
        infobuffer = LINEBUFFER{};
        iVscrollPos = iHscrollPos = 0;
        std::memset(filename, 0, sizeof filename);
        openMainWindow();
        positionsSet.clear();
        scrollBarProc = WinSubclassWindow(hwndVscroll, RecordingScrollBar);
        // Null tells pretendLines that this test's new client is not subclassed yet.
        clientProc = nullptr;
    }
    void TearDown() override {
        ASSERT_EQ(chdir(oldDir), 0);
        std::system(("rm -rf " + dir).c_str());
        Session::TearDown();
    }
    // Shows a file of n lines as Help > Instructions does.
    void showLines(int n, const std::string& prefix = "line ") {
        // The relative name lands in the temporary directory that SetUp made current. The file
        // must be closed before the command is sent, so that its lines are out of the stream's
        // buffer when the view loads them.
        std::ofstream out("kiv-help.doc");
        for (int i = 0; i < n; ++i) out << prefix << i << "\n";
        out.close();
        WinSendMsg(hWndClient, WM_COMMAND, MPFROMSHORT(IDM_INSTRUCTIONS), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        settle();
    }
    void vscroll(USHORT cmd, USHORT pos = 0) { WinSendMsg(hWndClient, WM_VSCROLL, 0, MPFROM2SHORT(pos, cmd)); }
    void hscroll(USHORT cmd, USHORT pos = 0) {
        WinSendMsg(hWndClient, WM_HSCROLL, 0, MPFROM2SHORT(pos, cmd));
        settle();
    }
    // Only tells the client of a new size; the window itself keeps its own. The old size comes
    // from the view's globals.
    void resizeClient(LONG cx, LONG cy) {
        WinSendMsg(hWndClient, WM_SIZE, MPFROM2SHORT(cxClient, cyClient), MPFROM2SHORT(cx, cy));
    }
    // The division drops a part line at the bottom, and gives 0 when the client is lower than one
    // line.
    LONG linesThatFit() const { return cyClient / cyChar; }
    // A view of n lines without their text, from its top.
    void pretendLines(LONG n) {
        // Subclassed once per test. A second time would store ClientThatDrawsNothing as its own
        // clientProc, and it would call itself without end.
        if (!clientProc) clientProc = WinSubclassWindow(hWndClient, ClientThatDrawsNothing);
        TotalLines = n;
        iVscrollPos = 0;
        ViewSetScrollRanges();
        settle();
    }
    // The last position the bar knows, in its own 16-bit units. In a long view it is smaller than
    // iVscrollMax, so one step of the bar stands for several lines.
    USHORT barLast() const { return SHORT2FROMMR(WinSendMsg(hwndVscroll, SBM_QUERYRANGE, 0, 0)); }
    USHORT barPos() const { return SHORT1FROMMR(WinSendMsg(hwndVscroll, SBM_QUERYPOS, 0, 0)); }
    std::string dir;
    char oldDir[4096];
};

TEST_F(Viewer, MeasuresItsFixedPitchFont) {
    EXPECT_GT(cxChar, 0);
    EXPECT_EQ(cxCaps, cxChar) << "a fixed-pitch font";
    EXPECT_GT(cyChar, cyDesc);
    EXPECT_EQ(cxTextTotal, 38 * cxChar + 32 * cxCaps);
}

TEST_F(Viewer, WhenAllLinesFitNothingScrollsButThePositionIsStillSet) {
    showLines(5);
    EXPECT_EQ(iVscrollMax, 0);
    EXPECT_FALSE(WinIsWindowEnabled(hwndVscroll));
    positionsSet.clear();
    vscroll(SB_LINEDOWN);
    vscroll(SB_PAGEDOWN);
    EXPECT_EQ(iVscrollPos, 0);
    // One entry for each of the two commands, though neither moved the text.
    EXPECT_EQ(positionsSet, (std::vector<LONG>{0, 0}));
}

TEST_F(Viewer, PagesByTheWholeLinesThatFitOrByOne) {
    showLines(1000);
    const LONG fit = linesThatFit();
    // The position is the top line, so its maximum leaves a full page below it: with 40 lines
    // fitting, 960.
    EXPECT_EQ(iVscrollMax, 1000 - fit);
    EXPECT_TRUE(WinIsWindowEnabled(hwndVscroll));
    vscroll(SB_PAGEDOWN);
    EXPECT_EQ(iVscrollPos, fit);
    vscroll(SB_PAGEUP);
    EXPECT_EQ(iVscrollPos, 0);
    // linesThatFit is now 0, and a page of 0 lines would never move, so a page is at least one
    // line.
    resizeClient(cxClient, cyChar / 2);  // not even one line fits
    vscroll(SB_PAGEDOWN);
    EXPECT_EQ(iVscrollPos, 1);
    vscroll(SB_SLIDERTRACK, 700);
    EXPECT_EQ(iVscrollPos, 700) << "the text follows the thumb while it is dragged";
    vscroll(SB_SLIDERPOSITION, 10);
    vscroll(SB_ENDSCROLL, 10);
    // The release of the thumb changes nothing vertically: the 10 it carries is ignored, because
    // tracking has already moved the text.
    EXPECT_EQ(iVscrollPos, 700);
    EXPECT_EQ(positionsSet.back(), 700);
}

TEST_F(Viewer, KeepsItsPositionWithinANewRange) {
    showLines(1000);
    vscroll(SB_SLIDERTRACK, (USHORT)iVscrollMax);
    ASSERT_EQ(iVscrollPos, 1000 - linesThatFit());
    showLines(600);
    EXPECT_EQ(iVscrollPos, 600 - linesThatFit()) << "a shorter file lowers the position to its maximum";
    vscroll(SB_SLIDERTRACK, 100);
    showLines(900);
    EXPECT_EQ(iVscrollPos, 100) << "a position within the new range stays";
    const LONG before = iVscrollMax;
    resizeClient(cxClient, cyClient + 10 * cyChar);
    EXPECT_EQ(iVscrollMax, before - 10) << "a taller window lowers the maximum";
    vscroll(SB_SLIDERTRACK, (USHORT)iVscrollMax);
    resizeClient(cxClient, cyClient + 5 * cyChar);
    EXPECT_EQ(iVscrollPos, iVscrollMax);
}

TEST_F(Viewer, HorizontalRangeDependsOnTheWindowNotTheText) {
    resizeClient(300, cyClient);
    EXPECT_EQ(iHscrollMax, cxTextTotal - 300) << "with no file at all";
    EXPECT_TRUE(WinIsWindowEnabled(hwndHscroll));
    showLines(3, "x");
    EXPECT_EQ(iHscrollMax, cxTextTotal - 300);
    hscroll(SB_LINERIGHT);
    EXPECT_EQ(iHscrollPos, cxCaps);
    hscroll(SB_PAGERIGHT);
    // A page sideways is eight character widths, added to the one from the step before.
    EXPECT_EQ(iHscrollPos, 9 * cxCaps);
    hscroll(SB_SLIDERTRACK, 5);
    EXPECT_EQ(iHscrollPos, 9 * cxCaps) << "sideways only when the thumb is released";
    hscroll(SB_SLIDERPOSITION, 5);
    EXPECT_EQ(iHscrollPos, 5);
    resizeClient(cxTextTotal + 50, cyClient);
    EXPECT_EQ(iHscrollMax, 0);
    EXPECT_EQ(iHscrollPos, 0);
    EXPECT_FALSE(WinIsWindowEnabled(hwndHscroll));
}

TEST_F(Viewer, PaintsOnlyTheLinesThatNeedIt) {
    showLines(1000);
    settle();
    // Two lines' height in the middle of the view.
    RECTL rc{0, cyClient - 6 * cyChar, cxClient, cyClient - 4 * cyChar};
    WinInvalidateRect(hWndClient, &rc, FALSE);
    WinUpdateWindow(hWndClient);
    // The two lines, and the one below whose top the rectangle's lower edge touches.
    EXPECT_EQ(cLinesPainted, 3);
    // A line down moves the picture and paints only the uncovered strip at the bottom.
    vscroll(SB_LINEDOWN);
    EXPECT_GE(cLinesPainted, 1);
    EXPECT_LE(cLinesPainted, 2);
    WinInvalidateRect(hWndClient, nullptr, FALSE);
    WinUpdateWindow(hWndClient);
    EXPECT_EQ(cLinesPainted, linesThatFit() + 1) << "a whole repaint: the lines that fit and the part line below";
}

TEST_F(Viewer, ArrowAndPageKeysScrollThroughTheScrollBars) {
    showLines(1000);
    // Narrowed so that there is a horizontal range for the Right and Left keys to move in.
    resizeClient(300, cyClient);
    const LONG fit = linesThatFit();
    script("key Down Down Page_Down Up Right Right Left");
    pump();
    // Two lines down, a page down and one line up.
    EXPECT_EQ(iVscrollPos, 2 + fit - 1);
    EXPECT_EQ(iHscrollPos, cxCaps);
    script("key Home End a");  // consumed, nothing moves
    pump();
    EXPECT_EQ(iVscrollPos, 2 + fit - 1);
}

TEST_F(Viewer, TheWheelScrollsThreeLinesANotchAndShiftSideways) {
    showLines(1000);
    const std::string over = "wheel 300 300 ";
    script(over + "down 2");
    pump();
    EXPECT_EQ(iVscrollPos, 6);
    script(over + "up");
    pump();
    EXPECT_EQ(iVscrollPos, 3);
    script(over + "shift+down");
    pump();
    // The window may be so wide that less than three steps of range remain, and then the position
    // stops at the maximum.
    EXPECT_EQ(iHscrollPos, std::min<LONG>(iHscrollMax, 3 * cxCaps)) << "three steps sideways";
    EXPECT_EQ(iVscrollPos, 3);
}

TEST_F(Viewer, AFileOfMoreLinesThanAScrollBarCountsStillScrollsToItsEnd) {
    // One short line each, so that the file stays small.
    std::ofstream out("kiv-help.doc");
    for (int i = 0; i < 200000; ++i) out << "\n";
    out.close();
    WinSendMsg(hWndClient, WM_COMMAND, MPFROMSHORT(IDM_INSTRUCTIONS), 0);
    settle();
    ASSERT_GT(iVscrollMax, 0xFFFF);
    MRESULT range = WinSendMsg(hwndVscroll, SBM_QUERYRANGE, 0, 0);
    vscroll(SB_SLIDERTRACK, SHORT2FROMMR(range));
    EXPECT_EQ(iVscrollPos, iVscrollMax);
    vscroll(SB_SLIDERTRACK, SHORT2FROMMR(range) / 2);
    // One step of the bar covers about iVscrollMax / 0xFFFF lines, here 3, and 2 more allow for
    // rounding.
    EXPECT_NEAR(iVscrollPos, iVscrollMax / 2, iVscrollMax / 0xFFFF + 2);
}

TEST_F(Viewer, TheVerticalThumbSpansAndReachesAnyNumberOfLines) {
    for (LONG n : {65535, 65536, 65575, 3000000, 200000000}) {
        SCOPED_TRACE(n);
        pretendLines(n);
        // The thumb is the share of the lines that fit, as far as 16 bits tell it.
        EXPECT_LT(thumbVisible, thumbTotal) << "the thumb leaves room to move in";
        EXPECT_NEAR((double)thumbVisible / thumbTotal, (double)linesThatFit() / n, 1.0 / 0xFFFF);
        vscroll(SB_SLIDERTRACK, barLast());
        EXPECT_EQ(iVscrollPos, iVscrollMax) << "the thumb at the bottom shows the last lines";
        EXPECT_EQ(barPos(), barLast());
        vscroll(SB_SLIDERTRACK, barLast() / 2);
        // The tolerance is one step of the bar in lines, plus one for rounding: about 47 lines for
        // 3000000 lines on a bar that ends at 65535.
        EXPECT_NEAR(iVscrollPos, iVscrollMax / 2, (double)iVscrollMax / barLast() + 1);
        vscroll(SB_SLIDERTRACK, 0);
        EXPECT_EQ(iVscrollPos, 0);
        EXPECT_EQ(barPos(), 0);
    }
}

TEST_F(Viewer, AJumpOfAnyLengthRepaintsTheWholeView) {
    // A jump whose distance in pixels passes 2^32 by less than a line: in 32 bits it would come
    // to a scroll of less than a line.
    const LONG jump = (LONG)(((int64_t)1 << 32) / cyChar + 1);
    pretendLines(jump + linesThatFit());
    ASSERT_EQ(iVscrollMax, jump);
    const RECTL whole{0, 0, cxClient, cyClient};
    for (USHORT to : {barLast(), (USHORT)0}) {
        SCOPED_TRACE(to);
        painted = RECTL{};
        vscroll(SB_SLIDERTRACK, to);
        EXPECT_EQ(iVscrollPos, to ? jump : 0);
        EXPECT_TRUE(painted.xLeft == whole.xLeft && painted.yBottom == whole.yBottom &&
                    painted.xRight == whole.xRight && painted.yTop == whole.yTop)
            << "painted " << painted.xLeft << "," << painted.yBottom << " to " << painted.xRight << "," << painted.yTop;
    }
}

TEST_F(Viewer, InstructionsThatAreMissingSayWhyAndChangeNothing) {
    showLines(10);
    std::strcpy(filename, "/somewhere/rez-configuration");
    unlink("kiv-help.doc");
    // Queued before the command, which does not return until the message box is closed.
    script("key Return");  // the message box
    WinSendMsg(hWndClient, WM_COMMAND, MPFROMSHORT(IDM_INSTRUCTIONS), 0);
    pump();
    EXPECT_EQ(TotalLines, 10);
    EXPECT_STREQ(filename, "/somewhere/rez-configuration");
    EXPECT_STREQ(help_file, "kiv-help.doc");
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hWndFrame);
}

}  // namespace

// A scroll moves only the part of the view that has been drawn in, and paints what it uncovers
// across the width: whatever the lines' widths, the picture is then the one that painting the
// whole view gives, after every kind of scroll, with lines marked or not.
TEST_F(Viewer, ScrollingShowsWhatPaintingItWholeShows) {
    {
        std::ofstream out("kiv-help.doc", std::ios::binary);
        for (int i = 0; i < 300; ++i) {
            const int width = i % 37 == 0 ? 88 : i % 11 == 0 ? 60 : 1 + i % 13;
            out << std::string((size_t)width, (char)('a' + i % 26)) << (i % 17 == 0 ? " \xE6\xBC\xA2\xE5\xAD\x97" : "")
                << "\r\n";
        }
    }
    WinSendMsg(hWndClient, WM_COMMAND, MPFROMSHORT(IDM_INSTRUCTIONS), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    settle();
    SWP swp;
    WinQueryWindowPos(hWndClient, &swp);
    POINTL origin{0, 0};
    WinMapWindowPoints(hWndClient, HWND_DESKTOP, &origin, 1);
    auto picture = [&] {
        std::vector<uint32_t> p;
        for (LONG y = 0; y < swp.cy; ++y)
            for (LONG x = 0; x < swp.cx; ++x) p.push_back(pixel(origin.x + x, origin.y + y));
        return p;
    };
    const char* steps[] = {"key Down",       "key Down Down Down", "key Up",          "key Page_Down", "key Page_Up",
                           "key shift+Down", "key Down Down",      "key Escape Down", "key ctrl+End",  "key Up Up",
                           "key Right",      "key Down",           "key Left Up",     "key ctrl+Home"};
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        script(step);
        pump();
        const std::vector<uint32_t> scrolled = picture();
        WinInvalidateRect(hWndClient, NULL, FALSE);
        WinUpdateWindow(hWndClient);
        if (scrolled != picture()) {
            ADD_FAILURE() << "the picture after the scroll is not the whole view painted, at line " << iVscrollPos;
            break;
        }
    }
}
