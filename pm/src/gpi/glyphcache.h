// glyphcache.h - rasterised glyphs and font measures kept from one run to the next.
//
// Hinting and rasterising the hundred-odd glyphs of the first screen costs more than the rest of
// a start-up. The result only changes when the face file, the size, the scale, the rasteriser
// (the FreeType library) or the code that calls it (this program) does. The cache file keeps each
// font's measures and its glyphs together with those inputs: the program's and the library's file
// states in the header, the face file's with each font. A font is taken from it only while they
// are all as they were; anything else in the file is read as untrusted input.
#ifndef PM_GLYPHCACHE_H
#define PM_GLYPHCACHE_H

#include <cstdint>
#include <string>
#include <vector>

#include "gpi/font.h"

namespace pm {

struct CachedGlyph {
    uint32_t cp = 0;
    int advance = 0, left = 0, top = 0;
    int width = 0, height = 0;
    const uint8_t* coverage = nullptr;  // width * height grey levels, top row first
};

// One face at one size, style and scale, as fontFind makes it.
struct CachedFont {
    std::string file;       // the face file
    int index = 0;          // of the face in the file
    std::string fileState;  // what one stat of the file said (fileStateOf)
    int pointSize = 0, scale = 1;
    bool bold = false, italic = false;
    // The measures; faceName, pointSize, bold, italic and match are fontFind's, not the cache's.
    FontInfo info;
    bool hasPanose = false;
    uint8_t panose[10] = {};
    std::vector<CachedGlyph> glyphs;

    bool sameFont(const CachedFont& o) const {
        return file == o.file && index == o.index && fileState == o.fileState && pointSize == o.pointSize &&
               scale == o.scale && bold == o.bold && italic == o.italic;
    }
};

// Reads the file's bytes: the fonts, when the header's conditions are these, the checksum holds and
// the whole file is well formed; nothing otherwise. The glyphs' coverage points into bytes, which must outlive them.
std::vector<CachedFont> parseGlyphCache(const std::string& bytes, const std::string& conditions);

// The file's bytes for these fonts under these conditions (each font's glyphs by code point).
std::string serializeGlyphCache(std::vector<CachedFont> fonts, const std::string& conditions);

// Writes the checksum of the file's bytes into them, as serializeGlyphCache does.
void sealGlyphCache(std::string* bytes);

// $XDG_CACHE_HOME/pm-glyphs, or ~/.cache/pm-glyphs; empty when neither place is known.
std::string glyphCachePath();

}  // namespace pm

#endif
