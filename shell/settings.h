// settings.h - the operator's settings between the record and the files: taken from a configuration
// file that is opened, saved, and never lost without a question.
#ifndef KIV_SETTINGS_H
#define KIV_SETTINGS_H

#include "pm.h"

// After File > Open has shown pszFile: when it is a configuration file, its settings become the
// record's (asking first when the record holds changes not yet saved), and the lines that could
// not be taken are listed in one dialog.
void ReadSettings(HWND hwnd, PCSZ pszFile);

// File > Save: writes the record to filename, asking first when that would replace a file whose
// settings this run has neither read nor written, or one that changed since. TRUE when saved.
BOOL SaveSettings(HWND hwnd);

// Closing the main window: TRUE when it may close, after asking whether to save changes that
// have not been saved.
BOOL MayClose(HWND hwnd);

// The record as it was last read or saved, all zero at the start like the record; the record
// differs from it when the operator has changed something since.
#include "model/kiv_struct.h"
extern kiv_struct savedConfig;
BOOL SettingsChanged(void);

#endif
