// loadreport.cpp - dialog template 1600, the lines of a file that were not taken.
// PLACEHOLDER: being written.
#include "resources/resources.h"

static const DLGTITEM placeholder[] = {
    {WC_FRAME, "Lines Not Taken", WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER, 0, 0, 100, 50, IDD_LOADREPORT, FCF_TITLEBAR | FCF_SYSMENU, nullptr},
};
const DLGTEMPLATE kivLoadReportDialog = {437, 1, placeholder};
