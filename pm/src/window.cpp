// window.cpp - the window tree: classes, creation and destruction, and the queries that walk it.
#include "window.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace pm;

System& pm::sys() {
    static System s;
    return s;
}

// The desktop is not in the table and has its own handle. Look-up by handle makes a destroyed
// window come out as null, so code that has run a window procedure should look its window up
// again.
Window* pm::windowFromHandle(HWND hwnd) {
    if (hwnd == HWND_DESKTOP) return sys().desktop;
    auto it = sys().windows.find(hwnd);
    return it == sys().windows.end() ? nullptr : it->second;
}

// Climbs to the window directly below the desktop, which need not be of a frame class. The desktop
// itself and null give null.
Window* pm::frameOf(Window* w) {
    while (w && w->parent && w->parent != sys().desktop) w = w->parent;
    return w == sys().desktop ? nullptr : w;
}

// One hidden ancestor hides the window. The climb includes the desktop, which therefore must carry
// WS_VISIBLE.
bool pm::isVisible(const Window* w) {
    for (; w; w = w->parent)
        if (!(w->style & WS_VISIBLE)) return false;
    return true;
}

// A disabled ancestor disables everything inside it; the desktop's own style is not asked.
bool pm::isEnabled(const Window* w) {
    for (; w && w != sys().desktop; w = w->parent)
        if (w->style & WS_DISABLED) return false;
    return true;
}

// Positions are relative to the parent, so they add up on the way to the root: a child at (10, 20)
// in a frame at (100, 50) starts at (110, 70).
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

// A window counts as its own ancestor.
bool pm::isAncestor(const Window* ancestor, const Window* w) {
    for (; w; w = w->parent)
        if (w == ancestor) return true;
    return false;
}

// Goes through the children from the topmost down, in coordinates relative to w. The right and top
// edges are exclusive, so windows side by side never both match. The first visible hit is final:
// siblings beneath it are not tried.
static Window* deepestAt(Window* w, LONG x, LONG y) {
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        Window* c = *it;
        if (!(c->style & WS_VISIBLE)) continue;
        if (x >= c->x && x < c->x + c->cx && y >= c->y && y < c->y + c->cy) return deepestAt(c, x - c->x, y - c->y);
    }
    return w;
}

// The position of within is taken as screen coordinates, which fits a child of the desktop. Its
// own bounds are not tested: a point outside it still gives within, or one of its children.
Window* pm::windowAtScreenPoint(LONG x, LONG y, Window* within) {
    if (within) return deepestAt(within, x - within->x, y - within->y);
    return deepestAt(sys().desktop, x, y);
}

// ---------------------------------------------------------------------------------------------
// Classes
// ---------------------------------------------------------------------------------------------
BOOL WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData) {
    if (!pszClassName || !pfnWndProc) return FALSE;
    // Registering a name again overwrites the entry in place. Existing windows point to it and see
    // the new style, but keep the procedure they copied at creation.
    WindowClass& c = sys().classes[pszClassName];
    c.name = pszClassName;
    c.proc = pfnWndProc;
    c.style = flStyle;
    c.cbWindowData = cbWindowData;
    return TRUE;
}

LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch) {
    Window* w = windowFromHandle(hwnd);
    if (!w || !pch || cchMax <= 0) return 0;
    // Leaves room for the terminator: "Button" with cchMax 5 gives "Butt" and returns 4.
    LONG n = std::min<LONG>((LONG)w->cls->name.size(), cchMax - 1);
    std::memcpy(pch, w->cls->name.data(), n);
    pch[n] = 0;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction
// ---------------------------------------------------------------------------------------------
void pm::insertChild(Window* parent, Window* w, HWND behind) {
    // The list runs from the bottom of the z-order to the top; hit-testing and WinQueryWindow
    // depend on that.
    auto& v = parent->children;
    if (behind == HWND_BOTTOM) {
        v.insert(v.begin(), w);
        return;
    }
    if (behind != HWND_TOP) {
        Window* b = windowFromHandle(behind);
        auto it = std::find(v.begin(), v.end(), b);
        if (it != v.end()) {
            // Inserting before b puts w just below it: [A, B, C] with behind = B becomes [A, w, B,
            // C]. A window that is no child of this parent falls through to the top.
            v.insert(it, w);
            return;
        }
    }
    v.push_back(w);
}

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx, LONG cy,
                     HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData, PVOID pPresParams) {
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
    // Only these three class styles pass into the window's style; the others are read from the
    // class.
    w->style = flStyle | (ci->second.style & (CS_CLIPSIBLINGS | CS_CLIPCHILDREN | CS_SAVEBITS));
    w->id = (USHORT)id;
    w->text = pszName ? pszName : "";
    w->x = x;
    w->y = y;
    w->cx = cx;
    w->cy = cy;
    // Room for a pointer at least, even if the class asks for less.
    w->windowWords.assign(std::max<ULONG>(ci->second.cbWindowData, sizeof(void*)), 0);
    // Before WM_CREATE, so the procedure already finds its fonts and colours.
    readPresParams(w, static_cast<const PRESPARAMS*>(pPresParams));
    sys().windows[w->hwnd] = w;
    insertChild(parent, w, hwndInsertBehind ? hwndInsertBehind : HWND_TOP);

    HWND hwnd = w->hwnd;
    CREATESTRUCT cs{pPresParams,
                    pCtlData,
                    id,
                    hwndInsertBehind,
                    hwndOwner,
                    cy,
                    cx,
                    y,
                    x,
                    flStyle,
                    const_cast<PSZ>(pszName),
                    const_cast<PSZ>(pszClass),
                    hwndParent};
    // The window is in the table and the tree by now, so its procedure can use the handle and
    // create children. A result other than 0 refuses the creation.
    if (sendMsg(w, WM_CREATE, pCtlData, &cs)) {
        WinDestroyWindow(hwnd);
        return 0;
    }
    // The procedure may have destroyed the window during WM_CREATE; w is then no longer to be
    // used.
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

// Takes the whole subtree out of the table at once, so its handles stop working while the memory
// stays in the graveyard. The caller removes w from its parent's list.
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
    // Stops a second destruction when a WM_DESTROY handler destroys the same window again.
    w->destroying = true;
    // Visibility, place and focus are noted now, while the links to parents and children still
    // stand.
    bool wasVisible = isVisible(w);
    RECTL rc = screenRect(w);
    bool hadFocus = false;
    for (Window* f = windowFromHandle(sys().focus); f; f = f->parent)
        if (f == w) hadFocus = true;

    // Windows that this one owns go with it (dialogs, menus of a frame).
    std::vector<HWND> owned;
    // Gathered first, since each destruction erases entries from the table being walked. A handle
    // that goes in the meantime does no harm: its call returns FALSE.
    for (auto& [h, o] : sys().windows)
        if (o->owner == hwnd && o->parent == sys().desktop) owned.push_back(h);
    std::sort(owned.begin(), owned.end());  // oldest first, whatever the table's order
    for (HWND h : owned) WinDestroyWindow(h);

    // Sent while the handle and the children still exist, so the procedure can query them.
    sendMsg(w, WM_DESTROY, 0, 0);
    // Children get WM_DESTROY after their parent, front to back.
    for (Window* c : std::vector<Window*>(w->children)) WinDestroyWindow(c->hwnd);

    // A handler that destroyed the parent has already unlinked this window along with it; nothing
    // is left to do.
    w = windowFromHandle(hwnd);
    if (!w) return TRUE;
    if (w->parent) {
        auto& v = w->parent->children;
        v.erase(std::remove(v.begin(), v.end(), w), v.end());
    }
    // Must be read before unlinkWindow, which clears the active handle.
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
        // Skipped while the parent is itself going away, as its own destruction settles the focus.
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
    // With the list [A, B, C], a step of -1 from B gives A; from A it leaves the list and gives 0.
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
    // The owner may be a control deep in a frame, so the climb finds the frame around it.
    case QW_FRAMEOWNER: {
        Window* o = windowFromHandle(w->owner);
        Window* f = frameOf(o);
        return f ? f->hwnd : 0;
    }
    default: return 0;
    }
}

// Looks at direct children only, from the bottom of the z-order, so of two with the same id the
// lower one is found. Ids compare in 16 bits, as they are stored.
HWND WinWindowFromID(HWND hwndParent, ULONG id) {
    Window* p = windowFromHandle(hwndParent);
    if (!p) return 0;
    for (Window* c : p->children)
        if (c->id == (USHORT)id) return c->hwnd;
    return 0;
}
