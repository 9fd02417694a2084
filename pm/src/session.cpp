// session.cpp - the session: the window system started and ended on its display.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "accessibility.h"
#include "fitscale.h"
#include "opendisplay.h"
#include "gpi/font.h"
#include "gpi/screen.h"
#include "base/startup.h"
#include "surfaces.h"
#include "window.h"

using namespace pm;

namespace {

// The scale of this session: the display's, or less where a dialog would not fit the screen.
int sessionScale = 1;

}  // namespace

void pm::syncScreenToDisplay() {
    Display* d = sys().display.get();
    screen().pixels = d->pixels();
    screen().width = d->width();
    screen().height = d->height();
    screen().scale = sessionScale;
    if (sys().desktop) {
        sys().desktop->cx = d->width();
        sys().desktop->cy = d->height();
    }
}

HAB WinInitialize(ULONG) {
    System& s = sys();
    if (s.hab || !startupLinked) return s.hab;
    if (!s.display) {
        std::string error;
        s.display = openDisplay(&error);
        if (!s.display) {
            std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, error.c_str());
            std::exit(2);
        }
    }
    s.hab = 1;
    registerBuiltinClasses();
    Window* desk = new Window;
    desk->hwnd = HWND_DESKTOP;
    desk->cls = &s.classes.at(kDesktopClass);
    desk->proc = desk->cls->proc;
    desk->style = WS_VISIBLE;
    s.desktop = desk;
    // Chosen once: a screen resized later keeps the measures that its windows were made with.
    sessionScale = fittingScale(std::max(1, s.display->scale()), s.display->width(), s.display->height());
    syncScreenToDisplay();
    markAllInvalid();
    return s.hab;
}

BOOL WinTerminate(HAB) {
    System& s = sys();
    if (!s.hab) return FALSE;
    accessibilityStop();
    for (Window* c : std::vector<Window*>(s.desktop->children)) WinDestroyWindow(c->hwnd);
    freeDestroyedWindows();
    fontSaveGlyphCache();
    s.queue.clear();
    s.hab = 0;
    delete s.desktop;
    s.desktop = nullptr;
    s.display.reset();
    forgetSurfaces();
    screen() = Screen{};
    return TRUE;
}

ULONG WinGetLastError(HAB) { return 0; }
