// What a screen reader is told of the program's dialogs: each field is named by the label that a
// sighted operator reads for it, though the templates list most labels after their fields.
#include "tests/support/session.h"

#include <cstring>
#include <sstream>

#include "a11y/tree.h"
#include "dialogs/dialogs.h"
#include "model/kiv_struct.h"
#include "model/path.h"
#include "resources/resources.h"
#include "tests/program/main_window_session.h"

using namespace pmtest;

namespace {

// Opens the program's dialogs for real and compares the accessible tree of each, written as text,
// with the expected lines. A dialog holds its caller until it closes, so a hidden reader window is
// sent WM_USER beforehand by post; the dialog's own loop delivers it, and the reader finds the
// active dialog, stores its findings in globals and ends the dialog. Control then returns to the
// test, which compares. One test checks the spin buttons of one dialog in full detail, the other
// the field names of several dialogs.
char gTitle[] = "KiV Configurator";
// The reader appends to this string, so it must be emptied before each run. The dialog line is
// overwritten instead.
std::string gSpinLines;
std::string gDialogLine;

// Dispatched by the dialog's own loop before any input: reads the tree, then cancels.
MRESULT EXPENTRY ReaderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_USER) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    const HWND dlg = WinQueryActiveWindow(HWND_DESKTOP);
    std::istringstream lines(pm::describeAccessibleTree(pm::accessibleTreeOf(dlg)));
    // The first line of the description is the dialog itself, the root of the tree; the loop then
    // keeps just the spin buttons from the rest.
    std::getline(lines, gDialogLine);
    for (std::string line; std::getline(lines, line);)
        if (line.find("spin button") != std::string::npos) gSpinLines += line + "\n";
    // Posted, not sent, so the reader has returned before the dialog acts on the click.
    WinPostMsg(WinWindowFromID(dlg, IDC_CONFIG_CANCEL), BM_CLICK, MPFROMSHORT(FALSE), 0);
    return 0;
}

class BasicDialogTree : public Session {};

TEST_F(BasicDialogTree, NamesEachSpinButtonByTheLabelOnItsRow) {
    std::memset(&test, 0, sizeof test);
    // Every limit gets a different number, so a label tied to the wrong field shows up as a wrong
    // value beside its name.
    test.MaxBrthTries = 3;
    test.MaxDialOutTries = 4;
    test.MaxNameTries = 5;
    test.MaxPassTries = 6;
    test.LockOut2GroupNum = 7;
    test.VerifySecLvlsOf = 8;
    test.CreateErrorDialogs = 2;
    char program[] = "/opt/kiv/bin/kivconfig";
    char* args[] = {program, nullptr};
    // The global is pointed at a local array below, so the old pointer is kept and put back before
    // this function ends.
    char** saved = argtest;
    argtest = args;
    WinRegisterClass(hab, "READER", ReaderProc, 0, 0);
    // Made without WS_VISIBLE, so it does not become the active window that the reader looks up.
    HWND reader = WinCreateWindow(HWND_DESKTOP, "READER", "", 0, 0, 0, 1, 1, 0, HWND_BOTTOM, 1, nullptr, nullptr);
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
    HWND client = 0;
    WinRegisterClass(hab, "OWNER", WinDefWindowProc, 0, 0);
    WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_MAXIMIZED, &fcf, "OWNER", "Owner", 0, 0, 0, &client);
    settle();
    gSpinLines.clear();
    // Must come before DisplayConfig, which does not return until the dialog is closed; posted
    // later, nothing would close it.
    WinPostMsg(reader, WM_USER, 0, 0);
    DisplayConfig(client, gTitle);
    pump();
    argtest = saved;
    // Its owner takes no input while it shows.
    EXPECT_NE(gDialogLine.find("dialog "), std::string::npos) << gDialogLine;
    EXPECT_NE(gDialogLine.find(" modal "), std::string::npos) << gDialogLine;
    // The whole text is compared, so order, range and blanks count too: the last label ends in a
    // blank, and its range stops at 10 where the others go to 255.
    EXPECT_EQ(
        gSpinLines,
        R"(  spin button "Max Birth Tries" [editable enabled focusable sensitive showing single-line visible] value=3 range=0..255 text="3" caret=1 labelled-by="Max Birth Tries"
  spin button "Maximum Dial Outs" [editable enabled focusable sensitive showing single-line visible] value=4 range=0..255 text="4" caret=1 labelled-by="Maximum Dial Outs"
  spin button "Maximum Name Tries" [editable enabled focusable sensitive showing single-line visible] value=5 range=0..255 text="5" caret=1 labelled-by="Maximum Name Tries"
  spin button "Maximum Password Tries" [editable enabled focusable sensitive showing single-line visible] value=6 range=0..255 text="6" caret=1 labelled-by="Maximum Password Tries"
  spin button "Lockout to Group Num" [editable enabled focusable sensitive showing single-line visible] value=7 range=0..255 text="7" caret=1 labelled-by="Lockout to Group Num"
  spin button "Verified Security Lvl" [editable enabled focusable sensitive showing single-line visible] value=8 range=0..255 text="8" caret=1 labelled-by="Verified Security Lvl"
  spin button "Create Error Dialogs " [editable enabled focusable sensitive showing single-line visible] value=2 range=0..10 text="2" caret=1 labelled-by="Create Error Dialogs "
)");
}

// The fields of every dialog that the menus open, each with the name that it is read out by.
std::string gFieldNames;

// Walks the tree depth first and writes one line for each field, in tree order. The root is passed
// down unchanged because a label may sit anywhere in the dialog and has to be looked up from the
// top.
void addFieldNames(const pm::AccessibleNode& root, const pm::AccessibleNode& n) {
    using Role = pm::AccessibleRole;
    // Check boxes and radio buttons normally carry their own text, so they are listed only when
    // they have no name or take it from a label.
    const bool box = n.role == Role::CheckBox || n.role == Role::RadioButton;
    if (n.role == Role::Text || n.role == Role::PasswordText || n.role == Role::SpinButton || n.role == Role::List ||
        (box && (n.name.empty() || !n.labelledBy.empty()))) {
        gFieldNames += pm::accessibleRoleName(n.role) + std::string(" \"") + n.name + "\"";
        // The name is that of the labels the field is tied to, which tell it the other way round.
        std::string labels;
        // Several labels are joined with a comma and a blank, as in "Local, Group Number" for a
        // grid cell. A label that cannot be found, or that does not point back at the field,
        // counts as "?".
        for (const pm::AccessibleRef& r : n.labelledBy) {
            const pm::AccessibleNode* label = pm::findAccessibleNode(root, r);
            bool tiedBack = false;
            if (label)
                for (const pm::AccessibleRef& back : label->labelFor) tiedBack = tiedBack || back == n.ref;
            labels += (labels.empty() ? "" : ", ") + (label && tiedBack ? label->name : std::string("?"));
        }
        // Adds to the line only on a mismatch. A field "Date Format" whose label does not point
        // back would give: text "Date Format" labelled by "?", which the expected text does not
        // contain.
        if (labels != n.name) gFieldNames += " labelled by \"" + labels + "\"";
        gFieldNames += "\n";
        // Stops at the field, so nothing inside it, such as the entries of a list, is listed.
        return;
    }
    for (const pm::AccessibleNode& c : n.children) addFieldNames(root, c);
}

MRESULT EXPENTRY FieldReaderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_USER) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    const HWND dlg = WinQueryActiveWindow(HWND_DESKTOP);
    const pm::AccessibleNode tree = pm::accessibleTreeOf(dlg);
    // Plain assignment starts the text afresh with the dialog's name; the fields are then added
    // below it.
    gFieldNames = tree.name + "\n";
    addFieldNames(tree, tree);
    // Ends the dialog directly, so the same reader serves dialogs whatever the id of their Cancel
    // button.
    WinDismissDlg(dlg, DID_CANCEL);
    return 0;
}

// Builds expected lines in the form that addFieldNames writes: fields("text", {"Find:"}) gives one
// line, text "Find:".
std::string fields(const char* role, std::initializer_list<std::string> names) {
    std::string out;
    for (const std::string& name : names) out += std::string(role) + " \"" + name + "\"\n";
    return out;
}

// A grid's cells, column by column or row by row as the template has them: "heading, row label".
std::string grid(const std::vector<std::string>& headings, const std::vector<std::string>& rows, bool byColumn) {
    // By column, every row of the first heading comes before the second heading: "Local, Group
    // Number", then "Local, Flags 1". By row, the headings alternate: "First Table, Monday", then
    // "Second Table, Monday".
    std::string out;
    for (size_t i = 0; i < (byColumn ? headings.size() : rows.size()); ++i)
        for (size_t j = 0; j < (byColumn ? rows.size() : headings.size()); ++j)
            out += "text \"" + (byColumn ? headings[i] + ", " + rows[j] : headings[j] + ", " + rows[i]) + "\"\n";
    return out;
}

// Needs the real main window, because these dialogs are opened through its menu commands.
class DialogFieldNames : public kivtest::MainWindow {};

TEST_F(DialogFieldNames, NameEachFieldByTheLabelAsItIsRead) {
    const struct {
        USHORT command;
        std::string fields;
    } dialogs[] = {
        {IDM_CONFIG2,
         "Extended Config\n" +
             fields("text", {"Date Format", "Local String", "Long 1 String", "Long 2 String", "International String",
                             "Unknown String", "Area To Dump Mail", "Check for Sysop on Nodes:", "Create Error Dialogs",
                             "Country Phone Code", "Default Area Code", "The Country Your In:"})},
        {IDM_CONFIG3,
         "Call Classes\n" + grid({"Local", "Long Distance", "Long Dist. 2", "International", "Ex", "Unknown"},
                                 {"Group Number", "Flags 1", "Flags 2", "Security Level 1", "Security Level 2",
                                  "Time Bank", "Net Credit", "Time per Day", "Time per Call", "Upload Limit (K)",
                                  "Download Limit (K)", "Upload:Download Ratio", "Maximum Bank"},
                                 true)},
        {IDM_CONFIG4,
         "Time Tables\n" + grid({"First Table", "Second Table"},
                                {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}, false)},
        {IDM_CONFIG5,
         "All Settings\n" + fields("text", {"Find:"}) + fields("list", {"Every Setting of the Configuration File"})},
        {IDM_NEW, "Newfile\n" + fields("text", {"Generate New Configuration File"})},
        {IDM_OPEN, "Open\n" + fields("text", {"File name:"}) + fields("list", {"Directories:", "Files:"})},
    };
    WinRegisterClass(hab, "FIELDREADER", FieldReaderProc, 0, 0);
    const HWND reader = WinCreateWindow(HWND_DESKTOP, "FIELDREADER", "", 0, 0, 0, 1, 1, 0, HWND_BOTTOM, 1, nullptr,
                                        nullptr);
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.command);
        // Emptied so that a command which opens no dialog fails on an empty text and not on the
        // previous dialog's.
        gFieldNames.clear();
        WinPostMsg(reader, WM_USER, 0, 0);
        // No answering keys are given, since the reader's message, already posted, closes the
        // dialog.
        command(d.command);
        EXPECT_EQ(gFieldNames, d.fields);
    }
}

}  // namespace
