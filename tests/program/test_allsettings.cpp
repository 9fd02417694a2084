// The All Settings dialog and its Edit Setting dialog as the operator meets them: a list of every
// key line with the record's values, typing that finds a key, a setting edited by the keyboard
// alone and by the mouse alone, the values that each kind of setting refuses, and a record that
// only SAVE changes, and only where a value was changed.
//
// Ids are typed here as plain numbers, so that a slip in resources/resources.h shows too.
#include "tests/support/session.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "gpi/font.h"
#include "model/codepage.h"
#include "model/kept.h"
#include "model/keys.h"
#include "model/kiv_struct.h"
#include "msgbox.h"

using namespace pmtest;

namespace {

char gTitle[] = "KiV Configurator ver .170a";

constexpr USHORT kFind = 1401, kList = 1402, kMeaning = 1403, kKind = 1404, kEditedBy = 1405, kEdit = 1406,
                 kSave = 1407, kCancel = 1408, kHelp = 1409;
constexpr USHORT kKey = 1501, kEditMeaning = 1502, kValue = 1503, kOk = 1504, kTakes = 1506;

// --- looking inside the two modal dialogs ---------------------------------------------------
// A message posted to the probe is dispatched by the next loop that runs, before any input: posted
// before All Settings opens, or as All Settings gets what may open Edit Setting, it finds the
// dialog that has just come up.
struct Watch {
    HWND probe = 0;
    HWND all = 0;
    PFNWP allProc = nullptr;
    std::function<void(HWND)> allOpened;          // All Settings is up; no input has reached it yet
    std::function<void(HWND)> editOpened;         // Edit Setting is up over it
    std::function<void(HWND, USHORT)> atCommand;  // a command reaches All Settings, before its procedure
    std::vector<std::string> edited;              // the key of each Edit Setting that came up
    std::vector<std::string> boxes;               // what each message box said
};
Watch watch;

constexpr ULONG WM_PROBE_ALL = WM_USER, WM_PROBE_EDIT = WM_USER + 1;

void recordBox(PCSZ text, PCSZ, ULONG) { watch.boxes.push_back(text); }

std::string itemText(HWND dlg, USHORT id) {
    char buf[400] = "";
    WinQueryDlgItemText(dlg, id, sizeof buf, buf);
    return buf;
}

MRESULT EXPENTRY AllProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const bool listEnter = msg == WM_CONTROL && SHORT1FROMMP(mp1) == kList && SHORT2FROMMP(mp1) == LN_ENTER;
    if (msg == WM_COMMAND || listEnter) WinPostMsg(watch.probe, WM_PROBE_EDIT, 0, 0);
    if (msg == WM_COMMAND && watch.atCommand) watch.atCommand(hwnd, SHORT1FROMMP(mp1));
    return watch.allProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY ProbeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    if (msg == WM_PROBE_ALL) {
        watch.all = active;
        watch.allProc = WinSubclassWindow(active, AllProc);
        if (watch.allOpened) watch.allOpened(active);
        return 0;
    }
    if (msg == WM_PROBE_EDIT) {
        // Nothing opened (a message box, or the dialog ended): not Edit Setting.
        if (active == watch.all || !WinWindowFromID(active, kValue)) return 0;
        watch.edited.push_back(itemText(active, kKey));
        if (watch.editOpened) watch.editOpened(active);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// --- the list and the controls --------------------------------------------------------------
HWND list(HWND dlg) { return WinWindowFromID(dlg, kList); }

LONG listCount(HWND dlg) { return (LONG)LONGFROMMR(WinSendMsg(list(dlg), LM_QUERYITEMCOUNT, 0, 0)); }
LONG selection(HWND dlg) {
    return (LONG)LONGFROMMR(WinSendMsg(list(dlg), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
}
LONG topIndex(HWND dlg) { return (LONG)LONGFROMMR(WinSendMsg(list(dlg), LM_QUERYTOPINDEX, 0, 0)); }

std::string listItem(HWND dlg, LONG i) {
    char buf[400] = "";
    WinSendMsg(list(dlg), LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buf), MPFROMP(buf));
    return buf;
}

USHORT focusId() { return WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID); }

// A click at a point of a control, in script coordinates (origin top-left); fx and fy place the
// point as fractions of the control's width and height, or dy pixels below its top.
std::string clickOn(HWND dlg, USHORT id, double fx = 0.5, double fy = 0.5, LONG dy = -1) {
    SWP swp{};
    HWND hwnd = WinWindowFromID(dlg, id);
    EXPECT_NE(hwnd, 0u) << "control " << id;
    WinQueryWindowPos(hwnd, &swp);
    POINTL p{(LONG)(swp.cx * fx), dy >= 0 ? swp.cy - 1 - dy : (LONG)(swp.cy * fy)};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    return "click " + std::to_string(p.x) + " " + std::to_string(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 1 - p.y);
}

// The index of a key in the file's order.
LONG indexOf(const std::string& key) {
    const std::vector<KeyLine>& keys = configKeys();
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].key == key) return (LONG)i;
    ADD_FAILURE() << "no key " << key;
    return -1;
}

const KeyLine& lineOf(const std::string& key) {
    const KeyLine* line = findKey(key);
    EXPECT_NE(line, nullptr) << key;
    return line ? *line : configKeys()[0];
}

// A list item split at its first "=": the key before the blanks, the column of the "=", and what
// follows it without the one blank between.
struct Item {
    std::string key;
    size_t equals;
    std::string rest;
};
Item splitItem(const std::string& text) {
    Item item{text.substr(0, text.find(' ')), text.find('='), ""};
    if (item.equals == std::string::npos) return item;
    item.rest = text.substr(item.equals + 1);
    if (!item.rest.empty() && item.rest[0] == ' ') item.rest.erase(0, 1);
    return item;
}

// The value that an item shows after its "=".
std::string shownValue(const std::string& text) { return splitItem(text).rest; }

// The setting set from text as a file would hold it; the test fails where it is not taken whole.
void set(kiv_struct* record, const std::string& key, const std::string& text) {
    EXPECT_EQ(putValue(record, lineOf(key), text, nullptr), FIT_EXACT) << key << " = " << text;
}

// The characters of UTF-8 text, as an entry field counts them.
USHORT characters(const std::string& text) {
    USHORT n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

bool sameRecord(const kiv_struct& a, const kiv_struct& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class AllSettings : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        std::memset(&test, 0, sizeof test);
        keptLines = KeptLines();
        watch = Watch{};
        WinRegisterClass(hab, "ALLPROBE", ProbeProc, 0, 0);
        watch.probe = WinCreateWindow(HWND_DESKTOP, "ALLPROBE", "", 0, 0, 0, 1, 1, 0, HWND_BOTTOM, 9, 0, 0);
        // The owner, as the main window's client owns the dialogs in the program.
        WinRegisterClass(hab, "OWNER", RecordingWndProc, CS_SIZEREDRAW, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
        WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_MAXIMIZED, &flags, "OWNER", "Owner", 0, 0, 0, &owner);
        pm::messageBoxShown = recordBox;
        settle();
    }
    void TearDown() override {
        pm::messageBoxShown = nullptr;
        keptLines = KeptLines();
        // A dialog that a failed test left open is destroyed with the session, through AllProc.
        Session::TearDown();
        watch = Watch{};
        std::memset(&test, 0, sizeof test);  // as the next test's program starts
    }

    // Runs All Settings with its input queued first; the callbacks of watch may queue more.
    void show(const std::string& input = "") {
        watch.edited.clear();
        watch.boxes.clear();
        if (!input.empty()) script(input);
        WinPostMsg(watch.probe, WM_PROBE_ALL, 0, 0);
        DisplayAllSettings(owner, gTitle);
        EXPECT_LE(display().pending(), 1u) << "the dialog ended before its last input, not just its release";
        pump();
    }

    HWND owner = 0;
};

// =============================================================================================
// The list
// =============================================================================================

// Every key line, in the file's order, with the record's value in a column after its key: each
// kind, numbers of the whole range, numbers without a value and code page 437 texts shown as UTF-8.
TEST_F(AllSettings, ListHoldsEveryKeyInTheFilesOrderWithTheRecordsValues) {
    const std::vector<KeyLine>& keys = configKeys();
    std::vector<std::string> shown;  // what each item is to show after its "="
    for (size_t i = 0; i < keys.size(); ++i) {
        const KeyLine& line = keys[i];
        std::string text, utf8;
        if (line.kind == KEY_FLAG) {
            text = utf8 = i % 2 ? "YES" : "NO";
        } else if (line.kind == KEY_NUMBER) {
            if (line.valueSlot < 0 || i % 3)
                text = utf8 = std::to_string(line.lower + (LONG)((i * 7) % ((int64_t)line.upper - line.lower + 1)));
        } else {
            text = ("v" + std::to_string(i)).substr(0, line.textSize - 2) + "\x82";  // é
            utf8 = text.substr(0, text.size() - 1) + "\xC3\xA9";
        }
        set(&test, line.key, text);
        shown.push_back(utf8);
    }
    std::vector<std::string> items;
    watch.allOpened = [&](HWND dlg) {
        for (LONG i = 0; i < listCount(dlg); ++i) items.push_back(listItem(dlg, i));
    };
    show("key Escape");
    ASSERT_EQ(items.size(), keys.size()) << "one item a key line, nothing else";
    const size_t column = splitItem(items[0]).equals;
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(items[i]);
        const Item item = splitItem(items[i]);
        EXPECT_EQ(item.key, keys[i].key);
        EXPECT_EQ(item.equals, column) << "the values stand in one column";
        EXPECT_EQ(items[i].find_first_not_of(' ', keys[i].key.size()), column) << "blanks between key and =";
        EXPECT_EQ(item.rest, shown[i]);
    }
    EXPECT_GT(column, std::string("UseTimeTablesToDetermineWhenLDOK").size()) << "after the longest key";
}

// The lines that a file held for keys that the program does not use follow, marked, with what they
// are; Edit on one says why it cannot be edited here, and nothing changes.
TEST_F(AllSettings, LinesKeptButNotUsedFollowMarkedAndAreNotEdited) {
    keptLines.unknown = {"; an old comment", "OldKey = 12", "   ", "MaxBrthTries\t=  9 ", "not a key line"};
    const KeptLines keptBefore = keptLines;
    set(&test, "MaxBrthTries", "4");
    const kiv_struct before = test;
    const size_t n = configKeys().size();
    struct Case {
        const char* find;
        LONG index;
        const char* key;
        const char* value;
    } cases[] = {
        {"oldkey", (LONG)n, "OldKey", "12"},
        {"", (LONG)n + 1, "MaxBrthTries", "9"},  // selected from the test: Find stops at the setting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        LONG count = 0;
        std::string item, meaning, editedBy;
        watch.allOpened = [&](HWND dlg) {
            count = listCount(dlg);
            item = listItem(dlg, c.index);
            if (!*c.find) WinSendMsg(list(dlg), LM_SELECTITEM, MPFROMSHORT(c.index), MPFROMSHORT(TRUE));
        };
        watch.atCommand = [&](HWND dlg, USHORT id) {
            if (id != kSave) return;
            EXPECT_EQ(selection(dlg), c.index);
            meaning = itemText(dlg, kMeaning);
            editedBy = itemText(dlg, kEditedBy);
        };
        const std::string find = *c.find ? std::string("type ") + c.find + "\n" : "";
        show(find + "key Return\nkey Return\nkey alt+s");  // Edit, its message, SAVE
        EXPECT_EQ(count, (LONG)n + 2) << "the two key lines, not the comment, the blank or the other line";
        EXPECT_EQ(splitItem(item).key, c.key);
        EXPECT_NE(item.find(std::string("= ") + c.value), std::string::npos) << item;
        EXPECT_NE(item.find("kept, not used"), std::string::npos) << item;
        EXPECT_NE(meaning.find("does not use"), std::string::npos) << meaning;
        EXPECT_NE(editedBy.find("File > Save"), std::string::npos) << editedBy;
        EXPECT_TRUE(watch.edited.empty()) << "no Edit Setting";
        ASSERT_EQ(watch.boxes.size(), 1u);
        EXPECT_NE(watch.boxes[0].find("kept as it stands"), std::string::npos) << watch.boxes[0];
        EXPECT_TRUE(sameRecord(test, before));
        EXPECT_EQ(keptLines.unknown, keptBefore.unknown);
    }
}

// Typing in Find selects, scrolled into view, the first key in the file's order that holds the text
// in any case, and tells what the setting is; text that no key holds leaves the selection.
TEST_F(AllSettings, TypingFindsAKeyAndShowsWhatItIs) {
    struct Case {
        const char* typed;
        const char* key;
        const char* kind;
        const char* editedBy;
    } cases[] = {
        {"BrthT", "MaxBrthTries", "number from 0 to 255", "Configuration > 1: \"Max Birth Tries\""},
        {"menutocallwhenno", "MenuToCallWhenNoLD", "text of at most 49 characters", "only here"},
        {"DEBOTCH", "ModuleToDebotchPhonesWith", "text of at most 39 characters", "only here"},
        {"logtype", "LogType", "number from -2147483648 to 2147483647", "only here"},
        {"countryphone", "CountryPhoneCode", "number from -2147483648 to 2147483647, or no value",
         "Configuration > 2: \"Country Phone Code\""},
        {"CreateErr", "CreateErrorDialogs", "number from 0 to 10, or no value",
         "Configuration > 1 and 2: \"Create Error Dialogs\""},
        {"enablebrth", "EnableBrthCheck", "yes/no", "Configuration > 1: \"Enable Birth Check\""},
        {"sunday2", "Sunday2", "text of at most 127 characters", "Configuration > 4: Sunday, second table"},
        {"forcemess", "ForceMessageToSysop", "yes/no", "Configuration > 1: \"Force Message to Sysop\""},
        {"brthzz", "EnableBrthCheck", "yes/no", "Configuration > 1: \"Enable Birth Check\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        LONG selected = -1, top = -1, rows = 0;
        USHORT focus = 0;
        std::string meaning, kind, editedBy;
        watch.atCommand = [&](HWND dlg, USHORT) {
            selected = selection(dlg);
            top = topIndex(dlg);
            SWP swp{};
            WinQueryWindowPos(list(dlg), &swp);
            rows = swp.cy / pm::fontInfo(pm::windowFont(pm::windowFromHandle(list(dlg)))).baselineExt;
            focus = focusId();
            meaning = itemText(dlg, kMeaning);
            kind = itemText(dlg, kKind);
            editedBy = itemText(dlg, kEditedBy);
        };
        show(std::string("type ") + c.typed + "\nkey Escape");
        EXPECT_EQ(selected, indexOf(c.key));
        EXPECT_LE(top, selected) << "in view";
        EXPECT_LT(selected, top + rows) << "in view";
        EXPECT_EQ(focus, kFind) << "typing goes on in Find";
        EXPECT_EQ(meaning, lineOf(c.key).meaning);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(editedBy, c.editedBy);
    }
}

// The dialog opens with Find focused and the first setting selected and told; Down goes on to the
// list, and Down there moves the selection.
TEST_F(AllSettings, OpensOnFindWithTheFirstSettingAndDownGoesOnToTheList) {
    USHORT openFocus = 0, endFocus = 0;
    LONG openSelected = -1, endSelected = -1;
    std::string openMeaning;
    watch.allOpened = [&](HWND dlg) {
        openFocus = focusId();
        openSelected = selection(dlg);
        openMeaning = itemText(dlg, kMeaning);
    };
    watch.atCommand = [&](HWND dlg, USHORT) {
        endFocus = focusId();
        endSelected = selection(dlg);
    };
    show("key Down Down\nkey Escape");
    EXPECT_EQ(openFocus, kFind);
    EXPECT_EQ(openSelected, 0);
    EXPECT_EQ(openMeaning, configKeys()[0].meaning);
    EXPECT_EQ(endFocus, kList);
    EXPECT_EQ(endSelected, 1);
}

// =============================================================================================
// Editing
// =============================================================================================

// Edit Setting shows the key, its meaning, the value selected in a focused field, and what it takes.
TEST_F(AllSettings, EditSettingShowsTheSettingAndWhatItTakes) {
    struct Case {
        const char* key;
        const char* start;  // as a file holds it; null: the flag's field holds 2
        const char* value;  // shown, UTF-8
        const char* takes;
    } cases[] = {
        {"MaxBrthTries", "5", "5", "a whole number from 0 to 255"},
        {"CreateErrorDialogs", "", "", "a whole number from 0 to 10, or nothing for no value"},
        {"LogType", "-3", "-3", "a whole number from -2147483648 to 2147483647"},
        {"EnableBrthCheck", nullptr, "ERR", "YES or NO"},
        {"DateFormat", "DD.MM.YYYY", "DD.MM.YYYY", "at most 19 characters, in code page 437"},
        {"ModuleToDebotchPhonesWith",
         "\x81"
         "ber.dll",
         "\xC3\xBC"
         "ber.dll",
         "at most 39 characters, in code page 437"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::memset(&test, 0, sizeof test);
        if (c.start)
            set(&test, c.key, c.start);
        else
            test.EnableBrthCheck = 2;
        std::string key, meaning, value, takes;
        USHORT focus = 0;
        ULONG sel = 0;
        watch.editOpened = [&](HWND edit) {
            key = itemText(edit, kKey);
            meaning = itemText(edit, kEditMeaning);
            value = itemText(edit, kValue);
            takes = itemText(edit, kTakes);
            focus = focusId();
            sel = LONGFROMMR(WinSendDlgItemMsg(edit, kValue, EM_QUERYSEL, 0, 0));
        };
        show(std::string("type ") + c.key + "\nkey Return\nkey Escape\nkey Escape");
        EXPECT_EQ(watch.edited, std::vector<std::string>{c.key});
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(meaning, lineOf(c.key).meaning);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(takes, c.takes);
        EXPECT_EQ(focus, kValue);
        EXPECT_EQ(sel, MAKEULONG(0, characters(c.value))) << "the whole value selected";
    }
}

// By the keyboard alone: type part of the key, Enter edits it, type the value, Enter takes it, Alt+S
// saves. The list shows the new value at once; SAVE stores it, and nothing else changes.
TEST_F(AllSettings, KeyboardAloneFindsEditsAndSaves) {
    struct Case {
        const char* find;
        const char* key;
        const char* start;   // as a file holds it
        std::string input;   // in Edit Setting, its value selected
        std::string stored;  // as a file holds it
    } cases[] = {
        {"BrthT", "MaxBrthTries", "5", "type 7", "7"},
        {"enablebrth", "EnableBrthCheck", "NO", "type yes", "YES"},
        {"LogType", "LogType", "0", "type -12", "-12"},
        {"CountryPhone", "CountryPhoneCode", "49", "key BackSpace", ""},
        {"CreateErr", "CreateErrorDialogs", "", "type 10", "10"},
        {"DateFormat", "DateFormat", "MM/DD/YY", "type ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRS"},
        {"debotch", "ModuleToDebotchPhonesWith", "", "type fix-\xC3\xBC.dll", "fix-\x81.dll"},
        {"NoInMenuT", "NoInMenuType", "old", "key End\ntype  menu", "old menu"},
        {"sunday2", "Sunday2", "", "type 0800-1700 2200-2300", "0800-1700 2200-2300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::memset(&test, 0, sizeof test);
        set(&test, "LoGroup", "12");  // a setting that no case edits
        set(&test, c.key, c.start);
        kiv_struct expected = test;
        set(&expected, c.key, c.stored);
        std::string itemAtSave;
        watch.atCommand = [&](HWND dlg, USHORT id) {
            if (id == kSave) itemAtSave = listItem(dlg, indexOf(c.key));
        };
        show(std::string("type ") + c.find + "\nkey Return\n" + c.input + "\nkey Return\nkey alt+s");
        EXPECT_EQ(watch.edited, std::vector<std::string>{c.key});
        EXPECT_EQ(shownValue(itemAtSave), cp437ToUtf8(c.stored)) << "the list shows it before SAVE";
        EXPECT_EQ(valueText(&test, lineOf(c.key)), c.stored);
        EXPECT_EQ(hasValue(&test, lineOf(c.key)), !c.stored.empty()) << "an empty value leaves none";
        EXPECT_TRUE(sameRecord(test, expected)) << "that setting and nothing else";
    }
}

// By the mouse alone: click an item, click Edit (or double-click the item), type, click OK, click SAVE.
TEST_F(AllSettings, MouseAloneSelectsEditsAndSaves) {
    struct Case {
        const char* what;
        LONG top;  // the item shown at the top when the dialog opens
        bool doubleClick;
        const char* typed;
        const char* key;
        const char* stored;
    } cases[] = {
        {"a yes/no, Edit", 0, false, "yes", "UseZarvoChangeGroup", "YES"},
        {"a number, Edit", 2, false, "9", "MaxBrthTries", "9"},
        {"a text, double click", 5, true, "YYYY-MM-DD", "DateFormat", "YYYY-MM-DD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(&test, 0, sizeof test);
        kiv_struct expected = test;
        set(&expected, c.key, c.stored);
        watch.allOpened = [&](HWND dlg) {
            WinSendMsg(list(dlg), LM_SETTOPINDEX, MPFROMSHORT(c.top), 0);
            const std::string row = clickOn(dlg, kList, 0.3, 0, 5);  // in the top row
            script(row + "\n" + (c.doubleClick ? row : clickOn(dlg, kEdit)));
        };
        watch.editOpened = [&](HWND edit) {
            script(std::string("type ") + c.typed + "\n" + clickOn(edit, kOk) + "\n" + clickOn(watch.all, kSave));
        };
        show();
        EXPECT_EQ(watch.edited, std::vector<std::string>{c.key});
        EXPECT_TRUE(sameRecord(test, expected)) << valueText(&test, lineOf(c.key));
    }
}

// A value that does not fit its setting is refused with a message that names the key and says what
// it takes; Edit Setting stays open with the value focused and selected, so that typing replaces it,
// and nothing changes until a value that fits is taken.
TEST_F(AllSettings, RefusedValueKeepsEditSettingOpenAndChangesNothing) {
    struct Case {
        const char* key;
        const char* start;
        const char* typed;
        const char* told;
        const char* fits;
    } cases[] = {
        {"EnableBrthCheck", "YES", "maybe", "EnableBrthCheck takes YES or NO.", "no"},
        {"MaxBrthTries", "5", "256", "MaxBrthTries takes a whole number from 0 to 255.", "255"},
        {"MaxBrthTries", "5", "-1", "MaxBrthTries takes a whole number from 0 to 255.", "0"},
        {"LogType", "3", "abc", "LogType takes a whole number from -2147483648 to 2147483647.", "-2147483648"},
        {"CreateErrorDialogs", "2", "2.5",
         "CreateErrorDialogs takes a whole number from 0 to 10, or nothing for no value.", "10"},
        {"CountryPhoneCode", "49", "1-",
         "CountryPhoneCode takes a whole number from -2147483648 to 2147483647, or nothing for no value.", "1"},
        {"DateFormat", "MM/DD/YY", "DD\xE2\x82\xAC",
         "DateFormat cannot hold \"\xE2\x82\xAC\": the configuration file is written in code page 437", "DD.MM"},
    };
    struct Ending {
        const char* what;
        bool fits;  // a value that fits typed over the refused one, else Esc
    } endings[] = {{"then Esc", false}, {"then a value that fits", true}};
    for (const Case& c : cases)
        for (const Ending& e : endings) {
            SCOPED_TRACE(std::string(c.key) + " " + c.typed + ", " + e.what);
            std::memset(&test, 0, sizeof test);
            set(&test, c.key, c.start);
            kiv_struct expected = test;
            if (e.fits) set(&expected, c.key, c.fits);
            std::string itemAtSave;
            watch.atCommand = [&](HWND dlg, USHORT id) {
                if (id == kSave) itemAtSave = listItem(dlg, indexOf(c.key));
            };
            const std::string after = e.fits ? std::string("type ") + c.fits + "\nkey Return" : "key Escape";
            show(std::string("type ") + c.key + "\nkey Return\ntype " + c.typed + "\nkey Return\nkey Return\n" + after +
                 "\nkey alt+s");
            ASSERT_EQ(watch.boxes.size(), 1u) << "one refusal";
            EXPECT_EQ(watch.boxes[0].rfind(c.told, 0), 0u) << watch.boxes[0];
            EXPECT_EQ(watch.edited.size(), 1u) << "one Edit Setting all along";
            EXPECT_EQ(shownValue(itemAtSave), cp437ToUtf8(valueText(&expected, lineOf(c.key))));
            EXPECT_TRUE(sameRecord(test, expected));
        }
}

// =============================================================================================
// What reaches the record
// =============================================================================================

// CANCEL, Esc and the close button drop an edit that the list already showed; the next opening
// shows the record's value again.
TEST_F(AllSettings, CancelEscAndCloseDropEveryEdit) {
    struct Case {
        const char* what;
        std::function<std::string(HWND)> end;
    } cases[] = {
        {"CANCEL", [](HWND dlg) { return clickOn(dlg, kCancel); }},
        {"Alt+C", [](HWND) { return std::string("key alt+c"); }},
        {"Esc", [](HWND) { return std::string("key Escape"); }},
        {"Alt+F4", [](HWND) { return std::string("key alt+F4"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(&test, 0, sizeof test);
        set(&test, "MaxBrthTries", "5");
        const kiv_struct before = test;
        std::string itemAtEnd;
        watch.allOpened = [&](HWND dlg) { script("type BrthT\nkey Return\ntype 7\nkey Return\n" + c.end(dlg)); };
        watch.atCommand = [&](HWND dlg, USHORT) { itemAtEnd = listItem(dlg, indexOf("MaxBrthTries")); };
        show();
        EXPECT_EQ(shownValue(itemAtEnd), "7") << "the edit was made";
        EXPECT_TRUE(sameRecord(test, before));

        watch.allOpened = [&](HWND dlg) { itemAtEnd = listItem(dlg, indexOf("MaxBrthTries")); };
        watch.atCommand = nullptr;
        show("key Escape");
        EXPECT_EQ(shownValue(itemAtEnd), "5") << "opened again on the record";
    }
}

// A setting whose value is left as it was shown stays exactly as it stands, even one that its field
// could not take back: SAVE after opening, after OK on such values, or after typing one back as
// it stood, leaves every byte of the record.
TEST_F(AllSettings, UntouchedValuesAndSaveChangeNothing) {
    std::memset(&test, 0, sizeof test);
    test.EnableBrthCheck = 2;                // "ERR"
    test.MaxBrthTries = 300;                 // beyond its spin button
    test.CountryPhoneCode = 5;               // a number, but no value
    std::strcpy(test.DateFormat, " DD.MM");  // a blank that a file drops
    set(&test, "LogType", "-7");
    set(&test, "LoGroup", "12");
    const kiv_struct before = test;
    struct Case {
        const char* what;
        std::string input;
    } cases[] = {
        {"SAVE at once", ""},
        {"OK on each as shown",
         "type enablebrth\nkey Return Return\ntype BrthT\nkey Return Return\ntype CountryPh\nkey Return Return\n"
         "type DateFormat\nkey Return Return\ntype LogType\nkey Return Return\n"},
        {"a value typed back as it stood", "type BrthT\nkey Return\ntype 300\nkey Return\n"},
        {"Cancel in Edit Setting after typing", "type LoGroup\nkey Return\ntype 99\nkey Escape\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test = before;
        show(c.input + "key alt+s");
        EXPECT_TRUE(watch.boxes.empty()) << watch.boxes[0];
        EXPECT_TRUE(sameRecord(test, before));
    }
}

// HELP, F1 and Alt+H tell what the list is, how to find and edit a setting and what SAVE keeps; the
// dialog stays open.
TEST_F(AllSettings, HelpTellsHowToFindEditAndSaveAndStaysOpen) {
    struct Case {
        const char* what;
        std::function<std::string(HWND)> ask;
    } cases[] = {
        {"HELP", [](HWND dlg) { return clickOn(dlg, kHelp); }},
        {"F1", [](HWND) { return std::string("key F1"); }},
        {"Alt+H", [](HWND) { return std::string("key alt+h"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<USHORT> commands;
        watch.allOpened = [&](HWND dlg) { script(c.ask(dlg) + "\nkey Return\nkey Escape"); };
        watch.atCommand = [&](HWND, USHORT id) { commands.push_back(id); };
        show();
        ASSERT_EQ(watch.boxes.size(), 1u);
        for (const char* told : {"every setting", "part of its key", "Enter", "File > Save", "CANCEL or Esc"})
            EXPECT_NE(watch.boxes[0].find(told), std::string::npos) << told << " in: " << watch.boxes[0];
        EXPECT_EQ(commands, std::vector<USHORT>{DID_CANCEL}) << "only Esc ended it";
    }
}

}  // namespace
