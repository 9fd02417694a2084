// menu.cpp - menu 1, the main window's menu bar, and the keys that stand for its commands.
#include "resources/resources.h"

// Builds the main window's menu bar as constant data, from the inside out: an item array for each
// pull-down, a counted template around each array, then the bar's items, which point to those
// templates. A separate key table sends the same command ids as the menu items. The text after a
// tab in an item only shows its key, so a changed shortcut has to be edited both there and in the
// key table.
static const MENUTEMPLATEITEM fileItems[] = {
    {MIS_TEXT, 0, IDM_NEW, "~New\tCtrl+N", nullptr},   {MIS_TEXT, 0, IDM_OPEN, "~Open\tCtrl+O", nullptr},
    {MIS_TEXT, 0, IDM_RELOAD, "~Reload\tF5", nullptr}, {MIS_TEXT, 0, IDM_SAVE, "~Save\tCtrl+S", nullptr},
    {MIS_TEXT, 0, IDM_SAVEAS, "Save ~As…", nullptr},   {MIS_TEXT, 0, IDM_ABOUT, "A~bout", nullptr},
    {MIS_TEXT, 0, IDM_QUIT, "~Quit\tCtrl+Q", nullptr},
};
// Copy starts out disabled, so its Ctrl+C entry in the key table names a command that is not
// available at first.
static const MENUTEMPLATEITEM editItems[] = {
    {MIS_TEXT, MIA_DISABLED, IDM_COPY, "~Copy\tCtrl+C", nullptr},  // until lines are selected
    {MIS_TEXT, 0, IDM_SELECTALL, "Select ~All\tCtrl+A", nullptr},
};
static const MENUTEMPLATEITEM searchItems[] = {
    {MIS_TEXT, 0, IDM_FIND, "~Find…\tCtrl+F", nullptr},
    {MIS_TEXT, 0, IDM_FINDNEXT, "Find ~Next\tF3", nullptr},
    {MIS_TEXT, 0, IDM_FINDPREVIOUS, "Find ~Previous\tShift+F3", nullptr},
};
// The digits are the mnemonics, and they follow the order of the ids: 1 to 5 stand for 201 to 205.
static const MENUTEMPLATEITEM configurationItems[] = {
    {MIS_TEXT, 0, IDM_CONFIG1, "~1 Configuration ", nullptr}, {MIS_TEXT, 0, IDM_CONFIG2, "~2 Configuration ", nullptr},
    {MIS_TEXT, 0, IDM_CONFIG3, "~3 Call Classes", nullptr},   {MIS_TEXT, 0, IDM_CONFIG4, "~4 Time Tables", nullptr},
    {MIS_TEXT, 0, IDM_CONFIG5, "~5 All Settings", nullptr},
};
static const MENUTEMPLATEITEM groupItems[] = {
    {MIS_TEXT, 0, IDM_GROUPSUPGRADE, "~1. Groups to Upgrade", nullptr},
    {MIS_TEXT, 0, IDM_GROUPSNOTUPGRADE, "~2. Groups Not To Upgrade", nullptr},
};
static const MENUTEMPLATEITEM kivControlItems[] = {
    {MIS_TEXT, 0, IDM_VIEWLOG, "~View KIV Log", nullptr},
    {MIS_TEXT, 0, IDM_STATISTICS, "~Statistics", nullptr},
};
static const MENUTEMPLATEITEM helpItems[] = {
    {MIS_TEXT, 0, IDM_INSTRUCTIONS, "~Instructions\tF1", nullptr},
};

// Takes the item count from the array itself, so an added item is counted without further edits;
// fileItems gives 7. The argument must be a real array, because sizeof on a pointer would yield a
// wrong count.
#define SUBMENU(items) \
    { sizeof(items) / sizeof((items)[0]), items }
static const MENUTEMPLATE fileMenu = SUBMENU(fileItems);
static const MENUTEMPLATE editMenu = SUBMENU(editItems);
static const MENUTEMPLATE searchMenu = SUBMENU(searchItems);
static const MENUTEMPLATE configurationMenu = SUBMENU(configurationItems);
static const MENUTEMPLATE groupMenu = SUBMENU(groupItems);
static const MENUTEMPLATE kivControlMenu = SUBMENU(kivControlItems);
static const MENUTEMPLATE helpMenu = SUBMENU(helpItems);

// Each bar item holds the address of its pull-down's template, so those templates must be declared
// above.
static const MENUTEMPLATEITEM barItems[] = {
    {MIS_SUBMENU | MIS_TEXT, 0, IDM_FILE, "~File", &fileMenu},
    {MIS_SUBMENU | MIS_TEXT, 0, IDM_EDIT, "~Edit", &editMenu},
    {MIS_SUBMENU | MIS_TEXT, 0, IDM_SEARCH, "~Search", &searchMenu},
    {MIS_SUBMENU | MIS_TEXT, 0, IDM_CONFIGURATION, "~Configuration", &configurationMenu},
    {MIS_SUBMENU | MIS_TEXT, 0, IDM_GROUPCONTROL, "~Group Control", &groupMenu},
    {MIS_SUBMENU | MIS_TEXT, 0, IDM_KIVCONTROL, "~Kiv-Control", &kivControlMenu},
    {MIS_SUBMENU | MIS_TEXT, 0, IDM_HELP, "~Help", &helpMenu},
};
// The extern declaration in resources.h gives this const external linkage, which lets the resource
// table refer to it.
const MENUTEMPLATE kivMenu = SUBMENU(barItems);

// The keys beside the menu's items.
static const ACCEL keys[] = {
    {AF_CHAR | AF_CONTROL, 'n', IDM_NEW},       {AF_CHAR | AF_CONTROL, 'o', IDM_OPEN},
    {AF_CHAR | AF_CONTROL, 's', IDM_SAVE},      {AF_CHAR | AF_CONTROL, 'q', IDM_QUIT},
    {AF_VIRTUALKEY, VK_F1, IDM_INSTRUCTIONS},   {AF_CHAR | AF_CONTROL, 'f', IDM_FIND},
    {AF_VIRTUALKEY, VK_F3, IDM_FINDNEXT},       {AF_VIRTUALKEY | AF_SHIFT, VK_F3, IDM_FINDPREVIOUS},
    {AF_VIRTUALKEY, VK_F5, IDM_RELOAD},         {AF_CHAR | AF_CONTROL, 'c', IDM_COPY},
    {AF_CHAR | AF_CONTROL, 'a', IDM_SELECTALL},
};
const ACCELTEMPLATE kivKeys = {sizeof(keys) / sizeof(keys[0]), keys};
