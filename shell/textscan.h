// textscan.h - looking at 64 bytes of a text at once: where its line feeds are, and the bytes that
// need a closer look (Ctrl-Z, carriage return, and any byte above 0x7F), or the bytes that continue
// a UTF-8 character. Bit i stands for byte i.
#ifndef KIV_TEXTSCAN_H
#define KIV_TEXTSCAN_H

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#define SCANBLOCK 64

struct SCANMASKS {
    uint64_t lineFeeds;
    uint64_t others;
};

#if defined(__SSE2__)

inline SCANMASKS ScanBlock(const unsigned char* p) {
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), eof = _mm_set1_epi8(0x1A);
    SCANMASKS m{0, 0};
    for (int k = 0; k < SCANBLOCK / 16; ++k) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        uint64_t lineFeeds = (uint16_t)_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf));
        // The byte's own top bit marks the bytes above 0x7F.
        uint64_t others = (uint16_t)_mm_movemask_epi8(_mm_or_si128(v, _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, eof))));
        m.lineFeeds |= lineFeeds << (16 * k);
        m.others |= others << (16 * k);
    }
    return m;
}

inline uint64_t LineFeedsOfBlock(const unsigned char* p) {
    const __m128i lf = _mm_set1_epi8('\n');
    uint64_t m = 0;
    for (int k = 0; k < SCANBLOCK / 16; ++k) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        m |= (uint64_t)(uint16_t)_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)) << (16 * k);
    }
    return m;
}

// The bytes 0x80 to 0xBF, which continue a UTF-8 character.
inline uint64_t ContinuationsOfBlock(const unsigned char* p) {
    const __m128i top = _mm_set1_epi8((char)0xC0), cont = _mm_set1_epi8((char)0x80);
    uint64_t m = 0;
    for (int k = 0; k < SCANBLOCK / 16; ++k) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        m |= (uint64_t)(uint16_t)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, top), cont)) << (16 * k);
    }
    return m;
}

#else

inline SCANMASKS ScanBlock(const unsigned char* p) {
    SCANMASKS m{0, 0};
    for (int i = 0; i < SCANBLOCK; ++i) {
        m.lineFeeds |= (uint64_t)(p[i] == '\n') << i;
        m.others |= (uint64_t)(p[i] >= 0x80 || p[i] == '\r' || p[i] == 0x1A) << i;
    }
    return m;
}

inline uint64_t LineFeedsOfBlock(const unsigned char* p) {
    uint64_t m = 0;
    for (int i = 0; i < SCANBLOCK; ++i) m |= (uint64_t)(p[i] == '\n') << i;
    return m;
}

inline uint64_t ContinuationsOfBlock(const unsigned char* p) {
    uint64_t m = 0;
    for (int i = 0; i < SCANBLOCK; ++i) m |= (uint64_t)((p[i] & 0xC0) == 0x80) << i;
    return m;
}

#endif

inline unsigned LowestBit(uint64_t m) { return (unsigned)__builtin_ctzll(m); }

#endif
