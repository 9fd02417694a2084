// The list box: its items and the messages that keep them, the keys and clicks that move the
// selection, type-ahead, scrolling that keeps the selection in view, what the owner is told, its
// place in a dialog, and what it looks like on the screen.
#include "tests/support/session.h"

#include <ostream>
#include <string>
#include <vector>

#include "dialog.h"
#include "gpi/font.h"

using namespace pmtest;

namespace {

// OwnerProc checks notifications against this id. The sizing test gives its extra list the id 22
// under the same owner, so a notification from that one would set the flag that fails TearDown.
constexpr USHORT kListId = 21;
// With the owner at (100, 100), the list's lower left corner is at (120, 120) on the screen.
constexpr LONG kX = 20, kY = 20, kWidth = 200;  // in the owner, which stands at (100, 100)
constexpr LONG kBorder = 2;
// The expected tops follow from this: the last row shown is top + 4, and the largest top is the
// item count less 5, so 15 for twenty items.
constexpr int kRows = 5;

// The list's rows: the font's line height and a pixel above and below.
LONG rowHeight() { return pm::fontInfo(pm::systemFont()).baselineExt + 2; }
// An exact number of rows plus the border above and below, so a list created at this height has
// nothing to trim.
LONG heightFor(int rows) { return rows * rowHeight() + 2 * kBorder; }

// What the owner heard, with the selection and top item at that moment.
struct Note {
    USHORT code;
    // LIT_NONE when nothing is selected, as selectionOf returns it.
    int selected;
    int top;
    bool operator==(const Note& o) const { return code == o.code && selected == o.selected && top == o.top; }
};

// Found by the test framework when a comparison of notes fails, so the message shows names instead
// of raw bytes. The bound keeps a code above 5 from indexing past the table; it prints "?".
std::ostream& operator<<(std::ostream& out, const Note& n) {
    static const char* names[] = {"?", "SELECT", "SETFOCUS", "KILLFOCUS", "SCROLL", "ENTER"};
    return out << (n.code <= 5 ? names[n.code] : "?") << " sel " << n.selected << " top " << n.top;
}

// Global because a window procedure is a plain function that gets no test object. SetUp empties
// it, and tests clear it again before a step whose notes they compare.
std::vector<Note> notes;
bool notesFromOtherWindows = false;  // a notification that named another id or window

// The cast to SHORT matters: the low half of the result is unsigned, so LIT_NONE (-1) would
// otherwise arrive as 65535 and match no expectation. LIT_FIRST asks for the first selected item
// from the start of the list.
int selectionOf(HWND list) {
    return (SHORT)SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
}
// LIT_NONE for an empty list. The cast keeps it negative, as in selectionOf.
int topOf(HWND list) { return (SHORT)SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, 0, 0)); }
// Good for short lists only: 70000 items would read as 4464 here, which is why the test with that
// many reads the whole LONG.
int countOf(HWND list) { return (SHORT)SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)); }

// cch is the size told to the list and counts the ending 0. The buffer is filled with '#' first,
// so a 0 at buf[n] must have been written by the list and the check can't pass by luck. With cch 0
// there is no room for an ending, so the check is skipped.
std::string textOf(HWND list, int i, USHORT cch = 256) {
    std::vector<char> buf(cch + 1, '#');
    const int n = SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, cch), buf.data()));
    if (cch > 0) {
        EXPECT_EQ(buf[n], '\0') << "the text is ended";
    }
    return std::string(buf.data(), n);
}

std::vector<std::string> itemsOf(HWND list) {
    std::vector<std::string> out;
    for (int i = 0; i < countOf(list); ++i) out.push_back(textOf(list, i));
    return out;
}

// Returns the index the item took, cut to 16 bits. Besides an index, `at` may be LIT_END or one of
// the LIT_SORT values, which leave the place to the list.
int insert(HWND list, const char* text, SHORT at = LIT_END) {
    return (SHORT)SHORT1FROMMR(WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(at), MPFROMP(text)));
}

// The answer is dropped here; the test that expects a refusal sends LM_SELECTITEM itself.
void selectItem(HWND list, int i, bool on = true) { WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(on)); }

// Takes the id from the low half of mp1, the code from the high half and the list's handle from
// mp2. It queries the list while the list is still inside its notification, so a note shows
// whether the state was already updated when the owner was told.
MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CONTROL) {
        HWND list = HWNDFROMMP(mp2);
        // Both the id and the handle must fit. A mismatch is only remembered here and reported by
        // TearDown, so the note is still recorded.
        if (SHORT1FROMMP(mp1) != kListId || WinWindowFromID(hwnd, kListId) != list) notesFromOtherWindows = true;
        notes.push_back(Note{SHORT2FROMMP(mp1), selectionOf(list), topOf(list)});
        return 0;
    }
    return ErasingWndProc(hwnd, msg, mp1, mp2);
}

class ListBox : public Session {
protected:
    // The class has to be registered before a window can be made from it, and the owner has to
    // exist before the list that names it as parent and owner. The notes are reset before either
    // window is created, so anything said during creation would count in the test.
    void SetUp() override {
        Session::SetUp();
        notes.clear();
        notesFromOtherWindows = false;
        WinRegisterClass(hab, "LBOWNER", OwnerProc, 0, 0);
        owner = WinCreateWindow(HWND_DESKTOP, "LBOWNER", "", WS_VISIBLE, 100, 100, 400, 300, 0, HWND_TOP, 1, nullptr,
                                nullptr);
        list = WinCreateWindow(owner, WC_LISTBOX, "", WS_VISIBLE, kX, kY, kWidth, heightFor(kRows), owner, HWND_TOP,
                               kListId, nullptr, nullptr);
        ASSERT_TRUE(owner && list);
        settle();
    }
    // The flag is read before the session is taken down, so it covers what was said up to the end
    // of the test body.
    void TearDown() override {
        EXPECT_FALSE(notesFromOtherWindows) << "every notification names the list and its id";
        Session::TearDown();
    }

    // "item 00" ... as many as asked, in order.
    void fill(int n) {
        // Emptying the list first lets a test fill it again with another count, and makes the
        // number in an item's text equal its index.
        WinSendMsg(list, LM_DELETEALL, 0, 0);
        for (int i = 0; i < n; ++i) {
            // This buffer ends with each round, yet the tests read the texts back later, so they
            // rely on the list holding its own copy.
            char text[16];
            std::snprintf(text, sizeof text, "item %02d", i);
            insert(list, text);
        }
        settle();
    }

    void focusList() {
        WinSetFocus(HWND_DESKTOP, list);
        settle();
    }

    // The script position of a point in the list (window coordinates, origin at the lower left).
    std::string at(LONG x, LONG y) const {
        // Mapping goes from the list to the desktop, whose y grows upwards, while the script
        // counts y from the top of a screen with rows 0 to 767. The list's (0, 0) is (120, 120) on
        // the desktop and becomes "120 647".
        POINTL p{x, y};
        WinMapWindowPoints(list, HWND_DESKTOP, &p, 1);
        return std::to_string(p.x) + " " + std::to_string(767 - p.y);
    }
    // The middle of the row that shows the item `row` rows below the top one.
    std::string atRow(int row) const {
        // Counts down from the top edge: past the border, past `row` whole rows, then half a row.
        // It needs no item there, so a test can also aim at an empty row.
        SWP swp;
        WinQueryWindowPos(list, &swp);
        return at(40, swp.cy - kBorder - row * rowHeight() - rowHeight() / 2);
    }

    HWND scrollBar() const { return WinWindowFromID(list, FID_VERTSCROLL); }

    HWND owner = 0, list = 0;
};

// --- items ------------------------------------------------------------------------------------

TEST_F(ListBox, InsertsWhereItIsToldAndKeepsTheSelectionOnItsItem) {
    // The list grows as b, then b d, then a b d, then a b c d, so each answer is the place the new
    // item took at that moment.
    EXPECT_EQ(insert(list, "b"), 0);
    EXPECT_EQ(insert(list, "d"), 1) << "LIT_END";
    EXPECT_EQ(insert(list, "a", 0), 0);
    EXPECT_EQ(insert(list, "c", 2), 2);
    EXPECT_EQ(insert(list, "e", 99), 4) << "past the end appends";
    EXPECT_EQ(itemsOf(list), (std::vector<std::string>{"a", "b", "c", "d", "e"}));

    selectItem(list, 2);
    insert(list, "first", 0);
    EXPECT_EQ(selectionOf(list), 3) << "the selection moves with its item";
    EXPECT_EQ(textOf(list, selectionOf(list)), "c");
    insert(list, "last");
    EXPECT_EQ(selectionOf(list), 3) << "an item after it leaves it alone";
}

TEST_F(ListBox, SortedInsertionIgnoresTheCaseOfLetters) {
    // Items equal but for case don't stay in order of arrival: "banana" goes in before "Banana"
    // but ends up after it.
    for (const char* s : {"pear", "Apple", "banana", "apple", "Cherry", "Banana"}) insert(list, s, LIT_SORTASCENDING);
    EXPECT_EQ(itemsOf(list), (std::vector<std::string>{"Apple", "apple", "Banana", "banana", "Cherry", "pear"}));
    // It lands behind "Apple" and "apple" and before "Banana", because a prefix sorts ahead of the
    // longer text.
    EXPECT_EQ(insert(list, "b", LIT_SORTASCENDING), 2) << "the index where it went";

    WinSendMsg(list, LM_DELETEALL, 0, 0);
    for (const char* s : {"pear", "Apple", "cherry", "banana"}) insert(list, s, LIT_SORTDESCENDING);
    EXPECT_EQ(itemsOf(list), (std::vector<std::string>{"pear", "cherry", "banana", "Apple"}));
}

TEST_F(ListBox, DeletingAdjustsTheSelectionAndTheTop) {
    fill(20);
    selectItem(list, 10);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(3), 0)), 19) << "the items left";
    EXPECT_EQ(selectionOf(list), 9) << "an earlier item went";
    EXPECT_EQ(textOf(list, 9), "item 10");
    WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(9), 0);
    EXPECT_EQ(selectionOf(list), LIT_NONE) << "the selected item went";
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(50), 0)), 18) << "no such item: nothing goes";

    // Eighteen items are left, so 18 - 5 = 13 is the largest top.
    WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(13), 0);
    ASSERT_EQ(topOf(list), 13) << "the last five of eighteen";
    // Seventeen items remain, and keeping 13 as top would leave the fifth row empty, so the top
    // must step back to 17 - 5 = 12.
    WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(0), 0);
    EXPECT_EQ(topOf(list), 12) << "the list does not show empty rows while it has items above";

    WinSendMsg(list, LM_DELETEALL, 0, 0);
    EXPECT_EQ(countOf(list), 0);
    EXPECT_EQ(topOf(list), LIT_NONE);
    EXPECT_EQ(selectionOf(list), LIT_NONE);
}

TEST_F(ListBox, GivesItsTextsWholeCharactersAtATime) {
    // The A9 escape ends at the "s" because that is no hex digit. A letter from a to f in its
    // place would be taken into the escape.
    insert(list, "caf\xC3\xA9s");  // "cafés": five characters, six bytes
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(0), 0)), 6);
    // Only item 0 exists. LIT_ERROR is negative, hence the cast.
    EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(1), 0)), LIT_ERROR);
    // One byte of each size goes to the ending 0. Size 6 leaves five bytes, enough for "caf" and
    // the two bytes of the accented letter; size 5 leaves four, which would cut that letter in
    // half, so the text stops at "caf".
    const struct {
        USHORT cch;
        const char* expected;
    } cases[] = {{100, "caf\xC3\xA9s"},
                 {7, "caf\xC3\xA9s"},
                 {6, "caf\xC3\xA9"},
                 {5, "caf"},
                 {4, "caf"},
                 {3, "ca"},
                 {1, ""}};  // the size of the buffer, with the 0 that ends the text
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cch);
        EXPECT_EQ(textOf(list, 0, c.cch), c.expected);
    }
    EXPECT_TRUE(WinSendMsg(list, LM_SETITEMTEXT, MPFROMSHORT(0), MPFROMP("tea")));
    EXPECT_EQ(textOf(list, 0), "tea");
    EXPECT_FALSE(WinSendMsg(list, LM_SETITEMTEXT, MPFROMSHORT(4), MPFROMP("x")));
}

TEST_F(ListBox, SearchesByWholeTextPrefixOrSubstring) {
    for (const char* s : {"Alpha", "alphabet", "beta", "Gamma ray", "gamma"}) insert(list, s);
    // A search after item 1 for "alp" passes beta, Gamma ray and gamma, wraps to the start and
    // finds Alpha at 0. With LIT_FIRST the search begins at item 0 itself.
    const struct {
        USHORT flags;
        SHORT after;
        const char* text;
        int expected;
    } cases[] = {
        {0, LIT_FIRST, "alpha", 0},  // the whole item, any case
        {LSS_CASESENSITIVE, LIT_FIRST, "alpha", LIT_NONE},
        {LSS_PREFIX, LIT_FIRST, "alp", 0},
        {LSS_PREFIX, 0, "alp", 1},  // starts after the item given
        {LSS_PREFIX, 1, "alp", 0},  // and wraps round
        {LSS_PREFIX | LSS_CASESENSITIVE, LIT_FIRST, "gamma", 4},
        {LSS_SUBSTRING, LIT_FIRST, "RAY", 3},
        {LSS_SUBSTRING, LIT_FIRST, "bet", 1},
        {LSS_SUBSTRING, LIT_FIRST, "delta", LIT_NONE},
        {0, LIT_FIRST, "gamma", 4},  // the whole text: not "Gamma ray"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " flags " + std::to_string(c.flags) + " after " + std::to_string(c.after));
        const int found = (SHORT)SHORT1FROMMR(
            WinSendMsg(list, LM_SEARCHSTRING, MPFROM2SHORT(c.flags, c.after), MPFROMP(c.text)));
        EXPECT_EQ(found, c.expected);
    }
}

TEST_F(ListBox, SelectsAndDeselectsWhatTheProgramSays) {
    fill(20);
    EXPECT_EQ(selectionOf(list), LIT_NONE) << "nothing at first";
    // Item 12 comes in as the last of the five rows, so the top becomes 12 - 4 = 8.
    selectItem(list, 12);
    EXPECT_EQ(selectionOf(list), 12);
    EXPECT_EQ(topOf(list), 8) << "scrolled into view";
    // The index in the query is where the search starts, and that item itself is left out: from 12
    // the selected item 12 is not found, from 11 it is.
    EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(12), 0)), LIT_NONE)
        << "nothing is selected after it";
    EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(11), 0)), 12);
    selectItem(list, 3, false);
    EXPECT_EQ(selectionOf(list), 12) << "deselecting another item changes nothing";
    selectItem(list, 12, false);
    EXPECT_EQ(selectionOf(list), LIT_NONE);
    selectItem(list, 5);
    selectItem(list, LIT_NONE, false);
    EXPECT_EQ(selectionOf(list), LIT_NONE) << "LIT_NONE deselects whatever is selected";
    // Items run from 0 to 19, so 20 is the first index that must be refused.
    EXPECT_FALSE(WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(20), MPFROMSHORT(TRUE))) << "no such item";
    EXPECT_EQ(selectionOf(list), LIT_NONE);
}

// --- keys -------------------------------------------------------------------------------------

TEST_F(ListBox, KeysMoveTheSelectionAndKeepItInView) {
    // A page is one row less than shown, so one item stays in sight. From 17, Page_Down would
    // reach 21 and stops at 19; from 3 it reaches 7, which needs the top at 7 - 4 = 3.
    fill(20);  // five rows shown: a page moves four
    struct Case {
        int from;  // LIT_NONE: nothing selected, the top at 0
        const char* keys;
        int selected, top;
    } cases[] = {
        {LIT_NONE, "Down", 0, 0},
        {LIT_NONE, "Up", 0, 0},
        {LIT_NONE, "Home", 0, 0},
        {LIT_NONE, "Page_Down", 4, 0},
        {LIT_NONE, "End", 19, 15},
        {0, "Down", 1, 0},
        {0, "Up", 0, 0},
        {4, "Down", 5, 1},
        {3, "Page_Down", 7, 3},
        {7, "Page_Up", 3, 3},
        {1, "Page_Up", 0, 0},
        {17, "Page_Down", 19, 15},
        {19, "Down", 19, 15},
        {10, "Home", 0, 0},
        {10, "End", 19, 15},
        {2, "Left Right", 2, 0},
        {0, "Down Down Down Down Down Down", 6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ": " + c.keys);
        // The top goes back to 0 before the selection is set, so the starting view depends on
        // `from` alone and not on the case before. Starting at 10, for example, the view begins
        // with the top at 6.
        WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(0), 0);
        // For LIT_NONE the third argument is false, which clears the selection left by the last
        // case.
        selectItem(list, c.from, c.from != LIT_NONE);
        focusList();
        script(std::string("key ") + c.keys);
        pump();
        EXPECT_EQ(selectionOf(list), c.selected);
        EXPECT_EQ(topOf(list), c.top);
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), list) << "the keys stay in the list";
    }
}

TEST_F(ListBox, TypedCharactersFindTheNextItemStartingWithThem) {
    // The expected numbers below are positions in this order, with apple at 0 and date at 7.
    for (const char* s : {"apple", "apricot", "avocado", "banana", "blueberry", "cherry", "Cranberry", "date"})
        insert(list, s);
    // In "aaa" the steps go through apple, apricot and avocado, ending at 2. In the case with
    // Right, "c" selects cherry, the key drops the "c", and "r" alone matches nothing, so 5 stays;
    // without the key the same letters reach 6.
    struct Case {
        const char* input;
        int selected;
    } cases[] = {
        {"type b", 3},
        {"type bl", 4},
        {"type apr", 1},
        {"type CR", 6},                    // A-Z and a-z are the same
        {"type aaa", 2},                   // one letter again and again steps through its items
        {"type ax", 0},                    // "ax" matches nothing, nor "x" alone: apple stays
        {"type c\nkey Right\ntype r", 5},  // a key that is no character forgets the "c"
        {"type cr", 6},                    // ... which without it finds Cranberry
        {"type d\ntype a", 7},             // "da" still is "date"
        {"type zz", LIT_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        selectItem(list, LIT_NONE, false);
        // The focus has to leave the list first, or focusList would change nothing and the letters
        // of the last case would still count: "bl" after "b" would search for "bbl".
        WinSetFocus(HWND_DESKTOP, owner);
        focusList();  // a new focus starts a new search
        script(c.input);
        pump();
        EXPECT_EQ(selectionOf(list), c.selected);
    }
}

TEST_F(ListBox, ScrollingShowsTheSelectionAndTheBarFollows) {
    fill(3);
    EXPECT_FALSE(WinIsWindowEnabled(scrollBar())) << "three items fit";
    fill(20);
    EXPECT_TRUE(WinIsWindowEnabled(scrollBar())) << "twenty do not";
    // The high half is the last position: 20 items less 5 rows.
    EXPECT_EQ(SHORT2FROMMR(WinSendMsg(scrollBar(), SBM_QUERYRANGE, 0, 0)), 15) << "as far as the last full page";

    focusList();
    // With nothing selected the first Down takes item 0, so the press numbered i selects item i.
    for (int i = 0; i < 20; ++i) {
        script("key Down");
        pump();
        const int sel = selectionOf(list), top = topOf(list);
        ASSERT_EQ(sel, i);
        EXPECT_TRUE(top <= sel && sel < top + kRows) << "selection " << sel << " top " << top;
        EXPECT_EQ(SHORT1FROMMR(WinSendMsg(scrollBar(), SBM_QUERYPOS, 0, 0)), top);
    }
    // The bar scrolls the view without moving the selection.
    SWP bar;
    WinQueryWindowPos(scrollBar(), &bar);
    // The bar is a child of the list, so its position is already in the list's coordinates and
    // `at` can map it. Four pixels below its top edge is inside the arrow.
    const std::string upArrow = at(bar.x + bar.cx / 2, bar.y + bar.cy - 4);
    // The loop left the top at 15, so two steps up give 13, and item 19 stays selected although it
    // is out of view.
    script("click " + upArrow + "\nclick " + upArrow);  // a step each, whether or not the second is a double click
    pump();
    EXPECT_EQ(topOf(list), 13);
    EXPECT_EQ(selectionOf(list), 19);
    WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(100), 0);
    EXPECT_EQ(topOf(list), 15) << "no further than the last page";
}

TEST_F(ListBox, HoldsMoreItemsThanSixteenBitsCountAndScrollsToTheLast) {
    // More than the 65536 values of a 16-bit index, so this test reads the answers as LONG and
    // doesn't use the helpers that cut them.
    constexpr LONG kMany = 70000;
    LONG lastInserted = 0;
    for (LONG i = 0; i < kMany; ++i) {
        const std::string text = "item " + std::to_string(i);
        lastInserted = (LONG)LONGFROMMR(WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text.c_str())));
    }
    settle();
    EXPECT_EQ(lastInserted, kMany - 1) << "the answers carry the whole index";
    EXPECT_EQ((LONG)LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)), kMany);

    // The thumb, dragged from the top to the bottom of the bar, shows the last page.
    SWP bar;
    WinQueryWindowPos(scrollBar(), &bar);
    // Takes the arrow button to be as high as the bar is wide. At position 0 the thumb starts
    // right below it, so three pixels further down is a point on the thumb.
    const LONG x = bar.x + bar.cx / 2, arrow = bar.cx;
    const std::string onThumb = at(x, bar.y + bar.cy - 1 - arrow - 3), bottom = at(x, bar.y + 1);
    script("press " + onThumb + "\nmove " + bottom + "\nrelease " + bottom);
    pump();
    // 70000 - 5 = 69995, a top that can't be sent through the bar's 16-bit position unscaled.
    EXPECT_EQ((LONG)LONGFROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, 0, 0)), kMany - kRows);
    const MRESULT range = WinSendMsg(scrollBar(), SBM_QUERYRANGE, 0, 0);
    // The bar has its own, smaller range, so its position is compared with the end of that range
    // and not with the item index.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(scrollBar(), SBM_QUERYPOS, 0, 0)), SHORT2FROMMR(range))
        << "the bar is at its end";

    // Half way along the bar is half way down the list.
    WinSendMsg(list, WM_VSCROLL, MPFROMSHORT(FID_VERTSCROLL), MPFROM2SHORT(SHORT2FROMMR(range) / 2, SB_SLIDERPOSITION));
    // The middle is 69995 / 2 = 34997. One bar position stands for more than one item on average,
    // so the result may be a little off, and two items are allowed.
    EXPECT_NEAR((LONG)LONGFROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, 0, 0)), (kMany - kRows) / 2, 2);

    focusList();
    script("key End");
    pump();
    EXPECT_EQ((LONG)LONGFROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)), kMany - 1);
}

// --- the mouse --------------------------------------------------------------------------------

TEST_F(ListBox, AClickSelectsTheItemUnderThePointerAndTakesTheFocus) {
    fill(20);
    WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(6), 0);
    // Without this the focus check after the click could pass with the click doing nothing.
    ASSERT_NE(WinQueryFocus(HWND_DESKTOP), list);
    // The top is 6, so the row two below it shows item 8.
    script("click " + atRow(2));
    pump();
    EXPECT_EQ(selectionOf(list), 8);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), list);

    // Dragging down past the bottom moves on an item a motion.
    SWP swp;
    WinQueryWindowPos(list, &swp);
    // The press takes item 6 and the drag item 9, with item 10 in the last row. The two moves
    // below the bottom edge end on item 12, which puts the top at 12 - 4 = 8. They go to different
    // points so that each is a motion of its own.
    script("press " + atRow(0) + "\nmove " + atRow(3) + "\nmove " + at(40, -5) + "\nmove " + at(40, -8) + "\nrelease " +
           at(40, -8));
    pump();
    EXPECT_EQ(selectionOf(list), 12);
    EXPECT_EQ(topOf(list), 8);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u) << "the release lets the mouse go";

    fill(2);
    selectItem(list, 1);
    // Two items fill rows 0 and 1, so this row is empty.
    script("click " + atRow(4));
    pump();
    EXPECT_EQ(selectionOf(list), 1) << "a click below the last item selects nothing else";
}

// --- the owner --------------------------------------------------------------------------------

TEST_F(ListBox, TellsItsOwnerOfEveryChange) {
    fill(20);
    focusList();
    // The twenty insertions left no note, since nothing was cleared after SetUp.
    EXPECT_EQ(notes, (std::vector<Note>{{LN_SETFOCUS, LIT_NONE, 0}}));

    notes.clear();
    script("key Down Down Up Up Return");
    pump();
    EXPECT_EQ(notes, (std::vector<Note>{{LN_SELECT, 0, 0}, {LN_SELECT, 1, 0}, {LN_SELECT, 0, 0}, {LN_ENTER, 0, 0}}))
        << "Up on the first item changes nothing and says nothing";

    notes.clear();
    script("key End");
    pump();
    // The scroll is told first, but its note already carries the selection 19: both values are set
    // before the owner hears of either.
    EXPECT_EQ(notes, (std::vector<Note>{{LN_SCROLL, 19, 15}, {LN_SELECT, 19, 15}}));

    notes.clear();
    // Item 19 is selected already, so this must say nothing; only the change to 16 leaves a note.
    selectItem(list, 19);
    selectItem(list, 16);
    WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(16), 0);
    EXPECT_EQ(notes, (std::vector<Note>{{LN_SELECT, 16, 15}})) << "the program's selection; a deletion says nothing";

    notes.clear();
    // The deletion left 19 items and so a top of 14, which puts item 15 in row 1. The first click
    // selects it and the second makes the double click that enters it.
    script("click " + atRow(1) + "\nclick " + atRow(1));
    pump();
    EXPECT_EQ(notes, (std::vector<Note>{{LN_SELECT, 15, 14}, {LN_ENTER, 15, 14}})) << "a double click";

    notes.clear();
    WinSetFocus(HWND_DESKTOP, owner);
    // Nothing is pumped in between, so the note has to arrive during the WinSetFocus call.
    EXPECT_EQ(notes, (std::vector<Note>{{LN_KILLFOCUS, 15, 14}}));
}

TEST_F(ListBox, PassesOnTheKeysOfTheDialog) {
    static const DLGTITEM items[] = {
        {WC_FRAME, "List", WS_VISIBLE | FS_DLGBORDER, 10, 10, 200, 120, 300, FCF_TITLEBAR | FCF_SYSMENU, nullptr},
        {WC_LISTBOX, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP, 4, 30, 120, 70, 301, 0, nullptr},
        {WC_BUTTON, "OK", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT, 130, 40, 50, 14, DID_OK, 0,
         nullptr},
        {WC_BUTTON, "~Close", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 130, 20, 50, 14, 5, 0, nullptr},
    };
    static const DLGTEMPLATE tmpl{0, 4, items};
    // Static, because a member function of a local struct can't use the ordinary local variables
    // of the test around it.
    static int enteredOn = LIT_NONE;
    // C++ has no functions inside functions; a static member of a local struct gives a plain
    // function that can serve as dialog procedure.
    struct Proc {
        static MRESULT EXPENTRY dlg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
            if (msg == WM_INITDLG) {
                for (const char* s : {"apple", "banana", "cherry", "date"})
                    WinSendDlgItemMsg(hwnd, 301, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(s));
                return 0;
            }
            if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == 301 && SHORT2FROMMP(mp1) == LN_ENTER) {
                enteredOn = (SHORT)SHORT1FROMMR(
                    WinSendDlgItemMsg(hwnd, 301, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
                return 0;
            }
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
        }
    };
    // If Return reached the default button, the first case would end with DID_OK instead of going
    // on to Escape. If a plain "c" worked as a mnemonic, the second would end with 5, the id of
    // the Close button.
    const struct {
        const char* input;
        ULONG result;
        int enteredOn;
    } cases[] = {
        // The arrows stay in the list, and Enter is the list's: the default button stays up.
        {"key Down Down Return Escape", DID_CANCEL, 1},
        {"type c\nkey Return Escape", DID_CANCEL, 2},  // a letter is type-ahead, not the button's mnemonic
        {"key Down Tab Return", DID_OK, LIT_NONE},     // Tab leaves it; Enter on a button presses it
        {"key alt+c", 5, LIT_NONE},                    // Alt makes it a mnemonic
        {"key Escape", DID_CANCEL, LIT_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        enteredOn = LIT_NONE;
        HWND dlg = pm::dialogFromTemplate(HWND_DESKTOP, owner, Proc::dlg, &tmpl, nullptr);
        ASSERT_TRUE(dlg);
        EXPECT_EQ(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID), 301) << "the first tab stop";
        // The input is given before WinProcessDlg, because that call doesn't return until the
        // dialog is dismissed.
        script(c.input);
        EXPECT_EQ(WinProcessDlg(dlg), c.result);
        EXPECT_EQ(enteredOn, c.enteredOn);
        // Dismissing a dialog ends its loop but leaves the window, so each round destroys its own.
        WinDestroyWindow(dlg);
        pump();
    }
}

// --- size and looks ---------------------------------------------------------------------------

TEST_F(ListBox, ShrinksToWholeRowsUnlessToldNotTo) {
    // One pixel short of a fifth row still gives four rows, and one pixel more gives five.
    const struct {
        ULONG style;
        LONG cy, expected;
    } cases[] = {
        {0, heightFor(4), heightFor(4)},
        {0, heightFor(4) + rowHeight() - 1, heightFor(4)},
        {0, heightFor(4) + rowHeight(), heightFor(5)},
        {0, 3, heightFor(1)},  // never less than one row
        {LS_NOADJUSTPOS, heightFor(4) + 7, heightFor(4) + 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cy);
        HWND other = WinCreateWindow(owner, WC_LISTBOX, "", WS_VISIBLE | c.style, 250, 40, 100, c.cy, owner, HWND_TOP,
                                     22, nullptr, nullptr);
        SWP swp;
        WinQueryWindowPos(other, &swp);
        EXPECT_EQ(swp.cy, c.expected);
        // y rises by what is trimmed from the height, so y + cy still equals the sum that was
        // asked for. For the height of 3 the list grows instead, and y goes down.
        EXPECT_EQ(swp.y + swp.cy, 40 + c.cy) << "the top edge stays";
        SWP bar;
        WinQueryWindowPos(WinWindowFromID(other, FID_VERTSCROLL), &bar);
        EXPECT_EQ(bar.x + bar.cx, swp.cx - kBorder) << "the scroll bar stands inside the right border";
        EXPECT_EQ(bar.cy, swp.cy - 2 * kBorder);

        // Five pixels over three rows, to show that the trimming also happens when an existing
        // list is sized.
        WinSetWindowPos(other, 0, 250, 40, 100, heightFor(3) + 5, SWP_MOVE | SWP_SIZE);
        WinQueryWindowPos(other, &swp);
        EXPECT_EQ(swp.cy, c.style & LS_NOADJUSTPOS ? heightFor(3) + 5 : heightFor(3)) << "and again when sized";
        WinDestroyWindow(other);
    }
}

TEST_F(ListBox, DrawsTheSelectionHighlightedInASunkenWhiteField) {
    fill(20);
    selectItem(list, 1);
    settle();
    const POINTL o = pm::screenOrigin(pm::windowFromHandle(list));
    SWP swp;
    WinQueryWindowPos(list, &swp);
    const LONG row = rowHeight();
    // Rows are counted down from here: row r covers the pixels from top - r * row - 1 down to top
    // - (r + 1) * row.
    const LONG top = o.y + swp.cy - kBorder;                                       // above the first row
    // A column clear of the glyphs, so a pixel there shows the background of its row.
    const LONG textRight = o.x + kWidth - kBorder - pm::metrics::scrollBar() - 3;  // right of any item's text
    auto rowMiddle = [&](int r) { return top - r * row - row / 2; };

    EXPECT_EQ(pixel(textRight, rowMiddle(0)), pm::look::kWindow) << "an item that is not selected";
    EXPECT_EQ(pixel(textRight, rowMiddle(1)), pm::look::kMenuHilite) << "the selected item";
    EXPECT_EQ(pixel(textRight, rowMiddle(2)), pm::look::kWindow);
    EXPECT_EQ(pixel(o.x, o.y + swp.cy - 1), pm::look::kShadow) << "the sunken border, top left";
    EXPECT_EQ(pixel(o.x + 1, o.y + swp.cy - 2), pm::look::kDark);
    EXPECT_EQ(pixel(o.x + swp.cx - 1, o.y), pm::look::kLight) << "bottom right";
    EXPECT_NE(pixel(o.x - 1, o.y + swp.cy / 2), pm::look::kShadow) << "nothing drawn outside";

    // Some of the selected item's text is white on the highlight.
    auto whiteInRow = [&](int r) {
        int n = 0;
        for (LONG x = o.x + kBorder; x < textRight; ++x)
            for (LONG y = top - (r + 1) * row + 2; y < top - r * row - 2; ++y)
                n += pixel(x, y) == pm::look::kMenuHiliteText;
        return n;
    };
    EXPECT_GT(whiteInRow(1), 10);

    // The focus rectangle runs round the selected item, dotted, only while the list has the focus.
    const LONG cornerX = o.x + kBorder, cornerY = top - row - 1;  // the top left pixel of row 1
    // Checked before the list has the focus, so the change after focusList can only come from the
    // rectangle.
    EXPECT_EQ(pixel(cornerX, cornerY), pm::look::kMenuHilite);
    focusList();
    EXPECT_EQ(pixel(cornerX, cornerY), pm::look::kMenuHiliteText);
    EXPECT_EQ(pixel(cornerX + 1, cornerY), pm::look::kMenuHilite) << "dotted";
    EXPECT_EQ(pixel(cornerX, cornerY - row + 1), pm::look::kMenuHiliteText) << "the bottom left corner";

    // Scrolled, the rows show other items.
    WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(1), 0);
    settle();
    EXPECT_EQ(pixel(textRight, rowMiddle(0)), pm::look::kMenuHilite) << "item 1 is now the top row";
    EXPECT_EQ(pixel(textRight, rowMiddle(1)), pm::look::kWindow);
}

}  // namespace
