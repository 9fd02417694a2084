// fields.cpp - settings in entry fields: shown, checked by their kind and taken back.
#include "dialogs/fields.h"

#include <climits>
#include <cstring>
#include <vector>

#include "model/codepage.h"

void ShowSetting(HWND hDlg, USHORT id, const kiv_struct* kivdata, const KeyLine& line) {
    // A number takes its sign and ten digits at the most.
    SHORT limit = line.kind == KEY_TEXT ? (SHORT)(line.textSize - 1) : line.kind == KEY_NUMBER ? 11 : 3;
    WinSendDlgItemMsg(hDlg, id, EM_SETTEXTLIMIT, MPFROMSHORT(limit), 0);
    WinSetDlgItemText(hDlg, id, cp437ToUtf8(valueText(kivdata, line)).c_str());
}

std::string FieldText(HWND hDlg, USHORT id) {
    HWND hwndField = WinWindowFromID(hDlg, id);
    LONG cb = WinQueryWindowTextLength(hwndField);
    std::vector<char> text((size_t)(cb > 0 ? cb : 0) + 1, '\0');
    WinQueryWindowText(hwndField, (LONG)text.size(), text.data());
    return text.data();
}

std::string WhatSettingTakes(const KeyLine& line) {
    switch (line.kind) {
    case KEY_FLAG: return "YES or NO";
    case KEY_NUMBER:
        return "a whole number from " + std::to_string(line.lower) + " to " + std::to_string(line.upper) +
               (line.valueSlot >= 0 ? ", or nothing for no value" : "");
    case KEY_TEXT: return "at most " + std::to_string(line.textSize - 1) + " characters";
    }
    return std::string();
}

BOOL TakeSettingText(const std::string& text, kiv_struct* kivdata, const KeyLine& line, PCSZ pszName,
                     std::string* why) {
    std::string bytes, missing;
    if (!utf8ToCp437(text, &bytes, &missing)) {
        *why = std::string(pszName) + " cannot hold \"" + missing +
               "\": the configuration file is written in code page 437, which does not have that character.";
        return FALSE;
    }
    kiv_struct scratch;
    memcpy(&scratch, kivdata, sizeof scratch);
    if (putValue(&scratch, line, bytes, nullptr) != FIT_EXACT) {
        *why = std::string(pszName) + " takes " + WhatSettingTakes(line) + ".";
        return FALSE;
    }
    copyValue(kivdata, &scratch, line);
    return TRUE;
}

BOOL TakeSetting(HWND hDlg, USHORT id, kiv_struct* kivdata, const KeyLine& line, PCSZ pszName) {
    std::string why;
    if (TakeSettingText(FieldText(hDlg, id), kivdata, line, pszName, &why)) return TRUE;
    TellOverDialog(hDlg, why.c_str());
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
    WinQueryWindowText(hWnd, sizeof szCaption, szCaption);
    WinMessageBox(HWND_DESKTOP, hWnd, pszText, szCaption, 0, MB_OK | MB_INFORMATION | MB_MOVEABLE);
}
