// document.h - the file that the view shows and the file that File > Save writes.
#ifndef KIV_SHELL_DOCUMENT_H
#define KIV_SHELL_DOCUMENT_H

#include "pm.h"

extern CHAR help_file[260];  // the instructions file last shown

// Shows a file in the view; a file that cannot be shown is reported. TRUE when it shows.
BOOL ShowFile(HWND hwnd, PCSZ pszFile);

// The view empty, standing for pszFile, which does not exist yet: once Save has made it, the view
// shows it.
void ShowFileToBe(PCSZ pszFile);

// File > Reload: the file that the view shows, read again from its start.
void ShowFileAgain(HWND hwnd);

// After Save has written pszSaved: when the view shows that file, by this name or another, it
// shows what is in it now.
void ShowSavedFile(HWND hwnd, PCSZ pszSaved);

// Shows a file as File > Open does once it is chosen: it becomes the save target when it shows.
void OpenChosenFile(HWND hwnd, PCSZ pszFile);

#endif
