// The call classes and the time tables as the operator meets them: what their grids show of the
// record, what SAVE takes back, refuses and leaves alone, how CANCEL, Esc and the close button end
// them and HELP does not, that Tab and the mouse reach every field, and that both fit a screen of
// 800 x 600 with nothing cut off or covered.
//
// Ids are typed here as plain numbers, so that a slip in resources/resources.h shows too.
#include "tests/support/session.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "gpi/font.h"
#include "model/keys.h"
#include "model/kiv_struct.h"
#include "msgbox.h"

using namespace pmtest;

namespace {

char gTitle[] = "KiV Configurator ver .170a";

// A dialog as the tests drive it: its fields in the file's order, each with its setting.
struct Cell {
    USHORT id;
    const KeyLine* line;
};
struct GridDialog {
    const char* caption;
    void (*display)(HWND, PSZ);
    USHORT save, cancel, help;
    std::vector<Cell> cells;
};

const GridDialog& callClasses() {
    static const GridDialog dialog = [] {
        GridDialog d{"Call Classes", DisplayCallClasses, 1281, 1282, 1283, {}};
        for (int c = 0; c < CGROUPCLASSES; ++c)
            for (int f = 0; f < CGROUPFIELDS; ++f)
                d.cells.push_back(Cell{(USHORT)(1201 + 13 * c + f), &groupKey(c, f)});
        return d;
    }();
    return dialog;
}

const GridDialog& timeTables() {
    static const GridDialog dialog = [] {
        GridDialog d{"Time Tables", DisplayTimeTables, 1321, 1322, 1323, {}};
        for (int t = 0; t < CDAYTABLES; ++t) d.cells.push_back(Cell{(USHORT)(1301 + t), &dayKey(t)});
        return d;
    }();
    return dialog;
}

// --- the dialog while it is up ----------------------------------------------------------------
// A modal dialog runs its own loop. A message posted to the probe window before the dialog opens
// is dispatched by that loop before any input: the test then acts on the open dialog.
constexpr ULONG WM_PROBE_OPENED = WM_USER;
std::function<void(HWND)> whenOpened;
HWND openDialog = 0;

MRESULT EXPENTRY ProbeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PROBE_OPENED) {
        openDialog = WinQueryActiveWindow(HWND_DESKTOP);
        if (whenOpened) whenOpened(openDialog);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// What each message box said, and whether the dialog was still up behind it.
struct Told {
    std::string text, caption;
    bool overOpenDialog;
};
std::vector<Told> told;

void recordTold(PCSZ text, PCSZ caption, ULONG) {
    told.push_back(Told{text, caption, openDialog && WinIsWindowVisible(openDialog)});
}

std::string itemText(HWND dlg, USHORT id) {
    char buf[400] = "";
    WinQueryDlgItemText(dlg, id, sizeof buf, buf);
    return buf;
}

USHORT focusId() { return WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID); }

size_t characters(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char ch : utf8) n += (ch & 0xC0) != 0x80;
    return n;
}

bool wholeTextSelected(HWND dlg, USHORT id) {
    MRESULT sel = WinSendDlgItemMsg(dlg, id, EM_QUERYSEL, 0, 0);
    return SHORT1FROMMR(sel) == 0 && (size_t)SHORT2FROMMR(sel) == characters(itemText(dlg, id));
}

// "key Tab Tab ...", or shift+Tab for a negative count; "" for none.
std::string tabs(int n) {
    std::string keys = n ? "key" : "";
    for (int i = 0; i < std::abs(n); ++i) keys += n < 0 ? " shift+Tab" : " Tab";
    return keys;
}

// A click in the middle of a control, in script coordinates (origin top-left).
std::string clickOn(HWND dlg, USHORT id) {
    SWP swp{};
    HWND hwnd = WinWindowFromID(dlg, id);
    EXPECT_NE(hwnd, 0u) << "control " << id;
    WinQueryWindowPos(hwnd, &swp);
    POINTL p{swp.cx / 2, swp.cy / 2};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    return "click " + std::to_string(p.x) + " " + std::to_string(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 1 - p.y);
}

bool sameRecord(const kiv_struct& a, const kiv_struct& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

kiv_struct emptyRecord() {
    kiv_struct k;
    std::memset(&k, 0, sizeof k);
    return k;
}

// The record with one setting put as a file holds it (code page 437).
kiv_struct with(kiv_struct k, const KeyLine& line, const std::string& text) {
    EXPECT_EQ(putValue(&k, line, text, nullptr), FIT_EXACT) << line.key << " = " << text;
    return k;
}

class TableDialogs : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        prepare();
    }
    void TearDown() override {
        pm::messageBoxShown = nullptr;
        whenOpened = nullptr;
        openDialog = 0;
        Session::TearDown();
    }
    // An empty record, and an owner, as the main window's client owns the dialogs in the program.
    void prepare() {
        test = emptyRecord();
        told.clear();
        pm::messageBoxShown = recordTold;
        WinRegisterClass(hab, "DLGPROBE", ProbeProc, 0, 0);
        probe = WinCreateWindow(HWND_DESKTOP, "DLGPROBE", "", 0, 0, 0, 1, 1, 0, HWND_BOTTOM, 9, 0, 0);
        WinRegisterClass(hab, "OWNER", RecordingWndProc, CS_SIZEREDRAW, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
        WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_MAXIMIZED, &flags, "OWNER", "Owner", 0, 0, 0, &owner);
        settle();
    }

    // Runs the dialog; whileOpen acts on it, with act() for input. TRUE when the dialog was still
    // up once whileOpen had done: it is then cancelled, so that the test goes on.
    bool run(const GridDialog& dialog, const std::function<void(HWND)>& whileOpen) {
        bool opened = false, leftOpen = false;
        whenOpened = [&](HWND dlg) {
            opened = true;
            whileOpen(dlg);
            leftOpen = WinIsWindowVisible(dlg) != FALSE;
            if (leftOpen) WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        };
        WinPostMsg(probe, WM_PROBE_OPENED, 0, 0);
        dialog.display(owner, gTitle);
        whenOpened = nullptr;
        openDialog = 0;
        EXPECT_TRUE(opened);
        settle();
        return leftOpen;
    }

    // Input to the open dialog, delivered with all that it causes before this returns.
    void act(const std::string& input) {
        script(input);
        pump();
    }

    HWND probe = 0, owner = 0;
};

// =============================================================================================
// Both dialogs
// =============================================================================================

TEST_F(TableDialogs, OpenShowsEverySettingAndAnEmptyFieldForNoValue) {
    struct Value {
        std::string put;    // as the file holds it, code page 437
        std::string shown;  // in the field, UTF-8
    };
    struct Case {
        const GridDialog& dialog;
        std::vector<Value> values;  // cell i takes value i modulo their number
    } cases[] = {
        {callClasses(),
         {{"7", "7"},
          {"", ""},
          {"-2147483648", "-2147483648"},
          {"2147483647", "2147483647"},
          {"+007", "7"},
          {"0", "0"},
          {"-1", "-1"}}},
        {timeTables(),
         {{"0800-1700", "0800-1700"},
          {"", ""},
          {"\x82t\x82 0000-2359", "\xC3\xA9t\xC3\xA9 0000-2359"},
          {std::string(127, '9'), std::string(127, '9')}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog.caption);
        for (size_t i = 0; i < c.dialog.cells.size(); ++i)
            test = with(test, *c.dialog.cells[i].line, c.values[i % c.values.size()].put);
        const kiv_struct before = test;
        run(c.dialog, [&](HWND dlg) {
            for (size_t i = 0; i < c.dialog.cells.size(); ++i)
                EXPECT_EQ(itemText(dlg, c.dialog.cells[i].id), c.values[i % c.values.size()].shown)
                    << c.dialog.cells[i].line->key;
            EXPECT_EQ(focusId(), c.dialog.cells[0].id) << "the first field takes typing at once";
            EXPECT_TRUE(wholeTextSelected(dlg, c.dialog.cells[0].id));
            act("key Escape");
        });
        EXPECT_TRUE(sameRecord(test, before));
    }
}

TEST_F(TableDialogs, KeyboardAloneTabsToAFieldTypesAndSaves) {
    struct Case {
        const char* what;
        const GridDialog& dialog;
        size_t cell;
        std::string before;  // the cell's value at open, as the file holds it
        std::string keys;    // from the opening on
        std::string stored;  // as the file holds it
    } cases[] = {
        {"the first field at open, typed over", callClasses(), 0, "7", "type -5\nkey Return", "-5"},
        {"LDTimeDay, twenty tabs on", callClasses(), 20, "", tabs(20) + "\ntype 120\nkey Return", "120"},
        {"UnMaxBank, back past the buttons", callClasses(), 77, "3", tabs(-4) + "\ntype 2147483647\nkey Return",
         "2147483647"},
        {"InFlags2 erased: no value", callClasses(), 41, "99", tabs(41) + "\nkey BackSpace Return", ""},
        {"Wednesday's second table", timeTables(), 5, "", tabs(5) + "\ntype 0800-1700\nkey Return", "0800-1700"},
        {"Sunday's first table in code page 437", timeTables(), 12, "x",
         tabs(12) + "\ntype \xC3\xA9t\xC3\xA9 \xCE\xA9\nkey Return", "\x82t\x82 \xEA"},
        {"Monday's second table, then Tab to SAVE and Space", timeTables(), 1, "",
         tabs(1) + "\ntype 0000-0600\n" + tabs(13) + " space", "0000-0600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Cell& cell = c.dialog.cells[c.cell];
        test = with(with(emptyRecord(), *c.dialog.cells[c.cell ? 0 : 1].line, "1"), *cell.line, c.before);
        const kiv_struct expected = with(test, *cell.line, c.stored);
        EXPECT_FALSE(run(c.dialog, [&](HWND) { act(c.keys); })) << "the dialog ended";
        EXPECT_TRUE(sameRecord(test, expected)) << cell.line->key << " = " << valueText(&test, *cell.line);
    }
}

TEST_F(TableDialogs, MouseAloneClicksAFieldTypesAndClicksSave) {
    struct Case {
        const GridDialog& dialog;
        size_t cell;
        const char* typed;
    } cases[] = {
        {callClasses(), 36, "4096"},      // L2MaxDnK
        {callClasses(), 71, "-30"},       // UnNetCredit
        {timeTables(), 8, "0900-1700"},   // Friday1
        {timeTables(), 13, "0000-2359"},  // Sunday2
    };
    for (const Case& c : cases) {
        const Cell& cell = c.dialog.cells[c.cell];
        SCOPED_TRACE(cell.line->key);
        test = emptyRecord();
        const kiv_struct expected = with(test, *cell.line, c.typed);
        EXPECT_FALSE(run(c.dialog, [&](HWND dlg) {
            act(clickOn(dlg, cell.id) + "\ntype " + c.typed + "\n" + clickOn(dlg, c.dialog.save));
        })) << "SAVE ended it";
        EXPECT_TRUE(sameRecord(test, expected));
    }
}

// Values that the fields cannot give back as they stand: a number without a value that still
// holds one, a table with bytes after its end, a table that starts with blanks, a number written
// otherwise than the program writes it. Taken back from their fields, each would change.
kiv_struct oddRecord() {
    kiv_struct k = with(emptyRecord(), *findKey("LDFlags1"), "-1");
    k = with(k, *findKey("InMaxBank"), "+007");
    k.LoGroup = 5;  // without a value: its slot is 0
    std::memcpy(k.Monday1, "0800\0stale", 11);
    std::strcpy(k.Tuesday2, "  0900-1000");
    return k;
}

TEST_F(TableDialogs, SaveLeavesEveryFieldThatWasNotChangedAsItWas) {
    struct Case {
        const char* what;
        const GridDialog& dialog;
        std::function<std::string(HWND)> input;
    } cases[] = {
        {"call classes, Enter at once", callClasses(), [](HWND) { return "key Return"; }},
        {"call classes, LDFlags1 typed over with its own value, SAVE clicked", callClasses(),
         [](HWND dlg) { return tabs(14) + "\ntype -1\n" + clickOn(dlg, 1281); }},
        {"time tables, Enter at once", timeTables(), [](HWND) { return "key Return"; }},
        {"time tables, Monday's first table typed again", timeTables(), [](HWND) { return "type 0800\nkey Return"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test = oddRecord();
        EXPECT_FALSE(run(c.dialog, [&](HWND dlg) { act(c.input(dlg)); })) << "SAVE ended it";
        EXPECT_TRUE(sameRecord(test, oddRecord()));
        EXPECT_TRUE(told.empty()) << told.front().text;
    }
}

TEST_F(TableDialogs, CancelEscapeAndTheCloseButtonDropWhatWasTyped) {
    struct End {
        const char* what;
        std::function<std::string(HWND, const GridDialog&)> input;
    } ends[] = {
        {"CANCEL clicked", [](HWND dlg, const GridDialog& g) { return clickOn(dlg, g.cancel); }},
        {"CANCEL by Tab and Enter", [](HWND, const GridDialog& g) { return tabs((int)g.cells.size()) + " Return"; }},
        {"Esc", [](HWND, const GridDialog&) { return std::string("key Escape"); }},
        {"Alt+F4, the close button's key", [](HWND, const GridDialog&) { return std::string("key alt+F4"); }},
    };
    for (const GridDialog* dialog : {&callClasses(), &timeTables()})
        for (const End& e : ends) {
            SCOPED_TRACE(std::string(dialog->caption) + ", " + e.what);
            test = with(emptyRecord(), *dialog->cells[0].line, "3");
            told.clear();
            const kiv_struct before = test;
            // The Tab to CANCEL goes from the second field: the typing comes first.
            EXPECT_FALSE(run(*dialog, [&](HWND dlg) { act("type 1\nkey Tab\ntype 2\n" + e.input(dlg, *dialog)); }));
            EXPECT_TRUE(sameRecord(test, before));
            EXPECT_TRUE(told.empty());
        }
}

TEST_F(TableDialogs, HelpTellsWhatTheGridHoldsAndLeavesTheDialogOpen) {
    struct Case {
        const GridDialog& dialog;
        std::vector<const char*> phrases;
    } cases[] = {
        {callClasses(),
         {"six call classes", "-2147483648 to 2147483647", "An empty cell leaves the setting without a value",
          "File > Save"}},
        {timeTables(),
         {"verifier's own form", "stored as you type", "\"Use Time Tables for LD\"", "Configuration > 1",
          "File > Save"}},
    };
    for (const Case& c : cases)
        for (bool byKey : {false, true}) {
            SCOPED_TRACE(std::string(c.dialog.caption) + (byKey ? ", F1" : ", HELP clicked"));
            test = emptyRecord();
            told.clear();
            const USHORT first = c.dialog.cells[0].id;
            EXPECT_FALSE(run(c.dialog, [&](HWND dlg) {
                act("type 5\n" + (byKey ? std::string("key F1") : clickOn(dlg, c.dialog.help)) + "\nkey Return");
                ASSERT_EQ(told.size(), 1u);
                EXPECT_EQ(told[0].caption, c.dialog.caption);
                EXPECT_TRUE(told[0].overOpenDialog);
                for (const char* phrase : c.phrases) EXPECT_NE(told[0].text.find(phrase), std::string::npos) << phrase;
                EXPECT_TRUE(WinIsWindowVisible(dlg)) << "still open";
                EXPECT_EQ(itemText(dlg, first), "5") << "with what was typed";
                act(clickOn(dlg, c.dialog.save));
            }));
            EXPECT_TRUE(sameRecord(test, with(emptyRecord(), *c.dialog.cells[0].line, "5")));
        }
}

TEST_F(TableDialogs, TabWalksEveryFieldInTheFilesOrderThenTheButtons) {
    for (const GridDialog* dialog : {&callClasses(), &timeTables()}) {
        SCOPED_TRACE(dialog->caption);
        std::vector<USHORT> expected, walked, back;
        for (const Cell& cell : dialog->cells) expected.push_back(cell.id);
        expected.insert(expected.end(), {dialog->save, dialog->cancel, dialog->help, dialog->cells[0].id});
        run(*dialog, [&](HWND) {
            walked.push_back(focusId());
            while (walked.size() < expected.size()) {
                act("key Tab");
                walked.push_back(focusId());
            }
            for (int i = 0; i < 2; ++i) {
                act("key shift+Tab");
                back.push_back(focusId());
            }
        });
        EXPECT_EQ(walked, expected);
        EXPECT_EQ(back, (std::vector<USHORT>{dialog->help, dialog->cancel}));
    }
}

// The grid as the operator reads it: a column a class (a day's two tables side by side), the
// settings in the file's order left to right and top to bottom, on a screen of 800 x 600 with
// nothing outside the dialog or under another control, every label's text within its box and
// every number field showing "-2147483648" whole.
TEST_F(TableDialogs, FitsAnEightHundredBySixHundredScreenWithNothingCutOffOrCovered) {
    WinTerminate(hab);
    start(800, 600);
    prepare();
    struct Case {
        const GridDialog& dialog;
        int columns;
        const char* widest;  // what each field shows whole
    } cases[] = {
        {callClasses(), CGROUPCLASSES, "-2147483648"},
        {timeTables(), 2, "0000-0700,1200-1300,1800-2359"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog.caption);
        run(c.dialog, [&](HWND dlg) {
            SWP d{};
            WinQueryWindowPos(dlg, &d);
            EXPECT_GE(d.x, 0);
            EXPECT_GE(d.y, 0);
            EXPECT_LE(d.x + d.cx, 800);
            EXPECT_LE(d.y + d.cy, 600);

            const std::vector<pm::Window*>& kids = pm::windowFromHandle(dlg)->children;
            for (size_t i = 0; i < kids.size(); ++i) {
                const pm::Window* a = kids[i];
                SCOPED_TRACE("control " + std::to_string(a->id) + " \"" + a->text + "\"");
                EXPECT_TRUE(a->x >= 0 && a->y >= 0 && a->x + a->cx <= d.cx && a->y + a->cy <= d.cy) << "inside";
                for (size_t j = i + 1; j < kids.size(); ++j) {
                    const pm::Window* b = kids[j];
                    const bool apart = a->x + a->cx <= b->x || b->x + b->cx <= a->x || a->y + a->cy <= b->y ||
                                       b->y + b->cy <= a->y;
                    EXPECT_TRUE(apart) << "covers control " << b->id << " \"" << b->text << "\"";
                }
                char cls[16] = "";
                WinQueryClassName(a->hwnd, sizeof cls, cls);
                if (std::string(cls) == WC_STATIC) {
                    std::string text = a->text;
                    text.erase(std::remove(text.begin(), text.end(), '~'), text.end());
                    EXPECT_LE(pm::fontTextWidth(pm::windowFont(a), text.c_str()), a->cx) << "the text fits";
                }
            }

            // The call classes go down a column first, the day tables along a row.
            const size_t count = c.dialog.cells.size(), rows = count / c.columns;
            auto at = [&](size_t column, size_t row) {
                SWP s{};
                const size_t i = c.columns == 2 ? row * 2 + column : column * rows + row;
                WinQueryWindowPos(WinWindowFromID(dlg, c.dialog.cells[i].id), &s);
                return s;
            };
            for (size_t column = 0; column < (size_t)c.columns; ++column)
                for (size_t row = 0; row < rows; ++row) {
                    const SWP s = at(column, row);
                    SCOPED_TRACE("column " + std::to_string(column) + ", row " + std::to_string(row));
                    EXPECT_EQ(s.x, at(column, 0).x) << "in its column";
                    EXPECT_EQ(s.y, at(0, row).y) << "in its row";
                    if (column > 0) {
                        EXPECT_GT(s.x, at(column - 1, row).x) << "right of the one before";
                    }
                    if (row > 0) {
                        EXPECT_LT(s.y, at(column, row - 1).y) << "below the one before";
                    }
                }
            for (const Cell& cell : c.dialog.cells) {
                SCOPED_TRACE(cell.line->key);
                WinSetDlgItemText(dlg, cell.id, c.widest);
                WinSendDlgItemMsg(dlg, cell.id, EM_SETSEL, MPFROM2SHORT(0, 0xFFFF), 0);  // the caret at the end
                EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dlg, cell.id, EM_QUERYFIRSTCHAR, 0, 0)), 0) << "shown whole";
            }
        });
    }
}

// =============================================================================================
// The call classes
// =============================================================================================
class CallClassesDialog : public TableDialogs {};

// Another field typed first: when one field does not fit, SAVE stores none. The dialog stays
// open with the refused field selected for typing over; then SAVE takes both.
TEST_F(CallClassesDialog, NumberThatDoesNotFitIsRefusedNamingItsCellAndNothingIsStored) {
    struct Case {
        int groupclass, field;
        const char* typed;
        const char* name;
    } cases[] = {
        {0, 5, "12a", "Local calls, time bank"},
        {1, 7, "2147483648", "Long-distance calls, time per day"},
        {5, 12, "-2147483649", "Calls of unknown class, maximum bank"},
        {2, 1, "1.5", "Calls of the second long-distance class, first flag set"},
        {4, 0, "0x10", "Calls of the Ex class, group number"},
        {3, 10, "--1", "International calls, download limit in K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int index = 13 * c.groupclass + c.field;
        const USHORT id = (USHORT)(1201 + index);
        const KeyLine& line = groupKey(c.groupclass, c.field);
        const int otherIndex = c.groupclass == 5 ? 3 : 68;  // LoSecLevel1, or UnSecLevel1
        const KeyLine& other = *callClasses().cells[otherIndex].line;
        test = emptyRecord();
        told.clear();
        EXPECT_FALSE(run(callClasses(), [&](HWND dlg) {
            act(clickOn(dlg, (USHORT)(1201 + otherIndex)) + "\ntype 42\n" + clickOn(dlg, id) + "\ntype " + c.typed +
                "\nkey Return\nkey Return");
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].text,
                      std::string(c.name) +
                          " takes a whole number from -2147483648 to 2147483647, or nothing for no value.");
            EXPECT_EQ(told[0].caption, "Call Classes");
            EXPECT_TRUE(told[0].overOpenDialog);
            EXPECT_TRUE(WinIsWindowVisible(dlg)) << "still open";
            EXPECT_EQ(focusId(), id);
            EXPECT_EQ(itemText(dlg, id), c.typed);
            EXPECT_TRUE(wholeTextSelected(dlg, id));
            EXPECT_TRUE(sameRecord(test, emptyRecord())) << "nothing stored";
            act("type 77\nkey Return");
        }));
        EXPECT_TRUE(sameRecord(test, with(with(emptyRecord(), other, "42"), line, "77")));
    }
}

// =============================================================================================
// The time tables
// =============================================================================================
class TimeTablesDialog : public TableDialogs {};

TEST_F(TimeTablesDialog, CharacterOutsideCodePage437IsRefusedNamingItsTable) {
    struct Case {
        int table;
        const char* typed;
        const char* missing;
        const char* name;
    } cases[] = {
        {2,
         "08\xE2\x82\xAC"
         "00",
         "\xE2\x82\xAC", "Tuesday, first table"},                                         // the euro sign
        {11, "\xE6\x97\xA5\xE6\x9B\x9C 0800", "\xE6\x97\xA5", "Saturday, second table"},  // CJK
        {6,
         "Mo\xE2\x80\x93"
         "Fr",
         "\xE2\x80\x93", "Thursday, first table"},  // an en dash
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const USHORT id = (USHORT)(1301 + c.table);
        test = emptyRecord();
        told.clear();
        EXPECT_FALSE(run(timeTables(), [&](HWND dlg) {
            act("type 0700\n" + tabs(c.table) + "\ntype " + c.typed + "\nkey Return\nkey Return");
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].text.rfind(std::string(c.name) + " cannot hold \"" + c.missing + "\"", 0), 0u)
                << told[0].text;
            EXPECT_NE(told[0].text.find("code page 437"), std::string::npos) << told[0].text;
            EXPECT_TRUE(told[0].overOpenDialog);
            EXPECT_TRUE(WinIsWindowVisible(dlg)) << "still open";
            EXPECT_EQ(focusId(), id);
            EXPECT_TRUE(wholeTextSelected(dlg, id));
            EXPECT_TRUE(sameRecord(test, emptyRecord())) << "nothing stored";
            act("key BackSpace Return");
        }));
        EXPECT_TRUE(sameRecord(test, with(emptyRecord(), dayKey(0), "0700"))) << "the emptied field is as it was";
    }
}

}  // namespace
