// The main window's keys as the operator presses them: Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Q and F1,
// Enter in the configuration dialogs, the letters that answer its questions, and the title that
// names the file that Save writes.
#include "program/main_window_session.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <unistd.h>

#include "shell/commands.h"
#include "shell/document.h"

using namespace pmtest;
using kivtest::shownBoxes;

namespace {

class Keys : public kivtest::MainWindow {
protected:
    void SetUp() override {
        kivtest::MainWindow::SetUp();
        ASSERT_EQ(getcwd(oldDir, sizeof oldDir), oldDir);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(oldDir), 0);
        kivtest::MainWindow::TearDown();
    }
    // Input typed at the main window, and everything that it causes, modal windows included.
    void press(const std::string& input) {
        script(input);
        pump();
    }
    static std::string title() {
        char text[512] = "";
        WinQueryWindowText(hWndFrame, sizeof text, text);
        return text;
    }
    static std::string titled(const std::string& before) { return before + " \xE2\x80\x93 " + szTitle; }
    char oldDir[PATH_MAX];
};

TEST_F(Keys, CtrlNNamesTheFileAndCtrlSWritesIt) {
    EXPECT_EQ(title(), szTitle) << "no file yet";
    const std::string path = dir + "/board1.cfg";
    press("key ctrl+n\ntype " + path + "\nkey Return");
    EXPECT_STREQ(filename, path.c_str());
    EXPECT_EQ(title(), titled("board1.cfg"));
    test.MaxNameTries = 7;             // as a dialog changes the record,
    press("key alt+f b\nkey Return");  // and the command that did it is over
    EXPECT_EQ(title(), titled("*board1.cfg")) << "a change not saved yet";
    press("key ctrl+s");
    EXPECT_NE(contents(path).find("\r\nMaxNameTries                       =7\r\n"), std::string::npos);
    EXPECT_TRUE(shownBoxes().empty()) << "a save that worked says so without a box";
    EXPECT_EQ(title(), titled("board1.cfg (saved)"));
    press("key alt+f b\nkey Return");  // the About box changes nothing
    EXPECT_EQ(title(), titled("board1.cfg (saved)"));
    test.MaxNameTries = 8;
    press("key alt+f b\nkey Return");
    EXPECT_EQ(title(), titled("*board1.cfg")) << "changed again since";
}

TEST_F(Keys, CtrlOOpensAFileAndTheTitleNamesIt) {
    write(dir + "/other.cfg", "MaxNameTries=4\r\n");
    press("key ctrl+o\ntype " + dir + "/other.cfg\nkey Return");
    EXPECT_STREQ(filename, (dir + "/other.cfg").c_str());
    EXPECT_EQ(test.MaxNameTries, 4u);
    EXPECT_EQ(title(), titled("other.cfg"));
}

// File > Open of a board's own file, changed in a dialog and written back by Save, the title saying
// each step; then another file opened over the change not saved: asked, and only Yes reads its
// settings. Either way the file opened is the one that Save writes now, and the title names it.
TEST_F(Keys, FileOpenOfABoardFileThenAChangeAndSave) {
    const std::string board = dir + "/board1.cfg", other = dir + "/board2.cfg";
    const std::string fixture = contents(KIV_FIXTURES "/startup.cfg");
    ASSERT_FALSE(fixture.empty());
    write(board, fixture);
    write(other, fixture);
    press("key alt+f o\ntype " + board + "\nkey Return");
    EXPECT_TRUE(shownBoxes().empty()) << "the board's file reads without a word";
    EXPECT_EQ(title(), titled("board1.cfg"));
    press("key alt+c 1\nkey space\nkey Return");
    EXPECT_EQ(title(), titled("*board1.cfg"));
    press("key alt+f s");
    EXPECT_TRUE(shownBoxes().empty());
    EXPECT_EQ(title(), titled("board1.cfg (saved)"));
    const std::string saved = contents(board);
    EXPECT_NE(saved.find("\r\nEnableBrthCheck                    =YES\r\n"), std::string::npos);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), std::count(fixture.begin(), fixture.end(), '\n'));
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\r'), std::count(saved.begin(), saved.end(), '\n'))
        << "CR LF, as the board writes";

    press("key alt+c 2\nkey End\ntype 9\nkey Return");
    EXPECT_EQ(title(), titled("*board1.cfg"));
    struct Case {
        const char* answer;
        const char* title;
    } cases[] = {
        {"key n", "*board2.cfg"},
        {"key alt+n", "*board2.cfg"},
        {"key Return", "*board2.cfg"},  // No is the default
        {"key y", "board2.cfg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        shownBoxes().clear();
        press("key ctrl+o\ntype " + other + "\nkey Return\n" + c.answer);
        ASSERT_EQ(shownBoxes().size(), 1u);
        EXPECT_EQ(shownBoxes()[0].text, "Replace your unsaved changes with the settings of " + other + "?");
        EXPECT_EQ(title(), titled(c.title));
        EXPECT_STREQ(filename, other.c_str());
        EXPECT_EQ(std::strchr(test.DateFormat, '9') != nullptr, c.title[0] == '*') << "the change is kept";
    }
    EXPECT_EQ(test.EnableBrthCheck, 0) << "the other file's settings";
    EXPECT_EQ(contents(board), saved) << "the change dropped was never written";
}

TEST_F(Keys, SaveAsAsksForTheFileThenWritesIt) {
    const std::string first = dir + "/first.cfg", second = dir + "/second.cfg";
    std::strcpy(filename, first.c_str());
    test.MaxNameTries = 5;
    press("key alt+f a\ntype " + second + "\nkey Return");
    EXPECT_STREQ(filename, second.c_str());
    EXPECT_NE(contents(second).find("=5\r\n"), std::string::npos);
    EXPECT_NE(access(first.c_str(), F_OK), 0) << "the earlier file is left alone";
    EXPECT_EQ(title(), titled("second.cfg (saved)"));
    // Cancelled, it writes nothing and keeps the file.
    test.MaxNameTries = 6;
    press("key alt+f a\nkey Escape");
    EXPECT_STREQ(filename, second.c_str());
    EXPECT_NE(contents(second).find("=5\r\n"), std::string::npos);
    EXPECT_EQ(title(), titled("*second.cfg"));
}

TEST_F(Keys, CtrlQAsksAsClosingDoes) {
    struct Case {
        bool changed;
        const char* answer;
        bool quits;
        bool writes;
    } cases[] = {
        {false, "", true, false},        {true, "key c", false, false},     {true, "key n", true, false},
        {true, "key y", true, true},     {true, "key alt+c", false, false}, {true, "key alt+n", true, false},
        {true, "key alt+y", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::strcpy(filename, (dir + "/kiv.cfg").c_str());
        unlink(filename);
        std::memset(&test, 0, sizeof test);
        std::memset(&savedConfig, 0, sizeof savedConfig);  // as at start: a Yes before saved it
        test.MaxNameTries = c.changed ? 3 : 0;
        shownBoxes().clear();
        script(std::string("key ctrl+q\n") + c.answer);
        const bool quits = runUntilQuit();  // false once the input ran out with the window still up
        EXPECT_EQ(shownBoxes().size(), c.changed ? 1u : 0u);
        if (c.changed) {
            EXPECT_EQ(shownBoxes()[0].text, "Save the changes to " + dir + "/kiv.cfg?");
        }
        EXPECT_EQ(quits, c.quits);
        EXPECT_EQ(contents(dir + "/kiv.cfg").find("\r\nMaxNameTries                       =3\r\n") != std::string::npos,
                  c.writes);
    }
}

TEST_F(Keys, F1ShowsTheInstructions) {
    write(dir + "/" SZ_INSTRUCTIONS, "How to use it\n");
    press("key F1");
    EXPECT_STREQ(help_file, SZ_INSTRUCTIONS);
    EXPECT_TRUE(shownBoxes().empty());
}

// Enter presses SAVE in the configuration dialogs, wherever the focus is in them; it keeps what
// was changed.
TEST_F(Keys, EnterSavesTheConfigurationDialogs) {
    struct Case {
        const char* open;
        const char* edit;  // a change at the first focus
        std::function<bool()> changed;
    } cases[] = {
        {"alt+c 1", "key space", [] { return test.EnableBrthCheck != 0; }},
        {"alt+c 2", "key End\ntype 9", [] { return std::strchr(test.DateFormat, '9') != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        std::memset(&test, 0, sizeof test);
        press(std::string("key ") + c.open + "\n" + c.edit + "\nkey Return");
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hWndFrame) << "the dialog is closed";
        EXPECT_TRUE(c.changed());
    }
}

}  // namespace
