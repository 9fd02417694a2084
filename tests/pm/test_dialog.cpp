// The dialog manager: a dialog built from its template, its modal loop, and the keys and
// focus that users of such a desktop expect in a dialog.
#include "tests/support/session.h"

#include "dialog.h"

using namespace pmtest;

namespace {

constexpr ULONG kTestDialog = 100;

// What the dialog procedure saw; the test's script drives the dialog.
struct Seen {
    PVOID createParam = nullptr;
    std::vector<USHORT> childIds;  // at WM_INITDLG, in z-order from the bottom
    USHORT focusAtStart = 0;       // the id of the focus window when the loop began
    bool ownerEnabledInLoop = true;
    std::vector<USHORT> commands;
    std::vector<USHORT> focusTrail;  // the focus window's id after each key
    bool setFocusItself = false;
    struct Help {
        MPARAM mp1, mp2;
        USHORT focus;  // the id of the focus window meanwhile
    };
    std::vector<Help> helps;  // WM_HELP, which the procedure leaves to the default
};
Seen seen;

MRESULT EXPENTRY TestDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        seen.createParam = mp2;
        for (HWND c = WinQueryWindow(hwnd, QW_BOTTOM); c; c = WinQueryWindow(c, QW_PREV))
            seen.childIds.push_back(WinQueryWindowUShort(c, QWS_ID));
        if (seen.setFocusItself) {
            WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, 106));
            return MRFROMSHORT(TRUE);
        }
        return 0;
    case WM_COMMAND:
        seen.commands.push_back(SHORT1FROMMP(mp1));
        WinDismissDlg(hwnd, 40 + SHORT1FROMMP(mp1));
        return 0;
    case WM_USER:
        seen.ownerEnabledInLoop = WinIsWindowEnabled(LONGFROMMP(mp1)) != 0;
        seen.focusAtStart = WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID);
        return 0;
    case WM_HELP: seen.helps.push_back({mp1, mp2, WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID)}); break;
    case WM_USER + 1: seen.focusTrail.push_back(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID)); return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class Dialog : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        seen = Seen{};
        WinRegisterClass(hab, "REC", RecordingWndProc, 0, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
        owner = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "REC", "Owner", 0, 0, 0, &ownerClient);
        settle();
    }
    // Runs the dialog with the input; a key followed by "probe" records where the focus is.
    ULONG run(const std::string& input) {
        script(input);
        static char param[] = "created";
        return WinDlgBox(HWND_DESKTOP, ownerClient, TestDlgProc, 0, kTestDialog, param);
    }
    HWND owner = 0, ownerClient = 0;
};

// Loads the dialog without running it, for looking at it.
HWND load(HWND owner) { return WinLoadDlg(HWND_DESKTOP, owner, TestDlgProc, 0, kTestDialog, nullptr); }

TEST_F(Dialog, IsBuiltFromItsTemplateAndRunsModally) {
    // A message that the dialog's own loop dispatches tells how things stand while it runs.
    script("key Escape");
    HWND dlg = load(ownerClient);
    ASSERT_TRUE(dlg);
    WinPostMsg(dlg, WM_USER, MPFROMHWND(owner), 0);
    ULONG result = WinProcessDlg(dlg);
    WinDestroyWindow(dlg);
    EXPECT_EQ(result, 40u + DID_CANCEL) << "Esc sends the cancel command";
    EXPECT_FALSE(seen.ownerEnabledInLoop) << "the owner takes no input meanwhile";
    EXPECT_TRUE(WinIsWindowEnabled(owner));
    // The controls come in template order (each above the one before), after the frame controls.
    std::vector<USHORT> controls;
    for (USHORT id : seen.childIds)
        if (id < 0x8000) controls.push_back(id);
    EXPECT_EQ(controls, (std::vector<USHORT>{101, 102, 103, 104, 105, 1, 106, 107}));
    EXPECT_EQ(seen.focusAtStart, 102) << "the first tab stop has the focus";

    // WinDlgBox does all of it, hands the creation parameter over and gives the owner back.
    seen = Seen{};
    EXPECT_EQ(run("key Return"), 41u) << "Enter presses the default button";
    EXPECT_STREQ(static_cast<const char*>(seen.createParam), "created");
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner);
    EXPECT_TRUE(WinIsWindowEnabled(owner));
}

TEST_F(Dialog, PlacesAndSizesControlsInDialogUnits) {
    HWND dlg = load(ownerClient);
    const pm::FontInfo& f = pm::fontInfo(pm::systemFont());
    SWP swp;
    WinQueryWindowPos(WinWindowFromID(dlg, 102), &swp);
    EXPECT_EQ(swp.x, 50 * f.avgCharWidth / 4);
    EXPECT_EQ(swp.y, 70 * f.baselineExt / 8);
    EXPECT_EQ(swp.cx, 80 * f.avgCharWidth / 4);
    EXPECT_EQ(swp.cy, 8 * f.baselineExt / 8);
    WinQueryWindowPos(dlg, &swp);
    EXPECT_EQ(swp.cx, 200 * f.avgCharWidth / 4);
    EXPECT_EQ(swp.x, 10 * f.avgCharWidth / 4);
    WinDestroyWindow(dlg);
}

TEST_F(Dialog, GrowsAboveAHeadingThatItsTitleBarWouldCover) {
    const LONG unitY = pm::fontInfo(pm::systemFont()).baselineExt;
    const struct {
        ULONG frameFlags;
        SHORT headingY;  // in dialog units, of a frame 100 high; the heading is 10 high
        bool grows;
    } cases[] = {
        {FCF_TITLEBAR | FCF_SYSMENU, 86, true},   // just under the top border
        {FCF_TITLEBAR | FCF_SYSMENU, 60, false},  // well below the title bar already
        {0, 90, false},                           // no title bar to cover it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headingY);
        const DLGTITEM items[] = {
            {WC_FRAME, "Heading", FS_DLGBORDER, 10, 10, 200, 100, 300, c.frameFlags, nullptr},
            {WC_STATIC, "Heading", WS_VISIBLE | SS_TEXT, 4, c.headingY, 190, 10, 301, 0, nullptr},
            {WC_BUTTON, "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 4, 4, 40, 12, DID_OK, 0, nullptr},
        };
        const DLGTEMPLATE tmpl{0, 3, items};
        HWND dlg = pm::dialogFromTemplate(HWND_DESKTOP, ownerClient, WinDefDlgProc, &tmpl, nullptr);
        ASSERT_TRUE(dlg);
        SWP frame, heading, ok;
        WinQueryWindowPos(dlg, &frame);
        WinQueryWindowPos(WinWindowFromID(dlg, 301), &heading);
        WinQueryWindowPos(WinWindowFromID(dlg, DID_OK), &ok);
        const LONG extra = c.grows ? WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) : 0;
        EXPECT_EQ(frame.cy, 100 * unitY / 8 + extra);
        EXPECT_EQ(frame.y, 10 * unitY / 8) << "it grows upwards";
        // Every control keeps its place from the bottom left.
        EXPECT_EQ(heading.y, c.headingY * unitY / 8);
        EXPECT_EQ(ok.y, 4 * unitY / 8);
        if (HWND title = WinWindowFromID(dlg, FID_TITLEBAR)) {
            SWP t;
            WinQueryWindowPos(title, &t);
            EXPECT_GE(t.y, heading.y + heading.cy) << "the heading lies below the title bar";
            SWP sysmenu;  // at the border's inner edge, left and top
            WinQueryWindowPos(WinWindowFromID(dlg, FID_SYSMENU), &sysmenu);
            EXPECT_EQ(frame.cy - (t.y + t.cy), sysmenu.x) << "the title bar stands at the top, inside the border";
        }
        WinDestroyWindow(dlg);
    }
}

TEST_F(Dialog, KeysMoveTheFocusAsUsersExpect) {
    struct Case {
        const char* keys;
        std::vector<USHORT> trail;  // the focus after each key
    } cases[] = {
        // Tab goes over the tab stops in template order and wraps; the hidden button is passed over.
        {"Tab Tab Tab Tab", {103, 1, 106, 102}},
        {"shift+Tab shift+Tab", {106, 1}},
        // Arrows move within a group, also to members that are no tab stops, and wrap round it.
        {"Tab Down Down Down Up", {103, 104, 105, 103, 105}},
        // A static's mnemonic moves to the next tab stop after it; a check box's focuses it.
        {"alt+n alt+f", {102, 103}},
        {"Tab f", {103, 103}},  // outside an entry field a letter alone will do
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        seen = Seen{};
        std::string input;
        std::string keys = c.keys;
        size_t at = 0;
        while (at < keys.size()) {
            size_t end = keys.find(' ', at);
            if (end == std::string::npos) end = keys.size();
            input += "key " + keys.substr(at, end - at) + "\n";
            at = end + 1;
        }
        HWND dlg = load(ownerClient);
        // Record the focus after each key, through the dialog's own loop.
        std::vector<pm::ScriptAction> actions;
        std::string error;
        ASSERT_TRUE(pm::parseScript(input, "keys", 0, 0, &actions, &error)) << error;
        for (const pm::ScriptAction& a : actions) {
            display().push(a.event);
            if (a.event.type == pm::InputEvent::KeyRelease) {
                pump();
                WinSendMsg(dlg, WM_USER + 1, 0, 0);
            }
        }
        EXPECT_EQ(seen.focusTrail, c.trail);
        WinDestroyWindow(dlg);
    }
}

TEST_F(Dialog, EnterPressesTheFocusedButtonOrElseTheDefaultOne) {
    EXPECT_EQ(run("key Tab Tab Tab Return"), 40u + 106) << "the focused push button";
    EXPECT_EQ(run("key Tab Return"), 41u) << "a check box has the focus: the default button";
    EXPECT_EQ(run("key alt+a"), 40u + 106) << "a button's mnemonic presses it";
    EXPECT_EQ(run("key alt+F4"), 40u + DID_CANCEL) << "closing the dialog cancels it";
    EXPECT_EQ(run("key Tab space Tab space"), 40u + 1) << "Space presses the focused button";
}

TEST_F(Dialog, F1AsksTheDialogForHelp) {
    struct Case {
        const char* input;
        std::vector<USHORT> helpFocus;  // where the focus was at each WM_HELP
    } cases[] = {
        {"key F1", {102}},              // the entry field, the first tab stop
        {"key Tab Tab Tab F1", {106}},  // the Apply push button
        {"key shift+F1 ctrl+F1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        seen = Seen{};
        // The default procedure does nothing with the help: the dialog stays up until Esc.
        EXPECT_EQ(run(std::string(c.input) + "\nkey Escape"), 40u + DID_CANCEL);
        EXPECT_EQ(seen.commands, std::vector<USHORT>{DID_CANCEL});
        std::vector<USHORT> helpFocus;
        for (const Seen::Help& h : seen.helps) {
            helpFocus.push_back(h.focus);
            EXPECT_EQ(SHORT1FROMMP(h.mp1), 0);
            EXPECT_EQ(SHORT1FROMMP(h.mp2), CMDSRC_ACCELERATOR);
            EXPECT_EQ(SHORT2FROMMP(h.mp2), FALSE);
        }
        EXPECT_EQ(helpFocus, c.helpFocus);
    }
}

TEST_F(Dialog, TheProcedureMayPutTheFocusItself) {
    seen.setFocusItself = true;
    HWND dlg = load(ownerClient);
    EXPECT_EQ(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID), 106);
    WinDestroyWindow(dlg);
}

TEST_F(Dialog, MovesByItsTitleBarAndPaintsItsFace) {
    HWND dlg = load(ownerClient);
    settle();
    SWP before;
    WinQueryWindowPos(dlg, &before);
    HWND title = WinWindowFromID(dlg, FID_TITLEBAR);
    SWP t;
    WinQueryWindowPos(title, &t);
    // A point on the title bar, in the script's top-left pixels.
    LONG x = before.x + t.x + t.cx / 2, y = 767 - (before.y + t.y + t.cy / 2);
    script("press " + std::to_string(x) + " " + std::to_string(y) + "\nmove " + std::to_string(x + 30) + " " +
           std::to_string(y - 20) + "\nrelease " + std::to_string(x + 30) + " " + std::to_string(y - 20));
    pump();
    SWP after;
    WinQueryWindowPos(dlg, &after);
    EXPECT_EQ(after.x, before.x + 30);
    EXPECT_EQ(after.y, before.y + 20);
    // The face takes the template's background colour; the controls paint over it.
    EXPECT_EQ(pixel(after.x + after.cx - 8, after.y + 8 * pm::fontInfo(pm::systemFont()).baselineExt / 8 - 2),
              0x102030u);
    WinDestroyWindow(dlg);
}

}  // namespace
