// startup.h - what the start-up finds out about the running program before main.
#ifndef PM_BASE_STARTUP_H
#define PM_BASE_STARTUP_H

namespace pm {

extern const int startupLinked;  // referenced so that the start-up that fixes argv[0] is linked

// The canonical path of the running executable (what argv[0] becomes); null when it cannot be told.
const char* executablePath();

}  // namespace pm

#endif
