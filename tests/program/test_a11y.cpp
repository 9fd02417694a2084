// What a screen reader is told of the program's basic configuration dialog: each spin button is
// named by the label on its row, though the template lists every label after its field.
#include "tests/support/session.h"

#include <cstring>
#include <sstream>

#include "a11y/tree.h"
#include "dialogs/dialogs.h"
#include "model/kiv_struct.h"
#include "model/path.h"
#include "resources/resources.h"

using namespace pmtest;

namespace {

char gTitle[] = "KiV Configurator";
std::string gSpinLines;
std::string gDialogLine;

// Dispatched by the dialog's own loop before any input: reads the tree, then cancels.
MRESULT EXPENTRY ReaderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_USER) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    const HWND dlg = WinQueryActiveWindow(HWND_DESKTOP);
    std::istringstream lines(pm::describeAccessibleTree(pm::accessibleTreeOf(dlg)));
    std::getline(lines, gDialogLine);
    for (std::string line; std::getline(lines, line);)
        if (line.find("spin button") != std::string::npos) gSpinLines += line + "\n";
    WinPostMsg(WinWindowFromID(dlg, IDC_CONFIG_CANCEL), BM_CLICK, MPFROMSHORT(FALSE), 0);
    return 0;
}

class BasicDialogTree : public Session {};

TEST_F(BasicDialogTree, NamesEachSpinButtonByTheLabelOnItsRow) {
    std::memset(&test, 0, sizeof test);
    test.MaxBrthTries = 3;
    test.MaxDialOutTries = 4;
    test.MaxNameTries = 5;
    test.MaxPassTries = 6;
    test.LockOut2GroupNum = 7;
    test.VerifySecLvlsOf = 8;
    test.CreateErrorDialogs = 2;
    char program[] = "/opt/kiv/bin/kivconfig";
    char* args[] = {program, nullptr};
    char** saved = argtest;
    argtest = args;
    WinRegisterClass(hab, "READER", ReaderProc, 0, 0);
    HWND reader = WinCreateWindow(HWND_DESKTOP, "READER", "", 0, 0, 0, 1, 1, 0, HWND_BOTTOM, 1, nullptr, nullptr);
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
    HWND client = 0;
    WinRegisterClass(hab, "OWNER", WinDefWindowProc, 0, 0);
    WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_MAXIMIZED, &fcf, "OWNER", "Owner", 0, 0, 0, &client);
    settle();
    gSpinLines.clear();
    WinPostMsg(reader, WM_USER, 0, 0);
    DisplayConfig(client, gTitle);
    pump();
    argtest = saved;
    // Its owner takes no input while it shows.
    EXPECT_NE(gDialogLine.find("dialog "), std::string::npos) << gDialogLine;
    EXPECT_NE(gDialogLine.find(" modal "), std::string::npos) << gDialogLine;
    EXPECT_EQ(
        gSpinLines,
        R"(  spin button "Max Birth Tries" [editable enabled focusable sensitive showing single-line visible] value=3 range=0..255 text="3" caret=1 labelled-by="Max Birth Tries"
  spin button "Maximum Dial Outs" [editable enabled focusable sensitive showing single-line visible] value=4 range=0..255 text="4" caret=1 labelled-by="Maximum Dial Outs"
  spin button "Maximum Name Tries" [editable enabled focusable sensitive showing single-line visible] value=5 range=0..255 text="5" caret=1 labelled-by="Maximum Name Tries"
  spin button "Maximum Password Tries" [editable enabled focusable sensitive showing single-line visible] value=6 range=0..255 text="6" caret=1 labelled-by="Maximum Password Tries"
  spin button "Lockout to Group Num" [editable enabled focusable sensitive showing single-line visible] value=7 range=0..255 text="7" caret=1 labelled-by="Lockout to Group Num"
  spin button "Verified Security Lvl" [editable enabled focusable sensitive showing single-line visible] value=8 range=0..255 text="8" caret=1 labelled-by="Verified Security Lvl"
  spin button "Create Error Dialogs " [editable enabled focusable sensitive showing single-line visible] value=2 range=0..10 text="2" caret=1 labelled-by="Create Error Dialogs "
)");
}

}  // namespace
