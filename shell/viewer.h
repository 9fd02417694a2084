// viewer.h - the main window's read-only view of a text file: measuring its font, painting the
// lines that need it, and scrolling by lines and by pixels through the frame's scroll bars.
#ifndef KIV_VIEWER_H
#define KIV_VIEWER_H

#include <cstddef>

#include "pm.h"

// The view's state, in pixels of the client area unless said otherwise.
extern LONG cxChar, cxCaps, cyChar, cyDesc;  // the font's measures
extern LONG cxTextTotal;                     // the width that horizontal scrolling covers
extern LONG cxClient, cyClient;
extern LONG iVscrollPos, iVscrollMax;  // in lines
extern LONG iHscrollPos, iHscrollMax;  // in pixels
extern HWND hwndVscroll, hwndHscroll;
extern LONG cLinesPainted;  // how many lines the last paint drew

void ViewCreate(HWND hwnd);
void ViewSize(MPARAM mp2);
void ViewSetScrollRanges(void);
void ViewPaint(HWND hwnd);
void ViewVScroll(HWND hwnd, MPARAM mp2);
void ViewHScroll(HWND hwnd, MPARAM mp2);
// The lines in view, for a screen reader: WM_QUERYACCESSIBLETEXT's answer.
ULONG ViewQueryText(PCH buffer, ULONG cb);
// The arrow and page keys go to the scroll bars, whose answer is returned; Home and End scroll
// to the start and the end of the lines, with Ctrl to those of the file. FALSE for other keys.
BOOL ViewKey(HWND hwnd, MPARAM mp1, MPARAM mp2, MRESULT* pResult);
// Line iTop at the top of the view, as far as the lines go; the last line at the bottom.
void ViewScrollToLine(HWND hwnd, LONG iTop);
void ViewScrollToEnd(HWND hwnd);
// Line iLine scrolled into view, away from the edges, with the cbFound bytes from byte
// byteInLine on of it in sight too; the view repainted, as it marks the line found.
void ViewShowFound(HWND hwnd, LONG iLine, size_t byteInLine, size_t cbFound);

#endif
