// mainwindow.h - the program's main window on the headless screen, as main creates it, for the
// tests of its commands; and what the message boxes that come up say.
#ifndef KIV_TESTS_MAINWINDOW_H
#define KIV_TESTS_MAINWINDOW_H

#include "program/main_window.h"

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
#include "shell/settings.h"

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
        std::memset(&savedtest, 0, sizeof savedtest);
        std::memset(filename, 0, sizeof filename);
        keptlines = KEPTLINES();
        argtest = programArgs;
        openMainWindow();
        shownBoxes().clear();
        pm::messageBoxShown = recordBox;
    }
    void TearDown() override {
        pm::messageBoxShown = nullptr;
        keptlines = KEPTLINES();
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
