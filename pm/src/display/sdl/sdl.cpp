// sdl.cpp - the desktop window, through SDL2; the only file that knows SDL.
#include "display/sdl/sdl.h"

#include "display/sdl/heldkeys.h"

#include "display/framebuffer.h"
#include "display/sdl/x11.h"
#include "base/utf8.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <set>
#include <vector>

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pm {

namespace {

// Whether SDL speaks to a Wayland desktop rather than to an X server.
bool onWayland() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "wayland") == 0;
}

constexpr int kOpenTimeoutSeconds = 10;
constexpr int kMaxScale = 8;
constexpr size_t kSpareWindows = 4;

unsigned modsOf(Uint16 sdlMods) {
    unsigned m = 0;
    if (sdlMods & KMOD_SHIFT) m |= ModShift;
    if (sdlMods & KMOD_CTRL) m |= ModCtrl;
    if (sdlMods & KMOD_ALT) m |= ModAlt;
    return m;
}

// Keys that are not characters. With Num Lock off the keypad moves the cursor.
Key keyOf(SDL_Keycode sym, Uint16 sdlMods) {
    switch (sym) {
    case SDLK_RETURN: return KeyReturn;
    case SDLK_KP_ENTER: return KeyKpEnter;
    case SDLK_ESCAPE: return KeyEscape;
    case SDLK_TAB: return KeyTab;
    case SDLK_BACKSPACE: return KeyBackSpace;
    case SDLK_DELETE: return KeyDelete;
    case SDLK_INSERT: return KeyInsert;
    case SDLK_HOME: return KeyHome;
    case SDLK_END: return KeyEnd;
    case SDLK_PAGEUP: return KeyPageUp;
    case SDLK_PAGEDOWN: return KeyPageDown;
    case SDLK_LEFT: return KeyLeft;
    case SDLK_RIGHT: return KeyRight;
    case SDLK_UP: return KeyUp;
    case SDLK_DOWN: return KeyDown;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return KeyShift;
    case SDLK_LCTRL: case SDLK_RCTRL: return KeyCtrl;
    case SDLK_LALT: case SDLK_RALT: return KeyAlt;
    case SDLK_F1: return KeyF1;
    case SDLK_F2: return KeyF2;
    case SDLK_F3: return KeyF3;
    case SDLK_F4: return KeyF4;
    case SDLK_F5: return KeyF5;
    case SDLK_F6: return KeyF6;
    case SDLK_F7: return KeyF7;
    case SDLK_F8: return KeyF8;
    case SDLK_F9: return KeyF9;
    case SDLK_F10: return KeyF10;
    case SDLK_F11: return KeyF11;
    case SDLK_F12: return KeyF12;
    default: break;
    }
    if (sdlMods & KMOD_NUM) return KeyNone;
    switch (sym) {
    case SDLK_KP_0: return KeyInsert;
    case SDLK_KP_1: return KeyEnd;
    case SDLK_KP_2: return KeyDown;
    case SDLK_KP_3: return KeyPageDown;
    case SDLK_KP_4: return KeyLeft;
    case SDLK_KP_6: return KeyRight;
    case SDLK_KP_7: return KeyHome;
    case SDLK_KP_8: return KeyUp;
    case SDLK_KP_9: return KeyPageUp;
    case SDLK_KP_PERIOD: return KeyDelete;
    default: return KeyNone;
    }
}

// A modifier key's own event does not count that modifier as held, whether it goes down or up.
unsigned ownModifier(Key key) {
    switch (key) {
    case KeyShift: return ModShift;
    case KeyCtrl: return ModCtrl;
    case KeyAlt: return ModAlt;
    default: return 0;
    }
}

bool isCharacterKey(SDL_Keycode sym) {
    return sym >= ' ' && sym != SDLK_DELETE && !(sym & SDLK_SCANCODE_MASK);
}

// What a character key gives with Shift, when ctrl or alt is held too and the desktop does not say.
uint32_t shifted(uint32_t ch) {
    static const char kUnshifted[] = "`1234567890-=[]\\;',./";
    static const char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 'A';
    if (ch != 0 && ch < 0x80)
        if (const char* p = std::strchr(kUnshifted, int(ch))) return uint32_t(kShifted[p - kUnshifted]);
    return ch;
}

InputEvent keyEvent(InputEvent::Type type, Key key, uint32_t ch, unsigned mods) {
    InputEvent ev;
    ev.type = type;
    ev.key = key;
    ev.ch = ch;
    ev.mods = mods;
    return ev;
}

// One desktop window and the part of the framebuffer it shows.
struct ShownWindow {
    SDL_Window* window = nullptr;
    Surface surface;       // in the virtual desktop: id 0, the whole framebuffer
    bool copyAll = true;   // its whole picture is to be copied at the next present
    XPicture* picture = nullptr;  // its pixels for an X server; else SDL's window surface
    bool sdlSurface = false;      // the X server has no picture of ours for it
};

// Where a window's pixels are kept for the desktop to show.
struct Canvas {
    uint8_t* pixels = nullptr;
    int pitch = 0, width = 0, height = 0;
    Uint32 format = SDL_PIXELFORMAT_RGB888;
    uint8_t* row(int x, int y) const { return pixels + size_t(y) * size_t(pitch) + size_t(x) * 4; }
};

// Narrows the rows of at to those where the framebuffer (at fx, fy) differs from what the window
// shows; false when none does. A repaint often draws again what was there (a window disabled
// behind a dialog), and then neither the copy nor the trip to the server is needed.
bool changedRows(const Framebuffer& fb, int fx, int fy, const Canvas& to, SDL_Rect* at) {
    if (to.format != SDL_PIXELFORMAT_RGB888) return true;
    const size_t bytes = size_t(at->w) * 4;
    auto same = [&](int y) {
        return std::memcmp(to.row(at->x, at->y + y), fb.pixels() + size_t(fy + y) * size_t(fb.width()) + size_t(fx),
                           bytes) == 0;
    };
    int first = 0, last = at->h - 1;
    while (first <= last && same(first)) ++first;
    if (first > last) return false;
    while (last > first && same(last)) --last;
    at->y += first;
    at->h = last - first + 1;
    return true;
}

void copyPixels(const Framebuffer& fb, int fx, int fy, const Canvas& to, const SDL_Rect& at) {
    const uint32_t* from = fb.pixels() + size_t(fy) * size_t(fb.width()) + size_t(fx);
    if (to.format == SDL_PIXELFORMAT_RGB888) {
        uint8_t* dst = to.row(at.x, at.y);
        for (int y = 0; y < at.h; ++y)
            std::memcpy(dst + size_t(y) * size_t(to.pitch), from + size_t(y) * size_t(fb.width()), size_t(at.w) * 4);
        return;
    }
    const int bytesPerPixel = SDL_BYTESPERPIXEL(to.format);
    uint8_t* dst = to.pixels + size_t(at.y) * size_t(to.pitch) + size_t(at.x) * size_t(bytesPerPixel);
    SDL_ConvertPixels(at.w, at.h, SDL_PIXELFORMAT_RGB888, from, fb.width() * 4, to.format, dst, to.pitch);
}

class SdlDisplay : public Display {
public:
    // integrated: one desktop window per surface, the framebuffer being the usable area that
    // starts at (originX, originY) of the desktop. Otherwise window is the one desktop window.
    SdlDisplay(SDL_Window* window, bool integrated, int originX, int originY, int w, int h, int scale)
        : integrated_(integrated), originX_(originX), originY_(originY), scale_(scale), fb_(w, h) {
        if (window) {
            ShownWindow one;
            one.window = window;
            one.surface.rect = PixelRect{0, 0, w, h};
            shown_.push_back(one);
        }
    }

    ~SdlDisplay() override {
        for (ShownWindow& s : shown_) destroy(s);
        for (ShownWindow& s : spare_) destroy(s);
        SDL_Quit();
    }

    int width() const override { return fb_.width(); }
    int height() const override { return fb_.height(); }
    uint32_t* pixels() override { return fb_.pixels(); }
    int scale() const override { return scale_; }
    bool integrated() const override { return integrated_; }

    // Each window gets the parts of the damage that it shows, copied straight into its own pixels
    // and sent to the desktop as they are: no rendering library in between.
    void present(const std::vector<PixelRect>& damaged) override {
        for (ShownWindow& s : shown_) {
            Canvas target;
            if (!canvasOf(s, &target)) continue;
            const PixelRect& r = s.surface.rect;
            const SDL_Rect whole{0, 0, std::min(r.width, target.width), std::min(r.height, target.height)};
            std::vector<SDL_Rect> rects;
            if (s.copyAll) {
                rects.push_back(whole);
            } else {
                for (const PixelRect& d : damaged) {
                    SDL_Rect local{d.x - r.x, d.y - r.y, d.width, d.height}, cut;
                    if (SDL_IntersectRect(&local, &whole, &cut)) rects.push_back(cut);
                }
                leaveOutCovered(s, &rects);
            }
            if (rects.empty()) continue;
            const SDL_Rect inFramebuffer{-r.x, -r.y, fb_.width(), fb_.height()};
            std::vector<SDL_Rect> sent;
            for (const SDL_Rect& at : rects) {
                SDL_Rect cut;
                if (!SDL_IntersectRect(&at, &inFramebuffer, &cut)) continue;
                if (!s.copyAll && !changedRows(fb_, cut.x + r.x, cut.y + r.y, target, &cut)) continue;
                if (sent.empty()) willChange(s);
                copyPixels(fb_, cut.x + r.x, cut.y + r.y, target, cut);
                sent.push_back(cut);
            }
            doneChanging(s);
            send(s, sent);
            s.copyAll = false;
        }
    }

    bool waitEvent(InputEvent& ev) override {
        while (out_.empty()) {
            SDL_Event e;
            if (!SDL_WaitEvent(&e)) return false;
            translate(e);
        }
        ev = out_.front();
        out_.pop_front();
        return true;
    }

    bool pollEvent(InputEvent& ev) override {
        SDL_Event e;
        while (out_.empty() && SDL_PollEvent(&e)) translate(e);
        if (out_.empty()) return false;
        ev = out_.front();
        out_.pop_front();
        return true;
    }

    // In the virtual desktop, the one window's; integrated windows take their surfaces' own.
    void setTitle(const std::string& utf8) override {
        if (!integrated_ && !shown_.empty()) SDL_SetWindowTitle(shown_[0].window, utf8.c_str());
    }

    void setIcon(const uint32_t* argb, int w, int h) override {
        if (!integrated_ && !shown_.empty()) setWindowIcon(shown_[0].window, argb, w, h);
    }

    void showSurface(const Surface& s) override {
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
        if (s.title != was.title) SDL_SetWindowTitle(win, s.title.c_str());
        if (s.icon != was.icon && s.icon) setWindowIcon(win, s.icon, s.iconWidth, s.iconHeight);
        if (s.decorated != was.decorated) SDL_SetWindowBordered(win, s.decorated ? SDL_TRUE : SDL_FALSE);
        if (s.resizable != was.resizable) SDL_SetWindowResizable(win, s.resizable ? SDL_TRUE : SDL_FALSE);
        if (s.owner != was.owner)
            if (ShownWindow* owner = find(s.owner)) SDL_SetWindowModalFor(win, owner->window);
    }

    // The window is hidden and kept for the next surface of its kind: a dialog opened again then
    // costs a map rather than a new window, its pixels and their shared memory.
    void removeSurface(uint32_t id) override {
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
    void activateSurface(uint32_t id) override {
        ShownWindow* s = find(id);
        if (!s || s->surface.popup) return;
        if (!activateWindow(s->window) && (SDL_GetWindowFlags(s->window) & SDL_WINDOW_SHOWN))
            SDL_RaiseWindow(s->window);
        for (ShownWindow& above : shown_)
            if (ownedBy(above, id)) keepAbove(above.window);
    }

    std::string clipboardText() override {
        char* text = SDL_GetClipboardText();
        std::string s = text ? text : "";
        SDL_free(text);
        return s;
    }

    void setClipboardText(const std::string& utf8) override { SDL_SetClipboardText(utf8.c_str()); }

    std::string primarySelectionText() override {
        char* text = SDL_GetPrimarySelectionText();
        std::string result = text ? text : "";
        SDL_free(text);
        return result;
    }
    void setPrimarySelectionText(const std::string& utf8) override { SDL_SetPrimarySelectionText(utf8.c_str()); }

private:
    // Typed characters come through the desktop's text input. On Wayland it can be started only
    // once there is a window (SDL crashes otherwise), so each new window makes sure of it.
    static void startTextInput() {
        if (!SDL_IsTextInputActive()) SDL_StartTextInput();
    }

    static void showState(SDL_Window* win, const Surface& s, const Surface& was) {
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

    static void setWindowIcon(SDL_Window* win, const uint32_t* argb, int w, int h) {
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), w, h, 32, w * 4,
                                                               SDL_PIXELFORMAT_ARGB8888);
        if (!icon) return;
        SDL_SetWindowIcon(win, icon);  // copies the pixels
        SDL_FreeSurface(icon);
    }

    // SDL's own showing waits until the window manager has shown it, several milliseconds.
    static void show(SDL_Window* win, const Surface& s) {
        if (!mapWindow(win, !s.popup)) SDL_ShowWindow(win);
    }

    // Moving waits for the desktop to answer several times over: not for a window already there
    // (a dialog opened again where it was).
    static void moveTo(SDL_Window* win, int x, int y) {
        int nowX = 0, nowY = 0;
        SDL_GetWindowPosition(win, &nowX, &nowY);
        if (nowX != x || nowY != y) SDL_SetWindowPosition(win, x, y);
    }

    // A new desktop window, told everything before it is mapped, so that the window manager
    // places and decorates it as what it is from the start.
    void create(const Surface& s) {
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
    bool reuse(const Surface& s) {
        if (s.maximized || s.minimized) return false;
        for (auto it = spare_.begin(); it != spare_.end(); ++it) {
            const Surface& was = it->surface;
            if (was.popup != s.popup || was.decorated != s.decorated || was.resizable != s.resizable) continue;
            ShownWindow shown = *it;
            spare_.erase(it);
            SDL_Window* win = shown.window;
            SDL_SetWindowTitle(win, s.title.c_str());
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

    // The window's pixels: a picture of ours on an X server, made again when the window's size
    // changed, else SDL's window surface (a new one after a resize).
    bool canvasOf(ShownWindow& s, Canvas* canvas) {
        if (!s.sdlSurface) {
            int w = 0, h = 0;
            SDL_GetWindowSize(s.window, &w, &h);
            if (!s.picture || pictureWidth(s.picture) != w || pictureHeight(s.picture) != h) {
                destroyPicture(s.picture);
                s.picture = createPicture(s.window, w, h);
                s.sdlSurface = !s.picture;
                s.copyAll = true;
            }
            if (s.picture) {
                *canvas = Canvas{picturePixels(s.picture), picturePitch(s.picture), w, h, SDL_PIXELFORMAT_RGB888};
                return true;
            }
        }
        SDL_Surface* surface = SDL_GetWindowSurface(s.window);
        if (!surface) return false;
        *canvas = Canvas{static_cast<uint8_t*>(surface->pixels), surface->pitch, surface->w, surface->h,
                         surface->format->format};
        return true;
    }

    void willChange(ShownWindow& s) {
        if (s.picture) {
            pictureWillChange(s.picture);
            return;
        }
        SDL_Surface* surface = SDL_GetWindowSurface(s.window);
        if (surface && SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    }

    void doneChanging(ShownWindow& s) {
        if (s.picture) return;
        SDL_Surface* surface = SDL_GetWindowSurface(s.window);
        if (surface && SDL_MUSTLOCK(surface) && surface->locked) SDL_UnlockSurface(surface);
    }

    static void send(ShownWindow& s, const std::vector<SDL_Rect>& rects) {
        if (rects.empty()) return;
        if (!s.picture) {
            SDL_UpdateWindowSurfaceRects(s.window, rects.data(), int(rects.size()));
            return;
        }
        std::vector<XPictureRect> xRects;
        for (const SDL_Rect& r : rects) xRects.push_back(XPictureRect{r.x, r.y, r.w, r.h});
        sendPicture(s.picture, xRects.data(), int(xRects.size()));
    }

    // The picture that the window already has, sent again (the desktop lost what it showed).
    void sendAgain(ShownWindow& s) {
        if (!s.picture) {
            SDL_UpdateWindowSurface(s.window);
            return;
        }
        send(s, {SDL_Rect{0, 0, pictureWidth(s.picture), pictureHeight(s.picture)}});
    }

    static void destroy(ShownWindow& s) {
        destroyPicture(s.picture);
        s.picture = nullptr;
        SDL_DestroyWindow(s.window);
    }

    // A window that another one belongs to (a dialog's owner, a menu's) lies below it: there the
    // framebuffer holds the other's picture, which this window would never show.
    void leaveOutCovered(const ShownWindow& below, std::vector<SDL_Rect>* rects) {
        for (const ShownWindow& above : shown_) {
            if (&above == &below || !ownedBy(above, below.surface.id)) continue;
            const PixelRect& a = above.surface.drawn.width > 0 ? above.surface.drawn : above.surface.rect;
            const SDL_Rect cover{a.x - below.surface.rect.x, a.y - below.surface.rect.y, a.width, a.height};
            std::vector<SDL_Rect> left;
            for (const SDL_Rect& r : *rects) pushOutside(r, cover, &left);
            rects->swap(left);
        }
    }

    bool ownedBy(const ShownWindow& s, uint32_t owner) {
        const ShownWindow* w = &s;
        for (size_t hops = 0; w && hops < shown_.size(); ++hops) {
            if (w->surface.owner == owner) return true;
            w = find(w->surface.owner);
        }
        return false;
    }

    // The parts of r outside cut: at most four bands around their intersection.
    static void pushOutside(const SDL_Rect& r, const SDL_Rect& cut, std::vector<SDL_Rect>* out) {
        SDL_Rect i;
        if (!SDL_IntersectRect(&r, &cut, &i)) {
            out->push_back(r);
            return;
        }
        if (i.y > r.y) out->push_back(SDL_Rect{r.x, r.y, r.w, i.y - r.y});
        if (i.y + i.h < r.y + r.h) out->push_back(SDL_Rect{r.x, i.y + i.h, r.w, r.y + r.h - (i.y + i.h)});
        if (i.x > r.x) out->push_back(SDL_Rect{r.x, i.y, i.x - r.x, i.h});
        if (i.x + i.w < r.x + r.w) out->push_back(SDL_Rect{i.x + i.w, i.y, r.x + r.w - (i.x + i.w), i.h});
    }

    ShownWindow* find(uint32_t id) {
        if (!id) return nullptr;
        for (ShownWindow& s : shown_)
            if (s.surface.id == id) return &s;
        return nullptr;
    }

    ShownWindow* fromSdl(Uint32 windowId) {
        for (ShownWindow& s : shown_)
            if (SDL_GetWindowID(s.window) == windowId) return &s;
        return nullptr;
    }

    // The event at the front of SDL's queue, taken only when it has the given type.
    bool takeNext(Uint32 type, SDL_Event* e) {
        if (SDL_PeepEvents(e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 || e->type != type)
            return false;
        return SDL_PeepEvents(e, 1, SDL_GETEVENT, type, type) == 1;
    }

    // Mouse positions come in window units. An integrated window shows its surface at its own
    // size; the one window of the virtual desktop may differ from the framebuffer in size (a
    // scaling desktop, or a resize not yet handled).
    void toFramebuffer(Uint32 windowId, int wx, int wy, InputEvent* ev) {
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

    void typed(const char* utf8) {
        std::vector<uint32_t> cps;
        if (!decodeUtf8(utf8, &cps)) return;
        for (uint32_t cp : cps) {
            Key key = cp == ' ' ? KeySpace : KeyChar;
            out_.push_back(keyEvent(InputEvent::KeyPress, key, cp, 0));
            out_.push_back(keyEvent(InputEvent::KeyRelease, key, cp, 0));
        }
    }

    // Each key press must reach the program once. A character key without ctrl or alt takes its
    // character from the text event that SDL queues right behind it, so that the keyboard layout,
    // dead keys and non-ASCII letters work; with ctrl or alt the key itself gives the character
    // and a text event behind it is dropped. Text that comes on its own (an input method, the
    // keypad with Num Lock) is typed as characters.
    //
    // The right Alt key is AltGr on many layouts: when the text it gives with a key is another
    // character than the key's own (AltGr+Q typing "@"), that character is typed, without Alt.
    void keyDown(const SDL_KeyboardEvent& k) {
        const SDL_Keycode sym = k.keysym.sym;
        if (heldBeforeStart_.count(sym)) return;  // its repeats are not presses of ours
        unsigned mods = modsOf(k.keysym.mod);
        if (isCharacterKey(sym)) {
            SDL_Event text;
            std::vector<uint32_t> cps;
            const bool hasText = takeNext(SDL_TEXTINPUT, &text) && decodeUtf8(text.text.text, &cps) && !cps.empty();
            const uint32_t own = (mods & ModShift) ? shifted(uint32_t(sym)) : uint32_t(sym);
            const bool altGr = (k.keysym.mod & (KMOD_RALT | KMOD_MODE)) && !(k.keysym.mod & (KMOD_LALT | KMOD_CTRL));
            if (altGr && hasText && foldCase(cps[0]) != foldCase(own)) {
                mods &= ~ModAlt;
            } else if (mods & (ModCtrl | ModAlt)) {
                cps.assign(1, own);
            } else if (!hasText) {
                return;  // still composing (a dead key, an input method): its text comes on its own
            }
            downChar_[k.keysym.scancode] = cps[0];
            out_.push_back(keyEvent(InputEvent::KeyPress, cps[0] == ' ' ? KeySpace : KeyChar, cps[0], mods));
            for (size_t i = 1; i < cps.size(); ++i) {
                out_.push_back(keyEvent(InputEvent::KeyPress, KeyChar, cps[i], 0));
                out_.push_back(keyEvent(InputEvent::KeyRelease, KeyChar, cps[i], 0));
            }
            return;
        }
        Key key = keyOf(sym, k.keysym.mod);
        if (key != KeyNone) out_.push_back(keyEvent(InputEvent::KeyPress, key, 0, mods & ~ownModifier(key)));
    }

    static uint32_t foldCase(uint32_t ch) { return ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch; }

    void keyUp(const SDL_KeyboardEvent& k) {
        const SDL_Keycode sym = k.keysym.sym;
        if (heldBeforeStart_.erase(sym)) return;  // let go at last: from now on it is a key like any
        unsigned mods = modsOf(k.keysym.mod);
        if (isCharacterKey(sym)) {
            uint32_t& ch = downChar_[k.keysym.scancode];
            if (ch) out_.push_back(keyEvent(InputEvent::KeyRelease, ch == ' ' ? KeySpace : KeyChar, ch, mods));
            ch = 0;
            return;
        }
        Key key = keyOf(sym, k.keysym.mod);
        if (key != KeyNone) out_.push_back(keyEvent(InputEvent::KeyRelease, key, 0, mods & ~ownModifier(key)));
    }

    void button(const SDL_MouseButtonEvent& b) {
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

    void motion(SDL_MouseMotionEvent m) {
        // Only the latest of a run of motions matters; a drag would otherwise lag behind.
        SDL_Event later;
        while (takeNext(SDL_MOUSEMOTION, &later)) m = later.motion;
        InputEvent ev;
        ev.type = InputEvent::MouseMove;
        toFramebuffer(m.windowID, m.x, m.y, &ev);
        out_.push_back(ev);
    }

    void wheel(const SDL_MouseWheelEvent& w) {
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
        ev.mods = ((mod & KMOD_SHIFT) ? ModShift : 0u) | ((mod & KMOD_CTRL) ? ModCtrl : 0u) | ((mod & KMOD_ALT) ? ModAlt : 0u);
        out_.push_back(ev);
    }

    void sizeChanged(int w, int h) {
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
    void surfaceMoved(ShownWindow* s) {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(s->window, &x, &y);
        SDL_GetWindowSize(s->window, &w, &h);
        const PixelRect now{x - originX_, y - originY_, w, h};
        PixelRect& was = s->surface.rect;
        if (now.x == was.x && now.y == was.y && now.width == was.width && now.height == was.height) return;
        if (now.width != was.width || now.height != was.height) s->copyAll = true;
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
    void stateChanged(ShownWindow* s) {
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

    void windowEvent(const SDL_WindowEvent& e) {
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
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            ev.type = InputEvent::Activate;
            out_.push_back(ev);
            break;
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

    void translate(const SDL_Event& e) {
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
        default: break;
        }
    }

    const bool integrated_;
    const int originX_, originY_;  // where the framebuffer's top-left lies on the desktop
    const int scale_;
    Framebuffer fb_;
    std::vector<ShownWindow> shown_;
    std::vector<ShownWindow> spare_;  // hidden, for the next surface of their kind
    std::deque<InputEvent> out_;
    uint32_t downChar_[SDL_NUM_SCANCODES] = {};  // the character each held key gave
    std::set<SDL_Keycode> heldBeforeStart_;       // keys down on the server before our first window
    bool keysAtStartRead_ = false;
};

// Connecting blocks for good when the desktop accepts the connection but never answers (a
// stopped X server, a far host behind a firewall). Rather than hang, the program then ends with
// the same kind of line that any other failure to open gives.
class OpenWatchdog {
public:
    explicit OpenWatchdog(const std::string& where)
        : thread_([this, where] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!doneChanged_.wait_for(lock, std::chrono::seconds(kOpenTimeoutSeconds), [this] { return done_; })) {
                  std::fprintf(stderr,
                               "%s: cannot open a desktop window: no answer from %s within %d seconds; "
                               "set PM_DISPLAY=headless to run without one\n",
                               program_invocation_short_name, where.c_str(), kOpenTimeoutSeconds);
                  std::_Exit(1);
              }
          }) {}
    ~OpenWatchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        doneChanged_.notify_all();
        thread_.join();
    }
    OpenWatchdog(const OpenWatchdog&) = delete;
    OpenWatchdog& operator=(const OpenWatchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;
    std::thread thread_;  // last, so that it starts after the others exist
};

bool isSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// The desktop's input method composes only the characters of the locale that it is opened in: in
// the C locale "é" but not "€" or "č", which other programs there give. The program takes Unicode
// whatever its locale, so when the environment names no UTF-8 locale, SDL (which opens the input
// method in the locale that the environment names) is shown one while it starts.
class UnicodeInputMethod {
public:
    UnicodeInputMethod() {
        if (environmentIsUtf8()) return;
        if (const char* v = std::getenv("LC_ALL")) saved_ = v;
        setenv("LC_ALL", "C.UTF-8", 1);
        changed_ = true;
    }
    ~UnicodeInputMethod() {
        if (!changed_) return;
        if (saved_)
            setenv("LC_ALL", saved_->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
    UnicodeInputMethod(const UnicodeInputMethod&) = delete;
    UnicodeInputMethod& operator=(const UnicodeInputMethod&) = delete;

private:
    static bool environmentIsUtf8() {
        const std::string was = std::setlocale(LC_CTYPE, nullptr);
        const bool utf8 = std::setlocale(LC_CTYPE, "") && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
        std::setlocale(LC_CTYPE, was.c_str());
        return utf8;
    }

    std::optional<std::string> saved_;
    bool changed_ = false;
};

// A whole factor for a screen of high density, as the desktop asks for it: GDK_SCALE or
// QT_SCALE_FACTOR where set, else the desktop's density (2 at about 192 dpi).
// With no session bus named, the D-Bus library that SDL uses looks for one through the X display,
// where whoever started one first on it has left its address, another user's as likely as ours,
// and starts one otherwise. The user's own bus is the one in XDG_RUNTIME_DIR; without one, SDL
// does without a bus.
void keepToOwnSessionBus() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string bus = runtime && runtime[0] == '/' ? std::string(runtime) + "/bus" : std::string();
    struct stat st;
    const bool own = !bus.empty() && stat(bus.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == geteuid();
    setenv("DBUS_SESSION_BUS_ADDRESS", own ? ("unix:path=" + bus).c_str() : "disabled:", 1);
}

int desktopScale() {
    for (const char* name : {"GDK_SCALE", "QT_SCALE_FACTOR"}) {
        if (!isSet(name)) continue;
        const double f = std::atof(std::getenv(name));
        if (f >= 1) return std::min(kMaxScale, int(f));
    }
    double dpi = x11Dpi();
    float sdlDpi = 0;
    if (!(dpi > 0) && SDL_GetDisplayDPI(0, nullptr, &sdlDpi, nullptr) == 0) dpi = sdlDpi;
    if (!(dpi > 0)) return 1;
    return std::clamp(int(dpi / 96 + 0.25), 1, kMaxScale);
}

}  // namespace

std::unique_ptr<Display> openSdlDisplay(const SdlOptions& options, std::string* error) {
    auto fail = [error](const std::string& why) {
        *error = "cannot open a desktop window: " + why + "; set PM_DISPLAY=headless to run without one";
        return nullptr;
    };
    const bool x11 = isSet("DISPLAY");
    bool wayland = isSet("WAYLAND_DISPLAY");
    if (!x11 && !wayland) return fail("neither DISPLAY nor WAYLAND_DISPLAY is set");
    // A relative Wayland socket lives in XDG_RUNTIME_DIR; without it libwayland would only print
    // a complaint of its own.
    if (wayland && std::getenv("WAYLAND_DISPLAY")[0] != '/' && !isSet("XDG_RUNTIME_DIR")) {
        if (!x11) return fail("WAYLAND_DISPLAY is set but XDG_RUNTIME_DIR is not");
        wayland = false;
    }

    // Only drivers that talk to a desktop: the console ones could wait for a terminal. An
    // SDL_VIDEODRIVER in the environment still wins, for whoever knows better.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
    // Ctrl+C in the terminal should end the program as usual, not ask it to close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's close box is reported once, as a window event, not again as SDL_QUIT.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The framebuffer goes to the desktop as it is: starting OpenGL only to show it would cost more
    // time and memory than all the rest.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");

    const std::string where = x11 ? std::string("DISPLAY=") + std::getenv("DISPLAY")
                                  : std::string("WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY");
    OpenWatchdog watchdog(where);
    if (x11) {
        tolerateVanishedWindows();
        useComposeCache();
        keepToOwnSessionBus();
    }
    {
        UnicodeInputMethod unicode;
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("no desktop answers at " + where + " (" + SDL_GetError() + ")");
    }
    if (!onWayland()) endWhenServerLost();  // SDL sets none, and Xlib's own exits into the destructors
    if (onWayland()) {
        // SDL has no framebuffer of its own for a Wayland window: without a renderer (OpenGL ES
        // it is) a window would stay blank, never shown.
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }
    SDL_Rect usable{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) SDL_GetDisplayBounds(0, &usable);
    const int scale = options.scale ? options.scale : desktopScale();
    if (!options.desktopWidth)
        return std::make_unique<SdlDisplay>(nullptr, true, usable.x, usable.y, usable.w, usable.h, scale);

    // The virtual desktop: one window, never larger than the screen's usable area; one that would
    // be is maximised, so that the window manager fits it with its title bar.
    const bool fits = options.desktopWidth < usable.w && options.desktopHeight < usable.h;
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          std::min(options.desktopWidth, usable.w),
                                          std::min(options.desktopHeight, usable.h),
                                          SDL_WINDOW_RESIZABLE | (fits ? 0 : SDL_WINDOW_MAXIMIZED));
    if (!window) {
        std::string why = SDL_GetError();
        SDL_Quit();
        return fail(why);
    }
    SDL_StartTextInput();
    // The desktop may have given the window another size than asked for.
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    auto display = std::make_unique<SdlDisplay>(window, false, 0, 0, w, h, scale);
    return display;
}

}  // namespace pm

extern "C" __attribute__((visibility("default"))) pm::Display* pmOpenSdlDisplay(const pm::SdlOptions* options,
                                                                                std::string* error) {
    return pm::openSdlDisplay(*options, error).release();
}
