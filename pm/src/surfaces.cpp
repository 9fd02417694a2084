// surfaces.cpp - the top-level windows as the desktop's own windows, on an integrated display.
//
// Everything is still drawn into the one framebuffer, which is the screen's usable area; each
// surface is the part of it that one top-level window covers. A frame whose title bar the desktop
// draws keeps its layout: its border and the band of the title bar are simply not shown.
#include "surfaces.h"

#include <map>

#include "frame.h"
#include "resources.h"
#include "gpi/screen.h"

using namespace pm;

namespace {

struct Shown {
    std::map<uint32_t, Surface> byId;  // as the display was last told
    uint32_t active = 0;               // the surface that has the keyboard, as far as we know
};

Shown& shown() {
    static Shown s;
    return s;
}

bool same(const PixelRect& a, const PixelRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool same(const Surface& a, const Surface& b) {
    return a.id == b.id && same(a.rect, b.rect) && same(a.drawn, b.drawn) && a.title == b.title && a.icon == b.icon &&
           a.owner == b.owner && a.dialog == b.dialog && a.decorated == b.decorated && a.resizable == b.resizable &&
           a.modal == b.modal && a.popup == b.popup && a.maximized == b.maximized && a.minimized == b.minimized;
}

Window* topLevel(uint32_t id) {
    Window* w = windowFromHandle(id);
    return w && w->parent == sys().desktop ? w : nullptr;
}

bool isFrame(const Window* w) { return (w->cls->style & CS_FRAME) != 0; }

// The icon of a frame, or else of the window it belongs to: a dialog shows the program's.
const IconImage* iconFor(const Window* w) {
    for (int hops = 0; w && hops < 8; ++hops) {
        if (isFrame(w))
            if (const IconImage* icon = iconOf(WinSendMsg(w->hwnd, WM_QUERYICON, 0, 0))) return icon;
        w = frameOf(windowFromHandle(w->owner));
    }
    return nullptr;
}


// Screen coordinates (origin bottom-left) to the framebuffer's (origin top-left).
PixelRect pixelRect(const RECTL& r) {
    const LONG h = screen().height;
    return PixelRect{int(r.xLeft), int(h - r.yTop), int(r.xRight - r.xLeft), int(r.yTop - r.yBottom)};
}

Surface describe(Window* w) {
    Surface s;
    s.id = w->hwnd;
    s.rect = pixelRect(frameShownScreenRect(w));
    s.drawn = pixelRect(screenRect(w));
    Window* owner = frameOf(windowFromHandle(w->owner));
    if (owner == w) owner = nullptr;
    s.owner = owner ? owner->hwnd : 0;
    s.dialog = owner != nullptr;
    if (!isFrame(w)) {
        s.popup = true;
        s.decorated = false;
        return s;
    }
    // A window without a title of its own (a box without a title bar) goes by the program's.
    s.title = w->text.empty() ? programTitle() : w->text;
    s.decorated = frameDecoratedByDesktop(w);
    s.resizable = (w->style & FS_SIZEBORDER) != 0;
    s.maximized = (w->style & WS_MAXIMIZED) != 0;
    s.minimized = (w->style & WS_MINIMIZED) != 0;
    s.modal = owner && (owner->style & WS_DISABLED);
    if (const IconImage* icon = iconFor(w)) {
        s.icon = icon->argb.data();
        s.iconWidth = int(icon->cx);
        s.iconHeight = int(icon->cy);
    }
    return s;
}

}  // namespace

std::string pm::programTitle() {
    for (Window* c : sys().desktop->children)
        if (isFrame(c) && (c->style & FS_TASKLIST) && !c->text.empty()) return c->text;
    return "";
}

bool pm::integratedDesktop() { return sys().display && sys().display->integrated(); }

void pm::syncSurfaces() {
    if (!integratedDesktop() || !sys().desktop) return;
    Display* d = sys().display.get();
    Shown& was = shown();
    std::map<uint32_t, Surface> now;
    std::vector<uint32_t> bottomUp;  // owners come before the windows they own
    for (Window* c : sys().desktop->children) {
        if (!(c->style & WS_VISIBLE) || c->destroying || c->cx <= 0 || c->cy <= 0) continue;
        Surface s = describe(c);
        if (s.rect.width <= 0 || s.rect.height <= 0) continue;
        bottomUp.push_back(s.id);
        now[s.id] = s;
    }
    for (const auto& [id, s] : was.byId)
        if (!now.count(id)) d->removeSurface(id);
    for (uint32_t id : bottomUp) {
        Surface& s = now[id];
        if (s.owner && !now.count(s.owner)) s.owner = 0;
        auto it = was.byId.find(id);
        if (it == was.byId.end() || !same(it->second, s)) d->showSurface(s);
    }
    was.byId = std::move(now);

    Window* active = frameOf(windowFromHandle(sys().active));
    const uint32_t id = active && was.byId.count(active->hwnd) ? active->hwnd : 0;
    if (id && id != was.active) d->activateSurface(id);
    was.active = id;
}

void pm::forgetSurfaces() { shown() = Shown{}; }

Window* pm::surfaceWindow(uint32_t id) { return id ? topLevel(id) : nullptr; }

void pm::surfaceMoved(const InputEvent& ev) {
    Window* w = topLevel(ev.surface);
    auto it = shown().byId.find(ev.surface);
    if (!w) {
        if (it != shown().byId.end()) it->second.rect = PixelRect{ev.x, ev.y, ev.width, ev.height};
        return;
    }
    const LONG h = screen().height;
    const RECTL r = frameRectShowing(w, RECTL{ev.x, h - (ev.y + ev.height), ev.x + ev.width, h - ev.y});
    if (it != shown().byId.end()) {
        it->second.rect = PixelRect{ev.x, ev.y, ev.width, ev.height};
        it->second.drawn = pixelRect(r);
    }
    WinSetWindowPos(w->hwnd, 0, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, SWP_MOVE | SWP_SIZE);
}

void pm::surfaceStateChanged(const InputEvent& ev) {
    auto it = shown().byId.find(ev.surface);
    if (it != shown().byId.end()) {
        it->second.maximized = ev.maximized;
        it->second.minimized = ev.minimized;
    }
    Window* w = topLevel(ev.surface);
    if (w && isFrame(w)) frameFollowDesktopState(w, ev.maximized, ev.minimized);
}

void pm::surfaceActivated(uint32_t id) {
    // The desktop did it: nothing to ask of it, unless the window cannot take the keyboard now
    // (behind a modal dialog), when the next sync gives it to the active one instead.
    shown().active = id;
    Window* w = topLevel(id);
    if (!w || !isFrame(w) || (w->style & WS_DISABLED)) return;
    if (frameOf(windowFromHandle(sys().active)) != w) WinSetActiveWindow(HWND_DESKTOP, w->hwnd);
}

void pm::surfaceCloseRequested(uint32_t id) {
    // As Alt+F4 on it; a window behind a modal dialog waits for the dialog.
    Window* w = topLevel(id);
    if (!w || !isFrame(w) || (w->style & WS_DISABLED)) return;
    WinPostMsg(w->hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}
