// Zarvopm.h - the globals of the start-up and the main window.
#ifndef KIV_ZARVOPM_H
#define KIV_ZARVOPM_H

#include <cstdio>

#include "pm.h"

extern HAB hab;
extern HWND hWndFrame;
extern HWND hWndClient;
extern CHAR szTitle[64];
extern FILE* output;
extern CHAR help_file[260];  // the instructions file last shown  // "debug.output", open while the message loop runs; never written

MRESULT EXPENTRY ClientWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

#endif
