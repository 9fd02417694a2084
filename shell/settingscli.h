// settingscli.h - the settings of configuration files read, changed, checked and compared from the
// command line, without a window: --get, --list, --set, --check, --diff.
#ifndef KIV_SETTINGSCLI_H
#define KIV_SETTINGSCLI_H

// TRUE for an option that makes the run one of the settings commands.
bool IsSettingsOption(const char* arg);

// Runs the settings command that argv holds and gives the program's status: 0 when done (for
// --check and --diff: nothing found), 1 for a key that the file has no line for, a file that
// cannot be read or written, or what --check and --diff found, 2 for a value that its setting does
// not take or a command line that cannot be used (--diff: 2 for any trouble, as diff has it).
int RunSettingsCommand(int argc, char* argv[]);

#endif
