#include "path.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

char filename[CCHMAXPATH];
char** argtest;

// Length of the default name that the new-file dialog appends to the directory.
static const size_t CCHDEFAULTNAME = 17;

BOOL pathFits(const char* path) { return strlen(path) <= CCHMAXPATH - 1; }

void queryarguments(char** pathname) {
    const char* program = (argtest && argtest[0]) ? argtest[0] : "";
    size_t n = strlen(program);

    // n + 17 holds directory, default name and terminator whenever a name follows the last "/";
    // only an empty program path needs the one more.
    char* directory = static_cast<char*>(malloc(n + CCHDEFAULTNAME + (n == 0 ? 1 : 0)));
    *pathname = directory;
    if (!directory) return;

    const char* slash = strrchr(program, '/');
    size_t length = slash ? static_cast<size_t>(slash - program) + 1 : 0;
    memcpy(directory, program, length);
    directory[length] = '\0';
}

BOOL updatepath(char** pathname) {
    if (!pathname || !*pathname || !pathFits(*pathname)) return FALSE;
    strcpy(filename, *pathname);
    return TRUE;
}

// An installation: the data folder that the install rules put beside the program's folder, or a
// folder of the system's programs.
static bool installedIn(const char* folder) {
    static const char* const systemFolders[] = {"/usr/", "/bin/", "/sbin/"};
    for (const char* system : systemFolders)
        if (strncmp(folder, system, strlen(system)) == 0) return true;
    struct stat info;
    std::string data = std::string(folder) + KIV_DATA_FROM_BINDIR "/kiv-help.doc";
    return stat(data.c_str(), &info) == 0 || access(folder[0] ? folder : ".", W_OK) != 0;
}

void queryProposalFolder(char** pathname) {
    queryarguments(pathname);
    if (!*pathname || !installedIn(*pathname)) return;
    char here[PATH_MAX];
    std::string folder = getcwd(here, sizeof here) ? std::string(here) + (here[1] ? "/" : "") : std::string();
    char* proposal = static_cast<char*>(malloc(folder.size() + CCHDEFAULTNAME + 1));
    if (proposal) memcpy(proposal, folder.c_str(), folder.size() + 1);
    free(*pathname);
    *pathname = proposal;
}
