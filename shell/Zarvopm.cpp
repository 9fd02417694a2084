// Zarvopm.cpp - start-up and shutdown, the main window procedure and its menu commands.
#include <cstdio>
#include <cstring>

#include "dialogs/dialogs.h"
#include "model/kiv_struct.h"
#include "model/path.h"
#include "model/writer.h"
#include "pm.h"
#include "resources/resources.h"
#include "shell/Zarvopm.h"
#include "shell/cmdline.h"
#include "shell/commands.h"
#include "shell/textload.h"
#include "shell/viewer.h"

HAB hab;
HWND hWndFrame;
HWND hWndClient;
CHAR szTitle[64];
FILE* output;
CHAR help_file[260];

// Shows a file in the view. A file that cannot be read leaves the view, the save path and the
// record as they were, and the operator is told why; a file too large to show whole is shown as
// far as it goes, and the operator is told that too. TRUE when the file is shown.
BOOL ShowFile(HWND hwnd, PCSZ pszFile) {
    CHAR szReason[CCHMAXREASON];
    LONG lines = 0;
    BOOL shown = load_file(pszFile, &lines, szReason);
    if (shown) TotalLines = lines;
    if (szReason[0])
        WinMessageBox(HWND_DESKTOP, hwnd, szReason, szTitle, 0, (shown ? MB_INFORMATION : MB_ERROR) | MB_OK | MB_MOVEABLE);
    return shown;
}

// The file chosen with File > Open is shown and becomes the file that File > Save writes.
void OpenChosenFile(HWND hwnd, PCSZ pszFile) {
    if (ShowFile(hwnd, pszFile)) strcpy(filename, pszFile);
}

// File > Open.
static void OpenFile(HWND hwnd) {
    FILEDLG FileDlg;
    memset(&FileDlg, 0, sizeof FileDlg);
    FileDlg.cbSize = sizeof FileDlg;
    FileDlg.fl = FDS_OPEN_DIALOG | FDS_CENTER;
    WinFileDlg(HWND_DESKTOP, hWndClient, &FileDlg);
    if (FileDlg.lReturn == DID_OK) OpenChosenFile(hwnd, FileDlg.szFullFile);
    ViewSetScrollRanges();
    WinInvalidateRect(hwnd, NULL, TRUE);
}

// File > Save: a file that cannot be written leaves the record, the path and any earlier file as
// they were, and the operator is told why, so that another path can be chosen.
static void SaveConfiguration(HWND hwnd) {
    CHAR szReason[CCHMAXREASON];
    if (!filename[0])
        snprintf(szReason, sizeof szReason, "There is no file to save to yet.\nChoose one with File > New or File > Open.");
    else if (ConfigOut(&test, filename, argtest, szReason))
        return;
    WinMessageBox(HWND_DESKTOP, hwnd, szReason, szTitle, 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

MRESULT EXPENTRY ClientWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    BOOL bHandled = TRUE;
    MRESULT mReturn = 0;

    switch (msg) {
    case WM_CREATE:
        ViewCreate(hwnd);
        DisplayAbout(hwnd, szTitle);
        break;

    case WM_SIZE:
        ViewSize(mp2);
        break;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case IDM_OPEN:
            OpenFile(hwnd);
            break;
        case IDM_INSTRUCTIONS:
            ShowInstructions(hwnd);
            break;
        case IDM_ABOUT:
            DisplayAbout(hwnd, szTitle);
            break;
        case IDM_SAVE:
            SaveConfiguration(hwnd);
            break;
        case IDM_NEW:
            DisplayNew(hwnd, szTitle);
            break;
        case IDM_CONFIG1:
            DisplayConfig(hwnd, szTitle);
            break;
        case IDM_CONFIG2:
            DisplayConfig2(hwnd, szTitle);
            break;
        case IDM_VIEWLOG:
            ViewKivLog(hwnd);
            break;
        case IDM_GROUPSUPGRADE:
        case IDM_GROUPSNOTUPGRADE:
        case IDM_STATISTICS:
            TellNotCarriedOut(hwnd, SHORT1FROMMP(mp1));
            break;
        default:
            break;
        }
        // Every command also gets default processing.
        [[fallthrough]];
    default:
        bHandled = FALSE;
        break;

    case WM_PAINT:
        ViewPaint(hwnd);
        break;

    case WM_VSCROLL:
        ViewVScroll(hwnd, mp2);
        break;

    case WM_HSCROLL:
        ViewHScroll(hwnd, mp2);
        break;

    case WM_CHAR:
        // The arrow and page keys scroll; every other key ends here.
        if (ViewKey(mp1, mp2, &mReturn)) return mReturn;
        break;
    }

    if (!bHandled) mReturn = WinDefWindowProc(hwnd, msg, mp1, mp2);
    return mReturn;
}

int main(int argc, char* argv[]) {
    HMQ hmq;
    QMSG qmsg;
    ULONG flFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                         FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ICON | FCF_AUTOICON;
    static CHAR szClientClass[] = "CLIENT";

    PCSZ pszStartFile = NULL;
    int status = ParseCommandLine(argc, argv, &pszStartFile);
    if (status != CMDLINE_RUN) return status;
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    argtest = argv;
    WinRegisterClass(hab, szClientClass, ClientWndProc, CS_SIZEREDRAW, 0);
    WinLoadString(hab, NULLHANDLE, ID_RESOURCE, sizeof szTitle, szTitle);
    hWndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_MAXIMIZED, &flFrameFlags, szClientClass, szTitle, 0,
                                   NULLHANDLE, ID_RESOURCE, &hWndClient);
    output = fopen("debug.output", "w");
    if (pszStartFile) OpenFileAtStart(hWndClient, pszStartFile);

    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);

    if (output) fclose(output);
    WinDestroyWindow(hWndFrame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
