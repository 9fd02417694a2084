// loader.cpp - loads the module of the desktop display: the only way SDL is mapped.
#include "display/sdl/sdl.h"

#include "display/module.h"

// The build names the module's file.
#ifndef PM_SDL_MODULE
#error "PM_SDL_MODULE must name the desktop display's module file"
#endif

namespace pm {

std::unique_ptr<Display> loadSdlDisplay(const SdlOptions& options, std::string* error) {
    std::string why;
    auto open = reinterpret_cast<decltype(&pmOpenSdlDisplay)>(
        loadModuleEntry(PM_SDL_MODULE, "pmOpenSdlDisplay", "desktop display", &why));
    if (!open) {
        *error = "cannot open a desktop window: " + why +
                 "; run it on a desktop, or with PM_DISPLAY=vnc for a VNC viewer from elsewhere";
        return nullptr;
    }
    return std::unique_ptr<Display>(open(&options, error));
}

}  // namespace pm
