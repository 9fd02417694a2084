// focus.cpp - which window takes the input: enabling, the focus, the active window, the capture.
#include <map>
#include <vector>

#include "window.h"

using namespace pm;

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return FALSE;
    bool was = !(w->style & WS_DISABLED);
    if (was == (fEnable != 0)) return TRUE;
    if (fEnable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    sendMsg(w, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), 0);
    if (!fEnable && isAncestor(w, windowFromHandle(sys().focus)) && frameOf(w) != w) WinSetFocus(HWND_DESKTOP, 0);
    // The window and its controls may look different now. A frame's own controls (title bar,
    // menu, scroll bars, the client with the program's picture, which can be a large one) do not
    // change with the frame's state, and are not drawn again each time a dialog comes and goes.
    WinInvalidateRect(hwnd, nullptr, FALSE);
    for (Window* c : w->children)
        if (c->id < FID_SYSMENU || c->id > FID_CLIENT) WinInvalidateRect(c->hwnd, nullptr, TRUE);
    return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    return w && !(w->style & WS_DISABLED);
}

// ---------------------------------------------------------------------------------------------
// Focus and activation
// ---------------------------------------------------------------------------------------------
static std::map<HWND, HWND>& focusSave() {
    static std::map<HWND, HWND> m;
    return m;
}

// Brings a top-level window and the windows it owns to the front.
static void bringToFront(Window* frame) {
    raiseWindow(frame, HWND_TOP);
    std::vector<Window*> owned;
    for (Window* c : sys().desktop->children)
        if (c->owner == frame->hwnd && c != frame) owned.push_back(c);
    for (Window* o : owned) bringToFront(o);
}

static void activateFrame(Window* frame) {
    HWND old = sys().active;
    HWND hnew = frame ? frame->hwnd : 0;
    if (old == hnew) return;
    sys().active = hnew;
    if (Window* o = windowFromHandle(old)) sendMsg(o, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(hnew));
    frame = windowFromHandle(hnew);
    if (!frame) return;
    std::vector<Window*> order = sys().desktop->children;
    bringToFront(frame);
    if (order != sys().desktop->children) invalidateScreen(screenRect(sys().desktop));
    sendMsg(frame, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(old));
}

BOOL WinSetFocus(HWND, HWND hwndNewFocus) {
    Window* w = windowFromHandle(hwndNewFocus);
    if (hwndNewFocus && (!w || w == sys().desktop)) return FALSE;
    HWND old = sys().focus;
    if (old == hwndNewFocus) {
        if (w) activateFrame(frameOf(w));
        return TRUE;
    }
    if (Window* f = frameOf(windowFromHandle(old))) focusSave()[f->hwnd] = old;
    sys().focus = hwndNewFocus;
    if (Window* o = windowFromHandle(old)) {
        sendMsg(o, WM_SETFOCUS, MPFROMHWND(hwndNewFocus), MPFROMSHORT(FALSE));
        sendMsg(o, WM_SETSELECTION, MPFROMSHORT(FALSE), 0);
    }
    w = windowFromHandle(hwndNewFocus);
    if (!w || sys().focus != hwndNewFocus) return TRUE;
    activateFrame(frameOf(w));
    if (sys().focus != hwndNewFocus) return TRUE;
    sendMsg(w, WM_SETFOCUS, MPFROMHWND(old), MPFROMSHORT(TRUE));
    sendMsg(w, WM_SETSELECTION, MPFROMSHORT(TRUE), 0);
    return TRUE;
}

HWND WinQueryFocus(HWND) { return sys().focus; }

HWND WinQueryActiveWindow(HWND) { return sys().active; }

BOOL WinSetActiveWindow(HWND, HWND hwnd) {
    Window* frame = frameOf(windowFromHandle(hwnd));
    if (!frame) return FALSE;
    if (Window* f = windowFromHandle(sys().focus); f && frameOf(f) == frame) {
        activateFrame(frame);
        return TRUE;
    }
    // Give the focus back to where it was in that window, or to its client, or to itself.
    HWND target = frame->hwnd;
    auto it = focusSave().find(frame->hwnd);
    if (it != focusSave().end() && windowFromHandle(it->second) && frameOf(windowFromHandle(it->second)) == frame)
        target = it->second;
    else if (HWND client = WinWindowFromID(frame->hwnd, FID_CLIENT))
        target = client;
    return WinSetFocus(HWND_DESKTOP, target);
}

void pm::activateNextFrame(HWND leaving) {
    // The topmost visible, enabled top-level window other than the one leaving takes over.
    auto& v = sys().desktop->children;
    for (auto it = v.rbegin(); it != v.rend(); ++it) {
        Window* c = *it;
        if ((c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) && !c->destroying && c->hwnd != leaving &&
            c->cls->style & CS_FRAME) {
            WinSetActiveWindow(HWND_DESKTOP, c->hwnd);
            return;
        }
    }
    if (!windowFromHandle(sys().active)) sys().active = 0;
    if (!windowFromHandle(sys().focus)) sys().focus = 0;
}

BOOL WinSetCapture(HWND, HWND hwnd) {
    sys().capture = hwnd;
    return TRUE;
}

HWND WinQueryCapture(HWND) { return sys().capture; }
