// cmdline.h - the program's command line: --help, --version and a file to open at start.
#ifndef KIV_CMDLINE_H
#define KIV_CMDLINE_H

#include <cstddef>

#include "pm.h"

// What main does after ParseCommandLine: start the window, or end at once with that status.
#define CMDLINE_RUN (-1)
// ...or run the settings command of the command line (RunSettingsCommand), with no window.
#define CMDLINE_SETTINGS (-2)

// Reads the options and the one optional FILE. --help and --version print to stdout and give 0;
// an unknown option, a second file or a path too long to be a save target print one line and the
// usage to stderr and give 2; an option of the settings commands gives CMDLINE_SETTINGS.
// Otherwise CMDLINE_RUN, and *ppszStartFile is the fully qualified path of FILE (NULL without
// one), valid for the whole run.
int ParseCommandLine(int argc, char* argv[], PCSZ* ppszStartFile);

// A command line that cannot be used: one line naming the problem and the usage to stderr; 2.
int CommandLineError(PCSZ pszProblem);

// pszPath made absolute against pszDirectory as the system resolves it: its folder with symbolic
// links and ".." followed, as realpath() gives it, and then its last name as written. When that
// folder does not exist, "." and ".." and doubled "/" are taken out as text, as the shell's cd
// does. FALSE when the result does not fit into cb bytes.
BOOL AbsolutePath(PCSZ pszDirectory, PCSZ pszPath, char* pszOut, size_t cb);

#endif
