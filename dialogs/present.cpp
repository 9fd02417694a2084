// present.cpp - what the four dialogs share: centring on the screen and the framed face.
#include <cstddef>

#include "dialogs/dialogs.h"

void CenterDialog(HWND hWnd) {
    RECTL Rectl;
    LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    WinQueryWindowRect(hWnd, &Rectl);
    // A dialog larger than the screen overhangs both edges alike.
    LONG x = (cxScreen - Rectl.xRight) / 2;
    LONG y = (cyScreen - Rectl.yTop) / 2;
    WinSetWindowPos(hWnd, HWND_TOP, x, y, 0, 0, SWP_MOVE | SWP_ACTIVATE);
}

void PaintDialog(HWND hWnd, ULONG idFirst, ULONG idSecond) {
    RECTL Rectl;
    SWP Swp;
    POINTL ptl;
    HPS hps = WinBeginPaint(hWnd, NULLHANDLE, NULL);
    WinQueryWindowRect(hWnd, &Rectl);
    WinFillRect(hps, &Rectl, CLR_PALEGRAY);
    WinDrawBorder(hps, &Rectl, WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME),
                  WinQuerySysValue(HWND_DESKTOP, SV_CYDLGFRAME), CLR_DARKGRAY, CLR_WHITE, DB_RAISED);
    ptl.x = Rectl.xLeft;
    ptl.y = Rectl.yBottom;
    GpiMove(hps, &ptl);
    Rectl.xRight -= 1;
    Rectl.yTop -= 1;
    ptl.x = Rectl.xRight;
    ptl.y = Rectl.yTop;
    GpiBox(hps, DRO_OUTLINE, &ptl, 0, 0);
    const ULONG ids[] = {idFirst, idSecond};
    for (ULONG id : ids) {
        // Several templates name an id that no control carries: nothing is framed then, rather
        // than a frame drawn from a position that was never read.
        HWND hwndChild = WinWindowFromID(hWnd, id);
        if (!hwndChild || !WinQueryWindowPos(hwndChild, &Swp)) continue;
        Rectl.xLeft = Swp.x - 1;
        Rectl.yBottom = Swp.y - 1;
        Rectl.xRight = Swp.x + Swp.cx + 1;
        Rectl.yTop = Swp.y + Swp.cy + 1;
        WinDrawBorder(hps, &Rectl, 1, 1, CLR_DARKGRAY, CLR_WHITE, DB_DEPRESSED);
    }
    WinEndPaint(hps);
}
