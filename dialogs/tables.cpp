// tables.cpp - the call classes and time tables dialogs: the group tables and the day tables of
// the record as grids of entry fields, a field a setting. SAVE takes back only the fields that
// the operator changed, so that a value read from a file stays as it was read.
#include <cctype>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "dialogs/fields.h"
#include "model/keys.h"
#include "resources/resources.h"

namespace {

// A field of a grid: its setting, its name in messages, and the text it showed at open.
struct GridField {
    USHORT id;
    const KeyLine* line;
    std::string name;
    std::string shown;
};

// What tells the two dialogs apart.
struct Grid {
    ULONG idTitle;
    USHORT idSave;
    PCSZ pszHelp;
    std::vector<GridField> (*fields)(void);
    std::vector<GridField> open;  // the fields of the dialog that is up
};

void ShowGrid(HWND hDlg, Grid* grid) {
    grid->open = grid->fields();
    for (GridField& field : grid->open) {
        ShowSetting(hDlg, field.id, dialogtest, *field.line);
        field.shown = FieldText(hDlg, field.id);
    }
}

// Every changed field is checked into a scratch copy first, so that a field that does not fit
// stores nothing at all: the operator is told, and that field gets the focus.
BOOL TakeGrid(HWND hDlg, const Grid* grid) {
    kiv_struct scratch = *dialogtest;
    for (const GridField& field : grid->open)
        if (FieldText(hDlg, field.id) != field.shown &&
            !TakeSetting(hDlg, field.id, &scratch, *field.line, field.name.c_str()))
            return FALSE;
    for (const GridField& field : grid->open) copyValue(dialogtest, &scratch, *field.line);
    return TRUE;
}

MRESULT GridDlgProc(HWND hWnd, ULONG msg, MPARAM mp1, MPARAM mp2, Grid* grid) {
    BOOL bHandled = TRUE;
    MRESULT mReturn = 0;

    switch (msg) {
    case WM_INITDLG: {
        querykivstructure(&dialogtest);
        CenterDialog(hWnd);
        ShowGrid(hWnd, grid);
        // The first field takes typing at once, over its selected value, as a Tab leaves a field.
        FocusField(hWnd, grid->open.front().id);
        mReturn = MRFROMSHORT(TRUE);  // the focus is set
        break;
    }
    case WM_PAINT: PaintDialog(hWnd, grid->idTitle, 0); break;
    case WM_HELP: TellOverDialog(hWnd, grid->pszHelp); break;
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == grid->idSave && !TakeGrid(hWnd, grid)) break;  // stays open
        // CANCEL, Esc and the close button drop what was typed.
        WinDismissDlg(hWnd, 1);
        break;
    default: bHandled = FALSE; break;
    }

    if (!bHandled) mReturn = WinDefDlgProc(hWnd, msg, mp1, mp2);
    return mReturn;
}

// ---------------------------------------------------------------------------------------------
// The call classes
// ---------------------------------------------------------------------------------------------
const char szCallClassesHelp[] =
    "The verifier sorts the callers that it verifies into six call classes by the call to their "
    "number: local, long distance, the second long-distance class, international, Ex, or unknown. "
    "Each column is the group table of a class: the group number and flags that its callers get, "
    "their security levels, time bank, network credit, time per day and per call, upload and "
    "download limits in K, upload to download ratio and largest bank.\n"
    "A cell takes a whole number from -2147483648 to 2147483647. An empty cell leaves the setting "
    "without a value in the file.\n"
    "SAVE keeps your changes until File > Save writes them; CANCEL or Esc drops them.";

// "Local calls, time bank".
std::vector<GridField> CallClassFields(void) {
    std::vector<GridField> fields;
    for (int c = 0; c < CGROUPCLASSES; ++c)
        for (int f = 0; f < CGROUPFIELDS; ++f) {
            std::string name = std::string(groupClasses[c].name) + ", " + groupFields[f].meaning;
            name[0] = (char)std::toupper((unsigned char)name[0]);
            fields.push_back(
                GridField{(USHORT)(IDC_CALLCLASS_FIRST + CGROUPFIELDS * c + f), &groupKey(c, f), name, ""});
        }
    return fields;
}

Grid callClasses = {IDC_CALLCLASSES_TITLE, IDC_CALLCLASSES_SAVE, szCallClassesHelp, CallClassFields, {}};

MRESULT EXPENTRY CallClassesDlgProc(HWND hWnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return GridDlgProc(hWnd, msg, mp1, mp2, &callClasses);
}

// ---------------------------------------------------------------------------------------------
// The time tables
// ---------------------------------------------------------------------------------------------
const char szTimeTablesHelp[] =
    "The day tables tell the verifier when it may make long-distance call-backs: two tables a "
    "day, Monday to Sunday. They are written in the verifier's own form, which this program does "
    "not check, and stored as you type them, in code page 437.\n"
    "The verifier uses them when \"Use Time Tables for LD\" is ticked in Configuration > 1.\n"
    "SAVE keeps your changes until File > Save writes them; CANCEL or Esc drops them.";

// "Monday, first table".
std::vector<GridField> TimeTableFields(void) {
    static const char* const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    std::vector<GridField> fields;
    for (int t = 0; t < CDAYTABLES; ++t) {
        std::string name = std::string(days[t / 2]) + (t % 2 ? ", second table" : ", first table");
        fields.push_back(GridField{(USHORT)(IDC_DAYTABLE_FIRST + t), &dayKey(t), name, ""});
    }
    return fields;
}

Grid timeTables = {IDC_TIMETABLES_TITLE, IDC_TIMETABLES_SAVE, szTimeTablesHelp, TimeTableFields, {}};

MRESULT EXPENTRY TimeTablesDlgProc(HWND hWnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return GridDlgProc(hWnd, msg, mp1, mp2, &timeTables);
}

}  // namespace

void DisplayCallClasses(HWND hWnd, PSZ pszAppName) {
    WinDlgBox(HWND_DESKTOP, hWnd, CallClassesDlgProc, NULLHANDLE, IDD_CALLCLASSES, pszAppName);
}

void DisplayTimeTables(HWND hWnd, PSZ pszAppName) {
    WinDlgBox(HWND_DESKTOP, hWnd, TimeTablesDlgProc, NULLHANDLE, IDD_TIMETABLES, pszAppName);
}
