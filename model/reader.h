// Reads a configuration file back: the settings of the file that the writer writes (or one edited
// by hand in the same form) into a record, the values of its lines without a value of the
// writer's own kept as they stand, and every line that could not be taken, with the reason.
#ifndef KIV_READER_H
#define KIV_READER_H

#include <cstddef>
#include <string>
#include <vector>

#include "keys.h"
#include "kiv_struct.h"

// A line whose value was not taken into the record, or whose key the configuration does not have.
struct CONFIGPROBLEM {
    LONG line;          // from 1
    std::string key;
    std::string value;  // as it stood, without the blanks around it
    std::string why;
};

struct CONFIGREADING {
    BOOL isconfig;       // every line that is not a comment or blank is KEY = VALUE, and at least
                         // one key is the configuration's
    kiv_struct record;   // the base record with every value of the file that could be taken
    KEPTVALUES kept;     // the values of the file's KEY_EMPTY lines, by key
    std::vector<CONFIGPROBLEM> problems;  // the first MAXPROBLEMS, in the order of the file
    ULONG problemcount;                   // all of them
};

#define MAXPROBLEMS 200

// Reads size bytes of text (LF or CR LF line ends, nothing after a Ctrl-Z). Only when the text is
// a configuration file (TRUE) do record, kept and problems say anything: a value that cannot be
// taken (a yes/no line that is not "YES" or "NO" in any case, a number that is not a 32-bit signed
// decimal, a second line for a key) leaves the field as the base had it. The record's text fields
// are what the file holds for them, where it fits, and empty otherwise.
BOOL ConfigIn(const char* text, size_t size, const kiv_struct* base, CONFIGREADING* reading);

// The problems for the operator: a first line naming the file, then one line for each problem, at
// most maxlines of them, then "and N more." when there are more.
std::string describeproblems(const CONFIGREADING* reading, const char* filename, size_t maxlines);

#endif
