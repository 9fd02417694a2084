// find.h - finding a text in the view: Search > Find asks for it, Find Next and Find Previous go
// to its next and previous occurrence, round the end or the start of the file when need be.
#ifndef KIV_SHELL_FIND_H
#define KIV_SHELL_FIND_H

#include <cstddef>
#include <cstdint>

#include "pm.h"

// Search > Find: asks for the text, then finds it forward from the occurrence found last, or
// from the top of the view.
void FindAsk(HWND hwnd);

// Find Next (backward FALSE) and Find Previous; without a text yet, as Find.
void FindAgain(HWND hwnd, BOOL backward);

// The view line of the occurrence found last, while the view still shows the text it was found
// in; -1 otherwise.
LONG FoundLine(void);

// The view's text, of version oldVersion before, has kept its first kept bytes and grown: an
// occurrence found among those stays found.
void FindTextGrew(uint64_t oldVersion, size_t kept);

// What the last search has to say, for the title ("wrapped to the top", "not found"): empty
// when it found the text without going round, and once another command has run.
const char* FindNote(void);
void FindClearNote(void);

// The first occurrence of what, case folded, in text[0, size) at or after from (backward: the
// last that starts before from); SIZE_MAX when there is none. Letters of ASCII, Latin, Greek and
// Cyrillic are found in either case.
size_t FindInText(const char* text, size_t size, const char* what, size_t cbWhat, size_t from, bool backward);

#endif
