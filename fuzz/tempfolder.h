// tempfolder.h - a fresh folder for a harness's files, under TMPDIR or /tmp.
#ifndef KIV_FUZZ_TEMPFOLDER_H
#define KIV_FUZZ_TEMPFOLDER_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

// Ends the process when no folder can be made: a harness cannot run without one.
inline std::string makeTempFolder(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kivconfig-fuzz-" + name + "-XXXXXX";
    if (!mkdtemp(&pattern[0])) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

#endif
