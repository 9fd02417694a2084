// dialogs.h - the program's four modal dialogs and what they share.
#ifndef KIV_DIALOGS_H
#define KIV_DIALOGS_H

#include "model/kiv_struct.h"
#include "pm.h"

// The dialogs' way to the configuration record; it points to test once a configuration dialog
// has been opened.
extern kiv_struct* dialogtest;

// Each runs its dialog modally, owned by hWnd, and returns when it has been dismissed.
void DisplayConfig(HWND hWnd, PSZ pszAppName);
void DisplayConfig2(HWND hWnd, PSZ pszAppName);
BOOL DisplayNew(HWND hWnd, PSZ pszAppName);  // TRUE when a path was accepted
void DisplayAbout(HWND hWnd, PSZ pszAppName);
void DisplayCallClasses(HWND hWnd, PSZ pszAppName);
void DisplayTimeTables(HWND hWnd, PSZ pszAppName);
void DisplayAllSettings(HWND hWnd, PSZ pszAppName);

MRESULT EXPENTRY ConfigDlgProc(HWND hWnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY Config2DlgProc(HWND hWnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY NewFileDlgProc(HWND hWnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY AboutDlgProc(HWND hWnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The record into the basic dialog's controls, and the controls back into the record.
void initdialog(HWND hWnd, kiv_struct* kivdata);
void updatekiv(HWND hWnd, kiv_struct* kivdata);
// The record's two texts into the extended dialog.
void initdialog2(HWND hWnd, kiv_struct* kivdata);

// Shared by the four: the dialog in the middle of the screen, and its face painted with a
// sunken frame just outside each of two children (an id that names no child gets none).
void CenterDialog(HWND hWnd);
void PaintDialog(HWND hWnd, ULONG idFirst, ULONG idSecond);

#endif
