// The four dialogs as the operator meets them: where they appear and how their face looks, how
// every command ends them, what the basic and the extended dialog show of the record and store
// back, and the path that the new-file dialog proposes and stores.
//
// Ids are typed here as plain numbers, so that a slip in resources/resources.h shows too.
#include "tests/support/session.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "dialogs/dialogs.h"
#include "model/keys.h"
#include "model/kiv_struct.h"
#include "model/path.h"

using namespace pmtest;

namespace {

char gTitle[] = "KiV Configurator ver .170a";

// --- looking inside a running dialog --------------------------------------------------------
// A modal dialog runs its own loop. A message posted to the probe window before the dialog opens
// is dispatched by that loop before any input: the probe then subclasses the dialog, so that the
// test can act on it and see what reaches it.
struct Seen {
    ULONG msg;  // WM_COMMAND or WM_HELP
    USHORT id;
    MRESULT result;  // what the dialog answered
    bool openAfter;  // the dialog was still shown once it had answered
};

struct Spy {
    HWND probe = 0;
    HWND dlg = 0;
    PFNWP proc = nullptr;
    std::function<void(HWND)> opened;             // the dialog is up; no input has reached it yet
    std::function<void(HWND, USHORT)> atCommand;  // a command arrives, before the procedure has it
    std::vector<Seen> seen;
    bool boxWasUp = false;  // a message box was up while a command was being handled
    std::string boxText;    // and what it said
};
Spy spy;

constexpr ULONG WM_PROBE_OPENED = WM_USER, WM_PROBE_BOX = WM_USER + 1;

MRESULT EXPENTRY SpyProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COMMAND || msg == WM_HELP) {
        if (msg == WM_COMMAND && spy.atCommand) spy.atCommand(hwnd, SHORT1FROMMP(mp1));
        // Dispatched by the loop of a message box that the command brings up; without one, only
        // after the dialog has gone.
        WinPostMsg(spy.probe, WM_PROBE_BOX, 0, 0);
    }
    MRESULT r = spy.proc(hwnd, msg, mp1, mp2);
    if (msg == WM_COMMAND || msg == WM_HELP)
        spy.seen.push_back(Seen{msg, SHORT1FROMMP(mp1), r, WinIsWindowVisible(hwnd) != FALSE});
    return r;
}

MRESULT EXPENTRY ProbeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PROBE_OPENED) {
        spy.dlg = WinQueryActiveWindow(HWND_DESKTOP);
        spy.proc = WinSubclassWindow(spy.dlg, SpyProc);
        if (spy.opened) spy.opened(spy.dlg);
        return 0;
    }
    if (msg == WM_PROBE_BOX) {
        const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
        if (WinIsWindow(0, spy.dlg) && !WinIsWindowEnabled(spy.dlg) && active != spy.dlg) {
            spy.boxWasUp = true;
            char text[1024] = "";
            WinQueryWindowText(WinWindowFromID(active, FID_CLIENT), sizeof text, text);
            spy.boxText = text;
        }
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

bool checked(HWND dlg, USHORT id) { return SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, BM_QUERYCHECK, 0, 0)) != 0; }

void setCheck(HWND dlg, USHORT id, bool on) { WinSendDlgItemMsg(dlg, id, BM_SETCHECK, MPFROMSHORT(on ? 1 : 0), 0); }

// The value a spin button holds, leaving any typed text alone.
LONG spinValue(HWND dlg, USHORT id) {
    LONG v = -12345;
    WinSendDlgItemMsg(dlg, id, SPBM_QUERYVALUE, MPFROMP(&v), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    return v;
}

std::string itemText(HWND dlg, USHORT id) {
    char buf[400] = "";
    WinQueryDlgItemText(dlg, id, sizeof buf, buf);
    return buf;
}

// A click at a point of a control, in script coordinates (origin top-left); fx and fy place the
// point as fractions of the control's width and height.
std::string clickOn(HWND dlg, USHORT id, double fx = 0.5, double fy = 0.5) {
    SWP swp{};
    HWND hwnd = WinWindowFromID(dlg, id);
    EXPECT_NE(hwnd, 0u) << "control " << id;
    WinQueryWindowPos(hwnd, &swp);
    POINTL p{(LONG)(swp.cx * fx), (LONG)(swp.cy * fy)};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    return "click " + std::to_string(p.x) + " " + std::to_string(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 1 - p.y);
}

void press(HWND dlg, USHORT button) { WinPostMsg(WinWindowFromID(dlg, button), BM_CLICK, MPFROMSHORT(FALSE), 0); }
void command(HWND dlg, USHORT id) { WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_OTHER, FALSE)); }

class Dialogs : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        std::memset(&test, 0, sizeof test);
        std::memset(filename, 0, sizeof filename);
        savedArgs = argtest;
        argtest = programArgs;
        spy = Spy{};
        WinRegisterClass(hab, "DLGPROBE", ProbeProc, 0, 0);
        spy.probe = WinCreateWindow(HWND_DESKTOP, "DLGPROBE", "", 0, 0, 0, 1, 1, 0, HWND_BOTTOM, 9, 0, 0);
        // The owner, as the main window's client owns the dialogs in the program.
        WinRegisterClass(hab, "OWNER", RecordingWndProc, CS_SIZEREDRAW, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
        frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_MAXIMIZED, &flags, "OWNER", "Owner", 0, 0, 0, &owner);
        settle();
    }
    void TearDown() override {
        argtest = savedArgs;
        spy = Spy{};
        Session::TearDown();
    }

    // Runs a dialog with its display function. The input that ends it is queued first, since the
    // dialog's own loop takes it; spy.opened may queue more, or end the dialog itself.
    void show(void (*displayFunction)(HWND, PSZ), const std::string& input = "") {
        spy.seen.clear();
        spy.boxWasUp = false;
        spy.boxText.clear();
        if (!input.empty()) script(input);
        WinPostMsg(spy.probe, WM_PROBE_OPENED, 0, 0);
        displayFunction(owner, gTitle);
        EXPECT_LE(display().pending(), 1u) << "the dialog ended before its last input, not just its release";
        pump();
    }

    // Runs a dialog procedure on its template through WinDlgBox; its result.
    ULONG dlgBox(PFNWP proc, ULONG idDlg) {
        spy.seen.clear();
        WinPostMsg(spy.probe, WM_PROBE_OPENED, 0, 0);
        ULONG result = WinDlgBox(HWND_DESKTOP, owner, proc, NULLHANDLE, idDlg, gTitle);
        settle();
        return result;
    }

    HWND frame = 0, owner = 0;
    char** savedArgs = nullptr;
    char program[PATH_MAX] = "/opt/kiv/bin/kivconfig";
    char* programArgs[2] = {program, nullptr};
};

// =============================================================================================
// Centring and the face
// =============================================================================================
class Centring : public Session {
protected:
    // Another screen: a fresh session of that size, the failure handler kept as it was.
    void restart(int width, int height) {
        void (*original)() = savedHandler;
        WinTerminate(hab);
        start(width, height);
        savedHandler = original;
    }
};

TEST_F(Centring, PlacesTheWindowInTheMiddleDroppingAnOddPixel) {
    struct Case {
        const char* what;
        int screenWidth, screenHeight;
        LONG cx, cy;
        LONG x, y;
    } cases[] = {
        {"600 x 400 on 1024 x 768", 1024, 768, 600, 400, 212, 184},
        {"an odd width and height", 1024, 768, 601, 401, 211, 183},
        {"wider than the screen", 640, 480, 700, 400, -30, 40},
        {"larger both ways", 640, 480, 700, 520, -30, -20},
        {"as large as the screen", 640, 480, 640, 480, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart(c.screenWidth, c.screenHeight);
        ULONG flags = 0;
        HWND other = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, nullptr, "other", 0, 0, 0, nullptr);
        HWND hwnd = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, "dialog", 0, 0, 0, nullptr);
        WinSetWindowPos(other, HWND_TOP, 0, 0, 50, 50, SWP_SIZE | SWP_ACTIVATE);
        WinSetWindowPos(hwnd, HWND_TOP, 7, 9, c.cx, c.cy, SWP_MOVE | SWP_SIZE | SWP_SHOW);
        WinSetActiveWindow(HWND_DESKTOP, other);
        CenterDialog(hwnd);
        SWP swp{};
        WinQueryWindowPos(hwnd, &swp);
        EXPECT_EQ(swp.x, c.x);
        EXPECT_EQ(swp.y, c.y);
        EXPECT_EQ(swp.cx, c.cx) << "the size stays";
        EXPECT_EQ(swp.cy, c.cy);
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hwnd) << "and the window is activated";
    }
}

// Every pixel of a dialog's own face, beyond the reach of its children: a pale grey fill, an
// outline through the outermost pixels, inside it the rest of a raised border SV_CXDLGFRAME wide
// (white top and left, dark grey bottom and right), and a sunken one-pixel frame just outside
// each framed control that exists (dark grey top and left, white bottom and right). An id that
// names no control gets no frame anywhere.
TEST_F(Dialogs, FaceIsPaleGreyRaisedWithSunkenFramesJustOutsideTheFramedControls) {
    constexpr uint32_t kFace = 0xCCCCCC, kWhite = 0xFFFFFF, kDarkGray = 0x808080;
    struct Framed {
        USHORT id;
        uint32_t own;  // what the control paints just inside its frame
    };
    struct Case {
        const char* what;
        ULONG idDlg;
        PFNWP proc;
        std::vector<Framed> framed;
        bool framesShow;  // some pixel of a frame is the dialog's own, not under a child
    } cases[] = {
        // The title text 310 lies across the title bar, which covers its frame.
        {"basic (310 framed, 321 names nothing)", 300, ConfigDlgProc, {{310, 0x0622FF}}, false},
        {"extended (1101 names nothing)", 1101, Config2DlgProc, {}, false},
        {"new file (1001 and 1010 name nothing)", 1010, NewFileDlgProc, {}, false},
        {"About box", 10000, AboutDlgProc, {{10002, kFace}, {10003, kFace}}, true},
    };
    const LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
    ASSERT_GE(border, 2) << "an outline and at least one row of border";
    ASSERT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYDLGFRAME), border);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND dlg = WinLoadDlg(HWND_DESKTOP, owner, c.proc, NULLHANDLE, c.idDlg, gTitle);
        ASSERT_NE(dlg, 0u);
        settle();
        SWP d{};
        WinQueryWindowPos(dlg, &d);
        EXPECT_EQ(d.x, (1024 - d.cx) / 2) << "centred";
        EXPECT_EQ(d.y, (768 - d.cy) / 2);
        ASSERT_GT(d.x, 0);
        ASSERT_GT(d.y, 0);
        ASSERT_LE(d.x + d.cx, 1024) << "the whole dialog is on the screen";
        const pm::Window* self = pm::windowFromHandle(dlg);

        // The frames, in the dialog's coordinates: lines one pixel outside each control's edges.
        struct Ring {
            LONG x0, y0, x1, y1;  // the control: x0 <= x < x1, y0 <= y < y1
        };
        std::vector<Ring> rings;
        for (const Framed& f : c.framed) {
            SWP s{};
            ASSERT_TRUE(WinQueryWindowPos(WinWindowFromID(dlg, f.id), &s)) << f.id;
            rings.push_back(Ring{s.x, s.y, s.x + s.cx, s.y + s.cy});
            // Just inside the frame, at the four corners, the control shows its own colour.
            const LONG xs[] = {s.x, s.x + s.cx - 1}, ys[] = {s.y, s.y + s.cy - 1};
            for (LONG x : xs)
                for (LONG y : ys) {
                    EXPECT_EQ(pm::windowAtScreenPoint(d.x + x, d.y + y)->id, f.id) << x << "," << y;
                    EXPECT_EQ(pixel(d.x + x, d.y + y), f.own) << "inside " << f.id << " at " << x << "," << y;
                }
        }
        // The colour that a pixel of the face is to have; false for the outline, whose colour is
        // whatever the presentation space starts with.
        auto expected = [&](LONG x, LONG y, uint32_t* rgb) {
            const LONG depth = std::min(std::min(x, y), std::min(d.cx - 1 - x, d.cy - 1 - y));
            if (depth == 0) return false;
            if (depth < border) {  // the top and bottom edges run the full width
                *rgb = y >= d.cy - border ? kWhite : y < border ? kDarkGray : x < border ? kWhite : kDarkGray;
                return true;
            }
            for (const Ring& r : rings) {
                const bool rows = x >= r.x0 - 1 && x <= r.x1, cols = y >= r.y0 - 1 && y <= r.y1;
                if (rows && y == r.y1)
                    *rgb = kDarkGray;
                else if (rows && y == r.y0 - 1)
                    *rgb = kWhite;
                else if (cols && x == r.x0 - 1)
                    *rgb = kDarkGray;
                else if (cols && x == r.x1)
                    *rgb = kWhite;
                else
                    continue;
                return true;
            }
            *rgb = kFace;
            return true;
        };
        int wrong = 0, faces = 0, ringPixels = 0;
        std::set<uint32_t> outline;
        for (LONG y = 0; y < d.cy; ++y)
            for (LONG x = 0; x < d.cx; ++x) {
                if (pm::windowAtScreenPoint(d.x + x, d.y + y) != self) continue;  // a child's
                uint32_t want = 0, got = pixel(d.x + x, d.y + y);
                if (!expected(x, y, &want)) {
                    outline.insert(got);
                    continue;
                }
                if (want == kFace)
                    ++faces;
                else if (x >= border && y >= border && x < d.cx - border && y < d.cy - border)
                    ++ringPixels;
                if (got != want && ++wrong <= 5)
                    ADD_FAILURE() << "at " << x << "," << y << " of the dialog: " << std::hex << got << " for " << want;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(outline.size(), 1u) << "the outline is one colour all round";
        EXPECT_GT(faces, d.cx * d.cy / 4) << "most of the dialog is its own face";
        if (c.framesShow) {
            EXPECT_GT(ringPixels, 2 * (d.cx / 2)) << "both frames all round";
        }
        WinDestroyWindow(dlg);
        settle();
    }
}

// =============================================================================================
// Commands
// =============================================================================================

// Every command ends every dialog with 1: the buttons' commands, Esc's cancel command and one that
// no button sends. The default dialog procedure would end it with the command's own id, so 1 shows
// that the procedure ended it first.
TEST_F(Dialogs, EveryCommandEndsTheDialogWithOne) {
    struct Case {
        const char* what;
        ULONG idDlg;
        PFNWP proc;
        std::vector<USHORT> commands;
    } cases[] = {
        {"basic", 300, ConfigDlgProc, {400, 500, DID_CANCEL, 4242}},
        {"extended (HELP stays open)", 1101, Config2DlgProc, {1126, 1170, 1169, DID_CANCEL, 4242}},
        {"new file", 1010, NewFileDlgProc, {1025, 1026, DID_CANCEL, 4242}},
        {"About box", 10000, AboutDlgProc, {1, DID_CANCEL, 4242}},
    };
    for (const Case& c : cases)
        for (USHORT id : c.commands) {
            SCOPED_TRACE(std::string(c.what) + ", command " + std::to_string(id));
            spy.opened = [id](HWND dlg) { command(dlg, id); };
            EXPECT_EQ(dlgBox(c.proc, c.idDlg), 1u);
            ASSERT_EQ(spy.seen.size(), 1u);
            EXPECT_EQ(spy.seen[0].id, id);
            EXPECT_EQ(spy.seen[0].result, nullptr) << "WM_COMMAND is answered with 0";
            EXPECT_FALSE(spy.seen[0].openAfter);
        }

    // What the 1 is told apart from: the default dialog procedure alone ends with the id.
    spy.opened = [](HWND dlg) { command(dlg, 1169); };
    EXPECT_EQ(dlgBox(WinDefDlgProc, 1101), 1169u);
}

// The About box's title line is empty in the template and shows exactly the text it is given.
TEST_F(Dialogs, AboutBoxShowsTheTitleItIsGiven) {
    char other[] = "Another title, not the program's";
    for (PSZ title : {gTitle, other}) {
        SCOPED_TRACE(title);
        std::string shown;
        spy.opened = [&](HWND dlg) { shown = itemText(dlg, 10001); };
        script("key Return");
        WinPostMsg(spy.probe, WM_PROBE_OPENED, 0, 0);
        DisplayAbout(owner, title);
        pump();
        EXPECT_EQ(shown, title);
    }
}

// =============================================================================================
// The basic configuration dialog
// =============================================================================================
struct CheckBox {
    USHORT id;
    ULONG kiv_struct::*field;
    bool inverse;  // the label reads the other way round from the field
};
const CheckBox kCheckBoxes[] = {
    {316, &kiv_struct::EnableBrthCheck, false},
    {315, &kiv_struct::LookInPhoneCan4BadNumbers, false},
    {317, &kiv_struct::DeBotchPhoneNum, false},
    {318, &kiv_struct::TakeCallsfrmFAX, false},
    {314, &kiv_struct::EnableNameCheck, false},
    {319, &kiv_struct::EnablePassCheck, false},
    {327, &kiv_struct::CreditTimeSpent, false},
    {328, &kiv_struct::LockOutFailedUsr, false},
    {329, &kiv_struct::DoNotAllowEscape, true},  // "Allow Escape"
    {331, &kiv_struct::CallOutsideCntry, false},
    {332, &kiv_struct::LetLocalUsersGoDirectly2BBS, false},
    {333, &kiv_struct::OkayToMakeLongDistanceCalls, false},
    {334, &kiv_struct::AllowUserToOver_WritePhones, false},
    {335, &kiv_struct::DoNotAskIfUserInternational, true},  // "Ask if International"
    {336, &kiv_struct::AssumeInternationalUser, false},
    {337, &kiv_struct::EnableAutomaticTranslation, false},
    {421, &kiv_struct::UseZarvoChangeGroup, false},
    {422, &kiv_struct::SimulateLocalDialing, false},
    {423, &kiv_struct::AllowUserToSpecifyAnotherPhone, false},
    {424, &kiv_struct::AddVerifiedCommentToUserBase, false},
    {425, &kiv_struct::AllowMeToCallVerifiedNumbers, false},
    {426, &kiv_struct::VerifyAllUsersNotInDatabase, false},
    {427, &kiv_struct::DoNotVerifyUsersInDatabase, false},
    {501, &kiv_struct::SuppressLogWhileLoadingCfg, false},
    {502, &kiv_struct::BuildVerifiedDatabase, false},
    {505, &kiv_struct::EnableBadAreaCodeChecking, false},
    {506, &kiv_struct::EnableBadPrefixChecking, false},
    {507, &kiv_struct::EnableAutoExemption, false},
    {508, &kiv_struct::EnableGroupChecking, false},
    {509, &kiv_struct::UseTimeTablesToDetermineWhenLDOK, false},
    {510, &kiv_struct::ForceMessageToSysop, false},
};
constexpr USHORT kLocalTesting = 330;  // bound to no field

struct SpinButton {
    USHORT id;
    LONG kiv_struct::*field;
    LONG upper;  // the lower limit is 0
};
const SpinButton kSpinButtons[] = {
    {341, &kiv_struct::MaxBrthTries, 255},      {344, &kiv_struct::MaxDialOutTries, 255},
    {345, &kiv_struct::MaxNameTries, 255},      {346, &kiv_struct::MaxPassTries, 255},
    {348, &kiv_struct::LockOut2GroupNum, 255},  {349, &kiv_struct::VerifySecLvlsOf, 255},
    {351, &kiv_struct::CreateErrorDialogs, 10},
};

// Fields that the dialog neither shows nor stores, set to something that a stray write would lose.
void fillUnboundFields(kiv_struct* k) {
    k->LogType = 7;
    std::strcpy(k->DateFormat, "MM/DD/YY");
    std::strcpy(k->LocalString, "ATDT");
    std::strcpy(k->MenuToCallWhenQuit, "QUITMENU");
    k->LoGroup = 12;
    k->UnMaxBank = 99;
}

// Sets a count as the reader does: CreateErrorDialogs, whose line may stand without a value, then
// has one.
void setCount(kiv_struct* k, const SpinButton& s, LONG value) {
    k->*s.field = value;
    if (s.id == 351) k->valueSet[findKey("CreateErrorDialogs")->valueSlot] = 1;
}

// A record with every flag set and a count in every spin button's field.
kiv_struct everyFlagSet() {
    kiv_struct k;
    std::memset(&k, 0, sizeof k);
    for (const CheckBox& b : kCheckBoxes) k.*b.field = 1;
    LONG v = 200;
    for (const SpinButton& s : kSpinButtons) setCount(&k, s, s.upper == 10 ? 3 : v++);
    fillUnboundFields(&k);
    return k;
}

bool sameRecord(const kiv_struct& a, const kiv_struct& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class BasicDialog : public Dialogs {};

TEST_F(BasicDialog, OpensShowingTheRecordWithAllowEscapeAndAskIfInternationalInverted) {
    kiv_struct zero;
    std::memset(&zero, 0, sizeof zero);
    struct Case {
        const char* what;
        kiv_struct record;
    } cases[] = {{"the start-up record", zero}, {"every flag set", everyFlagSet()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test = c.record;
        spy.opened = [&](HWND dlg) {
            for (const CheckBox& b : kCheckBoxes)
                EXPECT_EQ(checked(dlg, b.id), (c.record.*b.field != 0) != b.inverse) << "check box " << b.id;
            EXPECT_FALSE(checked(dlg, kLocalTesting));
            for (const SpinButton& s : kSpinButtons) {
                EXPECT_EQ(spinValue(dlg, s.id), c.record.*s.field) << "spin button " << s.id;
                EXPECT_EQ(itemText(dlg, s.id), std::to_string(c.record.*s.field)) << "spin button " << s.id;
            }
            press(dlg, 400);
        };
        show(DisplayConfig);
        EXPECT_TRUE(sameRecord(test, c.record));
    }
}

// Each control set the other way through the dialog, then SAVE: all 38 bound fields take the
// controls' states, and no other field changes.
TEST_F(BasicDialog, SaveStoresEveryBoundControlAndNothingElse) {
    kiv_struct zero;
    std::memset(&zero, 0, sizeof zero);
    fillUnboundFields(&zero);
    struct Case {
        const char* what;
        kiv_struct before;
        ULONG flagsAfter;
    } cases[] = {{"from the start-up record", zero, 1}, {"from every flag set", everyFlagSet(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test = c.before;
        kiv_struct expected = c.before;
        for (const CheckBox& b : kCheckBoxes) expected.*b.field = c.flagsAfter;
        LONG v = 1;
        for (const SpinButton& s : kSpinButtons) setCount(&expected, s, s.upper == 10 ? 9 : 240 + v++);
        spy.opened = [&](HWND dlg) {
            for (const CheckBox& b : kCheckBoxes) setCheck(dlg, b.id, !checked(dlg, b.id));
            setCheck(dlg, kLocalTesting, true);
            for (const SpinButton& s : kSpinButtons)
                WinSendDlgItemMsg(dlg, s.id, SPBM_SETCURRENTVALUE, MPFROMLONG(expected.*s.field), 0);
            press(dlg, 500);
        };
        show(DisplayConfig);
        for (const CheckBox& b : kCheckBoxes) EXPECT_EQ(test.*b.field, c.flagsAfter) << "check box " << b.id;
        for (const SpinButton& s : kSpinButtons) EXPECT_EQ(test.*s.field, expected.*s.field) << "spin button " << s.id;
        EXPECT_EQ(test.LogType, 7);
        EXPECT_TRUE(sameRecord(test, expected)) << "no other field changed";
    }
}

// SAVE with nothing changed stores what was shown: flags as 0 or 1, counts within the limits.
TEST_F(BasicDialog, SaveWithoutChangesStoresWhatWasShown) {
    kiv_struct zero;
    std::memset(&zero, 0, sizeof zero);
    fillUnboundFields(&zero);
    kiv_struct outside = zero, clamped = zero;
    for (const CheckBox& b : kCheckBoxes) {
        outside.*b.field = 2;
        clamped.*b.field = 1;
    }
    for (const SpinButton& s : kSpinButtons) {
        setCount(&outside, s, s.upper + 45);
        setCount(&clamped, s, s.upper);
    }
    outside.MaxNameTries = -5;
    clamped.MaxNameTries = 0;
    struct Case {
        const char* what;
        kiv_struct before, after;
    } cases[] = {
        {"the start-up record", zero, zero},
        {"every flag set", everyFlagSet(), everyFlagSet()},
        {"values that no control can show", outside, clamped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test = c.before;
        spy.opened = [](HWND dlg) { press(dlg, 500); };
        show(DisplayConfig);
        for (const CheckBox& b : kCheckBoxes) EXPECT_EQ(test.*b.field, c.after.*b.field) << "check box " << b.id;
        for (const SpinButton& s : kSpinButtons) EXPECT_EQ(test.*s.field, c.after.*s.field) << "spin button " << s.id;
        EXPECT_TRUE(sameRecord(test, c.after));
    }
}

TEST_F(BasicDialog, CancelEscapeAndEveryOtherEndStoreNothing) {
    struct Case {
        const char* what;
        const char* input;
        USHORT command;  // posted once the controls are changed; 0: the input ends the dialog
    } cases[] = {
        {"Esc", "key Escape", 0},
        {"Alt+F4", "key alt+F4", 0},
        {"the Cancel button", "", 400},
        {"a command that no button sends", "", 4242},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test = everyFlagSet();
        const kiv_struct before = test;
        spy.opened = [&](HWND dlg) {
            for (const CheckBox& b : kCheckBoxes) setCheck(dlg, b.id, !checked(dlg, b.id));
            for (const SpinButton& s : kSpinButtons)
                WinSendDlgItemMsg(dlg, s.id, SPBM_SETCURRENTVALUE, MPFROMLONG(1), 0);
            if (c.command) command(dlg, c.command);
        };
        show(DisplayConfig, c.input);
        ASSERT_EQ(spy.seen.size(), 1u) << "one command ended it";
        EXPECT_TRUE(sameRecord(test, before));
    }
}

// Tab reaches every control that holds a setting, in the template's order: the arrow keys spin a
// spin button instead of moving on, so a control without a tab stop could not be reached at all.
// The three boxes that the verifier never sees are greyed, and Tab passes them by.
TEST_F(BasicDialog, TabReachesEveryControlThatHoldsASettingInTheTemplatesOrder) {
    std::vector<USHORT> order;
    spy.opened = [&](HWND dlg) {
        HWND first = WinEnumDlgItem(dlg, 0, EDI_FIRSTTABITEM);
        for (HWND item = first; order.size() < 100;) {
            order.push_back(WinQueryWindowUShort(item, QWS_ID));
            item = WinEnumDlgItem(dlg, item, EDI_NEXTTABITEM);
            if (item == first) break;
        }
        press(dlg, 400);
    };
    show(DisplayConfig);
    std::vector<USHORT> expected;
    for (const CheckBox& b : kCheckBoxes)
        if (b.id != 424 && b.id != 425) expected.push_back(b.id);
    expected.insert(expected.begin() + 19, {400, 500});  // Cancel and SAVE stand after 423 and 424
    for (const SpinButton& s : kSpinButtons) expected.push_back(s.id);
    EXPECT_EQ(order, expected);
}

TEST_F(BasicDialog, EnableLocalTestingOpensUncheckedAndStoresNothing) {
    fillUnboundFields(&test);
    const kiv_struct before = test;
    spy.opened = [](HWND dlg) {
        EXPECT_FALSE(checked(dlg, kLocalTesting));
        for (USHORT id : {kLocalTesting, (USHORT)424, (USHORT)425})
            EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(dlg, id))) << "greyed: " << id;
        setCheck(dlg, kLocalTesting, true);
        press(dlg, 500);
    };
    show(DisplayConfig);
    EXPECT_TRUE(sameRecord(test, before)) << "as a SAVE without changes";

    test = everyFlagSet();
    bool seen = false;
    spy.opened = [&](HWND dlg) {
        seen = true;
        EXPECT_FALSE(checked(dlg, kLocalTesting)) << "checked when last closed, and a record of ones";
        press(dlg, 400);
    };
    show(DisplayConfig);
    EXPECT_TRUE(seen);
}

// By the keyboard, as the operator does it: Tab to "Allow Escape", Space unchecks it, Tab on to
// SAVE and Space; the field reads the other way round, and the next opening shows it as left.
TEST_F(BasicDialog, AllowEscapeUncheckedByKeyboardSetsDoNotAllowEscape) {
    std::string tabs8, tabs14;
    for (int i = 0; i < 8; ++i) tabs8 += " Tab";
    for (int i = 0; i < 12; ++i) tabs14 += " Tab";  // past the greyed 330 and 424
    spy.atCommand = [](HWND dlg, USHORT) { EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dlg, 500)); };
    show(DisplayConfig, "key" + tabs8 + " space\nkey" + tabs14 + " space");
    ASSERT_EQ(spy.seen.size(), 1u);
    EXPECT_EQ(spy.seen[0].id, 500);
    kiv_struct expected;
    std::memset(&expected, 0, sizeof expected);
    expected.DoNotAllowEscape = 1;
    EXPECT_TRUE(sameRecord(test, expected)) << "DoNotAllowEscape " << test.DoNotAllowEscape << ", nothing else";

    spy.atCommand = nullptr;
    spy.opened = [](HWND dlg) {
        EXPECT_FALSE(checked(dlg, 329)) << "Allow Escape";
        EXPECT_TRUE(checked(dlg, 335)) << "Ask if International";
        press(dlg, 400);
    };
    show(DisplayConfig);
}

// Typed and spun values stay within the limits: 0 to 255 for "Max Birth Tries" (341, the one
// spin button that Tab reaches, which selects its text), 0 to 10 for "Create Error Dialogs" (351,
// clicked into). A typed value outside the limits leaves the last valid one; a spin past a limit
// wraps to the other one, a page stops at the limit. Text still in the field when SAVE asks for
// the value (set from outside, the focus never left) counts only when it is valid.
TEST_F(BasicDialog, SpinLimitsHoldForTypedAndSpunValues) {
    struct Case {
        const char* what;
        USHORT id;
        LONG start;
        const char* input;  // once the spin button has the focus; null: text set instead
        LONG stored;
        const char* text = nullptr;
    } cases[] = {
        {"300 typed", 341, 42, "type 300", 42},
        {"256 typed", 341, 42, "type 256", 42},
        {"255 typed", 341, 42, "type 255", 255},
        {"a page up from 250", 341, 250, "key Page_Up", 255},
        {"up from 255", 341, 255, "key Up", 0},
        {"up from 9", 351, 9, "key Up", 10},
        {"up from 10", 351, 10, "key Up", 0},
        {"twice up from 9", 351, 9, "key Up Up", 0},
        {"down from 0", 351, 0, "key Down", 10},
        {"a page up from 5", 351, 5, "key Page_Up", 10},
        {"11 typed", 351, 9, "key End BackSpace\ntype 11", 9},
        {"300 in the field", 341, 42, nullptr, 42, "300"},
        {"11 in the field", 351, 9, nullptr, 9, "11"},
        {"7 in the field", 351, 9, nullptr, 7, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(&test, 0, sizeof test);
        for (const SpinButton& s : kSpinButtons)
            if (s.id == c.id) test.*s.field = c.start;
        spy.opened = [&](HWND dlg) {
            if (!c.input) {
                WinSetDlgItemText(dlg, c.id, c.text);
                press(dlg, 500);
                return;
            }
            std::string focus = c.id == 341
                                    ? "key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab"
                                    : clickOn(dlg, c.id, 0.2);
            script(focus + "\n" + c.input + "\n" + clickOn(dlg, 500));
        };
        show(DisplayConfig);
        ASSERT_EQ(spy.seen.size(), 1u);
        ASSERT_EQ(spy.seen[0].id, 500) << "SAVE ended it";
        for (const SpinButton& s : kSpinButtons) {
            EXPECT_EQ(test.*s.field, s.id == c.id ? c.stored : 0) << "spin button " << s.id;
        }
    }
}

// =============================================================================================
// The extended configuration dialog
// =============================================================================================
class ExtendedDialog : public Dialogs {};

// The twelve fields from top to bottom: the setting each edits and a value that it takes.
struct TextField {
    USHORT id;
    const char* key;
    const char* typed;   // UTF-8, as typed
    const char* stored;  // code page 437, as the record and the file hold it
};
const TextField kTextFields[] = {
    {1155, "DateFormat", "DD.MM.YYYY", "DD.MM.YYYY"},
    {1156, "LocalString", "ATDT9,", "ATDT9,"},
    {1157, "Long1String", "ATDT1", "ATDT1"},
    {1158, "Long2String", "ATDT0", "ATDT0"},
    {1159, "InterString", "ATDT00", "ATDT00"},
    {1160, "UnKnoString", "ATDT", "ATDT"},
    {1161, "AreaToDumpMailIn", "Sysop Mail", "Sysop Mail"},
    {1162, "CheckForSysopOnNodes", "1-4", "1-4"},
    {1163, "CreateErrorDialogs", "10", "10"},
    {1164, "CountryPhoneCode", "49", "49"},
    {1165, "DefaultAreaCode", "089", "089"},
    {1166, "TheCountryYouRin", "München Bayern", "M\x81nchen Bayern"},
};

TEST_F(ExtendedDialog, ShowsEveryTextSettingAndNothingForOneWithoutAValue) {
    struct Case {
        const char* what;
        bool set;
    } cases[] = {{"the start-up record: empty fields, the template's texts only as hints", false},
                 {"every setting with a value", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(&test, 0, sizeof test);
        if (c.set) {
            for (const TextField& f : kTextFields)
                ASSERT_EQ(putValue(&test, *findKey(f.key), f.stored, nullptr), FIT_EXACT);
        }
        spy.opened = [&](HWND dlg) {
            for (const TextField& f : kTextFields)
                EXPECT_EQ(itemText(dlg, f.id), c.set ? f.typed : "") << "field " << f.id;
            press(dlg, 1170);
        };
        show(DisplayConfig2);
    }
}

// By the keyboard alone: each field in turn with Tab, its value typed over the selected text,
// Enter on SAVE; each setting then holds what was typed, in code page 437, and nothing else
// changed. Date Format takes 19 characters, the most that its setting holds.
TEST_F(ExtendedDialog, SaveStoresWhatWasTypedEachWithinItsSetting) {
    test.LogType = 7;
    std::strcpy(test.MenuToCallWhenQuit, "QUITMENU");
    putValue(&test, *findKey("LoGroup"), "12", nullptr);
    std::string input = "type ABCDEFGHIJKLMNOPQRSTUVWXYZ\n";
    for (size_t i = 1; i < std::size(kTextFields); ++i)
        input += std::string("key Tab\ntype ") + kTextFields[i].typed + "\n";
    kiv_struct expected = test;
    for (const TextField& f : kTextFields) putValue(&expected, *findKey(f.key), f.stored, nullptr);
    putValue(&expected, *findKey("DateFormat"), "ABCDEFGHIJKLMNOPQRS", nullptr);
    spy.opened = [&](HWND dlg) { script(input + clickOn(dlg, 1126)); };
    show(DisplayConfig2);
    ASSERT_EQ(spy.seen.size(), 1u);
    EXPECT_FALSE(spy.boxWasUp);
    EXPECT_STREQ(test.DateFormat, "ABCDEFGHIJKLMNOPQRS");
    EXPECT_STREQ(test.TheCountryYouRIn, "M\x81nchen Bayern") << "in code page 437";
    EXPECT_EQ(test.CreateErrorDialogs, 10);
    EXPECT_TRUE(sameRecord(test, expected));
}

// A value that its setting cannot take is refused with a message that names the field; the dialog
// stays open with nothing stored, and the field can be mended.
TEST_F(ExtendedDialog, SaveRefusesAValueItsSettingCannotTakeAndStaysOpen) {
    struct Case {
        USHORT id;
        const char* typed;
        const char* told;
    } cases[] = {
        {1164, "1-", "Country Phone Code takes a whole number from -2147483648 to 2147483647, or nothing"},
        {1164, "4x9", "Country Phone Code takes a whole number"},
        {1163, "11", "Create Error Dialogs takes a whole number from 0 to 10, or nothing"},
        {1166, "€uro", "The Country Your In cannot hold \"€\": the configuration file is written in code page 437"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::memset(&test, 0, sizeof test);
        const kiv_struct before = test;
        spy.opened = [&](HWND dlg) {
            script(clickOn(dlg, 1161) + "\ntype Mail\n" + clickOn(dlg, c.id) + "\ntype " + c.typed + "\n" +
                   clickOn(dlg, 1126) + "\nkey Return\n" + clickOn(dlg, 1170));
        };
        show(DisplayConfig2);
        ASSERT_EQ(spy.seen.size(), 2u);
        EXPECT_TRUE(spy.seen[0].openAfter) << "SAVE left it open";
        EXPECT_EQ(spy.seen[1].id, 1170);
        EXPECT_NE(spy.boxText.find(c.told), std::string::npos) << spy.boxText;
        EXPECT_TRUE(sameRecord(test, before)) << "not even the field that fitted";
    }
}

// Only what was typed into is taken: SAVE on an untouched dialog, or after typing a text back as it
// was, changes nothing; CANCEL, AUTOMAGIC and Esc drop what was typed; HELP stays open.
TEST_F(ExtendedDialog, OnlyWhatWasTypedIsTakenAndOnlySaveTakesIt) {
    struct Case {
        const char* what;
        std::function<std::string(HWND)> input;  // given the dialog
        USHORT lastCommand;                      // 0: Esc
        const char* told;                        // nullptr: no message box
    } cases[] = {
        {"HELP, then CANCEL", [](HWND dlg) { return clickOn(dlg, 1168) + "\nkey Return\n" + clickOn(dlg, 1170); }, 1170,
         "An empty field leaves its setting without a value"},
        {"F1, then Esc", [](HWND) { return std::string("key F1\nkey Return\nkey Escape"); }, DID_CANCEL,
         "code page 437"},
        {"SAVE with nothing typed", [](HWND dlg) { return clickOn(dlg, 1126); }, 1126, nullptr},
        {"SAVE after typing a text back as it was",
         [](HWND dlg) { return clickOn(dlg, 1164) + "\nkey End BackSpace\ntype 7\n" + clickOn(dlg, 1126); }, 1126,
         nullptr},
        {"CANCEL after typing", [](HWND) { return std::string("type X\nkey Tab\ntype 5\nkey Escape"); }, DID_CANCEL,
         nullptr},
        {"AUTOMAGIC after typing", [](HWND dlg) { return "type X\n" + clickOn(dlg, 1169); }, 1169, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(&test, 0, sizeof test);
        putValue(&test, *findKey("CountryPhoneCode"), "+007", nullptr);
        strcpy(test.DefaultAreaCode, "603");
        const kiv_struct before = test;
        spy.opened = [&](HWND dlg) { script(c.input(dlg)); };
        show(DisplayConfig2);
        ASSERT_FALSE(spy.seen.empty());
        EXPECT_EQ(spy.seen.back().id, c.lastCommand);
        EXPECT_FALSE(spy.seen.back().openAfter) << "the last command closed it";
        EXPECT_EQ(spy.boxWasUp, c.told != nullptr);
        if (c.told) {
            EXPECT_NE(spy.boxText.find(c.told), std::string::npos) << spy.boxText;
        }
        EXPECT_TRUE(sameRecord(test, before));
    }
}

// =============================================================================================
// The new configuration file dialog
// =============================================================================================
// The program runs from a folder of its own, as from the build tree.
class NewFileDialog : public Dialogs {
protected:
    void SetUp() override {
        Dialogs::SetUp();
        std::strcpy(filename, kEarlier);
        char tmpl[] = "/tmp/kivconfig-newfile-XXXXXX";
        folder = mkdtemp(tmpl);
        std::snprintf(program, sizeof program, "%s/kivconfig", folder.c_str());
        proposal = folder + "/rez-configuration";
        kProposal = proposal.c_str();
    }
    void TearDown() override {
        std::system(("rm -rf '" + folder + "'").c_str());
        Dialogs::TearDown();
    }
    static constexpr const char* kEarlier = "/elsewhere/earlier.cfg";
    std::string folder, proposal;
    const char* kProposal = nullptr;
};

// File > New's dialog, as a display function of the others' kind.
void DisplayNewDialog(HWND owner, PSZ title) { DisplayNew(owner, title); }

// Beside the program where it was built; in the current folder once it is installed, so that no
// configuration is proposed among the system's programs.
TEST_F(NewFileDialog, ProposesRezConfigurationBesideTheProgramUnlessItIsInstalled) {
    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    const std::string current = std::string(here) + "/rez-configuration";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "/my kiv' '" + folder + "/prefix/bin' '" + folder +
                           "/prefix/share/kivconfig' && touch '" + folder + "/prefix/share/kivconfig/kiv-help.doc'")
                              .c_str()),
              0);
    struct Case {
        std::string program;
        std::string proposal;
    } cases[] = {
        {folder + "/kivconfig", folder + "/rez-configuration"},
        {folder + "/my kiv/kivconfig.exe", folder + "/my kiv/rez-configuration"},
        {folder + "/prefix/bin/kivconfig", current},  // installed: its data folder beside it
        {"/usr/bin/kivconfig", current},
        {folder + "/gone/kivconfig", current},  // a folder that cannot be written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        std::snprintf(program, sizeof program, "%s", c.program.c_str());
        std::string shown;
        spy.opened = [&](HWND dlg) { shown = itemText(dlg, 1013); };
        show(DisplayNewDialog, "key Escape");
        EXPECT_EQ(shown, c.proposal) << "whatever filename holds";
        EXPECT_STREQ(filename, kEarlier);
    }
}

TEST_F(NewFileDialog, OkStoresTheFieldAndEverythingElseLeavesThePath) {
    struct Case {
        const char* what;
        const char* input;
        const char* stored;
        USHORT focusAtCommand;  // 0: no command ends it from a control
    } cases[] = {
        {"Enter in the field, the first focus", "key Return", kProposal, 1013},
        {"Enter on OK", "key Tab Return", kProposal, 1025},
        {"a path typed over the selected proposal", "type /srv/bbs/kiv.cfg\nkey Return", "/srv/bbs/kiv.cfg", 1013},
        {"the emptied field", "key BackSpace Return", "", 1013},
        {"Cancel", "key Tab Tab space", kEarlier, 1026},
        {"Esc after typing", "type /srv/x\nkey Escape", kEarlier, 1013},
        {"Help, its message, then Esc", "key Tab Tab Tab space\nkey Return\nkey Escape", kEarlier, 998},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::strcpy(filename, kEarlier);
        USHORT focus = 0;
        spy.atCommand = [&](HWND, USHORT) { focus = WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID); };
        static BOOL accepted;
        accepted = -1;
        show([](HWND parent, PSZ title) { accepted = DisplayNew(parent, title); }, c.input);
        EXPECT_STREQ(filename, c.stored);
        EXPECT_EQ(accepted, std::strcmp(c.stored, kEarlier) != 0) << "it tells whether a path was taken";
        EXPECT_EQ(focus, c.focusAtCommand) << "where the command came from";
        EXPECT_EQ(spy.boxWasUp, c.focusAtCommand == 998) << "only Help brings up a message box";
    }
    // Help asks for help and leaves the dialog open; it is no command. Its message tells what the
    // path is for and that nothing is written yet.
    ASSERT_EQ(spy.seen.size(), 2u);
    EXPECT_EQ(spy.seen[0].msg, (ULONG)WM_HELP);
    EXPECT_TRUE(spy.seen[0].openAfter);
    EXPECT_EQ(spy.seen[1].id, DID_CANCEL);
    EXPECT_NE(spy.boxText.find("File > Save"), std::string::npos) << spy.boxText;
    EXPECT_NE(spy.boxText.find("Nothing is written"), std::string::npos) << spy.boxText;
}

// A path fills the filename buffer with at most 259 bytes. A longer text (the field takes 260
// characters, and a character may take several bytes) would not be the path that the operator
// named: OK says so in a message box and the dialog stays open with the text, which the operator
// can then shorten and accept.
TEST_F(NewFileDialog, PathLongerThan259BytesIsRefusedWithAMessage) {
    const std::string e = "\xC3\xA9";  // two bytes, one character
    struct Case {
        const char* what;
        std::string typed;
        size_t inField;  // bytes
        bool refused;
        std::string afterBackSpace;  // what OK stores once the last character is gone
    } cases[] = {
        {"259 ASCII bytes", "/" + std::string(258, 'p'), 259, false, ""},
        {"260 ASCII bytes", "/" + std::string(259, 'p'), 260, true, "/" + std::string(258, 'p')},
        {"300 typed, 260 taken", "/" + std::string(299, 'p'), 260, true, "/" + std::string(258, 'p')},
        {"259 bytes ending in a two-byte character", "/" + std::string(256, 'p') + e, 259, false, ""},
        {"260 bytes ending in a two-byte character", "/" + std::string(257, 'p') + e, 260, true,
         "/" + std::string(257, 'p')},
        {"259 ASCII characters and one more of two bytes", "/" + std::string(258, 'p') + e, 261, true,
         "/" + std::string(258, 'p')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::strcpy(filename, kEarlier);
        std::vector<size_t> lengths;
        spy.atCommand = [&](HWND dlg, USHORT) { lengths.push_back(itemText(dlg, 1013).size()); };
        std::string input = "type " + c.typed + "\nkey Return";
        if (c.refused) input += "\nkey Return\nkey End BackSpace Return";  // the box, then a shorter path
        show(DisplayNewDialog, input);
        ASSERT_FALSE(lengths.empty());
        EXPECT_EQ(lengths[0], c.inField);
        EXPECT_EQ(spy.boxWasUp, c.refused);
        if (c.refused) {
            ASSERT_EQ(spy.seen.size(), 2u);
            EXPECT_TRUE(spy.seen[0].openAfter) << "open after the first OK";
            EXPECT_EQ(std::string(filename), c.afterBackSpace) << "the shortened path, accepted";
        } else {
            EXPECT_EQ(std::string(filename), c.typed);
        }
    }
}

}  // namespace
