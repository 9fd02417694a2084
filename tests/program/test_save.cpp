// File > Save: the configuration file written at the current path, and a save that cannot be
// done reported in a message box while the program, the record and the path go on unchanged.
#include "program/main_window_session.h"

#include <cstring>
#include <sys/stat.h>

using namespace pmtest;

namespace {

// What a window of the test saw when its message came through the message box's own loop.
struct Observed {
    bool seen = false;
    bool mainEnabled = true;
    std::string activeTitle;
};
Observed observed;

MRESULT EXPENTRY ProbeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_USER) {
        observed.seen = true;
        observed.mainEnabled = WinIsWindowEnabled(hWndFrame);
        char title[128] = "";
        WinQueryWindowText(WinQueryActiveWindow(HWND_DESKTOP), sizeof title, title);
        observed.activeTitle = title;
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class Save : public kivtest::MainWindow {
protected:
    // Chooses File > Save, with the keys that answer a message box if one comes.
    void save(const std::string& answer = "") {
        observed = Observed{};
        WinRegisterClass(hab, "PROBE", ProbeProc, 0, 0);
        HWND probe = WinCreateWindow(HWND_DESKTOP, "PROBE", "", 0, 0, 0, 1, 1, 0, HWND_BOTTOM, 9, 0, 0);
        WinPostMsg(probe, WM_USER, 0, 0);
        if (!answer.empty()) script(answer);
        WinSendMsg(hWndClient, WM_COMMAND, MPFROMSHORT(IDM_SAVE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        settle();
        WinDestroyWindow(probe);
    }
};

TEST_F(Save, WritesTheRecordToTheCurrentPath) {
    std::string path = dir + "/rez-configuration";
    std::strcpy(filename, path.c_str());
    test.EnableBrthCheck = 1;
    test.MaxNameTries = 7;
    save();
    EXPECT_FALSE(observed.activeTitle == szTitle && !observed.mainEnabled) << "no message box";
    std::string text = contents(path);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "; **** Filename was " + path + " \r\n");
    EXPECT_NE(text.find("\r\n;argv[0] = /usr/local/bin/kivconfig\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nEnableBrthCheck                    =YES\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nMaxNameTries                       =7\r\n"), std::string::npos);
    EXPECT_EQ(test.EnableBrthCheck, 1u) << "saving leaves the record as it was";
}

TEST_F(Save, ThatFailsSaysWhyAndLosesNothing) {
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"no path yet", ""},
        {"a missing directory", dir + "/missing/rez-configuration"},
        {"a directory", dir},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::strcpy(filename, c.path.c_str());
        test.EnableNameCheck = 1;
        test.MaxPassTries = 3;
        save("key Return");
        EXPECT_TRUE(observed.seen);
        EXPECT_FALSE(observed.mainEnabled) << "a modal message box was up";
        EXPECT_EQ(observed.activeTitle, szTitle);
        pump();  // the release of Enter, after the box has gone
        EXPECT_EQ(std::string(filename), c.path);
        EXPECT_EQ(test.EnableNameCheck, 1u);
        EXPECT_EQ(test.MaxPassTries, 3);
        EXPECT_TRUE(WinIsWindowEnabled(hWndFrame));
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hWndFrame) << "the main window goes on";
    }
    struct stat st;
    EXPECT_NE(stat((dir + "/missing").c_str(), &st), 0) << "nothing was created";
}

}  // namespace
