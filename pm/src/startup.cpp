// startup.cpp - what the program's start-up delivers before main runs: the first argument is the
// fully qualified path of the running executable, whatever name it was started by.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "window.h"

namespace {

// glibc runs the functions of .init_array with the arguments of main, before main; argv is the
// process's own array, so replacing its first element is what main then sees.
void canonicalProgramPath(int argc, char** argv, char**) {
    if (argc < 1 || !argv) return;
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return;
    path[n] = 0;
    if (char* copy = strdup(path)) argv[0] = copy;
}

__attribute__((section(".init_array"), used)) void (*const runCanonicalProgramPath)(int, char**, char**) =
    canonicalProgramPath;

}  // namespace

// Referenced by the session so that this file is always linked into a program that uses it.
const int pm::startupLinked = 1;
