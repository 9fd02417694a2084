// titlebar.cpp - the title bar: the window's title in the active or inactive colours, and
// moving the window by dragging it; a double click maximises or restores.
#include <string>

#include "frame.h"
#include "gpi/ps.h"

using namespace pm;

namespace {

// Made at WM_CREATE, kept in the window's controlState and deleted at WM_DESTROY.
struct TitleBarData {
    bool hilite = false;
    bool dragging = false;
    POINTL grab{};  // where the pointer took the frame, in screen coordinates minus the frame's origin
};

TitleBarData* data(Window* w) { return w ? static_cast<TitleBarData*>(w->controlState) : nullptr; }

void paintTitleBar(Window* w) {
    HPS hps = WinBeginPaint(w->hwnd, 0, nullptr);
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps) return;
    bool active = data(w)->hilite;
    RECTL r{0, 0, w->cx, w->cy};
    psFillRect(ps, r, active ? look::kTitleActive : look::kTitleInactive);
    // Switches the space to RGB, so that the colours given to WinDrawText are taken as RGB values
    // and not as indices.
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    RECTL tr{4, 0, w->cx - 4, w->cy};
    WinDrawText(hps, -1, w->text.c_str(), &tr, (LONG)(active ? look::kTitleActiveText : look::kTitleInactiveText), 0,
                DT_CENTER | DT_VCENTER);
    WinEndPaint(hps);
}

MRESULT EXPENTRY TitleBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = windowFromHandle(hwnd);
    TitleBarData* d = data(w);
    switch (msg) {
    case WM_CREATE: w->controlState = new TitleBarData; return 0;
    case WM_DESTROY:
        delete d;
        w->controlState = nullptr;
        return 0;
    case WM_PAINT: paintTitleBar(w); return 0;
    case TBM_SETHILITE:
        // Repaints only on a real change, so repeated messages cost nothing.
        if (d->hilite != (SHORT1FROMMP(mp1) != 0)) {
            d->hilite = SHORT1FROMMP(mp1) != 0;
            WinInvalidateRect(hwnd, nullptr, FALSE);
        }
        return MRFROMSHORT(TRUE);
    case TBM_QUERYHILITE: return MRFROMSHORT(d->hilite);
    case WM_BUTTON1DOWN: {
        Window* frame = w->parent;
        // A maximised frame is not dragged; the click is still reported as handled.
        if (!frame || (frame->style & WS_MAXIMIZED)) return MRFROMSHORT(TRUE);
        POINTL o = screenOrigin(w);
        d->dragging = true;
        // The SHORT casts keep the sign of the coordinates. With the bar at (110, 380) on the
        // screen, the pointer at (20, 5) in it and the frame at (100, 100), grab is (30, 285).
        d->grab = POINTL{o.x + (SHORT)SHORT1FROMMP(mp1) - frame->x, o.y + (SHORT)SHORT2FROMMP(mp1) - frame->y};
        // The capture keeps the moves coming when the pointer leaves the bar.
        WinSetCapture(HWND_DESKTOP, hwnd);
        return MRFROMSHORT(TRUE);
    }
    case WM_MOUSEMOVE:
        if (d->dragging) {
            Window* frame = w->parent;
            // Read anew each time, as the bar has moved along with the frame and mp1 is relative
            // to the bar. In the example above, a pointer now at x = 27 in the bar gives 137 - 30
            // = 107, so the frame follows by 7.
            POINTL o = screenOrigin(w);
            LONG sx = o.x + (SHORT)SHORT1FROMMP(mp1), sy = o.y + (SHORT)SHORT2FROMMP(mp1);
            WinSetWindowPos(frame->hwnd, 0, sx - d->grab.x, sy - d->grab.y, 0, 0, SWP_MOVE);
        }
        return MRFROMSHORT(TRUE);
    case WM_BUTTON1UP:
        // Releases the capture only if a drag took it, so a stray button-up does not end another
        // window's capture.
        if (d->dragging) {
            d->dragging = false;
            WinSetCapture(HWND_DESKTOP, 0);
        }
        return MRFROMSHORT(TRUE);
    case WM_BUTTON1DBLCLK: {
        Window* frame = w->parent;
        if (!frame) return MRFROMSHORT(TRUE);
        USHORT cmd = (frame->style & WS_MAXIMIZED) ? SC_RESTORE : SC_MAXIMIZE;
        // Posted, not sent, so the frame changes size only after this procedure has returned.
        WinPostMsg(frame->hwnd, WM_SYSCOMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
        return MRFROMSHORT(TRUE);
    }
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

// No window words are asked for: the state hangs on controlState.
void pm::registerTitleBarClass() { WinRegisterClass(0, WC_TITLEBAR, TitleBarWndProc, 0, 0); }
