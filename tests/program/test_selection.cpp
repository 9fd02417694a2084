// Selecting lines in the view and copying them: a drag, Shift with the arrow and page keys, a
// search that finds a line, Select All; Ctrl+C gives the lines as text without their carriage
// returns, and what is selected is the primary selection too.
#include <string>

#include "resources/resources.h"
#include "shell/document.h"
#include "shell/globals.h"
#include "shell/selection.h"
#include "shell/textload.h"
#include "shell/viewer.h"
#include "tests/program/main_window_session.h"

namespace {

class Selection : public kivtest::MainWindow {
protected:
    void show(const std::string& bytes) {
        const std::string path = dir + "/kiv.log";
        write(path, bytes);
        ASSERT_TRUE(ShowFile(hWndClient, path.c_str()));
        ViewSetScrollRanges();
        settle();
    }
    // A point of view line i, in script coordinates (origin top-left).
    std::string at(LONG i, LONG dy = 0) {
        POINTL p{cxClient / 2, cyClient - cyChar * (i - iVscrollPos) - cyChar / 2 - dy};
        WinMapWindowPoints(hWndClient, HWND_DESKTOP, &p, 1);
        return std::to_string(p.x) + " " + std::to_string(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 1 - p.y);
    }
    void keys(const std::string& k) {
        script("key " + k);
        pump();
    }
    std::string copied() {
        display().setClipboardText("(nothing)");
        keys("ctrl+c");
        return display().clipboardText();
    }
    bool copyEnabled() {
        const HWND menu = WinWindowFromID(hWndFrame, FID_MENU);
        return !SHORT1FROMMP(
            WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(IDM_COPY, TRUE), MPFROMSHORT(MIA_DISABLED)));
    }
};

std::string lines(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\r\n";
    return s;
}

TEST_F(Selection, ADragSelectsTheLinesItCrosses) {
    show(lines(0, 99));
    EXPECT_FALSE(copyEnabled()) << "nothing to copy yet";
    EXPECT_EQ(copied(), "(nothing)");
    script("press " + at(2) + "\nmove " + at(4) + "\nrelease " + at(5));
    pump();
    for (LONG i = 0; i < 8; ++i) EXPECT_EQ(IsLineSelected(i), i >= 2 && i <= 5) << i;
    EXPECT_EQ(display().primarySelectionText(), "line 2\nline 3\nline 4\nline 5");
    EXPECT_TRUE(copyEnabled());
    EXPECT_EQ(copied(), "line 2\nline 3\nline 4\nline 5");

    // Upwards from the anchor, and past the bottom of the view, which scrolls.
    script("press " + at(3) + "\nmove " + at(1) + "\nrelease " + at(1));
    pump();
    EXPECT_EQ(copied(), "line 1\nline 2\nline 3");
    const LONG rows = cyClient / cyChar;
    script("press " + at(0) + "\nmove " + at(rows + 2) + "\nmove " + at(rows + 2) + "\nrelease " + at(rows + 2));
    pump();
    EXPECT_EQ(iVscrollPos, 2) << "a line for each move past the edge";
    EXPECT_TRUE(IsLineSelected(0) && IsLineSelected(rows + 1));

    keys("Escape");
    EXPECT_FALSE(AnyLineSelected());
    EXPECT_FALSE(copyEnabled());
}

TEST_F(Selection, ShiftWithTheArrowAndPageKeysSelectsFromTheView) {
    show(lines(0, 199));
    const LONG rows = cyClient / cyChar;
    keys("shift+Down");
    EXPECT_EQ(SelectedText(), "line 0") << "the first press selects the line at the top";
    keys("shift+Down shift+Down shift+Down shift+Up");
    EXPECT_EQ(SelectedText(), "line 0\nline 1\nline 2");
    keys("shift+Page_Down");
    EXPECT_TRUE(IsLineSelected(2 + rows) && !IsLineSelected(3 + rows));
    EXPECT_EQ(iVscrollPos, 3) << "the caret line scrolled into view at the bottom";
    keys("ctrl+shift+End");
    EXPECT_EQ(iVscrollPos, iVscrollMax);
    EXPECT_TRUE(IsLineSelected(0) && IsLineSelected(199));
    keys("Escape shift+Up");
    EXPECT_EQ(SelectedText(), "line 199") << "upwards, the last line in view";
    keys("ctrl+shift+Home");
    EXPECT_EQ(iVscrollPos, 0);
    EXPECT_TRUE(IsLineSelected(0) && IsLineSelected(199)) << "from the anchor at the end to the start";
    EXPECT_EQ(SelectedText().substr(0, 13), "line 0\nline 1");
}

TEST_F(Selection, CopiesTheFileLinesAsText) {
    // A long line that the view shows in pieces stays one line; code page 437 comes as UTF-8; the
    // last line has no line end.
    const std::string longLine = std::string(100, 'a') + "b";
    show("first\r\n" + longLine + "\r\n\xC9\xCD\xBB box\r\nlast");
    keys("ctrl+a");
    EXPECT_EQ(copied(), "first\n" + longLine + "\n\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 box\nlast");
    EXPECT_EQ(display().primarySelectionText(), display().clipboardText());
}

TEST_F(Selection, TheLineFoundIsSelectedAndANewFileSelectsNothing) {
    show(lines(0, 300));
    script("key ctrl+f\ntype line 250\nkey Return");
    pump();
    EXPECT_EQ(copied(), "line 250");
    show("other\n");
    EXPECT_FALSE(AnyLineSelected());
    EXPECT_EQ(copied(), "(nothing)");
}

}  // namespace
