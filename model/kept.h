// What a configuration file that was read holds besides the settings' values, kept so that Save
// writes it back and a file edited by hand loses nothing: its comments and blank lines, the
// lines that are not the program's, what follows a Ctrl-Z, and each value as it stood.
#ifndef KIV_KEPT_H
#define KIV_KEPT_H

#include <map>
#include <string>
#include <vector>

struct KeptLines {
    // By key: the value as it stood after the "=" and the blanks that follow it. The writer
    // writes it again, byte for byte, while it still reads as the setting's value.
    std::map<std::string, std::string> values;
    // By key: the lines that stood before its line (comments, blank lines, lines that were not
    // taken), written before it again.
    std::map<std::string, std::vector<std::string>> before;
    // The lines of keys that are not the configuration's, each after the lines that stood before
    // it, in the order read; they follow the program's lines.
    std::vector<std::string> unknown;
    // The lines after the last key line.
    std::vector<std::string> end;
    // A Ctrl-Z and everything after it.
    std::string trailer;
    // The file began with a UTF-8 byte-order mark.
    bool byteOrderMark = false;
};

// What the file last read or saved held: all empty for a new configuration.
extern KeptLines keptLines;

#endif
