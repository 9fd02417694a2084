// sdlstartup.cpp - the watchdog over opening the desktop, the input method's locale, the session bus, the scale.
#include "display/sdl/sdlstartup.h"

#include "display/sdl/x11.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pm {

namespace {

constexpr int kOpenTimeoutSeconds = 10;
constexpr int kMaxScale = 8;

}  // namespace

// The thread starts waiting as soon as it is constructed, so mutex_, doneChanged_ and done_ must
// be initialised before thread_.
OpenWatchdog::OpenWatchdog(const std::string& where)
    : thread_([this, where] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!doneChanged_.wait_for(lock, std::chrono::seconds(kOpenTimeoutSeconds), [this] { return done_; })) {
              std::fprintf(stderr,
                           "%s: cannot open a desktop window: no answer from %s within %d seconds; "
                           "run it on a desktop, or with PM_DISPLAY=vnc for a VNC viewer from elsewhere\n",
                           program_invocation_short_name, where.c_str(), kOpenTimeoutSeconds);
              // Ends the process without destructors or exit handlers, since the thread being
              // watched may still be blocked.
              std::_Exit(1);
          }
      }) {}

OpenWatchdog::~OpenWatchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so that the change cannot fall between the waiter's check and its
        // sleep and be missed.
        done_ = true;
    }
    doneChanged_.notify_all();
    thread_.join();
}

bool isSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

UnicodeInputMethod::UnicodeInputMethod() {
    if (environmentIsUtf8()) return;
    // saved_ stays empty when LC_ALL was unset, which tells the destructor to unset it again.
    if (const char* v = std::getenv("LC_ALL")) saved_ = v;
    setenv("LC_ALL", "C.UTF-8", 1);
    changed_ = true;
}

UnicodeInputMethod::~UnicodeInputMethod() {
    if (!changed_) return;
    if (saved_)
        setenv("LC_ALL", saved_->c_str(), 1);
    else
        unsetenv("LC_ALL");
}

bool UnicodeInputMethod::environmentIsUtf8() {
    // Copied, because later setlocale calls may overwrite the string returned.
    const std::string was = std::setlocale(LC_CTYPE, nullptr);
    const bool utf8 = std::setlocale(LC_CTYPE, "") && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, was.c_str());
    return utf8;
}

// An address already in the environment is kept, even an empty one; otherwise the socket must
// belong to the effective user.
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
        // Fractions are cut off: 1.5 gives 1. Values below 1, or text that is no number, fall
        // through to the next variable, then to the DPI.
        if (f >= 1) return std::min(kMaxScale, int(f));
    }
    double dpi = x11Dpi();
    float sdlDpi = 0;
    if (!(dpi > 0) && SDL_GetDisplayDPI(0, nullptr, &sdlDpi, nullptr) == 0) dpi = sdlDpi;
    if (!(dpi > 0)) return 1;
    // Rounds up only from three quarters: 144 dpi gives 1.75 and so 1, 168 dpi gives 2.
    return std::clamp(int(dpi / 96 + 0.25), 1, kMaxScale);
}

}  // namespace pm
