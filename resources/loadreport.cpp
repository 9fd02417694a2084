// loadreport.cpp - dialog template 1600: the lines of a configuration file that were not taken as
// they stand, listed after the file was read.
//
// Positions and sizes are dialog units, x and y the lower-left corner; the frame's border and
// title bar take its outer few units. It fits a screen of 640 x 480, and the list scrolls however
// many lines there are; its smaller face shows most of a long line.
#include "resources/resources.h"

namespace {

constexpr ULONG kFrameDlg = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER;
// The heading names a file, whose name may hold a "~": no mnemonic.
constexpr ULONG kHeading = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK;
constexpr ULONG kList = WS_VISIBLE | WS_TABSTOP | WS_GROUP;
constexpr ULONG kDefaultButton = WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT;

const DLGPRESPARAM listLook[] = {
    {PP_FONTNAMESIZE, 0, "8.Helv"},
    {0, 0, nullptr},
};

const DLGTITEM loadReportItems[] = {
    {WC_FRAME, "Lines Not Taken", kFrameDlg, 0, 0, 360, 176, IDD_LOADREPORT, FCF_TITLEBAR | FCF_SYSMENU, nullptr},
    {WC_STATIC, "", kHeading, 7, 130, 346, 26, IDC_LOADREPORT_HEADING, 0, nullptr},
    {WC_LISTBOX, "", kList, 7, 22, 346, 104, IDC_LOADREPORT_LIST, 0, listLook},
    {WC_BUTTON, "OK", kDefaultButton, 156, 5, 48, 12, IDC_LOADREPORT_OK, 0, nullptr},
};

}  // namespace

const DLGTEMPLATE kivLoadReportDialog = {437, sizeof loadReportItems / sizeof loadReportItems[0], loadReportItems};
