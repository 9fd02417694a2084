// globals.h - the globals of the start-up and the main window.
#ifndef KIV_SHELL_GLOBALS_H
#define KIV_SHELL_GLOBALS_H

#include <cstdio>

#include "pm.h"

extern HAB hab;
extern HWND hWndFrame;
extern HWND hWndClient;
extern CHAR szTitle[64];
extern FILE* output;  // "debug.output", open while the message loop runs; never written

#endif
