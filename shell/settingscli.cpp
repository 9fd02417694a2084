// settingscli.cpp - the settings of configuration files from the command line: the program's own
// reader, key table, checks and safe save, with no window system started.
#include "shell/settingscli.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/kiv_struct.h"
#include "model/reader.h"
#include "model/settingsfile.h"
#include "model/writer.h"
#include "shell/cmdline.h"

// A configuration file is a few kilobytes; anything larger is some other file.
static const size_t CBMAXCONFIG = 1024 * 1024;

// Each of these names a whole command, and one run takes one of them. The two options that only
// modify a command are kept out of the table and compared separately in IsSettingsOption.
static const char* const aszCommands[] = {"--get", "--list", "--set", "--check", "--diff"};

bool IsSettingsOption(const char* arg) {
    for (const char* command : aszCommands)
        if (strcmp(arg, command) == 0) return true;
    return strcmp(arg, "--meaning") == 0 || strcmp(arg, "--new") == 0;
}

// Messages go to stderr, so that stdout carries nothing but the values, lists and reports that a
// script reads.
static void Say(const std::string& line) { fprintf(stderr, "kivconfig: %s\n", line.c_str()); }

// The whole of a regular file of at most CBMAXCONFIG bytes, or FALSE with the reason; never
// waits on a FIFO or device. *missing tells a file that does not exist.
static bool ReadWhole(const char* path, std::string* text, std::string* reason, bool* missing) {
    *missing = false;
    // O_NONBLOCK makes the open of a FIFO with no writer return at once; the fstat below then
    // turns it away as not a regular file.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // ENOENT also comes back for a missing directory in the path or a link to nothing, so *missing
    // does not promise that the file can be created.
    if (fd < 0) {
        *missing = errno == ENOENT;
        *reason = std::string(path) + ": " + strerror(errno);
        return false;
    }
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!ok) *reason = std::string(path) + " is not a regular file";
    char buffer[65536];
    // The size is counted as the bytes arrive, so a file that grows during the read is still
    // stopped; text may by then exceed the limit by up to one buffer. On failure text can hold a
    // part of the file, and callers must not use it.
    while (ok) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        // A signal that interrupts the read is no failure: the same read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *reason = std::string(path) + ": " + strerror(errno);
            ok = false;
        }
        if (n <= 0) break;
        text->append(buffer, (size_t)n);
        if (text->size() > CBMAXCONFIG) {
            *reason = std::string(path) + " is too large to be a configuration file";
            ok = false;
        }
    }
    close(fd);
    return ok;
}

// The file read as File > Open reads it; FALSE, said in one line, when it cannot be read or is
// no configuration file.
static bool ReadConfig(const char* path, std::string* text, ConfigReading* reading) {
    std::string reason;
    bool missing;
    if (!ReadWhole(path, text, &reason, &missing)) {
        Say(reason);
        return false;
    }
    if (!ConfigIn(text->data(), text->size(), reading)) {
        Say(std::string(path) + " is not a configuration file");
        return false;
    }
    return true;
}

// Prints the values alone, one line each in the order the keys were given, a key given twice being
// printed twice.
static int Get(const std::vector<std::string>& keys, const char* path) {
    std::string text;
    ConfigReading reading;
    if (!ReadConfig(path, &text, &reading)) return 1;
    const std::vector<FileSetting> settings = fileSettings(text, reading);
    // The pointers lead into settings, which must therefore stay unchanged and alive until the
    // values are printed.
    std::vector<const FileSetting*> found;
    for (const std::string& key : keys) found.push_back(findSetting(settings, key));
    // All or nothing, so that a script never takes one value for another.
    int status = 0;
    // Goes through all keys before giving up, so one run names every key that is absent.
    for (size_t i = 0; i < keys.size(); ++i)
        if (!found[i]) {
            Say(std::string(path) + " has no line for " + keys[i]);
            status = 1;
        }
    if (status) return status;
    for (const FileSetting* setting : found) printf("%s\n", setting->value.c_str());
    return 0;
}

static int List(const char* path, bool bMeaning) {
    std::string text;
    ConfigReading reading;
    if (!ReadConfig(path, &text, &reading)) return 1;
    for (const FileSetting& setting : fileSettings(text, reading)) {
        std::string line = setting.key + "=" + setting.value;
        if (bMeaning) line += "\t" + settingMeaning(setting);
        printf("%s\n", line.c_str());
    }
    return 0;
}

// A new configuration as File > New and Save write it: every key with the value of a new one.
static std::string NewFileText(const char* path, const char* program) {
    static kiv_struct fresh;  // all zero, as the record starts
    char szDirectory[PATH_MAX] = "/";
    char szFull[CCHMAXPATH];
    // An absolute path needs no current directory, so "/" stays. When getcwd fails the directory
    // is emptied, and the text is made with the path as it was given.
    if (path[0] != '/' && !getcwd(szDirectory, sizeof szDirectory)) szDirectory[0] = 0;
    const char* named = szDirectory[0] && AbsolutePath(szDirectory, path, szFull, sizeof szFull) ? szFull : path;
    return ConfigText(&fresh, KeptLines(), named, program);
}

// Returns 0 when the file holds the settings asked for, 2 for a value that is refused, and 1 for
// any other failure. Nothing is written unless all assignments were accepted.
static int Set(const std::vector<Assignment>& assignments, const char* path, bool bNew, const char* program) {
    std::string text, reason;
    bool missing;
    bool existed = ReadWhole(path, &text, &reason, &missing);
    // Only a file that does not exist may be started afresh, and only with --new. One that exists
    // but cannot be read, or is too large, is refused even then, so its content is not replaced.
    // With --new and a readable file, the file is edited as without it.
    if (!existed && !(missing && bNew)) {
        Say(reason + (missing ? " (--new makes it)" : ""));
        return 1;
    }
    if (!existed) text = NewFileText(path, program);
    std::string changed, why;
    switch (setSettings(text, assignments, &changed, &why)) {
    case SET_DONE: break;
    case SET_NOT_CONFIG: Say(std::string(path) + " is not a configuration file"); return 1;
    case SET_UNKNOWN_KEY: Say(why); return 1;
    case SET_BAD_VALUE: Say(why); return 2;
    }
    // A file whose text would stay the same is left untouched, its modification time included. A
    // new one is written even without assignments, since it does not exist yet.
    if (existed && changed == text) return 0;  // nothing to write
    char szReason[CCHMAXREASON];
    if (!ConfigTextOut(changed, path, szReason)) {
        // The reason may span several lines, as the window's message box shows it; here it becomes
        // one line.
        for (char* p = szReason; *p; ++p)
            if (*p == '\n') *p = ' ';
        Say(szReason);
        return 1;
    }
    return 0;
}

// Status 1 stands both for a file that cannot be read and for one with problems; the report on
// stdout tells them apart.
static int Check(const char* path) {
    std::string text;
    ConfigReading reading;
    if (!ReadConfig(path, &text, &reading)) return 1;
    const std::vector<std::string> report = problemReport(reading, path);
    for (const std::string& line : report) printf("%s\n", line.c_str());
    return report.empty() ? 0 : 1;
}

// Returns 0 for no differences, 1 for some and 2 when a file cannot be read, as diff does. When
// the first file fails, the second is not read.
static int Diff(const char* pathA, const char* pathB) {
    std::string textA, textB;
    ConfigReading readingA, readingB;
    if (!ReadConfig(pathA, &textA, &readingA) || !ReadConfig(pathB, &textB, &readingB)) return 2;
    const std::vector<FileSetting> a = fileSettings(textA, readingA), b = fileSettings(textB, readingB);
    const std::vector<SettingDifference> differences = diffSettings(a, b);
    for (const SettingDifference& difference : differences) printf("%s\n", describeDifference(difference).c_str());
    return differences.empty() ? 0 : 1;
}

// Sorts the arguments into one command, its modifiers and the operands, then checks their number
// before any file is touched. Options may stand before, between or after operands; after "--"
// everything is an operand, so a file name may begin with a dash.
int RunSettingsCommand(int argc, char* argv[]) {
    std::string command;
    bool bMeaning = false, bNew = false, bOptions = true;
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (bOptions && strcmp(arg, "--") == 0) {
            bOptions = false;
        } else if (bOptions && strcmp(arg, "--meaning") == 0) {
            bMeaning = true;
        } else if (bOptions && strcmp(arg, "--new") == 0) {
            bNew = true;
        } else if (bOptions && IsSettingsOption(arg)) {
            // The same command given twice is accepted; only two different ones clash.
            if (!command.empty() && command != arg)
                return CommandLineError((command + " and " + arg + " go one at a time").c_str());
            command = arg;
        } else if (bOptions && arg[0] == '-' && arg[1] != 0) {
            // A lone "-" does not come here: it is taken as an operand.
            return CommandLineError((std::string("unknown option '") + arg + "'").c_str());
        } else {
            operands.push_back(arg);
        }
    }
    if (command.empty()) command = "--set";  // --new FILE alone makes the file
    if (bMeaning && command != "--list") return CommandLineError("--meaning goes with --list");
    if (bNew && command != "--set") return CommandLineError("--new goes with --set");
    for (const std::string& operand : operands)
        if (operand.empty()) return CommandLineError("a file name or key is empty");

    const size_t cOperands = operands.size();
    // The file is the last operand. The pointer stays good because operands no longer changes, and
    // the empty string is never opened, as each command checks its count first.
    const char* path = cOperands ? operands.back().c_str() : "";
    if (command == "--get") {
        if (cOperands < 2) return CommandLineError("--get takes KEY... FILE");
        return Get(std::vector<std::string>(operands.begin(), operands.end() - 1), path);
    }
    if (command == "--set") {
        if (cOperands < (bNew ? 1u : 2u)) return CommandLineError("--set takes KEY=VALUE... FILE");
        // With a=1 b=2 FILE there are 3 operands and 2 assignments, taken from indexes 0 and 1.
        // With --new FILE alone the list is empty and the loop does not run.
        std::vector<Assignment> assignments(cOperands - 1);
        for (size_t i = 0; i + 1 < cOperands; ++i)
            if (!splitAssignment(operands[i], &assignments[i]))
                return CommandLineError(("'" + operands[i] + "' is not KEY=VALUE").c_str());
        return Set(assignments, path, bNew, argv[0]);
    }
    if (command == "--diff") {
        if (cOperands != 2) return CommandLineError("--diff takes two files");
        return Diff(operands[0].c_str(), operands[1].c_str());
    }
    // Only --list and --check are left here.
    if (cOperands != 1) return CommandLineError((command + " takes one file").c_str());
    return command == "--list" ? List(path, bMeaning) : Check(path);
}
