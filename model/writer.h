// The configuration file that the call-back verifier reads: four comment lines and 147 key lines,
// each key padded to 35 characters, "=" in column 36, the value, CR LF.
#ifndef KIV_WRITER_H
#define KIV_WRITER_H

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

// Puts "YES" for 1, "NO" for 0 and "ERR" for any other value into the 4 bytes at flag, the rest
// zero-filled.
void cvtbool(ULONG tmp, char* flag);

#endif
