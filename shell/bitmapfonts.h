// bitmapfonts.h - bitmap fonts by a face index and a size index: a survey of the public fonts for the
// device of a presentation space, and logical fonts created from what it found.
#ifndef KIV_SHELL_BITMAPFONTS_H
#define KIV_SHELL_BITMAPFONTS_H

#include "pm.h"

#define EZF_FACES 5  // face indexes 0 to 4, in the order of szFacename
#define EZF_SIZES 6  // size indexes 0 to 5, in the order of iFontSize

// "System Proportional", "System Monospaced", "Courier", "Helv", "Tms Rmn".
extern const CHAR* const szFacename[EZF_FACES];
// The nominal sizes in tenths of a point: 80, 100, 120, 140, 180, 240.
extern const LONG iFontSize[EZF_SIZES];
// The match number of the bitmap font found for each face and size; 0 while none is known. A
// survey sets the entries it finds and never clears one.
extern LONG alMatch[EZF_FACES][EZF_SIZES];
// The attributes of the last font that EzfCreateLogFont created.
extern FATTRS fat;

// Surveys the public fonts of the five faces for the bitmap fonts made for the font resolution of
// hps's device. FALSE when there was no memory for a face's list (the faces after it are not
// surveyed), TRUE otherwise.
BOOL EzfQueryFonts(HPS hps);

// Creates the font found for the face and size under lcid, with the selection flags (FATTR_SEL_*).
// 0 when an index is out of range or no font is known for them; otherwise what GpiCreateLogFont
// returns (FONT_MATCH, FONT_DEFAULT or GPI_ERROR).
LONG EzfCreateLogFont(HPS hps, LONG lcid, USHORT idFace, USHORT idSize, USHORT fsSelection);

#endif
