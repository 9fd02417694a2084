// sdlevents.cpp - the desktop display's event loop: SDL's events turned into the window system's input events.
#include "display/sdl/sdldisplay.h"

#include "display/sdl/heldkeys.h"
#include "display/sdl/x11.h"

#include <chrono>
#include <cstdint>

namespace pm {

bool SdlDisplay::waitEvent(InputEvent& ev) {
    while (out_.empty()) {
        SDL_Event e;
        if (!SDL_WaitEvent(&e)) return false;
        translate(e);
    }
    ev = out_.front();
    out_.pop_front();
    return true;
}

bool SdlDisplay::waitEventFor(InputEvent& ev, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out_.empty()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        SDL_Event e;
        // Not every SDL event is input: the time left is waited for again after one that is not.
        if (left <= 0 || !SDL_WaitEventTimeout(&e, int(left))) {
            ev = InputEvent{};
            return true;
        }
        translate(e);
    }
    ev = out_.front();
    out_.pop_front();
    return true;
}

bool SdlDisplay::pollEvent(InputEvent& ev) {
    SDL_Event e;
    while (out_.empty() && SDL_PollEvent(&e)) translate(e);
    if (out_.empty()) return false;
    ev = out_.front();
    out_.pop_front();
    return true;
}

// The only user event of the display: SDL's queue takes events from any thread.
void SdlDisplay::wake() {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

bool SdlDisplay::mayHaveAccessibilityBus() {
    return shown_.empty() || x11MayHaveAccessibilityBus(shown_.front().window);
}

void SdlDisplay::translate(const SDL_Event& e) {
    // Before the first event of the first window: what was held then was held before us.
    if (!keysAtStartRead_ && !shown_.empty()) {
        heldBeforeStart_ = keysHeldOnServer(shown_.front().window);
        keysAtStartRead_ = true;
    }
    switch (e.type) {
    case SDL_KEYDOWN: keyDown(e.key); break;
    case SDL_KEYUP: keyUp(e.key); break;
    case SDL_TEXTINPUT: typed(e.text.text); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: button(e.button); break;
    case SDL_MOUSEMOTION: motion(e.motion); break;
    case SDL_MOUSEWHEEL: wheel(e.wheel); break;
    case SDL_QUIT: {
        InputEvent ev;
        ev.type = InputEvent::CloseRequest;
        out_.push_back(ev);
        break;
    }
    case SDL_WINDOWEVENT: windowEvent(e.window); break;
    case SDL_USEREVENT: out_.push_back(InputEvent{}); break;
    default: break;
    }
}

// The event at the front of SDL's queue, taken only when it has the given type.
bool SdlDisplay::takeNext(Uint32 type, SDL_Event* e) {
    if (SDL_PeepEvents(e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 || e->type != type) return false;
    return SDL_PeepEvents(e, 1, SDL_GETEVENT, type, type) == 1;
}

// Mouse positions come in window units. An integrated window shows its surface at its own
// size; the one window of the virtual desktop may differ from the framebuffer in size (a
// scaling desktop, or a resize not yet handled).
void SdlDisplay::toFramebuffer(Uint32 windowId, int wx, int wy, InputEvent* ev) {
    ShownWindow* s = fromSdl(windowId);
    if (!s) s = shown_.empty() ? nullptr : &shown_[0];
    if (!s) {
        ev->x = wx;
        ev->y = wy;
        return;
    }
    if (integrated_) {
        ev->surface = s->surface.id;
        ev->x = s->surface.rect.x + wx;
        ev->y = s->surface.rect.y + wy;
        return;
    }
    int ww = 0, wh = 0;
    SDL_GetWindowSize(s->window, &ww, &wh);
    ev->x = ww > 0 ? int(int64_t(wx) * fb_.width() / ww) : wx;
    ev->y = wh > 0 ? int(int64_t(wy) * fb_.height() / wh) : wy;
}

void SdlDisplay::button(const SDL_MouseButtonEvent& b) {
    InputEvent ev;
    ev.type = b.type == SDL_MOUSEBUTTONDOWN ? InputEvent::ButtonDown : InputEvent::ButtonUp;
    switch (b.button) {
    case SDL_BUTTON_LEFT: ev.button = 1; break;
    case SDL_BUTTON_RIGHT: ev.button = 2; break;
    case SDL_BUTTON_MIDDLE: ev.button = 3; break;
    default: return;
    }
    toFramebuffer(b.windowID, b.x, b.y, &ev);
    out_.push_back(ev);
}

void SdlDisplay::motion(SDL_MouseMotionEvent m) {
    // Only the latest of a run of motions matters; a drag would otherwise lag behind.
    SDL_Event later;
    while (takeNext(SDL_MOUSEMOTION, &later)) m = later.motion;
    InputEvent ev;
    ev.type = InputEvent::MouseMove;
    toFramebuffer(m.windowID, m.x, m.y, &ev);
    out_.push_back(ev);
}

void SdlDisplay::wheel(const SDL_MouseWheelEvent& w) {
    InputEvent ev;
    ev.type = InputEvent::Wheel;
    const int flip = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    ev.wheelX = flip * w.x;
    ev.wheelY = flip * w.y;
    if (!ev.wheelX && !ev.wheelY) return;
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    toFramebuffer(w.windowID, wx, wy, &ev);
    const SDL_Keymod mod = SDL_GetModState();
    ev.mods = ((mod & KMOD_SHIFT) ? ModShift : 0u) | ((mod & KMOD_CTRL) ? ModCtrl : 0u) |
              ((mod & KMOD_ALT) ? ModAlt : 0u);
    out_.push_back(ev);
}

void SdlDisplay::sizeChanged(int w, int h) {
    if (w <= 0 || h <= 0 || (w == fb_.width() && h == fb_.height())) return;
    fb_.resize(w, h);
    shown_[0].surface.rect = PixelRect{0, 0, w, h};
    shown_[0].copyAll = true;
    InputEvent ev;
    ev.type = InputEvent::Resize;
    ev.width = w;
    ev.height = h;
    out_.push_back(ev);
}

// The window manager moved or sized an integrated window: the window system follows.
void SdlDisplay::surfaceMoved(ShownWindow* s) {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(s->window, &x, &y);
    SDL_GetWindowSize(s->window, &w, &h);
    const PixelRect now{x - originX_, y - originY_, w, h};
    PixelRect& was = s->surface.rect;
    if (now.x == was.x && now.y == was.y && now.width == was.width && now.height == was.height) return;
    // Moves not yet repeated were told at the old place.
    if (now.width != was.width || now.height != was.height || !moves_.empty()) s->copyAll = true;
    was = now;
    InputEvent ev;
    ev.type = InputEvent::SurfaceMoved;
    ev.surface = s->surface.id;
    ev.x = now.x;
    ev.y = now.y;
    ev.width = now.width;
    ev.height = now.height;
    out_.push_back(ev);
}

// The window manager maximised, minimised or restored an integrated window: the window
// system follows, once for each change.
void SdlDisplay::stateChanged(ShownWindow* s) {
    bool maximized = false, minimized = false;
    if (!x11WindowState(s->window, &maximized, &minimized)) {
        const Uint32 flags = SDL_GetWindowFlags(s->window);
        maximized = flags & SDL_WINDOW_MAXIMIZED;
        minimized = flags & SDL_WINDOW_MINIMIZED;
    }
    maximized = maximized && !minimized;
    Surface& shown = s->surface;
    if (maximized == shown.maximized && minimized == shown.minimized) return;
    shown.maximized = maximized;
    shown.minimized = minimized;
    InputEvent ev;
    ev.type = InputEvent::SurfaceState;
    ev.surface = shown.id;
    ev.maximized = maximized;
    ev.minimized = minimized;
    out_.push_back(ev);
}

void SdlDisplay::windowEvent(const SDL_WindowEvent& e) {
    ShownWindow* s = fromSdl(e.windowID);
    if (!s) return;
    InputEvent ev;
    ev.surface = s->surface.id;
    switch (e.event) {
    case SDL_WINDOWEVENT_MOVED:
        if (integrated_) surfaceMoved(s);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (integrated_) {
            stateChanged(s);  // a change that SDL's own account missed comes with no event
            surfaceMoved(s);
        } else {
            sizeChanged(e.data1, e.data2);
        }
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        if (integrated_) stateChanged(s);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // The window's own pixels still hold the picture, unless it is yet to be copied.
        if (s->copyAll)
            present({});
        else
            sendAgain(*s);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        ev.type = InputEvent::CloseRequest;
        out_.push_back(ev);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
        // SDL presses the modifiers held as the keyboard comes once more in this window: the Alt
        // of an Alt+Tab, or of the letter that answered a box that has gone. They were pressed
        // elsewhere, and run nothing here: let go, Alt would open the menu bar.
        const Uint8* down = SDL_GetKeyboardState(nullptr);
        for (SDL_Scancode sc : {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL,
                                SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT})
            if (down[sc]) heldBeforeStart_.insert(SDL_GetKeyFromScancode(sc));
        ev.type = InputEvent::Activate;
        out_.push_back(ev);
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Between integrated windows the next one's gain follows; only the one desktop window
        // of the virtual desktop losing it means that another program has the keyboard.
        if (!integrated_) {
            ev.type = InputEvent::Deactivate;
            out_.push_back(ev);
        }
        break;
    default: break;
    }
}

}  // namespace pm
