// Accelerator tables: which keys become commands of the active frame, which pass on as characters,
// and when a frame takes none (a modal window over it, a disabled menu item).
#include "tests/support/session.h"

#include <vector>

using namespace pmtest;

namespace {

constexpr USHORT kSave = 101, kFind = 103, kHelp = 104, kExit = 105;

class Accelerators : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        WinRegisterClass(hab, "ACCELCLIENT", RecordingWndProc, CS_SIZEREDRAW, 0);
        ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_TASKLIST;
        frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_MAXIMIZED, &fcf, "ACCELCLIENT", "Main", 0, 0, 1,
                                   &client);
        static const ACCEL entries[] = {
            {AF_CHAR | AF_CONTROL, 's', kSave},
            {AF_VIRTUALKEY, VK_F3, kFind},
            {AF_VIRTUALKEY | AF_SHIFT, VK_F1, kHelp},
            {AF_CHAR | AF_ALT, 'X', kExit},
        };
        table = create(entries, 4);
        ASSERT_TRUE(WinSetAccelTable(hab, table, frame));
        settle();
    }

    static HACCEL create(const ACCEL* entries, USHORT n) {
        std::vector<BYTE> bytes(sizeof(ACCELTABLE) + n * sizeof(ACCEL));
        auto* t = reinterpret_cast<ACCELTABLE*>(bytes.data());
        t->cAccel = n;
        for (USHORT i = 0; i < n; ++i) t->aaccel[i] = entries[i];
        return WinCreateAccelTable(0, t);
    }

    struct Outcome {
        std::vector<USHORT> commands;  // at the client, each from the accelerator, posted
        std::vector<USHORT> chars;     // the characters or virtual keys of the presses it received
    };

    Outcome after(const std::string& input, HWND at = 0) {
        received().clear();
        script(input);
        pump();
        Outcome o;
        for (const Received& r : received()) {
            if (r.hwnd != (at ? at : client)) continue;
            if (r.msg == WM_COMMAND) {
                EXPECT_EQ(SHORT1FROMMP(r.mp2), CMDSRC_ACCELERATOR) << input;
                EXPECT_FALSE(r.sent) << "posted, as the menu posts its commands";
                o.commands.push_back(SHORT1FROMMP(r.mp1));
            }
            if (r.msg == WM_CHAR && !(SHORT1FROMMP(r.mp1) & KC_KEYUP)) {
                const USHORT fs = SHORT1FROMMP(r.mp1);
                o.chars.push_back((fs & KC_CHAR) ? SHORT1FROMMP(r.mp2) : SHORT2FROMMP(r.mp2));
            }
        }
        return o;
    }

    HWND frame = 0, client = 0;
    HACCEL table = 0;
};

TEST_F(Accelerators, KeysOfTheTableBecomeCommandsAndOthersPassOn) {
    struct Case {
        const char* input;
        USHORT command;  // 0: none, the key reaches the client
    } cases[] = {
        {"key ctrl+s", kSave},
        {"key ctrl+S", kSave},  // a letter in either case
        {"key ctrl+shift+s", kSave},
        {"key s", 0},
        {"key S", 0},
        {"key alt+s", 0},
        {"key ctrl+a", 0},
        {"key F3", kFind},
        {"key shift+F3", 0},
        {"key ctrl+F3", 0},  // a virtual key with exactly its modifiers
        {"key F2", 0},
        {"key shift+F1", kHelp},
        {"key F1", 0},
        {"key alt+x", kExit},
        {"key alt+X", kExit},
        {"key ctrl+x", 0},
        {"key x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Outcome o = after(c.input);
        if (c.command) {
            EXPECT_EQ(o.commands, std::vector<USHORT>{c.command});
            EXPECT_TRUE(o.chars.empty()) << "the key itself does not come as well";
        } else {
            EXPECT_TRUE(o.commands.empty());
            EXPECT_EQ(o.chars.size(), 1u) << "the key passes on to the focus window";
        }
    }
}

TEST_F(Accelerators, ATableComesAndGoes) {
    EXPECT_EQ(WinQueryAccelTable(hab, frame), table);
    EXPECT_FALSE(WinSetAccelTable(hab, table, client)) << "only a frame has a table";
    EXPECT_FALSE(WinSetAccelTable(hab, table + 1000, frame)) << "no such table";
    EXPECT_EQ(after("key ctrl+s").commands, std::vector<USHORT>{kSave});
    ASSERT_TRUE(WinSetAccelTable(hab, 0, frame));
    EXPECT_EQ(WinQueryAccelTable(hab, frame), 0u);
    EXPECT_TRUE(after("key ctrl+s").commands.empty());
    ASSERT_TRUE(WinSetAccelTable(hab, table, frame));
    EXPECT_TRUE(WinDestroyAccelTable(table));
    EXPECT_EQ(WinQueryAccelTable(hab, frame), 0u) << "a destroyed table is no frame's";
    EXPECT_TRUE(after("key ctrl+s").commands.empty());
    EXPECT_FALSE(WinDestroyAccelTable(table));
    EXPECT_EQ(WinCreateAccelTable(hab, nullptr), 0u);
    EXPECT_EQ(WinLoadAccelTable(hab, 0, 99), 0u) << "no such resource";
}

// A message box or dialog over the frame takes the keys for itself: the frame's commands do not
// act behind it, and act again once it is gone.
TEST_F(Accelerators, NoneWhileAModalWindowIsUp) {
    received().clear();
    script("key ctrl+s F3\nkey Escape");
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, client, "Up", "Box", 0, MB_OKCANCEL), (ULONG)MBID_CANCEL);
    pump();
    EXPECT_TRUE(receivedAt(client, {WM_COMMAND}).empty());

    script("key ctrl+s\nkey Escape");
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, WinDefDlgProc, 0, 100, nullptr), (ULONG)DID_CANCEL);
    pump();
    EXPECT_TRUE(receivedAt(client, {WM_COMMAND}).empty());

    EXPECT_EQ(after("key ctrl+s").commands, std::vector<USHORT>{kSave});
}

// A window of its own that the frame owns, with no table, uses the owner's: it is no modal window.
TEST_F(Accelerators, AnOwnedFrameWithoutATableUsesItsOwners) {
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU;
    HWND otherClient = 0;
    HWND other = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "ACCELCLIENT", "Other", 0, 0, 2, &otherClient);
    pm::windowFromHandle(other)->owner = frame;
    WinSetWindowPos(other, HWND_TOP, 10, 10, 200, 100, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
    settle();
    ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), other);
    EXPECT_EQ(after("key F3").commands, std::vector<USHORT>{kFind});
    // With a table of its own, that one.
    const ACCEL own[] = {{AF_VIRTUALKEY, VK_F3, 7}};
    ASSERT_TRUE(WinSetAccelTable(hab, create(own, 1), other));
    EXPECT_EQ(after("key F3", otherClient).commands, std::vector<USHORT>{7});
    EXPECT_TRUE(after("key ctrl+s", otherClient).commands.empty()) << "the owner's is not looked at then";
    WinDestroyWindow(other);
}

// FCF_ACCELTABLE loads the frame's table with its menu; a command whose item the menu shows
// disabled does not come by its key, and the key is not typed either.
TEST_F(Accelerators, TheFramesResourceTableAndItsMenu) {
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_ACCELTABLE;
    HWND withMenuClient = 0;
    HWND withMenu = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "ACCELCLIENT", "Menu", 0, 0, 1, &withMenuClient);
    WinSetWindowPos(withMenu, HWND_TOP, 100, 100, 400, 300, SWP_MOVE | SWP_SIZE | SWP_ACTIVATE);
    settle();
    ASSERT_NE(WinQueryAccelTable(hab, withMenu), 0u);
    EXPECT_EQ(after("key ctrl+o", withMenuClient).commands, std::vector<USHORT>{12});
    const Outcome print = after("key ctrl+p", withMenuClient);
    EXPECT_TRUE(print.commands.empty()) << "Print is disabled in the menu";
    EXPECT_TRUE(print.chars.empty());
    const HWND menu = WinWindowFromID(withMenu, FID_MENU);
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(13, TRUE), MPFROM2SHORT(MIA_DISABLED, 0));
    EXPECT_EQ(after("key ctrl+p", withMenuClient).commands, std::vector<USHORT>{13});
    WinDestroyWindow(withMenu);
    EXPECT_EQ(WinQueryAccelTable(hab, withMenu), 0u);
}

// An item's key is shown right-aligned after its label ("~Save\tCtrl+S"); the "\t" is not drawn.
TEST_F(Accelerators, AMenuItemShowsItsKeyAtTheRight) {
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU;
    HWND withMenuClient = 0;
    HWND withMenu = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "ACCELCLIENT", "Menu", 0, 0, 1, &withMenuClient);
    WinSetWindowPos(withMenu, HWND_TOP, 100, 100, 400, 300, SWP_MOVE | SWP_SIZE | SWP_ACTIVATE);
    const HWND bar = WinWindowFromID(withMenu, FID_MENU);
    MENUITEM file{};
    ASSERT_TRUE(WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(10, FALSE), &file));
    MENUITEM save{MIT_END, MIS_TEXT, 0, 15, 0, 0};
    WinSendMsg(file.hwndSubMenu, MM_INSERTITEM, &save, (MPARAM) "~Save\tCtrl+S");
    script("key alt+f");
    pump();
    ASSERT_TRUE(WinIsWindowVisible(file.hwndSubMenu));
    // Text in the right third of an item's row: only the key is drawn there.
    auto inkAtTheRight = [&](USHORT id) {
        RECTL r{};
        EXPECT_TRUE(WinSendMsg(file.hwndSubMenu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), &r));
        POINTL o{0, 0};
        WinMapWindowPoints(file.hwndSubMenu, HWND_DESKTOP, &o, 1);
        int ink = 0;
        for (LONG y = r.yBottom; y < r.yTop; ++y)
            for (LONG x = r.xLeft + (r.xRight - r.xLeft) * 2 / 3; x < r.xRight; ++x) {
                const uint32_t c = pixel(o.x + x, o.y + y);
                ink += ((c >> 16) & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x60;
            }
        return ink;
    };
    EXPECT_GT(inkAtTheRight(15), 10) << "Ctrl+S is shown";
    EXPECT_EQ(inkAtTheRight(14), 0) << "E~xit has no key";
    char text[32] = "";
    WinSendMsg(file.hwndSubMenu, MM_QUERYITEMTEXT, MPFROM2SHORT(15, sizeof text), text);
    EXPECT_STREQ(text, "~Save\tCtrl+S");
    script("key Escape Escape");
    pump();
    WinDestroyWindow(withMenu);
}

}  // namespace
