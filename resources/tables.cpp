// tables.cpp - dialog templates 1200 (the call classes) and 1300 (the time tables).
// PLACEHOLDER: being written.
#include "resources/resources.h"

static const DLGTITEM placeholder[] = {
    {WC_FRAME, "Call Classes", WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER, 0, 0, 100, 50, IDD_CALLCLASSES, FCF_TITLEBAR | FCF_SYSMENU, nullptr},
};
const DLGTEMPLATE kivCallClassesDialog = {437, 1, placeholder};
const DLGTEMPLATE kivTimeTablesDialog = {437, 1, placeholder};
