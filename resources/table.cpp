// table.cpp - the resources that the window system finds in the program.
#include "resources/resources.h"

// Entries are told apart by type and id together, which is why the title, menu, keys and icon can
// all use id 1. The table carries no count; the record of zeros closes it, so new entries belong
// before that.
extern "C" const RESOURCE pmResourceTable[] = {
    {RT_STRING, ID_RESOURCE, &kivTitle},
    {RT_MENU, ID_RESOURCE, &kivMenu},
    {RT_ACCELTABLE, ID_RESOURCE, &kivKeys},
    {RT_POINTER, ID_RESOURCE, &kivIcon},
    {RT_DIALOG, IDD_CONFIG, &kivConfigDialog},
    {RT_DIALOG, IDD_CONFIG2, &kivConfig2Dialog},
    {RT_DIALOG, IDD_NEWFILE, &kivNewFileDialog},
    {RT_DIALOG, IDD_ABOUT, &kivAboutDialog},
    {RT_DIALOG, IDD_CALLCLASSES, &kivCallClassesDialog},
    {RT_DIALOG, IDD_TIMETABLES, &kivTimeTablesDialog},
    {RT_DIALOG, IDD_ALLSETTINGS, &kivAllSettingsDialog},
    {RT_DIALOG, IDD_EDITSETTING, &kivEditSettingDialog},
    {RT_DIALOG, IDD_LOADREPORT, &kivLoadReportDialog},
    {RT_DIALOG, IDD_FIND, &kivFindDialog},
    {0, 0, nullptr},
};
