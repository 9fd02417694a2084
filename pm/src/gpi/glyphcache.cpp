// glyphcache.cpp - the glyph cache file: a magic line, a checksum of the rest, then records of
// little-endian integers and length-prefixed strings, valid only as a whole.
#include "gpi/glyphcache.h"

#include <algorithm>
#include <cstring>

#include "base/cachefile.h"

namespace pm {

namespace {

// Without its terminating zero the magic is 12 bytes, hence sizeof kMagic - 1 in the offsets
// below: the checksum fills bytes 12 to 19 and the content it covers starts at byte 20.
const char kMagic[] = "pm-glyphs 2\n";
constexpr size_t kChecksumSize = 8;
constexpr uint32_t kMaxStringSize = 4096;
constexpr int kMaxGlyphSide = 4096;   // far beyond any glyph of a screen font at any scale
constexpr int kMaxMeasure = 1 << 20;  // a bound on the measures: nothing real comes near it

// Failure is sticky: after one bad read take() refuses the rest, numbers come back as 0 and
// bytes() as null. Callers can therefore read a run of fields and test ok() once, but must do so
// before relying on them.
class Reader {
public:
    explicit Reader(const std::string& bytes) : p_(bytes.data()), end_(bytes.data() + bytes.size()) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return p_ == end_; }

    bool skip(const char* literal) {
        size_t n = std::strlen(literal);
        if (!take(n) || std::memcmp(p_ - n, literal, n) != 0) ok_ = false;
        return ok_;
    }
    uint32_t u32() {
        if (!take(4)) return 0;
        // take() has already moved p_ past the four bytes. Joining them one by one works at any
        // alignment and byte order: 2C 01 00 00 gives 300.
        const auto* b = reinterpret_cast<const uint8_t*>(p_ - 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    // A measure: a signed number of pixels within reason.
    int measure() {
        // Negative values travel as two's complement, so FF FF FF FF reads as -1.
        int32_t v = int32_t(u32());
        if (v < -kMaxMeasure || v > kMaxMeasure) ok_ = false;
        return v;
    }
    bool flag() {
        uint32_t v = u32();
        if (v > 1) ok_ = false;
        return v == 1;
    }
    std::string string() {
        uint32_t n = u32();
        if (n > kMaxStringSize || !take(n)) {
            ok_ = false;
            return "";
        }
        return std::string(p_ - n, n);
    }
    // Points into the input without copying. A length of 0 succeeds with a non-null pointer, so
    // null means failure only.
    const uint8_t* bytes(size_t n) { return take(n) ? reinterpret_cast<const uint8_t*>(p_ - n) : nullptr; }

private:
    bool take(size_t n) {
        // Compares with what is left instead of forming p_ + n, which could lie beyond the buffer.
        // A refused read leaves p_ where it was.
        if (!ok_ || size_t(end_ - p_) < n) return ok_ = false;
        p_ += n;
        return true;
    }
    const char* p_;
    const char* end_;
    bool ok_ = true;
};

class Writer {
public:
    void u32(uint32_t v) {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        out.append(b, 4);
    }
    void measure(int v) { u32(uint32_t(int32_t(v))); }
    void flag(bool v) { u32(v ? 1 : 0); }
    void string(const std::string& s) {
        u32(uint32_t(s.size()));
        out += s;
    }
    std::string out;
};

// The measures in the order of the file; one list for reading and writing, so they cannot differ.
template <typename Info, typename Visit>
void visitMeasures(Info& info, Visit&& visit) {
    // These 13 fields take 52 bytes in the file. Adding, removing or reordering one changes the
    // layout, so files of the old layout must then be refused, for instance by a new number in
    // kMagic.
    for (auto* field : {&info.ascent, &info.descent, &info.baselineExt, &info.avgCharWidth, &info.maxCharInc,
                        &info.internalLeading, &info.externalLeading, &info.emHeight, &info.weightClass,
                        &info.widthClass, &info.xHeight, &info.underlinePosition, &info.underlineSize})
        visit(*field);
}

// Reads the fields in exactly the order in which serializeGlyphCache writes them; a change to one
// needs the same change in the other.
bool readFont(Reader& in, CachedFont* font) {
    font->file = in.string();
    font->index = in.measure();
    font->fileState = in.string();
    font->pointSize = in.measure();
    font->scale = in.measure();
    font->bold = in.flag();
    font->italic = in.flag();
    visitMeasures(font->info, [&](int& v) { v = in.measure(); });
    font->info.fixedPitch = in.flag();
    font->info.familyName = in.string();
    font->hasPanose = in.flag();
    if (const uint8_t* p = in.bytes(sizeof font->panose)) std::memcpy(font->panose, p, sizeof font->panose);
    const uint32_t count = in.u32();
    // The count comes from the file, so nothing is reserved for it: too large a count ends at the
    // first read past the end.
    for (uint32_t i = 0; i < count && in.ok(); ++i) {
        CachedGlyph g;
        g.cp = in.u32();
        g.advance = in.measure();
        g.left = in.measure();
        g.top = in.measure();
        g.width = in.measure();
        g.height = in.measure();
        // In rising order of code point, each once.
        const bool rising = font->glyphs.empty() || g.cp > font->glyphs.back().cp;
        if (!in.ok() || g.cp > 0x10FFFF || !rising || g.width < 0 || g.height < 0 || g.width > kMaxGlyphSide ||
            g.height > kMaxGlyphSide)
            return false;
        // With both sides at most 4096 the area is at most 16,777,216, so the product cannot
        // overflow. A glyph of 8 by 12 takes 96 bytes, one of width 0 takes none.
        g.coverage = in.bytes(size_t(g.width) * size_t(g.height));
        if (!in.ok()) return false;
        font->glyphs.push_back(g);
    }
    return in.ok() && !font->file.empty() && font->pointSize > 0 && font->scale > 0;
}

// A changed byte anywhere would draw another picture than the one rasterised: the whole content
// must be as it was written.
bool checksumHolds(const std::string& bytes) {
    const size_t start = sizeof kMagic - 1 + kChecksumSize;
    // Must precede the subtraction below, which would wrap round for a shorter input.
    if (bytes.size() < start) return false;
    uint64_t stored = 0;
    for (size_t i = 0; i < kChecksumSize; ++i) stored |= uint64_t(uint8_t(bytes[sizeof kMagic - 1 + i])) << (8 * i);
    return stored == contentChecksum(bytes.data() + start, bytes.size() - start);
}

}  // namespace

// Any change to the content from byte 20 on needs another call, or parseGlyphCache refuses the
// file. Input shorter than 20 bytes stays untouched.
void sealGlyphCache(std::string* bytes) {
    const size_t at = sizeof kMagic - 1, start = at + kChecksumSize;
    if (bytes->size() < start) return;
    const uint64_t sum = contentChecksum(bytes->data() + start, bytes->size() - start);
    for (size_t i = 0; i < kChecksumSize; ++i) (*bytes)[at + i] = char(sum >> (8 * i));
}

std::vector<CachedFont> parseGlyphCache(const std::string& bytes, const std::string& conditions) {
    Reader in(bytes);
    std::vector<CachedFont> fonts;
    // checksumHolds works on bytes by offset and does not move the reader, so in.bytes then steps
    // over the checksum. The last ok() tells a failed read of the conditions from a real match.
    if (!in.skip(kMagic) || !checksumHolds(bytes) || !in.bytes(kChecksumSize) || in.string() != conditions || !in.ok())
        return {};
    const uint32_t count = in.u32();
    for (uint32_t i = 0; i < count; ++i) {
        CachedFont font;
        if (!readFont(in, &font)) return {};
        for (const CachedFont& other : fonts)
            if (other.sameFont(font)) return {};
        fonts.push_back(std::move(font));
    }
    // Bytes left over after the last font refuse the file too. A failed read of the count gives 0,
    // skips the loop and is caught here.
    if (!in.ok() || !in.atEnd()) return {};
    return fonts;
}

// Takes the fonts by value, so sorting leaves the caller's glyph order alone. The sort is needed
// because readFont demands strictly rising code points; a code point given twice in one font would
// make it refuse the file.
std::string serializeGlyphCache(std::vector<CachedFont> fonts, const std::string& conditions) {
    for (CachedFont& font : fonts)
        std::sort(font.glyphs.begin(), font.glyphs.end(),
                  [](const CachedGlyph& a, const CachedGlyph& b) { return a.cp < b.cp; });
    Writer out;
    out.out = kMagic;
    // Holds the checksum's place until sealGlyphCache fills it in.
    out.out.append(kChecksumSize, '\0');
    out.string(conditions);
    out.u32(uint32_t(fonts.size()));
    for (const CachedFont& font : fonts) {
        out.string(font.file);
        out.measure(font.index);
        out.string(font.fileState);
        out.measure(font.pointSize);
        out.measure(font.scale);
        out.flag(font.bold);
        out.flag(font.italic);
        visitMeasures(font.info, [&](const int& v) { out.measure(v); });
        out.flag(font.info.fixedPitch);
        out.string(font.info.familyName);
        out.flag(font.hasPanose);
        out.out.append(reinterpret_cast<const char*>(font.panose), sizeof font.panose);
        out.u32(uint32_t(font.glyphs.size()));
        for (const CachedGlyph& g : font.glyphs) {
            out.u32(g.cp);
            out.measure(g.advance);
            out.measure(g.left);
            out.measure(g.top);
            out.measure(g.width);
            out.measure(g.height);
            const size_t area = size_t(g.width) * size_t(g.height);
            // A glyph without area may have null coverage, so nothing is appended for it.
            if (area) out.out.append(reinterpret_cast<const char*>(g.coverage), area);
        }
    }
    // Comes last because the checksum covers everything appended above.
    sealGlyphCache(&out.out);
    return out.out;
}

std::string glyphCachePath() { return userCacheFile("pm-glyphs"); }

}  // namespace pm
