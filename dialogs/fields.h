// fields.h - a setting of the record in an entry field of a dialog: shown as text, and taken back
// only when it fits the setting, with a message that names the field when it does not.
#ifndef KIV_FIELDS_H
#define KIV_FIELDS_H

#include <string>

#include "model/keys.h"
#include "model/kiv_struct.h"
#include "pm.h"

// Puts the setting's value into entry field id (UTF-8 of the file's code page 437; empty for a
// setting without a value) and limits the field to what the setting holds.
void ShowSetting(HWND hDlg, USHORT id, const kiv_struct* kivdata, const KeyLine& line);

// The text of entry field id, as typed.
std::string FieldText(HWND hDlg, USHORT id);

// The text of entry field id into the setting; when it does not fit, the operator is told why over
// the dialog, the field gets the focus with its text selected, and FALSE.
BOOL TakeSetting(HWND hDlg, USHORT id, kiv_struct* kivdata, const KeyLine& line, PCSZ pszName);

// Gives entry field id the keyboard with its whole text selected, so that typing replaces it.
void FocusField(HWND hDlg, USHORT id);

// A message box over a dialog, titled as the dialog is; the dialog stays open meanwhile.
void TellOverDialog(HWND hWnd, PCSZ pszText);

#endif
