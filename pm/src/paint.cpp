// paint.cpp - invalid and visible regions, presentation spaces of windows, scrolling.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gpi/ps.h"
#include "gpi/screen.h"
#include "window.h"

using namespace pm;

// What of a window shows on the screen: its rectangle cut by its ancestors, with the siblings
// above it (and above each ancestor) and its own children taken out.
Region pm::visibleRegion(const Window* w) {
    if (!w || !isVisible(w)) return Region();
    Region rg(screenRect(w));
    // Cutting by each ancestor in turn means a child hanging over its parent's edge shows only the
    // part inside every one of them.
    for (const Window* a = w->parent; a; a = a->parent) rg.intersect(screenRect(a));
    for (const Window* c = w; c->parent && !rg.empty(); c = c->parent) {
        // The children list runs from bottom to top, so the siblings after c in it are the ones
        // that lie over it. With children A, B, C, the area of C is taken out of B, while A takes
        // nothing from it. Going up through the parents does the same for whatever covers an
        // ancestor.
        const auto& sib = c->parent->children;
        auto it = std::find(sib.begin(), sib.end(), c);
        for (++it; it != sib.end(); ++it)
            if ((*it)->style & WS_VISIBLE) rg.subtract(screenRect(*it));
    }
    // Taking the children out keeps a window's own painting from drawing over them; each child
    // paints its area itself.
    for (const Window* child : w->children)
        if (child->style & WS_VISIBLE) rg.subtract(screenRect(child));
    return rg;
}

// Takes a region in screen coordinates but keeps it in the window's own, so what is waiting to be
// painted stays right if the window moves before WM_PAINT arrives.
static void addInvalid(Window* w, const Region& screenRg) {
    if (screenRg.empty()) return;
    Region local = screenRg;
    POINTL o = screenOrigin(w);
    local.offset(-o.x, -o.y);
    w->invalid.unite(local);
}

static void invalidateTree(Window* w, const RECTL& screenRc) {
    // Windows show only inside their parents: a window apart from the rectangle has nothing in it.
    if (!(w->style & WS_VISIBLE) || rectEmpty(rectIntersect(screenRect(w), screenRc))) return;
    Region rg = visibleRegion(w);
    rg.intersect(screenRc);
    addInvalid(w, rg);
    for (Window* c : w->children) invalidateTree(c, screenRc);
}

void pm::invalidateScreen(const RECTL& screenRc) {
    if (sys().desktop) invalidateTree(sys().desktop, screenRc);
}

void pm::markAllInvalid() { invalidateScreen(RECTL{0, 0, screen().width, screen().height}); }

// Searches depth first with the parent before its children. The trimmed region is stored back, so
// a part that is covered at this moment is forgotten and has to be invalidated again when it comes
// into view.
static Window* firstInvalid(Window* w) {
    if (!(w->style & WS_VISIBLE)) return nullptr;
    if (!w->invalid.empty()) {
        // Only what still shows needs painting.
        Region rg = visibleRegion(w);
        POINTL o = screenOrigin(w);
        rg.offset(-o.x, -o.y);
        w->invalid.intersect(rg);
        if (!w->invalid.empty()) return w;
    }
    for (Window* c : w->children)
        if (Window* found = firstInvalid(c)) return found;
    return nullptr;
}

Window* pm::findInvalidWindow() { return sys().desktop ? firstInvalid(sys().desktop) : nullptr; }

// ---------------------------------------------------------------------------------------------
// Presentation spaces of windows
// ---------------------------------------------------------------------------------------------
static HPS windowPS(Window* w, const Region& clip) {
    POINTL o = screenOrigin(w);
    HPS hps = psCreate(w->hwnd, o.x, o.y, clip);
    if (PresentationSpace* ps = psFromHandle(hps)) ps->defaultFont = windowFont(w);
    return hps;
}

HPS WinBeginPaint(HWND hwnd, HPS, PRECTL prclPaint) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    // The clip is worked out in screen coordinates from the invalid region before that is cleared.
    // Clearing it here, not in WinEndPaint, stops the window from being found again for the same
    // damage and keeps anything invalidated during the painting for the next WM_PAINT.
    Region clip = w->invalid;
    POINTL o = screenOrigin(w);
    clip.offset(o.x, o.y);
    clip.intersect(visibleRegion(w));
    w->invalid.clear();
    if (prclPaint) {
        RECTL b = clip.bounds();
        *prclPaint = clip.empty() ? RECTL{0, 0, 0, 0} : rectOffset(b, -o.x, -o.y);
    }
    return windowPS(w, clip);
}

BOOL WinEndPaint(HPS hps) {
    if (!psFromHandle(hps)) return FALSE;
    psDestroy(hps);
    return TRUE;
}

HPS WinGetPS(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    return windowPS(w, visibleRegion(w));
}

BOOL WinReleasePS(HPS hps) { return WinEndPaint(hps); }

// ---------------------------------------------------------------------------------------------
// Invalidating and updating
// ---------------------------------------------------------------------------------------------
static void invalidateWindow(Window* w, const RECTL& screenRc, bool children) {
    // The visible region of a hidden window is empty, so invalidating one leaves nothing to paint.
    Region rg = visibleRegion(w);
    rg.intersect(screenRc);
    addInvalid(w, rg);
    if (children)
        for (Window* c : w->children)
            if (c->style & WS_VISIBLE) invalidateWindow(c, screenRc, true);
}

// The rectangle is in window coordinates and is cut to the window; a null one means the whole
// window, and a null handle means the desktop.
BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
    Window* w = windowFromHandle(hwnd ? hwnd : HWND_DESKTOP);
    if (!w) return FALSE;
    RECTL rc = screenRect(w);
    if (prcl) rc = rectIntersect(rc, rectOffset(*prcl, rc.xLeft, rc.yBottom));
    invalidateWindow(w, rc, fIncludeChildren != 0);
    return TRUE;
}

// The rectangle is shifted into each child's coordinates on the way down: 10 to 50 in the parent
// becomes -10 to 30 in a child whose x is 20.
static void validateWindow(Window* w, const RECTL& localRc, bool children) {
    w->invalid.subtract(localRc);
    if (children)
        for (Window* c : w->children) validateWindow(c, rectOffset(localRc, -c->x, -c->y), true);
}

BOOL WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return FALSE;
    RECTL rc = prcl ? *prcl : RECTL{0, 0, w->cx, w->cy};
    validateWindow(w, rc, fIncludeChildren != 0);
    return TRUE;
}

// Works with handles instead of pointers because a WM_PAINT handler may destroy windows. The
// window is looked up again after the message, and the children's handles are copied so that
// changes to the list cannot upset the loop.
static void updateTree(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    if (!w || !isVisible(w)) return;
    if (!w->invalid.empty()) sendMsg(w, WM_PAINT, 0, 0);
    w = windowFromHandle(hwnd);
    if (!w) return;
    std::vector<HWND> kids;
    for (Window* c : w->children) kids.push_back(c->hwnd);
    for (HWND k : kids) updateTree(k);
}

BOOL WinUpdateWindow(HWND hwnd) {
    if (!windowFromHandle(hwnd)) return FALSE;
    updateTree(hwnd);
    return TRUE;
}

// Only reports: the region stays invalid, and the answer is the bounding rectangle in window
// coordinates.
BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return FALSE;
    if (prcl) *prcl = w->invalid.bounds();
    return !w->invalid.empty();
}

// ---------------------------------------------------------------------------------------------
// Scrolling: move what shows and invalidate only what the move uncovers
// ---------------------------------------------------------------------------------------------
static void copyScreenRect(const RECTL& dst, LONG dx, LONG dy) {
    Screen& s = screen();
    const LONG w = dst.xRight - dst.xLeft;
    if (w <= 0) return;
    // Framebuffer rows run top-down: moving up on the screen means copying to lower rows, so
    // walk the rows in the order that never overwrites a source row before it is read.
    auto copyRow = [&](LONG y) {
        // y counts up from the bottom of the screen, so with a height of 480, y = 0 is framebuffer
        // row 479. The source of each pixel lies dx and dy back from its destination.
        uint32_t* to = s.pixels + (size_t)(s.height - 1 - y) * s.width + dst.xLeft;
        const uint32_t* from = s.pixels + (size_t)(s.height - 1 - (y - dy)) * s.width + (dst.xLeft - dx);
        // In a purely horizontal scroll source and destination share a row and may overlap, which
        // memcpy does not allow.
        std::memmove(to, from, (size_t)w * sizeof(uint32_t));
    };
    // With dst rows 10 to 19 and dy = 5, row 19 reads row 14 first, and row 14 is overwritten only
    // later.
    if (dy > 0)
        for (LONG y = dst.yTop - 1; y >= dst.yBottom; --y) copyRow(y);
    else
        for (LONG y = dst.yBottom; y < dst.yTop; ++y) copyRow(y);
}

LONG WinScrollWindow(HWND hwnd, LONG dx, LONG dy, const RECTL* prclScroll, const RECTL* prclClip, HRGN,
                     PRECTL prclUpdate, ULONG fsScroll) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    POINTL o = screenOrigin(w);
    RECTL area = prclScroll ? rectOffset(*prclScroll, o.x, o.y) : screenRect(w);
    RECTL clip = prclClip ? rectOffset(*prclClip, o.x, o.y) : screenRect(w);
    area = rectIntersect(area, screenRect(w));

    Region vis = visibleRegion(w);
    vis.intersect(area);
    vis.intersect(RECTL{0, 0, screen().width, screen().height});

    // Pixels move only where both their old and their new place show.
    Region moved = vis;
    moved.offset(dx, dy);
    moved.intersect(vis);
    moved.intersect(clip);
    // A part that was waiting to be painted is still waiting at its new place.
    Region pending = w->invalid;
    pending.offset(o.x, o.y);
    pending.intersect(area);
    Region pendingMoved = pending;
    pendingMoved.offset(dx, dy);

    if (moved.rects().size() == 1) {
        const RECTL& r = moved.rects()[0];
        copyScreenRect(r, dx, dy);
        // A display that moves what it shows the same way is sent only what the move uncovers.
        moveScreenDamage(r, dx, dy);
        const Screen& s = screen();
        const PixelRect to{int(r.xLeft), int(s.height - r.yTop), int(r.xRight - r.xLeft), int(r.yTop - r.yBottom)};
        if (!sys().display || !sys().display->moved(to, int(dx), int(-dy))) damageScreen(r);
    } else if (!moved.empty()) {
        // Several pieces are moved as one, which a display cannot be told of piece by piece.
        damageScreen(moved.bounds());
        // Several pieces may read each other's sources: copy from a snapshot.
        Screen& s = screen();
        std::vector<uint32_t> snapshot(s.pixels, s.pixels + (size_t)s.width * s.height);
        for (const RECTL& r : moved.rects())
            for (LONG y = r.yBottom; y < r.yTop; ++y)
                std::memcpy(s.pixels + (size_t)(s.height - 1 - y) * s.width + r.xLeft,
                            snapshot.data() + (size_t)(s.height - 1 - (y - dy)) * s.width + (r.xLeft - dx),
                            (size_t)(r.xRight - r.xLeft) * sizeof(uint32_t));
    }

    Region uncovered = vis;
    uncovered.intersect(clip);
    uncovered.subtract(moved);
    uncovered.unite(pendingMoved);
    uncovered.intersect(vis);
    if (fsScroll & SW_INVALIDATERGN) {
        Region stale = w->invalid;
        stale.offset(o.x, o.y);
        stale.subtract(area);  // what lay outside the scrolled area stays where it was
        Region local = uncovered;
        local.unite(stale);
        local.offset(-o.x, -o.y);
        w->invalid = local;
    }
    if (prclUpdate) {
        RECTL b = uncovered.bounds();
        *prclUpdate = uncovered.empty() ? RECTL{0, 0, 0, 0} : rectOffset(b, -o.x, -o.y);
    }
    return uncovered.empty() ? 1 : 2;  // a null or a simple region
}
