// The four dialog templates: every control with its id, class, style, text, place and look, in the
// order the dialog manager creates them; the ids that the dialog procedures address; the resource
// table that binds them; and the templates as the window system builds them.
//
// The expected rows are typed here on their own, ids and styles as plain numbers, so that a slip
// in resources/dialogs.cpp or in the names of resources/resources.h shows as a difference.
#include "tests/support/session.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dialog.h"
#include "gpi/font.h"
#include "resources.h"  // the window system's look-up in the program's table
#include "resources/resources.h"

using namespace pmtest;

namespace {

// One expected item, frame or control. The tables fill it by position, so adding or moving a field
// means touching each row, and the same type serves as Dialog::frame so that expectItem() can
// check both kinds.
struct Row {
    USHORT id;
    const char* cls;
    ULONG style;
    const char* text;  // null: the About box's own lines, whose words are ours (checked apart)
    SHORT x, y, cx, cy;
    const char* look;  // the presentation parameters, as describe() writes them
};

// "fg=RRGGBB fgindex=N bg=RRGGBB border=RRGGBB font=N.Face", in the order of the PP_ ids.
std::string describe(const DLGPRESPARAM* pp) {
    // A null pointer and a list that begins with id 0 both leave this empty, and the result is
    // then "", which is how the tables write a control without presentation parameters.
    std::vector<const DLGPRESPARAM*> entries;
    for (; pp && pp->id; ++pp) entries.push_back(pp);
    // The template is const, so pointers are sorted, not the entries. Sorting by id makes the
    // result independent of the order in the template, and the stable sort keeps two entries with
    // one id in the order they were written, so a repeated parameter still gives one definite
    // string.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DLGPRESPARAM* a, const DLGPRESPARAM* b) { return a->id < b->id; });
    std::string out;
    for (const DLGPRESPARAM* e : entries) {
        // Room for one entry with its terminating null. snprintf cuts what does not fit: "font="
        // leaves 90 characters for size and face.
        char buf[96];
        switch (e->id) {
        // Padded to six digits, so 0x0622FF reads 0622FF and 0x64FF reads 0064FF, just as the
        // tables spell them.
        case PP_FOREGROUNDCOLOR: std::snprintf(buf, sizeof buf, "fg=%06lX", (unsigned long)e->ulValue); break;
        // Indexes may be negative, so the unsigned value is read as signed first: all bits set
        // prints as fgindex=-1, not as a huge number.
        case PP_FOREGROUNDCOLORINDEX: std::snprintf(buf, sizeof buf, "fgindex=%ld", (long)(LONG)e->ulValue); break;
        case PP_BACKGROUNDCOLOR: std::snprintf(buf, sizeof buf, "bg=%06lX", (unsigned long)e->ulValue); break;
        case PP_BORDERCOLOR: std::snprintf(buf, sizeof buf, "border=%06lX", (unsigned long)e->ulValue); break;
        case PP_FONTNAMESIZE: std::snprintf(buf, sizeof buf, "font=%s", e->pszValue ? e->pszValue : "<null>"); break;
        // A parameter that the tables have no word for is still written out, so it shows as a
        // difference instead of passing unnoticed.
        default: std::snprintf(buf, sizeof buf, "pp%lu=%lu", (unsigned long)e->id, (unsigned long)e->ulValue); break;
        }
        // Entries other than the font are expected to hold a number only; a string hanging on one
        // of them is flagged. The last argument of strncat counts the characters to append without
        // the null, hence the extra 1 taken off.
        if (e->id != PP_FONTNAMESIZE && e->pszValue) std::strncat(buf, "+text", sizeof buf - std::strlen(buf) - 1);
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

// Building a std::string from a null pointer is undefined, so null gets a visible spelling of its
// own. A missing text then differs from an empty one.
std::string str(PCSZ s) { return s ? s : "<null>"; }

// Compares one template item with its row field by field. All the checks are EXPECTs, so one run
// lists each field that differs; callers set the trace that says which dialog or control it was.
void expectItem(const DLGTITEM& item, const Row& row) {
    EXPECT_EQ(str(item.pszClass), row.cls);
    EXPECT_EQ(item.id, row.id);
    // Styles are typed in hex in the tables, so a mismatch is also printed in hex and the
    // differing bits can be picked out.
    EXPECT_EQ(item.flStyle, row.style) << std::hex << "0x" << item.flStyle << " against 0x" << row.style;
    // A null text in the row means the words are not compared here, though class, style, place and
    // look still are.
    if (row.text) {
        EXPECT_EQ(str(item.pszText), row.text);
    }
    EXPECT_EQ(item.x, row.x);
    EXPECT_EQ(item.y, row.y);
    EXPECT_EQ(item.cx, row.cx);
    EXPECT_EQ(item.cy, row.cy);
    // The whole look is compared as one string, so a parameter too many in the template fails just
    // like a missing or changed one.
    EXPECT_EQ(describe(item.pPresParams), row.look);
}

// --- 300: basic configuration, 49 controls --------------------------------------------------
constexpr ULONG kCheck = 0x80020002, kLabel = 0x80002401;
// Rows stand in template order, not in id order: row 0 faces pItems[1]. Texts must match to the
// character, including the two spaces in "Assume  International" and the trailing one in "Create
// Error Dialogs ". Each spin button is followed by its label, which starts at x 245 and is 110
// wide, so it ends at 355 where the spin button begins. Label ids are mostly the spin button's
// plus 20 (341 and 361), but 345 goes with 363.
const Row kBasic[] = {
    {310, WC_STATIC, 0x80012501, "KIV - REZ  DE Vavezezirivu", 60, 195, 269, 8, "fg=FFFF17 bg=0622FF font=12.Tms Rmn"},
    {316, WC_BUTTON, kCheck, "Enable Birth Check", 5, 182, 110, 9, ""},
    {315, WC_BUTTON, kCheck, "Use Bad Phone List", 5, 172, 110, 9, ""},
    {317, WC_BUTTON, kCheck, "Fix Invalid Phone#", 5, 162, 110, 9, ""},
    {318, WC_BUTTON, kCheck, "Enable Call Fax#", 5, 152, 110, 9, ""},
    {314, WC_BUTTON, kCheck, "Check Name", 5, 142, 110, 9, ""},
    {319, WC_BUTTON, kCheck, "Check Password", 5, 132, 110, 9, ""},
    {327, WC_BUTTON, kCheck, "Refund Time Used", 5, 122, 110, 9, ""},
    {328, WC_BUTTON, kCheck, "Lockout Failed users", 5, 112, 110, 9, ""},
    {329, WC_BUTTON, kCheck, "Allow Escape", 5, 102, 110, 9, ""},
    {330, WC_BUTTON, kCheck, "Enable Local Testing", 5, 92, 110, 9, ""},
    {331, WC_BUTTON, kCheck, "Call International", 5, 82, 110, 9, ""},
    {332, WC_BUTTON, kCheck, "Local Calls to BBS", 5, 72, 110, 9, ""},
    {333, WC_BUTTON, kCheck, "Call Long Distance", 5, 62, 110, 9, ""},
    {334, WC_BUTTON, kCheck, "Allow User Mod Phone #'s", 5, 52, 110, 9, ""},
    {335, WC_BUTTON, kCheck, "Ask if International", 5, 42, 110, 9, ""},
    {336, WC_BUTTON, kCheck, "Assume  International", 5, 32, 110, 9, ""},
    {337, WC_BUTTON, kCheck, "Enable Auto Translation", 5, 22, 110, 9, ""},
    {421, WC_BUTTON, kCheck, "Use ZarvoChangeGroup", 5, 12, 110, 9, ""},
    {422, WC_BUTTON, kCheck, "Simulate Local Dialing", 5, 2, 110, 9, ""},
    {423, WC_BUTTON, kCheck, "Allow Alternate Phone#", 125, 143, 116, 9, ""},
    {424, WC_BUTTON, kCheck, "Add Comment Userbase", 125, 153, 116, 9, ""},
    {400, WC_BUTTON, 0x80020000, "Cancel", 245, 6, 40, 14, ""},
    {500, WC_BUTTON, 0x80020400, "SAVE", 295, 6, 40, 14, ""},
    {425, WC_BUTTON, kCheck, "Call Duplicate Phone#", 125, 183, 116, 9, ""},
    {426, WC_BUTTON, kCheck, "Verify not in Database?", 125, 173, 116, 9, ""},
    {427, WC_BUTTON, kCheck, "Don't Verify in Database", 125, 163, 116, 9, ""},
    {501, WC_BUTTON, 0x80020002, "Don't Log while Loading", 125, 133, 116, 9, ""},
    {502, WC_BUTTON, kCheck, "Build Verified Database", 125, 123, 116, 9, ""},
    {505, WC_BUTTON, kCheck, "Bad Area Code Checking", 125, 113, 116, 9, ""},
    {506, WC_BUTTON, kCheck, "Bad Prefix Checking", 125, 103, 116, 9, ""},
    {507, WC_BUTTON, kCheck, "Enable Auto Exemption", 125, 93, 116, 9, ""},
    {508, WC_BUTTON, kCheck, "Enable Group Checking", 125, 83, 116, 9, ""},
    {509, WC_BUTTON, kCheck, "Use Time Tables for LD", 125, 73, 116, 9, ""},
    {510, WC_BUTTON, kCheck, "Force Message to Sysop", 125, 63, 116, 9, ""},
    {341, WC_SPINBUTTON, 0x80020115, "Max Birth Tries", 355, 183, 30, 9, ""},
    {361, WC_STATIC, kLabel, "Max Birth Tries", 245, 183, 110, 9, ""},
    {344, WC_SPINBUTTON, 0x80020115, "Max Dial out tries", 355, 173, 30, 9, ""},
    {364, WC_STATIC, kLabel, "Maximum Dial Outs", 245, 173, 110, 9, ""},
    {345, WC_SPINBUTTON, 0x80020115, "Maximum Name Tries", 355, 163, 30, 9, ""},
    {363, WC_STATIC, kLabel, "Maximum Name Tries", 245, 163, 110, 9, ""},
    {346, WC_SPINBUTTON, 0x80020115, "Maximum Password Tries", 355, 153, 30, 9, ""},
    {366, WC_STATIC, kLabel, "Maximum Password Tries", 245, 153, 110, 9, ""},
    {348, WC_SPINBUTTON, 0x80020115, "Lockout to Group Num", 355, 143, 30, 9, ""},
    {368, WC_STATIC, kLabel, "Lockout to Group Num", 245, 143, 110, 9, ""},
    {349, WC_SPINBUTTON, 0x80020115, "Verified Security Level", 355, 133, 30, 9, ""},
    {369, WC_STATIC, 0x80002001, "Verified Security Lvl", 245, 133, 110, 9, ""},
    {351, WC_SPINBUTTON, 0x80020015, "Create Error Dialogs", 355, 123, 30, 9, ""},
    {371, WC_STATIC, 0x80002001, "Create Error Dialogs ", 245, 123, 110, 9, ""},
};

// --- 1101: extended configuration, 29 controls: fields, labels, title, SAVE CANCEL AUTOMAGIC HELP
constexpr ULONG kField = 0x8002000c;
// Twelve fields, then their twelve labels in the same order, which makes the title control 25,
// then four buttons. The labels all share id 1, and the title shares 1159 with the fifth field, so
// these controls can only be told apart by their place. Inserting a row before the title shifts
// the place used in TitleTextsDrawInTheirColours.
const Row kExtended[] = {
    {1155, WC_ENTRYFIELD, 0x8003000c, "MM/DD/YY", 116, 165, 65, 10, ""},
    {1156, WC_ENTRYFIELD, kField, "ATDT", 116, 155, 65, 10, ""},
    {1157, WC_ENTRYFIELD, kField, "ATDT", 116, 145, 65, 10, ""},
    {1158, WC_ENTRYFIELD, kField, "ATDT", 116, 135, 65, 10, ""},
    {1159, WC_ENTRYFIELD, kField, "ATDT", 116, 125, 65, 10, ""},
    {1160, WC_ENTRYFIELD, kField, "", 116, 115, 65, 10, ""},
    {1161, WC_ENTRYFIELD, kField, "EMAIL", 116, 105, 65, 10, ""},
    {1162, WC_ENTRYFIELD, kField, "ALL", 116, 95, 65, 10, ""},
    {1163, WC_ENTRYFIELD, kField, "", 116, 85, 65, 10, ""},
    {1164, WC_ENTRYFIELD, kField, "1-", 116, 75, 65, 10, ""},
    {1165, WC_ENTRYFIELD, kField, "603", 116, 65, 65, 10, ""},
    {1166, WC_ENTRYFIELD, kField, "USA", 116, 55, 65, 10, ""},
    {1, WC_STATIC, kLabel, "Date Format", 5, 165, 105, 10, ""},
    {1, WC_STATIC, kLabel, "Local String", 5, 155, 105, 10, ""},
    {1, WC_STATIC, kLabel, "Long 1 String", 5, 145, 105, 10, ""},
    {1, WC_STATIC, kLabel, "Long 2 String", 5, 135, 105, 10, ""},
    {1, WC_STATIC, kLabel, "International String", 5, 125, 105, 10, ""},
    {1, WC_STATIC, kLabel, "Unknown String", 5, 115, 105, 10, ""},
    {1, WC_STATIC, kLabel, "Area To Dump Mail", 5, 105, 105, 10, ""},
    {1, WC_STATIC, kLabel, "Check for Sysop on Nodes:", 5, 95, 105, 10, ""},
    {1, WC_STATIC, 0x80002001, "Create Error Dialogs", 5, 85, 105, 10, ""},
    {1, WC_STATIC, kLabel, "Country Phone Code", 5, 75, 105, 10, ""},
    {1, WC_STATIC, kLabel, "Default Area Code", 5, 65, 105, 10, ""},
    {1, WC_STATIC, kLabel, "The Country Your In:", 5, 55, 105, 10, ""},
    {1159, WC_STATIC, 0x80002501, "Kiv-Configurator Extended Configuration", 20, 180, 370, 13,
     "fg=FFFF00 bg=AF0000 font=16.Courier Bold Italic"},
    {1126, WC_BUTTON, 0x80020400, "SAVE", 360, 135, 40, 15, ""},
    {1170, WC_BUTTON, 0x80030000, "CANCEL", 360, 114, 40, 14, ""},
    {1169, WC_BUTTON, 0x80030000, "AUTOMAGIC", 15, 12, 375, 14, ""},
    {1168, WC_BUTTON, 0x80030000, "HELP", 360, 156, 40, 14, ""},
};

// --- 1010: new configuration file, 7 controls ------------------------------------------------
const Row kNewFile[] = {
    {1025, WC_BUTTON, 0x80020400, "OK", 6, 4, 51, 14, ""},
    {1026, WC_BUTTON, 0x80020000, "Cancel", 60, 4, 51, 14, ""},
    {998, WC_BUTTON, 0x80020100, "Help", 114, 4, 51, 14, ""},
    {1, WC_STATIC, 0x80002501, "Generate New Configuration File", 16, 93, 260, 12,
     "fg=FFFF00 bg=FA0000 font=14.Courier Bold Italic"},
    {1, WC_STATIC, 0x80012001, "Enter in the box above, the Complete", 15, 57, 265, 9, "bg=C8C8C8"},
    {1, WC_STATIC, 0x80012001, "Path and Filename you wish to create. Or hit Enter to Accept", 15, 48, 265, 9,
     "bg=C8C8C8"},
    {1013, WC_ENTRYFIELD, 0x8003000c, "", 20, 78, 255, 9, ""},
};

// --- 10000: About box, 11 controls -----------------------------------------------------------
const Row kAbout[] = {
    {10002, WC_STATIC, 0x80000001, "", 8, 55, 202, 20, ""},
    {1, WC_STATIC, 0x80010003, "#1", 10, 57, 20, 16, ""},
    {10001, WC_STATIC, 0x80010101, "", 37, 61, 154, 8, "fgindex=10"},
    {10003, WC_STATIC, 0x80000001, "", 8, 23, 202, 25, ""},
    {65535, WC_STATIC, 0x80010001, nullptr, 10, 40, 70, 7, ""},
    {65535, WC_STATIC, 0x80010101, nullptr, 85, 40, 121, 7, "fgindex=-1"},
    {65535, WC_STATIC, 0x80010101, nullptr, 60, 32, 146, 7, "fgindex=-1"},
    {65535, WC_STATIC, 0x80010001, "Supported at:", 10, 24, 48, 7, ""},
    {65535, WC_STATIC, 0x80010101, nullptr, 60, 24, 146, 7, "fgindex=-1"},
    {1, WC_BUTTON, 0x80020400, "OK", 11, 4, 40, 14, ""},
    {101, WC_STATIC, 0x80012101, nullptr, 72, 8, 123, 8, ""},
};

// Ties a resource id to its template and to what is expected of it. Both the binding tests and the
// tests that build the dialogs loop over these, so a template added to kDialogs is covered by
// both.
struct Dialog {
    ULONG resourceId;
    const DLGTEMPLATE* tmpl;
    // The frame carries an id of its own, which may differ from the resource id: dialog 1101 has
    // frame 1102, and 1010 has 1012.
    Row frame;
    // Expected flCreateFlags of the frame item. Row has no field for them because the controls are
    // all expected to have 0.
    ULONG frameFlags;
    // The number of controls without the frame, typed by hand. It is held against nRows, which is
    // measured from the table, so a row lost from the table cannot go unnoticed.
    size_t controls;
    const Row* rows;
    size_t nRows;
};

// The tables have different lengths and decay to pointers here, so each one's size is passed along
// with std::size.
const Dialog kDialogs[] = {
    {300,
     &kivConfigDialog,
     {300, WC_FRAME, 0x94000080, "Basic Configuration", 9, 135, 392, 206, ""},
     0x3,
     49,
     kBasic,
     std::size(kBasic)},
    {1101,
     &kivConfig2Dialog,
     {1102, WC_FRAME, 0x94000080, "Extended Config", 14, 55, 409, 195, "fg=000000 bg=FFFFFF"},
     0,
     29,
     kExtended,
     std::size(kExtended)},
    {1010,
     &kivNewFileDialog,
     {1012, WC_FRAME, 0x94000080, "Newfile", 85, 89, 292, 113, "bg=0064FF border=000096"},
     0,
     7,
     kNewFile,
     std::size(kNewFile)},
    {10000,
     &kivAboutDialog,
     {10000, WC_FRAME, 0x90000100, "", 80, 37, 218, 83, "font=8.Helv"},
     0x1000,
     11,
     kAbout,
     std::size(kAbout)},
};

}  // namespace

// Checks the binding by pointer identity, then item 0 of each template, which is the frame. The
// controls are left to the next test.
TEST(Templates, EachIsBoundUnderItsIdWithItsFrame) {
    for (const Dialog& d : kDialogs) {
        SCOPED_TRACE("dialog " + std::to_string(d.resourceId));
        EXPECT_EQ(pm::findResource(RT_DIALOG, d.resourceId), d.tmpl);
        EXPECT_EQ(d.tmpl->codepage, 437);
        EXPECT_EQ(d.nRows, d.controls) << "the expected rows of this test";
        // A fatal check, because item 0 is read below. Failing it ends the whole test, so later
        // dialogs are not looked at in that run. For dialog 300 the count is 49 + 1 = 50.
        ASSERT_EQ(d.tmpl->cItems, d.controls + 1) << "the frame and its controls";
        ASSERT_NE(d.tmpl->pItems, nullptr);
        expectItem(d.tmpl->pItems[0], d.frame);
        EXPECT_EQ(d.tmpl->pItems[0].flCreateFlags, d.frameFlags);
    }
}

// Walks template and table side by side. The order matters as well as the content, so swapping two
// controls in the template fails at both places.
TEST(Templates, ControlsMatchTheirTablesInTemplateOrder) {
    for (const Dialog& d : kDialogs) {
        // Must be fatal: the loop indexes the template by the length of the table, and a shorter
        // template would be read past its end.
        ASSERT_EQ(d.tmpl->cItems, d.nRows + 1) << "dialog " << d.resourceId;
        for (size_t i = 0; i < d.nRows; ++i) {
            SCOPED_TRACE("dialog " + std::to_string(d.resourceId) + ", control " + std::to_string(i + 1) + " (id " +
                         std::to_string(d.rows[i].id) + ")");
            // Item 0 is the frame, so row i belongs to item i + 1.
            const DLGTITEM& item = d.tmpl->pItems[i + 1];
            expectItem(item, d.rows[i]);
            EXPECT_EQ(item.flCreateFlags, 0u);
        }
    }
}

// The ids that the procedures address: those of the painting's frames, of the controls that they
// fill or read apart from the rows above, and of two spin buttons that they set although no control
// carries the id. How many controls of the template carry each.
TEST(Templates, IdsTheProceduresAddressAreCarriedAsExpected) {
    // The constant and its plain number are given side by side, so a changed constant is reported
    // apart from a changed template. The dialog is the resource id whose controls are counted.
    struct Case {
        ULONG name, value, dialog;
        int carriers;
    };
    // Two constants stand for 1159, the international string's field and the title, and both
    // expect 2 carriers because the template has both controls. IDD_CONFIG2 and IDD_NEWFILE expect
    // 0, as no control has their number.
    const Case cases[] = {
        {IDC_CONFIG_TITLE, 310, 300, 1},     {IDC_CONFIG_FRAMED, 321, 300, 0},      {IDC_LOGTYPE, 350, 300, 0},
        {IDC_CONFIG_SPARESPIN, 353, 300, 0}, {IDC_CONFIG_SAVE, 500, 300, 1},        {IDC_CONFIG_CANCEL, 400, 300, 1},
        {IDC_MAXBRTHTRIES, 341, 300, 1},     {IDC_CREATEERRORDIALOGS, 351, 300, 1}, {IDD_CONFIG2, 1101, 1101, 0},
        {IDC_DATEFORMAT, 1155, 1101, 1},     {IDC_LOCALSTRING, 1156, 1101, 1},      {IDC_INTLSTRING, 1159, 1101, 2},
        {IDC_CONFIG2_TITLE, 1159, 1101, 2},  {IDD_NEWFILE, 1010, 1010, 0},          {IDC_NEWFILE_FRAMED, 1001, 1010, 0},
        {IDC_NEWFILE_PATH, 1013, 1010, 1},   {IDC_NEWFILE_OK, 1025, 1010, 1},       {IDC_NEWFILE_CANCEL, 1026, 1010, 1},
        {IDC_NEWFILE_HELP, 998, 1010, 1},    {IDC_ABOUT_TITLE, 10001, 10000, 1},    {IDC_ABOUT_UPPER, 10002, 10000, 1},
        {IDC_ABOUT_LOWER, 10003, 10000, 1},  {IDC_ABOUT_MAIL, 101, 10000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.value) + " in dialog " + std::to_string(c.dialog));
        EXPECT_EQ(c.name, c.value);
        const auto* t = static_cast<const DLGTEMPLATE*>(pm::findResource(RT_DIALOG, c.dialog));
        // The template comes from the look-up, not from kDialogs, so a missing binding has to stop
        // the test before the pointer is used.
        ASSERT_NE(t, nullptr);
        int carriers = 0;
        // Starts at 1 to leave the frame out; each comparison adds 0 or 1. Counting from 0 would
        // give dialogs 300 and 10000 an extra carrier of their own number.
        for (ULONG i = 1; i < t->cItems; ++i) carriers += t->pItems[i].id == c.value;
        EXPECT_EQ(carriers, c.carriers);
    }
    EXPECT_EQ(IDD_CONFIG, 300);
    EXPECT_EQ(IDD_CONFIG2_FRAME, 1102);
    EXPECT_EQ(IDD_NEWFILE_FRAME, 1012);
    EXPECT_EQ(IDD_ABOUT, 10000);
}

// Walks the table up to the entry whose type is 0, gathering type and id pairs. Ids may repeat
// across types, as id 1 does for the string, menu, accelerator and pointer, so only the pair has
// to be unique.
TEST(Templates, ResourceTableHoldsEveryResourceOnce) {
    std::set<std::pair<ULONG, ULONG>> seen;
    for (const RESOURCE* r = pmResourceTable; r->ulType; ++r) {
        EXPECT_NE(r->pData, nullptr) << r->ulType << "/" << r->ulId;
        // insert() reports false in second when the pair is already there, which is how a
        // duplicate is caught; the set itself would swallow it.
        EXPECT_TRUE(seen.insert({r->ulType, r->ulId}).second) << "twice: " << r->ulType << "/" << r->ulId;
    }
    const std::pair<ULONG, ULONG> expected[] = {
        {RT_STRING, 1},    {RT_MENU, 1},      {RT_ACCELTABLE, 1}, {RT_POINTER, 1},   {RT_DIALOG, 300},
        {RT_DIALOG, 1101}, {RT_DIALOG, 1010}, {RT_DIALOG, 10000}, {RT_DIALOG, 1200}, {RT_DIALOG, 1300},
        {RT_DIALOG, 1400}, {RT_DIALOG, 1500}, {RT_DIALOG, 1600},  {RT_DIALOG, 1700},
    };
    // Each pair is looked for in the walked table and again through findResource, so both the
    // entry and the look-up are covered.
    for (const auto& [type, id] : expected) {
        EXPECT_TRUE(seen.count({type, id})) << type << "/" << id;
        EXPECT_NE(pm::findResource(type, id), nullptr) << type << "/" << id;
    }
    // With each of the 14 expected pairs found above, equal sizes mean there is nothing else in
    // the table. A new resource therefore needs a line in the list as well.
    EXPECT_EQ(seen.size(), std::size(expected));
    // The frames' own ids are not resource ids.
    EXPECT_EQ(pm::findResource(RT_DIALOG, 1102), nullptr);
    EXPECT_EQ(pm::findResource(RT_DIALOG, 1012), nullptr);
}

namespace {

// The controls of a dialog built from its template, in creation order (the frame's own controls,
// a title bar and a system menu, left out).
std::vector<pm::Window*> controlsOf(HWND dlg) {
    // The handle must be that of a live dialog, as it is followed unchecked; callers assert the
    // load first. The pointers returned belong to the window system and are good only until the
    // dialog is destroyed.
    std::vector<pm::Window*> out;
    // Drops ids from FID_SYSMENU through FID_CLIENT, the range of a frame's own controls. Id
    // 65535, which several About lines carry, lies above it and is kept.
    for (pm::Window* c : pm::windowFromHandle(dlg)->children)
        if (c->id < FID_SYSMENU || c->id > FID_CLIENT) out.push_back(c);
    return out;
}

std::string className(HWND hwnd) {
    // Starts as an empty string, so a query that writes nothing yields "" and fails the comparison
    // instead of returning stray bytes.
    char buf[32] = "";
    WinQueryClassName(hwnd, sizeof buf, buf);
    return buf;
}

// Writes the font that the window really got in the "size.face" form of PP_FONTNAMESIZE, such as
// "12.Tms Rmn", so it can be compared directly with the template's string.
std::string fontNameSize(const pm::Window* w) {
    const pm::FontInfo& fi = pm::fontInfo(pm::windowFont(w));
    return std::to_string(fi.pointSize) + "." + fi.faceName;
}

}  // namespace

// What the window system makes of each template: every control exists with its class, the fonts
// named are faces that it knows (an unknown one would fall back to the system font unseen), the
// titles draw in their colours, and the About box's icon is the program's.
class TemplatesBuilt : public Session {
protected:
    // Dialogs go before the session is taken down, since they are windows in it. This also runs
    // after a failed ASSERT, so the tests need no clean-up of their own.
    void TearDown() override {
        for (HWND d : built) WinDestroyWindow(d);
        Session::TearDown();
    }
    // Loads from the program's own resources with no dialog procedure, so what is examined comes
    // from the template and not from a procedure that fills controls. A failed load returns 0 and
    // is not recorded; callers assert on it.
    HWND load(ULONG id) {
        HWND d = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, NULLHANDLE, id, nullptr);
        if (d) built.push_back(d);
        return d;
    }
    std::vector<HWND> built;
};

TEST_F(TemplatesBuilt, EveryControlExistsWithItsClassAndFont) {
    for (const Dialog& d : kDialogs) {
        SCOPED_TRACE("dialog " + std::to_string(d.resourceId));
        HWND dlg = load(d.resourceId);
        ASSERT_NE(dlg, 0u);
        // The window carries the frame item's id, not the one it was loaded by: loading 1101 gives
        // a window with id 1102.
        EXPECT_EQ(WinQueryWindowUShort(dlg, QWS_ID), d.frame.id);
        const std::vector<pm::Window*> controls = controlsOf(dlg);
        // Guards the indexing below and shows that no control was dropped or added when the dialog
        // was built.
        ASSERT_EQ(controls.size(), d.controls);
        for (size_t i = 0; i < controls.size(); ++i) {
            const DLGTITEM& item = d.tmpl->pItems[i + 1];
            SCOPED_TRACE("control " + std::to_string(i + 1));
            EXPECT_EQ(controls[i]->id, item.id);
            EXPECT_EQ(className(controls[i]->hwnd), item.pszClass);
            // Only controls that name a font themselves are compared; the others take theirs from
            // elsewhere, as the About title does from its frame.
            for (const DLGPRESPARAM* pp = item.pPresParams; pp && pp->id; ++pp)
                if (pp->id == PP_FONTNAMESIZE) {
                    EXPECT_EQ(fontNameSize(controls[i]), pp->pszValue);
                }
        }
    }
}

// Reads the colours and font from the built windows, so it covers the way from the template's
// parameters to what the window system resolves.
TEST_F(TemplatesBuilt, TitleTextsDrawInTheirColours) {
    struct Case {
        ULONG dialog;
        // Place is used instead of id because the titles of 1101 and 1010 share their ids with
        // other controls of the same dialog.
        size_t control;  // its place in the template, from 1
        uint32_t fore, back;
        const char* font;
    };
    const Case cases[] = {
        {300, 1, 0xFFFF17, 0x0622FF, "12.Tms Rmn"},
        {1101, 25, 0xFFFF00, 0xAF0000, "16.Courier Bold Italic"},
        {1010, 4, 0xFFFF00, 0xFA0000, "14.Courier Bold Italic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dialog " + std::to_string(c.dialog));
        HWND dlg = load(c.dialog);
        ASSERT_NE(dlg, 0u);
        // The vector is a temporary, but the window it points to lives on with the dialog. at()
        // throws on a place beyond the controls instead of reading past them.
        const pm::Window* w = controlsOf(dlg).at(c.control - 1);
        EXPECT_EQ(className(w->hwnd), WC_STATIC);
        uint32_t rgb = 0;
        EXPECT_TRUE(pm::presParamColor(w, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, &rgb));
        EXPECT_EQ(rgb, c.fore);
        EXPECT_TRUE(pm::presParamColor(w, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, &rgb));
        EXPECT_EQ(rgb, c.back);
        EXPECT_EQ(fontNameSize(w), c.font);
    }

    // The About box's title takes its colour by index, and the frame's font.
    HWND about = load(10000);
    ASSERT_NE(about, 0u);
    HWND title = WinWindowFromID(about, IDC_ABOUT_TITLE);
    ULONG index = 0, found = 0;
    // QPF_NOINHERIT limits the query to the title itself, so a colour inherited from the frame
    // would not satisfy it. The return value is the number of bytes delivered.
    EXPECT_EQ(WinQueryPresParam(title, PP_FOREGROUNDCOLORINDEX, 0, &found, sizeof index, &index, QPF_NOINHERIT),
              sizeof index);
    EXPECT_EQ((LONG)index, CLR_DARKRED);
    // The title's row has no font of its own; 8.Helv is set on the frame, so this shows that the
    // font is inherited.
    EXPECT_EQ(fontNameSize(pm::windowFromHandle(title)), "8.Helv");
    // Id 1 belongs to both the icon and the OK button in this dialog, so the check relies on the
    // look-up by id reaching the icon.
    EXPECT_NE(LONGFROMMR(WinSendDlgItemMsg(about, 1, SM_QUERYHANDLE, 0, 0)), 0) << "icon 1";
}

// The About box's lines are the program's own words: plain, without names of people, numbers or
// addresses, and each fits its box in the box's font.
TEST_F(TemplatesBuilt, AboutLinesAreOursAndFitTheirBoxes) {
    HWND dlg = load(10000);
    ASSERT_NE(dlg, 0u);
    const std::vector<pm::Window*> controls = controlsOf(dlg);
    // The rows are used below to decide how each built control is treated, so both lists must run
    // in step.
    ASSERT_EQ(controls.size(), std::size(kAbout));
    int ours = 0;
    for (size_t i = 0; i < std::size(kAbout); ++i) {
        const pm::Window* w = controls[i];
        // Keeps the rows with null text and the one fixed line "Supported at:", six controls in
        // all. The fixed line is only measured; the character checks below would reject its colon.
        if (kAbout[i].text && std::string(kAbout[i].text) != "Supported at:") continue;
        SCOPED_TRACE("control " + std::to_string(i + 1) + ": \"" + w->text + "\"");
        if (!kAbout[i].text) {
            ++ours;
            EXPECT_FALSE(w->text.empty());
            for (char ch : w->text) {
                // The cast is needed because isdigit is undefined for negative values, which a
                // plain char above 127 may have.
                EXPECT_FALSE(std::isdigit((unsigned char)ch)) << "a number";
                EXPECT_TRUE(ch != '@' && ch != '~' && ch != ':' && ch != '/') << ch;
            }
        }
        EXPECT_EQ(fontNameSize(w), "8.Helv");
        // Measured in the window's actual font against the width of the built window, not the
        // template's cx, which is in dialog units. Filling the box exactly is allowed.
        EXPECT_LE(pm::fontTextWidth(pm::windowFont(w), w->text.c_str()), w->cx);
    }
    // Five rows have null text: four with id 65535 and the one with id 101. Without this count,
    // rows given a text would drop out of the character checks silently.
    EXPECT_EQ(ours, 5);
}
