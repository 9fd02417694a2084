// The glyph cache file: what is written reads back whole, and anything else in it (another
// build's glyphs, a damaged or hostile file) is not taken at all.
#include "gpi/glyphcache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace pm {
namespace {

// The reader must be given the same text as the writer. One more character at its end is enough
// for the whole cache to be refused, as a case further down shows.
const std::string kConditions = "exe 1:2:3\tfreetype 4:5:6\t0";
// Six bytes that serve both as a 3 x 2 and as a 2 x 3 glyph. The glyphs hold a pointer to them and
// no copy, so they have to outlive the fonts.
const uint8_t kCoverage[] = {0, 64, 128, 255, 255, 128};

// Builds two fonts that differ in weight and in the number of glyphs. The glyphs stand in rising
// order of code point, as the reader demands.
std::vector<CachedFont> sample() {
    CachedFont f;
    f.file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    f.index = 0;
    f.fileState = "2049:123:33188:759720:1700000000.5";
    f.pointSize = 10;
    f.scale = 2;
    f.bold = true;
    f.info.ascent = 24;
    f.info.descent = -6;  // signed measures survive
    f.info.avgCharWidth = 13;
    f.info.weightClass = 7;
    f.info.fixedPitch = true;
    f.info.familyName = "DejaVu Sans";
    f.hasPanose = true;
    f.panose[0] = 2;
    f.panose[9] = 4;
    // A space has an advance but no ink: width and height are 0 and there is no coverage to point
    // to.
    f.glyphs.push_back({' ', 7, 0, 0, 0, 0, nullptr});
    f.glyphs.push_back({'A', 14, 0, 20, 3, 2, kCoverage});
    // A code point above 16 bits and a negative left offset, to see that neither is cut or loses
    // its sign.
    f.glyphs.push_back({0x1F600, 20, -1, 18, 2, 3, kCoverage});
    CachedFont g = f;
    g.bold = false;  // another font of the same file
    g.glyphs.resize(1);
    return {f, g};
}

TEST(GlyphCacheFile, ReadsBackWhatItWrote) {
    const std::vector<CachedFont> fonts = sample();
    const std::string bytes = serializeGlyphCache(fonts, kConditions);
    // The coverage pointers in the result lead into bytes, so that string has to stay alive and
    // unchanged as long as the fonts are used.
    const std::vector<CachedFont> back = parseGlyphCache(bytes, kConditions);
    ASSERT_EQ(back.size(), fonts.size());
    for (size_t i = 0; i < fonts.size(); ++i) {
        const CachedFont &a = fonts[i], &b = back[i];
        EXPECT_TRUE(a.sameFont(b)) << i;
        EXPECT_EQ(b.info.ascent, a.info.ascent);
        EXPECT_EQ(b.info.descent, a.info.descent);
        EXPECT_EQ(b.info.avgCharWidth, a.info.avgCharWidth);
        EXPECT_EQ(b.info.weightClass, a.info.weightClass);
        EXPECT_EQ(b.info.fixedPitch, a.info.fixedPitch);
        EXPECT_EQ(b.info.familyName, a.info.familyName);
        EXPECT_EQ(b.hasPanose, a.hasPanose);
        EXPECT_EQ(std::memcmp(a.panose, b.panose, sizeof a.panose), 0);
        ASSERT_EQ(b.glyphs.size(), a.glyphs.size());
        for (size_t n = 0; n < a.glyphs.size(); ++n) {
            const CachedGlyph &x = a.glyphs[n], &y = b.glyphs[n];
            EXPECT_EQ(y.cp, x.cp);
            EXPECT_EQ(y.advance, x.advance);
            EXPECT_EQ(y.left, x.left);
            EXPECT_EQ(y.top, x.top);
            ASSERT_EQ(y.width, x.width);
            ASSERT_EQ(y.height, x.height);
            // The space has a null coverage pointer, which must not reach memcmp.
            if (x.width * x.height == 0) continue;
            EXPECT_EQ(std::memcmp(x.coverage, y.coverage, size_t(x.width) * x.height), 0) << n;
            EXPECT_GE(y.coverage, reinterpret_cast<const uint8_t*>(bytes.data())) << "read in place";
        }
    }
    EXPECT_TRUE(parseGlyphCache(serializeGlyphCache({}, kConditions), kConditions).empty());
}

// Bytes at a position of the good file, for the damage below, with the checksum made right again,
// so that the file's form is what is checked.
std::string patched(std::string bytes, size_t at, const std::string& with) {
    bytes.replace(at, with.size(), with);
    sealGlyphCache(&bytes);
    return bytes;
}

// Any one byte changed, checksum and all, and nothing is taken: a damaged file never gives another
// picture than the one rasterised.
TEST(GlyphCacheFile, TakesNothingFromAFileWithAnyByteChanged) {
    const std::string good = serializeGlyphCache(sample(), kConditions);
    ASSERT_EQ(parseGlyphCache(good, kConditions).size(), 2u);
    for (size_t at = 0; at < good.size(); ++at)
        for (unsigned char flip : {0x01, 0x80}) {
            std::string bad = good;
            bad[at] = char(uint8_t(bad[at]) ^ flip);
            EXPECT_TRUE(parseGlyphCache(bad, kConditions).empty()) << "byte " << at << " ^ " << int(flip);
        }
}

TEST(GlyphCacheFile, TakesNothingFromAFileThatIsNotWhollyGood) {
    const std::string good = serializeGlyphCache(sample(), kConditions);
    // Where the first font's first glyph (the space, 24 bytes without coverage) begins: after its
    // fixed part, found by writing a font without glyphs.
    std::vector<CachedFont> bare = sample();
    bare.resize(1);
    bare[0].glyphs.clear();
    const size_t firstGlyph = serializeGlyphCache(bare, kConditions).size();
    std::vector<CachedFont> twice = sample();
    twice[1] = twice[0];
    std::vector<CachedFont> sameCodePoint = sample();
    sameCodePoint[0].glyphs[1].cp = ' ';
    const std::string huge = "\x01\x10\x00\x00";  // 4097
    struct Case {
        const char* what;
        std::string bytes;
        std::string conditions;
    } cases[] = {
        {"empty", "", kConditions},
        {"another program or FreeType", good, kConditions + "x"},
        {"another magic line", patched(good, 0, "pm-glyphs 1"), kConditions},
        {"cut short", good.substr(0, good.size() - 1), kConditions},
        {"cut in the header", good.substr(0, 20), kConditions},
        {"bytes after the end", patched(good + "x", 0, ""), kConditions},
        {"a font twice", serializeGlyphCache(twice, kConditions), kConditions},
        {"a code point twice", serializeGlyphCache(sameCodePoint, kConditions), kConditions},
        {"code points out of order", patched(good, firstGlyph + 24, std::string("\x10\x00\x00\x00", 4)), kConditions},
        {"a code point beyond Unicode", patched(good, firstGlyph, std::string("\x00\x00\x11\x00", 4)), kConditions},
        {"a glyph wider than any", patched(good, firstGlyph + 16, huge), kConditions},
        {"a negative width", patched(good, firstGlyph + 16, "\xff\xff\xff\xff"), kConditions},
        {"more glyphs than there are", patched(good, firstGlyph - 4, "\x09\x00\x00\x00"), kConditions},
        {"a flag that is not one", patched(good, firstGlyph - 4 - 10 - 4, "\x02"), kConditions},
    };
    for (const Case& c : cases) EXPECT_TRUE(parseGlyphCache(c.bytes, c.conditions).empty()) << c.what;
    ASSERT_EQ(parseGlyphCache(good, kConditions).size(), 2u) << "the cases damage a file that is good";
}

}  // namespace
}  // namespace pm
