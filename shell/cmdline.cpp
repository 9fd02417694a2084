// cmdline.cpp - the program's command line: --help, --version and a file to open at start.
#include "shell/cmdline.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "model/path.h"
#include "shell/settingscli.h"

// Turns the argument list into one of three outcomes: open the window, hand over to a settings
// command, or stop with a status. ParseCommandLine reads the arguments from left to right, and the
// first one that settles the outcome returns at once. A file name is only remembered in the loop;
// afterwards AbsolutePath makes it absolute, with TextualPath as the fallback when its folder
// cannot be resolved. Usage failures go through UsageError, which prints the same text as --help,
// but to stderr.
static const char szUsage[] =
    "Usage: kivconfig [OPTION]... [FILE]\n"
    "Sets the switches and counts of a bulletin board's call-back verifier and writes them to its\n"
    "plain-text configuration file. FILE, when given, is opened at start as File > Open does: it is\n"
    "shown, and File > Save writes to it.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Settings from the command line, with no window:\n"
    "  kivconfig --get KEY... FILE       print the values of the keys, one a line\n"
    "  kivconfig --list [--meaning] FILE print every setting as KEY=VALUE in the file's order\n"
    "                                    (--meaning: a tab and what it means after each)\n"
    "  kivconfig --set KEY=VALUE... FILE change those lines only, each value checked as the\n"
    "                                    dialogs check it; --new first makes a missing FILE\n"
    "  kivconfig --check FILE            list the lines that Open would not take as they stand\n"
    "  kivconfig --diff FILE1 FILE2      print each setting that differs: KEY: VALUE1 -> VALUE2\n"
    "Status: 0 done (--check, --diff: nothing found); 1 a key that FILE has no line for, a file\n"
    "that cannot be read or written, or what --check or --diff found; 2 a value that its setting\n"
    "does not take, or a usage error (--diff: any trouble).\n"
    "\n"
    "Without a desktop, PM_DISPLAY=headless runs the program on a screen in memory of the size\n"
    "PM_SCREEN=WIDTHxHEIGHT (1024x768 unless set), driven by the input script PM_SCRIPT=FILE.\n"
    "On a server without a desktop, PM_DISPLAY=vnc shows its screen to a VNC viewer.\n"
    "The manual page kivconfig(1) tells more.\n";

// The path with "." and ".." and doubled "/" taken out as text, as the shell's cd does.
static std::string TextualPath(const std::string& joined) {
    // The names kept so far act as a stack: "/a/./b//../c" pushes a and b, ".." takes b off again,
    // c follows, and the result is "/a/c".
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < joined.size()) {
        size_t end = joined.find('/', i);
        if (end == std::string::npos) end = joined.size();
        std::string part = joined.substr(i, end - i);
        if (part == "..") {
            // At the root there is nothing to take off, so "/../x" gives "/x".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = end + 1;
    }
    std::string result;
    for (const std::string& part : parts) result += "/" + part;
    return result.empty() ? "/" : result;
}

BOOL AbsolutePath(PCSZ pszDirectory, PCSZ pszPath, char* pszOut, size_t cb) {
    std::string joined = pszPath[0] == '/' ? std::string(pszPath) : std::string(pszDirectory) + "/" + pszPath;
    // The folder as the system finds it: "lnk/.." is the folder above the one lnk leads to. The
    // last name stays as given, so that a link there is the name that Save writes through.
    size_t slash = joined.rfind('/');
    // The joined path holds at least one "/", from an absolute pszPath or from the join, so rfind
    // cannot fail here.
    std::string folder = joined.substr(0, slash + 1);
    std::string last = joined.substr(slash + 1);
    // A final "." or ".." names a folder, not an entry in one, so the whole path has to be
    // resolved.
    if (last == "." || last == "..") {
        folder = joined;
        last.clear();
    }
    std::string result;
    char szReal[PATH_MAX];
    if (realpath(folder.c_str(), szReal)) {
        result = szReal;
        // The root already ends in "/"; without this test "/x" would become "//x".
        if (!last.empty()) result += (result == "/" ? "" : "/") + last;
    } else {
        result = TextualPath(joined);  // no such folder: the open says so
    }
    // The terminating zero counts too: 260 bytes hold 259 characters. On FALSE pszOut is left
    // untouched.
    if (result.size() + 1 > cb) return FALSE;
    memcpy(pszOut, result.c_str(), result.size() + 1);
    return TRUE;
}

static int UsageError(const std::string& problem) {
    fprintf(stderr, "kivconfig: %s\n%s", problem.c_str(), szUsage);
    return 2;
}

int CommandLineError(PCSZ pszProblem) { return UsageError(pszProblem); }

int ParseCommandLine(int argc, char* argv[], PCSZ* ppszStartFile) {
    // Static, because the caller goes on using the pointer after this function has returned.
    static char szStartFile[CCHMAXPATH];
    PCSZ pszFile = NULL;
    BOOL bOptions = TRUE;
    *ppszStartFile = NULL;

    for (int i = 1; i < argc; ++i) {
        PCSZ arg = argv[i];
        if (bOptions && strcmp(arg, "--") == 0) {
            // From here on a name such as "-x" is taken as the file.
            bOptions = FALSE;
        } else if (bOptions && (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0)) {
            fputs(szUsage, stdout);
            return 0;
        } else if (bOptions && strcmp(arg, "--version") == 0) {
            printf("kivconfig %s\n", KIV_VERSION);
            return 0;
        } else if (bOptions && IsSettingsOption(arg)) {
            // Later arguments are not looked at here, and a file seen earlier is not passed on.
            return CMDLINE_SETTINGS;
        } else if (bOptions && arg[0] == '-' && arg[1] != 0) {
            // A lone "-" does not get here; it counts as a file name.
            return UsageError(std::string("unknown option '") + arg + "'");
        } else if (pszFile) {
            return UsageError(std::string("one file only: '") + pszFile + "' and '" + arg + "'");
        } else {
            pszFile = arg;
        }
    }
    if (!pszFile) return CMDLINE_RUN;
    // Tested before the path is built, since an empty name would resolve to the current directory
    // itself.
    if (!pszFile[0]) return UsageError("the file name is empty");

    char szDirectory[PATH_MAX] = "/";
    // An absolute name never asks for the current directory, so it works even where that cannot be
    // told.
    if (pszFile[0] != '/' && !getcwd(szDirectory, sizeof szDirectory))
        return UsageError(std::string("cannot tell the current directory, in which '") + pszFile + "' lies");
    if (!AbsolutePath(szDirectory, pszFile, szStartFile, sizeof szStartFile))
        return UsageError(std::string("the path of '") + pszFile + "' is longer than 259 characters");
    *ppszStartFile = szStartFile;
    return CMDLINE_RUN;
}
