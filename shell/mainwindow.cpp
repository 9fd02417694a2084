// mainwindow.cpp - the main window: its procedure and its menu commands.
#include <cstring>

#include "dialogs/dialogs.h"
#include "model/path.h"
#include "pm.h"
#include "resources/resources.h"
#include "shell/mainwindow.h"
#include "shell/commands.h"
#include "shell/document.h"
#include "shell/find.h"
#include "shell/follow.h"
#include "shell/globals.h"
#include "shell/selection.h"
#include "shell/settings.h"
#include "shell/viewer.h"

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

MRESULT EXPENTRY ClientWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    BOOL bHandled = TRUE;
    MRESULT mReturn = 0;

    switch (msg) {
    case WM_CREATE: {
        // The keys beside the menu's items, unless the frame was made with them already.
        const HWND frame = WinQueryWindow(hwnd, QW_PARENT);
        if (!WinQueryAccelTable(hab, frame))
            WinSetAccelTable(hab, WinLoadAccelTable(hab, NULLHANDLE, ID_RESOURCE), frame);
        ViewCreate(hwnd);
        DisplayAbout(hwnd, szTitle);
        break;
    }

    case WM_SIZE: ViewSize(mp2); break;

    case WM_COMMAND: {
        BOOL saved = FALSE;
        // What the last search said stays in the title until another command.
        const USHORT id = SHORT1FROMMP(mp1);
        if (id != IDM_FIND && id != IDM_FINDNEXT && id != IDM_FINDPREVIOUS) FindClearNote();
        switch (id) {
        case IDM_OPEN: OpenFile(hwnd); break;
        case IDM_RELOAD: ShowFileAgain(hwnd); break;
        case IDM_COPY: CopySelection(); break;
        case IDM_SELECTALL: SelectAllLines(hwnd); break;
        case IDM_FIND: FindAsk(hwnd); break;
        case IDM_FINDNEXT: FindAgain(hwnd, FALSE); break;
        case IDM_FINDPREVIOUS: FindAgain(hwnd, TRUE); break;
        case IDM_INSTRUCTIONS: ShowInstructions(hwnd); break;
        case IDM_ABOUT: DisplayAbout(hwnd, szTitle); break;
        case IDM_SAVE: saved = SaveSettings(hwnd); break;
        case IDM_SAVEAS: saved = DisplayNew(hwnd, szTitle) && SaveSettings(hwnd); break;
        // As closing the window: unsaved changes are asked about first.
        case IDM_QUIT: WinPostMsg(hwnd, WM_CLOSE, 0, 0); break;
        case IDM_NEW: DisplayNew(hwnd, szTitle); break;
        case IDM_CONFIG1: DisplayConfig(hwnd, szTitle); break;
        case IDM_CONFIG2: DisplayConfig2(hwnd, szTitle); break;
        case IDM_CONFIG3: DisplayCallClasses(hwnd, szTitle); break;
        case IDM_CONFIG4: DisplayTimeTables(hwnd, szTitle); break;
        case IDM_CONFIG5: DisplayAllSettings(hwnd, szTitle); break;
        case IDM_VIEWLOG: ViewKivLog(hwnd); break;
        case IDM_GROUPSUPGRADE:
        case IDM_GROUPSNOTUPGRADE:
        case IDM_STATISTICS: TellNotCarriedOut(hwnd, id); break;
        default: break;
        }
        if (saved) ShowSavedFile(hwnd, filename);
        // Any command may have changed the settings or the file that Save writes.
        ShowTitle(hwnd, saved);
        bHandled = FALSE;  // every command also gets default processing
        break;
    }
    default: bHandled = FALSE; break;

    case WM_CLOSE:
        // Unsaved changes are never dropped without a question; the default ends the program.
        if (!MayClose(hwnd)) break;
        bHandled = FALSE;
        break;

    case WM_PAINT: ViewPaint(hwnd); break;

    case WM_TIMER:
        if (SHORT1FROMMP(mp1) == TID_FOLLOW) FollowTimer(hwnd);
        break;

    case WM_VSCROLL: ViewVScroll(hwnd, mp2); break;

    // Dragging selects lines; the default still activates the window and shows the pointer.
    case WM_BUTTON1DOWN:
        SelectionButtonDown(hwnd, mp1);
        bHandled = FALSE;
        break;
    case WM_MOUSEMOVE:
        SelectionMouseMove(hwnd, mp1);
        bHandled = FALSE;
        break;
    case WM_BUTTON1UP:
        SelectionButtonUp(hwnd, mp1);
        bHandled = FALSE;
        break;

    case WM_HSCROLL: ViewHScroll(hwnd, mp2); break;

    case WM_QUERYACCESSIBLETEXT: return MRFROMLONG(ViewQueryText((PCH)mp1, LONGFROMMP(mp2)));

    case WM_CHAR: {
        // The arrow, page, Home and End keys scroll, and with Shift select; Esc selects nothing;
        // /, n and N find, as in a pager; every other key ends here.
        if (ViewKey(hwnd, mp1, mp2, &mReturn)) return mReturn;
        const USHORT fs = SHORT1FROMMP(mp1);
        if ((fs & KC_VIRTUALKEY) && !(fs & KC_KEYUP) && SHORT2FROMMP(mp2) == VK_ESC) SelectNoLines(hwnd);
        if ((fs & KC_CHAR) && !(fs & (KC_KEYUP | KC_CTRL | KC_ALT))) {
            const USHORT ch = SHORT1FROMMP(mp2);
            const USHORT idFind = ch == '/' ? IDM_FIND : ch == 'n' ? IDM_FINDNEXT : ch == 'N' ? IDM_FINDPREVIOUS : 0;
            if (idFind) WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(idFind), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        }
        break;
    }
    }

    if (!bHandled) mReturn = WinDefWindowProc(hwnd, msg, mp1, mp2);
    return mReturn;
}
