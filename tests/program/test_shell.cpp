// The main window: its menu bar as the operator sees it and uses it, the client window's dispatch,
// and main from start to the end of the message loop.
#include "tests/support/session.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include "resources/resources.h"
#include "shell/mainwindow.h"

// The program's main under a name of its own, so that a test can call it like any function within
// the test program.
int kivconfig_main(int argc, char* argv[]);

using namespace pmtest;

namespace {

struct MenuEntry {
    USHORT top;
    const char* topText;
    USHORT id;
    const char* text;
    const char* keys;         // the keyboard road to it
    const char* accelerator;  // the key that gives it at once, as a script writes it; null for none
};

// Every item, with its text exactly as the operator reads it, trailing blanks included.
const MenuEntry kMenu[] = {
    {IDM_FILE, "~File", IDM_NEW, "~New\tCtrl+N", "alt+f n", "ctrl+n"},
    {IDM_FILE, "~File", IDM_OPEN, "~Open\tCtrl+O", "alt+f o", "ctrl+o"},
    {IDM_FILE, "~File", IDM_RELOAD, "~Reload\tF5", "alt+f r", "F5"},
    {IDM_FILE, "~File", IDM_SAVE, "~Save\tCtrl+S", "alt+f Down Down Down Return", "ctrl+s"},
    {IDM_FILE, "~File", IDM_SAVEAS, "Save ~As…", "alt+f a", nullptr},
    {IDM_FILE, "~File", IDM_ABOUT, "A~bout", "alt+f b", nullptr},
    {IDM_FILE, "~File", IDM_QUIT, "~Quit\tCtrl+Q", "F10 Down Up Return", "ctrl+q"},
    {IDM_EDIT, "~Edit", IDM_COPY, "~Copy\tCtrl+C", "alt+e c", "ctrl+c"},
    {IDM_EDIT, "~Edit", IDM_SELECTALL, "Select ~All\tCtrl+A", "F10 Right Return Down Return", "ctrl+a"},
    {IDM_SEARCH, "~Search", IDM_FIND, "~Find…\tCtrl+F", "alt+s f", "ctrl+f"},
    {IDM_SEARCH, "~Search", IDM_FINDNEXT, "Find ~Next\tF3", "F10 Right Right Down Down Return", "F3"},
    {IDM_SEARCH, "~Search", IDM_FINDPREVIOUS, "Find ~Previous\tShift+F3", "alt+s p", "shift+F3"},
    {IDM_CONFIGURATION, "~Configuration", IDM_CONFIG1, "~1 Configuration ", "alt+c 1", nullptr},
    {IDM_CONFIGURATION, "~Configuration", IDM_CONFIG2, "~2 Configuration ", "F10 Right Right Right Return Down Return",
     nullptr},
    {IDM_CONFIGURATION, "~Configuration", IDM_CONFIG3, "~3 Call Classes", "alt+c 3", nullptr},
    {IDM_CONFIGURATION, "~Configuration", IDM_CONFIG4, "~4 Time Tables", "alt+c 4", nullptr},
    {IDM_CONFIGURATION, "~Configuration", IDM_CONFIG5, "~5 All Settings", "alt+c Up Return", nullptr},
    {IDM_GROUPCONTROL, "~Group Control", IDM_GROUPSUPGRADE, "~1. Groups to Upgrade", "alt+g 1", nullptr},
    {IDM_GROUPCONTROL, "~Group Control", IDM_GROUPSNOTUPGRADE, "~2. Groups Not To Upgrade", "alt+g 2", nullptr},
    {IDM_KIVCONTROL, "~Kiv-Control", IDM_VIEWLOG, "~View KIV Log", "alt+k v", nullptr},
    {IDM_KIVCONTROL, "~Kiv-Control", IDM_STATISTICS, "~Statistics", "alt+k s", nullptr},
    {IDM_HELP, "~Help", IDM_INSTRUCTIONS, "~Instructions\tF1", "F10 Right Right Right Right Right Right Down Return",
     "F1"},
};

class MainMenu : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        WinRegisterClass(hab, "RECORDER", RecordingWndProc, CS_SIZEREDRAW, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                      FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ICON | FCF_ACCELTABLE;
        frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_MAXIMIZED, &flags, "RECORDER", "Main", 0, 0,
                                   ID_RESOURCE, &client);
        bar = WinWindowFromID(frame, FID_MENU);
        settle();
    }
    // Edit > Copy as it is while lines are selected.
    void enableCopy() { WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(IDM_COPY, TRUE), MPFROM2SHORT(MIA_DISABLED, 0)); }
    std::vector<USHORT> commandsAfter(const std::string& input) {
        received().clear();
        script(input);
        pump();
        std::vector<USHORT> ids;
        for (const Received& r : received())
            if (r.msg == WM_COMMAND && r.hwnd == client) ids.push_back(SHORT1FROMMP(r.mp1));
        return ids;
    }
    std::string clickOn(HWND menu, USHORT id) {
        RECTL r;
        EXPECT_TRUE(WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), &r)) << id;
        POINTL p{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
        WinMapWindowPoints(menu, HWND_DESKTOP, &p, 1);
        return "click " + std::to_string(p.x) + " " + std::to_string(767 - p.y);
    }
    HWND submenu(USHORT top) {
        MENUITEM mi{};
        WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(top, FALSE), &mi);
        return mi.hwndSubMenu;
    }
    static std::string itemText(HWND menu, USHORT id) {
        char buf[64] = "";
        WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof buf), buf);
        return buf;
    }
    HWND frame = 0, client = 0, bar = 0;
};

TEST_F(MainMenu, ShowsEveryItemWithItsText) {
    const USHORT tops[] = {IDM_FILE,         IDM_EDIT,       IDM_SEARCH, IDM_CONFIGURATION,
                           IDM_GROUPCONTROL, IDM_KIVCONTROL, IDM_HELP};
    ASSERT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMCOUNT, 0, 0)), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), 0)), tops[i]);
    for (const MenuEntry& e : kMenu) {
        EXPECT_EQ(itemText(bar, e.top), e.topText);
        EXPECT_EQ(itemText(submenu(e.top), e.id), e.text);
        EXPECT_EQ(SHORT1FROMMR(
                      WinSendMsg(submenu(e.top), MM_QUERYITEMATTR, MPFROM2SHORT(e.id, FALSE), MPFROMSHORT(0xFFFF))),
                  e.id == IDM_COPY ? MIA_DISABLED : 0)
            << "no item is checked or disabled, but Copy until lines are selected";
    }
}

TEST_F(MainMenu, EveryItemSendsItsCommandByKeyboard) {
    enableCopy();
    for (const MenuEntry& e : kMenu) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(commandsAfter(std::string("key ") + e.keys), (std::vector<USHORT>{e.id}));
    }
}

// The letter after "~" in each text, the bar's with Alt and then the item's alone: every item by
// its own letters, so that no two items of a menu, nor two menus, share one.
TEST_F(MainMenu, EveryItemSendsItsCommandByItsUnderlinedLetters) {
    enableCopy();
    const auto letter = [](const char* text) {
        const char* tilde = std::strchr(text, '~');
        EXPECT_TRUE(tilde && tilde[1]) << text;
        return tilde && tilde[1] ? std::string(1, (char)std::tolower((unsigned char)tilde[1])) : std::string();
    };
    for (const MenuEntry& e : kMenu) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(commandsAfter("key alt+" + letter(e.topText) + " " + letter(e.text)), (std::vector<USHORT>{e.id}));
        // F10 takes the bar as Alt alone does; then the bar's letter opens its menu.
        EXPECT_EQ(commandsAfter("key F10 " + letter(e.topText) + " " + letter(e.text)), (std::vector<USHORT>{e.id}));
    }
}

// The keys that the items show beside them give their commands from the accelerator table that
// the frame loads with the menu, as the menu gives them: from the menu, posted to the client.
TEST_F(MainMenu, EveryAcceleratorShownSendsItsCommand) {
    enableCopy();
    for (const MenuEntry& e : kMenu) {
        SCOPED_TRACE(e.text);
        const std::string shown = e.text;
        const size_t tab = shown.find('\t');
        EXPECT_EQ(tab != std::string::npos, e.accelerator != nullptr) << "an item shows the key it has";
        if (!e.accelerator) continue;
        EXPECT_EQ(commandsAfter(std::string("key ") + e.accelerator), (std::vector<USHORT>{e.id}));
        // Shift does not change a Ctrl+letter.
        if (e.accelerator[0] == 'c') {
            EXPECT_EQ(commandsAfter(std::string("key ctrl+shift+") + e.accelerator[5]), (std::vector<USHORT>{e.id}));
        }
    }
    // Without Ctrl the letters are typed as ever.
    EXPECT_TRUE(commandsAfter("key n o s q").empty());
    // A command whose item is disabled does not come by its key either.
    WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(IDM_SAVE, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
    EXPECT_TRUE(commandsAfter("key ctrl+s").empty());
    WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(IDM_SAVE, TRUE), MPFROM2SHORT(MIA_DISABLED, 0));
    EXPECT_EQ(commandsAfter("key ctrl+s"), (std::vector<USHORT>{IDM_SAVE}));
}

TEST_F(MainMenu, EveryItemSendsItsCommandByMouse) {
    enableCopy();
    for (const MenuEntry& e : kMenu) {
        SCOPED_TRACE(e.text);
        EXPECT_TRUE(commandsAfter(clickOn(bar, e.top)).empty());
        ASSERT_TRUE(WinIsWindowVisible(submenu(e.top)));
        EXPECT_EQ(commandsAfter(clickOn(submenu(e.top), e.id)), (std::vector<USHORT>{e.id}));
    }
}

TEST_F(MainMenu, EscapeLeavesWithoutACommand) {
    // The menu is entered in three ways, by mnemonic, by F10 and by mouse, and the Escapes then
    // close it level by level.
    EXPECT_TRUE(commandsAfter("key alt+f\nkey Escape Escape").empty());
    EXPECT_TRUE(commandsAfter("key F10 Right Return Escape Escape Escape").empty());
    EXPECT_TRUE(commandsAfter(clickOn(bar, IDM_HELP) + "\nkey Escape Escape").empty());
}

// --- the client window -------------------------------------------------------------------------

TEST_F(Session, ClientConsumesKeysItDoesNotUse) {
    // A key that reached default processing would go up to the owner.
    static int keysAtOwner = 0;
    WinRegisterClass(
        hab, "OWNER",
        [](HWND h, ULONG m, MPARAM a, MPARAM b) -> MRESULT {
            if (m == WM_CHAR) ++keysAtOwner;
            return WinDefWindowProc(h, m, a, b);
        },
        0, 0);
    WinRegisterClass(hab, "CLIENT", ClientWndProc, CS_SIZEREDRAW, 0);
    HWND owner = WinCreateWindow(HWND_DESKTOP, "OWNER", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, 0, 0);
    script("key Return");  // the About box that greets the operator
    HWND c = WinCreateWindow(HWND_DESKTOP, "CLIENT", "", 0, 0, 0, 10, 10, owner, HWND_TOP, 2, 0, 0);
    const USHORT keys[][2] = {{'a', 0}, {0, VK_HOME}, {0, VK_END}, {0x0D, VK_NEWLINE}, {0, VK_F1}};
    for (auto& k : keys)
        EXPECT_EQ(WinSendMsg(c, WM_CHAR, MPFROMSH2CH(KC_CHAR | KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(k[0], k[1])),
                  nullptr);
    EXPECT_EQ(keysAtOwner, 0);
}

// --- main ----------------------------------------------------------------------------------------

class Main : public ::testing::Test {
protected:
    // The program's files, such as debug.output, have relative names, so each test runs in a new
    // directory. The template is an array because mkdtemp writes the final name into it.
    void SetUp() override {
        char tmpl[] = "/tmp/kivconfig-main-XXXXXX";
        dir = mkdtemp(tmpl);
        ASSERT_EQ(getcwd(oldDir, sizeof oldDir), oldDir);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        setenv("PM_DISPLAY", "headless", 1);
        setenv("PM_SCREEN", "1024x768", 1);
    }
    void TearDown() override {
        unsetenv("PM_SCRIPT");
        // The old directory is restored before the temporary one is removed, so the process does
        // not stay in a directory that no longer exists.
        ASSERT_EQ(chdir(oldDir), 0);
        std::system(("rm -rf " + dir).c_str());
    }
    int runMain(const std::string& input) {
        // The stream is a temporary, closed at the end of this statement, so the whole script is
        // on disk before main starts.
        std::ofstream("script.txt") << input << "\n";
        setenv("PM_SCRIPT", "script.txt", 1);
        char name[] = "kivconfig";
        char* argv[] = {name, nullptr};
        return kivconfig_main(1, argv);
    }
    std::string dir;
    char oldDir[4096];
};

TEST_F(Main, ClosingTheWindowReturnsZeroAndLeavesDebugOutputEmpty) {
    // Text left by an earlier run shows that the program empties the file; without it, an empty
    // file would only show that nothing was written.
    std::ofstream("debug.output") << "from an earlier run\n";
    // Return answers the About box and Alt+F4 closes the window. No setting was changed, so no
    // question about saving comes between them.
    EXPECT_EQ(runMain("key Return\nkey alt+F4"), 0);
    std::ifstream in("debug.output");
    ASSERT_TRUE(in.good()) << "debug.output is created";
    EXPECT_EQ(in.peek(), std::char_traits<char>::eof()) << "and empty";
    EXPECT_EQ(szTitle, std::string("KiV Configurator ver .170a"));
    EXPECT_FALSE(WinIsWindow(hab, hWndFrame)) << "the frame is destroyed at the end";
}

}  // namespace
