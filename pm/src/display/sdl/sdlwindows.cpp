// sdlwindows.cpp - the desktop display's windows: one per surface, told of its changes, and the spare ones.
#include "display/sdl/sdldisplay.h"

#include "display/sdl/x11.h"

#include <algorithm>

namespace pm {

namespace {

constexpr size_t kSpareWindows = 4;

}  // namespace

// In the virtual desktop, the one window's; integrated windows take their surfaces' own.
void SdlDisplay::setTitle(const std::string& utf8) {
    if (integrated_ || shown_.empty()) return;
    SDL_SetWindowTitle(shown_[0].window, utf8.c_str());
    x11SetTitle(shown_[0].window, utf8);
}

void SdlDisplay::setIcon(const uint32_t* argb, int w, int h) {
    if (!integrated_ && !shown_.empty()) setWindowIcon(shown_[0].window, argb, w, h);
}

void SdlDisplay::showSurface(const Surface& s) {
    if (!integrated_) return;
    ShownWindow* shown = find(s.id);
    if (!shown) {
        create(s);
        return;
    }
    const Surface was = shown->surface;
    SDL_Window* win = shown->window;
    shown->surface = s;
    // The desktop places a window that it maximises, minimises or restores: it knows where
    // one goes back to, and a place of ours asked for on the way would become that place.
    const bool stateChanged = s.maximized != was.maximized || s.minimized != was.minimized;
    if (stateChanged) showState(win, s, was);
    const bool placed = !stateChanged && !s.maximized && !s.minimized;
    if (placed && (s.rect.x != was.rect.x || s.rect.y != was.rect.y))
        moveTo(win, originX_ + s.rect.x, originY_ + s.rect.y);
    if (s.rect.width != was.rect.width || s.rect.height != was.rect.height) {
        if (placed) SDL_SetWindowSize(win, s.rect.width, s.rect.height);
        shown->copyAll = true;
    }
    // Moves not yet repeated were told at the old place.
    if ((s.rect.x != was.rect.x || s.rect.y != was.rect.y) && !moves_.empty()) shown->copyAll = true;
    if (s.title != was.title) {
        SDL_SetWindowTitle(win, s.title.c_str());
        x11SetTitle(win, s.title);
    }
    if (s.icon != was.icon && s.icon) setWindowIcon(win, s.icon, s.iconWidth, s.iconHeight);
    if (s.decorated != was.decorated) SDL_SetWindowBordered(win, s.decorated ? SDL_TRUE : SDL_FALSE);
    if (s.resizable != was.resizable) SDL_SetWindowResizable(win, s.resizable ? SDL_TRUE : SDL_FALSE);
    if (s.owner != was.owner)
        if (ShownWindow* owner = find(s.owner)) SDL_SetWindowModalFor(win, owner->window);
}

// The window is hidden and kept for the next surface of its kind: a dialog opened again then
// costs a map rather than a new window, its pixels and their shared memory.
void SdlDisplay::removeSurface(uint32_t id) {
    for (auto it = shown_.begin(); it != shown_.end(); ++it) {
        if (it->surface.id != id) continue;
        if (!withdrawWindow(it->window)) SDL_HideWindow(it->window);
        if (it->surface.maximized || it->surface.minimized || spare_.size() >= kSpareWindows) {
            destroy(*it);
        } else {
            spare_.push_back(*it);
        }
        shown_.erase(it);
        return;
    }
}

// SDL raises only a window whose showing it has heard of: just shown, an X window has not been.
// The windows that belong to it stay above it.
void SdlDisplay::activateSurface(uint32_t id) {
    ShownWindow* s = find(id);
    if (!s || s->surface.popup) return;
    if (!activateWindow(s->window) && (SDL_GetWindowFlags(s->window) & SDL_WINDOW_SHOWN)) SDL_RaiseWindow(s->window);
    for (ShownWindow& above : shown_)
        if (ownedBy(above, id)) keepAbove(above.window);
}

void SdlDisplay::showState(SDL_Window* win, const Surface& s, const Surface& was) {
    if (s.minimized) {
        SDL_MinimizeWindow(win);
        return;
    }
    if (was.minimized) SDL_RestoreWindow(win);
    if (x11SetMaximized(win, s.maximized)) return;
    if (s.maximized)
        SDL_MaximizeWindow(win);
    else if (was.maximized)
        SDL_RestoreWindow(win);
}

void SdlDisplay::setWindowIcon(SDL_Window* win, const uint32_t* argb, int w, int h) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), w, h, 32, w * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(win, icon);  // copies the pixels
    SDL_FreeSurface(icon);
}

// SDL's own showing waits until the window manager has shown it, several milliseconds.
void SdlDisplay::show(SDL_Window* win, const Surface& s) {
    if (!mapWindow(win, !s.popup)) SDL_ShowWindow(win);
}

// Moving waits for the desktop to answer several times over: not for a window already there
// (a dialog opened again where it was).
void SdlDisplay::moveTo(SDL_Window* win, int x, int y) {
    int nowX = 0, nowY = 0;
    SDL_GetWindowPosition(win, &nowX, &nowY);
    if (nowX != x || nowY != y) SDL_SetWindowPosition(win, x, y);
}

// A new desktop window, told everything before it is mapped, so that the window manager
// places and decorates it as what it is from the start.
void SdlDisplay::create(const Surface& s) {
    if (reuse(s)) return;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (s.popup)
        flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
    else if (!s.decorated)
        flags |= SDL_WINDOW_BORDERLESS;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // A Wayland desktop gives a maximised window its size only once it is shown; one made
    // maximised at the size of the screen would show a picture that does not fit it.
    const bool wayland = onWayland();
    if (s.maximized && !wayland) flags |= SDL_WINDOW_MAXIMIZED;
    SDL_Window* win = SDL_CreateWindow(s.title.c_str(), originX_ + s.rect.x, originY_ + s.rect.y,
                                       std::max(1, s.rect.width), std::max(1, s.rect.height), flags);
    if (!win) {
        SDL_Log("cannot open a window for \"%s\": %s", s.title.c_str(), SDL_GetError());
        return;
    }
    if (s.icon) setWindowIcon(win, s.icon, s.iconWidth, s.iconHeight);
    if (!s.popup) markDialog(win, s.dialog);
    if (ShownWindow* owner = find(s.owner); owner && !s.popup) {
        SDL_SetWindowModalFor(win, owner->window);
        if (s.modal) markModal(win);
    }
    ShownWindow shown;
    shown.window = win;
    shown.surface = s;
    shown_.push_back(shown);
    show(win, s);
    if (s.maximized && wayland) SDL_MaximizeWindow(win);
    if (s.minimized) SDL_MinimizeWindow(win);
    startTextInput();
}

// A spare window of the same kind takes the surface, told everything before it is shown again.
bool SdlDisplay::reuse(const Surface& s) {
    if (s.maximized || s.minimized) return false;
    for (auto it = spare_.begin(); it != spare_.end(); ++it) {
        const Surface& was = it->surface;
        if (was.popup != s.popup || was.decorated != s.decorated || was.resizable != s.resizable) continue;
        ShownWindow shown = *it;
        spare_.erase(it);
        SDL_Window* win = shown.window;
        SDL_SetWindowTitle(win, s.title.c_str());
        x11SetTitle(win, s.title);
        if (s.icon && s.icon != was.icon) setWindowIcon(win, s.icon, s.iconWidth, s.iconHeight);
        if (s.rect.width != was.rect.width || s.rect.height != was.rect.height)
            SDL_SetWindowSize(win, std::max(1, s.rect.width), std::max(1, s.rect.height));
        if (!placeHiddenWindow(win, originX_ + s.rect.x, originY_ + s.rect.y))
            moveTo(win, originX_ + s.rect.x, originY_ + s.rect.y);
        if (!s.popup) markDialog(win, s.dialog);
        if (ShownWindow* owner = find(s.owner); owner && !s.popup) {
            SDL_SetWindowModalFor(win, owner->window);
            if (s.modal) markModal(win);
        }
        shown.surface = s;
        shown.copyAll = true;
        shown_.push_back(shown);
        show(win, s);
        return true;
    }
    return false;
}

void SdlDisplay::destroy(ShownWindow& s) {
    destroyPicture(s.picture);
    s.picture = nullptr;
    SDL_DestroyWindow(s.window);
}

bool SdlDisplay::ownedBy(const ShownWindow& s, uint32_t owner) {
    const ShownWindow* w = &s;
    for (size_t hops = 0; w && hops < shown_.size(); ++hops) {
        if (w->surface.owner == owner) return true;
        w = find(w->surface.owner);
    }
    return false;
}

ShownWindow* SdlDisplay::find(uint32_t id) {
    if (!id) return nullptr;
    for (ShownWindow& s : shown_)
        if (s.surface.id == id) return &s;
    return nullptr;
}

ShownWindow* SdlDisplay::fromSdl(Uint32 windowId) {
    for (ShownWindow& s : shown_)
        if (SDL_GetWindowID(s.window) == windowId) return &s;
    return nullptr;
}

}  // namespace pm
