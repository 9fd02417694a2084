// about.cpp - the About box, shown at start-up and from File > About.
#include "dialogs/dialogs.h"
#include "resources/resources.h"

void DisplayAbout(HWND hWnd, PSZ pszAppName) {
    WinDlgBox(HWND_DESKTOP, hWnd, AboutDlgProc, NULLHANDLE, IDD_ABOUT, pszAppName);
}

MRESULT EXPENTRY AboutDlgProc(HWND hWnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    BOOL bHandled = TRUE;
    MRESULT mReturn = 0;

    switch (msg) {
    case WM_INITDLG:
        CenterDialog(hWnd);
        WinSetDlgItemText(hWnd, IDC_ABOUT_TITLE, static_cast<PCSZ>(mp2));
        break;
    case WM_PAINT: PaintDialog(hWnd, IDC_ABOUT_UPPER, IDC_ABOUT_LOWER); break;
    case WM_COMMAND:
        // Any command ends the box; it gets no default processing.
        WinDismissDlg(hWnd, 1);
        break;
    default: bHandled = FALSE; break;
    }

    if (!bHandled) mReturn = WinDefDlgProc(hWnd, msg, mp1, mp2);
    return mReturn;
}
