// textdecode.h - a file's bytes made the view's text: UTF-8 without carriage returns, ended at a
// Ctrl-Z, and the lines found in it.
#ifndef KIV_TEXTDECODE_H
#define KIV_TEXTDECODE_H

#include <cstddef>

#include "shell/linebuffer.h"

// What a file's bytes hold, found in one pass over them.
struct TEXTSURVEY {
    size_t end;            // where the text ends: at a Ctrl-Z, or with the bytes
    bool endMark;          // it ends at a Ctrl-Z
    bool carriageReturns;  // before the end, other than before a line feed
    bool utf8;             // the bytes before the end are UTF-8; if not, they are code page 437
};

// Surveys the bytes, and gives their line feeds to lines for as long as they are UTF-8 without a
// carriage return. cut: the bytes were cut at a size limit, so that a UTF-8 character cut short by
// it ends the text.
TEXTSURVEY SurveyText(const char* bytes, size_t size, bool cut, LineIndexer& lines);

// Makes the bytes the text that the survey found in them: carriage returns dropped, code page 437
// turned into UTF-8; and *lines, which the survey began, holds that text's lines. False when
// memory runs out; the bytes are then as they were.
bool DecodeText(TextBytes& bytes, const TEXTSURVEY& survey, LineIndexer* lines);

// Gives every line feed of a text to lines, and its end.
void IndexLines(LineIndexer& lines, const char* text, size_t size);

#endif
