#include "path.h"

#include <cstdlib>
#include <cstring>

char filename[CCHMAXPATH];
char** argtest;

// Length of the default name that the new-file dialog appends to the directory.
static const size_t CCHDEFAULTNAME = 17;

BOOL pathfits(const char* path)
{
    return strlen(path) <= CCHMAXPATH - 1;
}

void queryarguments(char** pathname)
{
    const char* program = (argtest && argtest[0]) ? argtest[0] : "";
    size_t n = strlen(program);

    // n + 17 holds directory, default name and terminator whenever a name follows the last "/";
    // only an empty program path needs the one more.
    char* directory = static_cast<char*>(malloc(n + CCHDEFAULTNAME + (n == 0 ? 1 : 0)));
    *pathname = directory;
    if (!directory)
        return;

    const char* slash = strrchr(program, '/');
    size_t length = slash ? static_cast<size_t>(slash - program) + 1 : 0;
    memcpy(directory, program, length);
    directory[length] = '\0';
}

BOOL updatepath(char** pathname)
{
    if (!pathname || !*pathname || !pathfits(*pathname))
        return FALSE;
    strcpy(filename, *pathname);
    return TRUE;
}
