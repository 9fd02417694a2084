// window.cpp - the window tree: classes, creation and destruction, positions and z-order,
// visibility, enabling, focus and activation, window words and texts.
#include "window.h"

#include <algorithm>
#include <cstring>

#include "gpi/ps.h"
#include "gpi/screen.h"

using namespace pm;

System& pm::sys() {
    static System s;
    return s;
}

Window* pm::windowFromHandle(HWND hwnd) {
    if (hwnd == HWND_DESKTOP) return sys().desktop;
    auto it = sys().windows.find(hwnd);
    return it == sys().windows.end() ? nullptr : it->second;
}

Window* pm::frameOf(Window* w) {
    while (w && w->parent && w->parent != sys().desktop) w = w->parent;
    return w == sys().desktop ? nullptr : w;
}

bool pm::isVisible(const Window* w) {
    for (; w; w = w->parent)
        if (!(w->style & WS_VISIBLE)) return false;
    return true;
}

bool pm::isEnabled(const Window* w) {
    for (; w && w != sys().desktop; w = w->parent)
        if (w->style & WS_DISABLED) return false;
    return true;
}

POINTL pm::screenOrigin(const Window* w) {
    POINTL p{0, 0};
    for (; w; w = w->parent) {
        p.x += w->x;
        p.y += w->y;
    }
    return p;
}

RECTL pm::screenRect(const Window* w) {
    POINTL o = screenOrigin(w);
    return RECTL{o.x, o.y, o.x + w->cx, o.y + w->cy};
}

bool pm::isAncestor(const Window* ancestor, const Window* w) {
    for (; w; w = w->parent)
        if (w == ancestor) return true;
    return false;
}

static Window* deepestAt(Window* w, LONG x, LONG y) {
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        Window* c = *it;
        if (!(c->style & WS_VISIBLE)) continue;
        if (x >= c->x && x < c->x + c->cx && y >= c->y && y < c->y + c->cy) return deepestAt(c, x - c->x, y - c->y);
    }
    return w;
}

Window* pm::windowAtScreenPoint(LONG x, LONG y, Window* within) {
    if (within) return deepestAt(within, x - within->x, y - within->y);
    return deepestAt(sys().desktop, x, y);
}

// ---------------------------------------------------------------------------------------------
// Classes
// ---------------------------------------------------------------------------------------------
BOOL WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData) {
    if (!pszClassName || !pfnWndProc) return FALSE;
    WindowClass& c = sys().classes[pszClassName];
    c.name = pszClassName;
    c.proc = pfnWndProc;
    c.style = flStyle;
    c.cbWindowData = cbWindowData;
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction
// ---------------------------------------------------------------------------------------------
static void insertChild(Window* parent, Window* w, HWND behind) {
    auto& v = parent->children;
    if (behind == HWND_BOTTOM) {
        v.insert(v.begin(), w);
        return;
    }
    if (behind != HWND_TOP) {
        Window* b = windowFromHandle(behind);
        auto it = std::find(v.begin(), v.end(), b);
        if (it != v.end()) {
            v.insert(it, w);
            return;
        }
    }
    v.push_back(w);
}

// The parameters lie packed one after the other, each its id, its length and its bytes, so
// they are read byte-wise: a value of odd length leaves the next one unaligned.
static void readPresParams(Window* w, const PRESPARAMS* pp) {
    if (!pp) return;
    ULONG cb;
    std::memcpy(&cb, &pp->cb, sizeof cb);
    const BYTE* p = reinterpret_cast<const BYTE*>(pp) + sizeof cb;
    const BYTE* end = p + cb;
    while (end - p >= 8) {
        ULONG id, len;
        std::memcpy(&id, p, sizeof id);
        std::memcpy(&len, p + 4, sizeof len);
        if ((size_t)(end - p - 8) < len) break;
        w->presParams.push_back(PresParam{id, std::vector<BYTE>(p + 8, p + 8 + len)});
        p += 8 + len;
    }
}

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx,
                     LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData, PVOID pPresParams) {
    Window* parent = windowFromHandle(hwndParent ? hwndParent : HWND_DESKTOP);
    if (!parent || !pszClass) return 0;
    auto ci = sys().classes.find(pszClass);
    if (ci == sys().classes.end()) return 0;

    Window* w = new Window;
    w->hwnd = sys().nextHandle++;
    w->parent = parent;
    w->owner = hwndOwner;
    w->cls = &ci->second;
    w->proc = ci->second.proc;
    w->style = flStyle | (ci->second.style & (CS_CLIPSIBLINGS | CS_CLIPCHILDREN | CS_SAVEBITS));
    w->id = (USHORT)id;
    w->text = pszName ? pszName : "";
    w->x = x;
    w->y = y;
    w->cx = cx;
    w->cy = cy;
    w->windowWords.assign(std::max<ULONG>(ci->second.cbWindowData, sizeof(void*)), 0);
    readPresParams(w, static_cast<const PRESPARAMS*>(pPresParams));
    sys().windows[w->hwnd] = w;
    insertChild(parent, w, hwndInsertBehind ? hwndInsertBehind : HWND_TOP);

    HWND hwnd = w->hwnd;
    CREATESTRUCT cs{pPresParams, pCtlData, id, hwndInsertBehind, hwndOwner, cy, cx, y, x, flStyle,
                    const_cast<PSZ>(pszName), const_cast<PSZ>(pszClass), hwndParent};
    if (sendMsg(w, WM_CREATE, pCtlData, &cs)) {
        WinDestroyWindow(hwnd);
        return 0;
    }
    w = windowFromHandle(hwnd);
    if (!w) return 0;
    if (isVisible(w)) invalidateScreen(screenRect(w));
    return hwnd;
}

// Windows are freed only when no procedure of theirs can still be running.
static std::vector<Window*>& graveyard() {
    static std::vector<Window*> g;
    return g;
}

void pm::freeDestroyedWindows() {
    for (Window* w : graveyard()) delete w;
    graveyard().clear();
}

static void unlinkWindow(Window* w) {
    HWND h = w->hwnd;
    for (Window* c : std::vector<Window*>(w->children)) unlinkWindow(c);
    sys().windows.erase(h);
    if (sys().focus == h) sys().focus = 0;
    if (sys().active == h) sys().active = 0;
    if (sys().capture == h) sys().capture = 0;
    w->children.clear();
    graveyard().push_back(w);
}

BOOL WinDestroyWindow(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    if (!w || w == sys().desktop || w->destroying) return FALSE;
    w->destroying = true;
    bool wasVisible = isVisible(w);
    RECTL rc = screenRect(w);
    bool hadFocus = false;
    for (Window* f = windowFromHandle(sys().focus); f; f = f->parent)
        if (f == w) hadFocus = true;

    // Windows that this one owns go with it (dialogs, menus of a frame).
    std::vector<HWND> owned;
    for (auto& [h, o] : sys().windows)
        if (o->owner == hwnd && o->parent == sys().desktop) owned.push_back(h);
    std::sort(owned.begin(), owned.end());  // oldest first, whatever the table's order
    for (HWND h : owned) WinDestroyWindow(h);

    sendMsg(w, WM_DESTROY, 0, 0);
    // Children get WM_DESTROY after their parent, front to back.
    for (Window* c : std::vector<Window*>(w->children)) WinDestroyWindow(c->hwnd);

    w = windowFromHandle(hwnd);
    if (!w) return TRUE;
    if (w->parent) {
        auto& v = w->parent->children;
        v.erase(std::remove(v.begin(), v.end(), w), v.end());
    }
    bool wasActive = sys().active == hwnd;
    Window* parent = w->parent;
    unlinkWindow(w);
    // A child of a window going away shows only inside it: its parent uncovers all of that.
    if (wasVisible && !(parent && parent->destroying)) invalidateScreen(rc);
    // Only the window going away at the top decides where activation goes next; a child that had
    // the focus leaves it to its frame.
    if (parent == sys().desktop && (wasActive || hadFocus)) {
        activateNextFrame(hwnd);
    } else if (hadFocus && parent && !parent->destroying) {
        if (Window* f = frameOf(parent)) WinSetFocus(HWND_DESKTOP, f->hwnd);
    }
    return TRUE;
}

BOOL WinIsWindow(HAB, HWND hwnd) { return windowFromHandle(hwnd) != nullptr; }

// ---------------------------------------------------------------------------------------------
// Tree queries
// ---------------------------------------------------------------------------------------------
HWND WinQueryWindow(HWND hwnd, LONG cmd) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    auto sibling = [&](int step) -> HWND {
        if (!w->parent) return 0;
        auto& v = w->parent->children;
        auto it = std::find(v.begin(), v.end(), w);
        long i = (it - v.begin()) + step;
        return (i >= 0 && i < (long)v.size()) ? v[i]->hwnd : 0;
    };
    switch (cmd) {
    case QW_NEXT: return sibling(-1);  // the next window below in z-order
    case QW_PREV: return sibling(+1);
    case QW_TOP: return w->children.empty() ? 0 : w->children.back()->hwnd;
    case QW_BOTTOM: return w->children.empty() ? 0 : w->children.front()->hwnd;
    case QW_OWNER: return w->owner;
    case QW_PARENT: return w->parent ? w->parent->hwnd : 0;
    case QW_FRAMEOWNER: {
        Window* o = windowFromHandle(w->owner);
        Window* f = frameOf(o);
        return f ? f->hwnd : 0;
    }
    default: return 0;
    }
}

HWND WinWindowFromID(HWND hwndParent, ULONG id) {
    Window* p = windowFromHandle(hwndParent);
    if (!p) return 0;
    for (Window* c : p->children)
        if (c->id == (USHORT)id) return c->hwnd;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Window words and texts
// ---------------------------------------------------------------------------------------------
USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    if (index == QWS_ID) return w->id;
    if (index < 0 || (size_t)index + sizeof(USHORT) > w->windowWords.size()) return 0;
    USHORT v;
    std::memcpy(&v, &w->windowWords[index], sizeof v);
    return v;
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    if (index == QWL_STYLE) return w->style;
    if (index < 0 || (size_t)index + sizeof(ULONG) > w->windowWords.size()) return 0;
    ULONG v;
    std::memcpy(&v, &w->windowWords[index], sizeof v);
    return v;
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return FALSE;
    if (index == QWL_STYLE) {
        w->style = ul;
        return TRUE;
    }
    if (index < 0 || (size_t)index + sizeof(ULONG) > w->windowWords.size()) return FALSE;
    std::memcpy(&w->windowWords[index], &ul, sizeof ul);
    return TRUE;
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return nullptr;
    if (index == QWP_PFNWP) return reinterpret_cast<PVOID>(w->proc);
    if (index < 0 || (size_t)index + sizeof(PVOID) > w->windowWords.size()) return nullptr;
    PVOID v;
    std::memcpy(&v, &w->windowWords[index], sizeof v);
    return v;
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return FALSE;
    if (index == QWP_PFNWP) {
        w->proc = reinterpret_cast<PFNWP>(p);
        return TRUE;
    }
    if (index < 0 || (size_t)index + sizeof(PVOID) > w->windowWords.size()) return FALSE;
    std::memcpy(&w->windowWords[index], &p, sizeof p);
    return TRUE;
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return nullptr;
    PFNWP old = w->proc;
    w->proc = pfnwp;
    return old;
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
    Window* w = windowFromHandle(hwnd);
    if (!pchBuffer || cchBufferMax <= 0) return 0;
    pchBuffer[0] = 0;
    if (!w) return 0;
    // Controls that keep their text themselves answer WM_QUERYWINDOWPARAMS.
    WNDPARAMS wp{};
    std::vector<char> buf(cchBufferMax);
    wp.fsStatus = WPM_TEXT | WPM_CCHTEXT;
    wp.cchText = (ULONG)cchBufferMax - 1;  // room for the terminator, so no character is cut
    wp.pszText = buf.data();
    if (sendMsg(w, WM_QUERYWINDOWPARAMS, &wp, 0)) {
        LONG n = std::min<LONG>((LONG)wp.cchText, cchBufferMax - 1);
        std::memcpy(pchBuffer, buf.data(), n);
        pchBuffer[n] = 0;
        return n;
    }
    LONG n = std::min<LONG>((LONG)w->text.size(), cchBufferMax - 1);
    std::memcpy(pchBuffer, w->text.data(), n);
    pchBuffer[n] = 0;
    return n;
}

LONG WinQueryWindowTextLength(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    WNDPARAMS wp{};
    wp.fsStatus = WPM_CCHTEXT;
    if (sendMsg(w, WM_QUERYWINDOWPARAMS, &wp, 0)) return (LONG)wp.cchText;
    return (LONG)w->text.size();
}

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return FALSE;
    WNDPARAMS wp{};
    wp.fsStatus = WPM_TEXT | WPM_CCHTEXT;
    wp.cchText = pszText ? (ULONG)std::strlen(pszText) : 0;
    wp.pszText = const_cast<PSZ>(pszText ? pszText : "");
    return sendMsg(w, WM_SETWINDOWPARAMS, &wp, 0) ? TRUE : FALSE;
}

LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch) {
    Window* w = windowFromHandle(hwnd);
    if (!w || !pch || cchMax <= 0) return 0;
    LONG n = std::min<LONG>((LONG)w->cls->name.size(), cchMax - 1);
    std::memcpy(pch, w->cls->name.data(), n);
    pch[n] = 0;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Presentation parameters
// ---------------------------------------------------------------------------------------------
const PresParam* pm::findPresParam(const Window* w, ULONG id, bool inherit) {
    for (; w && w != sys().desktop; w = inherit ? w->parent : nullptr) {
        for (const PresParam& p : w->presParams)
            if (p.id == id) return &p;
        if (!inherit) break;
    }
    return nullptr;
}

const Font* pm::windowFont(const Window* w) {
    const PresParam* p = findPresParam(w, PP_FONTNAMESIZE, true);
    if (!p || p->value.empty()) return systemFont();
    std::string spec(p->value.begin(), p->value.end());
    spec = spec.c_str();  // stop at the terminator
    size_t dot = spec.find('.');
    if (dot == std::string::npos) return systemFont();
    int points = std::atoi(spec.substr(0, dot).c_str());
    if (points <= 0) return systemFont();
    return fontFind(spec.substr(dot + 1), points);
}

uint32_t pm::presParamColorOr(const Window* w, ULONG idRgb, ULONG idIndex, uint32_t fallback, bool inherit) {
    uint32_t rgb = fallback;
    presParamColor(w, idRgb, idIndex, &rgb, inherit);
    return rgb;
}

bool pm::presParamColor(const Window* w, ULONG idRgb, ULONG idIndex, uint32_t* rgb, bool inherit) {
    // The nearest window that sets either wins, the RGB form before the index at the same window.
    for (; w && w != sys().desktop; w = inherit ? w->parent : nullptr) {
        for (const PresParam& p : w->presParams) {
            if (p.id == idRgb && p.value.size() >= 4) {
                ULONG v;
                std::memcpy(&v, p.value.data(), 4);
                *rgb = v & 0xFFFFFF;
                return true;
            }
        }
        for (const PresParam& p : w->presParams) {
            if (idIndex && p.id == idIndex && p.value.size() >= 4) {
                LONG v;
                std::memcpy(&v, p.value.data(), 4);
                *rgb = colorIndexToRgb(v);
                return true;
            }
        }
    }
    return false;
}

ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf, ULONG fs) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    bool inherit = !(fs & QPF_NOINHERIT);
    for (ULONG id : {id1, id2}) {
        if (!id) continue;
        const PresParam* p = findPresParam(w, id, inherit);
        if (!p) continue;
        if (pulId) *pulId = id;
        ULONG n = std::min<ULONG>(cbBuf, (ULONG)p->value.size());
        if (pbBuf) std::memcpy(pbBuf, p->value.data(), n);
        return n;
    }
    return 0;
}

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return FALSE;
    const BYTE* b = static_cast<const BYTE*>(pbParam);
    std::vector<BYTE> value(b, b + cbParam);
    bool found = false;
    for (PresParam& p : w->presParams)
        if (p.id == id) {
            p.value = value;
            found = true;
        }
    if (!found) w->presParams.push_back(PresParam{id, value});
    sendMsg(w, WM_PRESPARAMCHANGED, MPFROMLONG(id), 0);
    WinInvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Positions, z-order, visibility
// ---------------------------------------------------------------------------------------------
static void raiseWindow(Window* w, HWND behind) {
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
        SWP swp{fl, cy, cx, y, x, hwndInsertBehind, hwnd, 0, 0};
        sendMsg(w, WM_MINMAXFRAME, &swp, 0);
        w = windowFromHandle(hwnd);
        if (!w) return FALSE;
        fl &= ~(SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE);
        if (swp.fl & SWP_MOVE) fl |= SWP_MOVE, x = swp.x, y = swp.y;
        if (swp.fl & SWP_SIZE) fl |= SWP_SIZE, cx = swp.cx, cy = swp.cy;
    }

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

BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
    return WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

BOOL WinIsWindowVisible(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    return w && isVisible(w);
}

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

BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
    Window* from = windowFromHandle(hwndFrom ? hwndFrom : HWND_DESKTOP);
    Window* to = windowFromHandle(hwndTo ? hwndTo : HWND_DESKTOP);
    if (!from || !to || !prgptl) return FALSE;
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
    if (pptl->x < 0 || pptl->y < 0 || pptl->x >= w->cx || pptl->y >= w->cy) return 0;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        Window* c = *it;
        if (!(c->style & WS_VISIBLE)) continue;
        if (pptl->x >= c->x && pptl->x < c->x + c->cx && pptl->y >= c->y && pptl->y < c->y + c->cy) {
            if (!fChildren) return c->hwnd;
            POINTL inner{pptl->x - c->x, pptl->y - c->y};
            return WinWindowFromPoint(c->hwnd, &inner, TRUE);
        }
    }
    return hwnd;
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
