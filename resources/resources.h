// resources.h - the identifiers of the resources that are bound into the program.
#ifndef KIV_RESOURCES_H
#define KIV_RESOURCES_H

#include "pm.h"

#define ID_RESOURCE 1      // string 1 (the title), menu 1, icon 1

// Menu commands.
#define IDM_FILE 100
#define IDM_OPEN 101
#define IDM_ABOUT 102
#define IDM_SAVE 103
#define IDM_NEW 104
#define IDM_INSTRUCTIONS 105
#define IDM_HELP 129
#define IDM_GROUPCONTROL 130
#define IDM_GROUPSUPGRADE 131
#define IDM_GROUPSNOTUPGRADE 132
#define IDM_KIVCONTROL 133
#define IDM_VIEWLOG 134
#define IDM_STATISTICS 135
#define IDM_CONFIGURATION 200
#define IDM_CONFIG1 201
#define IDM_CONFIG2 202

extern const MENUTEMPLATE kivMenu;
extern const STRINGTEMPLATE kivTitle;
extern const ICONTEMPLATE kivIcon;

#endif
