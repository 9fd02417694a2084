// opendisplay.cpp - picks the display that the environment asks for.
#include "opendisplay.h"

#include "base/decimal.h"
#include "display/headless/headless.h"
#include "display/headless/script.h"
#include "display/sdl/sdl.h"
#include "display/vnc/vnc.h"

#include <cstdlib>
#include <cstring>

namespace pm {

namespace {

// Bounds width and height alike, for PM_SCREEN as well as PM_DESKTOP, and is quoted in the error
// text.
constexpr int kMaxScreenSide = 16384;

// Environment variables that are set but empty count as not set.
const char* setting(const char* name) {
    // The string belongs to the environment: callers only read it and must not free it.
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// Reads the text from s up to but not including end, and writes *side only when the number is in
// range.
bool parseSide(const char* s, const char* end, int* side) {
    int v = 0;
    if (!parseDecimal(std::string_view(s, size_t(end - s)), 5, &v) || v < 1 || v > kMaxScreenSide) return false;
    *side = v;
    return true;
}

bool parseScreenSize(const char* value, int* w, int* h) {
    // Splits at the first lower-case x: 800x600 gives 800 and 600, while 800X600 has no separator
    // and is refused. If only the height is bad, *w has already been changed.
    const char* x = std::strchr(value, 'x');
    return x && parseSide(value, x, w) && parseSide(x + 1, x + std::strlen(x), h);
}

bool readScreenSize(const char* name, int* w, int* h, std::string* error) {
    const char* size = setting(name);
    // An unset variable counts as success and leaves *w and *h alone, so callers put their
    // defaults there first.
    if (!size || parseScreenSize(size, w, h)) return true;
    *error = std::string(name) + "=" + size + " is not a screen size: write WIDTHxHEIGHT, each from 1 to " +
             std::to_string(kMaxScreenSide) + " (such as 1024x768)";
    return false;
}

constexpr int kMaxScale = 8;

// PM_SCALE=N draws everything N times as large; 0 when it is not set.
bool readScale(int* scale, std::string* error) {
    const char* value = setting("PM_SCALE");
    *scale = 0;
    if (!value) return true;
    // PM_SCALE=0 is refused, which keeps 0 free to mean "not set" for the callers.
    if (parseDecimal(value, 1, scale) && *scale >= 1 && *scale <= kMaxScale) return true;
    *error = std::string("PM_SCALE=") + value + " is not a scale: write a whole number from 1 to " +
             std::to_string(kMaxScale);
    return false;
}

// The size of the virtual desktop that headless and VNC runs show.
bool screenSize(int* w, int* h, std::string* error) {
    *w = 1024;
    *h = 768;
    return readScreenSize("PM_SCREEN", w, h, error);
}

std::unique_ptr<Display> openHeadless(int scale, std::string* error) {
    int w, h;
    if (!screenSize(&w, &h, error)) return nullptr;
    // Without a script nothing could ever come: say so now rather than at the first wait.
    const char* script = setting("PM_SCRIPT");
    if (!script) {
        *error = "PM_DISPLAY=headless needs PM_SCRIPT=FILE, the input script that drives the screen in memory";
        return nullptr;
    }
    std::vector<ScriptAction> actions;
    // The script is loaded before the display is made, so a script that fails to load leaves
    // nothing to undo.
    if (!loadScript(script, w, h, &actions, error)) return nullptr;
    auto display = std::make_unique<HeadlessDisplay>(w, h);
    display->setScale(scale ? scale : 1);
    display->pushScript(actions);
    return display;
}

std::unique_ptr<Display> openVnc(std::string* error) {
    VncSettings s;
    // The || stops at the first failure, so *error keeps the message of the step that failed.
    if (!screenSize(&s.width, &s.height, error) || !readVncSettings(&s, error)) return nullptr;
    return loadVncDisplay(s, error);
}

}  // namespace

std::unique_ptr<Display> openDisplay(std::string* error) {
    const char* kind = setting("PM_DISPLAY");
    int scale = 0;
    // Comes before the choice of display, so a bad PM_SCALE fails the call whatever PM_DISPLAY
    // says.
    if (!readScale(&scale, error)) return nullptr;
    // The null test must come first, since strcmp cannot take null; unset and empty both end up
    // here.
    if (!kind || std::strcmp(kind, "sdl") == 0) {
        SdlOptions options;
        // Passed on as 0 when unset, unlike openHeadless, which turns 0 into 1.
        options.scale = scale;
        if (!readScreenSize("PM_DESKTOP", &options.desktopWidth, &options.desktopHeight, error)) return nullptr;
        return loadSdlDisplay(options, error);
    }
    if (std::strcmp(kind, "headless") == 0) return openHeadless(scale, error);
    if (std::strcmp(kind, "vnc") == 0) return openVnc(error);
    *error = std::string("PM_DISPLAY=") + kind + " is not a display: use sdl, headless or vnc";
    return nullptr;
}

}  // namespace pm
