// loadreport.h - after a configuration file was read: the lines that were not taken as they stand.
#ifndef KIV_LOADREPORT_H
#define KIV_LOADREPORT_H

#include "model/reader.h"
#include "pm.h"

// Lists reading's problems, one line each, under a heading that names pszFile, in a modal dialog
// owned by hwndOwner that fits the smallest screen and scrolls; the problems beyond those kept
// are counted in a last line. Returns when OK, Enter or Esc has closed it.
void DisplayLoadReport(HWND hwndOwner, const ConfigReading* reading, PCSZ pszFile);

MRESULT EXPENTRY LoadReportDlgProc(HWND hWnd, ULONG msg, MPARAM mp1, MPARAM mp2);

#endif
