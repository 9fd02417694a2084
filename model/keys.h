// The key lines of the configuration file, in the order in which they stand there: what each key
// carries and which field of the record it comes from. The writer writes them and the reader takes
// them back, so the two can never disagree on a key.
#ifndef KIV_KEYS_H
#define KIV_KEYS_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "kiv_struct.h"

enum KEYKIND {
    KEY_FLAG,    // "YES", "NO" (or "ERR") from a yes/no field
    KEY_NUMBER,  // a 32-bit signed decimal from a number field
    KEY_EMPTY    // no value of the writer's own: the text settings, the group and day tables
};

struct KEYLINE {
    std::string key;
    KEYKIND kind;
    ULONG kiv_struct::*flag;    // KEY_FLAG
    LONG kiv_struct::*number;   // KEY_NUMBER
    size_t textoffset;          // KEY_EMPTY over a text field of the record: where it stands,
    size_t textsize;            // and its size with the terminator (0 when there is none)
};

// The 147 key lines, from line 5 of the file to its last.
const std::vector<KEYLINE>& configkeys(void);

// The values that a configuration file read in held on KEY_EMPTY lines, by key, exactly as they
// stood there; the writer puts them back on those lines, so that nothing edited by hand is lost.
typedef std::map<std::string, std::string> KEPTVALUES;
extern KEPTVALUES keptvalues;

#endif
