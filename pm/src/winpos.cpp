// winpos.cpp - positions, sizes, z-order and visibility of windows, and points mapped between them.
#include <algorithm>
#include <vector>

#include "window.h"

using namespace pm;

// Takes w out of its parent's list before insertChild puts it back, since otherwise it would stand
// there twice. A window without a parent is left alone.
void pm::raiseWindow(Window* w, HWND behind) {
    Window* p = w->parent;
    if (!p) return;
    auto& v = p->children;
    v.erase(std::remove(v.begin(), v.end(), w), v.end());
    insertChild(p, w, behind);
}

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
    Window* w = windowFromHandle(hwnd);
    if (!w || w == sys().desktop) return FALSE;

    // Minimising, maximising and restoring are the frame's business: it works out the new
    // rectangle and comes back here with it.
    if (fl & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE)) {
        // One record carries the requested rectangle out and the frame's answer back. SWP lists
        // height before width and y before x.
        SWP swp{fl, cy, cx, y, x, hwndInsertBehind, hwnd, 0, 0};
        sendMsg(w, WM_MINMAXFRAME, &swp, 0);
        // The window procedure may have destroyed the window, so the pointer is looked up anew
        // from the handle.
        w = windowFromHandle(hwnd);
        if (!w) return FALSE;
        fl &= ~(SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE);
        if (swp.fl & SWP_MOVE) fl |= SWP_MOVE, x = swp.x, y = swp.y;
        if (swp.fl & SWP_SIZE) fl |= SWP_SIZE, cx = swp.cx, cy = swp.cy;
    }

    // Taken before anything changes, because the area the window leaves has to be repainted too.
    bool wasVisible = isVisible(w);
    RECTL before = screenRect(w);
    LONG oldCx = w->cx, oldCy = w->cy;
    bool changed = false;

    if ((fl & SWP_MOVE) && (x != w->x || y != w->y)) {
        w->x = x;
        w->y = y;
        changed = true;
    }
    if ((fl & SWP_SIZE) && (cx != w->cx || cy != w->cy)) {
        // Negative sizes are stored as 0. The WM_SIZE test further down compares stored sizes, so
        // a width of -5 asked of a window 0 wide counts there as no change.
        w->cx = std::max<LONG>(0, cx);
        w->cy = std::max<LONG>(0, cy);
        changed = true;
    }
    if (fl & SWP_ZORDER) {
        raiseWindow(w, hwndInsertBehind);
        changed = true;
    }
    if ((fl & SWP_SHOW) && !(w->style & WS_VISIBLE)) {
        w->style |= WS_VISIBLE;
        changed = true;
    }
    if ((fl & SWP_HIDE) && (w->style & WS_VISIBLE)) {
        w->style &= ~WS_VISIBLE;
        changed = true;
    }

    // The window lays out its children on WM_SIZE; only then does the screen show what is to
    // be repainted where.
    if ((fl & (SWP_SHOW | SWP_HIDE)) && changed) sendMsg(w, WM_SHOW, MPFROMSHORT((w->style & WS_VISIBLE) != 0), 0);
    if ((fl & SWP_SIZE) && (oldCx != w->cx || oldCy != w->cy))
        sendMsg(w, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(w->cx, w->cy));
    // Either message may have destroyed the window; the place it held is then still repainted.
    w = windowFromHandle(hwnd);
    if (!w) {
        if (wasVisible) invalidateScreen(before);
        return TRUE;
    }
    if (changed && !(fl & SWP_NOREDRAW)) {
        if (wasVisible) invalidateScreen(before);
        if (isVisible(w)) invalidateScreen(screenRect(w));
    }
    if (fl & SWP_ACTIVATE) WinSetActiveWindow(HWND_DESKTOP, hwnd);
    // Hiding passes the activation on when this window is the active one, or when it or a
    // descendant has the focus.
    if ((fl & SWP_HIDE) && (sys().active == hwnd || isAncestor(w, windowFromHandle(sys().focus))))
        activateNextFrame(hwnd);
    return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
    Window* w = windowFromHandle(hwnd);
    if (!w || !pswp) return FALSE;
    *pswp = SWP{};
    pswp->x = w->x;
    pswp->y = w->y;
    pswp->cx = w->cx;
    pswp->cy = w->cy;
    pswp->hwnd = hwnd;
    if (w->style & WS_MINIMIZED) pswp->fl |= SWP_MINIMIZE;
    if (w->style & WS_MAXIMIZED) pswp->fl |= SWP_MAXIMIZE;
    if (w->style & WS_VISIBLE) pswp->fl |= SWP_SHOW;
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
    Window* w = windowFromHandle(hwnd);
    if (!w || !prclDest) return FALSE;
    *prclDest = RECTL{0, 0, w->cx, w->cy};
    return TRUE;
}

// The zeros for place and size are ignored, as neither SWP_MOVE nor SWP_SIZE is given.
BOOL WinShowWindow(HWND hwnd, BOOL fShow) { return WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE); }

BOOL WinIsWindowVisible(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    return w && isVisible(w);
}

BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
    Window* from = windowFromHandle(hwndFrom ? hwndFrom : HWND_DESKTOP);
    Window* to = windowFromHandle(hwndTo ? hwndTo : HWND_DESKTOP);
    if (!from || !to || !prgptl) return FALSE;
    // Both origins are screen positions, so their difference shifts each point: from a window at
    // (100, 50) to one at (30, 20), the point (5, 5) becomes (75, 35).
    POINTL a = screenOrigin(from), b = screenOrigin(to);
    for (LONG i = 0; i < cwpt; ++i) {
        prgptl[i].x += a.x - b.x;
        prgptl[i].y += a.y - b.y;
    }
    return TRUE;
}

HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren) {
    Window* w = windowFromHandle(hwnd);
    if (!w || !pptl) return 0;
    // The right and top edges lie outside: in a window 10 wide, x = 9 hits and x = 10 misses.
    if (pptl->x < 0 || pptl->y < 0 || pptl->x >= w->cx || pptl->y >= w->cy) return 0;
    // Walked from the back, which is the top of the z-order, so the first visible child under the
    // point wins.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        Window* c = *it;
        if (!(c->style & WS_VISIBLE)) continue;
        if (pptl->x >= c->x && pptl->x < c->x + c->cx && pptl->y >= c->y && pptl->y < c->y + c->cy) {
            if (!fChildren) return c->hwnd;
            // Made relative to the child, as the recursive call expects; the point lies inside the
            // child, so some window is found.
            POINTL inner{pptl->x - c->x, pptl->y - c->y};
            return WinWindowFromPoint(c->hwnd, &inner, TRUE);
        }
    }
    return hwnd;
}
