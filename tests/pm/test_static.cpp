// The static control: where its text lands, which colours it takes from its dialog, the icon it
// shows, and that it stays out of the keyboard's way.
#include "tests/support/session.h"

#include <algorithm>
#include <set>
#include <string>

using namespace pmtest;

namespace {

constexpr const char* kParentClass = "STATICPARENT";
constexpr LONG kParentX = 100, kParentY = 100;
constexpr LONG kX = 20, kY = 20, kCx = 200, kCy = 60;  // the static, in its parent
// Lower-left corner of the static on the desktop: 100 + 20 = 120 on both axes, y counted upwards.
// The pixel checks depend on it, so the static has to be created at exactly kX, kY in a parent at
// kParentX, kParentY.
constexpr LONG kOriginX = kParentX + kX, kOriginY = kParentY + kY;

constexpr uint32_t kBack = 0x336699, kFore = 0xFFFF00;

// Two colours as a window is created with them: PRESPARAMS with its PARAM entries laid out flat.
struct ColourParams {
    // Counts the bytes that follow cb itself, so it must cover all the entries and nothing else.
    ULONG cb = sizeof(entries);
    struct {
        // The inner cb is the size of value alone. The flat layout works only because each value
        // is one 4-byte ULONG; a longer value would shift the entry after it.
        ULONG id, cb, value;
    } entries[2];
};

// The box round every pixel of the static that is not its background, and the colours seen there.
struct Ink {
    // These mean something only when any is true. With no ink, inkOf leaves the box inside out:
    // left 200, bottom 60, right and top 0.
    LONG left = 0, bottom = 0, right = 0, top = 0;  // static coordinates, right and top exclusive
    bool any = false;
    std::set<uint32_t> colours;
    bool has(uint32_t rgb) const { return colours.count(rgb) != 0; }
};

class Static : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        received().clear();
        // Needs hab, so it comes after the base set-up, and before the first makeParent, which
        // creates a window of this class.
        WinRegisterClass(hab, kParentClass, RecordingWndProc, 0, 0);
    }

    // The parent, with the dialog's colours when colours is true.
    void makeParent(bool colours) {
        ColourParams pp;
        pp.entries[0] = {PP_BACKGROUNDCOLOR, 4, kBack};
        pp.entries[1] = {PP_FOREGROUNDCOLOR, 4, kFore};
        parent = WinCreateWindow(HWND_DESKTOP, kParentClass, "", WS_VISIBLE, kParentX, kParentY, 400, 300, 0, HWND_TOP,
                                 1, nullptr, colours ? &pp : nullptr);
        // A failure here returns from makeParent only; the calling test goes on with parent still
        // 0.
        ASSERT_TRUE(parent);
    }

    // Creates a parent without colours when there is none yet, so a test that wants colours calls
    // makeParent(true) first. Every static gets the same rectangle: destroy one before measuring
    // the next, or the two overlap.
    HWND make(ULONG style, const char* text) {
        if (!parent) makeParent(false);
        HWND h = WinCreateWindow(parent, WC_STATIC, text, WS_VISIBLE | style, kX, kY, kCx, kCy, parent, HWND_TOP, 9,
                                 nullptr, nullptr);
        EXPECT_TRUE(h);
        settle();
        return h;
    }

    static uint32_t at(LONG x, LONG y) { return pixel(kOriginX + x, kOriginY + y); }

    // Compares all 200 x 60 pixels exactly with background. The box starts inside out, so the
    // first differing pixel sets all four sides: ink only at (5, 7) gives left 5, right 6, bottom
    // 7, top 8. Text drawn in the background's own colour would not be seen.
    static Ink inkOf(uint32_t background) {
        Ink ink;
        ink.left = kCx;
        ink.bottom = kCy;
        for (LONG y = 0; y < kCy; ++y)
            for (LONG x = 0; x < kCx; ++x) {
                const uint32_t c = at(x, y);
                if (c == background) continue;
                ink.any = true;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::min(ink.bottom, y);
                ink.top = std::max(ink.top, y + 1);
                ink.colours.insert(c);
            }
        return ink;
    }

    HWND parent = 0;
};

TEST_F(Static, TextLandsWhereItsAlignmentPutsIt) {
    const LONG lineHeight = fontInfo(pm::systemFont()).baselineExt;
    struct Case {
        ULONG align;
        const char* what;
    } cases[] = {
        {DT_LEFT | DT_TOP, "left, top"},
        {DT_CENTER | DT_VCENTER, "centre"},
        {DT_RIGHT | DT_BOTTOM, "right, bottom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND h = make(SS_TEXT | c.align, "Label");
        const Ink ink = inkOf(pm::look::kFace);
        // Has to stop the test here: with no ink the height would be 0 - 60 = -60, which passes
        // the one-line check below.
        ASSERT_TRUE(ink.any);
        EXPECT_LT(ink.top - ink.bottom, lineHeight) << "one line";
        const LONG midX = (ink.left + ink.right) / 2, midY = (ink.bottom + ink.top) / 2;
        // The horizontal flag also selects the vertical checks, which holds only because each case
        // pairs them along the diagonal. A case such as DT_CENTER | DT_TOP would wrongly be
        // measured against the vertical middle.
        if (c.align & DT_CENTER) {
            EXPECT_NEAR(midX, kCx / 2, 2);
            // Looser than the horizontal check because the line is centred, not its ink: "Label"
            // has no descenders, so its ink sits a little above the middle.
            EXPECT_NEAR(midY, kCy / 2, lineHeight / 4);
        } else if (c.align & DT_RIGHT) {
            EXPECT_GE(ink.right, kCx - 3);
            // The ink does not reach row 0, as the line keeps room for descenders below the
            // baseline.
            EXPECT_LE(ink.bottom, lineHeight / 2);
        } else {
            EXPECT_LE(ink.left, 2);
            EXPECT_GE(ink.top, kCy - lineHeight / 2);
        }
        WinDestroyWindow(h);
    }
}

TEST_F(Static, WordBreakSpreadsTextOverLinesCentredAsABlock) {
    const LONG lineHeight = fontInfo(pm::systemFont()).baselineExt;
    const char* text = "several words that cannot all fit on one line of this";
    HWND h = make(SS_TEXT | DT_CENTER | DT_VCENTER | DT_WORDBREAK, text);
    Ink ink = inkOf(pm::look::kFace);
    ASSERT_TRUE(ink.any);
    // One line's ink is lower than lineHeight, so a box over one and a half lines high needs at
    // least two lines.
    EXPECT_GT(ink.top - ink.bottom, lineHeight + lineHeight / 2) << "more than one line";
    EXPECT_NEAR((ink.bottom + ink.top) / 2, kCy / 2, lineHeight / 2) << "the block is centred";
    WinDestroyWindow(h);

    h = make(SS_TEXT | DT_CENTER | DT_VCENTER, text);
    ink = inkOf(pm::look::kFace);
    EXPECT_LT(ink.top - ink.bottom, lineHeight) << "without DT_WORDBREAK: one line, cut";
}

TEST_F(Static, ColoursComeFromTheParentsPresentationParameters) {
    makeParent(true);
    HWND h = make(SS_TEXT | DT_CENTER | DT_VCENTER, "Coloured");
    EXPECT_EQ(at(0, 0), kBack);
    // The corner opposite the first, so a background that covers only part of the rectangle fails.
    EXPECT_EQ(at(kCx - 1, kCy - 1), kBack);
    const Ink ink = inkOf(kBack);
    ASSERT_TRUE(ink.any);
    EXPECT_TRUE(ink.has(kFore)) << "the text in the inherited foreground";

    // An empty static still covers its rectangle; without colours it is the face.
    WinSetWindowText(h, "");
    settle();
    EXPECT_FALSE(inkOf(kBack).any);
    // Takes the static in it along. parent must then return to 0, or make() would use the dead
    // handle instead of creating a parent without colours.
    WinDestroyWindow(parent);
    parent = 0;
    make(SS_TEXT, "");
    EXPECT_EQ(at(kCx / 2, kCy / 2), pm::look::kFace);
    EXPECT_EQ(at(0, kCy - 1), pm::look::kFace);
}

TEST_F(Static, SettingTheTextRepaints) {
    HWND h = make(SS_TEXT | DT_CENTER | DT_VCENTER, "");
    EXPECT_FALSE(inkOf(pm::look::kFace).any);
    WinSetWindowText(h, "Now there is text");
    settle();
    EXPECT_TRUE(inkOf(pm::look::kFace).any);
}

TEST_F(Static, DisabledTextIsGrey) {
    HWND h = make(SS_TEXT | DT_CENTER | DT_VCENTER, "Label");
    // Shows that black is there while enabled; otherwise its absence further down would prove
    // nothing.
    EXPECT_TRUE(inkOf(pm::look::kFace).has(pm::look::kWindowText));
    WinEnableWindow(h, FALSE);
    settle();
    const Ink ink = inkOf(pm::look::kFace);
    ASSERT_TRUE(ink.any);
    EXPECT_FALSE(ink.has(pm::look::kWindowText)) << "no black left";
    EXPECT_TRUE(ink.has(pm::look::kDisabledText));
}

// The test icon is 2 x 2: black and red on the top row, red and black below.
TEST_F(Static, IconStaticShowsItsPointerCentred) {
    HWND h = make(SS_ICON, "#1");
    // (200 - 2) / 2 = 99 and (60 - 2) / 2 = 29, so the icon fills columns 99 and 100, rows 29 and
    // 30.
    const LONG left = (kCx - 2) / 2, bottom = (kCy - 2) / 2;
    EXPECT_EQ(at(left, bottom + 1), 0x000000u);
    EXPECT_EQ(at(left + 1, bottom + 1), 0xFF0000u);
    EXPECT_EQ(at(left, bottom), 0xFF0000u);
    EXPECT_EQ(at(left + 1, bottom), 0x000000u);
    EXPECT_EQ(at(left - 1, bottom), pm::look::kFace) << "on its background";
    EXPECT_EQ(at(0, 0), pm::look::kFace);

    const HPOINTER loaded = WinLoadPointer(HWND_DESKTOP, 0, 1);
    // Compares handles, so it relies on loading resource 1 again giving the handle that the static
    // already holds.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(h, SM_QUERYHANDLE, 0, 0)), loaded);
    WinSendMsg(h, SM_SETHANDLE, MPFROMLONG(0), 0);
    settle();
    EXPECT_EQ(LONGFROMMR(WinSendMsg(h, SM_QUERYHANDLE, 0, 0)), 0u);
    // This pixel is red while the icon shows, so finding the face colour means the old picture was
    // erased too.
    EXPECT_EQ(at(left + 1, bottom + 1), pm::look::kFace) << "no icon, nothing drawn";
    WinSendMsg(h, SM_SETHANDLE, MPFROMLONG(loaded), 0);
    settle();
    EXPECT_EQ(at(left + 1, bottom + 1), 0xFF0000u);

    // New text names another icon; a name that is no resource shows nothing.
    WinSetWindowText(h, "#99");
    settle();
    EXPECT_EQ(LONGFROMMR(WinSendMsg(h, SM_QUERYHANDLE, 0, 0)), 0u);
    EXPECT_EQ(at(left + 1, bottom + 1), pm::look::kFace);
    WinSetWindowText(h, "#1");
    settle();
    EXPECT_EQ(at(left + 1, bottom + 1), 0xFF0000u);
}

TEST_F(Static, RectanglesAndFramesTakeTheirColours) {
    // A filled rectangle has the same colour at its edge and middle; a frame leaves the face in
    // the middle.
    struct Case {
        ULONG style;
        uint32_t edge, middle;
    } cases[] = {
        {SS_FGNDRECT, pm::look::kWindowText, pm::look::kWindowText},
        {SS_HALFTONERECT, pm::look::kShadow, pm::look::kShadow},
        {SS_BKGNDRECT, pm::look::kWindow, pm::look::kWindow},
        {SS_FGNDFRAME, pm::look::kWindowText, pm::look::kFace},
        {SS_HALFTONEFRAME, pm::look::kShadow, pm::look::kFace},
        {SS_BKGNDFRAME, pm::look::kWindow, pm::look::kFace},
    };
    for (const Case& c : cases) {
        HWND h = make(c.style, "");
        EXPECT_EQ(at(0, kCy / 2), c.edge) << "style " << c.style;
        EXPECT_EQ(at(kCx / 2, kCy - 1), c.edge) << "style " << c.style;
        EXPECT_EQ(at(kCx / 2, kCy / 2), c.middle) << "style " << c.style;
        WinDestroyWindow(h);
    }
}

TEST_F(Static, GroupBoxIsAnEtchedFrameWithItsTitleAtTheTopLeft) {
    make(SS_GROUPBOX, "Options");
    // A quarter of the way up, row 15, is well clear of the title.
    EXPECT_EQ(at(0, kCy / 4), pm::look::kShadow) << "left edge: shadow line";
    EXPECT_EQ(at(1, kCy / 4), pm::look::kLight) << "with a light line inside it";
    EXPECT_EQ(at(kCx / 2, 0), pm::look::kLight) << "bottom edge: light line below";
    EXPECT_EQ(at(kCx / 2, 1), pm::look::kShadow);
    EXPECT_EQ(at(kCx / 2, kCy / 2), pm::look::kFace) << "the inside is the background";
    // The title sits in the top rows, from near the left.
    bool titleInk = false;
    // Rows 44 to 59, columns 8 to 39. One pixel in the text colour is enough, and the frame's
    // shadow and light lines do not count.
    for (LONG y = kCy - 16; y < kCy; ++y)
        for (LONG x = 8; x < 40; ++x) titleInk = titleInk || at(x, y) == pm::look::kWindowText;
    EXPECT_TRUE(titleInk);
}

TEST_F(Static, StaysOutOfTheKeyboardsWay) {
    HWND h = make(SS_TEXT | DT_MNEMONIC, "~Name:");
    EXPECT_EQ(LONGFROMMR(WinSendMsg(h, WM_QUERYDLGCODE, 0, 0)), (ULONG)DLGC_STATIC);
    // Gives the focus a known holder, so that a click that moved it would show.
    WinSetFocus(HWND_DESKTOP, parent);
    // Scripts count y from the top of the 768-row screen: 10 pixels into the static is 130 from
    // the bottom, so 767 - 130 = 637.
    script("click " + std::to_string(kOriginX + 10) + " " + std::to_string(767 - (kOriginY + 10)));
    pump();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), parent) << "a click does not take the focus";
}

// A match takes DT_MNEMONIC and the letter right after the "~", in either case: 'a' matches "File
// n~ame:" but not "~Name:". An icon's text is not displayed, so it never matches here, even with
// the style set.
TEST_F(Static, MatchesItsMnemonicOnlyWhenItShowsOne) {
    struct Case {
        ULONG style;
        const char* text;
        USHORT ch;
        bool match;
    } cases[] = {
        {SS_TEXT | DT_MNEMONIC, "~Name:", 'n', true},
        {SS_TEXT | DT_MNEMONIC, "~Name:", 'N', true},
        {SS_TEXT | DT_MNEMONIC, "~Name:", 'a', false},
        {SS_TEXT | DT_MNEMONIC, "File n~ame:", 'a', true},
        {SS_TEXT, "~Name:", 'n', false},  // the "~" is shown as it is
        {SS_GROUPBOX | DT_MNEMONIC, "~Options", 'o', true},
        {SS_ICON | DT_MNEMONIC, "~1", '1', false},
    };
    for (const Case& c : cases) {
        HWND h = make(c.style, c.text);
        EXPECT_EQ(WinSendMsg(h, WM_MATCHMNEMONIC, MPFROMSHORT(c.ch), 0), MRFROMSHORT(c.match))
            << c.text << " / " << (char)c.ch << " style 0x" << std::hex << c.style;
        WinDestroyWindow(h);
    }
}

}  // namespace
