// menu.cpp - menu 1, the main window's menu bar.
#include "resources/resources.h"

static const MENUTEMPLATEITEM fileItems[] = {
    {MIS_TEXT, 0, IDM_NEW, "~New", nullptr},
    {MIS_TEXT, 0, IDM_OPEN, "~Open", nullptr},
    {MIS_TEXT, 0, IDM_SAVE, "~Save", nullptr},
    {MIS_TEXT, 0, IDM_ABOUT, "~About", nullptr},
};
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
    {MIS_TEXT, 0, IDM_INSTRUCTIONS, "~Instructions", nullptr},
};

#define SUBMENU(items) \
    { sizeof(items) / sizeof((items)[0]), items }
static const MENUTEMPLATE fileMenu = SUBMENU(fileItems);
static const MENUTEMPLATE configurationMenu = SUBMENU(configurationItems);
static const MENUTEMPLATE groupMenu = SUBMENU(groupItems);
static const MENUTEMPLATE kivControlMenu = SUBMENU(kivControlItems);
static const MENUTEMPLATE helpMenu = SUBMENU(helpItems);

static const MENUTEMPLATEITEM barItems[] = {
    {MIS_SUBMENU | MIS_TEXT, 0, IDM_FILE, "~File", &fileMenu},
    {MIS_SUBMENU | MIS_TEXT, 0, IDM_CONFIGURATION, "~Configuration", &configurationMenu},
    {MIS_SUBMENU | MIS_TEXT, 0, IDM_GROUPCONTROL, "~Group Control", &groupMenu},
    {MIS_SUBMENU | MIS_TEXT, 0, IDM_KIVCONTROL, "~Kiv-Control", &kivControlMenu},
    {MIS_SUBMENU | MIS_TEXT, 0, IDM_HELP, "~Help", &helpMenu},
};
const MENUTEMPLATE kivMenu = SUBMENU(barItems);
