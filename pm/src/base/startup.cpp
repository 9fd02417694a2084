// startup.cpp - what the program's start-up delivers before main runs: the first argument is the
// fully qualified path of the running executable, whatever name it was started by.
#include "startup.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The name the kernel started the program by, made canonical, names the file that /proc/self/exe
// names. It is asked first because a new process's first look into /proc costs more than the
// rest of this; /proc answers when the name no longer resolves (a descriptor's, one since moved).
char* findExecutable() {
    if (const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN)))
        if (char* path = realpath(started, nullptr)) return path;
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return nullptr;
    path[n] = 0;
    return strdup(path);
}

char* executable = nullptr;
bool executableFound = false;

// glibc runs the functions of .init_array with the arguments of main, before main; argv is the
// process's own array, so replacing its first element is what main then sees.
// Found here, in the directory the program was started in, whatever main does next.
void canonicalProgramPath(int argc, char** argv, char**) {
    const char* path = pm::executablePath();
    if (path && argc >= 1 && argv) argv[0] = const_cast<char*>(path);
}

__attribute__((section(".init_array"), used)) void (*const runCanonicalProgramPath)(int, char**,
                                                                                    char**) = canonicalProgramPath;

}  // namespace

const char* pm::executablePath() {
    if (!executableFound) {
        executable = findExecutable();
        executableFound = true;
    }
    return executable;
}

// Referenced by the session so that this file is always linked into a program that uses it.
const int pm::startupLinked = 1;
