// allsettings.cpp - PLACEHOLDER: being written.
#include "dialogs/dialogs.h"

void DisplayAllSettings(HWND, PSZ) {}
