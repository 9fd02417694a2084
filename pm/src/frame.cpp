// frame.cpp - the frame window: its border, the layout of its frame controls and client,
// minimising, maximising and restoring, sizing with the mouse, and WinCreateStdWindow.
#include "frame.h"

#include <algorithm>

#include "accel.h"
#include "gpi/ps.h"
#include "menu.h"
#include "resources.h"
#include "gpi/screen.h"
#include "surfaces.h"

using namespace pm;

namespace {

struct FrameData {
    ULONG fcf = 0;
    HPOINTER icon = 0;
    RECTL restore{};  // the rectangle to go back to from minimised or maximised
    bool haveRestore = false;
    bool wasMaximized = false;      // minimised from maximised: restore maximises again
    HWND focusWas = 0;              // where the keyboard was in the window before it was minimised
    bool desktopDecorates = false;  // a desktop window of its own, whose title bar the desktop draws
    // Sizing with the mouse on the border.
    int dragEdges = 0;  // 1 left, 2 right, 4 bottom, 8 top
    POINTL dragStart{};
    RECTL dragRect{};
};

FrameData* data(Window* w) { return w ? static_cast<FrameData*>(w->controlState) : nullptr; }

constexpr LONG kIconSize = 40;     // a minimised frame: its icon with a margin
constexpr LONG kKeyboardStep = 8;  // pixels an arrow key moves or sizes a window by

// Moving or sizing a window with the keyboard (the system menu's Move and Size): the arrow keys
// move the window or its lower-right corner, Enter keeps the result, Esc goes back.
struct KeyboardTracking {
    HWND frame = 0;
    bool sizing = false;
    RECTL original{};
} keyTrack;

bool minimized(const Window* w) { return w->style & WS_MINIMIZED; }
bool maximized(const Window* w) { return w->style & WS_MAXIMIZED; }

// Shows or hides every frame control and the client, without repainting them one by one.
void showChildren(Window* w, bool show) {
    for (Window* c : w->children) {
        if (show)
            c->style |= WS_VISIBLE;
        else
            c->style &= ~WS_VISIBLE;
    }
}

Window* child(Window* w, USHORT id) { return windowFromHandle(WinWindowFromID(w->hwnd, id)); }

void place(Window* c, LONG x, LONG y, LONG cx, LONG cy) {
    if (c)
        WinSetWindowPos(c->hwnd, 0, x, y, std::max<LONG>(0, cx), std::max<LONG>(0, cy),
                        SWP_MOVE | SWP_SIZE | SWP_NOREDRAW);
}

// Lays out the frame controls from the top down, scroll bars at the right and bottom, and the
// client in what is left.
void formatFrame(Window* w) {
    if (minimized(w)) return;
    const LONG b = frameBorderWidth(w);
    LONG left = b, right = w->cx - b, bottom = b, top = w->cy - b;
    const LONG t = metrics::titleBar();
    Window* title = child(w, FID_TITLEBAR);
    Window* sysm = child(w, FID_SYSMENU);
    Window* minmax = child(w, FID_MINMAX);
    if (title || sysm || minmax || data(w)->desktopDecorates) {
        LONG l = left, r = right;
        if (sysm) {
            place(sysm, l, top - t, t, t);
            l += t;
        }
        if (minmax) {
            LONG mw = (LONG)LONGFROMMR(WinSendMsg(minmax->hwnd, MM_QUERYITEMCOUNT, 0, 0)) * t;
            place(minmax, r - mw, top - t, mw, t);
            r -= mw;
        }
        if (title) place(title, l, top - t, r - l, t);
        top -= t;
    }
    if (Window* menu = child(w, FID_MENU)) {
        place(menu, left, top - metrics::menuBar(), right - left, metrics::menuBar());
        top -= metrics::menuBar();
    }
    Window* vs = child(w, FID_VERTSCROLL);
    Window* hs = child(w, FID_HORZSCROLL);
    const LONG sb = metrics::scrollBar();
    if (hs) {
        place(hs, left, bottom, right - left - (vs ? sb : 0), sb);
        bottom += sb;
    }
    if (vs) {
        place(vs, right - sb, bottom, sb, top - bottom);
        right -= sb;
    }
    if (Window* client = child(w, FID_CLIENT)) place(client, left, bottom, right - left, top - bottom);
}

// What of the frame the screen does not show: the border, and where the desktop draws the title
// bar, the band of ours.
// Whether a window of the frame's own (not a frame control) reaches up into the band where the
// title bar would stand: a dialog may set a heading there, which must stay in sight.
bool contentInTitleBand(const Window* w, LONG border) {
    const LONG bandBottom = w->cy - border - metrics::titleBar();
    for (const Window* c : w->children)
        if (c->id < FID_SYSMENU && (c->style & WS_VISIBLE) && c->y + c->cy > bandBottom) return true;
    return false;
}

RECTL hiddenEdges(const Window* w) {
    const LONG b = frameBorderWidth(w);
    const FrameData* d = static_cast<const FrameData*>(w->controlState);
    const bool hideBand = d && d->desktopDecorates && !contentInTitleBand(w, b);
    return RECTL{b, b, b, b + (hideBand ? metrics::titleBar() : 0)};
}

RECTL maximizedRect(const Window* w) {
    // The edges lie just off the screen, so that the window's contents fill it.
    const RECTL e = hiddenEdges(w);
    return RECTL{-e.xLeft, -e.yBottom, screen().width + e.xRight, screen().height + e.yTop};
}

RECTL shellPosition() {
    const LONG sw = screen().width, sh = screen().height;
    return RECTL{sw / 16, sh / 8, sw - sw / 16, sh - sh / 16};
}

void paintFrame(Window* w) {
    HPS hps = WinBeginPaint(w->hwnd, 0, nullptr);
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps) return;
    if (minimized(w)) {
        psFillRect(ps, RECTL{0, 0, w->cx, w->cy}, look::kDesktop);
        if (const IconImage* icon = iconOf(data(w)->icon)) {
            const int f = screen().scale;
            psBlit(ps, (w->cx - icon->cx * f) / 2, (w->cy - icon->cy * f) / 2, icon->argb.data(), icon->cx, icon->cy,
                   f);
        }
        if (w->hwnd == sys().active) {
            RECTL r{0, 0, w->cx, w->cy};
            WinDrawBorder(hps, &r, 1, 1, CLR_WHITE, CLR_WHITE, 0);
        }
        WinEndPaint(hps);
        return;
    }
    uint32_t face = look::kFace;
    presParamColor(w, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, &face);
    psFillRect(ps, RECTL{0, 0, w->cx, w->cy}, face);
    const LONG b = frameBorderWidth(w);
    if (b > 0) {
        // Light on the top and left, dark on the bottom and right, with a dark outer line.
        RECTL r{0, 0, w->cx, w->cy};
        WinDrawBorder(hps, &r, 1, 1, CLR_BLACK, CLR_BLACK, 0);
        if (b > 1) {
            RECTL inner{1, 1, w->cx - 1, w->cy - 1};
            WinDrawBorder(hps, &inner, 1, 1, CLR_DARKGRAY, CLR_WHITE, DB_RAISED);
        }
    }
    WinEndPaint(hps);
}

// Takes the style bits, the frame controls, the system menu and the keyboard to the new state;
// where the window goes is the caller's business.
void takeState(Window* w, bool toMax, bool toMin) {
    FrameData* d = data(w);
    if (!minimized(w) && !maximized(w)) {
        d->restore = RECTL{w->x, w->y, w->x + w->cx, w->y + w->cy};
        d->haveRestore = true;
    }
    const bool wasMin = minimized(w), wasMax = maximized(w);
    w->style = (w->style & ~(WS_MINIMIZED | WS_MAXIMIZED)) | (toMin ? WS_MINIMIZED : toMax ? WS_MAXIMIZED : 0);
    if (toMin && !wasMin) {
        d->wasMaximized = wasMax || toMax;
        showChildren(w, false);
        d->focusWas = isAncestor(w, windowFromHandle(sys().focus)) ? sys().focus : 0;
        if (w->hwnd == sys().active || d->focusWas) {
            sys().focus = w->hwnd;  // a minimised window keeps the keyboard for its system keys
        }
    } else if (!toMin && wasMin) {
        d->wasMaximized = false;
        showChildren(w, true);
        // The keyboard goes back where it was, or the frame passes it on as when it is given it.
        if (sys().focus == w->hwnd) {
            Window* was = windowFromHandle(d->focusWas);
            if (was && was != w && isAncestor(w, was))
                WinSetFocus(HWND_DESKTOP, was->hwnd);
            else
                sendMsg(w, WM_SETFOCUS, MPFROMHWND(w->hwnd), MPFROMSHORT(TRUE));
        }
        d->focusWas = 0;
    }
    sysmenuUpdate(w->hwnd, minimized(w), maximized(w));
}

// Works out the rectangle for minimising, maximising or restoring, and takes that state.
void minMaxFrame(Window* w, SWP* swp) {
    FrameData* d = data(w);
    const RECTL now{w->x, w->y, w->x + w->cx, w->y + w->cy};
    RECTL target = now;
    if (swp->fl & SWP_MINIMIZE) {
        if (minimized(w)) return;
        takeState(w, false, true);
        // The desktop shows its own icon of a desktop window, which stays where it is meanwhile.
        // Minimised windows of ours line up along the bottom of the desktop.
        if (!d->desktopDecorates) {
            LONG x = 8;
            for (Window* c : sys().desktop->children)
                if (c != w && minimized(c)) x = std::max<LONG>(x, c->x + c->cx + 8);
            target = RECTL{x, 8, x + kIconSize, 8 + kIconSize};
        }
    } else if (swp->fl & SWP_MAXIMIZE) {
        takeState(w, true, false);
        target = maximizedRect(w);
    } else if (swp->fl & SWP_RESTORE) {
        const bool toMax = minimized(w) && d->wasMaximized;
        takeState(w, toMax, false);
        target = toMax ? maximizedRect(w) : d->haveRestore ? d->restore : shellPosition();
    }
    swp->fl |= SWP_MOVE | SWP_SIZE;
    swp->x = target.xLeft;
    swp->y = target.yBottom;
    swp->cx = target.xRight - target.xLeft;
    swp->cy = target.yTop - target.yBottom;
    invalidateScreen(screenRect(w));
}

int edgesAt(Window* w, LONG x, LONG y) {
    const LONG grip = std::max<LONG>(frameBorderWidth(w), 4) + 8;  // corners are easier to hit
    const LONG b = frameBorderWidth(w);
    int e = 0;
    if (x < b || (x < grip && (y < b || y >= w->cy - b))) e |= 1;
    if (x >= w->cx - b || (x >= w->cx - grip && (y < b || y >= w->cy - b))) e |= 2;
    if (y < b || (y < grip && (x < b || x >= w->cx - b))) e |= 4;
    if (y >= w->cy - b || (y >= w->cy - grip && (x < b || x >= w->cx - b))) e |= 8;
    return e;
}

void dragBorder(Window* w, LONG x, LONG y) {
    FrameData* d = data(w);
    POINTL o = screenOrigin(w);
    LONG dx = o.x + x - d->dragStart.x, dy = o.y + y - d->dragStart.y;
    RECTL r = d->dragRect;
    const LONG minW = 4 * metrics::titleBar() + 2 * frameBorderWidth(w), minH = metrics::titleBar() * 3;
    if (d->dragEdges & 1) r.xLeft = std::min(r.xLeft + dx, r.xRight - minW);
    if (d->dragEdges & 2) r.xRight = std::max(r.xRight + dx, r.xLeft + minW);
    if (d->dragEdges & 4) r.yBottom = std::min(r.yBottom + dy, r.yTop - minH);
    if (d->dragEdges & 8) r.yTop = std::max(r.yTop + dy, r.yBottom + minH);
    WinSetWindowPos(w->hwnd, 0, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, SWP_MOVE | SWP_SIZE);
}

void createFrameControls(Window* w, const FRAMECDATA* fc) {
    FrameData* d = data(w);
    d->fcf = fc ? fc->flCreateFlags : 0;
    const ULONG fcf = d->fcf;
    const HWND h = w->hwnd;
    if (fcf & FCF_SIZEBORDER) w->style |= FS_SIZEBORDER;
    if (fcf & FCF_DLGBORDER) w->style |= FS_DLGBORDER;
    if (fcf & FCF_BORDER) w->style |= FS_BORDER;
    if (fcf & FCF_AUTOICON) w->style |= FS_AUTOICON;
    if (fcf & FCF_TASKLIST) w->style |= FS_TASKLIST;
    // A desktop window of its own has the desktop's title bar, menu and buttons instead of ours.
    const bool ownWindow = integratedDesktop() && w->parent == sys().desktop;
    d->desktopDecorates = ownWindow && (fcf & FCF_TITLEBAR);
    if ((fcf & FCF_TITLEBAR) && !ownWindow)
        WinCreateWindow(h, WC_TITLEBAR, w->text.c_str(), WS_VISIBLE, 0, 0, 0, 0, h, HWND_TOP, FID_TITLEBAR, nullptr,
                        nullptr);
    if ((fcf & FCF_SYSMENU) && !ownWindow) sysmenuCreate(h);
    if ((fcf & (FCF_MINBUTTON | FCF_MAXBUTTON)) && !ownWindow) minmaxCreate(h, fcf);
    if ((fcf & FCF_MENU) && fc) {
        HWND menu = WinLoadMenu(h, fc->hmodResources, fc->idResources);
        if (Window* m = windowFromHandle(menu)) m->style |= WS_VISIBLE;
    }
    if (fcf & FCF_VERTSCROLL)
        WinCreateWindow(h, WC_SCROLLBAR, "", WS_VISIBLE | SBS_VERT, 0, 0, 0, 0, h, HWND_TOP, FID_VERTSCROLL, nullptr,
                        nullptr);
    if (fcf & FCF_HORZSCROLL)
        WinCreateWindow(h, WC_SCROLLBAR, "", WS_VISIBLE | SBS_HORZ, 0, 0, 0, 0, h, HWND_TOP, FID_HORZSCROLL, nullptr,
                        nullptr);
    if ((fcf & FCF_ICON) && fc) d->icon = WinLoadPointer(HWND_DESKTOP, fc->hmodResources, fc->idResources);
    if ((fcf & FCF_ACCELTABLE) && fc)
        WinSetAccelTable(sys().hab, WinLoadAccelTable(sys().hab, fc->hmodResources, fc->idResources), h);
}

MRESULT EXPENTRY FrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = windowFromHandle(hwnd);
    FrameData* d = data(w);
    switch (msg) {
    case WM_CREATE:
        w->controlState = new FrameData;
        createFrameControls(w, static_cast<const FRAMECDATA*>(mp1));
        return 0;
    case WM_DESTROY:
        accelFrameDestroyed(hwnd);
        delete d;
        w->controlState = nullptr;
        return 0;
    case WM_SIZE: formatFrame(w); return 0;
    case WM_PAINT: paintFrame(w); return 0;
    case WM_MOUSEWHEEL: {
        // The frame's own scroll bar scrolls what it shows.
        Window* bar = child(w, (SHORT2FROMMP(mp2) & WHEEL_HORIZONTAL) ? FID_HORZSCROLL : FID_VERTSCROLL);
        if (bar) return WinSendMsg(bar->hwnd, msg, 0, mp2);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_MINMAXFRAME:
        if (d) minMaxFrame(w, static_cast<SWP*>(mp1));
        return 0;
    case WM_ACTIVATE:
        if (Window* t = child(w, FID_TITLEBAR)) WinSendMsg(t->hwnd, TBM_SETHILITE, mp1, 0);
        if (minimized(w)) WinInvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETFOCUS:
        // The frame passes the keyboard on to its client, unless it is minimised.
        if (SHORT1FROMMP(mp2) && !minimized(w))
            if (Window* c = child(w, FID_CLIENT)) WinSetFocus(HWND_DESKTOP, c->hwnd);
        return 0;
    case WM_SETWINDOWPARAMS: {
        MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
        w = windowFromHandle(hwnd);
        if (Window* t = child(w, FID_TITLEBAR)) WinSetWindowText(t->hwnd, w->text.c_str());
        if ((w->style & FS_TASKLIST) && sys().display) sys().display->setTitle(w->text);
        return r;
    }
    case WM_QUERYICON: return MRFROMLONG(d ? d->icon : 0);
    case WM_SETICON:
        if (d) d->icon = (HPOINTER)LONGFROMMP(mp1);
        WinInvalidateRect(hwnd, nullptr, TRUE);
        return MRFROMSHORT(TRUE);
    case WM_SYSCOMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case SC_CLOSE: {
            Window* c = child(w, FID_CLIENT);
            WinPostMsg(c ? c->hwnd : hwnd, WM_CLOSE, 0, 0);
            return 0;
        }
        case SC_MINIMIZE:
            if (w->style & FS_AUTOICON || (d && (d->fcf & FCF_MINBUTTON)))
                WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MINIMIZE);
            return 0;
        case SC_MAXIMIZE:
            if (d && (d->fcf & FCF_MAXBUTTON)) WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
            return 0;
        case SC_RESTORE:
            if (minimized(w) || maximized(w)) WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_RESTORE);
            return 0;
        case SC_MOVE:
        case SC_SIZE: {
            bool sizing = SHORT1FROMMP(mp1) == SC_SIZE;
            if (maximized(w) || (sizing && (minimized(w) || !(w->style & FS_SIZEBORDER)))) return 0;
            keyTrack = KeyboardTracking{hwnd, sizing, RECTL{w->x, w->y, w->x + w->cx, w->y + w->cy}};
            return 0;
        }
        default: return 0;
        }
    case WM_COMMAND:
    case WM_HELP:
    case WM_CONTROL:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MENUEND:
        // What the frame controls report belongs to the client.
        if (Window* c = child(w, FID_CLIENT)) return sendMsg(c, msg, mp1, mp2);
        return 0;
    case WM_CHAR:
        if (minimized(w) && !(SHORT1FROMMP(mp1) & KC_KEYUP) && SHORT2FROMMP(mp2) == VK_NEWLINE)
            WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
        return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
        if (minimized(w)) {
            if (msg == WM_BUTTON1DBLCLK || w->hwnd == sys().active)
                WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
            return MRFROMSHORT(TRUE);
        }
        LONG x = (SHORT)SHORT1FROMMP(mp1), y = (SHORT)SHORT2FROMMP(mp1);
        if ((w->style & FS_SIZEBORDER) && !maximized(w) && d) {
            d->dragEdges = edgesAt(w, x, y);
            if (d->dragEdges) {
                POINTL o = screenOrigin(w);
                d->dragStart = POINTL{o.x + x, o.y + y};
                d->dragRect = RECTL{w->x, w->y, w->x + w->cx, w->y + w->cy};
                WinSetCapture(HWND_DESKTOP, hwnd);
            }
        }
        return MRFROMSHORT(TRUE);
    }
    case WM_MOUSEMOVE:
        if (d && d->dragEdges && sys().capture == hwnd)
            dragBorder(w, (SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1));
        return MRFROMSHORT(TRUE);
    case WM_BUTTON1UP:
        if (d && d->dragEdges) {
            d->dragEdges = 0;
            WinSetCapture(HWND_DESKTOP, 0);
        }
        return MRFROMSHORT(TRUE);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

bool pm::frameTracking() { return windowFromHandle(keyTrack.frame) != nullptr; }

bool pm::frameTrackKey(const InputEvent& ev) {
    Window* w = windowFromHandle(keyTrack.frame);
    if (!w) return false;
    RECTL r{w->x, w->y, w->x + w->cx, w->y + w->cy};
    LONG dx = 0, dy = 0;
    switch (ev.key) {
    case KeyLeft: dx = -scaled(kKeyboardStep); break;
    case KeyRight: dx = scaled(kKeyboardStep); break;
    case KeyUp: dy = scaled(kKeyboardStep); break;
    case KeyDown: dy = -scaled(kKeyboardStep); break;
    case KeyReturn:
    case KeyKpEnter: keyTrack = KeyboardTracking{}; return true;
    case KeyEscape:
        r = keyTrack.original;
        keyTrack = KeyboardTracking{};
        WinSetWindowPos(w->hwnd, 0, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, SWP_MOVE | SWP_SIZE);
        return true;
    default: return true;  // other keys do nothing until the move or size is done
    }
    if (keyTrack.sizing) {
        const LONG minW = 4 * metrics::titleBar() + 2 * frameBorderWidth(w), minH = metrics::titleBar() * 3;
        r.xRight = std::max(r.xRight + dx, r.xLeft + minW);
        r.yBottom = std::min(r.yBottom + dy, r.yTop - minH);  // the lower edge follows Up and Down
    } else {
        r = rectOffset(r, dx, dy);
    }
    WinSetWindowPos(w->hwnd, 0, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, SWP_MOVE | SWP_SIZE);
    return true;
}

LONG pm::frameBorderWidth(const Window* w) {
    if (w->style & FS_SIZEBORDER) return metrics::sizeBorder();
    if (w->style & FS_DLGBORDER) return metrics::dlgFrame();
    if (w->style & FS_BORDER) return 1;
    return 0;
}

bool pm::frameDecoratedByDesktop(const Window* w) {
    const FrameData* d = w && (w->cls->style & CS_FRAME) ? static_cast<const FrameData*>(w->controlState) : nullptr;
    return d && d->desktopDecorates;
}

RECTL pm::frameShownScreenRect(const Window* w) {
    RECTL r = screenRect(w);
    if (!frameDecoratedByDesktop(w)) return r;
    const RECTL e = hiddenEdges(w);
    return RECTL{r.xLeft + e.xLeft, r.yBottom + e.yBottom, r.xRight - e.xRight, r.yTop - e.yTop};
}

RECTL pm::frameRectShowing(const Window* w, const RECTL& shown) {
    if (!frameDecoratedByDesktop(w)) return shown;
    const RECTL e = hiddenEdges(w);
    return RECTL{shown.xLeft - e.xLeft, shown.yBottom - e.yBottom, shown.xRight + e.xRight, shown.yTop + e.yTop};
}

void pm::frameFollowDesktopState(Window* w, bool toMax, bool toMin) {
    if (!data(w) || (maximized(w) == (toMax && !toMin) && minimized(w) == toMin)) return;
    const bool wasMin = minimized(w);
    takeState(w, toMax, toMin);
    if (wasMin) formatFrame(w);  // what the desktop did meanwhile
    WinInvalidateRect(w->hwnd, nullptr, TRUE);
}

void pm::registerFrameClass() { WinRegisterClass(0, WC_FRAME, FrameWndProc, CS_FRAME, 0); }

void pm::frameScreenResized() {
    for (Window* c : std::vector<Window*>(sys().desktop->children)) {
        if (!(c->cls->style & CS_FRAME) || !maximized(c)) continue;
        RECTL r = maximizedRect(c);
        WinSetWindowPos(c->hwnd, 0, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, SWP_MOVE | SWP_SIZE);
    }
}

HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass, PCSZ pszTitle,
                        ULONG styleClient, HMODULE hmod, ULONG idResources, PHWND phwndClient) {
    if (phwndClient) *phwndClient = 0;
    FRAMECDATA fc{sizeof(FRAMECDATA), pflCreateFlags ? *pflCreateFlags : 0, (USHORT)hmod, (USHORT)idResources};
    const ULONG visible = flStyle & WS_VISIBLE;
    const ULONG frameStyle = flStyle & ~(WS_VISIBLE | WS_MAXIMIZED | WS_MINIMIZED);
    HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle, frameStyle, 0, 0, 0, 0, 0, HWND_TOP, idResources, &fc,
                                 nullptr);
    if (!frame) return 0;
    Window* w = windowFromHandle(frame);
    if ((w->style & FS_TASKLIST) && sys().display) {
        sys().display->setTitle(w->text);
        if (const IconImage* icon = iconOf(data(w)->icon))
            sys().display->setIcon(icon->argb.data(), icon->cx, icon->cy);
    }
    if (pszClientClass && *pszClientClass) {
        HWND client = WinCreateWindow(frame, pszClientClass, nullptr, styleClient | WS_VISIBLE, 0, 0, 0, 0, frame,
                                      HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
        if (phwndClient) *phwndClient = client;
    }
    w = windowFromHandle(frame);
    if (!w) return 0;

    // The first size, from which the client learns its own.
    RECTL r = shellPosition();
    if (flStyle & WS_MAXIMIZED) {
        data(w)->restore = r;
        data(w)->haveRestore = true;
        w->style |= WS_MAXIMIZED;
        r = maximizedRect(w);
    }
    WinSetWindowPos(frame, 0, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, SWP_MOVE | SWP_SIZE);
    if (flStyle & WS_MINIMIZED) WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    sysmenuUpdate(frame, (flStyle & WS_MINIMIZED) != 0, (flStyle & WS_MAXIMIZED) != 0);
    if (visible) WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    return frame;
}
