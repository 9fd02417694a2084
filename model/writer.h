// The configuration file that the call-back verifier reads: four comment lines and 147 key lines,
// each key padded to 35 characters, "=" in column 36, the value, CR LF.
#ifndef KIV_WRITER_H
#define KIV_WRITER_H

#include <string>

#include "kept.h"
#include "kiv_struct.h"

// Named in the second line of every file written.
#define REVISION_NUMBER "Revision .170 Alpha"

// The yes/no text of the last flag line written; ConfigOut converts each flag into it.
extern char stats[4];

// Writes the configuration file; TRUE when it is complete and in place. On failure, szReason
// (at least CCHMAXREASON bytes) holds one line naming the path and the system's reason, and any
// earlier file at the path is unchanged.
#define CCHMAXREASON 600
BOOL ConfigOut(const kiv_struct* Config, const char* filename, char** argv, char* szReason);

// The text that ConfigOut writes: the record's settings with what the file read kept (kept
// empty for a new configuration), the header naming filename and program.
std::string ConfigText(const kiv_struct* Config, const KeptLines& kept, const char* filename, const char* program);

// Writes text as the whole of the file, through the same safe save as ConfigOut and with the
// same szReason on failure.
BOOL ConfigTextOut(const std::string& text, const char* filename, char* szReason);

// One key line as the writer writes it, without its line end: the key padded to 35 columns, "=",
// the value.
std::string ConfigKeyLine(const std::string& key, const std::string& value);

// Puts "YES" for 1, "NO" for 0 and "ERR" for any other value into the 4 bytes at flag, the rest
// zero-filled.
void cvtbool(ULONG tmp, char* flag);

#endif
