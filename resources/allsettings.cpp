// allsettings.cpp - dialog templates 1400 (all settings) and 1500 (one setting edited).
//
// Positions and sizes are dialog units, x and y the lower-left corner; the controls follow their
// frame in the order in which they are created, which is also their tab order. Both frames fit a
// screen of 800 x 600.
#include "resources/resources.h"

namespace {

constexpr ULONG kFrameDlg = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER;

constexpr ULONG kHeading = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER | DT_VCENTER;
constexpr ULONG kLabel = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER | DT_MNEMONIC;
// What the program fills in: a setting's words, shown as they are, "~" included.
constexpr ULONG kShown = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;

// The field and the list make one group, so that Down in the field moves on to the list.
constexpr ULONG kFieldGroup = WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_LEFT | ES_AUTOSCROLL | ES_MARGIN;
constexpr ULONG kList = WS_VISIBLE | WS_TABSTOP;

constexpr ULONG kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr ULONG kDefaultButtonGroup = WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT;
constexpr ULONG kHelpButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_HELP;

#define COUNT(items) (sizeof(items) / sizeof((items)[0]))

// The basic dialog's title colours. The font comes last: the colours after a name whose length is
// not a multiple of four would be read from a misaligned place.
const DLGPRESPARAM headingLook[] = {
    {PP_FOREGROUNDCOLOR, 0xFFFF17, nullptr},
    {PP_BACKGROUNDCOLOR, 0x0622FF, nullptr},
    {PP_FONTNAMESIZE, 0, "12.Tms Rmn"},
    {0, 0, nullptr},
};

// A face of one width, so that the values stand in a column after their keys.
const DLGPRESPARAM listLook[] = {
    {PP_FONTNAMESIZE, 0, "8.System Monospaced"},
    {0, 0, nullptr},
};

// ---------------------------------------------------------------------------------------------
// 1400: all settings
// ---------------------------------------------------------------------------------------------
const DLGTITEM allSettingsItems[] = {
    {WC_FRAME, "All Settings", kFrameDlg, 0, 0, 400, 256, IDD_ALLSETTINGS, FCF_TITLEBAR | FCF_SYSMENU, nullptr},
    {WC_STATIC, "Every Setting of the Configuration File", kHeading, 8, 230, 384, 11, IDC_ALLSETTINGS_TITLE, 0,
     headingLook},
    {WC_STATIC, "~Find:", kLabel, 8, 214, 26, 10, IDC_LABEL, 0, nullptr},
    {WC_ENTRYFIELD, "", kFieldGroup, 36, 214, 120, 10, IDC_ALLSETTINGS_FIND, 0, nullptr},
    {WC_LISTBOX, "", kList, 8, 68, 384, 140, IDC_ALLSETTINGS_LIST, 0, listLook},
    {WC_BUTTON, "~Edit", kDefaultButtonGroup, 8, 8, 44, 14, IDC_ALLSETTINGS_EDIT, 0, nullptr},
    {WC_BUTTON, "~SAVE", kButton, 254, 8, 42, 14, IDC_ALLSETTINGS_SAVE, 0, nullptr},
    {WC_BUTTON, "~CANCEL", kButton, 300, 8, 44, 14, IDC_ALLSETTINGS_CANCEL, 0, nullptr},
    {WC_BUTTON, "~HELP", kHelpButton, 348, 8, 44, 14, IDC_ALLSETTINGS_HELP, 0, nullptr},
    {WC_STATIC, "Type part of a key to find it; Enter edits the setting selected.", kShown | WS_GROUP, 162, 214, 230,
     10, IDC_LABEL, 0, nullptr},
    {WC_STATIC, "Meaning:", kLabel, 8, 54, 44, 9, IDC_LABEL, 0, nullptr},
    {WC_STATIC, "", kShown, 54, 54, 338, 9, IDC_ALLSETTINGS_MEANING, 0, nullptr},
    {WC_STATIC, "Kind:", kLabel, 8, 44, 44, 9, IDC_LABEL, 0, nullptr},
    {WC_STATIC, "", kShown, 54, 44, 338, 9, IDC_ALLSETTINGS_KIND, 0, nullptr},
    {WC_STATIC, "Edited in:", kLabel, 8, 34, 44, 9, IDC_LABEL, 0, nullptr},
    {WC_STATIC, "", kShown, 54, 34, 338, 9, IDC_ALLSETTINGS_EDITEDBY, 0, nullptr},
};

// ---------------------------------------------------------------------------------------------
// 1500: one setting edited
// ---------------------------------------------------------------------------------------------
const DLGTITEM editSettingItems[] = {
    {WC_FRAME, "Edit Setting", kFrameDlg, 0, 0, 360, 104, IDD_EDITSETTING, FCF_TITLEBAR | FCF_SYSMENU, nullptr},
    {WC_STATIC, "", kHeading, 8, 78, 344, 11, IDC_EDITSETTING_KEY, 0, headingLook},
    {WC_STATIC, "", kShown | WS_GROUP, 8, 64, 344, 9, IDC_EDITSETTING_MEANING, 0, nullptr},
    {WC_STATIC, "~Value:", kLabel, 8, 46, 36, 10, IDC_LABEL, 0, nullptr},
    {WC_ENTRYFIELD, "", kFieldGroup, 46, 46, 306, 10, IDC_EDITSETTING_VALUE, 0, nullptr},
    {WC_STATIC, "Takes:", kLabel | WS_GROUP, 8, 32, 36, 9, IDC_LABEL, 0, nullptr},
    {WC_STATIC, "", kShown, 46, 32, 306, 9, IDC_EDITSETTING_TAKES, 0, nullptr},
    {WC_BUTTON, "OK", kDefaultButtonGroup, 8, 8, 44, 14, IDC_EDITSETTING_OK, 0, nullptr},
    {WC_BUTTON, "Cancel", kButton, 58, 8, 44, 14, IDC_EDITSETTING_CANCEL, 0, nullptr},
};

}  // namespace

const DLGTEMPLATE kivAllSettingsDialog = {437, COUNT(allSettingsItems), allSettingsItems};
const DLGTEMPLATE kivEditSettingDialog = {437, COUNT(editSettingItems), editSettingItems};
