// The window core: creation order of a standard window, closing, the queue and painting,
// scrolling, focus and menus, by the messages a window receives and by pixels on the screen.
#include "tests/support/session.h"

#include "gpi/ps.h"
#include "menu.h"

using namespace pmtest;

namespace {

// Builds windows on an emulated 1024 by 768 screen, feeds them posted messages or scripted input,
// and checks what arrived and what was drawn. The fixture creates a frame whose client passes its
// messages to a shared recorder; a test clears that record, acts, lets the queue run with settle,
// pump or runUntilQuit, and then reads the record, window positions or pixels. Clearing must come
// after the set-up has settled, or creation and first paints get counted. Window coordinates start
// at the bottom left, while scripted clicks count y from the top. The menu tests build on the same
// fixture.
constexpr ULONG kAllFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                                 FCF_MAXBUTTON | FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_SHELLPOSITION | FCF_TASKLIST |
                                 FCF_ICON | FCF_AUTOICON;

// Length of the record at the moment creation returned. Entries below this index came during the
// call, later ones from the queue.
size_t receivedWhenCreateReturned = 0;
bool scrollBarsAtCreate = false;

// Looks at the frame's children at the one moment that matters, WM_CREATE, then records like any
// other client. The frame is found through the parent because the fixture's own handle is assigned
// only after the creating call returns.
MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        HWND frame = WinQueryWindow(hwnd, QW_PARENT);
        scrollBarsAtCreate = WinWindowFromID(frame, FID_VERTSCROLL) && WinWindowFromID(frame, FID_HORZSCROLL);
    }
    return RecordingWndProc(hwnd, msg, mp1, mp2);
}

class Window : public Session {
protected:
    // The record is emptied before creation, so the count taken afterwards covers this window
    // alone. Flags come by value because the API wants a pointer to them. The 1 near the end is
    // the resource id from which the frame takes its menu and icon. Tests may call this again
    // after destroying the previous frame.
    HWND createMain(ULONG style = WS_VISIBLE | WS_MAXIMIZED, ULONG flags = kAllFrameFlags) {
        received().clear();
        WinRegisterClass(hab, "TESTCLIENT", ClientProc, CS_SIZEREDRAW, 0);
        frame = WinCreateStdWindow(HWND_DESKTOP, style, &flags, "TESTCLIENT", "Main", 0, 0, 1, &client);
        receivedWhenCreateReturned = received().size();
        return frame;
    }
    // Picks the ids out of the low half of mp1, in order of arrival and with repeats kept, so a
    // command delivered twice shows up as two entries. Commands that went to another window are
    // left out.
    std::vector<USHORT> commands() {
        std::vector<USHORT> ids;
        for (const Received& r : received())
            if (r.msg == WM_COMMAND && r.hwnd == client) ids.push_back(SHORT1FROMMP(r.mp1));
        return ids;
    }
    HWND frame = 0, client = 0;
};

TEST_F(Window, StandardWindowSendsCreateInsideTheCallThenTheFirstSize) {
    createMain();
    ASSERT_TRUE(frame && client);
    std::vector<Received> order;
    // Stops at the saved count, so a WM_SIZE that only came later through the queue cannot satisfy
    // the check.
    for (size_t i = 0; i < receivedWhenCreateReturned; ++i)
        if (received()[i].msg == WM_CREATE || received()[i].msg == WM_SIZE) order.push_back(received()[i]);
    // Both before WinCreateStdWindow returned, and the size is the client's own.
    ASSERT_TRUE(sameMessages(order, {{WM_CREATE}, {WM_SIZE}}));
    EXPECT_TRUE(scrollBarsAtCreate) << "the frame controls exist when the client is created";
    RECTL rc;
    WinQueryWindowRect(client, &rc);
    // WM_SIZE carries the new width in the low half of mp2 and the new height in the high half. A
    // client rectangle starts at 0, 0, so its right and top edges are those same numbers.
    const Received size = receivedOnly(WM_SIZE).front();
    EXPECT_EQ(SHORT1FROMMP(size.mp2), rc.xRight);
    EXPECT_EQ(SHORT2FROMMP(size.mp2), rc.yTop);
    EXPECT_GT(rc.xRight, 900);
    EXPECT_EQ(display().title(), "Main");
    EXPECT_EQ(display().iconWidth(), 2);
}

TEST_F(Window, ClosingTheMainWindowEndsTheLoop) {
    struct Case {
        const char* how;
        const char* input;
    } cases[] = {
        {"Alt+F4", "key alt+F4"},
        {"the system menu's Close", "key alt+space\nkey c"},
        {"the desktop window closed", nullptr},
    };
    // Each turn builds a new window and destroys it at the end, because leaving the loop does not
    // remove the frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        createMain();
        if (c.input) {
            script(c.input);
        } else {
            // This request comes from the host desktop and is no key or click, so it is pushed to
            // the display as an event.
            pm::InputEvent close;
            close.type = pm::InputEvent::CloseRequest;
            display().push(close);
        }
        EXPECT_TRUE(runUntilQuit());
        EXPECT_EQ(receivedOnly(WM_CLOSE).size(), 1u);
        WinDestroyWindow(frame);
    }
}

TEST_F(Window, StringsAreCutToTheBuffer) {
    CHAR buf[64];
    // The 64 bytes hold 63 characters and the terminating zero, and the returned length leaves the
    // zero out.
    EXPECT_EQ(WinLoadString(hab, 0, 1, sizeof buf, buf), 63);
    EXPECT_EQ(std::string(buf),
              std::string("Test window title that is longer than sixty-three characters, to be cut").substr(0, 63));
    // The buffer still holds the first string here, so a zero in its first byte proves that the
    // call wrote an empty string as well as returning 0.
    EXPECT_EQ(WinLoadString(hab, 0, 2, sizeof buf, buf), 0);
    EXPECT_EQ(buf[0], 0);
}

TEST_F(Window, PaintComesOnlyWhenTheQueueIsEmpty) {
    createMain();
    settle();
    received().clear();
    // Invalidated before either message is posted, yet expected last: WM_PAINT is made from the
    // update region once no posted message is waiting.
    WinInvalidateRect(client, nullptr, FALSE);
    WinPostMsg(client, WM_USER, 0, 0);
    WinPostMsg(client, WM_USER + 1, 0, 0);
    settle();
    EXPECT_TRUE(sameMessages(receivedWhere([&](const Received& r) { return r.hwnd == client; }),
                             {{WM_USER}, {WM_USER + 1}, {WM_PAINT}}));
    // WinSendMsg does not go through the queue at all.
    received().clear();
    // Nothing is pumped between this call and the check, so the message must have arrived inside
    // the call.
    WinSendMsg(client, WM_USER + 2, 0, 0);
    EXPECT_TRUE(sameMessages(received(), {{WM_USER + 2, std::nullopt, std::nullopt, kSent}}));
}

TEST_F(Window, MaximisedFrameFillsTheScreenWithItsControlsWhereTheyBelong) {
    createMain();
    // Rows are counted from the bottom, so the top row of the screen is 767 and 767 - 5 lies
    // inside the title bar.
    settle();
    // Title bar along the top, in the active colour; the menu bar under it; the client white.
    EXPECT_EQ(pixel(300, 767 - 5), pm::look::kTitleActive);
    EXPECT_EQ(pixel(1000, 767 - pm::metrics::titleBar() - 4), pm::look::kFace);
    EXPECT_EQ(pixel(500, 400), 0xFFFFFFu);
    SWP v, h, c;
    ASSERT_TRUE(WinQueryWindowPos(WinWindowFromID(frame, FID_VERTSCROLL), &v));
    ASSERT_TRUE(WinQueryWindowPos(WinWindowFromID(frame, FID_HORZSCROLL), &h));
    ASSERT_TRUE(WinQueryWindowPos(client, &c));
    // A maximised frame starts at -b on both axes, so a control's screen position is its frame
    // position less b. The vertical bar's x less b is therefore 1024 - sb.
    const LONG b = pm::metrics::sizeBorder(), sb = pm::metrics::scrollBar();
    // In frame coordinates; the frame's border lies just off the screen.
    EXPECT_EQ(v.x - b, 1024 - sb);
    EXPECT_EQ(v.cx, sb);
    EXPECT_EQ(h.y, b);
    EXPECT_EQ(h.cy, sb);
    EXPECT_EQ(h.cx, 1024 - sb);
    // The client must meet both scroll bars exactly, with neither a gap nor an overlap.
    EXPECT_EQ(c.x + c.cx, v.x);
    EXPECT_EQ(c.y, h.y + h.cy);
    // The top of the screen is 768 + b in frame coordinates; the title bar and the menu bar are
    // taken off below that.
    EXPECT_EQ(c.y + c.cy, 768 + b - pm::metrics::titleBar() - pm::metrics::menuBar());
    // Both bars show on the screen: neither is the white of the client.
    EXPECT_NE(pixel(1024 - sb / 2, 300), 0xFFFFFFu);
    EXPECT_NE(pixel(500, sb / 2), 0xFFFFFFu);
}

TEST_F(Window, MinimiseShowsTheIconAndRestoreComesBack) {
    createMain();
    settle();
    WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), 0);
    settle();
    SWP swp;
    WinQueryWindowPos(frame, &swp);
    EXPECT_TRUE(swp.fl & SWP_MINIMIZE);
    EXPECT_LT(swp.cx, 64);
    EXPECT_FALSE(WinIsWindowVisible(client)) << "a minimised window's client is not asked to paint";
    // The maximised client covered this point before, so the desktop colour shows that the
    // uncovered area was repainted.
    EXPECT_EQ(pixel(500, 400), pm::look::kDesktop);
    WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), 0);
    settle();
    WinQueryWindowPos(frame, &swp);
    EXPECT_TRUE(swp.fl & SWP_MAXIMIZE) << "restoring a window minimised from maximised maximises it again";
    EXPECT_TRUE(WinIsWindowVisible(client));
    received().clear();
    script("key a");
    pump();
    auto chars = receivedOnly(WM_CHAR);
    ASSERT_FALSE(chars.empty());
    EXPECT_EQ(chars[0].hwnd, client) << "the keyboard is the client's again";
    // The same command on a window that is now maximised takes the second step, back to its
    // ordinary size.
    WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), 0);
    settle();
    WinQueryWindowPos(frame, &swp);
    EXPECT_FALSE(swp.fl & (SWP_MAXIMIZE | SWP_MINIMIZE));
    EXPECT_LT(swp.cx, 1024);
    EXPECT_GT(swp.cx, 500);
    // The corner between the scroll bars, which the larger client covered before, is repainted.
    const LONG b = pm::metrics::sizeBorder(), sb = pm::metrics::scrollBar();
    // The point lies half a scroll bar inside the right and bottom borders, in the square that
    // neither bar covers.
    EXPECT_EQ(pixel(swp.x + swp.cx - b - sb / 2, swp.y + b + sb / 2), pm::look::kFace);
}

TEST_F(Window, KeyboardMovesAndSizesARestoredWindow) {
    // Created without WS_MAXIMIZED, since moving and sizing need an ordinary window.
    createMain(WS_VISIBLE);
    settle();
    SWP start, swp;
    WinQueryWindowPos(frame, &start);
    // One arrow key moves the window by 8 pixels: two Rights make 16 and one Up makes 8.
    script("key alt+F7 Right Right Up Return");
    pump();
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ(swp.x, start.x + 16);
    EXPECT_EQ(swp.y, start.y + 8);
    EXPECT_EQ(swp.cx, start.cx);
    // Right pushes the right edge out by 8 and Down lowers the bottom edge by 8. So y falls from
    // start.y + 8 to start.y, the height grows by the same 8, and the top stays at start.y + 8 +
    // start.cy.
    script("key alt+F8 Right Down Return");
    pump();
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ(swp.cx, start.cx + 8) << "the right edge follows Right";
    EXPECT_EQ(swp.y + swp.cy, start.y + 8 + start.cy) << "the top edge stays";
    EXPECT_EQ(swp.y, start.y) << "the lower edge follows Down";
    // The three Lefts would have shifted the window by 24 had Return ended the move.
    script("key alt+F7 Left Left Left Escape");
    pump();
    SWP after;
    WinQueryWindowPos(frame, &after);
    EXPECT_EQ(after.x, swp.x) << "Escape puts the window back";
    // Keys reach the client again afterwards.
    received().clear();
    script("key a");
    pump();
    // One press and one release; a move still in progress would have swallowed them.
    EXPECT_EQ(receivedOnly(WM_CHAR).size(), 2u);
}

TEST_F(Window, ResizedScreenKeepsTheMaximisedWindowFilledAndTellsTheClient) {
    createMain();
    settle();
    received().clear();
    display().resize(800, 600);
    pump();
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 800);
    auto sizes = receivedOnly(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    RECTL rc;
    WinQueryWindowRect(client, &rc);
    // The last size is compared because more than one WM_SIZE may come on the way to the final
    // layout.
    EXPECT_EQ(SHORT1FROMMP(sizes.back().mp2), rc.xRight);
    EXPECT_EQ(rc.xRight, 800 - pm::metrics::scrollBar());
    EXPECT_EQ(pixel(400, 599 - 5), pm::look::kTitleActive);
}

// --- painting ----------------------------------------------------------------------------------

MRESULT EXPENTRY StripesProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Everything but painting goes to the recorder. Painting is recorded further down with the
    // bottom and top of the update rectangle as its parameters, so that a test can read which rows
    // were asked for.
    if (msg != WM_PAINT) return RecordingWndProc(hwnd, msg, mp1, mp2);
    RECTL paint;
    HPS hps = WinBeginPaint(hwnd, 0, &paint);
    record(hwnd, WM_PAINT, MPFROMLONG(paint.yBottom), MPFROMLONG(paint.yTop));
    // Each row y gets its own colour, so that a move shows in the pixels.
    for (LONG y = paint.yBottom; y < paint.yTop; ++y) {
        RECTL row{0, y, 100, y + 1};
        // Switches the presentation space to RGB, so that the number given to WinFillRect is a
        // colour value and not an index.
        GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
        // Row 5 becomes 0x050080 and row 75 becomes 0x4B0080. The remainder by 200 keeps the row
        // number within the top colour byte.
        WinFillRect(hps, &row, (LONG)(0x010000 * (y % 200) + 0x80));
    }
    WinEndPaint(hps);
    return 0;
}

TEST_F(Window, ScrollMovesThePixelsAndInvalidatesOnlyTheUncoveredStrip) {
    WinRegisterClass(hab, "STRIPES", StripesProc, 0, 0);
    HWND w = WinCreateWindow(HWND_DESKTOP, "STRIPES", "", WS_VISIBLE, 100, 100, 100, 100, 0, HWND_TOP, 1, 0, 0);
    settle();
    // The window's lower left corner is at 100, 100, so its row 30 is screen row 130.
    const uint32_t row30 = pixel(150, 130);
    received().clear();
    WinScrollWindow(w, 0, 10, nullptr, nullptr, 0, nullptr, SW_INVALIDATERGN);
    // Read before any message is pumped, so the colour can only have come from moving the pixels,
    // not from repainting.
    EXPECT_EQ(pixel(150, 140), row30) << "row 30 moved up by 10";
    RECTL upd;
    ASSERT_TRUE(WinQueryUpdateRect(w, &upd));
    EXPECT_EQ(upd.yBottom, 0);
    EXPECT_EQ(upd.yTop, 10);
    // Paints at once, inside the call, and only the waiting strip from 0 to 10.
    WinUpdateWindow(w);
    auto paints = receivedOnly(WM_PAINT);
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(LONGFROMMP(paints[0].mp1), 0u);
    EXPECT_EQ(LONGFROMMP(paints[0].mp2), 10u);
    EXPECT_EQ(pixel(150, 105), 0x050080u) << "the strip was painted anew";
    // Scrolling down uncovers the top.
    received().clear();
    // Rows move down by 25 in a window 100 high, which leaves 75 to 100 uncovered.
    WinScrollWindow(w, 0, -25, nullptr, nullptr, 0, nullptr, SW_INVALIDATERGN);
    WinQueryUpdateRect(w, &upd);
    EXPECT_EQ(upd.yBottom, 75);
    EXPECT_EQ(upd.yTop, 100);
}

TEST_F(Window, PaintingIsClippedToWhatShows) {
    WinRegisterClass(hab, "REC", RecordingWndProc, 0, 0);
    WinRegisterClass(hab, "STRIPES", StripesProc, 0, 0);
    HWND below = WinCreateWindow(HWND_DESKTOP, "STRIPES", "", WS_VISIBLE, 0, 0, 100, 100, 0, HWND_TOP, 1, 0, 0);
    // Covers 50 to 150 on both axes and is placed on top. The point 75, 75 therefore lies in both
    // windows, while 25, 25 belongs to the lower one alone.
    HWND above = WinCreateWindow(HWND_DESKTOP, "REC", "", WS_VISIBLE, 50, 50, 100, 100, 0, HWND_TOP, 2, 0, 0);
    settle();
    EXPECT_EQ(pixel(75, 75), 0xFFFFFFu) << "the window above erased its part";
    EXPECT_NE(pixel(25, 25), 0xFFFFFFu);
    // Invalidating the lower window repaints only what of it shows.
    WinInvalidateRect(below, nullptr, FALSE);
    settle();
    EXPECT_EQ(pixel(75, 75), 0xFFFFFFu);
    // Moving the upper window away uncovers the lower one, which paints there.
    WinSetWindowPos(above, 0, 500, 500, 0, 0, SWP_MOVE);
    settle();
    EXPECT_EQ(pixel(75, 75), 0x4B0080u);
}

// --- focus and input ---------------------------------------------------------------------------

TEST_F(Window, KeysGoToTheFocusWindowAndClicksOnADisabledFrameGoNowhere) {
    createMain();
    settle();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
    received().clear();
    // The script is only queued here and plays inside runUntilQuit, when the frame is already
    // disabled. The keys must still reach the focus window; only the click is lost. The closing
    // Alt+F4 ends the loop and adds no WM_CHAR to the client's record.
    script("key a shift+Tab\nclick 500 400\nkey alt+F4");
    WinEnableWindow(frame, FALSE);
    EXPECT_TRUE(runUntilQuit());
    auto chars = receivedOnly(WM_CHAR);
    ASSERT_EQ(chars.size(), 4u) << "two presses and two releases";
    EXPECT_EQ(SHORT1FROMMP(chars[0].mp2), 'a');
    EXPECT_TRUE(SHORT1FROMMP(chars[0].mp1) & KC_CHAR);
    EXPECT_TRUE(SHORT1FROMMP(chars[1].mp1) & KC_KEYUP);
    // Index 2 is the press of the second key. Shift+Tab arrives as a key code of its own, with the
    // shift flag still set.
    EXPECT_EQ(SHORT2FROMMP(chars[2].mp2), VK_BACKTAB);
    EXPECT_TRUE(SHORT1FROMMP(chars[2].mp1) & KC_SHIFT);
    EXPECT_TRUE(receivedOnly(WM_BUTTON1DOWN).empty()) << "the click reached a disabled frame";
}

// Disabling a window (as a modal dialog does to its owner) repaints it and the controls on it,
// which may look different, but not a frame's client: the program's picture does not change with
// the frame's state, and drawing it again each time a dialog comes and goes costs a frame's time.
TEST_F(Window, EnablingRepaintsTheControlsButNotAFramesClient) {
    createMain();
    // The button's parent is the frame, beside the client and not inside it, which makes it one of
    // the controls that must be repainted.
    HWND button = WinCreateWindow(frame, WC_BUTTON, "B", WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 40, 20, frame, HWND_TOP,
                                  42, nullptr, nullptr);
    settle();
    // The frame starts enabled, so FALSE comes first; both turns are then real changes of state.
    for (BOOL enable : {FALSE, TRUE}) {
        SCOPED_TRACE(enable ? "enabled" : "disabled");
        received().clear();
        WinEnableWindow(frame, enable);
        RECTL r{};
        // Asked before settle, because painting empties the update region.
        EXPECT_TRUE(WinQueryUpdateRect(button, &r)) << "the button on the frame is painted again";
        EXPECT_FALSE(WinQueryUpdateRect(client, &r)) << "the client is not";
        settle();
        EXPECT_TRUE(receivedOnly(WM_PAINT).empty());
    }
}

// --- menus -------------------------------------------------------------------------------------

class Menu : public Window {
protected:
    // Leaves a settled window with an empty record, so each test starts with the menu closed.
    void SetUp() override {
        Window::SetUp();
        createMain();
        settle();
        received().clear();
    }
    // Runs the input, then closes the window so that the loop ends.
    std::vector<USHORT> commandsFor(const std::string& input) {
        // Alt+F4 comes after the input and ends the loop without adding a WM_COMMAND, so an empty
        // result means that nothing was chosen. The input itself must leave the menu, which the
        // tracking check confirms.
        received().clear();
        script(input + "\nkey alt+F4");
        EXPECT_TRUE(runUntilQuit());
        EXPECT_FALSE(pm::menuTracking()) << input;
        return commands();
    }
    // The centre of an item in screen pixels, origin top-left as the script wants it.
    std::string clickOn(HWND menu, USHORT id) {
        // The item's rectangle is in the menu's own coordinates. Its centre is mapped to the
        // desktop and y is turned over, so a point at y 760 is written as 7.
        RECTL r;
        // FALSE limits the search to this menu itself, so the caller must pass the very menu that
        // holds the item, not the bar above it.
        EXPECT_TRUE(WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), &r));
        POINTL p{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
        WinMapWindowPoints(menu, HWND_DESKTOP, &p, 1);
        return "click " + std::to_string(p.x) + " " + std::to_string(767 - p.y);
    }
    HWND bar() { return WinWindowFromID(frame, FID_MENU); }
    HWND submenu(USHORT id) {
        MENUITEM mi;
        WinSendMsg(bar(), MM_QUERYITEM, MPFROM2SHORT(id, FALSE), &mi);
        return mi.hwndSubMenu;
    }
};

// A pull-down opens with its first item marked: Alt+F, Down, Return gives 12, and a second Down
// skips 13 and reaches 14. SetUp's window serves the first case, and each later case gets a new
// one, so no menu state carries over.
TEST_F(Menu, KeyboardRoadsChooseTheRightItem) {
    struct Case {
        const char* keys;
        std::vector<USHORT> ids;
    } cases[] = {
        {"key alt+f n", {11}},
        {"key alt+f\nkey Down Return", {12}},
        {"key F10 Down Return", {11}},
        {"key F10 Right Down Up Return", {21}},
        {"key Alt_L Right Right Right Down Return", {11}},  // wraps round to the first item
        {"key alt+v z", {21}},
        {"key alt+r", {30}},                   // an item of the bar itself
        {"key alt+f Down Down Return", {14}},  // the disabled item is passed over
        {"key alt+f p Escape Escape", {}},     // nor can it be chosen by its letter
        {"key alt+f Escape Escape", {}},
        {"key F10 Escape", {}},
        {"key Alt_L Alt_L", {}},
        {"key F10 Left Right Right Return Return", {21}},  // by way of the system menu
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(commandsFor(c.keys), c.ids);
        WinDestroyWindow(frame);
        createMain();
        settle();
    }
}

TEST_F(Menu, EscapeLeavesTheMenuOneLevelAtATime) {
    // The Escapes are sent in two scripts with a pump between them, so that the state after the
    // first can be seen.
    script("key alt+f\nkey Escape");
    pump();
    EXPECT_TRUE(pm::menuTracking()) << "the first Escape closes the pull-down only";
    EXPECT_FALSE(WinIsWindowVisible(submenu(10)));
    script("key Escape");
    pump();
    EXPECT_FALSE(pm::menuTracking());
    EXPECT_TRUE(commands().empty());
}

TEST_F(Menu, MouseOpensChoosesAndDismisses) {
    // The pull-down must be open to find its items.
    script(clickOn(bar(), 10));
    pump();
    ASSERT_TRUE(WinIsWindowVisible(submenu(10)));
    // Both click positions are worked out while the pull-down is showing; the second is used
    // later, after it has been closed and opened again.
    const std::string open = clickOn(submenu(10), 12);
    const std::string disabled = clickOn(submenu(10), 13);
    // The pull-down is already open, so this click alone chooses. Ending the loop leaves the
    // window in place, and the following calls go on using it.
    EXPECT_EQ(commandsFor(open), (std::vector<USHORT>{12}));
    // The click on item 13 chooses nothing and leaves the menu up, so two Escapes are needed: one
    // for the pull-down and one for the bar.
    EXPECT_EQ(commandsFor(clickOn(bar(), 10) + "\n" + disabled + "\nkey Escape Escape"), (std::vector<USHORT>{}));
    EXPECT_EQ(commandsFor(clickOn(bar(), 30)), (std::vector<USHORT>{30}));
    // A click beside the menu closes it and is not passed on.
    received().clear();
    // The second click falls on the client, which would have recorded a WM_BUTTON1DOWN had it been
    // passed on.
    EXPECT_EQ(commandsFor(clickOn(bar(), 10) + "\nclick 600 400"), (std::vector<USHORT>{}));
    EXPECT_TRUE(receivedOnly(WM_BUTTON1DOWN).empty());
}

}  // namespace
