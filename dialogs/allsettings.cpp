// allsettings.cpp - every setting of the configuration file in one list, found by typing part of
// its key, and the dialog that edits the one selected.
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "dialogs/fields.h"
#include "model/codepage.h"
#include "model/kept.h"
#include "model/keys.h"
#include "resources/resources.h"

// The settings as the list shows and edits them: SAVE puts them into the record, anything else
// drops them.
static kiv_struct working;

// The key of each item of the list, UTF-8: the settings in the file's order, then the lines that
// the file held for keys that the program does not use.
static std::vector<std::string> listedKeys;

// What the edit dialog is given: the setting, and the record that OK changes.
struct SETTINGEDIT {
    const KeyLine* line;
    kiv_struct* record;
};

static const SHORT CCHMAXFIND = 40;

static const char szAllSettingsHelp[] =
    "The list holds every setting of the configuration file in the file's order, with its value; below "
    "it stand what the selected one means, what it takes and where else it is edited.\n"
    "To find a setting, type part of its key: \"brth\" finds MaxBrthTries.\n"
    "To change the selected one, press Enter or Edit; the list shows the new value at once.\n"
    "SAVE keeps the changes for File > Save to write; CANCEL or Esc drops them. Lines marked \"kept, "
    "not used\" are lines of the file that this program does not use: Save writes them back as they stand.";

static const char szKeptNotEdited[] =
    "This line is not a setting of this program: it is kept as it stands, and File > Save writes it "
    "back as it was. Change it in the file itself.";

static const char szKeptMark[] = "   (kept, not used)";

// ---------------------------------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------------------------------
static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

static std::string Trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

static std::string Folded(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return text;
}

// The values stand in one column, one blank after the longest key.
static size_t KeyColumn(void) {
    size_t longest = 0;
    for (const KeyLine& line : configKeys())
        if (line.key.size() > longest) longest = line.key.size();
    return longest;
}

static std::string ItemText(const std::string& key, const std::string& value) {
    std::string text = key;
    if (text.size() < KeyColumn()) text.append(KeyColumn() - text.size(), ' ');
    text += " =";
    if (!value.empty()) text += " " + value;
    return text;
}

static std::string SettingItemText(const KeyLine& line) {
    return ItemText(line.key, cp437ToUtf8(valueText(&working, line)));
}

// A kept line that reads KEY = VALUE: its key and value. FALSE for the comments and blank lines
// kept with it, and for lines of another form.
static BOOL SplitKeptLine(const std::string& raw, std::string* key, std::string* value) {
    std::string text = Trimmed(raw);
    size_t equals = text.find('=');
    if (text.empty() || text[0] == ';' || equals == std::string::npos) return FALSE;
    *key = Trimmed(text.substr(0, equals));
    *value = Trimmed(text.substr(equals + 1));
    if (key->empty()) return FALSE;
    for (char c : *key)
        if (IsBlank(c)) return FALSE;
    return TRUE;
}

static void FillList(HWND hWnd) {
    listedKeys.clear();
    for (const KeyLine& line : configKeys()) {
        WinSendDlgItemMsg(hWnd, IDC_ALLSETTINGS_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END),
                          MPFROMP(SettingItemText(line).c_str()));
        listedKeys.push_back(line.key);
    }
    for (const std::string& raw : keptLines.unknown) {
        std::string key, value;
        if (!SplitKeptLine(raw, &key, &value)) continue;
        std::string text = ItemText(cp437ToUtf8(key), cp437ToUtf8(value)) + szKeptMark;
        WinSendDlgItemMsg(hWnd, IDC_ALLSETTINGS_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text.c_str()));
        listedKeys.push_back(cp437ToUtf8(key));
    }
}

static LONG SelectedItem(HWND hWnd) {
    return (LONG)LONGFROMMR(
        WinSendDlgItemMsg(hWnd, IDC_ALLSETTINGS_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
}

// ---------------------------------------------------------------------------------------------
// What the selected setting is
// ---------------------------------------------------------------------------------------------
static std::string KindText(const KeyLine& line) {
    std::string kind = kindName(line.kind);
    if (line.kind == KEY_NUMBER) {
        kind += " from " + std::to_string(line.lower) + " to " + std::to_string(line.upper);
        if (line.valueSlot >= 0) kind += ", or no value";
    } else if (line.kind == KEY_TEXT) {
        kind += " of at most " + std::to_string(line.textSize - 1) + " characters";
    }
    return kind;
}

static void ShowDetails(HWND hWnd, LONG index) {
    const std::vector<KeyLine>& keys = configKeys();
    if (index < 0) return;
    if ((size_t)index >= keys.size()) {
        WinSetDlgItemText(hWnd, IDC_ALLSETTINGS_MEANING, "a line of the file that this program does not use");
        WinSetDlgItemText(hWnd, IDC_ALLSETTINGS_KIND, "kept as it stands");
        WinSetDlgItemText(hWnd, IDC_ALLSETTINGS_EDITEDBY, "nowhere: File > Save writes it back as it was");
        return;
    }
    const KeyLine& line = keys[index];
    WinSetDlgItemText(hWnd, IDC_ALLSETTINGS_MEANING, line.meaning.c_str());
    WinSetDlgItemText(hWnd, IDC_ALLSETTINGS_KIND, KindText(line).c_str());
    WinSetDlgItemText(hWnd, IDC_ALLSETTINGS_EDITEDBY, line.editedBy.empty() ? "only here" : line.editedBy.c_str());
}

// The first item whose key holds the text typed into Find, in any case, is selected and shown.
static void FindTyped(HWND hWnd) {
    std::string typed = Folded(FieldText(hWnd, IDC_ALLSETTINGS_FIND));
    if (typed.empty()) return;
    for (size_t i = 0; i < listedKeys.size(); ++i)
        if (Folded(listedKeys[i]).find(typed) != std::string::npos) {
            WinSendDlgItemMsg(hWnd, IDC_ALLSETTINGS_LIST, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(TRUE));
            return;
        }
}

// ---------------------------------------------------------------------------------------------
// The edit dialog
// ---------------------------------------------------------------------------------------------
static SETTINGEDIT* editing;   // what the open edit dialog changes
static std::string editShown;  // the value as its field first showed it

static MRESULT EXPENTRY EditSettingDlgProc(HWND hWnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    BOOL bHandled = TRUE;
    MRESULT mReturn = 0;

    switch (msg) {
    case WM_INITDLG: {
        editing = static_cast<SETTINGEDIT*>(PVOIDFROMMP(mp2));
        const KeyLine& line = *editing->line;
        CenterDialog(hWnd);
        WinSetDlgItemText(hWnd, IDC_EDITSETTING_KEY, line.key.c_str());
        WinSetDlgItemText(hWnd, IDC_EDITSETTING_MEANING, line.meaning.c_str());
        WinSetDlgItemText(hWnd, IDC_EDITSETTING_TAKES,
                          (whatSettingTakes(line) + (line.kind == KEY_TEXT ? ", in code page 437" : "")).c_str());
        ShowSetting(hWnd, IDC_EDITSETTING_VALUE, editing->record, line);
        editShown = FieldText(hWnd, IDC_EDITSETTING_VALUE);
        // Typing replaces the value at once.
        FocusField(hWnd, IDC_EDITSETTING_VALUE);
        mReturn = MRFROMSHORT(TRUE);  // the focus is set
        break;
    }
    case WM_PAINT: PaintDialog(hWnd, IDC_EDITSETTING_KEY, IDD_EDITSETTING); break;
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) != IDC_EDITSETTING_OK) {
            WinDismissDlg(hWnd, DID_CANCEL);
            break;
        }
        // A value left as it was shown stays exactly as it stands, even one that the field could
        // not take back (a yes/no that reads "ERR").
        if (FieldText(hWnd, IDC_EDITSETTING_VALUE) != editShown &&
            !TakeSetting(hWnd, IDC_EDITSETTING_VALUE, editing->record, *editing->line, editing->line->key.c_str()))
            break;  // stays open
        WinDismissDlg(hWnd, DID_OK);
        break;
    default: bHandled = FALSE; break;
    }

    if (!bHandled) mReturn = WinDefDlgProc(hWnd, msg, mp1, mp2);
    return mReturn;
}

static void EditSelected(HWND hWnd) {
    const std::vector<KeyLine>& keys = configKeys();
    LONG index = SelectedItem(hWnd);
    if (index < 0) return;
    if ((size_t)index >= keys.size()) {
        TellOverDialog(hWnd, szKeptNotEdited);
        return;
    }
    SETTINGEDIT edit = {&keys[index], &working};
    WinDlgBox(HWND_DESKTOP, hWnd, EditSettingDlgProc, NULLHANDLE, IDD_EDITSETTING, &edit);
    WinSendDlgItemMsg(hWnd, IDC_ALLSETTINGS_LIST, LM_SETITEMTEXT, MPFROMSHORT(index),
                      MPFROMP(SettingItemText(keys[index]).c_str()));
}

// ---------------------------------------------------------------------------------------------
// The list of all settings
// ---------------------------------------------------------------------------------------------
static MRESULT EXPENTRY AllSettingsDlgProc(HWND hWnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    BOOL bHandled = TRUE;
    MRESULT mReturn = 0;

    switch (msg) {
    case WM_INITDLG:
        querykivstructure(&dialogtest);
        memcpy(&working, dialogtest, sizeof working);
        CenterDialog(hWnd);
        FillList(hWnd);
        // The heading names the list: by position the list would go by "Find:", the nearer text.
        WinSetAccessibleLabel(WinWindowFromID(hWnd, IDC_ALLSETTINGS_LIST),
                              WinWindowFromID(hWnd, IDC_ALLSETTINGS_TITLE));
        WinSendDlgItemMsg(hWnd, IDC_ALLSETTINGS_FIND, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXFIND), 0);
        WinSendDlgItemMsg(hWnd, IDC_ALLSETTINGS_FIND, EM_SETHINT, MPFROMP("part of a key"), 0);
        WinSendDlgItemMsg(hWnd, IDC_ALLSETTINGS_LIST, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(hWnd, IDC_ALLSETTINGS_FIND));
        mReturn = MRFROMSHORT(TRUE);  // the focus is set
        break;
    case WM_PAINT: PaintDialog(hWnd, IDC_ALLSETTINGS_TITLE, IDD_ALLSETTINGS); break;
    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == IDC_ALLSETTINGS_FIND && SHORT2FROMMP(mp1) == EN_CHANGE) FindTyped(hWnd);
        if (SHORT1FROMMP(mp1) == IDC_ALLSETTINGS_LIST && SHORT2FROMMP(mp1) == LN_SELECT)
            ShowDetails(hWnd, SelectedItem(hWnd));
        if (SHORT1FROMMP(mp1) == IDC_ALLSETTINGS_LIST && SHORT2FROMMP(mp1) == LN_ENTER) EditSelected(hWnd);
        break;
    case WM_HELP: TellOverDialog(hWnd, szAllSettingsHelp); break;
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == IDC_ALLSETTINGS_EDIT) {
            EditSelected(hWnd);
            break;  // stays open
        }
        if (SHORT1FROMMP(mp1) == IDC_ALLSETTINGS_SAVE) memcpy(dialogtest, &working, sizeof working);
        WinDismissDlg(hWnd, 1);
        break;
    default: bHandled = FALSE; break;
    }

    if (!bHandled) mReturn = WinDefDlgProc(hWnd, msg, mp1, mp2);
    return mReturn;
}

void DisplayAllSettings(HWND hWnd, PSZ pszAppName) {
    WinDlgBox(HWND_DESKTOP, hWnd, AllSettingsDlgProc, NULLHANDLE, IDD_ALLSETTINGS, pszAppName);
}
