// utf8.h - decoding the UTF-8 that all text of the window system is written in.
#ifndef PM_BASE_UTF8_H
#define PM_BASE_UTF8_H

#include <cstdint>
#include <string>
#include <vector>

namespace pm {

constexpr uint32_t kReplacementChar = 0xFFFD;

// Decodes the code point at p (p < end) and advances p past it. A byte that does not start a
// well-formed sequence (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut off)
// yields U+FFFD and consumes only itself, so every bad byte shows as one replacement character
// and the text after it stays readable.
inline uint32_t utf8Next(const char*& p, const char* end) {
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    unsigned char b0 = s[0];
    if (b0 < 0x80) {
        ++p;
        return b0;
    }
    int length;
    uint32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // overlong
        if (b0 == 0xED) hi = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;  // overlong
        if (b0 == 0xF4) hi = 0x8F;  // beyond U+10FFFF
    } else {
        ++p;
        return kReplacementChar;
    }
    if (end - p < length || s[1] < lo || s[1] > hi) {
        ++p;
        return kReplacementChar;
    }
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80) {
            ++p;
            return kReplacementChar;
        }
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    p += length;
    return cp;
}

// Appends the UTF-8 form of a code point.
inline void utf8Append(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += (char)c;
    } else if (c < 0x800) {
        out += (char)(0xC0 | (c >> 6));
        out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += (char)(0xE0 | (c >> 12));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    } else {
        out += (char)(0xF0 | (c >> 18));
        out += (char)(0x80 | ((c >> 12) & 0x3F));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    }
}

// The code points of s, or false when s is not well-formed UTF-8, so that input with bad bytes is
// refused instead of typed as replacement characters.
inline bool decodeUtf8(const std::string& s, std::vector<uint32_t>* out) {
    out->clear();
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
        const char* start = p;
        uint32_t cp = utf8Next(p, end);
        // A real U+FFFD takes three bytes; a replaced bad byte takes one.
        if (cp == kReplacementChar && p - start != 3) return false;
        out->push_back(cp);
    }
    return true;
}

}  // namespace pm

#endif
