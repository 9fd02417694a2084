// defwindowproc.cpp - WinDefWindowProc: what a window does with the messages it leaves alone.
#include "window.h"

using namespace pm;

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_CLOSE: postQuit(); return 0;
    case WM_MOUSEWHEEL: {
        // To the nearest window under the pointer that scrolls.
        Window* parent = w->parent;
        if (!parent || parent == sys().desktop) return 0;
        const SHORT x = (SHORT)(SHORT1FROMMP(mp1) + w->x), y = (SHORT)(SHORT2FROMMP(mp1) + w->y);
        return WinSendMsg(parent->hwnd, msg, MPFROM2SHORT(x, y), mp2);
    }
    case WM_PAINT: {
        // Nothing to draw, but the window must not be asked again.
        HPS hps = WinBeginPaint(hwnd, 0, nullptr);
        WinEndPaint(hps);
        return 0;
    }
    case WM_CHAR:
    case WM_SYSCOMMAND:
    case WM_HELP:
        // Keys and commands that a window leaves alone go up to its owner.
        if (Window* o = windowFromHandle(w->owner); o && o != w) return sendMsg(o, msg, mp1, mp2);
        return 0;
    case WM_SETWINDOWPARAMS: {
        auto* wp = static_cast<PWNDPARAMS>(mp1);
        if (!wp || !(wp->fsStatus & WPM_TEXT)) return 0;
        w->text.assign(wp->pszText ? wp->pszText : "", wp->pszText ? wp->cchText : 0);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMSHORT(TRUE);
    }
    case WM_QUERYWINDOWPARAMS: return 0;
    default: return 0;
    }
}
