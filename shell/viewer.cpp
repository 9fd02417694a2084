// viewer.cpp - painting and scrolling the text view.
#include "shell/viewer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "shell/bitmapfonts.h"
#include "shell/find.h"
#include "shell/selection.h"
#include "shell/textload.h"

// Draws the lines of infobuffer that the window shows and moves through them as the scroll bars
// ask. The globals carry the state between calls: ViewCreate measures the font and finds the bars,
// ViewSize records the client area, and ViewSetScrollRanges derives the ranges from these and
// TotalLines. Scrolling changes a position and shifts or invalidates the picture; ViewPaint then
// draws from that position. ViewCreate must come first, as the other steps use its measures and
// handles.
LONG cxChar, cxCaps, cyChar, cyDesc;
LONG cxTextTotal;
LONG cxClient, cyClient;
LONG iVscrollPos, iVscrollMax;
LONG iHscrollPos, iHscrollMax;
HWND hwndVscroll, hwndHscroll;
LONG cLinesPainted;

// A scroll bar takes 16-bit values; a file of more lines is shown to it in proportion, so that
// its thumb still spans the whole file and its last position stands for the last lines.
static const int64_t kBarUnits = 0xFFFF;

// A count of lines out of `whole`, in the bar's units.
static USHORT ToBar(LONG lines, LONG whole) {
    if (whole <= kBarUnits) return (USHORT)lines;
    // Rounded to the nearest unit, in 64 bits because the product outgrows a LONG: 100000 of
    // 200000 gives 32768, and lines equal to whole gives 65535.
    return (USHORT)((2 * (int64_t)lines * kBarUnits + whole) / (2 * (int64_t)whole));
}

// Undoes ToBar only roughly when lines share units: 32768 of 200000 gives 100002, not 100000. Both
// ends stay exact, so the last line can be reached.
static LONG FromBar(USHORT units, LONG whole) {
    if (whole <= kBarUnits) return units;
    return (LONG)((2 * units * (int64_t)whole + kBarUnits) / (2 * kBarUnits));
}

static void SelectViewFont(HPS hps) {
    FONTMETRICS FontMetrics;
    EzfQueryFonts(hps);
    EzfCreateLogFont(hps, 2, 1, 1, 0);
    GpiSetCharSet(hps, 2);
    GpiQueryFontMetrics(hps, sizeof FontMetrics, &FontMetrics);
    cxChar = FontMetrics.lAveCharWidth;
    // Capitals count as one average width in a fixed font and one and a half in others: 7 gives
    // 10.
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

// Needed after a change of TotalLines as well as of the size; a position beyond its new maximum is
// pulled back to it.
void ViewSetScrollRanges(void) {
    iHscrollMax = std::max<LONG>(0, cxTextTotal - cxClient);
    iHscrollPos = std::min(iHscrollPos, iHscrollMax);
    WinSendMsg(hwndHscroll, SBM_SETSCROLLBAR, MPFROMSHORT(iHscrollPos), MPFROM2SHORT(0, iHscrollMax));
    WinSendMsg(hwndHscroll, SBM_SETTHUMBSIZE, MPFROM2SHORT(cxClient, cxTextTotal), 0);
    WinEnableWindow(hwndHscroll, iHscrollMax ? TRUE : FALSE);

    const LONG cyLines = cyChar > 0 ? cyClient / cyChar : 0;
    iVscrollMax = std::max<LONG>(0, TotalLines - cyLines);
    iVscrollPos = std::min(iVscrollPos, iVscrollMax);
    WinSendMsg(hwndVscroll, SBM_SETSCROLLBAR, MPFROMSHORT(ToBar(iVscrollPos, iVscrollMax)),
               MPFROM2SHORT(0, ToBar(iVscrollMax, iVscrollMax)));
    // 30 lines of 10 million would round to 0 units, hence the minimum of 1.
    const USHORT cyLinesOnBar = std::max<USHORT>(1, ToBar(cyLines, TotalLines));
    WinSendMsg(hwndVscroll, SBM_SETTHUMBSIZE, MPFROM2SHORT(cyLinesOnBar, ToBar(TotalLines, TotalLines)), 0);
    WinEnableWindow(hwndVscroll, iVscrollMax ? TRUE : FALSE);
}

// How far right anything has been drawn in the view since it was last painted whole: past it the
// view is background, which a scroll need not move.
static LONG cxInked;

void ViewPaint(HWND hwnd) {
    RECTL rclInvalid;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rclInvalid);
    if (rclInvalid.xLeft <= 0 && rclInvalid.yBottom <= 0 && rclInvalid.xRight >= cxClient &&
        rclInvalid.yTop >= cyClient)
        cxInked = 0;
    GpiErase(hps);
    SelectViewFont(hps);
    cLinesPainted = 0;
    const LONG iFound = FoundLine();
    if (cyChar > 0) {
        LONG iPaintBeg = std::max<LONG>(0, iVscrollPos + (cyClient - rclInvalid.yTop) / cyChar);
        LONG iPaintEnd = std::min<LONG>(TotalLines, iVscrollPos + (cyClient - rclInvalid.yBottom) / cyChar + 1);
        for (LONG iLine = iPaintBeg; iLine < iPaintEnd; ++iLine) {
            POINTL ptl;
            ptl.x = cxCaps - iHscrollPos;
            ptl.y = cyClient - cyChar * (iLine + 1 - iVscrollPos) + cyDesc;
            LINE line = infobuffer.line(iLine);
            // The lines selected and the line found stand out as a menu's selected item does.
            const bool marked = iLine == iFound || IsLineSelected(iLine);
            if (marked) {
                const RECTL rcl = {0, ptl.y - cyDesc, cxClient, ptl.y - cyDesc + cyChar};
                WinFillRect(hps, &rcl, CLR_DARKBLUE);
                GpiSetColor(hps, CLR_WHITE);
            }
            GpiCharStringAt(hps, &ptl, (LONG)line.length, line.text);
            if (marked) GpiSetColor(hps, CLR_DEFAULT);
            // A glyph may reach a little past where the next would start.
            POINTL after;
            GpiQueryCurrentPosition(hps, &after);
            cxInked = std::max(cxInked, marked ? cxClient : after.x + cxCaps);
            ++cLinesPainted;
        }
    }
    WinEndPaint(hps);
}

// One past the last line that shows, wholly or in part.
static LONG EndOfView(void) {
    return cyChar > 0 ? std::min<LONG>(TotalLines, iVscrollPos + (cyClient + cyChar - 1) / cyChar) : iVscrollPos;
}

ULONG ViewQueryText(PCH buffer, ULONG cb) {
    std::string text;
    for (LONG iLine = iVscrollPos, end = EndOfView(); iLine < end; ++iLine) {
        LINE line = infobuffer.line(iLine);  // without its line end
        if (iLine > iVscrollPos) text += '\n';
        text.append(line.text, line.length);
    }
    if (buffer && cb > 0) {
        const size_t n = std::min<size_t>(text.size(), cb - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = 0;
    }
    return (ULONG)text.size() + 1;
}

// Nothing of the picture needs moving when all of it is to be painted anyway.
static bool AllToBePainted(HWND hwnd) {
    RECTL rcl;
    return WinQueryUpdateRect(hwnd, &rcl) && rcl.xLeft <= 0 && rcl.yBottom <= 0 && rcl.xRight >= cxClient &&
           rcl.yTop >= cyClient;
}

// The view moved by lines, as far as it goes; the bar follows.
static void ScrollByLines(HWND hwnd, LONG iVscrollInc) {
    iVscrollInc = std::max(-iVscrollPos, std::min(iVscrollInc, iVscrollMax - iVscrollPos));
    if (iVscrollInc != 0) {
        iVscrollPos += iVscrollInc;
        // A jump of a whole view or more keeps nothing of the picture, and its distance in pixels
        // may not fit a LONG.
        const int64_t cyScroll = (int64_t)cyChar * iVscrollInc;
        RECTL rclPending;
        if (cyScroll >= cyClient || -cyScroll >= cyClient || AllToBePainted(hwnd)) {
            WinInvalidateRect(hwnd, NULL, FALSE);
        } else if (WinQueryUpdateRect(hwnd, &rclPending) || cxInked >= cxClient) {
            // What waits to be painted moves with the pixels only where they move.
            WinScrollWindow(hwnd, 0, (LONG)cyScroll, NULL, NULL, NULLHANDLE, NULL, SW_INVALIDATERGN);
        } else {
            // Only what has been drawn moves; what the scroll uncovers is painted across the width,
            // as the lines that come into view may reach further.
            const RECTL rclInked = {0, 0, std::max<LONG>(cxInked, 0), cyClient};
            if (rclInked.xRight > 0)
                WinScrollWindow(hwnd, 0, (LONG)cyScroll, &rclInked, NULL, NULLHANDLE, NULL, SW_INVALIDATERGN);
            const RECTL rclUncovered = cyScroll > 0 ? RECTL{0, 0, cxClient, (LONG)cyScroll}
                                                    : RECTL{0, cyClient + (LONG)cyScroll, cxClient, cyClient};
            WinInvalidateRect(hwnd, &rclUncovered, FALSE);
        }
        WinUpdateWindow(hwnd);
    }
    WinSendMsg(hwndVscroll, SBM_SETPOS, MPFROMSHORT(ToBar(iVscrollPos, iVscrollMax)), 0);
}

void ViewVScroll(HWND hwnd, MPARAM mp2) {
    LONG iVscrollInc;
    switch (SHORT2FROMMP(mp2)) {
    case SB_LINEUP: iVscrollInc = -1; break;
    case SB_LINEDOWN: iVscrollInc = 1; break;
    case SB_PAGEUP: iVscrollInc = std::min<LONG>(-1, -cyClient / cyChar); break;
    case SB_PAGEDOWN: iVscrollInc = std::max<LONG>(1, cyClient / cyChar); break;
    case SB_SLIDERTRACK: iVscrollInc = FromBar(SHORT1FROMMP(mp2), iVscrollMax) - iVscrollPos; break;
    default: iVscrollInc = 0; break;
    }
    ScrollByLines(hwnd, iVscrollInc);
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
        cxInked = cxClient;  // the picture moves sideways: what was drawn may be anywhere
        if (!AllToBePainted(hwnd))
            WinScrollWindow(hwnd, -iHscrollInc, 0, NULL, NULL, NULLHANDLE, NULL, SW_INVALIDATERGN);
        WinSendMsg(hwndHscroll, SBM_SETPOS, MPFROMSHORT(iHscrollPos), 0);
    }
}

void ViewScrollToLine(HWND hwnd, LONG iTop) {
    iTop = std::max<LONG>(0, std::min(iTop, iVscrollMax));
    ScrollByLines(hwnd, iTop - iVscrollPos);
}

void ViewScrollToEnd(HWND hwnd) { ViewScrollToLine(hwnd, iVscrollMax); }

static void ScrollToPixel(HWND hwnd, LONG x) {
    ViewHScroll(hwnd, MPFROM2SHORT((SHORT)std::max<LONG>(0, std::min(x, iHscrollMax)), SB_SLIDERPOSITION));
}

// The width of a line's first bytes, at the font's average character width.
static LONG WidthOf(const char* text, size_t bytes) {
    LONG chars = 0;
    for (size_t i = 0; i < bytes; ++i) chars += ((unsigned char)text[i] & 0xC0) != 0x80;
    return chars * cxChar;
}

// End: far enough right that the longest line in view ends inside it.
static LONG LinesEnd(void) {
    LONG widest = 0;
    for (LONG iLine = iVscrollPos, end = EndOfView(); iLine < end; ++iLine) {
        LINE line = infobuffer.line(iLine);
        widest = std::max(widest, WidthOf(line.text, line.length));
    }
    return cxCaps + widest + cxCaps - cxClient;
}

void ViewShowFound(HWND hwnd, LONG iLine, size_t byteInLine, size_t cbFound) {
    // The line found is marked: all of the view is painted again, where it comes to stand.
    WinInvalidateRect(hwnd, NULL, FALSE);
    const LONG cyLines = cyChar > 0 ? std::max<LONG>(1, cyClient / cyChar) : 1;
    // A few lines of what is around it stay in view above and below.
    const LONG margin = std::min<LONG>(3, (cyLines - 1) / 2);
    if (iLine < iVscrollPos + margin || iLine > iVscrollPos + cyLines - 1 - margin)
        ViewScrollToLine(hwnd, iLine - cyLines / 3);
    const LINE line = infobuffer.line(iLine);
    const size_t from = std::min<size_t>(byteInLine, line.length);
    const LONG xFrom = cxCaps + WidthOf(line.text, from);
    const LONG xTo = xFrom + WidthOf(line.text + from, std::min<size_t>(cbFound, line.length - from));
    if (xFrom < iHscrollPos)
        ScrollToPixel(hwnd, xFrom - cxCaps);
    else if (xTo > iHscrollPos + cxClient)
        ScrollToPixel(hwnd, xTo + cxCaps - cxClient);
}

BOOL ViewKey(HWND hwnd, MPARAM mp1, MPARAM mp2, MRESULT* pResult) {
    const USHORT fs = SHORT1FROMMP(mp1);
    if (SelectionKey(hwnd, mp1, mp2)) {
        *pResult = MRFROMSHORT(TRUE);
        return TRUE;
    }
    if (fs & KC_VIRTUALKEY && !(fs & KC_KEYUP) && (SHORT2FROMMP(mp2) == VK_HOME || SHORT2FROMMP(mp2) == VK_END)) {
        const bool home = SHORT2FROMMP(mp2) == VK_HOME;
        if (fs & KC_CTRL)
            ViewScrollToLine(hwnd, home ? 0 : iVscrollMax);
        else
            ScrollToPixel(hwnd, home ? 0 : LinesEnd());
        WinUpdateWindow(hwnd);
        *pResult = 0;
        return TRUE;
    }
    switch (SHORT2FROMMP(mp2)) {
    case VK_PAGEUP:
    case VK_PAGEDOWN:
    case VK_UP:
    case VK_DOWN: *pResult = WinSendMsg(hwndVscroll, WM_CHAR, mp1, mp2); return TRUE;
    case VK_LEFT:
    case VK_RIGHT: *pResult = WinSendMsg(hwndHscroll, WM_CHAR, mp1, mp2); return TRUE;
    default: return FALSE;
    }
}
