// sdl.cpp - the desktop window, through SDL2; the only file that knows SDL.
#include "display/sdl.h"

#include "display/framebuffer.h"
#include "utf8.h"

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace pm {

namespace {

constexpr int kStartWidth = 1024;
constexpr int kStartHeight = 768;
constexpr int kOpenTimeoutSeconds = 10;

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

class SdlDisplay : public Display {
public:
    SdlDisplay(SDL_Window* window, SDL_Renderer* renderer, int w, int h)
        : window_(window), renderer_(renderer), fb_(w, h) {}

    ~SdlDisplay() override {
        if (texture_) SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    bool createTexture(std::string* why) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     fb_.width(), fb_.height());
        if (!texture_) {
            *why = SDL_GetError();
            return false;
        }
        shown_.assign(size_t(fb_.width()) * size_t(fb_.height()), 0);
        uploadAll_ = true;
        return true;
    }

    int width() const override { return fb_.width(); }
    int height() const override { return fb_.height(); }
    uint32_t* pixels() override { return fb_.pixels(); }

    void present() override {
        if (!texture_) return;
        // Only the band of rows that changed is uploaded; nothing at all when nothing changed.
        const int w = fb_.width(), h = fb_.height();
        const uint32_t* now = fb_.pixels();
        int first = 0, last = h - 1;
        if (!uploadAll_) {
            const size_t rowBytes = size_t(w) * sizeof(uint32_t);
            while (first < h && std::memcmp(now + size_t(first) * w, &shown_[size_t(first) * w], rowBytes) == 0)
                ++first;
            if (first == h) return;
            while (last > first && std::memcmp(now + size_t(last) * w, &shown_[size_t(last) * w], rowBytes) == 0)
                --last;
        }
        uploadAll_ = false;
        SDL_Rect band{0, first, w, last - first + 1};
        SDL_UpdateTexture(texture_, &band, now + size_t(first) * w, w * int(sizeof(uint32_t)));
        std::memcpy(&shown_[size_t(first) * w], now + size_t(first) * w,
                    size_t(band.h) * size_t(w) * sizeof(uint32_t));
        redraw();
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

    void setTitle(const std::string& utf8) override { SDL_SetWindowTitle(window_, utf8.c_str()); }

    void setIcon(const uint32_t* argb, int w, int h) override {
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), w, h, 32,
                                                               w * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!icon) return;
        SDL_SetWindowIcon(window_, icon);  // copies the pixels
        SDL_FreeSurface(icon);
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
    void redraw() {
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    // The event at the front of SDL's queue, taken only when it has the given type.
    bool takeNext(Uint32 type, SDL_Event* e) {
        if (SDL_PeepEvents(e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 || e->type != type)
            return false;
        return SDL_PeepEvents(e, 1, SDL_GETEVENT, type, type) == 1;
    }

    // Mouse positions come in window units; the framebuffer may differ from them in size (a
    // scaling desktop, or a resize not yet handled).
    void toFramebuffer(int wx, int wy, InputEvent* ev) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        ev->x = ww > 0 ? int(int64_t(wx) * fb_.width() / ww) : wx;
        ev->y = wh > 0 ? int(int64_t(wy) * fb_.height() / wh) : wy;
    }

    void typed(const char* utf8) {
        std::vector<uint32_t> cps;
        if (!decodeUtf8(utf8, &cps)) return;
        for (uint32_t cp : cps) {
            Key key = cp == ' ' ? KeySpace : KeyChar;
            out_.push_back(keyEvent(InputEvent::KeyDown, key, cp, 0));
            out_.push_back(keyEvent(InputEvent::KeyUp, key, cp, 0));
        }
    }

    // Each key press must reach the program once. A character key without ctrl or alt takes its
    // character from the text event that SDL queues right behind it, so that the keyboard layout,
    // dead keys and non-ASCII letters work; with ctrl or alt the key itself gives the character
    // and a text event behind it is dropped. Text that comes on its own (an input method, the
    // keypad with Num Lock) is typed as characters.
    void keyDown(const SDL_KeyboardEvent& k) {
        const SDL_Keycode sym = k.keysym.sym;
        unsigned mods = modsOf(k.keysym.mod);
        if (isCharacterKey(sym)) {
            SDL_Event text;
            std::vector<uint32_t> cps;
            if (mods & (ModCtrl | ModAlt)) {
                takeNext(SDL_TEXTINPUT, &text);
                cps.push_back((mods & ModShift) ? shifted(uint32_t(sym)) : uint32_t(sym));
            } else if (!takeNext(SDL_TEXTINPUT, &text) || !decodeUtf8(text.text.text, &cps) || cps.empty()) {
                return;  // still composing (a dead key, an input method): its text comes on its own
            }
            downChar_[k.keysym.scancode] = cps[0];
            out_.push_back(keyEvent(InputEvent::KeyDown, cps[0] == ' ' ? KeySpace : KeyChar, cps[0], mods));
            for (size_t i = 1; i < cps.size(); ++i) {
                out_.push_back(keyEvent(InputEvent::KeyDown, KeyChar, cps[i], 0));
                out_.push_back(keyEvent(InputEvent::KeyUp, KeyChar, cps[i], 0));
            }
            return;
        }
        Key key = keyOf(sym, k.keysym.mod);
        if (key != KeyNone) out_.push_back(keyEvent(InputEvent::KeyDown, key, 0, mods & ~ownModifier(key)));
    }

    void keyUp(const SDL_KeyboardEvent& k) {
        const SDL_Keycode sym = k.keysym.sym;
        unsigned mods = modsOf(k.keysym.mod);
        if (isCharacterKey(sym)) {
            uint32_t& ch = downChar_[k.keysym.scancode];
            if (ch) out_.push_back(keyEvent(InputEvent::KeyUp, ch == ' ' ? KeySpace : KeyChar, ch, mods));
            ch = 0;
            return;
        }
        Key key = keyOf(sym, k.keysym.mod);
        if (key != KeyNone) out_.push_back(keyEvent(InputEvent::KeyUp, key, 0, mods & ~ownModifier(key)));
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
        toFramebuffer(b.x, b.y, &ev);
        out_.push_back(ev);
    }

    void motion(SDL_MouseMotionEvent m) {
        // Only the latest of a run of motions matters; a drag would otherwise lag behind.
        SDL_Event later;
        while (takeNext(SDL_MOUSEMOTION, &later)) m = later.motion;
        InputEvent ev;
        ev.type = InputEvent::MouseMove;
        toFramebuffer(m.x, m.y, &ev);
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
        toFramebuffer(wx, wy, &ev);
        const SDL_Keymod mod = SDL_GetModState();
        ev.mods = ((mod & KMOD_SHIFT) ? ModShift : 0u) | ((mod & KMOD_CTRL) ? ModCtrl : 0u) | ((mod & KMOD_ALT) ? ModAlt : 0u);
        out_.push_back(ev);
    }

    void sizeChanged(int w, int h) {
        if (w <= 0 || h <= 0 || (w == fb_.width() && h == fb_.height())) return;
        fb_.resize(w, h);
        std::string why;
        if (!createTexture(&why)) SDL_Log("cannot resize the window's picture: %s", why.c_str());
        InputEvent ev;
        ev.type = InputEvent::Resize;
        ev.width = w;
        ev.height = h;
        out_.push_back(ev);
    }

    void translate(const SDL_Event& e) {
        switch (e.type) {
        case SDL_KEYDOWN: keyDown(e.key); break;
        case SDL_KEYUP: keyUp(e.key); break;
        case SDL_TEXTINPUT: typed(e.text.text); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: button(e.button); break;
        case SDL_MOUSEMOTION: motion(e.motion); break;
        case SDL_MOUSEWHEEL: wheel(e.wheel); break;
        case SDL_QUIT: out_.push_back(closeRequest()); break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            uploadAll_ = true;
            present();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: sizeChanged(e.window.data1, e.window.data2); break;
            case SDL_WINDOWEVENT_EXPOSED: if (texture_) redraw(); break;
            case SDL_WINDOWEVENT_CLOSE: out_.push_back(closeRequest()); break;
            default: break;
            }
            break;
        default: break;
        }
    }

    static InputEvent closeRequest() {
        InputEvent ev;
        ev.type = InputEvent::CloseRequest;
        return ev;
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    Framebuffer fb_;
    std::vector<uint32_t> shown_;  // what the texture holds
    bool uploadAll_ = true;
    std::deque<InputEvent> out_;
    uint32_t downChar_[SDL_NUM_SCANCODES] = {};  // the character each held key gave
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

}  // namespace

std::unique_ptr<Display> openSdlDisplay(std::string* error) {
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

    const std::string where = x11 ? std::string("DISPLAY=") + std::getenv("DISPLAY")
                                  : std::string("WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY");
    OpenWatchdog watchdog(where);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("no desktop answers at " + where + " (" + SDL_GetError() + ")");
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          kStartWidth, kStartHeight, SDL_WINDOW_RESIZABLE);
    if (!window) {
        std::string why = SDL_GetError();
        SDL_Quit();
        return fail(why);
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_Quit();
        return fail(why);
    }
    // The desktop may have given the window another size than asked for.
    int w = kStartWidth, h = kStartHeight;
    SDL_GetWindowSize(window, &w, &h);
    auto display = std::make_unique<SdlDisplay>(window, renderer, w, h);
    std::string why;
    if (!display->createTexture(&why)) return fail(why);  // the destructor closes SDL
    SDL_StartTextInput();
    return display;
}

}  // namespace pm

extern "C" __attribute__((visibility("default"))) pm::Display* pmOpenSdlDisplay(std::string* error) {
    return pm::openSdlDisplay(error).release();
}
