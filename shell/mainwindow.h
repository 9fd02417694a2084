// mainwindow.h - the globals of the start-up and the main window.
#ifndef KIV_SHELL_MAINWINDOW_H
#define KIV_SHELL_MAINWINDOW_H

#include <cstdio>

#include "pm.h"

extern HAB hab;
extern HWND hWndFrame;
extern HWND hWndClient;
extern CHAR szTitle[64];
extern FILE* output;  // "debug.output", open while the message loop runs; never written
extern CHAR help_file[260];  // the instructions file last shown

// Shows a file in the view; a file that cannot be shown is reported. TRUE when it shows.
BOOL ShowFile(HWND hwnd, PCSZ pszFile);

// The view empty, standing for pszFile, which does not exist yet: once Save has made it, the view
// shows it.
void ShowFileToBe(PCSZ pszFile);

// After Save has written pszSaved: when the view shows that file, by this name or another, it
// shows what is in it now.
void ShowSavedFile(HWND hwnd, PCSZ pszSaved);

// Shows a file as File > Open does once it is chosen: it becomes the save target when it shows.
void OpenChosenFile(HWND hwnd, PCSZ pszFile);

MRESULT EXPENTRY ClientWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

#endif
