// Reads a configuration file back: the settings of the file that the writer writes (or one edited
// by hand in the same form) into a new record, everything else of the file kept to be written
// back, and every line that could not be taken as it stands, with the reason.
#ifndef KIV_READER_H
#define KIV_READER_H

#include <cstddef>
#include <string>
#include <vector>

#include "kept.h"
#include "keys.h"
#include "kiv_struct.h"

// A line whose value was not taken as it stands, whose key the configuration does not have, or
// that is no KEY = VALUE line at all (key empty, value the line).
struct ConfigProblem {
    LONG line;  // from 1
    std::string key;
    std::string value;  // as it stood, without the blanks around it
    std::string why;
};

// A KEY = VALUE line of the text: where it stands, as offsets into the text read.
struct SettingLine {
    std::string key;      // as written
    const KeyLine* line;  // NULL for a key that the configuration does not have
    BOOL taken;           // its value was read: the first line for its key
    size_t begin;         // the line's first byte
    size_t value;         // its value's, after the "=" and the blanks that follow it
    size_t end;           // its line end (CR or LF), or the end of the text
    size_t next;          // the next line's first byte
};

struct ConfigReading {
    BOOL isConfig;                        // more lines are keys of the configuration than are strays (neither
                                          // comments, blank nor KEY = VALUE)
    kiv_struct record;                    // a new configuration with every value of the file that could be taken
    KeptLines kept;                       // everything else of the file, to be written back
    std::vector<ConfigProblem> problems;  // the first MAXPROBLEMS, in the order of the file
    ULONG problemCount;                   // all of them
    std::vector<SettingLine> settings;    // every KEY = VALUE line, in the order of the file
};

#define MAXPROBLEMS 200

// Reads size bytes of text (LF, CR LF or CR line ends; a Ctrl-Z ends the text, and it and what
// follows are kept). Only when the text is a configuration file (TRUE) do record, kept and
// problems say anything. The record starts as a new configuration (all zero), so a key that the
// file leaves out has the value of a new one. A value that cannot be taken (a yes/no line that is
// not "YES" or "NO" in any case, a number that is not a 32-bit signed decimal) leaves that value;
// a number outside the range of its control is taken at the nearer end, a text too long for its
// field as far as it fits; a second line for a key is kept as a line that was not taken.
BOOL ConfigIn(const char* text, size_t size, ConfigReading* reading);

// The problems for the operator, one line each: "Line 12: MaxBrthTries = 999 (more than 255:
// taken as 255)".
std::string describeProblem(const ConfigProblem& problem);

// A first line naming the file, for a list of the problems.
std::string problemsHeading(const char* filename);

#endif
