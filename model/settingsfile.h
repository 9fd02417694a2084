// The settings of a configuration file's text as the command line deals with them: listed in the
// file's order, compared between two files, checked as File > Open checks them, and changed line
// by line so that everything else of the file stays as it was, byte for byte.
#ifndef KIV_SETTINGSFILE_H
#define KIV_SETTINGSFILE_H

#include <string>
#include <vector>

#include "keys.h"
#include "reader.h"

struct FileSetting {
    std::string key;      // as the configuration spells it; a key that it does not have, as written
    const KeyLine* line;  // NULL for a key that the configuration does not have
    std::string value;    // UTF-8: the value as the program takes it, or as the line holds it when unused
};

// The settings of the text that reading read, in the file's order: every key line taken, and the
// first line of each key that the configuration does not have.
std::vector<FileSetting> fileSettings(const std::string& text, const ConfigReading& reading);

// The setting of key, in any case, among settings; NULL when the file has no line for it.
const FileSetting* findSetting(const std::vector<FileSetting>& settings, const std::string& key);

// What a setting is, for a listing: its meaning from the key table, or that the line is not used.
std::string settingMeaning(const FileSetting& setting);

// KEY=VALUE, as assigned on the command line (VALUE in UTF-8, empty for no value).
struct Assignment {
    std::string key;
    std::string value;
};

// Splits "KEY=VALUE" at its first "="; FALSE when there is none or the key is empty.
BOOL splitAssignment(const std::string& text, Assignment* assignment);

enum SetOutcome {
    SET_DONE,
    SET_NOT_CONFIG,   // the text is not a configuration file
    SET_UNKNOWN_KEY,  // a key that the configuration does not have
    SET_BAD_VALUE     // a value that the setting does not take, as the dialogs refuse it
};

// The text with the assignments made (a later one for the same key wins), into *out; unless
// SET_DONE, *why is one line saying what is wrong, and *out is not touched. Each value is checked
// as the dialogs check what is typed. Only the value of each line assigned changes, and only when
// it does not already read as the new value; it is written as the writer writes it. A key that the
// text has no line for gets one, as the writer writes it and where it places it: after the line of
// the nearest key before it in the writer's order that the text holds (before the first key line
// when none), with the line end of its neighbour.
SetOutcome setSettings(const std::string& text, const std::vector<Assignment>& assignments, std::string* out,
                       std::string* why);

// The lines of the text that File > Open would list as not taken, as its message lists them:
// its heading naming the file, one line for each, and a count of those beyond the ones kept.
// Empty when every line was taken. UTF-8.
std::vector<std::string> problemReport(const ConfigReading& reading, const char* filename);

// A setting that differs between two files: by value, or because one of them has no line for it.
struct SettingDifference {
    std::string key;
    const FileSetting* a;  // NULL when the first file has no line for it
    const FileSetting* b;
};

// The settings that differ, those of the key table in the writer's order first, then unused
// keys in the order of the first file and then of the second.
std::vector<SettingDifference> diffSettings(const std::vector<FileSetting>& a, const std::vector<FileSetting>& b);

// "KEY: VALUE-A -> VALUE-B", "(no line)" standing for the value of a file without one.
std::string describeDifference(const SettingDifference& difference);

#endif
