// tables.cpp - PLACEHOLDER: being written.
#include "dialogs/dialogs.h"

void DisplayCallClasses(HWND, PSZ) {}
void DisplayTimeTables(HWND, PSZ) {}
