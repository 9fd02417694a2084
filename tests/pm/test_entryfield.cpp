// The entry field: editing by characters within the text limit, the caret and the selection,
// the clipboard, what the owner is told, scrolling a long text, and how the field looks.
#include "tests/support/session.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gpi/font.h"

using namespace pmtest;

namespace {

// Fields made beside the main one take kId + 1 or kId + 2. count() looks for kId alone, and
// notes() expects it in every notification it compares.
constexpr USHORT kId = 7;
// Further fields go 40, 60 or 120 pixels above kY. With a height of 24 they stay clear of the
// first field, so a click or a pixel read meets one field at a time.
constexpr LONG kX = 20, kY = 40;  // the field's place in its owner

// An owner that answers: it raises the field's limit to 8 on an overflow, or destroys the field
// when told of a change.
enum class Answer { RaiseLimit, DestroyOnChange } answer;

// Stands in for RecordingWndProc on the owner once a test has subclassed it. WM_CONTROL carries
// the id and the code in mp1 and the field's handle in mp2. The answer is given first and the
// message recorded afterwards, so a notification that the answer itself causes is recorded ahead
// of the one that prompted it.
MRESULT EXPENTRY AnsweringOwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CONTROL) {
        HWND field = HWNDFROMMP(mp2);
        // The new limit is sent while the field is still waiting for its notification to return. A
        // field that goes on with the room it worked out beforehand would miss the raise.
        if (answer == Answer::RaiseLimit && SHORT2FROMMP(mp1) == EN_OVERFLOW)
            WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(8), 0);
        // The field dies inside its own WinSendMsg to the owner, so the code that sent EN_CHANGE
        // returns into a window that no longer exists.
        if (answer == Answer::DestroyOnChange && SHORT2FROMMP(mp1) == EN_CHANGE) WinDestroyWindow(field);
    }
    return RecordingWndProc(hwnd, msg, mp1, mp2);
}

// The tests follow one pattern: make() or focused() creates the field, input() plays keys and
// mouse through a script, and then the text, selection, notifications or pixels are compared. What
// the owner receives piles up in received() until it is cleared, so a test clears it right before
// the step it wants to judge.
class EntryField : public Session {
protected:
    // A fatal failure here, such as an owner that could not be created, makes googletest skip the
    // test body, so the tests use owner without checking it again.
    void SetUp() override {
        Session::SetUp();
        // Messages are recorded in a list that outlives the window that received them. Clearing it
        // keeps earlier ones out of this test's counts.
        received().clear();
        WinRegisterClass(hab, "EFOWNER", RecordingWndProc, 0, 0);
        owner = WinCreateWindow(HWND_DESKTOP, "EFOWNER", "", WS_VISIBLE, 100, 100, 500, 200, 0, HWND_TOP, 1, nullptr,
                                nullptr);
        ASSERT_TRUE(owner);
    }

    // The same window is both parent and owner: the position is relative to it, and the
    // notifications go to it. No focus is given, so the caret and selection stay as creation left
    // them.
    HWND make(ULONG style, const char* text, LONG cx = 240, LONG cy = 24) {
        HWND h = WinCreateWindow(owner, WC_ENTRYFIELD, text, WS_VISIBLE | style, kX, kY, cx, cy, owner, HWND_TOP, kId,
                                 nullptr, nullptr);
        // An ASSERT would not compile here, because it returns without a value and make() returns
        // a handle.
        EXPECT_TRUE(h);
        return h;
    }

    // A field with the focus, its notifications so far forgotten.
    HWND focused(ULONG style, const char* text, LONG cx = 240) {
        HWND h = make(style, text, cx);
        // Taking the focus selects the whole text. A test that starts with focused(..., "abc") and
        // types at once therefore replaces "abc" unless it calls setSel first.
        WinSetFocus(HWND_DESKTOP, h);
        settle();
        // The clearing has to follow settle(), otherwise the EN_SETFOCUS from the line above would
        // appear in the lists that notes() compares exactly.
        received().clear();
        return h;
    }

    // Plays script lines, separated by line breaks, and pumps the messages they cause, so the
    // effects can be checked as soon as it returns.
    void input(const std::string& lines) {
        script(lines);
        pump();
    }

    // Returns the text as UTF-8 bytes, at most 1023 of them. The 260-character test asks for the
    // length instead of comparing the text through here.
    static std::string text(HWND h) {
        char buf[1024];
        WinQueryWindowText(h, sizeof buf, buf);
        return buf;
    }
    // Gives the lower and the upper end in characters, whichever of them is the cursor. Shift+Home
    // from 3 reads as {0, 3}, although the cursor is at 0.
    static std::pair<int, int> sel(HWND h) {
        MRESULT r = WinSendMsg(h, EM_QUERYSEL, 0, 0);
        return {SHORT1FROMMR(r), SHORT2FROMMR(r)};
    }
    // Positions count characters, not bytes. The anchor may lie after the cursor, and 0xFFFF
    // stands for the end of the text.
    static void setSel(HWND h, int anchor, int cursor) { WinSendMsg(h, EM_SETSEL, MPFROM2SHORT(anchor, cursor), 0); }
    static int firstChar(HWND h) { return SHORT1FROMMR(WinSendMsg(h, EM_QUERYFIRSTCHAR, 0, 0)); }

    // The owner heard from the field exactly these notifications, in this order.
    static ::testing::AssertionResult notes(HWND h, std::initializer_list<USHORT> codes) {
        // The comparison covers everything recorded from this field since the last clear. An extra
        // notification fails it as surely as an absent one, and an empty list demands silence.
        std::vector<Expected> expected;
        for (USHORT code : codes) expected.push_back(notification(kId, code, h));
        return sameMessages(notificationsFrom(h), expected);
    }
    static int count(HWND h, USHORT code) {
        int n = 0;
        // The comparison yields 0 or 1, which is added up. Unlike notes(), this ignores other
        // codes and the order, which suits tests that type many characters.
        for (const Received& r : notificationsFrom(h)) n += SHORT1FROMMP(r.mp1) == kId && SHORT2FROMMP(r.mp1) == code;
        return n;
    }

    std::string clipboard() { return display().clipboardText(); }
    void setClipboard(const std::string& s) { display().setClipboardText(s); }

    // Screen pixel (dx, dy) from the field's lower-left corner.
    static uint32_t fieldPixel(HWND h, LONG dx, LONG dy) {
        // PM coordinates run upwards from the lower left, so dy = 0 is the bottom line of the
        // border and dy = cy - 1 the top one.
        POINTL o = pm::screenOrigin(pm::windowFromHandle(h));
        return pixel(o.x + dx, o.y + dy);
    }
    // How many pixels inside the sunken border have the colour.
    static int countInField(HWND h, uint32_t rgb) {
        const pm::Window* w = pm::windowFromHandle(h);
        int n = 0;
        // The border is two pixels thick on each side, so a 240 by 24 field is searched over 236
        // by 20 pixels. The border's own colours cannot be counted by mistake.
        for (LONG y = 2; y < w->cy - 2; ++y)
            for (LONG x = 2; x < w->cx - 2; ++x) n += fieldPixel(h, x, y) == rgb;
        return n;
    }
    // The columns inside the sunken border where the colour occurs.
    static std::vector<LONG> columnsWith(HWND h, uint32_t rgb) {
        const pm::Window* w = pm::windowFromHandle(h);
        std::vector<LONG> out;
        for (LONG x = 2; x < w->cx - 2; ++x)
            for (LONG y = 2; y < w->cy - 2; ++y)
                if (fieldPixel(h, x, y) == rgb) {
                    out.push_back(x);
                    // One hit is enough for a column. Each column thus appears once and in rising
                    // order, which lets two results be compared directly as vectors.
                    break;
                }
        return out;
    }
    // A script "click" at the field's pixel (dx, dy from the lower left).
    static std::string at(HWND h, LONG dx, LONG dy) {
        POINTL o = pm::screenOrigin(pm::windowFromHandle(h));
        // Script positions count rows from the top and PM counts from the bottom, hence the flip
        // over 767, the last row of a 768-row screen. For the main field, dy = 12 is PM row 100 +
        // 40 + 12 = 152 and script row 615.
        return std::to_string(o.x + dx) + " " + std::to_string(767 - (o.y + dy));
    }
    // Measures with the font the field itself uses, so the tests can aim between two letters
    // without fixed pixel widths.
    static LONG widthOf(HWND h, const std::string& s) {
        return pm::fontTextWidth(pm::windowFont(pm::windowFromHandle(h)), s.c_str());
    }

    HWND owner = 0;
};

// --- the text limit ---------------------------------------------------------------------------

TEST_F(EntryField, TakesThirtyTwoCharactersUntilTheLimitIsSet) {
    HWND h = focused(ES_MARGIN, "");
    input("type " + std::string(40, 'a'));
    EXPECT_EQ(text(h), std::string(32, 'a'));
    // Each accepted character is a change of its own: 40 typed are 32 changes and 8 refusals.
    EXPECT_EQ(count(h, EN_CHANGE), 32);
    EXPECT_EQ(count(h, EN_OVERFLOW), 8) << "every refused character is reported";

    WinSetWindowText(h, std::string(40, 'b').c_str());
    EXPECT_EQ(text(h), std::string(32, 'b')) << "text set by the program is cut to the limit as well";
}

TEST_F(EntryField, TextLimitCutsWhatIsSetTypedOrPastedPastIt) {
    HWND h = focused(ES_MARGIN, "");
    ASSERT_TRUE(WinSendMsg(h, EM_SETTEXTLIMIT, MPFROMSHORT(20), 0));
    input("type " + std::string(25, 'x'));
    EXPECT_EQ(text(h), std::string(20, 'x'));

    received().clear();
    // Lowering the limit from 20 to 10 is reported once as a change. It gives no EN_OVERFLOW,
    // since nothing was being entered.
    WinSendMsg(h, EM_SETTEXTLIMIT, MPFROMSHORT(10), 0);
    EXPECT_EQ(text(h), std::string(10, 'x')) << "a lower limit cuts the text";
    EXPECT_TRUE(notes(h, {EN_CHANGE}));

    // 260 does not fit in a byte. A limit kept in one would come out as 260 - 256 = 4.
    WinSendMsg(h, EM_SETTEXTLIMIT, MPFROMSHORT(260), 0);
    WinSetWindowText(h, std::string(300, 'y').c_str());
    EXPECT_EQ(WinQueryWindowTextLength(h), 260);

    // Pasting takes what fits, in place of the selection.
    WinSendMsg(h, EM_SETTEXTLIMIT, MPFROMSHORT(10), 0);
    WinSetWindowText(h, "12345678");
    setSel(h, 8, 8);
    setClipboard("abcdef");
    received().clear();
    // Eight of ten places are taken, so "ab" fits and "cdef" is dropped. EN_OVERFLOW comes ahead
    // of EN_CHANGE because the owner is asked before the text is altered.
    input("key ctrl+v");
    EXPECT_EQ(text(h), "12345678ab");
    EXPECT_EQ(sel(h), std::make_pair(10, 10));
    EXPECT_TRUE(notes(h, {EN_OVERFLOW, EN_CHANGE}));

    // The text is full, but the selected "34" counts as free room: 10 - 10 + 2 = 2 characters,
    // again "ab". Testing the limit before taking off the selection would refuse the paste.
    setSel(h, 2, 4);
    input("key shift+Insert");
    EXPECT_EQ(text(h), "12ab5678ab");

    // Full and nothing selected: the key is refused and the text stays.
    setSel(h, 3, 3);
    received().clear();
    input("type z");
    EXPECT_EQ(text(h), "12ab5678ab");
    EXPECT_TRUE(notes(h, {EN_OVERFLOW}));
}

TEST_F(EntryField, LimitCountsCharactersNotBytes) {
    HWND h = focused(ES_MARGIN, "");
    WinSendMsg(h, EM_SETTEXTLIMIT, MPFROMSHORT(4), 0);
    // Five characters are typed against a limit of 4. The four kept take 2 + 3 + 2 + 3 = 10 bytes,
    // which is what the length query reports, while the selection counts 4.
    input("type é€é€é");
    EXPECT_EQ(text(h), "é€é€");
    EXPECT_EQ(WinQueryWindowTextLength(h), 10);
    EXPECT_EQ(sel(h), std::make_pair(4, 4));

    WinSendMsg(h, EM_SETTEXTLIMIT, MPFROMSHORT(3), 0);
    // The clef takes four bytes in UTF-8 and two units in UTF-16 but uses up one place of the
    // three, so "b" still fits and "c" does not. The literal is split because "b" and "c" are hex
    // digits and would be read as part of the \x9E escape.
    WinSetWindowText(h,
                     "a\xF0\x9D\x84\x9E"
                     "bc");  // a, G clef, b, c
    EXPECT_EQ(text(h),
              "a\xF0\x9D\x84\x9E"
              "b");
}

TEST_F(EntryField, OwnerMayRaiseTheLimitWhenToldOfAnOverflow) {
    // This variable is shared by the whole file and keeps its value between tests, so it is set
    // before the owner begins to answer.
    answer = Answer::RaiseLimit;
    WinSubclassWindow(owner, AnsweringOwnerProc);
    HWND h = focused(ES_MARGIN, "abcd");
    WinSendMsg(h, EM_SETTEXTLIMIT, MPFROMSHORT(4), 0);
    setSel(h, 4, 4);
    setClipboard("123456");
    // With 4 of 4 places used there is no room at first. The owner raises the limit to 8 during
    // EN_OVERFLOW, the field works out the room again as 8 - 4, and "1234" goes in.
    input("key ctrl+v");
    EXPECT_EQ(text(h), "abcd1234");
}

TEST_F(EntryField, OwnerMayDestroyTheFieldWhenToldOfAChange) {
    answer = Answer::DestroyOnChange;
    WinSubclassWindow(owner, AnsweringOwnerProc);
    HWND h = focused(ES_MARGIN, "abc");
    // The owner destroys the field on the very first EN_CHANGE, while the key is still being
    // handled. Whatever the field does after telling its owner must first allow for being gone.
    input("type x");
    EXPECT_FALSE(WinIsWindow(hab, h));
    input("type y");  // reaches nothing, breaks nothing
}

// --- editing keys -------------------------------------------------------------------------------

TEST_F(EntryField, EditingKeysChangeTextAndSelectionByCharacters) {
    // Each case sets a text and a selection, plays the keys and compares both. Arrows without
    // shift collapse a selection to its edge instead of moving on: [1,4] with Left gives 1. In
    // overwrite mode a selection is replaced and nothing beyond it is lost, so Z over "el" gives
    // "hZlo". At the end of the text overwriting turns into appending: "hello" at 4 with "abc"
    // gives "hellabc".
    struct Case {
        const char* start;
        // Positions in characters. Some cases put the anchor after the cursor, as in 4, 1, to show
        // that deleting works from either side.
        int anchor, cursor;
        std::string keys;  // script lines
        std::string text;
        // The expected ends, lower one first as sel() returns them, so {4, 4} is a bare caret.
        std::pair<int, int> sel;
    } cases[] = {
        {"hello", 5, 5, "key BackSpace", "hell", {4, 4}},
        {"hello", 0, 0, "key BackSpace", "hello", {0, 0}},
        {"hello", 1, 4, "key BackSpace", "ho", {1, 1}},
        {"hello", 4, 1, "key Delete", "ho", {1, 1}},
        {"hello", 0, 0, "key Delete", "ello", {0, 0}},
        {"hello", 5, 5, "key Delete", "hello", {5, 5}},
        {"hello", 2, 2, "key shift+Right shift+Right", "hello", {2, 4}},
        {"hello", 2, 2, "key shift+Left Delete", "hllo", {1, 1}},
        {"hello", 1, 4, "key Left", "hello", {1, 1}},
        {"hello", 1, 4, "key Right", "hello", {4, 4}},
        {"hello", 3, 3, "key Left Left Left Left", "hello", {0, 0}},
        {"hello", 3, 3, "key shift+Home", "hello", {0, 3}},
        {"hello", 3, 3, "key Home shift+End", "hello", {0, 5}},
        {"hello", 3, 3, "key End", "hello", {5, 5}},
        {"hello", 0, 5, "type X", "X", {1, 1}},
        {"hello", 2, 2, "type ab", "heabllo", {4, 4}},
        {"hello", 5, 5, "type  x", "hello x", {7, 7}},
        {"hello", 2, 2, "key Insert\ntype ab", "heabo", {4, 4}},
        {"hello", 4, 4, "key Insert\ntype abc", "hellabc", {7, 7}},
        {"hello", 1, 3, "key Insert\ntype Z", "hZlo", {2, 2}},
        {"hello", 3, 3, "key Insert Insert\ntype Z", "helZlo", {4, 4}},
        {"one two three", 0, 0, "key ctrl+Right", "one two three", {4, 4}},
        {"one two three", 0, 0, "key ctrl+Right ctrl+Right", "one two three", {8, 8}},
        {"one two three", 13, 13, "key ctrl+Left", "one two three", {8, 8}},
        {"one two three", 13, 13, "key ctrl+shift+Left", "one two three", {8, 13}},
        {"héllo€", 6, 6, "key BackSpace", "héllo", {5, 5}},
        {"héllo", 2, 2, "key BackSpace", "hllo", {1, 1}},
        {"héllo", 0, 0, "key shift+Right shift+Right Delete", "llo", {0, 0}},
        {"ab", 2, 2, "type é€", "abé€", {4, 4}},
        {"ab", 1, 1, "key Insert\ntype €", "a€", {2, 2}},
        {"a\xF0\x9D\x84\x9E"
         "b",
         2,
         2,
         "key BackSpace",
         "ab",
         {1, 1}},
        {"a\xF0\x9D\x84\x9E"
         "b",
         1,
         1,
         "key Delete",
         "ab",
         {1, 1}},
        {"a\xF0\x9D\x84\x9E"
         "b",
         0,
         0,
         "key Right shift+Right",
         "a\xF0\x9D\x84\x9E"
         "b",
         {1, 2}},
    };
    HWND h = focused(ES_MARGIN, "");
    for (const Case& c : cases) {
        // One field serves all the cases, and several leave it in overwrite mode after pressing
        // Insert. Without this reset they would change the outcome of the cases that follow.
        WinSendMsg(h, EM_SETINSERTMODE, MPFROMSHORT(TRUE), 0);
        WinSetWindowText(h, c.start);
        // This comes after the text is set, because the positions refer to the new text.
        setSel(h, c.anchor, c.cursor);
        input(c.keys);
        EXPECT_EQ(text(h), c.text) << c.start << " [" << c.anchor << "," << c.cursor << "] " << c.keys;
        EXPECT_EQ(sel(h), c.sel) << c.start << " [" << c.anchor << "," << c.cursor << "] " << c.keys;
    }
}

// Typed characters of any plane arrive whole (as one character, not a replacement or two halves).
TEST_F(EntryField, TypedCharactersBeyondU_FFFFArriveWhole) {
    HWND h = focused(ES_MARGIN, "");
    input(
        "type a\xF0\x9F\x98\x80"
        "b\xF0\xA0\x80\x80");
    EXPECT_EQ(text(h),
              "a\xF0\x9F\x98\x80"
              "b\xF0\xA0\x80\x80");
    // Home goes to 0, Right steps over "a" to 1, and shift+Right extends by one character to 2.
    // Counting UTF-16 units would give 3.
    input("key Home Right shift+Right");
    EXPECT_EQ(sel(h), std::make_pair(1, 2)) << "the emoji is one character";
}

TEST_F(EntryField, InsertKeyTogglesTheModeAndTellsTheOwner) {
    HWND h = focused(ES_MARGIN, "abc");
    input("key Insert");
    EXPECT_TRUE(notes(h, {EN_INSERTMODETOGGLE}));
    EXPECT_FALSE(WinSendMsg(h, EM_SETINSERTMODE, MPFROMSHORT(TRUE), 0)) << "answers the mode it was in: overwrite";
    // The call above has already switched back to insert mode, so the same request now answers
    // TRUE.
    EXPECT_TRUE(WinSendMsg(h, EM_SETINSERTMODE, MPFROMSHORT(TRUE), 0));
}

TEST_F(EntryField, KeysTheFieldDoesNotUseGoToTheOwner) {
    HWND h = focused(ES_MARGIN, "abc");
    // The first line holds keys the field passes on, the second keys it keeps. Left drops the
    // focus selection to position 0, BackSpace there has nothing to delete but is still used up,
    // and "a" goes in at the front, giving "aabc".
    input("key Tab shift+Tab Return Escape Up Down Page_Up Page_Down F1 alt+x alt+Left\nkey Left BackSpace a ctrl+c");
    std::vector<USHORT> vks;
    bool sawFieldKey = false;
    for (const Received& r : receivedOnly(WM_CHAR)) {
        if (r.hwnd != owner) continue;
        // mp2 holds the character in its low half and the virtual key in its high half.
        const USHORT vk = SHORT2FROMMP(r.mp2), ch = SHORT1FROMMP(r.mp2);
        // Releases are left out so that each key is listed once. A key without a virtual code is
        // listed by its character, which is how alt+x becomes 'x'.
        if (!(SHORT1FROMMP(r.mp1) & KC_KEYUP)) vks.push_back(vk ? vk : ch);
        // Left belongs to the field when pressed alone but goes to the owner with alt. Without
        // this test the expected alt+Left would be taken for a leaked field key.
        const bool alt = SHORT1FROMMP(r.mp1) & KC_ALT;
        if ((!alt && vk == VK_LEFT) || vk == VK_BACKSPACE || ch == 'a' || ch == 'c') sawFieldKey = true;
    }
    const std::vector<USHORT> expected{VK_TAB,    VK_BACKTAB,  VK_NEWLINE, VK_ESC, VK_UP,  VK_DOWN,
                                       VK_PAGEUP, VK_PAGEDOWN, VK_F1,      'x',    VK_LEFT};
    EXPECT_EQ(vks, expected);
    EXPECT_FALSE(sawFieldKey) << "neither the presses nor the releases of the field's own keys go on";
    EXPECT_EQ(text(h), "aabc");
    EXPECT_EQ(LONGFROMMR(WinSendMsg(h, WM_QUERYDLGCODE, 0, 0)), (ULONG)DLGC_ENTRYFIELD);
    EXPECT_FALSE(WinSendMsg(h, WM_MATCHMNEMONIC, MPFROMSHORT('a'), 0));
}

// --- clipboard ----------------------------------------------------------------------------------

TEST_F(EntryField, ClipboardKeysCutCopyAndPaste) {
    // "hello world" with "hello" selected, and "PASTE" on the clipboard.
    struct Case {
        // The keys act on the selection 0 to 5. The other members are what the text, clipboard and
        // selection must be afterwards: a copy leaves the selection standing, while a cut or a
        // paste leaves a bare caret.
        const char* keys;
        std::string text, clipboard;
        std::pair<int, int> sel;
    } cases[] = {
        {"key ctrl+c", "hello world", "hello", {0, 5}},
        {"key ctrl+Insert", "hello world", "hello", {0, 5}},
        {"key ctrl+x", " world", "hello", {0, 0}},
        {"key shift+Delete", " world", "hello", {0, 0}},
        {"key ctrl+v", "PASTE world", "PASTE", {5, 5}},
        {"key shift+Insert", "PASTE world", "PASTE", {5, 5}},
        {"key End ctrl+c", "hello world", "PASTE", {11, 11}},  // nothing selected, nothing copied
    };
    HWND h = focused(ES_MARGIN, "");
    for (const Case& c : cases) {
        // Text, selection and clipboard are all put back for each case, since a cut or a copy in
        // the previous one has altered them.
        WinSetWindowText(h, "hello world");
        setSel(h, 0, 5);
        setClipboard("PASTE");
        input(c.keys);
        EXPECT_EQ(text(h), c.text) << c.keys;
        EXPECT_EQ(clipboard(), c.clipboard) << c.keys;
        EXPECT_EQ(sel(h), c.sel) << c.keys;
    }
}

TEST_F(EntryField, PasteTakesTheFirstLineWithoutControlCharacters) {
    HWND h = focused(ES_MARGIN, "");
    // The tab and the \x01 are dropped while the characters around them stay. The line break ends
    // the paste, so nothing of the second line is joined on.
    setClipboard(
        "a\tb\x01"
        "é\r\nsecond line");
    input("key ctrl+v");
    EXPECT_EQ(text(h), "abé");
}

TEST_F(EntryField, ClipboardMessagesFromTheProgram) {
    // The field has no focus here, which shows that the clipboard messages do not depend on it.
    HWND h = make(ES_MARGIN, "one two");
    setSel(h, 0, 4);
    WinSendMsg(h, EM_COPY, 0, 0);
    EXPECT_EQ(clipboard(), "one ");
    setSel(h, 4, 7);
    WinSendMsg(h, EM_CUT, 0, 0);
    EXPECT_EQ(clipboard(), "two");
    EXPECT_EQ(text(h), "one ");
    // 0xFFFF reaches to the end, so all of "one " is selected and the paste replaces it with
    // "two".
    setSel(h, 0, 0xFFFF);
    WinSendMsg(h, EM_PASTE, 0, 0);
    EXPECT_EQ(text(h), "two");
    // Here the anchor is at the end and the cursor at 1. Clearing takes "wo" and leaves "t".
    setSel(h, 0xFFFF, 1);
    WinSendMsg(h, EM_CLEAR, 0, 0);
    EXPECT_EQ(text(h), "t");
    EXPECT_EQ(clipboard(), "two") << "clearing leaves the clipboard alone";
}

TEST_F(EntryField, UnreadableFieldKeepsItsTextOffTheClipboard) {
    HWND h = focused(ES_MARGIN | ES_UNREADABLE, "secret");
    setClipboard("before");
    // The cut has to be refused as a whole. Deleting the text without copying it would lose it.
    input("key ctrl+c\nkey ctrl+x");
    EXPECT_EQ(clipboard(), "before");
    EXPECT_EQ(text(h), "secret");
    // The refused cut left the focus selection in place, so a single BackSpace empties the field
    // before "x" is typed.
    input("key BackSpace\ntype x");
    EXPECT_EQ(text(h), "x") << "it is edited like any other field";
}

TEST_F(EntryField, ReadOnlyRefusesChangesButMovesAndCopies) {
    HWND h = focused(ES_MARGIN | ES_READONLY, "fixed");
    EXPECT_TRUE(WinSendMsg(h, EM_QUERYREADONLY, 0, 0));
    setClipboard("other");
    // Tries each way of changing the text from the keyboard. The three messages after it try the
    // same from the program, since those do not pass through the key handling.
    input("type abc\nkey BackSpace Delete ctrl+x ctrl+v shift+Insert shift+Delete");
    WinSendMsg(h, EM_CUT, 0, 0);
    WinSendMsg(h, EM_CLEAR, 0, 0);
    WinSendMsg(h, EM_PASTE, 0, 0);
    EXPECT_EQ(text(h), "fixed");
    EXPECT_EQ(count(h, EN_CHANGE), 0);

    input("key Home shift+Right shift+Right ctrl+c");
    EXPECT_EQ(sel(h), std::make_pair(0, 2));
    EXPECT_EQ(clipboard(), "fi");

    EXPECT_TRUE(WinSendMsg(h, EM_SETREADONLY, MPFROMSHORT(FALSE), 0)) << "answers the state it was in";
    EXPECT_FALSE(WinSendMsg(h, EM_QUERYREADONLY, 0, 0));
    // "fi" is still selected from the copy above, so X replaces it and "Xxed" remains.
    input("type X");
    EXPECT_EQ(text(h), "Xxed");
}

// --- text as the program sees it -----------------------------------------------------------------

TEST_F(EntryField, QueriedTextIsCutOnlyBetweenCharacters) {
    HWND h = make(ES_MARGIN, "aé€");  // bytes: 1, 2, 3
    // Indexed by the room offered, in bytes. With room for 2 only "a" is given, because "é" would
    // need 1 + 2 = 3, and rooms 4 and 5 stop at 3, because "€" ends at 6. Room for 6 takes the
    // whole text, so no terminator is counted in this message.
    const ULONG expected[] = {0, 1, 1, 3, 3, 3, 6, 6};
    for (ULONG cch = 0; cch < 8; ++cch) {
        char buf[16] = "xxxxxxxxxxxxxxx";
        WNDPARAMS wp{};
        wp.fsStatus = WPM_TEXT;
        wp.cchText = cch;
        wp.pszText = buf;
        ASSERT_TRUE(WinSendMsg(h, WM_QUERYWINDOWPARAMS, &wp, 0));
        EXPECT_EQ(wp.cchText, expected[cch]) << "room for " << cch;
        // The string is built from the returned length and not from a terminator. The x's that
        // fill the buffer would show up if that length were too large.
        EXPECT_EQ(std::string(buf, wp.cchText), std::string("aé€").substr(0, expected[cch]));
    }
    WNDPARAMS wp{};
    // Asks for the length alone, with no buffer supplied.
    wp.fsStatus = WPM_CCHTEXT;
    ASSERT_TRUE(WinSendMsg(h, WM_QUERYWINDOWPARAMS, &wp, 0));
    EXPECT_EQ(wp.cchText, 6u);
}

TEST_F(EntryField, OwnerHearsOfEveryChangeOfTheText) {
    HWND h = focused(ES_MARGIN, "");
    // The steps build on each other, so their order matters. After "ab" the shift+Left selects
    // "b", which is copied, cut and pasted back. Setting the same text a second time counts as no
    // change, nor does BackSpace at the start, while Delete there removes the "n".
    struct Step {
        std::string action;  // script, or "set TEXT"
        int changes;
    } steps[] = {
        {"type abc", 3},     {"key BackSpace", 1}, {"key Left Home End shift+Left", 0},
        {"key ctrl+c", 0},   {"key ctrl+x", 1},    {"key ctrl+v", 1},
        {"set new text", 1}, {"set new text", 0},  {"key Home BackSpace", 0},
        {"key Delete", 1},
    };
    for (const Step& s : steps) {
        received().clear();
        // rfind with position 0 looks at the start of the string alone, so it tests for the prefix
        // "set ". substr(4) is then the text after it.
        if (s.action.rfind("set ", 0) == 0)
            WinSetWindowText(h, s.action.substr(4).c_str());
        else
            input(s.action);
        EXPECT_EQ(count(h, EN_CHANGE), s.changes) << s.action;
    }
    // Each notification names the field both ways.
    received().clear();
    input("type q");
    const std::vector<Received> controls = receivedOnly(WM_CONTROL);
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0].hwnd, owner);
    EXPECT_EQ(controls[0].mp1, MPFROM2SHORT(kId, EN_CHANGE));
    EXPECT_EQ(HWNDFROMMP(controls[0].mp2), h);
}

TEST_F(EntryField, QueryChangedReportsEditsSinceTheLastQueryOrTheTextSet) {
    HWND h = focused(ES_MARGIN, "start");
    EXPECT_FALSE(WinSendMsg(h, EM_QUERYCHANGED, 0, 0));
    input("type x");
    EXPECT_TRUE(WinSendMsg(h, EM_QUERYCHANGED, 0, 0));
    EXPECT_FALSE(WinSendMsg(h, EM_QUERYCHANGED, 0, 0)) << "the query resets it";
    input("key Left Home");
    EXPECT_FALSE(WinSendMsg(h, EM_QUERYCHANGED, 0, 0)) << "moving is no change";
    input("type y");
    // The typed "y" has marked the field as changed without a query in between. Setting the text
    // clears that mark.
    WinSetWindowText(h, "from the program");
    EXPECT_FALSE(WinSendMsg(h, EM_QUERYCHANGED, 0, 0));
}

// --- focus and mouse ----------------------------------------------------------------------------

TEST_F(EntryField, FocusSelectsTheWholeTextAndTellsTheOwner) {
    HWND h = make(ES_MARGIN, "hello world");
    // Both fields have the same place and id. Their notifications are told apart by the window
    // handle.
    HWND other = make(ES_MARGIN, "other");
    // Puts a bare caret inside the text, so the full selection seen next can come from nothing but
    // the focus.
    setSel(h, 2, 2);
    WinSetFocus(HWND_DESKTOP, h);
    EXPECT_EQ(sel(h), std::make_pair(0, 11));
    EXPECT_TRUE(notes(h, {EN_SETFOCUS}));
    received().clear();
    WinSetFocus(HWND_DESKTOP, other);
    EXPECT_TRUE(notes(h, {EN_KILLFOCUS}));
    EXPECT_EQ(sel(h), std::make_pair(0, 11)) << "the selection stays, only hidden";
}

TEST_F(EntryField, ClickPlacesTheCaretAndDragSelects) {
    HWND h = make(ES_MARGIN, "hello world");
    settle();
    const LONG origin = 4;  // sunken border and margin
    const LONG mid = 12;
    // One pixel past the boundary after "hello", well short of the middle of the next character,
    // so the nearest caret position is 5.
    input("click " + at(h, origin + widthOf(h, "hello") + 1, mid));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), h);
    EXPECT_EQ(sel(h), std::make_pair(5, 5)) << "a click takes the focus without selecting everything";

    // The press sets the anchor at 2 and the move carries the cursor to 7. The capture checked
    // below must be given up on release, or later mouse messages would still go to this field.
    input("press " + at(h, origin + widthOf(h, "he"), mid) + "\nmove " + at(h, origin + widthOf(h, "hello w"), mid) +
          "\nrelease " + at(h, origin + widthOf(h, "hello w"), mid));
    EXPECT_EQ(sel(h), std::make_pair(2, 7));
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);

    // Past the right end: the caret goes to the end.
    input("click " + at(h, 230, mid));
    EXPECT_EQ(sel(h), std::make_pair(11, 11));
}

TEST_F(EntryField, DoubleClickSelectsTheWord) {
    HWND h = focused(ES_MARGIN, "hello big world");
    // The point lies between "b" and "i" of "big", which covers 6 to 9. The space after the word
    // is not selected with it.
    const std::string point = at(h, 4 + widthOf(h, "hello b") + 1, 12);
    input("click " + point + "\nclick " + point);
    EXPECT_EQ(sel(h), std::make_pair(6, 9));
}

// As on X desktops: what is selected becomes the primary selection, and the middle button pastes
// it where it is pressed; the clipboard keys keep to the clipboard.
TEST_F(EntryField, SelectingSetsThePrimarySelectionAndTheMiddleButtonPastesIt) {
    const LONG origin = 4, mid = 12;
    HWND from = make(ES_MARGIN, "hello big world");
    HWND to = WinCreateWindow(owner, WC_ENTRYFIELD, "ac", WS_VISIBLE | ES_MARGIN, kX, kY + 60, 240, 24, owner, HWND_TOP,
                              kId + 1, nullptr, nullptr);
    settle();
    setClipboard("from the clipboard");
    // Starts empty, so that "big" below must come from the drag. The clipboard holds a different
    // text to show that the two are kept apart.
    display().setPrimarySelectionText("");

    input("press " + at(from, origin + widthOf(from, "hello "), mid) + "\nmove " +
          at(from, origin + widthOf(from, "hello big"), mid) + "\nrelease " +
          at(from, origin + widthOf(from, "hello big"), mid));
    EXPECT_EQ(display().primarySelectionText(), "big") << "a drag";
    // The drag gave this field the focus. End goes to 15, and two steps back select 13 to 15,
    // "ld".
    input("key End shift+Left shift+Left");
    EXPECT_EQ(display().primarySelectionText(), "ld") << "the keys";
    input("key Left");
    EXPECT_EQ(display().primarySelectionText(), "ld") << "a selection that goes keeps the primary one";
    EXPECT_EQ(clipboard(), "from the clipboard");

    // Pasted between "a" and "c", with the focus and the caret after it.
    input("click " + at(to, origin + widthOf(to, "a") + 1, mid) + " middle");
    EXPECT_EQ(text(to), "aldc");
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), to);
    EXPECT_EQ(sel(to), std::make_pair(3, 3));

    // Read-only fields paste nothing; unreadable ones never give their text away.
    WinSendMsg(to, EM_SETREADONLY, MPFROMSHORT(TRUE), 0);
    input("click " + at(to, origin, mid) + " middle");
    EXPECT_EQ(text(to), "aldc");
    HWND secret = WinCreateWindow(owner, WC_ENTRYFIELD, "password", WS_VISIBLE | ES_MARGIN | ES_UNREADABLE, kX,
                                  kY + 120, 240, 24, owner, HWND_TOP, kId + 2, nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, secret);
    // Selects the whole password, yet the primary selection still holds the "ld" from the first
    // field.
    input("key End shift+Home");
    EXPECT_EQ(display().primarySelectionText(), "ld");
}

// --- scrolling ----------------------------------------------------------------------------------

TEST_F(EntryField, LongTextScrollsToKeepTheCaretInTheField) {
    // Far too narrow for 26 letters, so typing them has to scroll the text.
    const LONG cx = 60;
    HWND h = focused(ES_MARGIN | ES_AUTOSCROLL, "", cx);
    input("type abcdefghijklmnopqrstuvwxyz");
    EXPECT_GT(firstChar(h), 0);
    EXPECT_GT(count(h, EN_SCROLL), 0);

    // The caret is what disappears when the focus goes: one column inside the field.
    settle();
    const pm::Window* w = pm::windowFromHandle(h);
    // Pixels are stored row by row, which is why the comparison below looks them up at y * cx + x.
    // Nothing is selected after typing, so losing the focus hides no highlight and the caret is
    // the one difference.
    std::vector<uint32_t> withFocus;
    for (LONG y = 0; y < w->cy; ++y)
        for (LONG x = 0; x < cx; ++x) withFocus.push_back(fieldPixel(h, x, y));
    WinSetFocus(HWND_DESKTOP, owner);
    settle();
    std::vector<LONG> columns;
    int changed = 0;
    for (LONG y = 0; y < w->cy; ++y)
        for (LONG x = 0; x < cx; ++x)
            if (fieldPixel(h, x, y) != withFocus[(size_t)y * cx + x]) {
                ++changed;
                // Skips a column equal to the last one noted. A caret one pixel wide leaves a
                // single entry, while a second column adds entries that fail the comparison with
                // columns[0].
                if (columns.empty() || columns.back() != x) columns.push_back(x);
            }
    ASSERT_GT(changed, 5) << "a caret line was drawn";
    for (LONG x : columns) {
        EXPECT_EQ(x, columns[0]) << "a single column";
        EXPECT_GE(x, 2);
        EXPECT_LT(x, cx - 2) << "inside the border";
    }

    WinSetFocus(HWND_DESKTOP, h);
    // Getting the focus back has selected everything, so the caret is placed at the start
    // explicitly.
    setSel(h, 0, 0);
    EXPECT_EQ(firstChar(h), 0) << "the caret at the start shows the start";
    received().clear();
    // The caret was just set to 0, and the view still moves to character 3. Scrolling by message
    // is not undone to bring the caret back into sight.
    WinSendMsg(h, EM_SETFIRSTCHAR, MPFROMSHORT(3), 0);
    EXPECT_EQ(firstChar(h), 3);
    EXPECT_TRUE(notes(h, {EN_SCROLL}));
}

TEST_F(EntryField, ShortTextNeverScrolls) {
    HWND h = focused(ES_MARGIN, "");
    input("type short\nkey Home End");
    EXPECT_EQ(firstChar(h), 0);
    EXPECT_EQ(count(h, EN_SCROLL), 0);
}

// --- the look -----------------------------------------------------------------------------------

TEST_F(EntryField, SunkenBorderAroundAWhiteField) {
    HWND h = make(ES_MARGIN, "");
    HWND thin = WinCreateWindow(owner, WC_ENTRYFIELD, "", WS_VISIBLE, kX, kY + 40, 100, 24, owner, HWND_TOP, kId + 1,
                                nullptr, nullptr);
    settle();
    // The last column and the top row of a field 240 wide and 24 high, counted from 0.
    const LONG r = 239, t = 23;
    EXPECT_EQ(fieldPixel(h, 10, t), pm::look::kShadow) << "outer line, top";
    EXPECT_EQ(fieldPixel(h, 0, 10), pm::look::kShadow) << "outer line, left";
    EXPECT_EQ(fieldPixel(h, 10, 0), pm::look::kLight) << "outer line, bottom";
    EXPECT_EQ(fieldPixel(h, r, 10), pm::look::kLight) << "outer line, right";
    EXPECT_EQ(fieldPixel(h, 10, t - 1), pm::look::kDark) << "inner line, top";
    EXPECT_EQ(fieldPixel(h, 1, 10), pm::look::kDark) << "inner line, left";
    EXPECT_EQ(fieldPixel(h, 10, 1), pm::look::kFace) << "inner line, bottom";
    EXPECT_EQ(fieldPixel(h, r - 1, 10), pm::look::kFace) << "inner line, right";
    EXPECT_EQ(fieldPixel(h, 2, 2), pm::look::kWindow);
    EXPECT_EQ(fieldPixel(h, 120, 12), pm::look::kWindow);

    // Without ES_MARGIN there is one line in one colour on all four sides, checked at the middle
    // or near it. The pixel at (1, 1) already belongs to the inside.
    for (POINTL p : {POINTL{0, 10}, POINTL{99, 10}, POINTL{50, 0}, POINTL{50, 23}})
        EXPECT_EQ(fieldPixel(thin, p.x, p.y), pm::look::kShadow) << "thin border at " << p.x << "," << p.y;
    EXPECT_EQ(fieldPixel(thin, 1, 1), pm::look::kWindow);
}

TEST_F(EntryField, ColoursComeFromTheFieldsOwnPresentationParameters) {
    HWND h = make(ES_MARGIN, "");
    ULONG dark = 0x202020, own = 0xFFFFC0;
    // The owner's background is set first and must not show through. The field uses the colour
    // given to itself and otherwise keeps its own white.
    WinSetPresParam(owner, PP_BACKGROUNDCOLOR, sizeof dark, &dark);
    settle();
    EXPECT_EQ(fieldPixel(h, 120, 12), pm::look::kWindow) << "the dialog's face colour stays out";
    WinSetPresParam(h, PP_BACKGROUNDCOLOR, sizeof own, &own);
    settle();
    EXPECT_EQ(fieldPixel(h, 120, 12), own);
}

TEST_F(EntryField, DisabledFieldIsPaleGreyWithGreyText) {
    HWND h = make(ES_MARGIN, "MMMM");
    WinEnableWindow(h, FALSE);
    settle();
    // Column 200 lies to the right of the four letters, so this reads the background.
    EXPECT_EQ(fieldPixel(h, 200, 12), pm::look::kFace);
    EXPECT_GT(countInField(h, pm::look::kDisabledText), 0);
    EXPECT_EQ(countInField(h, pm::look::kWindowText), 0);
}

TEST_F(EntryField, SelectionIsHighlightedOnlyWhileFocused) {
    HWND h = make(ES_MARGIN, "MMMM");
    WinSetFocus(HWND_DESKTOP, h);  // selects all
    settle();
    EXPECT_GT(countInField(h, pm::look::kMenuHilite), 4 * 10);
    // Any black column besides the caret would mean that selected letters are still drawn in the
    // normal text colour.
    EXPECT_EQ(columnsWith(h, pm::look::kWindowText).size(), 1u)
        << "the selected text is white: black is the caret only";
    WinSetFocus(HWND_DESKTOP, owner);
    settle();
    EXPECT_EQ(countInField(h, pm::look::kMenuHilite), 0);
    EXPECT_GT(columnsWith(h, pm::look::kWindowText).size(), 4u) << "the text is black again";
}

TEST_F(EntryField, UnreadableFieldShowsAsterisks) {
    // Narrow letters are chosen so that four of them and four asterisks differ in width.
    HWND plain = make(ES_MARGIN, "iiii");
    HWND hidden = WinCreateWindow(owner, WC_ENTRYFIELD, "iiii", WS_VISIBLE | ES_MARGIN | ES_UNREADABLE, kX, kY + 40,
                                  240, 24, owner, HWND_TOP, kId + 1, nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, hidden);
    // Removes the selection that came with the focus. Otherwise the vanishing highlight would
    // change pixels too and hide which column was the caret.
    setSel(hidden, 4, 4);
    settle();
    // The caret stands after four asterisks, not after four narrow letters.
    std::vector<uint32_t> before;
    for (LONG x = 0; x < 240; ++x) before.push_back(fieldPixel(hidden, x, 12));
    WinSetFocus(HWND_DESKTOP, plain);
    settle();
    LONG caret = -1;
    // Compares one row across the field before and after the focus moves. The column that changed
    // is the caret.
    for (LONG x = 0; x < 240; ++x)
        if (fieldPixel(hidden, x, 12) != before[x]) caret = x;
    EXPECT_EQ(caret, 4 + widthOf(hidden, "****"));
}

// --- the hint -----------------------------------------------------------------------------------

TEST_F(EntryField, HintShowsInGreyOnlyWhileTheTextIsEmpty) {
    HWND h = focused(ES_MARGIN, "");
    const uint32_t grey = pm::look::kDisabledText;
    EXPECT_EQ(countInField(h, grey), 0) << "no hint yet";
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(h, EM_SETHINT, MPFROMP("Type a path"), 0)), TRUE);
    settle();
    EXPECT_GT(countInField(h, grey), 0);
    // Column 4 is two pixels of border and two of margin, where an empty text begins. The caret
    // does not move behind the hint.
    EXPECT_EQ(columnsWith(h, pm::look::kWindowText), std::vector<LONG>{4}) << "the caret alone, at the start";
    EXPECT_EQ(text(h), "");
    EXPECT_EQ(WinQueryWindowTextLength(h), 0);
    EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(h, EM_QUERYCHANGED, 0, 0)));
    EXPECT_TRUE(notes(h, {})) << "setting a hint is no change of the text";

    input("type x");
    EXPECT_EQ(countInField(h, grey), 0) << "the first character replaces the hint";
    EXPECT_EQ(text(h), "x");
    input("key BackSpace");
    EXPECT_EQ(text(h), "");
    EXPECT_GT(countInField(h, grey), 0) << "back with the text gone";

    for (const char* none : {static_cast<const char*>(nullptr), ""}) {
        // Sets the hint again on each turn, so that the empty string also has something to remove
        // after the null pointer has done its work.
        WinSendMsg(h, EM_SETHINT, MPFROMP("Type a path"), 0);
        WinSendMsg(h, EM_SETHINT, MPFROMP(none), 0);
        settle();
        EXPECT_EQ(countInField(h, grey), 0) << (none ? "\"\"" : "NULL") << " removes the hint";
    }
}

TEST_F(EntryField, HintIsCopiedAndStandsWhereTheTextWould) {
    // Unfocused, so that no caret is drawn: the hint's grey columns are the text's black ones.
    for (ULONG style : {ULONG(ES_MARGIN), ULONG(0), ULONG(ES_MARGIN | ES_CENTER), ULONG(ES_RIGHT)}) {
        SCOPED_TRACE(style);
        HWND h = make(style, "");
        // An array, so that the test can overwrite it after the call. A field that kept the
        // pointer would then find an empty hint.
        char hint[] = "Hint";
        WinSendMsg(h, EM_SETHINT, MPFROMP(hint), 0);
        hint[0] = 0;  // the field keeps its own copy
        settle();
        // The same word is drawn first as a hint and then as text. Equal columns prove that both
        // follow the same alignment and margin.
        const std::vector<LONG> grey = columnsWith(h, pm::look::kDisabledText);
        ASSERT_FALSE(grey.empty());
        WinSetWindowText(h, "Hint");
        settle();
        EXPECT_EQ(grey, columnsWith(h, pm::look::kWindowText));
        EXPECT_EQ(countInField(h, pm::look::kDisabledText), 0);
        // The next style is tried at the same place, so the old field must not be left there to
        // cover it.
        WinDestroyWindow(h);
    }
}

}  // namespace

namespace {

// WinQueryWindowText fills at most the buffer less its terminator, and never cuts a character.
TEST_F(EntryField, QueriedTextFitsTheCallersBufferWhole) {
    HWND h = make(0, "ab\xC3\xA9");  // "abé": 4 bytes
    // The buffer size includes the terminator. Size 4 leaves 3 bytes, which would split the
    // two-byte "é", so "ab" is returned, the same as for size 3. Size 1 holds the terminator
    // alone.
    struct Case {
        LONG buffer;
        const char* text;
    } cases[] = {{5, "ab\xC3\xA9"}, {4, "ab"}, {3, "ab"}, {2, "a"}, {1, ""}};
    for (const Case& c : cases) {
        char buf[8];
        // Filled with x, so the terminator must be written by the call and cannot be a zero that
        // was already there.
        std::memset(buf, 'x', sizeof buf);
        // The result is the number of bytes copied, without the terminator.
        LONG n = WinQueryWindowText(h, c.buffer, buf);
        EXPECT_STREQ(buf, c.text) << c.buffer;
        EXPECT_EQ(n, (LONG)std::strlen(c.text));
    }
}

}  // namespace
