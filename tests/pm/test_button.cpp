// The button control: what its owner is told for each way of pressing it, how check states are
// set and kept, that a disabled button takes no part, and how it looks on the screen.
#include "tests/support/session.h"

#include <string>
#include <vector>

using namespace pmtest;

namespace {

// SetUp registers this class with RecordingWndProc, so whatever a button tells its owner lands in
// received(), where the tests look for it.
constexpr const char* kOwnerClass = "BTNOWNER";
// make() gives every button this id, and the button hands it back in mp1; command() and clicked()
// expect it there.
constexpr USHORT kId = 42;

// The owner sits at (100, 100) on the screen; the button at (20, 20) in it.
constexpr LONG kOwnerX = 100, kOwnerY = 100;
// Positions count from the lower-left corner, so the button's own pixels run from 0 to 99 across
// and 0 to 29 up; x = 100 is the first column outside it.
constexpr LONG kBtnX = 20, kBtnY = 20, kBtnCx = 100, kBtnCy = 30;
constexpr LONG kOriginX = kOwnerX + kBtnX, kOriginY = kOwnerY + kBtnY;  // the button's screen origin

// What the owner was told: the notification messages with their parameters.
std::vector<Received> notesAtOwner(HWND owner) {
    // Anything else the owner receives, such as keys passed on to it, is left out here; tests that
    // care about keys ask receivedOnly(WM_CHAR) instead.
    return receivedAt(owner, {WM_COMMAND, WM_HELP, WM_SYSCOMMAND, WM_CONTROL});
}

// WM_COMMAND, WM_HELP and WM_SYSCOMMAND share one layout: the id in mp1, the source and a
// mouse-or-not flag in mp2. The flags say whether the message must be posted, must be sent, or may
// come either way.
Expected command(ULONG msg, bool pointer, unsigned flags = kEitherWay) {
    return Expected{msg, MPFROMSHORT(kId), MPFROM2SHORT(CMDSRC_PUSHBUTTON, pointer ? TRUE : FALSE), flags};
}
// Check boxes and radio buttons report through WM_CONTROL, which carries the button's handle but
// nothing about mouse or keyboard.
Expected clicked(HWND button, unsigned flags = kEitherWay) { return notification(kId, BN_CLICKED, button, flags); }

// WM_CHAR's mp1 for a virtual key going down or coming up.
MPARAM keyFlags(bool up) {
    // KC_VIRTUALKEY makes the receiver take the key from the upper half of mp2, which vkey()
    // fills. A release also says that the key was down before.
    USHORT flags = KC_VIRTUALKEY | KC_SCANCODE;
    if (up) flags |= KC_KEYUP | KC_PREVDOWN;
    return MPFROMSH2CH(flags, 1, 0);
}
// The character goes in the low half and the virtual key in the high half, which is why the tests
// read a passed-on key back with SHORT2FROMMP. Keys without a character leave the low half 0.
MPARAM vkey(USHORT vk, USHORT ch = 0) { return MPFROM2SHORT(ch, vk); }

// Each test starts with a visible owner window and makes its buttons inside it. The pattern is to
// make a button, act on it, settle, then compare what the owner received or what the screen shows.
class Button : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        received().clear();
        WinRegisterClass(hab, kOwnerClass, RecordingWndProc, 0, 0);
        owner = WinCreateWindow(HWND_DESKTOP, kOwnerClass, "", WS_VISIBLE, kOwnerX, kOwnerY, 400, 300, 0, HWND_TOP, 1,
                                nullptr, nullptr);
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // an owner.
        ASSERT_TRUE(owner);
    }

    HWND make(ULONG style, const char* text = "~Press") {
        // The owner window is both parent and owner: as parent it fixes where the button lies, as
        // owner it receives the notifications.
        HWND h = WinCreateWindow(owner, WC_BUTTON, text, WS_VISIBLE | style, kBtnX, kBtnY, kBtnCx, kBtnCy, owner,
                                 HWND_TOP, kId, nullptr, nullptr);
        // An ASSERT macro would not compile here, as it returns without a value and this function
        // returns a handle.
        EXPECT_TRUE(h);
        // The messages that creation causes have to arrive before the record is cleared; in the
        // other order they would be counted with those of the test's own action.
        settle();
        received().clear();
        return h;
    }

    // Sent messages return once they are handled, so these three helpers read the state of the
    // moment without any pumping.
    static USHORT checkOf(HWND h) { return SHORT1FROMMR(WinSendMsg(h, BM_QUERYCHECK, 0, 0)); }
    static bool hiliteOf(HWND h) { return SHORT1FROMMR(WinSendMsg(h, BM_QUERYHILITE, 0, 0)) != 0; }
    static ULONG dlgCodeOf(HWND h) { return LONGFROMMR(WinSendMsg(h, WM_QUERYDLGCODE, 0, 0)); }

    // A pixel of the button, x and y from its lower-left corner.
    static uint32_t at(LONG x, LONG y) { return pixel(kOriginX + x, kOriginY + y); }

    // Script coordinates (top-left origin) of a point of the button.
    static std::string scriptPoint(LONG x, LONG y) {
        // The window system counts y upwards and scripts count it downwards on a screen 768 pixels
        // high. The middle of the button, (50, 15), is at (170, 135) on the screen and becomes
        // "170 632".
        return std::to_string(kOriginX + x) + " " + std::to_string(767 - (kOriginY + y));
    }

    HWND owner = 0;
};

// --- pressing ----------------------------------------------------------------------------------

enum class Action { Click, PressOutsideRelease, PressLeaveReturnRelease, Space, Enter, BmClick };

const char* nameOf(Action a) {
    switch (a) {
    case Action::Click: return "click";
    case Action::PressOutsideRelease: return "press, leave, release outside";
    case Action::PressLeaveReturnRelease: return "press, leave, come back, release";
    case Action::Space: return "Space";
    case Action::Enter: return "Enter";
    case Action::BmClick: return "BM_CLICK";
    }
    // Reached only by a value outside the enumeration. With no default case in the switch, a
    // compiler can warn when a new action has no name.
    return "?";
}

// Each row gets a fresh button, performs one action on it and checks four things: what the owner
// was told, the check state, that the highlight is gone and that the mouse capture is free.
TEST_F(Button, EachWayOfPressingTellsTheOwnerWhatTheButtonIs) {
    enum Expect { None, Command, Help, SysCommand, Clicked };
    struct Case {
        ULONG style;
        Action action;
        Expect expect;
        // Only the Command, Help and SysCommand rows use this; clicked() has no place for it, so
        // its value in the other rows changes nothing.
        bool pointer;  // the command says the mouse did it
        // A new button starts at 0, so 1 means that the button checked itself. Push buttons stay
        // at 0 however they are pressed.
        USHORT checkAfter;
    } cases[] = {
        {BS_PUSHBUTTON, Action::Click, Command, true, 0},
        {BS_PUSHBUTTON, Action::PressOutsideRelease, None, false, 0},
        {BS_PUSHBUTTON, Action::PressLeaveReturnRelease, Command, true, 0},
        {BS_PUSHBUTTON, Action::Space, Command, false, 0},
        {BS_PUSHBUTTON, Action::Enter, Command, false, 0},
        {BS_PUSHBUTTON, Action::BmClick, Command, false, 0},
        {BS_PUSHBUTTON | BS_HELP, Action::Click, Help, true, 0},
        {BS_PUSHBUTTON | BS_HELP, Action::Enter, Help, false, 0},
        {BS_PUSHBUTTON | BS_HELP, Action::BmClick, Help, false, 0},
        {BS_PUSHBUTTON | BS_SYSCOMMAND, Action::Click, SysCommand, true, 0},
        {BS_AUTOCHECKBOX, Action::Click, Clicked, true, 1},
        {BS_AUTOCHECKBOX, Action::PressOutsideRelease, None, false, 0},
        {BS_AUTOCHECKBOX, Action::Space, Clicked, false, 1},
        {BS_AUTOCHECKBOX, Action::Enter, None, false, 0},  // Enter belongs to the dialog
        {BS_AUTOCHECKBOX, Action::BmClick, Clicked, false, 1},
        {BS_CHECKBOX, Action::Click, Clicked, true, 0},  // only the owner changes a plain one
        {BS_CHECKBOX, Action::Space, Clicked, false, 0},
        {BS_AUTORADIOBUTTON, Action::Click, Clicked, true, 1},
        {BS_RADIOBUTTON, Action::Click, Clicked, true, 0},
    };
    // The outside point is 30 pixels past the right edge, "250 632" in a script, which is still
    // over the owner window.
    const std::string inside = scriptPoint(kBtnCx / 2, kBtnCy / 2), outside = scriptPoint(kBtnCx + 30, kBtnCy / 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.action)) + ", style 0x" + std::to_string(c.style));
        HWND b = make(c.style);
        // Scripted keys go to the window with the focus, so the button needs it first. Clearing
        // again keeps the focus change out of the record.
        if (c.action == Action::Space || c.action == Action::Enter) {
            WinSetFocus(HWND_DESKTOP, b);
            received().clear();
        }
        switch (c.action) {
        case Action::Click: script("click " + inside); break;
        case Action::PressOutsideRelease:
            script("press " + inside + "\nmove " + outside + "\nrelease " + outside);
            break;
        case Action::PressLeaveReturnRelease:
            script("press " + inside + "\nmove " + outside + "\nmove " + inside + "\nrelease " + inside);
            break;
        case Action::Space: script("key space"); break;
        case Action::Enter: script("key Return"); break;
        // No input is involved, so the resulting command must say that the mouse did not do it.
        case Action::BmClick: WinSendMsg(b, BM_CLICK, 0, 0); break;
        }
        // A posted command waits in the queue, and the owner has it only after the queue has been
        // worked through.
        pump();

        // On BM_CLICK a push button's command is posted, a check box's notification sent at once.
        const unsigned posted = c.action == Action::BmClick ? kPosted : kEitherWay;
        // For real mouse and key input the rows check what is told, not by which route it comes.
        const unsigned sent = c.action == Action::BmClick ? kSent : kEitherWay;
        std::vector<Expected> expected;
        // None leaves the list empty, so a single unexpected notification fails the row. The other
        // kinds expect exactly one message, so a press reported twice fails as well.
        switch (c.expect) {
        case None: break;
        case Command: expected.push_back(command(WM_COMMAND, c.pointer, posted)); break;
        case Help: expected.push_back(command(WM_HELP, c.pointer, posted)); break;
        case SysCommand: expected.push_back(command(WM_SYSCOMMAND, c.pointer, posted)); break;
        case Clicked: expected.push_back(clicked(b, sent)); break;
        }
        EXPECT_TRUE(sameMessages(notesAtOwner(owner), expected));
        EXPECT_EQ(checkOf(b), c.checkAfter);
        EXPECT_FALSE(hiliteOf(b)) << "released after the press";
        // Pressing takes the capture, and it must be given back even when the button is released
        // outside; otherwise later mouse input would still go to this button.
        EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
        // This picks out the check box that gets Enter: it must neither act on the key nor swallow
        // it, so that a dialog can still press its default button. VK_NEWLINE is the main Return
        // key; VK_ENTER is the one on the keypad.
        if (c.action == Action::Enter && c.expect == None) {
            auto chars = receivedOnly(WM_CHAR);
            ASSERT_FALSE(chars.empty()) << "the key went on to the owner";
            EXPECT_EQ(SHORT2FROMMP(chars.front().mp2), VK_NEWLINE);
        }
        WinDestroyWindow(b);
    }
}

// The messages go straight to the button in its own coordinates, so the state can be checked after
// each one. Highlight and capture are separate: leaving the button drops the first and keeps the
// second.
TEST_F(Button, MousePressShowsPressedOnlyWhileThePointerIsOverIt) {
    HWND b = make(BS_PUSHBUTTON);
    struct Step {
        ULONG msg;
        // Signed, because a captured pointer can be left of or below the button, as the step with
        // y = -1 is.
        SHORT x, y;
        bool hilite, captured;
    } steps[] = {
        {WM_BUTTON1DOWN, 10, 10, true, true},
        {WM_MOUSEMOVE, kBtnCx, 10, false, true},  // just past the right edge
        {WM_MOUSEMOVE, 10, -1, false, true},      // just below
        {WM_MOUSEMOVE, kBtnCx - 1, kBtnCy - 1, true, true},
        {WM_BUTTON1UP, kBtnCx - 1, kBtnCy - 1, false, false},
        {WM_MOUSEMOVE, 10, 10, false, false},  // not tracking any more
    };
    // The steps sit right on the border: x = 100 and y = -1 are the first pixels outside, (99, 29)
    // is the last one inside. The highlight has to come back there for the release to count as a
    // press.
    for (const Step& s : steps) {
        WinSendMsg(b, s.msg, MPFROM2SHORT(s.x, s.y), 0);
        EXPECT_EQ(hiliteOf(b), s.hilite) << "after 0x" << std::hex << s.msg << std::dec << " at " << s.x << "," << s.y;
        EXPECT_EQ(WinQueryCapture(HWND_DESKTOP) == b, s.captured);
    }
    settle();
    // One command for the whole sequence: leaving and coming back adds none, nor does the move
    // after the release.
    EXPECT_TRUE(sameMessages(notesAtOwner(owner), {command(WM_COMMAND, true)}));
}

TEST_F(Button, PressTakesTheFocusUnlessTheStyleSaysNot) {
    for (ULONG style : {BS_PUSHBUTTON, BS_AUTOCHECKBOX, BS_PUSHBUTTON | BS_NOPOINTERFOCUS}) {
        HWND b = make(style);
        // The focus starts on the owner, so finding it on the button proves that the press moved
        // it.
        WinSetFocus(HWND_DESKTOP, owner);
        WinSendMsg(b, WM_BUTTON1DOWN, MPFROM2SHORT(5, 5), 0);
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), (style & BS_NOPOINTERFOCUS) ? owner : b)
            << "style 0x" << std::hex << style;
        // Ends the press, so that no capture is left when the button is destroyed and the next
        // style begins.
        WinSendMsg(b, WM_BUTTON1UP, MPFROM2SHORT(5, 5), 0);
        WinDestroyWindow(b);
    }
}

// A press by Space spans two messages: the key going down only highlights, the key coming up
// reports. The test follows one whole press, one cut short by losing the focus, and a release
// without a press.
TEST_F(Button, SpaceShowsPressedUntilItsReleaseAndLosingTheFocusDropsIt) {
    HWND b = make(BS_PUSHBUTTON);
    WinSetFocus(HWND_DESKTOP, b);
    // TRUE is the answer for a key that was used; an unused one goes on to the owner instead.
    EXPECT_EQ(WinSendMsg(b, WM_CHAR, keyFlags(false), vkey(VK_SPACE, ' ')), MRFROMSHORT(TRUE));
    EXPECT_TRUE(hiliteOf(b));
    // Without settling first, a command posted too early could still be in the queue and the empty
    // record would prove nothing.
    settle();
    EXPECT_TRUE(notesAtOwner(owner).empty()) << "nothing until the key comes up";
    WinSendMsg(b, WM_CHAR, keyFlags(true), vkey(VK_SPACE, ' '));
    EXPECT_FALSE(hiliteOf(b));
    settle();
    EXPECT_TRUE(sameMessages(notesAtOwner(owner), {command(WM_COMMAND, false)}));

    // Space down, then the focus goes elsewhere: the release that follows presses nothing.
    received().clear();
    WinSendMsg(b, WM_CHAR, keyFlags(false), vkey(VK_SPACE, ' '));
    // Losing the focus must forget the press as well as the highlight, or the key-up sent next
    // would still count as a click.
    WinSetFocus(HWND_DESKTOP, owner);
    EXPECT_FALSE(hiliteOf(b));
    WinSendMsg(b, WM_CHAR, keyFlags(true), vkey(VK_SPACE, ' '));
    settle();
    EXPECT_TRUE(notesAtOwner(owner).empty());

    // A key-up of Space without its press (the press went to another window) does nothing either.
    WinSetFocus(HWND_DESKTOP, b);
    WinSendMsg(b, WM_CHAR, keyFlags(true), vkey(VK_SPACE, ' '));
    settle();
    EXPECT_TRUE(notesAtOwner(owner).empty());
}

// The tables differ by kind: Return and the keypad's Enter press a push button, so they appear
// only with the check box, which has no use for them.
TEST_F(Button, KeysItDoesNotUseGoOnToTheOwner) {
    struct Case {
        ULONG style;
        USHORT vk;
    } cases[] = {
        {BS_PUSHBUTTON, VK_TAB},       {BS_PUSHBUTTON, VK_ESC},     {BS_PUSHBUTTON, VK_DOWN},
        {BS_AUTOCHECKBOX, VK_NEWLINE}, {BS_AUTOCHECKBOX, VK_ENTER}, {BS_AUTOCHECKBOX, VK_TAB},
    };
    for (const Case& c : cases) {
        HWND b = make(c.style);
        WinSendMsg(b, WM_CHAR, keyFlags(false), vkey(c.vk));
        auto chars = receivedOnly(WM_CHAR);
        // Exactly one, since a key passed on twice would, for example, make Tab skip a control.
        ASSERT_EQ(chars.size(), 1u) << "style 0x" << std::hex << c.style << " vk 0x" << c.vk;
        EXPECT_EQ(SHORT2FROMMP(chars[0].mp2), c.vk);
        settle();
        EXPECT_TRUE(notesAtOwner(owner).empty());
        WinDestroyWindow(b);
    }
}

// Every way of pressing is tried in turn on one button, and only at the end is the owner's record
// required to be empty.
TEST_F(Button, DisabledButtonIgnoresMouseKeysAndBmClick) {
    for (ULONG style : {BS_PUSHBUTTON, BS_AUTOCHECKBOX}) {
        SCOPED_TRACE("style " + std::to_string(style));
        HWND b = make(style | WS_DISABLED);
        // The keys below are sent directly to the button, so the test does not depend on whether a
        // disabled window can get the focus.
        WinSetFocus(HWND_DESKTOP, b);
        WinSendMsg(b, WM_BUTTON1DOWN, MPFROM2SHORT(5, 5), 0);
        EXPECT_FALSE(hiliteOf(b));
        EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
        WinSendMsg(b, WM_BUTTON1UP, MPFROM2SHORT(5, 5), 0);
        WinSendMsg(b, WM_CHAR, keyFlags(false), vkey(VK_SPACE, ' '));
        WinSendMsg(b, WM_CHAR, keyFlags(true), vkey(VK_SPACE, ' '));
        WinSendMsg(b, WM_CHAR, keyFlags(false), vkey(VK_NEWLINE, 0x0D));
        WinSendMsg(b, BM_CLICK, 0, 0);
        settle();
        EXPECT_TRUE(notesAtOwner(owner).empty());
        EXPECT_EQ(checkOf(b), 0);
        WinDestroyWindow(b);
    }
}

TEST_F(Button, DisablingDuringAPressDropsItWithoutAClick) {
    HWND b = make(BS_PUSHBUTTON);
    WinSendMsg(b, WM_BUTTON1DOWN, MPFROM2SHORT(5, 5), 0);
    // Confirms that a press is under way; without one the checks that follow would pass for no
    // reason.
    ASSERT_EQ(WinQueryCapture(HWND_DESKTOP), b);
    WinEnableWindow(b, FALSE);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
    EXPECT_FALSE(hiliteOf(b));
    // The release arrives after the press was dropped, and must not be taken for the end of a
    // click.
    WinSendMsg(b, WM_BUTTON1UP, MPFROM2SHORT(5, 5), 0);
    settle();
    EXPECT_TRUE(notesAtOwner(owner).empty());
}

TEST_F(Button, OwnerThatDestroysTheCheckBoxOnItsNotificationIsSafe) {
    HWND b = make(BS_AUTOCHECKBOX);
    struct Destroyer {
        // A static member converts to a plain function pointer, which is what subclassing needs; a
        // lambda with captures would not.
        static MRESULT EXPENTRY proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
            // The window goes away while its owner is still handling the click, so the button must
            // not rely on its own window once the notification returns. Recording comes afterwards
            // and uses only the message values.
            if (msg == WM_CONTROL) WinDestroyWindow(HWNDFROMMP(mp2));
            return RecordingWndProc(hwnd, msg, mp1, mp2);
        }
    };
    WinSubclassWindow(owner, Destroyer::proc);
    WinSendMsg(b, WM_BUTTON1DOWN, MPFROM2SHORT(5, 5), 0);
    WinSendMsg(b, WM_BUTTON1UP, MPFROM2SHORT(5, 5), 0);
    settle();
    EXPECT_FALSE(WinIsWindow(hab, b));
    // The capture has to be free although the button that took it no longer exists.
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
}

// --- check states --------------------------------------------------------------------------------

TEST_F(Button, SetCheckReturnsThePreviousStateAndKeepsOnlyStatesTheBoxCanShow) {
    struct Case {
        ULONG style;
        USHORT set;
        // In the third row 2 is set on a two-state box that is at 0: the call returns 0 and the
        // box keeps 1. The next row sets 7 and gets that 1 back. A three-state box does keep 2,
        // and turns 0x8001 into 1.
        USHORT previous, kept;
    } cases[] = {
        // Applied in order to one button of each style.
        {BS_AUTOCHECKBOX, 1, 0, 1},    {BS_AUTOCHECKBOX, 0, 1, 0}, {BS_AUTOCHECKBOX, 2, 0, 1},
        {BS_AUTOCHECKBOX, 7, 1, 1},    {BS_CHECKBOX, 1, 0, 1},     {BS_AUTO3STATE, 2, 0, 2},
        {BS_AUTO3STATE, 0, 2, 0},      {BS_3STATE, 0x8001, 0, 1},  {BS_AUTORADIOBUTTON, 1, 0, 1},
        {BS_AUTORADIOBUTTON, 2, 1, 1},
    };
    // No row has this style, so the first row always makes a button.
    ULONG style = ~0u;
    HWND b = 0;
    for (const Case& c : cases) {
        // Rows of one style share a button, so each row's previous state is what the row before it
        // left. They must stay together and in order; a new style starts again from 0.
        if (c.style != style) {
            if (b) WinDestroyWindow(b);
            b = make(c.style);
            style = c.style;
        }
        EXPECT_EQ(SHORT1FROMMR(WinSendMsg(b, BM_SETCHECK, MPFROMSHORT(c.set), 0)), c.previous)
            << "style " << c.style << " set " << c.set;
        EXPECT_EQ(checkOf(b), c.kept) << "style " << c.style << " set " << c.set;
    }
    settle();
    EXPECT_TRUE(notesAtOwner(owner).empty()) << "setting the state is not a click";
}

TEST_F(Button, AutoThreeStateBoxCyclesThroughItsStates) {
    HWND b = make(BS_AUTO3STATE);
    // The box starts at 0, and the fourth click shows that the cycle goes on after wrapping round.
    for (USHORT expected : {1, 2, 0, 1}) {
        WinSendMsg(b, BM_CLICK, 0, 0);
        EXPECT_EQ(checkOf(b), expected);
    }
}

TEST_F(Button, AutoRadioButtonUnchecksTheOthersOfItsGroupOnly) {
    auto radio = [&](ULONG style, LONG y, USHORT id) {
        return WinCreateWindow(owner, WC_BUTTON, "r", WS_VISIBLE | style, 10, y, 80, 20, owner, HWND_TOP, id, nullptr,
                               nullptr);
    };
    // WS_GROUP opens a group that lasts until the next control with that style, so a, b, plain and
    // c belong together and next stands alone.
    HWND a = radio(BS_AUTORADIOBUTTON | WS_GROUP, 10, 1);
    HWND b = radio(BS_AUTORADIOBUTTON, 40, 2);
    HWND plain = radio(BS_RADIOBUTTON, 70, 3);  // the owner looks after a plain one
    HWND c = radio(BS_AUTORADIOBUTTON, 100, 4);
    HWND next = radio(BS_AUTORADIOBUTTON | WS_GROUP, 130, 5);  // the next group
    // One button of each sort is checked beforehand: an automatic one in the group, a plain one in
    // the group and one outside it. Only the first may lose its check when c is clicked.
    for (HWND h : {a, plain, next}) WinSendMsg(h, BM_SETCHECK, MPFROMSHORT(1), 0);

    WinSendMsg(c, BM_CLICK, 0, 0);
    EXPECT_EQ(checkOf(a), 0);
    EXPECT_EQ(checkOf(b), 0);
    EXPECT_EQ(checkOf(plain), 1);
    EXPECT_EQ(checkOf(c), 1);
    EXPECT_EQ(checkOf(next), 1);
    // The index query looks for the checked button, and this one, still checked, would compete
    // with c. Counting from 0, a is 0, b is 1, plain is 2 and c is 3; asking a gives the answer
    // for the whole group.
    WinSendMsg(plain, BM_SETCHECK, MPFROMSHORT(0), 0);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(a, BM_QUERYCHECKINDEX, 0, 0)), 3) << "c is the fourth radio button of the group";

    // Now the checked button comes after the clicked one, whereas a came before c, so the group
    // must be searched in both directions.
    WinSendMsg(b, BM_CLICK, 0, 0);
    EXPECT_EQ(checkOf(b), 1);
    EXPECT_EQ(checkOf(c), 0);
}

// --- dialog codes and mnemonics ------------------------------------------------------------------

TEST_F(Button, DialogCodeFollowsTheKindAndTheDefaultEmphasis) {
    struct Case {
        ULONG style;
        ULONG setDefault;  // 0: leave, 1: BM_SETDEFAULT TRUE, 2: BM_SETDEFAULT FALSE
        // Compared as a whole, so a bit too many fails too: a check box that is sent BM_SETDEFAULT
        // must not report DLGC_DEFAULT.
        ULONG code;
    } cases[] = {
        {BS_PUSHBUTTON, 0, DLGC_BUTTON | DLGC_PUSHBUTTON},
        {BS_PUSHBUTTON | BS_DEFAULT, 0, DLGC_BUTTON | DLGC_PUSHBUTTON | DLGC_DEFAULT},
        {BS_PUSHBUTTON | BS_DEFAULT, 2, DLGC_BUTTON | DLGC_PUSHBUTTON},
        {BS_PUSHBUTTON, 1, DLGC_BUTTON | DLGC_PUSHBUTTON | DLGC_DEFAULT},
        {BS_AUTOCHECKBOX, 1, DLGC_BUTTON | DLGC_CHECKBOX},
        {BS_CHECKBOX, 0, DLGC_BUTTON | DLGC_CHECKBOX},
        {BS_AUTO3STATE, 0, DLGC_BUTTON | DLGC_CHECKBOX},
        {BS_AUTORADIOBUTTON, 0, DLGC_BUTTON | DLGC_RADIOBUTTON},
    };
    for (const Case& c : cases) {
        HWND b = make(c.style);
        // Turns 1 into TRUE and 2 into FALSE, while 0 leaves the emphasis the style gave.
        if (c.setDefault) WinSendMsg(b, BM_SETDEFAULT, MPFROMSHORT(c.setDefault == 1), 0);
        EXPECT_EQ(dlgCodeOf(b), c.code) << "style 0x" << std::hex << c.style << " setDefault " << c.setDefault;
        WinDestroyWindow(b);
    }
}

TEST_F(Button, MatchesTheLetterAfterTheFirstTilde) {
    // A doubled tilde is a literal one and marks nothing, so "~~Tilde" has no mnemonic, while in
    // "~~~Tilde" the third tilde marks the T. A tilde at the end marks nothing, and only the first
    // marked letter counts.
    struct Case {
        const char* text;
        // 0xFC is the small ü in Latin-1, so that row checks that upper and lower case match
        // outside ASCII as well.
        USHORT ch;
        bool match;
    } cases[] = {
        {"~Save", 's', true},  {"~Save", 'S', true},      {"~Save", 'a', false},   {"Save ~as", 'a', true},
        {"Save", 's', false},  {"~~Tilde", 't', false},   {"~~~Tilde", 't', true}, {"End~", 'd', false},
        {"~Über", 0xFC, true}, {"~A and ~B", 'b', false},
    };
    for (const Case& c : cases) {
        HWND b = make(BS_PUSHBUTTON, c.text);
        EXPECT_EQ(WinSendMsg(b, WM_MATCHMNEMONIC, MPFROMSHORT(c.ch), 0), MRFROMSHORT(c.match))
            << c.text << " / " << c.ch;
        WinDestroyWindow(b);
    }
}

// --- looks ---------------------------------------------------------------------------------------

TEST_F(Button, PushButtonIsARaisedFaceInABlackOutlineThatSinksWhenPressed) {
    // From the border inwards come one outline pixel, two edge pixels and the face: on the left x
    // = 0, then 1 and 2, on the right 99, then 98 and 97. Pressing swaps light and shadow and
    // leaves outline and face alone.
    HWND b = make(BS_PUSHBUTTON);
    // Edges are probed at the middle of each side, away from the corners where two colours meet.
    const LONG midX = kBtnCx / 2, midY = kBtnCy / 2;
    struct Probe {
        LONG x, y;
        uint32_t normal, pressed;
        const char* what;
    } probes[] = {
        {0, midY, pm::look::kDark, pm::look::kDark, "outline, left"},
        {midX, kBtnCy - 1, pm::look::kDark, pm::look::kDark, "outline, top"},
        {kBtnCx - 1, midY, pm::look::kDark, pm::look::kDark, "outline, right"},
        {midX, 0, pm::look::kDark, pm::look::kDark, "outline, bottom"},
        {1, midY, pm::look::kLight, pm::look::kShadow, "edge, left"},
        {2, midY, pm::look::kLight, pm::look::kShadow, "edge, left, second pixel"},
        {midX, kBtnCy - 2, pm::look::kLight, pm::look::kShadow, "edge, top"},
        {kBtnCx - 2, midY, pm::look::kShadow, pm::look::kLight, "edge, right"},
        {kBtnCx - 3, midY, pm::look::kShadow, pm::look::kLight, "edge, right, second pixel"},
        {midX, 1, pm::look::kShadow, pm::look::kLight, "edge, bottom"},
        {6, 6, pm::look::kFace, pm::look::kFace, "face"},
        {kBtnCx - 7, kBtnCy - 7, pm::look::kFace, pm::look::kFace, "face"},
    };
    for (bool pressed : {false, true}) {
        WinSendMsg(b, BM_SETHILITE, MPFROMSHORT(pressed), 0);
        // The pixels are read from the screen, so the repaint has to be finished first.
        settle();
        for (const Probe& p : probes)
            EXPECT_EQ(at(p.x, p.y), pressed ? p.pressed : p.normal)
                << p.what << (pressed ? ", pressed" : "") << " at " << p.x << "," << p.y;
    }
}

// The default outline is one pixel thicker and pushes everything inside it inwards by one. The
// second outline pixel is therefore dark instead of light, and the focus rectangle's corner moves
// from (4, 4) to (5, 5).
TEST_F(Button, DefaultEmphasisThickensTheOutlineAndFocusShowsADottedRectangle) {
    HWND b = make(BS_PUSHBUTTON);
    // Where the second outline pixel and the focus rectangle's corner would be.
    const LONG outlineX = 1, focusX = 4, focusY = 4;
    struct Case {
        bool byStyle, bySetDefault, focused;
        uint32_t outline, focus;
    } cases[] = {
        {false, false, false, pm::look::kLight, pm::look::kFace},
        {true, false, false, pm::look::kDark, pm::look::kFace},
        {false, true, false, pm::look::kDark, pm::look::kFace},
        {false, false, true, pm::look::kLight, pm::look::kDark},
    };
    for (const Case& c : cases) {
        WinDestroyWindow(b);
        // The label is empty, so no letter can darken a probed pixel.
        b = make(BS_PUSHBUTTON | (c.byStyle ? BS_DEFAULT : 0), "");
        if (c.bySetDefault) WinSendMsg(b, BM_SETDEFAULT, MPFROMSHORT(TRUE), 0);
        WinSetFocus(HWND_DESKTOP, c.focused ? b : owner);
        settle();
        const std::string what = std::string(c.byStyle        ? "BS_DEFAULT"
                                             : c.bySetDefault ? "BM_SETDEFAULT"
                                                              : "plain") +
                                 (c.focused ? ", focused" : "");
        EXPECT_EQ(at(outlineX, kBtnCy / 2), c.outline) << what;
        // The probe follows the shifted corner. Without the focus it must find plain face there,
        // with or without the default emphasis.
        EXPECT_EQ(at(focusX + (c.byStyle || c.bySetDefault ? 1 : 0), focusY + (c.byStyle || c.bySetDefault ? 1 : 0)),
                  c.focus)
            << what;
    }
}

// The check box's inside is the 9 x 9 white square of the 13 x 13 box, vertically centred at the
// left; the check mark is 7 x 7 in its middle.
TEST_F(Button, CheckMarkShowsOnlyWhenChecked) {
    HWND b = make(BS_AUTOCHECKBOX);
    // (30 - 13) / 2 is 8 in whole numbers, so the box covers rows 8 to 20.
    const LONG boxBottom = (kBtnCy - 13) / 2;
    // Two edge pixels on each side leave columns 2 to 10 and rows 10 to 18 as the inside; inTop,
    // 19, is the first row above it.
    const LONG inLeft = 2, inBottom = boxBottom + 2, inTop = boxBottom + 11;
    auto insideColours = [&](int* white, int* black) {
        *white = *black = 0;
        for (LONG y = inBottom; y < inTop; ++y)
            for (LONG x = inLeft; x < inLeft + 9; ++x) {
                // A pixel of any other colour is counted in neither, so a sum of 81 proves that
                // the inside holds nothing but these two.
                if (at(x, y) == pm::look::kWindow) ++*white;
                if (at(x, y) == pm::look::kDark) ++*black;
            }
    };
    int white = 0, black = 0;
    insideColours(&white, &black);
    EXPECT_EQ(white, 81) << "unchecked: all white";
    EXPECT_EQ(black, 0);
    EXPECT_EQ(at(0, boxBottom + 6), pm::look::kShadow) << "the box's sunken left edge";
    EXPECT_EQ(at(12, boxBottom + 6), pm::look::kLight) << "and its right edge";

    WinSendMsg(b, BM_SETCHECK, MPFROMSHORT(1), 0);
    settle();
    insideColours(&white, &black);
    EXPECT_GT(black, 12) << "a mark three pixels thick";
    EXPECT_EQ(white + black, 81) << "the mark is black on white";
    EXPECT_EQ(at(inLeft + 3, inBottom + 2), pm::look::kDark) << "the bottom of the tick, middle of the box";
    EXPECT_EQ(at(inLeft, inTop - 1), pm::look::kWindow) << "the top-left corner stays white";

    // Shows that unchecking repaints the inside and leaves nothing of the old mark behind.
    WinSendMsg(b, BM_SETCHECK, MPFROMSHORT(0), 0);
    settle();
    insideColours(&white, &black);
    EXPECT_EQ(black, 0) << "unchecked again";

    // Highlighting alone, with no mouse involved, must grey the inside without drawing a mark.
    WinSendMsg(b, BM_SETHILITE, MPFROMSHORT(TRUE), 0);
    settle();
    insideColours(&white, &black);
    EXPECT_EQ(white, 0) << "pressed, the inside greys";
    EXPECT_EQ(at(inLeft + 4, inBottom + 4), pm::look::kFace);
}

TEST_F(Button, CheckBoxFocusIsADottedRectangleRoundItsLabel) {
    HWND b = make(BS_AUTOCHECKBOX, "Label");
    // Counts over the button's full height, so the test need not know where the rectangle starts
    // or ends.
    auto darkInColumn = [&](LONG x) {
        int n = 0;
        for (LONG y = 0; y < kBtnCy; ++y) n += at(x, y) == pm::look::kDark;
        return n;
    };
    // The box is 13 wide and the label starts 5 further on, which puts the rectangle's left side
    // at x = 16.
    const LONG ringX = 13 + 5 - 2;  // two pixels left of the label
    // Zero before the focus shows that neither the box nor the label reaches this column, so dark
    // pixels found later belong to the rectangle.
    EXPECT_EQ(darkInColumn(ringX), 0);
    WinSetFocus(HWND_DESKTOP, b);
    settle();
    // A dotted line darkens only some of its pixels, so a lower limit is checked and not an exact
    // number.
    EXPECT_GT(darkInColumn(ringX), 3);
    WinSetFocus(HWND_DESKTOP, owner);
    settle();
    EXPECT_EQ(darkInColumn(ringX), 0);
}

TEST_F(Button, CheckBoxTakesTheInheritedBackground) {
    // Laid out as a presentation parameter block with one entry: the outer cb counts the bytes
    // after it, three ULONGs or 12, and the inner one the 4 bytes of the colour.
    struct {
        ULONG cb;
        struct {
            ULONG id, cb, value;
        } p[1];
    } pp{12, {{PP_BACKGROUNDCOLOR, 4, 0x336699}}};
    // The fixture's owner was created without a colour, so it is replaced by one that gets the
    // block at creation; the button is given none and has to find it there.
    WinDestroyWindow(owner);
    owner = WinCreateWindow(HWND_DESKTOP, kOwnerClass, "", WS_VISIBLE, kOwnerX, kOwnerY, 400, 300, 0, HWND_TOP, 1,
                            nullptr, &pp);
    make(BS_AUTOCHECKBOX, "");
    ASSERT_TRUE(WinCreateWindow(owner, WC_BUTTON, "", WS_VISIBLE | BS_PUSHBUTTON, 200, 20, 60, 30, owner, HWND_TOP, 7,
                                nullptr, nullptr));
    settle();
    // Near the top-right corner, far from the box and with an empty label, only background can
    // show.
    EXPECT_EQ(at(kBtnCx - 2, kBtnCy - 2), 0x336699u);
    // The point is 6 pixels in from the push button's lower-left corner, past its outline and
    // edge, where the owner's colour would show if it were inherited.
    EXPECT_EQ(pixel(kOwnerX + 200 + 6, kOwnerY + 20 + 6), pm::look::kFace) << "a push button keeps its own face";
}

}  // namespace
