// Prints the first argument as main sees it; the start-up of the window system sets it.
#include <cstdio>

#include "pm.h"

int main(int, char** argv) {
    // Using the window system is what brings its start-up into a program.
    volatile auto use = &WinInitialize;
    (void)use;
    std::puts(argv[0]);
    return 0;
}
