// The glyph cache parser on arbitrary bytes: it takes a file whole or not at all, and whatever it
// takes lies within the bytes and writes back to exactly the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gpi/glyphcache.h"

namespace {

// The seeds are written under these conditions.
const std::string kConditions = "fuzz";

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "glyph cache parser: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<pm::CachedFont> fonts = pm::parseGlyphCache(bytes, kConditions);
    if (fonts.empty()) return 0;
    const auto* begin = reinterpret_cast<const uint8_t*>(bytes.data());
    for (const pm::CachedFont& font : fonts)
        for (const pm::CachedGlyph& g : font.glyphs) {
            const size_t area = size_t(g.width) * size_t(g.height);
            if (area && (g.coverage < begin || g.coverage + area > begin + bytes.size()))
                fail("coverage outside the file");
        }
    if (pm::serializeGlyphCache(fonts, kConditions) != bytes) fail("what it took does not write back the same");
    return 0;
}
