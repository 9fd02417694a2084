// Code page 437, the code page of the board's own text files and of the configuration file's
// texts, and UTF-8, the text of the window system.
#ifndef KIV_CODEPAGE_H
#define KIV_CODEPAGE_H

#include <cstdint>
#include <string>

#include "types.h"

// The characters of code page 437 above 0x7F, as Unicode; below it, code page 437 is ASCII.
extern const uint16_t cp437High[128];

// Bytes of code page 437 as UTF-8.
std::string cp437ToUtf8(const std::string& text);

// UTF-8 as code page 437; FALSE when a character has no place in it (or the text is not UTF-8),
// and *missing (when given) is then that character as it stood.
BOOL utf8ToCp437(const std::string& text, std::string* out, std::string* missing);

#endif
