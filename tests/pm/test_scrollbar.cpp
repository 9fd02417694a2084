// The scroll bar: what its owner is told for clicks, drags and keys, how it clamps what it is
// set to, and where its thumb lands on the screen.
#include "tests/support/session.h"

#include <ostream>
#include <utility>

#include "controls/controls.h"

using namespace pmtest;

namespace {

// What the owner heard, and whether the bar held the mouse at that moment.
struct Note {
    // WM_VSCROLL or WM_HSCROLL. Together with the id it shows which of the two bars spoke, so a
    // message of the wrong kind fails the comparison.
    ULONG msg;
    USHORT id;
    int pos;
    USHORT cmd;
    // Sampled while the owner handles the message. The tests expect true for commands sent during
    // a mouse press and false for SB_ENDSCROLL, so the bar has to release the mouse before it
    // sends that last one.
    bool captured;
    bool operator==(const Note& o) const {
        return msg == o.msg && id == o.id && pos == o.pos && cmd == o.cmd && captured == o.captured;
    }
};

// Lets a failed EXPECT_EQ print the notes readably instead of as raw bytes. It has to stay in the
// same namespace as Note for the test library to find it.
std::ostream& operator<<(std::ostream& out, const Note& n) {
    return out << (n.msg == WM_VSCROLL   ? "V"
                   : n.msg == WM_HSCROLL ? "H"
                                         : "?")
               << " id " << n.id << " cmd " << n.cmd << " pos " << n.pos << (n.captured ? " captured" : "");
}

// Global because the window procedure is a plain function without access to the fixture. SetUp
// clears it, and tests with several cases clear it again before each one.
std::vector<Note> notes;
std::vector<USHORT> charsAtOwner;  // virtual keys of the WM_CHARs that reached the owner
// How the owner answers: not at all, or like a viewer that moves the bar to where it scrolled.
bool ownerFollows = false;
// When set, the owner destroys the bar that tells it this command.
USHORT destroyOnCommand = 0;
// Differs from both TRUE and FALSE, so a test can tell that the owner's own answer came back
// through the bar.
const MRESULT kOwnerCharResult = MRFROMSHORT(42);

// Window procedure of the bars' owner. It logs each scroll message first and only then acts on the
// two switches above, so a note holds the state from before the owner moved or destroyed anything.
MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_VSCROLL || msg == WM_HSCROLL) {
        // mp1 carries the bar's id; mp2 carries the position in its low word and the command in
        // its high word.
        const USHORT id = SHORT1FROMMP(mp1), cmd = SHORT2FROMMP(mp2);
        const int pos = SHORT1FROMMP(mp2);
        HWND bar = WinWindowFromID(hwnd, id);
        // The test for a nonzero bar matters: when no child has this id and nobody holds the
        // mouse, both sides of the comparison are 0 and would count as captured.
        notes.push_back(Note{msg, id, pos, cmd, WinQueryCapture(HWND_DESKTOP) == bar && bar != 0});
        if (ownerFollows) {
            // Slider commands and SB_ENDSCROLL leave this at the reported position, so the bar is
            // set to exactly what it said. Line and page commands step from it: SB_PAGEUP at 51
            // sets 41.
            int to = pos;
            if (cmd == SB_LINEUP) to = pos - 1;
            if (cmd == SB_LINEDOWN) to = pos + 1;
            if (cmd == SB_PAGEUP) to = pos - 10;
            if (cmd == SB_PAGEDOWN) to = pos + 10;
            WinSendMsg(bar, SBM_SETPOS, MPFROMSHORT(to), 0);
        }
        // The bar is still inside its WinSendMsg when this runs, so its code resumes with its
        // window gone. The default of 0 matches no scroll command.
        if (cmd == destroyOnCommand) WinDestroyWindow(bar);
        return 0;
    }
    if (msg == WM_CHAR) {
        charsAtOwner.push_back(SHORT2FROMMP(mp2));
        return kOwnerCharResult;
    }
    return ErasingWndProc(hwnd, msg, mp1, mp2);
}

// Both bars are 200 pixels long and the usual thickness; their arrows are square, so the
// track runs from 17 to 183 along either bar.
constexpr LONG kLength = 200;
constexpr LONG kThick = 17;  // at scale 1, as the tests run
// The end is exclusive: track pixels are 17 to 182, 166 in all, and 183 already belongs to the
// down or right arrow.
constexpr LONG kTrackStart = kThick, kTrackEnd = kLength - kThick;
constexpr USHORT kVertId = 11, kHorzId = 12;

using Span = std::pair<LONG, LONG>;  // start along the bar, length

// Fixture with one vertical and one horizontal bar under a common owner. Its helpers measure from
// the bar's up or left end, so the same numbers serve both directions although window coordinates
// run upwards from the bottom.
class ScrollBar : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        // Must come before the bars are created, since WinCreateWindow needs the class to exist.
        pm::registerScrollBarClass();
        // These globals outlive a single test, so anything left by the previous one would show up
        // in the next.
        notes.clear();
        charsAtOwner.clear();
        ownerFollows = false;
        destroyOnCommand = 0;
        WinRegisterClass(hab, "SBOWNER", OwnerProc, 0, 0);
        owner = WinCreateWindow(HWND_DESKTOP, "SBOWNER", "", WS_VISIBLE, 100, 100, 400, 300, 0, HWND_TOP, 1, nullptr,
                                nullptr);
        // The owner is passed both as parent and as owner: the first lets WinWindowFromID find the
        // bar by its id, the second makes it the receiver of the notifications.
        vert = WinCreateWindow(owner, WC_SCROLLBAR, "", WS_VISIBLE | SBS_VERT, 10, 10, kThick, kLength, owner, HWND_TOP,
                               kVertId, nullptr, nullptr);
        horz = WinCreateWindow(owner, WC_SCROLLBAR, "", WS_VISIBLE | SBS_HORZ, 50, 10, kLength, kThick, owner, HWND_TOP,
                               kHorzId, nullptr, nullptr);
        ASSERT_TRUE(owner && vert && horz);
        WinUpdateWindow(owner);
    }

    HWND bar(bool vertical) const { return vertical ? vert : horz; }
    // Tests SBS_VERT because SBS_HORZ is 0 and has no bit of its own to look for.
    static bool isVertical(HWND h) { return WinQueryWindowULong(h, QWL_STYLE) & SBS_VERT; }

    // A point `along` pixels from the bar's up/left end, across its middle, as mouse mp1.
    static MPARAM at(HWND h, LONG along) {
        // Window y grows upwards, so the distance from the top is turned round: 4 pixels along
        // becomes y 195. Distances past either end are allowed, and 300 gives y -101, as in a drag
        // that leaves the bar.
        if (isVertical(h)) return MPFROM2SHORT(kThick / 2, kLength - 1 - along);
        return MPFROM2SHORT(along, kThick / 2);
    }
    static void setBar(HWND h, int pos, int first, int last) {
        WinSendMsg(h, SBM_SETSCROLLBAR, MPFROMSHORT(pos), MPFROM2SHORT(first, last));
    }
    // Reads the low word as unsigned, so a position such as 40000 comes back as 40000 and not as a
    // negative number.
    static int queryPos(HWND h) { return SHORT1FROMMR(WinSendMsg(h, SBM_QUERYPOS, 0, 0)); }

    // The screen pixel `along` pixels from the bar's up/left end and `across` from its top/left side.
    static uint32_t barPixel(HWND h, LONG along, LONG across) {
        // The origin is the bar's bottom left corner with y upwards, hence the subtraction
        // wherever a distance is counted from the top. The length and thickness are the fixture's
        // constants, so this does not fit a resized bar.
        POINTL o = pm::screenOrigin(pm::windowFromHandle(h));
        if (isVertical(h)) return pixel(o.x + across, o.y + kLength - 1 - along);
        return pixel(o.x + along, o.y + kThick - 1 - across);
    }

    // Where the thumb lies along the track, read off the screen: the run of the thumb's own
    // colours across the middle of the bar. {0, 0} when there is none.
    static Span thumbSpan(HWND h) {
        LONG first = -1, last = -1;
        // Only the track is scanned, because the arrow buttons are drawn with the same colours and
        // would be taken for part of the thumb.
        for (LONG a = kTrackStart; a < kTrackEnd; ++a) {
            uint32_t c = barPixel(h, a, kThick / 2);
            // The thumb's ends are drawn in the light and shadow colours and its body in the face
            // colour. All three must count or the span comes out short. A gap between first and
            // last would go unnoticed.
            if (c == pm::look::kFace || c == pm::look::kLight || c == pm::look::kShadow) {
                if (first < 0) first = a;
                last = a;
            }
        }
        if (first < 0) return {0, 0};
        // last is inclusive, so a thumb on pixels 17 to 33 gives {17, 17}.
        return {first, last + 1 - first};
    }

    // The colours inside an arrow button, its one-pixel border left out.
    static bool arrowHas(HWND h, bool upLeft, uint32_t rgb) {
        const LONG from = upLeft ? 0 : kLength - kThick;
        // The border is skipped because its shaded edges use kShadow, the same colour as a greyed
        // arrow, and would match whatever the arrow looks like.
        for (LONG a = from + 1; a < from + kThick - 1; ++a)
            for (LONG c = 1; c < kThick - 1; ++c)
                if (barPixel(h, a, c) == rgb) return true;
        return false;
    }

    HWND owner = 0, vert = 0, horz = 0;
};

// Builds the expected note; message and id both follow from the direction, so a case needs to
// state only the command, the position and the capture.
Note note(bool vertical, USHORT cmd, int pos, bool captured) {
    return Note{(ULONG)(vertical ? WM_VSCROLL : WM_HSCROLL), vertical ? kVertId : kHorzId, pos, cmd, captured};
}

// --- mouse -------------------------------------------------------------------------------------

TEST_F(ScrollBar, ArrowsAndPageAreasReportTheirCommandAndLeaveThePositionToTheOwner) {
    // Range 0..100 at 50: the square thumb stands at 92..109 along the bar.
    struct Case {
        bool vertical;
        ULONG press;
        // The values sit on both sides of each border: 16 and 17 between arrow and track, 91 just
        // before the thumb, 109 just after it, 182 and 183 at the other arrow. The thumb starts at
        // 92 because 50/100 of its 149 pixels of travel is 74.5, rounded to 75, plus 17.
        LONG along;
        USHORT cmd;
    } cases[] = {
        {true, WM_BUTTON1DOWN, 4, SB_LINEUP},         {true, WM_BUTTON1DOWN, 16, SB_LINEUP},
        {true, WM_BUTTON1DOWN, 17, SB_PAGEUP},        {true, WM_BUTTON1DOWN, 91, SB_PAGEUP},
        {true, WM_BUTTON1DOWN, 109, SB_PAGEDOWN},     {true, WM_BUTTON1DOWN, 182, SB_PAGEDOWN},
        {true, WM_BUTTON1DOWN, 183, SB_LINEDOWN},     {true, WM_BUTTON1DOWN, 199, SB_LINEDOWN},
        {true, WM_BUTTON1DBLCLK, 195, SB_LINEDOWN},   {false, WM_BUTTON1DOWN, 4, SB_LINELEFT},
        {false, WM_BUTTON1DOWN, 50, SB_PAGELEFT},     {false, WM_BUTTON1DOWN, 150, SB_PAGERIGHT},
        {false, WM_BUTTON1DBLCLK, 195, SB_LINERIGHT},
    };
    for (const Case& c : cases) {
        HWND h = bar(c.vertical);
        setBar(h, 50, 0, 100);
        notes.clear();
        WinSendMsg(h, c.press, at(h, c.along), 0);
        EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), h) << "the press holds the mouse until the release";
        WinSendMsg(h, WM_BUTTON1UP, at(h, c.along), 0);
        // Exactly two notes: one command at the press and one end at the release. Both say 50,
        // since this owner never moves the bar.
        const std::vector<Note> expected{note(c.vertical, c.cmd, 50, true), note(c.vertical, SB_ENDSCROLL, 50, false)};
        EXPECT_EQ(notes, expected) << (c.vertical ? "vertical" : "horizontal") << " at " << c.along;
        EXPECT_EQ(queryPos(h), 50);
        EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
    }
}

TEST_F(ScrollBar, OwnerThatMovesTheBarIsToldTheNewPositionAtTheEnd) {
    ownerFollows = true;
    setBar(vert, 50, 0, 100);
    // Pixel 190 is in the down arrow, so the owner sets 51, and SB_ENDSCROLL must read the
    // position anew to report it. Pixel 20 below is track above the thumb, a page up from 51 to
    // 41.
    WinSendMsg(vert, WM_BUTTON1DOWN, at(vert, 190), 0);
    WinSendMsg(vert, WM_BUTTON1UP, at(vert, 190), 0);
    WinSendMsg(vert, WM_BUTTON1DOWN, at(vert, 20), 0);
    WinSendMsg(vert, WM_BUTTON1UP, at(vert, 20), 0);
    EXPECT_EQ(notes, (std::vector<Note>{note(true, SB_LINEDOWN, 50, true), note(true, SB_ENDSCROLL, 51, false),
                                        note(true, SB_PAGEUP, 51, true), note(true, SB_ENDSCROLL, 41, false)}));
}

TEST_F(ScrollBar, DraggedThumbReportsEachNewPositionThenTheFinalOne) {
    // The thumb (92..109) is taken 8 pixels below its top; it can travel 149 pixels for 0..100.
    struct Step {
        // The steps form one continuous drag and depend on their order. Pixel 62 (8 + 17 + 37)
        // puts the thumb 37 pixels down its travel, and 37 * 100 / 149 is 24.8, reported as 25.
        // SB_ENDSCROLL then carries the bar's own position, still 50.
        ULONG msg;
        LONG along;
        std::vector<Note> expect;
    } steps[] = {
        {WM_BUTTON1DOWN, 100, {}},
        {WM_MOUSEMOVE, 100, {}},                                       // no movement, nothing to say
        {WM_MOUSEMOVE, 300, {note(true, SB_SLIDERTRACK, 100, true)}},  // beyond the end: the last
        {WM_MOUSEMOVE, 320, {}},                                       // still the last
        {WM_MOUSEMOVE, -80, {note(true, SB_SLIDERTRACK, 0, true)}},    // beyond the top: the first
        {WM_MOUSEMOVE, 8 + 17 + 149 / 4, {note(true, SB_SLIDERTRACK, 25, true)}},
        {WM_BUTTON1UP,
         8 + 17 + 149 / 4,
         {note(true, SB_SLIDERPOSITION, 25, true), note(true, SB_ENDSCROLL, 50, false)}},
    };
    setBar(vert, 50, 0, 100);
    for (const Step& s : steps) {
        notes.clear();
        WinSendMsg(vert, s.msg, at(vert, s.along), 0);
        EXPECT_EQ(notes, s.expect) << "message " << s.msg << " at " << s.along;
    }
    EXPECT_EQ(queryPos(vert), 50) << "the owner did not move the bar";
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
}

TEST_F(ScrollBar, DraggedThumbFollowsThePointerOnTheScreen) {
    setBar(horz, 0, 0, 100);
    WinUpdateWindow(horz);
    EXPECT_EQ(thumbSpan(horz), Span(kTrackStart, kThick));
    WinSendMsg(horz, WM_BUTTON1DOWN, at(horz, kTrackStart + 3), 0);
    // The thumb was taken 3 pixels from its start, and that offset must be kept, so 40 pixels of
    // pointer movement shift it by exactly 40. The owner does not set the position yet; the thumb
    // moves on the drag alone.
    WinSendMsg(horz, WM_MOUSEMOVE, at(horz, kTrackStart + 3 + 40), 0);
    WinUpdateWindow(horz);
    EXPECT_EQ(thumbSpan(horz), Span(kTrackStart + 40, kThick));
    // Far beyond the right end the thumb stops against the arrow, at 183 - 17 = 166.
    WinSendMsg(horz, WM_MOUSEMOVE, at(horz, 500), 0);
    WinUpdateWindow(horz);
    EXPECT_EQ(thumbSpan(horz), Span(kTrackEnd - kThick, kThick));
    // A viewer sets the position it scrolled to; the released thumb stays there.
    ownerFollows = true;
    // The release reports position 100 and the owner sets it from inside that message.
    WinSendMsg(horz, WM_BUTTON1UP, at(horz, 500), 0);
    WinUpdateWindow(horz);
    EXPECT_EQ(queryPos(horz), 100);
    EXPECT_EQ(thumbSpan(horz), Span(kTrackEnd - kThick, kThick));
}

TEST_F(ScrollBar, PressedArrowLooksSunkenUntilReleased) {
    setBar(vert, 50, 0, 100);
    WinUpdateWindow(vert);
    // The top row of the up arrow: white when raised, dark grey when pushed in.
    EXPECT_EQ(barPixel(vert, 0, kThick / 2), pm::look::kLight);
    EXPECT_EQ(barPixel(vert, kThick - 1, kThick / 2), pm::look::kShadow);
    WinSendMsg(vert, WM_BUTTON1DOWN, at(vert, 5), 0);
    WinUpdateWindow(vert);
    // Light and shadow change places when the button is pushed in, so the top and bottom rows are
    // both checked.
    EXPECT_EQ(barPixel(vert, 0, kThick / 2), pm::look::kShadow);
    EXPECT_EQ(barPixel(vert, kThick - 1, kThick / 2), pm::look::kLight);
    EXPECT_EQ(barPixel(vert, kLength - 1, kThick / 2), pm::look::kShadow) << "the other arrow stays raised";
    WinSendMsg(vert, WM_BUTTON1UP, at(vert, 5), 0);
    WinUpdateWindow(vert);
    EXPECT_EQ(barPixel(vert, 0, kThick / 2), pm::look::kLight);
}

TEST_F(ScrollBar, RealClickOnTheScreenScrollsOnceAndEnds) {
    setBar(vert, 3, 0, 9);
    settle();
    POINTL p{kThick / 2, 5};  // in the down arrow
    WinMapWindowPoints(vert, HWND_DESKTOP, &p, 1);
    // The script counts y from the top of a 768-row screen, while the mapped point counts from the
    // bottom. The point here is (118, 115), so the click goes to y 652.
    script("click " + std::to_string(p.x) + " " + std::to_string(767 - p.y));
    pump();
    EXPECT_EQ(notes, (std::vector<Note>{note(true, SB_LINEDOWN, 3, true), note(true, SB_ENDSCROLL, 3, false)}));
}

TEST_F(ScrollBar, FrameScrollBarReportsToTheClient) {
    // Static so that the lambda below can use it without a capture; a lambda with captures would
    // not convert to a window procedure. Being static it also survives a repeated run, hence the
    // clear.
    static std::vector<std::pair<ULONG, USHORT>> atClient;  // message and the bar's id
    atClient.clear();
    auto clientProc = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == WM_VSCROLL || msg == WM_HSCROLL) atClient.push_back({msg, SHORT1FROMMP(mp1)});
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    };
    WinRegisterClass(hab, "SBCLIENT", clientProc, 0, 0);
    ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_VERTSCROLL | FCF_HORZSCROLL;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "SBCLIENT", "", 0, 0, 1, &client);
    ASSERT_TRUE(frame && client);
    WinSetWindowPos(frame, 0, 0, 0, 400, 300, SWP_MOVE | SWP_SIZE);
    // The bars are children of the frame and are found there by their FID ids, the same ids the
    // client must see in mp1.
    HWND v = WinWindowFromID(frame, FID_VERTSCROLL), h = WinWindowFromID(frame, FID_HORZSCROLL);
    // Both bars need a range that is not empty, because an empty one makes a bar ignore scroll
    // keys.
    setBar(v, 0, 0, 10);
    setBar(h, 0, 0, 10);
    WinSendMsg(v, WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY), MPFROM2SHORT(0, VK_DOWN));
    WinSendMsg(h, WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY), MPFROM2SHORT(0, VK_RIGHT));
    const std::vector<std::pair<ULONG, USHORT>> expected{{WM_VSCROLL, FID_VERTSCROLL}, {WM_HSCROLL, FID_HORZSCROLL}};
    EXPECT_EQ(atClient, expected);
}

TEST_F(ScrollBar, OwnerMayDestroyTheBarInTheMiddleOfADrag) {
    destroyOnCommand = SB_SLIDERPOSITION;
    setBar(vert, 50, 0, 100);
    WinSendMsg(vert, WM_BUTTON1DOWN, at(vert, 100), 0);
    // The release comes 20 pixels away with no mouse move before it, so no SB_SLIDERTRACK precedes
    // the SB_SLIDERPOSITION that destroys the bar. SB_ENDSCROLL must not follow.
    WinSendMsg(vert, WM_BUTTON1UP, at(vert, 120), 0);
    ASSERT_EQ(notes.size(), 1u) << "nothing after the bar is gone";
    EXPECT_EQ(notes[0].cmd, SB_SLIDERPOSITION);
    EXPECT_FALSE(WinIsWindow(hab, vert));
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
}

// --- keyboard ----------------------------------------------------------------------------------

TEST_F(ScrollBar, KeysBecomeCommandsAndOtherKeysGoToTheOwner) {
    struct Case {
        bool vertical;
        USHORT flags;
        USHORT vk;
        // Up and down belong to the vertical bar, left and right to the horizontal one, the page
        // keys to both. A release counts only for a key the bar would act on, so VK_UP released on
        // the horizontal bar goes to the owner.
        USHORT cmd;  // 0: not the bar's key, the owner gets the WM_CHAR
    } cases[] = {
        {true, KC_VIRTUALKEY, VK_UP, SB_LINEUP},
        {true, KC_VIRTUALKEY, VK_DOWN, SB_LINEDOWN},
        {true, KC_VIRTUALKEY, VK_PAGEUP, SB_PAGEUP},
        {true, KC_VIRTUALKEY, VK_PAGEDOWN, SB_PAGEDOWN},
        {true, KC_VIRTUALKEY | KC_KEYUP, VK_DOWN, SB_ENDSCROLL},
        {true, KC_VIRTUALKEY | KC_KEYUP, VK_PAGEUP, SB_ENDSCROLL},
        {true, KC_VIRTUALKEY, VK_LEFT, 0},
        {true, KC_VIRTUALKEY, VK_HOME, 0},
        {true, KC_CHAR, VK_DOWN, 0},  // not flagged as a virtual key: the field means nothing
        {false, KC_VIRTUALKEY, VK_LEFT, SB_LINELEFT},
        {false, KC_VIRTUALKEY, VK_RIGHT, SB_LINERIGHT},
        {false, KC_VIRTUALKEY, VK_PAGEUP, SB_PAGELEFT},
        {false, KC_VIRTUALKEY, VK_PAGEDOWN, SB_PAGERIGHT},
        {false, KC_VIRTUALKEY | KC_KEYUP, VK_RIGHT, SB_ENDSCROLL},
        {false, KC_VIRTUALKEY, VK_DOWN, 0},
        {false, KC_VIRTUALKEY | KC_KEYUP, VK_UP, 0},
    };
    for (const Case& c : cases) {
        HWND h = bar(c.vertical);
        setBar(h, 7, 0, 20);
        notes.clear();
        charsAtOwner.clear();
        // The flags travel in the low word of mp1 and the virtual key in the high word of mp2; the
        // character code is left 0.
        MRESULT r = WinSendMsg(h, WM_CHAR, MPFROMSHORT(c.flags), MPFROM2SHORT(0, c.vk));
        const std::string what = std::string(c.vertical ? "vertical" : "horizontal") + " key " + std::to_string(c.vk) +
                                 " flags " + std::to_string(c.flags);
        if (c.cmd) {
            EXPECT_EQ(r, (MRESULT)TRUE) << what;
            // Not captured: a key command leaves the mouse alone, unlike a press.
            EXPECT_EQ(notes, (std::vector<Note>{note(c.vertical, c.cmd, 7, false)})) << what;
            EXPECT_TRUE(charsAtOwner.empty()) << what;
        } else {
            EXPECT_EQ(r, kOwnerCharResult) << what;
            EXPECT_TRUE(notes.empty()) << what;
            EXPECT_EQ(charsAtOwner, std::vector<USHORT>{c.vk}) << what;
        }
    }
}

// --- disabled ----------------------------------------------------------------------------------

TEST_F(ScrollBar, DisabledOrEmptyBarIgnoresMouseAndScrollKeys) {
    struct Case {
        const char* name;
        ULONG style;
        int first, last;
    } cases[] = {
        {"disabled", WS_DISABLED, 0, 100},
        {"empty range", 0, 5, 5},
    };
    for (const Case& c : cases) {
        HWND h = WinCreateWindow(owner, WC_SCROLLBAR, "", WS_VISIBLE | SBS_VERT | c.style, 300, 10, kThick, kLength,
                                 owner, HWND_TOP, 20, nullptr, nullptr);
        setBar(h, c.first, c.first, c.last);
        notes.clear();
        charsAtOwner.clear();
        // Touches both arrows, the place where a thumb at the first position would stand (17 to
        // 33), and the page area.
        for (LONG along : std::vector<LONG>{5, 30, kTrackStart + 2, 150, 195}) {
            WinSendMsg(h, WM_BUTTON1DOWN, at(h, along), 0);
            EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u) << c.name << " at " << along;
            WinSendMsg(h, WM_MOUSEMOVE, at(h, along + 40), 0);
            WinSendMsg(h, WM_BUTTON1UP, at(h, along + 40), 0);
        }
        // A scroll key is still the bar's own here: it answers FALSE and keeps the key, where a
        // foreign key would be passed to the owner.
        EXPECT_EQ(WinSendMsg(h, WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY), MPFROM2SHORT(0, VK_DOWN)), (MRESULT)FALSE)
            << c.name;
        EXPECT_EQ(WinSendMsg(h, WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY | KC_KEYUP), MPFROM2SHORT(0, VK_DOWN)),
                  (MRESULT)FALSE)
            << c.name;
        EXPECT_TRUE(notes.empty()) << c.name;
        EXPECT_TRUE(charsAtOwner.empty()) << c.name;
        // Drawn inactive: grey arrows and no thumb.
        WinUpdateWindow(h);
        EXPECT_EQ(thumbSpan(h), Span(0, 0)) << c.name;
        EXPECT_TRUE(arrowHas(h, true, pm::look::kShadow)) << c.name;
        EXPECT_FALSE(arrowHas(h, true, pm::look::kDark)) << c.name;
        EXPECT_FALSE(arrowHas(h, false, pm::look::kDark)) << c.name;
        // The next case creates its bar with the same id in the same place, so this one has to go
        // first.
        WinDestroyWindow(h);
    }
}

TEST_F(ScrollBar, EnablingAgainShowsThumbAndBlackArrows) {
    setBar(vert, 0, 0, 100);
    WinEnableWindow(vert, FALSE);
    WinUpdateWindow(vert);
    EXPECT_EQ(thumbSpan(vert).second, 0);
    WinEnableWindow(vert, TRUE);
    WinUpdateWindow(vert);
    EXPECT_EQ(thumbSpan(vert), Span(kTrackStart, kThick));
    EXPECT_TRUE(arrowHas(vert, true, pm::look::kDark));
    EXPECT_TRUE(arrowHas(vert, false, pm::look::kDark));
}

TEST_F(ScrollBar, DisablingDuringAPressLetsGoOfTheMouse) {
    setBar(vert, 50, 0, 100);
    // Pixel 100 is on the thumb, so this starts a drag and sends nothing by itself. The list can
    // therefore stay empty to the end: not even SB_ENDSCROLL is sent when disabling breaks the
    // drag off.
    WinSendMsg(vert, WM_BUTTON1DOWN, at(vert, 100), 0);
    ASSERT_EQ(WinQueryCapture(HWND_DESKTOP), vert);
    WinEnableWindow(vert, FALSE);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
    WinSendMsg(vert, WM_MOUSEMOVE, at(vert, 150), 0);
    WinSendMsg(vert, WM_BUTTON1UP, at(vert, 150), 0);
    EXPECT_TRUE(notes.empty());
}

// --- setting and querying ----------------------------------------------------------------------

TEST_F(ScrollBar, PositionIsKeptWithinTheRange) {
    struct Case {
        const char* what;
        int pos, first, last;  // SBM_SETSCROLLBAR
        // Values are 16 bits without sign: 65535 counts as far above the range and ends at 20,
        // whereas read as -1 it would end at 10.
        int setPos;            // then SBM_SETPOS, or -1 for none
        int wantPos, wantFirst, wantLast;
    } cases[] = {
        {"inside", 50, 0, 100, -1, 50, 0, 100},
        {"above the range", 150, 0, 100, -1, 100, 0, 100},
        {"below the range", 5, 10, 20, -1, 10, 10, 20},
        {"reversed range collapses to its first", 7, 20, 10, -1, 20, 20, 20},
        {"the upper half of 16 bits is not negative", 40000, 0, 60000, -1, 40000, 0, 60000},
        {"set inside", 10, 10, 20, 15, 15, 10, 20},
        {"set below", 15, 10, 20, 3, 10, 10, 20},
        {"set above", 15, 10, 20, 25, 20, 10, 20},
        {"set to the top of 16 bits", 15, 10, 20, 65535, 20, 10, 20},
        {"set in an empty range", 4, 4, 4, 9, 4, 4, 4},
    };
    for (const Case& c : cases) {
        setBar(vert, c.pos, c.first, c.last);
        if (c.setPos >= 0) WinSendMsg(vert, SBM_SETPOS, MPFROMSHORT(c.setPos), 0);
        MRESULT range = WinSendMsg(vert, SBM_QUERYRANGE, 0, 0);
        EXPECT_EQ(queryPos(vert), c.wantPos) << c.what;
        EXPECT_EQ(SHORT1FROMMR(range), c.wantFirst) << c.what;
        EXPECT_EQ(SHORT2FROMMR(range), c.wantLast) << c.what;
    }
}

TEST_F(ScrollBar, ThumbLengthIsTheVisibleShareOfTheTrack) {
    const LONG track = kTrackEnd - kTrackStart;  // 166
    struct Case {
        const char* what;
        int visible, total;
        // The share is cut down to whole pixels, so 83 of 332 gives 41 from 41.5, and it never
        // falls below 8. A total of 0 fills the track, as does a visible part larger than the
        // total.
        LONG length;
    } cases[] = {
        {"half", 50, 100, track / 2},  {"a quarter", 83, 332, track / 4}, {"tiny share is still grabbable", 1, 1000, 8},
        {"nothing visible", 0, 10, 8}, {"all visible", 100, 100, track},  {"more than all", 150, 100, track},
        {"no total", 5, 0, track},
    };
    for (bool vertical : {true, false}) {
        HWND h = bar(vertical);
        setBar(h, 0, 0, 100);
        for (const Case& c : cases) {
            WinSendMsg(h, SBM_SETTHUMBSIZE, MPFROM2SHORT(c.visible, c.total), 0);
            WinUpdateWindow(h);
            EXPECT_EQ(thumbSpan(h), Span(kTrackStart, c.length)) << c.what << (vertical ? " vertical" : " horizontal");
        }
    }
}

TEST_F(ScrollBar, ThumbStandsForThePositionOverTheRange) {
    // A thumb of half the track (83 pixels) leaves 83 pixels of travel for 20..120.
    struct Case {
        int pos;
        // Unlike the length, the start is rounded to the nearest pixel: position 70 is 50/100 of
        // 83, 41.5, giving 42; position 45 gives 20.75, so 21.
        LONG start;
    } cases[] = {{20, kTrackStart}, {120, kTrackEnd - 83}, {70, kTrackStart + 42}, {45, kTrackStart + 21}};
    for (bool vertical : {true, false}) {
        HWND h = bar(vertical);
        WinSendMsg(h, SBM_SETTHUMBSIZE, MPFROM2SHORT(1, 2), 0);
        for (const Case& c : cases) {
            setBar(h, 20, 20, 120);
            WinSendMsg(h, SBM_SETPOS, MPFROMSHORT(c.pos), 0);
            WinUpdateWindow(h);
            EXPECT_EQ(thumbSpan(h), Span(c.start, 83)) << c.pos << (vertical ? " vertical" : " horizontal");
        }
    }
}

TEST_F(ScrollBar, ResizedBarLaysItselfOutAgain) {
    setBar(vert, 100, 0, 100);
    // Only SWP_SIZE is given, so the zero coordinates are ignored and the lower left corner stays
    // put while the top comes down.
    WinSetWindowPos(vert, 0, 0, 0, kThick, 100, SWP_SIZE);
    WinUpdateWindow(owner);
    // The thumb now ends at the shorter bar's lower arrow.
    POINTL o = pm::screenOrigin(pm::windowFromHandle(vert));
    // Pixels are read directly because barPixel assumes the full length of 200. The lower arrow
    // fills the first 17 rows from the bottom, so this is the thumb's lowest row; its top row is
    // 16 higher and the next one is track.
    const LONG lowerArrowTop = o.y + kThick;
    EXPECT_EQ(pixel(o.x + kThick / 2, lowerArrowTop), pm::look::kShadow) << "the thumb's dark lower edge";
    EXPECT_EQ(pixel(o.x + kThick / 2, lowerArrowTop + kThick - 1), pm::look::kLight) << "the thumb's light upper edge";
    EXPECT_NE(pixel(o.x + kThick / 2, lowerArrowTop + kThick), pm::look::kFace) << "track above the thumb";
}

}  // namespace
