// selection.cpp - the lines selected in the view, and what copying them gives.
#include "shell/selection.h"

#include <algorithm>
#include <cstdint>

#include "resources/resources.h"
#include "shell/globals.h"
#include "shell/textload.h"
#include "shell/viewer.h"

namespace {

LONG anchorLine = -1, caretLine = -1;  // -1: nothing is selected
bool dragging = false;

LONG firstSelected() { return std::min(anchorLine, caretLine); }
LONG lastSelected() { return std::min(std::max(anchorLine, caretLine), TotalLines - 1); }

// Edit > Copy only while there is something to copy; its key then does nothing either.
void enableCopy(HWND hwnd) {
    const HWND menu = WinWindowFromID(WinQueryWindow(hwnd, QW_PARENT), FID_MENU);
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(IDM_COPY, TRUE),
               MPFROM2SHORT(MIA_DISABLED, AnyLineSelected() ? 0 : MIA_DISABLED));
}

// The lines from..to, both included, in either order, repainted.
void repaintLines(HWND hwnd, LONG from, LONG to) {
    if (from < 0 || cyChar <= 0) return;
    if (from > to) std::swap(from, to);
    // Far from the view, a line's height may not fit a LONG.
    const int64_t bottom = (int64_t)cyClient - (int64_t)cyChar * (to + 1 - iVscrollPos);
    const int64_t top = (int64_t)cyClient - (int64_t)cyChar * (from - iVscrollPos);
    RECTL rcl = {0, (LONG)std::max<int64_t>(bottom, 0), cxClient, (LONG)std::min<int64_t>(top, cyClient)};
    if (rcl.yTop > rcl.yBottom) WinInvalidateRect(hwnd, &rcl, FALSE);
}

// The desktop's primary selection: the lines selected, once a drag is over.
void offerPrimary() {
    if (AnyLineSelected()) WinSetClipbrdText(hab, SelectedText().c_str(), CBT_PRIMARY);
}

// The view line at a client height; lines past the view's edges are above and below it.
LONG lineAt(SHORT y) {
    if (cyChar <= 0) return 0;
    const LONG fromTop = cyClient - 1 - y;
    const LONG line = iVscrollPos + (fromTop >= 0 ? fromTop / cyChar : -1 - (-fromTop - 1) / cyChar);
    return std::max<LONG>(0, std::min(line, TotalLines - 1));
}

LONG linesInView() { return cyChar > 0 ? std::max<LONG>(1, cyClient / cyChar) : 1; }

// The caret moved to line, which is scrolled into view as far as needed.
void moveCaret(HWND hwnd, LONG line) {
    line = std::max<LONG>(0, std::min(line, TotalLines - 1));
    if (line < iVscrollPos)
        ViewScrollToLine(hwnd, line);
    else if (line >= iVscrollPos + linesInView())
        ViewScrollToLine(hwnd, line - linesInView() + 1);
    SelectLines(hwnd, anchorLine, line);
}

}  // namespace

BOOL IsLineSelected(LONG iLine) { return AnyLineSelected() && iLine >= firstSelected() && iLine <= lastSelected(); }

BOOL AnyLineSelected(void) { return anchorLine >= 0 && firstSelected() < TotalLines; }

void SelectLines(HWND hwnd, LONG anchor, LONG caret) {
    const LONG oldFirst = AnyLineSelected() ? firstSelected() : -1, oldLast = oldFirst >= 0 ? lastSelected() : -1;
    anchorLine = anchor;
    caretLine = caret;
    repaintLines(hwnd, oldFirst, oldLast);
    if (AnyLineSelected()) repaintLines(hwnd, firstSelected(), lastSelected());
    if (!dragging) offerPrimary();
    enableCopy(hwnd);
}

void SelectAllLines(HWND hwnd) {
    if (TotalLines > 0) SelectLines(hwnd, 0, TotalLines - 1);
}

void SelectNoLines(HWND hwnd) { SelectLines(hwnd, -1, -1); }

void SelectionButtonDown(HWND hwnd, MPARAM mp1) {
    if (TotalLines <= 0) return;
    const LONG line = lineAt(SHORT2FROMMP(mp1));
    dragging = true;
    SelectLines(hwnd, line, line);
    WinSetCapture(HWND_DESKTOP, hwnd);
}

void SelectionMouseMove(HWND hwnd, MPARAM mp1) {
    if (!dragging) return;
    const SHORT y = SHORT2FROMMP(mp1);
    // Past the top or the bottom the view scrolls a line at each move, as a drag goes on.
    if (y >= cyClient && iVscrollPos > 0)
        ViewScrollToLine(hwnd, iVscrollPos - 1);
    else if (y < 0)
        ViewScrollToLine(hwnd, iVscrollPos + 1);
    SelectLines(hwnd, anchorLine, lineAt(y));
}

void SelectionButtonUp(HWND hwnd, MPARAM mp1) {
    if (!dragging) return;
    SelectLines(hwnd, anchorLine, lineAt(SHORT2FROMMP(mp1)));
    dragging = false;
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    offerPrimary();
}

BOOL SelectionKey(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = SHORT1FROMMP(mp1);
    if (!(fs & KC_VIRTUALKEY) || (fs & KC_KEYUP) || !(fs & KC_SHIFT) || TotalLines <= 0) return FALSE;
    const USHORT vk = SHORT2FROMMP(mp2);
    const bool ctrl = (fs & KC_CTRL) != 0;
    if (!ctrl && vk != VK_UP && vk != VK_DOWN && vk != VK_PAGEUP && vk != VK_PAGEDOWN) return FALSE;
    if (ctrl && vk != VK_HOME && vk != VK_END) return FALSE;
    if (!AnyLineSelected()) {
        // The first press selects the line at the edge of the view that it goes from.
        const bool up = vk == VK_UP || vk == VK_PAGEUP || vk == VK_HOME;
        const LONG start = up ? std::min(TotalLines - 1, iVscrollPos + linesInView() - 1) : iVscrollPos;
        anchorLine = caretLine = start;
        if (vk == VK_UP || vk == VK_DOWN) {
            moveCaret(hwnd, start);
            return TRUE;
        }
    }
    LONG to = caretLine;
    switch (vk) {
    case VK_UP: to -= 1; break;
    case VK_DOWN: to += 1; break;
    case VK_PAGEUP: to -= linesInView(); break;
    case VK_PAGEDOWN: to += linesInView(); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = TotalLines - 1; break;
    default: break;
    }
    moveCaret(hwnd, to);
    return TRUE;
}

std::string SelectedText(void) {
    std::string text;
    if (!AnyLineSelected()) return text;
    const LINE first = infobuffer.line(firstSelected()), last = infobuffer.line(lastSelected());
    // The span of the text that the lines show: a long line that the view cuts stays one line.
    text.reserve((size_t)(last.text + last.length - first.text));
    const char* const end = last.text + last.length;
    for (const char* p = first.text; p < end; ++p)
        if (!(*p == '\r' && p + 1 < end && p[1] == '\n')) text += *p;
    return text;
}

void CopySelection(void) {
    if (AnyLineSelected()) WinSetClipbrdText(hab, SelectedText().c_str(), CBT_CLIPBOARD);
}
