// Zarvopm.cpp - start-up and shutdown, the main window procedure and its menu commands.
#include <cstdio>

#include "dialogs/dialogs.h"
#include "model/kiv_struct.h"
#include "model/path.h"
#include "model/writer.h"
#include "pm.h"
#include "resources/resources.h"
#include "shell/Zarvopm.h"

HAB hab;
HWND hWndFrame;
HWND hWndClient;
CHAR szTitle[64];
FILE* output;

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
        DisplayAbout(hwnd, szTitle);
        break;

    case WM_SIZE:
        break;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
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
        default:
            break;
        }
        // Every command also gets default processing.
        [[fallthrough]];
    default:
        bHandled = FALSE;
        break;

    case WM_PAINT: {
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, NULL);
        GpiErase(hps);
        WinEndPaint(hps);
        break;
    }

    case WM_CHAR:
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

    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    argtest = argv;
    WinRegisterClass(hab, szClientClass, ClientWndProc, CS_SIZEREDRAW, 0);
    WinLoadString(hab, NULLHANDLE, ID_RESOURCE, sizeof szTitle, szTitle);
    hWndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_MAXIMIZED, &flFrameFlags, szClientClass, szTitle, 0,
                                   NULLHANDLE, ID_RESOURCE, &hWndClient);
    output = fopen("debug.output", "w");

    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);

    if (output) fclose(output);
    WinDestroyWindow(hWndFrame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    (void)argc;
    return 0;
}
