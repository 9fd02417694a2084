// module.h - finding and loading the modules that hold the displays with heavy libraries.
#ifndef PM_DISPLAY_MODULE_H
#define PM_DISPLAY_MODULE_H

#include <string>

namespace pm {

// Loads FILE from beside the executable, or else from the installed modules' directory, and
// returns its function ENTRY. Null when it cannot, with the reason in *why ("its module FILE is not
// in DIR", the loader's own message, or "PATH is not the WHAT's module"). Never unloaded.
void* loadModuleEntry(const char* file, const char* entry, const char* what, std::string* why);

}  // namespace pm

#endif
