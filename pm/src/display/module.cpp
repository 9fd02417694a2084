// module.cpp - finds a display's module beside the executable or where the install puts it.
#include "display/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/startup.h"

// The build says where the install puts the modules: a directory relative to the executable's
// own, unless it is absolute. A build tree has them beside the executable.
#ifndef PM_MODULE_DIR
#error "PM_MODULE_DIR must give the installed modules' directory"
#endif

namespace pm {

namespace {

std::string executableDir() {
    const char* path = executablePath();
    if (!path) return "";
    const std::string s(path);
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

void* loadModuleEntry(const char* file, const char* entry, const char* what, std::string* why) {
    const std::vector<std::string> dirs = moduleDirs();
    for (const std::string& dir : dirs) {
        const std::string path = dir + "/" + file;
        if (access(path.c_str(), F_OK) != 0 && errno == ENOENT) continue;
        // Never unloaded: the display's code stays in use until the program ends.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            *why = dlerror();
            return nullptr;
        }
        void* fn = dlsym(module, entry);
        if (!fn) *why = path + " is not the " + what + "'s module";
        return fn;
    }
    std::string where = dirs.empty()       ? "is not found: the executable's path is unknown"
                        : dirs.size() == 1 ? "is not in " + dirs[0]
                                           : "is neither in " + dirs[0] + " nor in " + dirs[1];
    *why = std::string("its module ") + file + " " + where;
    return nullptr;
}

}  // namespace pm
