// dialog.h - what the window system's own modal windows share with the dialog manager.
#ifndef PM_DIALOG_H
#define PM_DIALOG_H

#include "window.h"

namespace pm {

bool isDialog(HWND hwnd);
// Builds a dialog from a template as WinLoadDlg does, for templates that are not resources.
HWND dialogFromTemplate(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const DLGTEMPLATE* tmpl,
                        PVOID pCreateParams);

}  // namespace pm

#endif
