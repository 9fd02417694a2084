// The resources that the window-system tests bind, as a program binds its own.
#include "pm.h"

namespace {

const MENUTEMPLATEITEM fileItems[] = {
    {MIS_TEXT, 0, 11, "~New", nullptr},
    {MIS_TEXT, 0, 12, "~Open", nullptr},
    {MIS_TEXT, MIA_DISABLED, 13, "~Print", nullptr},
    {MIS_TEXT, 0, 14, "E~xit", nullptr},
};
const MENUTEMPLATEITEM viewItems[] = {
    {MIS_TEXT, 0, 21, "~Zoom", nullptr},
};
const MENUTEMPLATE fileMenu = {4, fileItems};
const MENUTEMPLATE viewMenu = {1, viewItems};
const MENUTEMPLATEITEM barItems[] = {
    {MIS_SUBMENU | MIS_TEXT, 0, 10, "~File", &fileMenu},
    {MIS_SUBMENU | MIS_TEXT, 0, 20, "~View", &viewMenu},
    {MIS_TEXT, 0, 30, "~Run", nullptr},  // an item of the bar itself
};
const MENUTEMPLATE testMenu = {3, barItems};
const STRINGTEMPLATE title = {"Test window title that is longer than sixty-three characters, to be cut"};
const ICONTEMPLATE icon = {2, 2, {0x000000, 0xFF0000}, "01\n10"};

}  // namespace

extern "C" const RESOURCE pmResourceTable[] = {
    {RT_MENU, 1, &testMenu},
    {RT_STRING, 1, &title},
    {RT_POINTER, 1, &icon},
    {0, 0, nullptr},
};
