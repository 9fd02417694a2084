// allsettings.cpp - dialog templates 1400 (all settings) and 1500 (one setting edited).
// PLACEHOLDER: being written.
#include "resources/resources.h"

static const DLGTITEM placeholder[] = {
    {WC_FRAME, "All Settings", WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER, 0, 0, 100, 50, IDD_ALLSETTINGS, FCF_TITLEBAR | FCF_SYSMENU, nullptr},
};
const DLGTEMPLATE kivAllSettingsDialog = {437, 1, placeholder};
const DLGTEMPLATE kivEditSettingDialog = {437, 1, placeholder};
