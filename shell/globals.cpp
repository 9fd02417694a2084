// globals.cpp - the globals of the start-up and the main window.
#include "shell/globals.h"

HAB hab;
HWND hWndFrame;
HWND hWndClient;
CHAR szTitle[64];
FILE* output;
