// font.h - faces found with fontconfig, rasterised with FreeType, glyphs cached on first use and
// kept for later runs.
#ifndef PM_FONT_H
#define PM_FONT_H

#include <cstdint>
#include <string>

#include "gpi/region.h"
#include "pm.h"

namespace pm {

struct FaceFile;
class FontFileCache;

struct Font;  // one face at one size and style; lives for the whole run

struct FontInfo {
    int ascent = 0;        // pixels above the baseline (lMaxAscender)
    int descent = 0;       // pixels below the baseline (lMaxDescender), positive
    int baselineExt = 0;   // line height: ascent + descent (lMaxBaselineExt)
    int avgCharWidth = 0;  // lAveCharWidth
    int maxCharInc = 0;    // widest advance
    int internalLeading = 0;
    int externalLeading = 0;
    int emHeight = 0;
    int pointSize = 0;  // nominal size in points
    bool fixedPitch = false;
    bool bold = false, italic = false;
    std::string faceName;    // the system face name ("System Monospaced", "Helv", ...)
    std::string familyName;  // the face it is drawn with ("DejaVu Sans Mono", ...)
    LONG match = 0;          // unique per Font, > 0 (FONTMETRICS lMatch, FATTRS lMatch)
    int weightClass = 5;     // 1..9, 5 normal, 7 bold (FONTMETRICS usWeightClass)
    int widthClass = 5;      // 1..9, 5 normal
    int xHeight = 0;
    int underlinePosition = 0;  // pixels below the baseline
    int underlineSize = 1;
};

// A system face ("System Proportional", "System Monospaced", "Courier", "Helv", "Tms Rmn", also
// with " Bold", " Italic" or " Bold Italic" appended) at a size in points, at 96 dpi.
// fsSelection (FATTR_SEL_BOLD, FATTR_SEL_ITALIC) adds to the style of the name. Unknown names
// fall back to the proportional system face. Never null once the window system has fonts.
const Font* fontFind(const std::string& faceName, int pointSize, unsigned fsSelection = 0);

// The system's default font: "System Proportional" at 10 points.
const Font* systemFont();

const FontInfo& fontInfo(const Font* font);

// Whether faceName (style suffixes allowed) is one of the system faces that fontFind knows.
bool fontFaceKnown(const std::string& faceName);

// The Font whose FontInfo::match is match, or null when no such Font has been created.
const Font* fontFromMatch(LONG match);

// FONTMETRICS of the font as GpiQueryFontMetrics reports it.
void fontFillMetrics(const Font* font, FONTMETRICS& fm);

// FONTMETRICS from the measures alone, as fontFillMetrics lays them out (96 dpi, no PANOSE
// numbers, which only the face has). The public font list describes its fonts with it.
void fontInfoFillMetrics(const FontInfo& info, FONTMETRICS& fm);

// Advance width in pixels of len bytes of UTF-8 (all of it when len < 0).
int fontTextWidth(const Font* font, const char* utf8, int len = -1);

// Draws the text with its baseline starting at screen point (x, y) (lower-left origin), in rgb
// (0x00RRGGBB), only inside clip (screen coordinates); returns the advance in pixels.
int fontDrawText(const Font* font, int x, int y, const char* utf8, int len, uint32_t rgb, const Region& clip);

// How many glyphs have been rasterised so far.
long fontGlyphsRasterised();

// How many glyphs have been made ready to draw so far, at their first use: rasterised, or taken
// from the glyph cache of earlier runs (start-up must not prepare glyphs ahead of use).
long fontGlyphsPrepared();

// Writes the glyph cache for later runs when this run made fonts or glyphs that it lacked; the
// window system does it when it ends.
void fontSaveGlyphCache();

// How many times a face has been looked up with fontconfig and opened with FreeType so far: once
// for every Font that fontFind creates. Listing fonts must not open any.
long fontFacesOpened();

// fontconfig's choice of a file for the family in the style, as fontFind opens it: the cache's
// when it holds one that is still good, else fontconfig's own, which the cache then remembers.
// Returns whether it came from the cache.
// fileState, when given, is what a stat of the chosen file says.
bool chooseFaceFile(FontFileCache& cache, const std::string& family, bool bold, bool italic, FaceFile* out,
                    std::string* fileState = nullptr);

}  // namespace pm

#endif
