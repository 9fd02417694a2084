// The resources that the window-system tests bind, as a program binds its own.
#include "pm.h"

namespace {

// The tilde stands before the mnemonic letter: x in "E~xit", N in "~New". Print is the one
// disabled item.
const MENUTEMPLATEITEM fileItems[] = {
    {MIS_TEXT, 0, 11, "~New", nullptr},
    {MIS_TEXT, 0, 12, "~Open", nullptr},
    {MIS_TEXT, MIA_DISABLED, 13, "~Print", nullptr},
    {MIS_TEXT, 0, 14, "E~xit", nullptr},
};
const MENUTEMPLATEITEM viewItems[] = {
    {MIS_TEXT, 0, 21, "~Zoom", nullptr},
};
// The counts are written by hand and must match the arrays: an item added to fileItems needs a 5
// here.
const MENUTEMPLATE fileMenu = {4, fileItems};
const MENUTEMPLATE viewMenu = {1, viewItems};
const MENUTEMPLATEITEM barItems[] = {
    {MIS_SUBMENU | MIS_TEXT, 0, 10, "~File", &fileMenu},
    {MIS_SUBMENU | MIS_TEXT, 0, 20, "~View", &viewMenu},
    {MIS_TEXT, 0, 30, "~Run", nullptr},  // an item of the bar itself
};
const MENUTEMPLATE testMenu = {3, barItems};
// The text has 71 characters; its first 63 end with the t of "to".
const STRINGTEMPLATE title = {"Test window title that is longer than sixty-three characters, to be cut"};
// Two rows of two digits match the 2 by 2 size, and the digits 0 and 1 match the two colours.
const ICONTEMPLATE icon = {2, 2, {0x000000, 0xFF0000}, "01\n10"};

// A dialog: two groups of tab stops, a static with a mnemonic, a default button.
const DLGPRESPARAM dialogColours[] = {{PP_BACKGROUNDCOLOR, 0x102030, nullptr}, {0, 0, nullptr}};
const DLGTITEM dialogItems[] = {
    {WC_FRAME, "Test dialog", WS_VISIBLE | FS_DLGBORDER, 10, 10, 200, 100, 100, FCF_TITLEBAR | FCF_SYSMENU,
     dialogColours},
    {WC_STATIC, "~Name", WS_VISIBLE | SS_TEXT | DT_MNEMONIC, 4, 70, 40, 8, 101, 0, nullptr},
    {WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_MARGIN, 50, 70, 80, 8, 102, 0, nullptr},
    {WC_BUTTON, "~First", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 4, 50, 60, 10, 103, 0, nullptr},
    {WC_BUTTON, "Second", WS_VISIBLE | BS_AUTOCHECKBOX, 4, 40, 60, 10, 104, 0, nullptr},
    {WC_BUTTON, "Third", WS_VISIBLE | BS_AUTOCHECKBOX, 4, 30, 60, 10, 105, 0, nullptr},
    {WC_BUTTON, "OK", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT, 4, 4, 40, 12, 1, 0, nullptr},
    {WC_BUTTON, "~Apply", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 50, 4, 40, 12, 106, 0, nullptr},
    {WC_BUTTON, "Hidden", BS_PUSHBUTTON | WS_TABSTOP, 96, 4, 40, 12, 107, 0, nullptr},
};
const DLGTEMPLATE testDialog = {437, sizeof dialogItems / sizeof dialogItems[0], dialogItems};

// The frame's keys (FCF_ACCELTABLE): one for an item that is there, one for the disabled Print.
const ACCEL keys[] = {{AF_CHAR | AF_CONTROL, 'o', 12}, {AF_CHAR | AF_CONTROL, 'p', 13}};
const ACCELTEMPLATE accelTable = {2, keys};

}  // namespace

extern "C" const RESOURCE pmResourceTable[] = {
    {RT_DIALOG, 100, &testDialog}, {RT_MENU, 1, &testMenu},         {RT_STRING, 1, &title},
    {RT_POINTER, 1, &icon},        {RT_ACCELTABLE, 1, &accelTable}, {0, 0, nullptr},
};
