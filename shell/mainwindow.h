// mainwindow.h - the main window's procedure, with the globals and the document it stands on.
#ifndef KIV_SHELL_MAINWINDOW_H
#define KIV_SHELL_MAINWINDOW_H

#include "pm.h"
#include "shell/document.h"
#include "shell/globals.h"

MRESULT EXPENTRY ClientWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

#endif
