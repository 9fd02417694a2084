// textload.h - the text file shown in the main window: its lines, and how a file is read into them.
#ifndef KIV_TEXTLOAD_H
#define KIV_TEXTLOAD_H

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

#include "pm.h"
#include "shell/linebuffer.h"

// The most of a file that is read, so that a huge file cannot take all memory; what lies beyond
// is not shown, and the operator is told.
#define CBMAXTEXT (256ul * 1024 * 1024)
extern uint64_t cbMaxText;  // CBMAXTEXT; lower in tests

// The lines of the view: the file's text with carriage returns dropped and nothing after a Ctrl-Z.
// A file that is valid UTF-8 is taken as it is; any other is read as code page 437, the code page
// of the board's own text files.
extern LINEBUFFER infobuffer;
extern LONG TotalLines;

// Reads the file into the buffer, appending its lines after the first *TotalLines, and advances
// *TotalLines. TRUE when the file was read; FALSE when it cannot be, or when there is not memory
// enough for it (szReason, CCHMAXREASON bytes, says why, and the buffer and *TotalLines are as
// they were). A file larger than cbMaxText is read up to its last whole line before the limit
// (a UTF-8 file without a line end before it, to its last whole character): TRUE, with szReason
// saying so.
#ifndef CCHMAXREASON
#define CCHMAXREASON 600
#endif
//
// With source, it also says where the file's text stands, for reading what is added to it later.
struct TEXTSOURCE {
    dev_t device;
    ino_t inode;
    uint64_t bytesRead;     // of the file, from its start
    uint64_t lastLineAt;    // where the last line starts in the file: bytesRead after a line feed
    size_t textLastLineAt;  // and in the view's text
    bool utf8;              // taken as UTF-8, not as code page 437
    bool ended;             // at a Ctrl-Z or at the size limit: nothing after it is shown
};
BOOL load_file(const char* filename, LONG* TotalLines, char* szReason, TEXTSOURCE* source = nullptr);

// What a file that load_file read has had added since, read into the view's lines: its last line
// again, and the lines after it, decoded as the file was. LOADMORE_AGAIN when that cannot be done
// so (the file was replaced, is shorter now, or is no longer UTF-8) and the file is to be read
// again from the start; LOADMORE_FAILED when it cannot be read now, or memory ran out.
enum LOADMORE { LOADMORE_NOTHING, LOADMORE_ADDED, LOADMORE_AGAIN, LOADMORE_FAILED };
LOADMORE load_more(const char* filename, TEXTSOURCE* source, LONG* TotalLines);

#endif
