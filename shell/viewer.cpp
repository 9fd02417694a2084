// viewer.cpp - painting and scrolling the text view.
#include "shell/viewer.h"

#include <algorithm>

#include "shell/EASYFONT.h"
#include "shell/textload.h"

LONG cxChar, cxCaps, cyChar, cyDesc;
LONG cxTextTotal;
LONG cxClient, cyClient;
LONG iVscrollPos, iVscrollMax;
LONG iHscrollPos, iHscrollMax;
HWND hwndVscroll, hwndHscroll;
LONG cLinesPainted;

// A scroll bar takes 16-bit positions; a file of more lines is shown to it in steps of several
// lines, so that its thumb still spans the whole file.
static LONG LinesPerStep(void) { return iVscrollMax / 0xFFFF + 1; }

static void SelectViewFont(HPS hps) {
    FONTMETRICS FontMetrics;
    EzfQueryFonts(hps);
    EzfCreateLogFont(hps, 2, 1, 1, 0);
    GpiSetCharSet(hps, 2);
    GpiQueryFontMetrics(hps, sizeof FontMetrics, &FontMetrics);
    cxChar = FontMetrics.lAveCharWidth;
    cxCaps = (FontMetrics.fsType & FM_TYPE_FIXED ? 2 : 3) * cxChar / 2;
    cyChar = FontMetrics.lMaxBaselineExt;
    cyDesc = FontMetrics.lMaxDescender;
}

void ViewCreate(HWND hwnd) {
    HPS hps = WinGetPS(hwnd);
    SelectViewFont(hps);
    WinReleasePS(hps);
    cxTextTotal = 38 * cxChar + 32 * cxCaps;
    HWND hwndFrame = WinQueryWindow(hwnd, QW_PARENT);
    hwndHscroll = WinWindowFromID(hwndFrame, FID_HORZSCROLL);
    hwndVscroll = WinWindowFromID(hwndFrame, FID_VERTSCROLL);
}

void ViewSize(MPARAM mp2) {
    cxClient = SHORT1FROMMP(mp2);
    cyClient = SHORT2FROMMP(mp2);
    ViewSetScrollRanges();
}

void ViewSetScrollRanges(void) {
    iHscrollMax = std::max<LONG>(0, cxTextTotal - cxClient);
    iHscrollPos = std::min(iHscrollPos, iHscrollMax);
    WinSendMsg(hwndHscroll, SBM_SETSCROLLBAR, MPFROMSHORT(iHscrollPos), MPFROM2SHORT(0, iHscrollMax));
    WinSendMsg(hwndHscroll, SBM_SETTHUMBSIZE, MPFROM2SHORT(cxClient, cxTextTotal), 0);
    WinEnableWindow(hwndHscroll, iHscrollMax ? TRUE : FALSE);

    const LONG cyLines = cyChar > 0 ? cyClient / cyChar : 0;
    iVscrollMax = std::max<LONG>(0, TotalLines - cyLines);
    iVscrollPos = std::min(iVscrollPos, iVscrollMax);
    const LONG step = LinesPerStep();
    WinSendMsg(hwndVscroll, SBM_SETSCROLLBAR, MPFROMSHORT(iVscrollPos / step), MPFROM2SHORT(0, iVscrollMax / step));
    WinSendMsg(hwndVscroll, SBM_SETTHUMBSIZE, MPFROM2SHORT(std::max<LONG>(1, cyLines / step), TotalLines / step), 0);
    WinEnableWindow(hwndVscroll, iVscrollMax ? TRUE : FALSE);
}

void ViewPaint(HWND hwnd) {
    RECTL rclInvalid;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rclInvalid);
    GpiErase(hps);
    SelectViewFont(hps);
    cLinesPainted = 0;
    if (cyChar > 0) {
        LONG iPaintBeg = std::max<LONG>(0, iVscrollPos + (cyClient - rclInvalid.yTop) / cyChar);
        LONG iPaintEnd = std::min<LONG>(TotalLines, iVscrollPos + (cyClient - rclInvalid.yBottom) / cyChar + 1);
        for (LONG iLine = iPaintBeg; iLine < iPaintEnd; ++iLine) {
            POINTL ptl;
            ptl.x = cxCaps - iHscrollPos;
            ptl.y = cyClient - cyChar * (iLine + 1 - iVscrollPos) + cyDesc;
            LINE line = infobuffer.line(iLine);
            GpiCharStringAt(hps, &ptl, (LONG)line.length, line.text);
            ++cLinesPainted;
        }
    }
    WinEndPaint(hps);
}

void ViewVScroll(HWND hwnd, MPARAM mp2) {
    LONG iVscrollInc;
    switch (SHORT2FROMMP(mp2)) {
    case SB_LINEUP: iVscrollInc = -1; break;
    case SB_LINEDOWN: iVscrollInc = 1; break;
    case SB_PAGEUP: iVscrollInc = std::min<LONG>(-1, -cyClient / cyChar); break;
    case SB_PAGEDOWN: iVscrollInc = std::max<LONG>(1, cyClient / cyChar); break;
    case SB_SLIDERTRACK: iVscrollInc = (LONG)SHORT1FROMMP(mp2) * LinesPerStep() - iVscrollPos; break;
    default: iVscrollInc = 0; break;
    }
    iVscrollInc = std::max(-iVscrollPos, std::min(iVscrollInc, iVscrollMax - iVscrollPos));
    if (iVscrollInc != 0) {
        iVscrollPos += iVscrollInc;
        WinScrollWindow(hwnd, 0, cyChar * iVscrollInc, NULL, NULL, NULLHANDLE, NULL, SW_INVALIDATERGN);
        WinUpdateWindow(hwnd);
    }
    WinSendMsg(hwndVscroll, SBM_SETPOS, MPFROMSHORT(iVscrollPos / LinesPerStep()), 0);
}

void ViewHScroll(HWND hwnd, MPARAM mp2) {
    LONG iHscrollInc;
    switch (SHORT2FROMMP(mp2)) {
    case SB_LINELEFT: iHscrollInc = -cxCaps; break;
    case SB_LINERIGHT: iHscrollInc = cxCaps; break;
    case SB_PAGELEFT: iHscrollInc = -8 * cxCaps; break;
    case SB_PAGERIGHT: iHscrollInc = 8 * cxCaps; break;
    case SB_SLIDERPOSITION: iHscrollInc = (LONG)SHORT1FROMMP(mp2) - iHscrollPos; break;
    default: iHscrollInc = 0; break;
    }
    iHscrollInc = std::max(-iHscrollPos, std::min(iHscrollInc, iHscrollMax - iHscrollPos));
    if (iHscrollInc != 0) {
        iHscrollPos += iHscrollInc;
        WinScrollWindow(hwnd, -iHscrollInc, 0, NULL, NULL, NULLHANDLE, NULL, SW_INVALIDATERGN);
        WinSendMsg(hwndHscroll, SBM_SETPOS, MPFROMSHORT(iHscrollPos), 0);
    }
}

BOOL ViewKey(MPARAM mp1, MPARAM mp2, MRESULT* pResult) {
    switch (SHORT2FROMMP(mp2)) {
    case VK_PAGEUP:
    case VK_PAGEDOWN:
    case VK_UP:
    case VK_DOWN:
        *pResult = WinSendMsg(hwndVscroll, WM_CHAR, mp1, mp2);
        return TRUE;
    case VK_LEFT:
    case VK_RIGHT:
        *pResult = WinSendMsg(hwndHscroll, WM_CHAR, mp1, mp2);
        return TRUE;
    default:
        return FALSE;
    }
}
