// The main window's keys as the operator presses them: Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Q and F1,
// Enter in the configuration dialogs, and the title that names the file that Save writes.
#include "program/main_window_session.h"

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
    } cases[] = {
        {false, "", true},
        {true, "key c", false},
        {true, "key n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::strcpy(filename, (dir + "/kiv.cfg").c_str());
        std::memset(&test, 0, sizeof test);
        test.MaxNameTries = c.changed ? 3 : 0;
        shownBoxes().clear();
        script(std::string("key ctrl+q\n") + c.answer);
        const bool quits = runUntilQuit();  // false once the input ran out with the window still up
        EXPECT_EQ(shownBoxes().size(), c.changed ? 1u : 0u);
        if (c.changed) {
            EXPECT_EQ(shownBoxes()[0].text, "Save the changes to " + dir + "/kiv.cfg?");
        }
        EXPECT_EQ(quits, c.quits);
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
