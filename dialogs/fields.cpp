// fields.cpp - settings in entry fields: shown, checked by their kind and taken back.
#include "dialogs/fields.h"

#include <climits>
#include <cstring>
#include <vector>

#include "model/codepage.h"

// Text goes out through ShowSetting and comes back through FieldText into TakeSetting, which hands
// it to takeSettingText and, on refusal, calls TellOverDialog and then FocusField. A text
// setting's limit is one below its textSize, leaving room for the ending zero.
void ShowSetting(HWND hDlg, USHORT id, const kiv_struct* kivdata, const KeyLine& line) {
    // A number takes its sign and ten digits at the most.
    SHORT limit = line.kind == KEY_TEXT ? (SHORT)(line.textSize - 1) : line.kind == KEY_NUMBER ? 11 : 3;
    WinSendDlgItemMsg(hDlg, id, EM_SETTEXTLIMIT, MPFROMSHORT(limit), 0);
    WinSetDlgItemText(hDlg, id, cp437ToUtf8(valueText(kivdata, line)).c_str());
}

std::string FieldText(HWND hDlg, USHORT id) {
    HWND hwndField = WinWindowFromID(hDlg, id);
    LONG cb = WinQueryWindowTextLength(hwndField);
    // One byte more than the length, for the ending zero: 5 bytes of text need 6. A length of 0 or
    // less still gives one zero byte, hence an empty string.
    std::vector<char> text((size_t)(cb > 0 ? cb : 0) + 1, '\0');
    WinQueryWindowText(hwndField, (LONG)text.size(), text.data());
    return text.data();
}

BOOL TakeSetting(HWND hDlg, USHORT id, kiv_struct* kivdata, const KeyLine& line, PCSZ pszName) {
    std::string why;
    if (takeSettingText(FieldText(hDlg, id), kivdata, line, pszName, &why)) return TRUE;
    TellOverDialog(hDlg, why.c_str());
    // Comes after the message box has closed, as the box holds the focus while it is up.
    FocusField(hDlg, id);
    return FALSE;
}

void FocusField(HWND hDlg, USHORT id) {
    HWND hwndField = WinWindowFromID(hDlg, id);
    WinSetFocus(HWND_DESKTOP, hwndField);
    WinSendMsg(hwndField, EM_SETSEL, MPFROM2SHORT(0, 0xFFFF), 0);
}

void TellOverDialog(HWND hWnd, PCSZ pszText) {
    CHAR szCaption[64];
    // A title longer than 63 bytes is cut to fit.
    WinQueryWindowText(hWnd, sizeof szCaption, szCaption);
    WinMessageBox(HWND_DESKTOP, hWnd, pszText, szCaption, 0, MB_OK | MB_INFORMATION | MB_MOVEABLE);
}
