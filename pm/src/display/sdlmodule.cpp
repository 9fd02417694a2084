// sdlmodule.cpp - finds and loads the module of the desktop display: the only way SDL is mapped.
#include "display/sdl.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

// The build names the module's file and says where the install puts it: a directory relative to
// the executable's own, unless it is absolute. A build tree has the module beside the executable.
#ifndef PM_SDL_MODULE
#error "PM_SDL_MODULE must name the desktop display's module file"
#endif
#ifndef PM_MODULE_DIR
#error "PM_MODULE_DIR must give the installed modules' directory"
#endif

namespace pm {

namespace {

std::string executableDir() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    std::string s(path, size_t(n));
    return s.substr(0, s.rfind('/'));
}

std::vector<std::string> moduleDirs() {
    const std::string exeDir = executableDir();
    const std::string installed = PM_MODULE_DIR;
    std::vector<std::string> dirs;
    if (!exeDir.empty()) dirs.push_back(exeDir);
    if (installed[0] == '/')
        dirs.push_back(installed);
    else if (!exeDir.empty() && installed != ".")
        dirs.push_back(exeDir + "/" + installed);
    return dirs;
}

}  // namespace

std::unique_ptr<Display> loadSdlDisplay(std::string* error) {
    auto fail = [error](const std::string& why) {
        *error = "cannot open a desktop window: " + why + "; set PM_DISPLAY=headless to run without one";
        return nullptr;
    };
    const std::vector<std::string> dirs = moduleDirs();
    for (const std::string& dir : dirs) {
        const std::string path = dir + "/" PM_SDL_MODULE;
        if (access(path.c_str(), F_OK) != 0 && errno == ENOENT) continue;
        // Never unloaded: the display's code stays in use until the program ends.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) return fail(dlerror());
        auto open = reinterpret_cast<decltype(&pmOpenSdlDisplay)>(dlsym(module, "pmOpenSdlDisplay"));
        if (!open) return fail(path + " is not the desktop display's module");
        return std::unique_ptr<Display>(open(error));
    }
    std::string where = dirs.empty() ? "is not found: the executable's path is unknown"
                        : dirs.size() == 1 ? "is not in " + dirs[0]
                                           : "is neither in " + dirs[0] + " nor in " + dirs[1];
    return fail("its module " PM_SDL_MODULE " " + where);
}

}  // namespace pm
