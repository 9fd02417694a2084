// commands.h - menu commands of the main window beyond opening, saving and the dialogs.
#ifndef KIV_COMMANDS_H
#define KIV_COMMANDS_H

#include "pm.h"

// The name of the instructions file, looked for in the current directory, in the installed data
// folder and beside the program, in that order.
#define SZ_INSTRUCTIONS "kiv-help.doc"

// Help > Instructions: the first instructions file found is shown; the save target stays.
void ShowInstructions(HWND hwnd);

// Kiv-Control > View KIV Log: a file chosen in a file dialog is shown; the save target stays.
void ViewKivLog(HWND hwnd);

// The commands that this version does not carry out yet: what the operator can do instead.
void TellNotCarriedOut(HWND hwnd, USHORT idCommand);

// The file named on the command line, opened as File > Open opens the file chosen; a name that
// no file has yet, in a folder that exists, is the file that Save creates, and the operator is
// told so.
void OpenFileAtStart(HWND hwnd, PCSZ pszFile);

// The main window's title (hwnd is its client): the name of the file that Save writes, with "*"
// before it while the settings hold changes not saved yet and "(saved)" after it from a save that
// wrote them until they or the file change, then the program's title; the program's title alone
// while there is no such file; and after it what the last search said (not found, wrapped), if
// anything. justSaved: Save has just written the file.
void ShowTitle(HWND hwnd, BOOL justSaved = FALSE);

#endif
