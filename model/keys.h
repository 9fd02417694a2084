// The key lines of the configuration file, in the order in which they stand there: what each key
// carries, which field of the record holds it, the values it takes and what it means. The writer
// writes them, the reader takes them back and the dialogs check against them, so none of them can
// disagree on a key.
#ifndef KIV_KEYS_H
#define KIV_KEYS_H

#include <cstddef>
#include <string>
#include <vector>

#include "kiv_struct.h"

enum KeyKind {
    KEY_FLAG,    // "YES", "NO" (or "ERR") from a yes/no field
    KEY_NUMBER,  // a 32-bit signed decimal from a number field
    KEY_TEXT     // a text field, or nothing when it is empty
};

struct KeyLine {
    std::string key;
    KeyKind kind;
    ULONG kiv_struct::*flag;   // KEY_FLAG
    LONG kiv_struct::*number;  // KEY_NUMBER
    LONG lower, upper;         // KEY_NUMBER: the values that the control editing it takes
    int valueSlot;             // KEY_NUMBER whose line may stand without a value: its place in
                               // the record's valueSet; -1 for a number that always has one
    size_t textOffset;         // KEY_TEXT: where the text stands in the record,
    size_t textSize;           // and its size with the terminator
    std::string meaning;       // what the setting is for, in a few words
    std::string editedBy;      // the dialog and control that edit it, "" when only the list does
};

// The 147 key lines, from line 5 of the file to its last.
const std::vector<KeyLine>& configKeys(void);

// The key line of a key, in any case; NULL when the configuration has no such key.
const KeyLine* findKey(const std::string& key);

// The text without the blanks and tabs around it, as values and keys are read.
std::string trimmed(const std::string& text);

// "yes/no", "number" or "text".
const char* kindName(KeyKind kind);

// TRUE when the setting has a value: always for a yes/no line and a number that always has one.
BOOL hasValue(const kiv_struct* record, const KeyLine& line);

// The value as the writer writes it: "YES", "NO" or "ERR", the decimal, the text (code page 437);
// "" for a setting without a value.
std::string valueText(const kiv_struct* record, const KeyLine& line);

// How a value in words fits its setting.
enum ValueFit {
    FIT_EXACT,    // taken as it stands
    FIT_NEAREST,  // a number outside the range of its control: taken as the nearer end
    FIT_CUT,      // a text longer than its field: as much of it as fits
    FIT_NONE      // not a value of the setting's kind: nothing is taken
};

// Puts text, as a file holds it (code page 437; blanks around a yes/no or a number do not count,
// and an empty number leaves a setting that may be without a value without one), into the line's
// setting in record, as far as it fits. Unless FIT_EXACT, *why (when given) says what is wrong:
// "more than 255: taken as 255", "not YES or NO".
ValueFit putValue(kiv_struct* record, const KeyLine& line, const std::string& text, std::string* why);

// TRUE when text, as putValue takes it, is exactly the setting's value in record: the writer then
// writes text as it stood in the file, byte for byte.
BOOL valueReadsAs(const kiv_struct* record, const KeyLine& line, const std::string& text);

// The setting copied from one record into another.
void copyValue(kiv_struct* to, const kiv_struct* from, const KeyLine& line);

// What a setting takes: "YES or NO", "a whole number from 0 to 255", "at most 19 characters".
std::string whatSettingTakes(const KeyLine& line);

// Checks text typed for a setting (UTF-8) and puts it into *record: TRUE when it is a value of the
// setting as it stands. Otherwise *record is unchanged and *why is a sentence for the operator
// that names the setting by name: "Country Phone Code takes a whole number from ...". The
// dialogs and the command line check every value with it.
BOOL takeSettingText(const std::string& text, kiv_struct* record, const KeyLine& line, const char* name,
                     std::string* why);

// The group tables: six classes of calls, each a table of thirteen numbers.
#define CGROUPCLASSES 6
#define CGROUPFIELDS 13
struct GroupClass {
    const char* prefix;  // of its keys: "Lo"
    const char* name;    // "local calls"
};
struct GroupField {
    const char* suffix;   // of its keys: "Group"
    const char* meaning;  // "group number"
};
extern const GroupClass groupClasses[CGROUPCLASSES];
extern const GroupField groupFields[CGROUPFIELDS];

// The key line of one number of a group table.
const KeyLine& groupKey(int groupClass, int field);

// The day tables, two a day from Monday to Sunday.
#define CDAYTABLES 14
const KeyLine& dayKey(int table);

#endif
