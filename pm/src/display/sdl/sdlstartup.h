// sdlstartup.h - what opening the desktop is guarded and prepared by: a watchdog, the locale, the bus, the scale.
#ifndef PM_DISPLAY_SDL_SDLSTARTUP_H
#define PM_DISPLAY_SDL_SDLSTARTUP_H

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace pm {

// Connecting blocks for good when the desktop accepts the connection but never answers (a
// stopped X server, a far host behind a firewall). Rather than hang, the program then ends with
// the same kind of line that any other failure to open gives.
class OpenWatchdog {
public:
    explicit OpenWatchdog(const std::string& where);
    ~OpenWatchdog();
    OpenWatchdog(const OpenWatchdog&) = delete;
    OpenWatchdog& operator=(const OpenWatchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;
    std::thread thread_;  // last, so that it starts after the others exist
};

// Whether the environment names the variable with a value that is not empty.
bool isSet(const char* name);

// The desktop's input method composes only the characters of the locale that it is opened in: in
// the C locale "é" but not "€" or "č", which other programs there give. The program takes Unicode
// whatever its locale, so when the environment names no UTF-8 locale, SDL (which opens the input
// method in the locale that the environment names) is shown one while it starts.
class UnicodeInputMethod {
public:
    UnicodeInputMethod();
    ~UnicodeInputMethod();
    UnicodeInputMethod(const UnicodeInputMethod&) = delete;
    UnicodeInputMethod& operator=(const UnicodeInputMethod&) = delete;

private:
    static bool environmentIsUtf8();

    std::optional<std::string> saved_;
    bool changed_ = false;
};

// With no session bus named, the D-Bus library that SDL uses looks for one through the X display,
// where whoever started one first on it has left its address, another user's as likely as ours,
// and starts one otherwise. The user's own bus is the one in XDG_RUNTIME_DIR; without one, SDL
// does without a bus.
void keepToOwnSessionBus();

// A whole factor for a screen of high density, as the desktop asks for it: GDK_SCALE or
// QT_SCALE_FACTOR where set, else the desktop's density (2 at about 192 dpi).
int desktopScale();

}  // namespace pm

#endif
