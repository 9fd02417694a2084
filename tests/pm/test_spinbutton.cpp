// The spin button: values held within limits whatever is set, typed or spun, the wrap at the
// ends, what typed text becomes when the value is asked for, what the owner is told, and how
// the field and its arrows look on the screen.
#include "tests/support/session.h"

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "controls/spinbutton.h"
#include "dialog.h"

using namespace pmtest;

namespace {

// The dialog test writes this id out as 341 in its template and its procedure, so a change here
// does not reach them.
constexpr USHORT kId = 341;
// WS_VISIBLE is left out, so callers add it. Some expected results rest on these bits:
// SPBS_FASTSPIN gives the step of 4 in the fast spin test, and SPBS_JUSTRIGHT puts the caret where
// the focus test looks for it.
constexpr ULONG kDialogStyle = SPBS_NUMERICONLY | SPBS_JUSTRIGHT | SPBS_MASTER | SPBS_FASTSPIN | WS_TABSTOP;
constexpr LONG kCx = 52, kCy = 18;  // 30 x 9 dialog units with the system font

// Records like RecordingWndProc and paints itself grey, as a dialog is, so that the field's white
// edge stands out.
MRESULT EXPENTRY GreyOwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Everything but painting goes on to the recorder, so WM_PAINT never appears among the
    // received messages.
    if (msg != WM_PAINT) return RecordingWndProc(hwnd, msg, mp1, mp2);
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    // Without the switch to RGB mode, the fill below would take kFace as a colour index and not as
    // an RGB value.
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    WinFillRect(hps, &r, (LONG)pm::look::kFace);
    WinEndPaint(hps);
    return 0;
}

// Sets up a grey owner window with one spin button of the dialog's style in it. Tests act on the
// control in two ways: sendKey and sendChar hand messages straight to it, whatever has the focus,
// while script() and click() send input by way of the screen and the focus, and need pump() before
// the result is checked. Tests that read pixels call settle() between a change and the reading.
// What the owner is told piles up in received(), so a test clears it just before the part it
// checks.
class SpinButton : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        received().clear();
        WinRegisterClass(hab, "SPINOWNER", GreyOwnerProc, 0, 0);
        // The size has to hold the grid that make() fills: two columns from x 20 and 150, and
        // seven rows whose last one, 18 high, ends at 20 + 25 * 6 + 18 = 188 of the 200.
        parent = WinCreateWindow(HWND_DESKTOP, "SPINOWNER", "", WS_VISIBLE, 100, 100, 300, 200, 0, HWND_TOP, 1, nullptr,
                                 nullptr);
        ASSERT_TRUE(parent);
        spin = make(WS_VISIBLE | kDialogStyle);
        ASSERT_TRUE(spin);
        settle();
    }

    // Each new control goes to a row of its own, so that none covers another.
    HWND make(ULONG style, LONG cx = kCx, LONG cy = kCy, PCSZ text = "Max Birth Tries", USHORT id = kId) {
        // Rows are 25 apart for controls 18 high, and after seven rows a second column starts 130
        // to the right. The ninth control, with made at 8, gets y = 20 + 25 * 1 = 45 and x = 20 +
        // 130 = 150. The fifteenth would land on the first one's place again.
        const LONG y = 20 + 25 * (made % 7), x = 20 + 130 * (made / 7 % 2);
        // This counts controls created, not those still alive, so destroying one does not free its
        // place.
        ++made;
        // The parent is passed as the owner too, which is what brings the control's WM_CONTROL
        // messages to the recording procedure.
        return WinCreateWindow(parent, WC_SPINBUTTON, text, style, x, y, cx, cy, parent, HWND_TOP, id, nullptr,
                               nullptr);
    }

    // The message wants the upper limit first. This helper takes the lower one first, so that
    // calls read like a range.
    static void setLimits(HWND h, LONG lower, LONG upper) {
        WinSendMsg(h, SPBM_SETLIMITS, MPFROMLONG(upper), MPFROMLONG(lower));
    }
    static void setValue(HWND h, LONG v) { WinSendMsg(h, SPBM_SETCURRENTVALUE, MPFROMLONG(v), 0); }
    // The value as it stands, typed text left alone.
    static LONG value(HWND h) {
        // A start value that no test expects, so a query that writes nothing shows up as a wrong
        // number and not as a believable 0.
        LONG v = 12345;
        WinSendMsg(h, SPBM_QUERYVALUE, &v, MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
        return v;
    }
    // The result says whether the text was a valid value, and v is filled in even when it was not.
    // Unlike value(), this can change both the value and the text, depending on the mode in how.
    static BOOL query(HWND h, USHORT how, LONG* v) {
        return (BOOL)SHORT1FROMMR(WinSendMsg(h, SPBM_QUERYVALUE, v, MPFROM2SHORT(0, how)));
    }
    static std::string text(HWND h) {
        char buf[64];
        WinQueryWindowText(h, sizeof buf, buf);
        return buf;
    }

    // Keys straight to the control's procedure, pressed and released.
    static MRESULT sendKey(HWND h, USHORT vk, USHORT ch = 0, int repeat = 1) {
        // KC_CHAR is set only when the key has a character, as Backspace has with 8. Arrow keys go
        // out as virtual keys alone.
        const USHORT fs = KC_VIRTUALKEY | KC_SCANCODE | (ch ? KC_CHAR : 0);
        MRESULT r = WinSendMsg(h, WM_CHAR, MPFROMSH2CH(fs, repeat, 0), MPFROM2SHORT(ch, vk));
        WinSendMsg(h, WM_CHAR, MPFROMSH2CH(fs | KC_KEYUP | KC_PREVDOWN, repeat, 0), MPFROM2SHORT(ch, vk));
        return r;
    }
    static void sendChar(HWND h, char c) {
        // The cast to UCHAR keeps a character above 127 from being sign-extended into the 16-bit
        // field.
        WinSendMsg(h, WM_CHAR, MPFROMSH2CH(KC_CHAR | KC_SCANCODE, 1, 0), MPFROM2SHORT((UCHAR)c, 0));
        WinSendMsg(h, WM_CHAR, MPFROMSH2CH(KC_CHAR | KC_SCANCODE | KC_KEYUP, 1, 0), MPFROM2SHORT((UCHAR)c, 0));
    }

    // Script clicks take top-left screen pixels; these take the control's window coordinates.
    void click(HWND h, LONG x, LONG y) {
        const POINTL o = pm::screenOrigin(pm::windowFromHandle(h));
        // Window coordinates count up from the bottom and script coordinates count down from the
        // top of a screen 768 rows high, so row 0 becomes 767 and a point at height 129 becomes
        // 638.
        script("click " + std::to_string(o.x + x) + " " + std::to_string(767 - (o.y + y)));
        pump();
    }
    static POINTL centre(const RECTL& r) { return POINTL{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2}; }
    // Holds only for controls made with the default size. A test that passes another width to
    // make() cannot use it.
    static pm::SpinButtonLayout layout() { return pm::spinButtonLayout(kCx, kCy); }

    // The screen colour at the control's window point.
    static uint32_t at(HWND h, LONG x, LONG y) {
        const POINTL o = pm::screenOrigin(pm::windowFromHandle(h));
        return pixel(o.x + x, o.y + y);
    }
    static bool rectHas(HWND h, const RECTL& r, uint32_t rgb) {
        // The right and top edges of a RECTL are exclusive, so the loops stop short of them.
        for (LONG y = r.yBottom; y < r.yTop; ++y)
            for (LONG x = r.xLeft; x < r.xRight; ++x)
                if (at(h, x, y) == rgb) return true;
        return false;
    }

    // The owner received exactly these notifications from the control, in order, and every
    // notification went to the owner.
    ::testing::AssertionResult notifications(HWND h, const std::vector<USHORT>& codes) const {
        // This looks at every WM_CONTROL recorded since the last clear, not only those from h, so
        // a notification from another control to a wrong window fails the test as well.
        for (const Received& r : receivedOnly(WM_CONTROL)) EXPECT_EQ(r.hwnd, parent);
        std::vector<Expected> expected;
        for (USHORT code : codes) expected.push_back(notification(pm::windowFromHandle(h)->id, code, h));
        return sameMessages(notificationsFrom(h), expected);
    }

    HWND parent = 0, spin = 0;
    int made = 0;
};

// --- values and limits ---------------------------------------------------------------------------

TEST_F(SpinButton, SetValuesAreClampedToTheLimitsAndShownInDecimal) {
    // Padding fills up to the digits of the longer limit, and the minus comes on top: in -5..100
    // the width is 3, so -3 shows as -003. A value outside goes to the nearer limit, so 0 in
    // -50..-10 becomes -10. The rows from INT_MIN to INT_MAX catch arithmetic on the limits that
    // would overflow.
    struct Case {
        LONG lower, upper;
        ULONG style;
        LONG set;
        LONG expect;
        const char* shown;
    } cases[] = {
        {0, 255, 0, 5, 5, "5"},
        {0, 255, 0, 255, 255, "255"},
        {0, 255, 0, 300, 255, "255"},
        {0, 255, 0, -3, 0, "0"},
        {-50, 50, 0, -7, -7, "-7"},
        {-50, -10, 0, 0, -10, "-10"},
        {0, 255, SPBS_PADWITHZEROS, 5, 5, "005"},
        {-5, 100, SPBS_PADWITHZEROS, -3, -3, "-003"},
        {0, 9, SPBS_PADWITHZEROS, 12, 9, "9"},
        {INT_MIN, INT_MAX, 0, INT_MIN, INT_MIN, "-2147483648"},
        {INT_MIN, INT_MAX, 0, INT_MAX, INT_MAX, "2147483647"},
    };
    for (const Case& c : cases) {
        HWND h = make(WS_VISIBLE | SPBS_NUMERICONLY | c.style);
        setLimits(h, c.lower, c.upper);
        setValue(h, c.set);
        EXPECT_EQ(value(h), c.expect) << c.lower << ".." << c.upper << " set " << c.set;
        EXPECT_EQ(text(h), c.shown) << c.lower << ".." << c.upper << " set " << c.set;
        WinDestroyWindow(h);
    }
}

// The steps build on each other. The unset value follows the limits from 0 to 10 while the caption
// stays. Once 200 is set, the limits 0..150 cut it to 150 and -20..-5 cut that to -5, and now the
// text follows too.
TEST_F(SpinButton, WindowTextStaysUntilAValueIsSetAndNewLimitsClampTheValue) {
    EXPECT_EQ(text(spin), "Max Birth Tries");
    LONG upper = 0, lower = 0;
    WinSendMsg(spin, SPBM_QUERYLIMITS, &upper, &lower);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);
    // -1 lies outside the default limits, so the 0 found afterwards must have been written by the
    // query.
    LONG v = -1;
    EXPECT_TRUE(query(spin, SPBQ_UPDATEIFVALID, &v)) << "nothing was typed";
    EXPECT_EQ(v, 0) << "before a value is set it is the lower limit";
    EXPECT_EQ(text(spin), "Max Birth Tries");

    setLimits(spin, 10, 255);
    EXPECT_EQ(value(spin), 10);
    EXPECT_EQ(text(spin), "Max Birth Tries");

    setValue(spin, 200);
    EXPECT_EQ(text(spin), "200");
    setLimits(spin, 0, 150);
    EXPECT_EQ(value(spin), 150);
    EXPECT_EQ(text(spin), "150");
    setLimits(spin, -20, -5);
    EXPECT_EQ(value(spin), -5);
    EXPECT_EQ(text(spin), "-5");

    // The first parameter is the upper limit, so this asks for 2..1. A refusal has to leave both
    // old limits in place, which the query after it checks.
    EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(spin, SPBM_SETLIMITS, MPFROMLONG(1), MPFROMLONG(2))))
        << "an upper limit below the lower one is refused";
    WinSendMsg(spin, SPBM_QUERYLIMITS, &upper, &lower);
    EXPECT_EQ(lower, -20);
    EXPECT_EQ(upper, -5);
}

// --- spinning ------------------------------------------------------------------------------------

TEST_F(SpinButton, SpinningStopsAtALimitThenWrapsToTheOtherEnd) {
    // A step that would pass a limit stops on it, however large it is: 5 up 50 gives 10. Only a
    // step that starts on the limit wraps, and it then lands exactly on the other end with the
    // rest of the step dropped: 0 down 20 gives 10.
    struct Case {
        LONG start;
        const char* input;  // a script key, or "up N" / "down N" for SPBM_SPINUP / SPBM_SPINDOWN
        LONG expect;
    } cases[] = {
        {4, "Up", 5},       {9, "Up", 10},      {10, "Up", 0},       {1, "Down", 0},       {0, "Down", 10},
        {5, "Page_Up", 10}, {10, "Page_Up", 0}, {3, "Page_Down", 0}, {0, "Page_Down", 10}, {5, "up 3", 8},
        {5, "up 50", 10},   {10, "up 1", 0},    {0, "down 20", 10},  {2, "down 2", 0},
    };
    setLimits(spin, 0, 10);
    // Script keys go to the window with the focus. The SPBM_SPINUP and SPBM_SPINDOWN rows would
    // work without it.
    WinSetFocus(HWND_DESKTOP, spin);
    for (const Case& c : cases) {
        setValue(spin, c.start);
        const std::string in = c.input;
        // rfind with position 0 tests for a prefix. The case matters: "up 3" is a message with a
        // count, while "Up" is a key name and falls through to the script.
        if (in.rfind("up ", 0) == 0)
            WinSendMsg(spin, SPBM_SPINUP, MPFROMLONG(std::stol(in.substr(3))), 0);
        else if (in.rfind("down ", 0) == 0)
            WinSendMsg(spin, SPBM_SPINDOWN, MPFROMLONG(std::stol(in.substr(5))), 0);
        else {
            script("key " + in);
            pump();
        }
        EXPECT_EQ(value(spin), c.expect) << c.start << " " << c.input;
        EXPECT_EQ(text(spin), std::to_string(c.expect)) << c.start << " " << c.input;
    }
}

TEST_F(SpinButton, ArrowClicksSpinTakeTheFocusAndEndTheSpinOnRelease) {
    setLimits(spin, 0, 255);
    setValue(spin, 5);
    received().clear();
    const POINTL up = centre(layout().up), down = centre(layout().down);

    click(spin, up.x, up.y);
    EXPECT_EQ(value(spin), 6);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), spin);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u) << "the release lets go of the mouse";
    EXPECT_TRUE(notifications(spin, {SPBN_SETFOCUS, SPBN_UPARROW, SPBN_CHANGE, SPBN_ENDSPIN}));

    // The control has the focus by now, so the next two clicks report no SPBN_SETFOCUS. They take
    // the value from 6 to 4.
    received().clear();
    click(spin, down.x, down.y);
    click(spin, down.x, down.y + 3);
    EXPECT_EQ(value(spin), 4);
    EXPECT_TRUE(
        notifications(spin, {SPBN_DOWNARROW, SPBN_CHANGE, SPBN_ENDSPIN, SPBN_DOWNARROW, SPBN_CHANGE, SPBN_ENDSPIN}));

    // The corners of the arrow column, and wrapping by the mouse.
    setValue(spin, 255);
    // Top left pixel of the upper arrow, then bottom right pixel of the lower one. The 1 is taken
    // off because the top and right edges are exclusive. The value goes from 255 to 0 and back
    // again.
    click(spin, layout().up.xLeft, layout().up.yTop - 1);
    EXPECT_EQ(value(spin), 0);
    click(spin, layout().down.xRight - 1, 0);
    EXPECT_EQ(value(spin), 255);

    // A click in the text spins nothing.
    received().clear();
    click(spin, 5, kCy / 2);
    EXPECT_EQ(value(spin), 255);
    EXPECT_TRUE(notifications(spin, {}));
}

TEST_F(SpinButton, KeysReportArrowChangeAndEndOfSpinAndFocusChanges) {
    setLimits(spin, 0, 255);
    setValue(spin, 5);
    // Drops what setting the limits and the value may have reported, so that the list checked
    // below starts with the focus change.
    received().clear();
    WinSetFocus(HWND_DESKTOP, spin);
    script("key Up Down Page_Up");
    pump();
    // 5 goes to 6, back to 5, and a page of 10 makes it 15.
    EXPECT_EQ(value(spin), 15);
    WinSetFocus(HWND_DESKTOP, parent);
    EXPECT_TRUE(
        notifications(spin, {SPBN_SETFOCUS, SPBN_UPARROW, SPBN_CHANGE, SPBN_ENDSPIN, SPBN_DOWNARROW, SPBN_CHANGE,
                             SPBN_ENDSPIN, SPBN_UPARROW, SPBN_CHANGE, SPBN_ENDSPIN, SPBN_KILLFOCUS}));

    // With nowhere to go the arrow is still reported, but no change.
    setLimits(spin, 7, 7);
    received().clear();
    sendKey(spin, VK_UP);
    EXPECT_TRUE(notifications(spin, {SPBN_UPARROW, SPBN_ENDSPIN}));
}

TEST_F(SpinButton, FastSpinMultipliesOnlyTheStepOfARepeatedKey) {
    HWND plain = make(WS_VISIBLE | SPBS_NUMERICONLY);
    for (HWND h : {spin, plain}) {
        setLimits(h, 0, 100);
        setValue(h, 10);
    }
    // Starting at 10 in 0..100 keeps the limits out of the way: 10 + 3 * 4 = 22 with fast spin and
    // 10 + 3 * 1 = 13 without.
    sendKey(spin, VK_UP, 0, 3);
    sendKey(plain, VK_UP, 0, 3);
    EXPECT_EQ(value(spin), 22) << "fast spin: 3 repeats of 4";
    EXPECT_EQ(value(plain), 13) << "3 repeats of 1";
    sendKey(spin, VK_DOWN);
    EXPECT_EQ(value(spin), 21) << "a single press is a single step";
    // Two plain pages take 21 to 1, just inside the limits. A multiplied page would have run into
    // 0.
    sendKey(spin, VK_PAGEDOWN, 0, 2);
    EXPECT_EQ(value(spin), 1) << "pages are not accelerated";
}

// --- typing --------------------------------------------------------------------------------------

TEST_F(SpinButton, TypedTextBecomesTheValueOnlyWhenValidAndInTheLimits) {
    // The three modes differ in what they do with a bad text such as 300 in 0..255.
    // SPBQ_UPDATEIFVALID puts the old 5 back, SPBQ_ALWAYSUPDATE takes the nearest limit, 255, and
    // SPBQ_DONOTUPDATE leaves value and text alone. The result is FALSE in all three, even when
    // 255 was taken over. An emptied field has no nearest limit, so it falls back to 5.
    struct Case {
        const char* typed;  // after the focus selected the whole text, so it replaces it
        USHORT how;
        BOOL valid;
        LONG expect;
        const char* shown;
    } cases[] = {
        {"42", SPBQ_UPDATEIFVALID, TRUE, 42, "42"},    {"255", SPBQ_UPDATEIFVALID, TRUE, 255, "255"},
        {"300", SPBQ_UPDATEIFVALID, FALSE, 5, "5"},    {"007", SPBQ_UPDATEIFVALID, TRUE, 7, "7"},
        {"\b", SPBQ_UPDATEIFVALID, FALSE, 5, "5"},  // emptied
        {"300", SPBQ_ALWAYSUPDATE, FALSE, 255, "255"}, {"\b", SPBQ_ALWAYSUPDATE, FALSE, 5, "5"},
        {"42", SPBQ_DONOTUPDATE, TRUE, 5, "42"},       {"300", SPBQ_DONOTUPDATE, FALSE, 5, "300"},
    };
    setLimits(spin, 0, 255);
    for (const Case& c : cases) {
        // The value is set before the focus arrives, so that the selected text is the fresh 5 and
        // the first key replaces all of it.
        setValue(spin, 5);
        WinSetFocus(HWND_DESKTOP, spin);
        for (const char* p = c.typed; *p; ++p) {
            if (*p == '\b')
                sendKey(spin, VK_BACKSPACE, 8);
            else
                sendChar(spin, *p);
        }
        LONG v = -1;
        EXPECT_EQ(query(spin, c.how, &v), c.valid) << c.typed << " mode " << c.how;
        EXPECT_EQ(v, c.expect) << c.typed << " mode " << c.how;
        EXPECT_EQ(text(spin), c.shown) << c.typed << " mode " << c.how;
        // The focus has to leave after each case, or the next WinSetFocus would be no change and
        // would not select the text again.
        WinSetFocus(HWND_DESKTOP, parent);
    }
}

TEST_F(SpinButton, OnlyDigitsAndALeadingMinusWithinTheWidthOfTheLimitsAreTyped) {
    // The room for typing is the longer limit written out, its minus included: -100 is four
    // characters, so -1234 stops at -123, while 0..255 allows three digits. The length alone does
    // not keep a number in range.
    struct Case {
        LONG lower, upper;
        const char* typed;
        const char* shown;
    } cases[] = {
        {0, 255, "4a2 .", "42"},    {0, 255, "-4", "4"},      // no minus when no value is negative
        {-10, 10, "-4", "-4"},      {-10, 10, "4-", "4"},     // the minus only leads
        {-10, 10, "--5", "-5"},     {0, 255, "1234", "123"},  // as wide as the widest limit
        {-100, 5, "-1234", "-123"},
    };
    for (const Case& c : cases) {
        setLimits(spin, c.lower, c.upper);
        setValue(spin, 0);
        WinSetFocus(HWND_DESKTOP, spin);
        for (const char* p = c.typed; *p; ++p) sendChar(spin, *p);
        EXPECT_EQ(text(spin), c.shown) << c.lower << ".." << c.upper << " typed " << c.typed;
        WinSetFocus(HWND_DESKTOP, parent);
    }

    // A set text limit replaces the one from the limits.
    setLimits(spin, 0, 255);
    // The text limit governs length only: 12345 can be typed although the value limits still end
    // at 255.
    WinSendMsg(spin, SPBM_SETTEXTLIMIT, MPFROMSHORT(5), 0);
    WinSetFocus(HWND_DESKTOP, spin);
    for (char c : std::string("1234567")) sendChar(spin, c);
    EXPECT_EQ(text(spin), "12345");
}

TEST_F(SpinButton, EditingKeysMoveTheCaretAndDeleteWhereItStands) {
    setLimits(spin, 0, 99999);
    WinSetFocus(HWND_DESKTOP, spin);
    WinSendMsg(spin, SPBM_SETTEXTLIMIT, MPFROMSHORT(5), 0);
    // No value was set, so the caption is still shown when the focus arrives. The focus selects it
    // and the first digit replaces it.
    script("type 123\nkey Left Left BackSpace\ntype 9\nkey End BackSpace Home Delete Right\ntype 7");
    pump();
    // 123 -> caret before 2 -> 23 -> 923 -> 92 -> 2 -> 27
    EXPECT_EQ(text(spin), "27");
    WinSetFocus(HWND_DESKTOP, parent);
    EXPECT_EQ(value(spin), 27) << "losing the focus takes valid text over";
}

TEST_F(SpinButton, ReadOnlyFieldSpinsButTakesNoTyping) {
    HWND h = make(WS_VISIBLE | SPBS_NUMERICONLY | SPBS_READONLY);
    setLimits(h, 0, 255);
    setValue(h, 12);
    WinSetFocus(HWND_DESKTOP, h);
    // Of these keys only Up may have an effect, which turns 12 into 13.
    script("type 9\nkey BackSpace Delete Up");
    pump();
    EXPECT_EQ(text(h), "13");
    EXPECT_EQ(value(h), 13);
}

TEST_F(SpinButton, LosingTheFocusTakesValidTextOverAndRestoresInvalidText) {
    setLimits(spin, 0, 255);
    setValue(spin, 5);
    WinSetFocus(HWND_DESKTOP, spin);
    // Cleared after the focus was set, so SPBN_SETFOCUS is not in the list. The change from taking
    // the value over is reported before SPBN_KILLFOCUS.
    received().clear();
    script("type 77");
    pump();
    WinSetFocus(HWND_DESKTOP, parent);
    EXPECT_EQ(value(spin), 77);
    EXPECT_EQ(text(spin), "77");
    EXPECT_TRUE(notifications(spin, {SPBN_CHANGE, SPBN_CHANGE, SPBN_CHANGE, SPBN_KILLFOCUS}))
        << "each typed digit, then the value taken over";

    WinSetFocus(HWND_DESKTOP, spin);
    // 999 is no longer than 255, so it can be typed, but it is out of range. Leaving therefore
    // brings back 77.
    script("type 999");
    pump();
    EXPECT_EQ(text(spin), "999") << "invalid text stays shown while the user types";
    WinSetFocus(HWND_DESKTOP, parent);
    EXPECT_EQ(value(spin), 77);
    EXPECT_EQ(text(spin), "77");

    // A spin starts from what was typed when it is valid.
    WinSetFocus(HWND_DESKTOP, spin);
    // The result 41 shows that the typed 40 was taken over first. A spin from the stored 77 would
    // have given 78.
    script("type 40\nkey Up");
    pump();
    EXPECT_EQ(value(spin), 41);
    EXPECT_EQ(text(spin), "41");
}

// A random walk over every key the field takes, on limits 0..10: whatever the order, the value
// never leaves the limits, and once the text is taken over it shows the value.
TEST_F(SpinButton, NoSequenceOfKeysMovesTheValueOutOfItsLimits) {
    setLimits(spin, 0, 10);
    setValue(spin, 5);
    WinSetFocus(HWND_DESKTOP, spin);
    // The fixed seed makes each run draw the same numbers, so a failure at some step can be
    // repeated.
    std::mt19937 random(20240611);
    struct Key {
        USHORT vk;
        char ch;
    } keys[] = {{VK_UP, 0},   {VK_DOWN, 0}, {VK_PAGEUP, 0}, {VK_PAGEDOWN, 0},  {VK_LEFT, 0}, {VK_RIGHT, 0},
                {VK_HOME, 0}, {VK_END, 0},  {VK_DELETE, 0}, {VK_BACKSPACE, 8}, {0, '0'},     {0, '1'},
                {0, '5'},     {0, '9'},     {0, '-'},       {0, 'x'},          {0, '1'},     {0, '0'}};
    for (int step = 0; step < 3000; ++step) {
        // There are 18 keys, so 0 to 17 pick a key, 18 is a trip of the focus to the parent and
        // back, and 19 is a query that takes the text over. A key added to the table shifts the
        // last two along by itself. 0 and 1 are in the table twice and are drawn twice as often as
        // the other characters.
        const int pick = (int)(random() % (sizeof keys / sizeof keys[0] + 2));
        if (pick == sizeof keys / sizeof keys[0]) {
            WinSetFocus(HWND_DESKTOP, parent);  // leaving takes the text over or restores it
            EXPECT_EQ(text(spin), std::to_string(value(spin))) << "step " << step;
            WinSetFocus(HWND_DESKTOP, spin);
        } else if (pick == sizeof keys / sizeof keys[0] + 1) {
            LONG v = -1;
            query(spin, SPBQ_UPDATEIFVALID, &v);
            EXPECT_EQ(text(spin), std::to_string(v)) << "step " << step;
        } else if (keys[pick].vk) {
            sendKey(spin, keys[pick].vk, (USHORT)keys[pick].ch, 1 + (int)(random() % 3));
        } else {
            sendChar(spin, keys[pick].ch);
        }
        // value() leaves typed text alone, so this check does not disturb the walk. A query that
        // took the text over would end every half-typed number after one step.
        const LONG v = value(spin);
        ASSERT_GE(v, 0) << "step " << step;
        ASSERT_LE(v, 10) << "step " << step;
        // The longest limit, 10, has two characters, so no order of keys may leave a longer text.
        ASSERT_LE(text(spin).size(), 2u) << "step " << step;
    }
}

// --- the dialog's side ---------------------------------------------------------------------------

TEST_F(SpinButton, LeavesTheDialogKeysToItsOwnerAndKeepsItsOwn) {
    struct Case {
        USHORT vk;
        USHORT ch;
        bool toOwner;
    } cases[] = {
        {VK_TAB, 9, true},    {VK_BACKTAB, 9, true}, {VK_NEWLINE, 13, true},   {VK_ESC, 27, true},
        {VK_F1, 0, true},     {VK_UP, 0, false},     {VK_DOWN, 0, false},      {VK_LEFT, 0, false},
        {VK_RIGHT, 0, false}, {VK_HOME, 0, false},   {VK_BACKSPACE, 8, false}, {VK_SPACE, ' ', false},
    };
    for (const Case& c : cases) {
        received().clear();
        sendKey(spin, c.vk, c.ch);
        // A key that is passed on counts twice, for its press and its release. Space is kept
        // although the field cannot show it.
        EXPECT_EQ(receivedOnly(WM_CHAR).size(), c.toOwner ? 2u : 0u) << "virtual key " << c.vk;
    }
    received().clear();
    // Only the press is sent here, hence one message at the owner and not two.
    WinSendMsg(spin, WM_CHAR, MPFROMSH2CH(KC_CHAR | KC_ALT, 1, 0), MPFROM2SHORT('o', 0));
    EXPECT_EQ(receivedOnly(WM_CHAR).size(), 1u) << "Alt+letter is a dialog mnemonic";

    EXPECT_EQ(LONGFROMMR(WinSendMsg(spin, WM_QUERYDLGCODE, 0, 0)), (ULONG)(DLGC_SPINBUTTON | DLGC_ENTRYFIELD));
    EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(spin, WM_MATCHMNEMONIC, MPFROMSHORT('m'), 0)));
}

TEST_F(SpinButton, WindowTextIsTheShownTextAndTheValueCanBeReadAsText) {
    setLimits(spin, 0, 255);
    setValue(spin, 255);
    EXPECT_EQ(WinQueryWindowTextLength(spin), 3);
    // Room for two characters and the closing zero, so 255 is cut to 25 and the returned count
    // leaves the zero out.
    char small[3];
    EXPECT_EQ(WinQueryWindowText(spin, sizeof small, small), 2);
    EXPECT_STREQ(small, "25");

    char buf[8] = "xxxxxxx";
    // A size other than 0 in the low word asks for the value as text. With 0, as in value() and
    // query(), a LONG is written instead. The size counts the closing zero, so 2 leaves room for
    // one digit.
    WinSendMsg(spin, SPBM_QUERYVALUE, buf, MPFROM2SHORT(sizeof buf, SPBQ_UPDATEIFVALID));
    EXPECT_STREQ(buf, "255");
    WinSendMsg(spin, SPBM_QUERYVALUE, buf, MPFROM2SHORT(2, SPBQ_UPDATEIFVALID));
    EXPECT_STREQ(buf, "2");

    WinSetWindowText(spin, "17");
    EXPECT_EQ(value(spin), 17) << "set text that is a valid value is taken at once";
    // Text that is no value is shown but leaves the 17 in place. The query then puts 17 back as
    // text.
    WinSetWindowText(spin, "oops");
    EXPECT_EQ(text(spin), "oops");
    LONG v = -1;
    EXPECT_FALSE(query(spin, SPBQ_UPDATEIFVALID, &v));
    EXPECT_EQ(v, 17);
    EXPECT_EQ(text(spin), "17");
}

TEST_F(SpinButton, AnArrayOfStringsIsSpunThroughByIndex) {
    HWND h = make(WS_VISIBLE | SPBS_ALLCHARACTERS);
    const char* const items[] = {"Low", "Mid", "High"};
    // Unlike new number limits, an array replaces the caption at once. The value becomes an index,
    // so three strings give the limits 0..2.
    WinSendMsg(h, SPBM_SETARRAY, (MPARAM)items, MPFROMSHORT(3));
    EXPECT_EQ(text(h), "Low");
    LONG upper = -1, lower = -1;
    WinSendMsg(h, SPBM_QUERYLIMITS, &upper, &lower);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 2);
    sendKey(h, VK_UP);
    EXPECT_EQ(text(h), "Mid");
    // A page from index 1 would go past the end and stops at 2, High. Only the next step, from the
    // limit itself, wraps to Low.
    sendKey(h, VK_PAGEUP);
    sendKey(h, VK_UP);
    EXPECT_EQ(text(h), "Low") << "wraps like numbers";

    WinSetFocus(HWND_DESKTOP, h);
    // Typed text is matched to an item without regard to case, and the item's own spelling then
    // replaces it.
    for (char c : std::string("high")) sendChar(h, c);
    LONG v = -1;
    EXPECT_TRUE(query(h, SPBQ_UPDATEIFVALID, &v));
    EXPECT_EQ(v, 2);
    EXPECT_EQ(text(h), "High");
}

// In a dialog, as the program uses it: Tab leaves a field whose text is out of range with its
// last value, tabbing in selects the whole text, Up and Down spin rather than move the focus.
MRESULT EXPENTRY SpinDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) {
        for (USHORT id : {341, 351}) {
            // The limits go first, because a value is clamped to the limits in force when it is
            // set.
            WinSendDlgItemMsg(hwnd, id, SPBM_SETLIMITS, MPFROMLONG(255), MPFROMLONG(0));
            WinSendDlgItemMsg(hwnd, id, SPBM_SETCURRENTVALUE, MPFROMLONG(5), 0);
        }
        // Returning 0 tells the dialog manager that the focus was not set here, so it goes to the
        // first field, which the test relies on.
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(SpinButton, InADialogTabMovesBetweenFieldsAndArrowKeysSpin) {
    const DLGTITEM items[] = {
        {WC_FRAME, "Spin", FS_DLGBORDER, 20, 20, 120, 60, 300, FCF_TITLEBAR | FCF_DLGBORDER, nullptr},
        {WC_SPINBUTTON, "Max Birth Tries", WS_VISIBLE | kDialogStyle, 10, 30, 30, 9, 341, 0, nullptr},
        {WC_SPINBUTTON, "Create Error Dialogs", WS_VISIBLE | kDialogStyle, 10, 10, 30, 9, 351, 0, nullptr},
    };
    // The count covers the frame entry as well as the two fields and must match the array.
    const DLGTEMPLATE tmpl{0, 3, items};
    HWND dlg = pm::dialogFromTemplate(HWND_DESKTOP, parent, SpinDlgProc, &tmpl, nullptr);
    ASSERT_TRUE(dlg);
    WinShowWindow(dlg, TRUE);
    HWND first = WinWindowFromID(dlg, 341), second = WinWindowFromID(dlg, 351);
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), first);
    EXPECT_EQ(text(first), "5");

    // After the Tab the second field goes from 5 to 6, 7 and back to 6. Had an arrow key moved the
    // focus, the two checks on that field would fail.
    script("type 300\nkey Tab Up Up Down");
    pump();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), second);
    EXPECT_EQ(text(first), "5") << "300 is beyond the limit: the last value comes back";
    EXPECT_EQ(value(second), 6);

    // Without the selection the digits would join the old 5 as 425 or 542. Both are above 255, and
    // the value would have stayed 5.
    script("key shift+Tab\ntype 42\nkey Tab");
    pump();
    EXPECT_EQ(value(first), 42) << "tabbed in, the typed digits replaced the whole text";
    WinDestroyWindow(dlg);
}

// --- the look ------------------------------------------------------------------------------------

TEST_F(SpinButton, SunkenWhiteFieldBesideRaisedArrowsThatSinkWhilePressed) {
    setLimits(spin, 0, 255);
    setValue(spin, 5);
    settle();
    const pm::SpinButtonLayout l = layout();
    using namespace pm::look;
    // The field: dark top and left edge, light bottom and right, white inside.
    EXPECT_EQ(at(spin, 0, kCy - 1), kShadow);
    EXPECT_EQ(at(spin, 0, kCy / 2), kShadow);
    EXPECT_EQ(at(spin, l.field.xRight - 1, 0), kLight);
    EXPECT_EQ(at(spin, l.field.xRight - 1, kCy / 2), kLight);
    EXPECT_EQ(at(spin, 3, 3), kWindow);
    EXPECT_EQ(at(spin, 3, kCy - 3), kWindow);
    // One pixel to the left and one to the right of the window, where the owner's grey must still
    // show.
    EXPECT_EQ(at(spin, -1, kCy / 2), kFace) << "nothing is drawn outside the window";
    EXPECT_EQ(at(spin, kCx, kCy / 2), kFace);
    EXPECT_TRUE(rectHas(spin, RECTL{1, 1, l.field.xRight - 1, kCy - 1}, kWindowText)) << "the value's digits";

    // Raised arrows: light upper left, dark lower right, a black triangle on the face.
    for (const RECTL& r : {l.up, l.down}) {
        EXPECT_EQ(at(spin, r.xLeft, r.yTop - 1), kLight);
        EXPECT_EQ(at(spin, r.xRight - 1, r.yBottom), kShadow);
        EXPECT_EQ(at(spin, r.xLeft + 1, r.yBottom + 1), kFace);
        EXPECT_TRUE(rectHas(spin, r, kDark));
    }

    const POINTL up = centre(l.up);
    // The press is sent alone, because a script click would release the button before the sunken
    // arrow could be looked at. The release follows once the pixels have been read.
    WinSendMsg(spin, WM_BUTTON1DOWN, MPFROM2SHORT(up.x, up.y), 0);
    settle();
    EXPECT_EQ(at(spin, l.up.xLeft, l.up.yTop - 1), kShadow) << "pressed: sunken";
    EXPECT_EQ(at(spin, l.up.xRight - 1, l.up.yBottom), kLight);
    EXPECT_EQ(at(spin, l.down.xLeft, l.down.yTop - 1), kLight) << "the other arrow stays raised";
    WinSendMsg(spin, WM_BUTTON1UP, MPFROM2SHORT(up.x, up.y), 0);
    settle();
    EXPECT_EQ(at(spin, l.up.xLeft, l.up.yTop - 1), kLight);

    // Disabled: grey digits and arrows, nothing black left.
    WinEnableWindow(spin, FALSE);
    settle();
    EXPECT_FALSE(rectHas(spin, RECTL{0, 0, kCx, kCy}, kDark));
    EXPECT_TRUE(rectHas(spin, RECTL{1, 1, l.field.xRight - 1, kCy - 1}, kDisabledText));
}

TEST_F(SpinButton, FocusHighlightsTheWholeTextUntilTheCaretIsPlaced) {
    setLimits(spin, 0, 255);
    setValue(spin, 123);
    // Leaves out the outermost pixel on each side, so the edge colours cannot be mistaken for text
    // or highlight.
    const RECTL inside{1, 1, layout().field.xRight - 1, kCy - 1};
    settle();
    EXPECT_FALSE(rectHas(spin, inside, pm::look::kMenuHilite));
    WinSetFocus(HWND_DESKTOP, spin);
    settle();
    EXPECT_TRUE(rectHas(spin, inside, pm::look::kMenuHilite)) << "tabbed in: all selected";
    EXPECT_TRUE(rectHas(spin, inside, pm::look::kMenuHiliteText));
    // End drops the selection and puts the caret behind the last digit.
    sendKey(spin, VK_END);
    settle();
    EXPECT_FALSE(rectHas(spin, inside, pm::look::kMenuHilite));
    // The caret: a dark line at the end of the right-justified text, rows of it above and below
    // where the digits end.
    const LONG right = layout().field.xRight - 1 - 2;
    LONG caretRows = 0;
    for (LONG y = inside.yBottom; y < inside.yTop; ++y)
        if (at(spin, right, y) == pm::look::kWindowText) ++caretRows;
    // At least 12 of the 16 rows looked at must be dark. The count of 0 after the focus has left
    // shows that no digit reaches this column, so these rows belong to the caret.
    EXPECT_GE(caretRows, kCy - 6);
    WinSetFocus(HWND_DESKTOP, parent);
    settle();
    caretRows = 0;
    for (LONG y = inside.yBottom; y < inside.yTop; ++y)
        if (at(spin, right, y) == pm::look::kWindowText) ++caretRows;
    EXPECT_EQ(caretRows, 0) << "no caret without the focus";
}

TEST_F(SpinButton, NoBorderStyleAndForegroundColourChangeTheField) {
    HWND plain = make(WS_VISIBLE | SPBS_NUMERICONLY | SPBS_NOBORDER);
    setValue(plain, 88);
    HWND red = make(WS_VISIBLE | SPBS_NUMERICONLY);
    ULONG rgb = 0xFF0000;
    WinSetPresParam(red, PP_FOREGROUNDCOLOR, sizeof rgb, &rgb);
    setValue(red, 88);
    settle();
    const RECTL field = layout().field;
    // With a border these same two points have the shadow and the light colour.
    EXPECT_EQ(at(plain, 0, kCy - 1), pm::look::kWindow) << "no edge";
    EXPECT_EQ(at(plain, field.xRight - 1, 0), pm::look::kWindow);
    EXPECT_TRUE(rectHas(red, field, 0xFF0000));
    EXPECT_FALSE(rectHas(red, field, pm::look::kWindowText));
}

TEST_F(SpinButton, JustificationStylesPlaceTheText) {
    struct Case {
        ULONG style;
        LONG minLeft, maxLeft;  // where the leftmost dark pixel may be, in window x
    } cases[] = {
        {SPBS_JUSTLEFT, 1, 6},
        {SPBS_JUSTDEFAULT, 1, 6},
        {SPBS_JUSTCENTER, 36, 46},
        {SPBS_JUSTRIGHT, 70, 82},
    };
    // The controls are 100 wide so that the ranges for left, centre and right lie well apart.
    for (const Case& c : cases) {
        HWND h = make(WS_VISIBLE | SPBS_NUMERICONLY | c.style, 100, kCy);
        setValue(h, 8);
        settle();
        // Columns are searched from the left, so the first hit is the leftmost pixel. If nothing
        // is found, -1 stays and fails the check against minLeft.
        LONG leftmost = -1;
        for (LONG x = 0; x < 100 && leftmost < 0; ++x)
            for (LONG y = 1; y < kCy - 1; ++y)
                if (at(h, x, y) == pm::look::kWindowText) {
                    leftmost = x;
                    break;
                }
        EXPECT_GE(leftmost, c.minLeft) << "style " << c.style;
        EXPECT_LE(leftmost, c.maxLeft) << "style " << c.style;
        WinDestroyWindow(h);
    }
}

TEST_F(SpinButton, LayoutKeepsTheArrowsInsideTheWindowAndStacked) {
    for (LONG cx : {8L, 20L, 52L, 200L})
        for (LONG cy : {6L, 9L, 18L, 40L}) {
            const pm::SpinButtonLayout l = pm::spinButtonLayout(cx, cy);
            EXPECT_EQ(l.up.xRight, cx);
            EXPECT_EQ(l.down.xRight, cx);
            EXPECT_EQ(l.up.yTop, cy);
            EXPECT_EQ(l.down.yBottom, 0);
            // The top edge is exclusive, so equal numbers mean that the arrows meet with no gap
            // and no shared row.
            EXPECT_EQ(l.up.yBottom, l.down.yTop);
            EXPECT_EQ(l.field.xRight, l.up.xLeft);
            // In a window 8 wide the field must keep 4, so the arrow column has to be narrower
            // there than the 14 it has at the dialog's size.
            EXPECT_GE(l.field.xRight - l.field.xLeft, cx / 2) << cx << "x" << cy;
            // With an odd height the spare row goes to the upper arrow: of 9 rows it gets at least
            // 5.
            EXPECT_GE(l.up.yTop - l.up.yBottom, l.down.yTop - l.down.yBottom);
        }
    const pm::SpinButtonLayout dialogSize = pm::spinButtonLayout(kCx, kCy);
    EXPECT_EQ(dialogSize.up.xRight - dialogSize.up.xLeft, 14);
}

}  // namespace
