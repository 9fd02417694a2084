// sdldisplay.h - the desktop display's class, shared by the files of the module that make it up.
#ifndef PM_DISPLAY_SDL_SDLDISPLAY_H
#define PM_DISPLAY_SDL_SDLDISPLAY_H

#include "display/display.h"
#include "display/framebuffer.h"
#include "display/sdl/x11.h"

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

namespace pm {

// Whether SDL speaks to a Wayland desktop rather than to an X server.
bool onWayland();

// One desktop window and the part of the framebuffer it shows.
struct ShownWindow {
    SDL_Window* window = nullptr;
    Surface surface;              // in the virtual desktop: id 0, the whole framebuffer
    bool copyAll = true;          // its whole picture is to be copied at the next present
    XPicture* picture = nullptr;  // its pixels for an X server; else SDL's window surface
    bool sdlSurface = false;      // the X server has no picture of ours for it
    // Where the server moved the window's pixels and its picture was left as it was: there the
    // picture is not what the window shows until the framebuffer is copied into it again.
    std::vector<SDL_Rect> stale;
};

// Where a window's pixels are kept for the desktop to show.
struct Canvas {
    uint8_t* pixels = nullptr;
    int pitch = 0, width = 0, height = 0;
    Uint32 format = SDL_PIXELFORMAT_RGB888;
    uint8_t* row(int x, int y) const { return pixels + size_t(y) * size_t(pitch) + size_t(x) * 4; }
};

class SdlDisplay : public Display {
public:
    // integrated: one desktop window per surface, the framebuffer being the usable area that
    // starts at (originX, originY) of the desktop. Otherwise window is the one desktop window.
    SdlDisplay(SDL_Window* window, bool integrated, int originX, int originY, int w, int h, int scale);
    ~SdlDisplay() override;

    int width() const override { return fb_.width(); }
    int height() const override { return fb_.height(); }
    uint32_t* pixels() override { return fb_.pixels(); }
    int scale() const override { return scale_; }
    bool integrated() const override { return integrated_; }

    // sdlpictures.cpp
    void present(const std::vector<PixelRect>& damaged) override;
    bool moved(const PixelRect& to, int dx, int dy) override;

    // sdlevents.cpp
    bool waitEvent(InputEvent& ev) override;
    bool waitEventFor(InputEvent& ev, int timeoutMs) override;
    bool pollEvent(InputEvent& ev) override;
    void wake() override;
    bool localDesktop() const override { return true; }
    bool mayHaveAccessibilityBus() override;

    // sdlwindows.cpp
    void setTitle(const std::string& utf8) override;
    void setIcon(const uint32_t* argb, int w, int h) override;
    void showSurface(const Surface& s) override;
    void removeSurface(uint32_t id) override;
    void activateSurface(uint32_t id) override;

    // sdlclipboard.cpp
    std::string clipboardText() override;
    void setClipboardText(const std::string& utf8) override;
    std::string primarySelectionText() override;
    void setPrimarySelectionText(const std::string& utf8) override;

private:
    // sdlwindows.cpp: the desktop windows and the spare ones kept for later.
    static void showState(SDL_Window* win, const Surface& s, const Surface& was);
    static void setWindowIcon(SDL_Window* win, const uint32_t* argb, int w, int h);
    static void show(SDL_Window* win, const Surface& s);
    static void moveTo(SDL_Window* win, int x, int y);
    void create(const Surface& s);
    bool reuse(const Surface& s);
    static void destroy(ShownWindow& s);
    bool ownedBy(const ShownWindow& s, uint32_t owner);
    ShownWindow* find(uint32_t id);
    ShownWindow* fromSdl(Uint32 windowId);

    // sdlpictures.cpp: the windows' pixels and their sending to the desktop.
    bool canvasOf(ShownWindow& s, Canvas* canvas);
    void willChange(ShownWindow& s);
    void doneChanging(ShownWindow& s);
    static void send(ShownWindow& s, const std::vector<SDL_Rect>& rects);
    void sendAgain(ShownWindow& s);
    void leaveOutCovered(const ShownWindow& below, std::vector<SDL_Rect>* rects);
    void applyMoves(ShownWindow& s, const SDL_Rect& whole, std::vector<SDL_Rect>* rects);
    bool coveredAbove(const ShownWindow& below, const SDL_Rect& r);
    static void markStale(ShownWindow& s, const SDL_Rect& r);
    static bool isStale(const ShownWindow& s, const SDL_Rect& r);
    static void pushOutside(const SDL_Rect& r, const SDL_Rect& cut, std::vector<SDL_Rect>* out);

    // sdlkeys.cpp: the keyboard and typed text.
    static void startTextInput();
    void typed(const char* utf8);
    void keyDown(const SDL_KeyboardEvent& k);
    static uint32_t foldCase(uint32_t ch);
    void keyUp(const SDL_KeyboardEvent& k);

    // sdlevents.cpp: SDL's events as the window system's, the mouse's and the desktop's own.
    bool takeNext(Uint32 type, SDL_Event* e);
    void toFramebuffer(Uint32 windowId, int wx, int wy, InputEvent* ev);
    void button(const SDL_MouseButtonEvent& b);
    void motion(SDL_MouseMotionEvent m);
    void wheel(const SDL_MouseWheelEvent& w);
    void sizeChanged(int w, int h);
    void surfaceMoved(ShownWindow* s);
    void stateChanged(ShownWindow* s);
    void windowEvent(const SDL_WindowEvent& e);
    void translate(const SDL_Event& e);

    const bool integrated_;
    const int originX_, originY_;  // where the framebuffer's top-left lies on the desktop
    const int scale_;
    Framebuffer fb_;
    std::vector<ShownWindow> shown_;
    std::vector<ShownWindow> spare_;  // hidden, for the next surface of their kind
    // The framebuffer's moves since the last present, in order, for the windows to repeat.
    struct Move {
        PixelRect to;
        int dx, dy;
    };
    std::vector<Move> moves_;
    std::deque<InputEvent> out_;
    uint32_t downChar_[SDL_NUM_SCANCODES] = {};  // the character each held key gave
    // Keys down before our first window, and modifiers down before a window of ours had the
    // keyboard: not presses of ours until they have been let go.
    std::set<SDL_Keycode> heldBeforeStart_;
    bool keysAtStartRead_ = false;
};

}  // namespace pm

#endif
