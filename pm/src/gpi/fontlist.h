// fontlist.h - the public font list: the fonts that GpiQueryFonts offers for each face, and the
// screen's device context, whose font resolution the list's bitmap fonts are made for.
#ifndef PM_FONTLIST_H
#define PM_FONTLIST_H

#include <vector>

#include "pm.h"

namespace pm {

// The font resolution of the screen (CAPS_HORIZONTAL_FONT_RES, CAPS_VERTICAL_FONT_RES), the one
// that every Font is drawn at.
constexpr LONG kScreenFontRes = 96;

// The match numbers of the system's list start here and count up in list order. Fonts that
// fontFind creates count up from 1, and no run creates anywhere near this many of them, so the two
// never meet.
constexpr LONG kFirstListedMatch = 0x01000000;

// The entry of the public font list whose lMatch is match, or null. Its names, match number,
// sizes, resolution, type and definition are always there; its measures only once GpiQueryFonts
// has copied it out. The pointer holds until the list is replaced.
const FONTMETRICS* publicFontByMatch(LONG match);

// Puts a list of the test's own in place of the system's, its records exactly as given and in
// that order; restorePublicFontList gives the system's back, as at start.
void setPublicFontListForTests(std::vector<FONTMETRICS> fonts);
void restorePublicFontList();

// How many GpiQueryFonts calls so far came with a buffer for records, whatever list was in place
// and whether or not any record went into it; calls without one only count and are not counted.
long fontListCopies();

}  // namespace pm

#endif
