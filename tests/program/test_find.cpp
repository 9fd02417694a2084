// Finding a text in the view: Search > Find and its keys, going round the file, letters in either
// case in UTF-8 and CP437 files, a line cut into pieces; and Home, End, Ctrl+Home and Ctrl+End.
#include "program/main_window_session.h"

#include <string>

#include "shell/document.h"
#include "shell/find.h"
#include "shell/textload.h"
#include "shell/viewer.h"

using namespace pmtest;

namespace {

class Find : public kivtest::MainWindow {
protected:
    void SetUp() override {
        TotalLines = 0;
        infobuffer = LINEBUFFER{};
        iVscrollPos = iHscrollPos = 0;
        kivtest::MainWindow::SetUp();
    }
    void show(const std::string& text) {
        const std::string path = dir + "/shown.log";
        write(path, text);
        ASSERT_TRUE(ShowFile(hWndClient, path.c_str()));
        iVscrollPos = iHscrollPos = 0;
        ViewSetScrollRanges();
        settle();
    }
    void press(const std::string& keys) {
        script(keys);
        pump();
    }
    static std::string title() {
        char text[512] = "";
        WinQueryWindowText(hWndFrame, sizeof text, text);
        return text;
    }
    static LONG linesThatFit() { return cyClient / cyChar; }
    // The line found is marked, and in view with a line of what is around it on either side,
    // unless the file itself ends there.
    static void expectShown(LONG line) {
        EXPECT_EQ(FoundLine(), line);
        EXPECT_TRUE(line > iVscrollPos || iVscrollPos == 0) << "top " << iVscrollPos;
        EXPECT_TRUE(line < iVscrollPos + linesThatFit() - 1 || iVscrollPos == iVscrollMax) << "top " << iVscrollPos;
        EXPECT_GE(line, iVscrollPos);
        EXPECT_LT(line, iVscrollPos + linesThatFit());
    }
};

std::string numbered(int n, int needleAt[3]) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        if (i == needleAt[0])
            text += "Needle here\n";
        else if (i == needleAt[1])
            text += "another NEEDLE, and a needle\n";
        else if (i == needleAt[2])
            text += "needlE at the end\n";
        else
            text += "entry " + std::to_string(i) + "\n";
    }
    return text;
}

TEST_F(Find, GoesForwardBackAndRoundTheFile) {
    int at[3] = {50, 120, 250};
    show(numbered(300, at));
    ASSERT_GT(iVscrollMax, 0) << "more lines than fit";
    struct Step {
        const char* keys;
        LONG line;
        const char* note;  // what the title says after the program's own
    } steps[] = {
        {"key ctrl+f\ntype needle\nkey Return", 50, ""},
        {"key F3", 120, ""},
        {"key F3", 120, ""},  // the second on the same line
        {"key F3", 250, ""},
        {"key F3", 50, "wrapped to the top"},
        {"key shift+F3", 250, "wrapped to the end"},
        {"key shift+F3", 120, ""},
        {"key n", 250, ""},
        {"key N", 120, ""},
        {"key slash\ntype ANOTHER\nkey Return", 120, "wrapped to the top"},  // from the one found last
        {"key ctrl+f\ntype absent\nkey Return", 120, "\"absent\" not found"},
        {"key alt+s\nkey f\nkey Escape", 120, ""},  // cancelled: another command, nothing found
        {"key alt+s\nkey f\ntype entry 7\nkey Return", 7, "wrapped to the top"},
        {"key alt+s p", 79, "wrapped to the end"},  // entry 79
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.keys);
        press(s.keys);
        expectShown(s.line);
        const std::string note = s.note[0] ? std::string(" \xE2\x80\x93 Find: ") + s.note : "";
        EXPECT_EQ(title(), szTitle + note);
    }
    EXPECT_TRUE(kivtest::shownBoxes().empty()) << "no box to dismiss";
}

TEST_F(Find, MatchesLettersInEitherCaseInUtf8AndCp437) {
    struct Case {
        const char* text;  // the file's bytes; the third line holds the match
        const char* find;
    } cases[] = {
        {"a\nb\nTHE Error\n", "the error"},
        {"a\nb\nthe error\n", "THE ERROR"},
        {"a\nb\nGr\xC3\x9C\xC3\x9F"
         "e aus K\xC3\x96LN\n",
         "gr\xC3\xBC\xC3\x9F"
         "e aus k\xC3\xB6ln"},
        {"a\nb\nGr\x81\xE1"
         "e aus K\x99LN\n",
         "GR\xC3\x9C\xC3\x9F"
         "E AUS K\xC3\xB6ln"},  // CP437
        {"a\nb\n\xC3\x86\xC3\x98\xC3\x85 \xC5\x81\xC3\x93"
         "D\xC5\xB9\n",
         "\xC3\xA6\xC3\xB8\xC3\xA5 \xC5\x82\xC3\xB3"
         "d\xC5\xBA"},
        {"a\nb\n\xCE\x91\xCE\x92\xCE\x93 \xD0\x94\xD0\x9E\xD0\x9C\n",
         "\xCE\xB1\xCE\xB2\xCE\xB3 \xD0\xB4\xD0\xBE\xD0\xBC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find);
        show(c.text);
        press(std::string("key ctrl+f\ntype ") + c.find + "\nkey Return");
        EXPECT_EQ(FoundLine(), 2);
        EXPECT_EQ(title(), szTitle);
    }
}

TEST_F(Find, TheScanFindsPlacesOnBothSidesOfItsBlocks) {
    // Places on both sides of the blocks that the scan compares at once, and one of a text with
    // no ASCII in it.
    std::string text(100, '.');
    text.replace(15, 3, "aBc");
    text.replace(16 + 16, 3, "ABC");
    text.replace(97, 3, "abc");
    struct Case {
        const char* what;
        size_t from;
        bool backward;
        size_t at;
    } cases[] = {
        {"abc", 0, false, 15},        {"abc", 16, false, 32}, {"abc", 33, false, 97},
        {"abc", 98, false, SIZE_MAX}, {"abc", 97, true, 32},  {"abc", 15, true, SIZE_MAX},
        {"bc.", 0, false, 16},        {".ab", 90, false, 96}, {"xyz", 0, false, SIZE_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " from " + std::to_string(c.from));
        EXPECT_EQ(FindInText(text.data(), text.size(), c.what, strlen(c.what), c.from, c.backward), c.at);
    }
    // At every place of a text longer than the widest block, from before it and from after it.
    for (size_t at = 0; at + 3 <= 200; ++at) {
        std::string dots(200, '.');
        dots.replace(at, 3, "aBc");
        ASSERT_EQ(FindInText(dots.data(), dots.size(), "abc", 3, 0, false), at);
        ASSERT_EQ(FindInText(dots.data(), dots.size(), "abc", 3, at + 1, false), SIZE_MAX);
        ASSERT_EQ(FindInText(dots.data(), dots.size(), "abc", 3, dots.size(), true), at);
    }
    const std::string greek = std::string(40, 'x') + "\xCE\xA3\xCE\xA9" + std::string(40, 'x');
    EXPECT_EQ(FindInText(greek.data(), greek.size(), "\xCF\x83\xCF\x89", 4, 0, false), 40u);
}

TEST_F(Find, AMatchInTheSecondPieceOfALongLineBringsThatPieceIntoView) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
    std::string longLine(2 * CCHLINEPIECE + 20, 'x');
    longLine.replace(CCHLINEPIECE + 30, 6, "TARGET");
    text += longLine + "\nlast\n";
    show(text);
    press("key ctrl+f\ntype target\nkey Return");
    expectShown(200 + 1);  // the long line's second piece
    const LONG x = cxCaps + 30 * cxChar - iHscrollPos;
    EXPECT_GE(x, 0);
    EXPECT_LE(x + 6 * cxChar, cxClient);
}

TEST_F(Find, HomeEndAndWithCtrlTheFilesStartAndEnd) {
    std::string text = std::string(CCHLINEPIECE - 1, 'w') + "\n";
    for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + "\n";
    show(text);
    // Narrow enough that the long line does not fit.
    WinSendMsg(hWndClient, WM_SIZE, MPFROM2SHORT(cxClient, cyClient), MPFROM2SHORT(30 * cxChar, cyClient));
    ASSERT_GT(iHscrollMax, 0);
    ASSERT_GT(iVscrollMax, 0);
    struct Case {
        const char* key;
        LONG top, left;
    } cases[] = {
        {"End", 0, iHscrollMax}, {"Home", 0, 0}, {"End", 0, iHscrollMax}, {"ctrl+End", iVscrollMax, iHscrollMax},
        {"End", iVscrollMax, 0},  // only short lines in view now: their ends show from the left
        {"ctrl+Home", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        press(std::string("key ") + c.key);
        EXPECT_EQ(iVscrollPos, c.top);
        EXPECT_EQ(iHscrollPos, c.left);
        EXPECT_EQ(SHORT1FROMMR(WinSendMsg(hwndHscroll, SBM_QUERYPOS, 0, 0)), c.left);
    }
}

}  // namespace

// What was found in a text is not carried into another that the view shows, however alike: the
// search starts again from the top of the view.
TEST_F(Find, AFileShownAgainIsSearchedFromTheView) {
    int at[3] = {10, 60, -1};
    const std::string text = numbered(100, at);
    show(text);
    press("key ctrl+f\ntype needle\nkey Return");
    ASSERT_EQ(FoundLine(), 10);
    for (int again = 0; again < 3; ++again) {
        SCOPED_TRACE(again);
        show(text);  // the same size, and maybe the same place in memory
        EXPECT_EQ(FoundLine(), -1);
        press("key F3");
        EXPECT_EQ(FoundLine(), 10) << "from the top of the view, not from the line found before";
    }
}
