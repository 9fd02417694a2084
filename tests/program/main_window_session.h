// main_window_session.h - the program's main window on the headless screen, created as main
// creates it with the About box that greets the operator answered (MainWindowSession); and, for
// the tests of its commands, that window in a scratch folder with the record as at start-up and
// what the message boxes that come up say (kivtest::MainWindow).
#ifndef KIV_TESTS_MAIN_WINDOW_SESSION_H
#define KIV_TESTS_MAIN_WINDOW_SESSION_H

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/kept.h"
#include "model/keys.h"
#include "model/kiv_struct.h"
#include "model/path.h"
#include "msgbox.h"
#include "resources/resources.h"
#include "shell/mainwindow.h"
#include "shell/settings.h"
#include "tests/support/session.h"

class MainWindowSession : public pmtest::Session {
protected:
    void openMainWindow() {
        WinRegisterClass(hab, "CLIENT", ClientWndProc, CS_SIZEREDRAW, 0);
        WinLoadString(hab, 0, ID_RESOURCE, sizeof szTitle, szTitle);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                      FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ICON | FCF_AUTOICON;
        script("key Return");  // the About box
        hWndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_MAXIMIZED, &flags, "CLIENT", szTitle, 0, 0,
                                       ID_RESOURCE, &hWndClient);
        pump();
    }
};

namespace kivtest {

struct ShownBox {
    std::string text;
    ULONG style;
};

inline std::vector<ShownBox>& shownBoxes() {
    static std::vector<ShownBox> boxes;
    return boxes;
}

inline void recordBox(PCSZ text, PCSZ, ULONG style) { shownBoxes().push_back(ShownBox{text, style}); }

// The main window after the About box, in a scratch directory, with the record, the kept values
// and the save path as at start-up.
class MainWindow : public MainWindowSession {
protected:
    void SetUp() override {
        Session::SetUp();
        char tmpl[] = "/tmp/kivconfig-main-XXXXXX";
        dir = mkdtemp(tmpl);
        std::memset(&test, 0, sizeof test);
        std::memset(&savedConfig, 0, sizeof savedConfig);
        std::memset(filename, 0, sizeof filename);
        keptLines = KeptLines();
        argtest = programArgs;
        openMainWindow();
        shownBoxes().clear();
        pm::messageBoxShown = recordBox;
    }
    void TearDown() override {
        pm::messageBoxShown = nullptr;
        keptLines = KeptLines();
        std::system(("rm -rf '" + dir + "'").c_str());
        Session::TearDown();
    }
    // Sends a menu command, with the keys that answer whatever it shows.
    void command(USHORT id, const std::string& keys = "") {
        if (!keys.empty()) script(keys);
        WinSendMsg(hWndClient, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        settle();
    }
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string dir;
    char program[32] = "/usr/local/bin/kivconfig";
    char* programArgs[2] = {program, nullptr};
};

}  // namespace kivtest

#endif
