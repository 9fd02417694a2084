// textscan.h - looking at 64 bytes of a text at once: where its line feeds are, and the bytes that
// need a closer look (Ctrl-Z, carriage return, and any byte above 0x7F), or the bytes that continue
// a UTF-8 character; or only whether there are any but line feeds and the carriage returns before
// them. Bit i stands for byte i.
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
    uint64_t carriageReturns;  // also among others
};

// Byte by byte, where there is nothing better.
inline SCANMASKS PortableScanBlock(const unsigned char* p) {
    SCANMASKS m{0, 0, 0};
    for (int i = 0; i < SCANBLOCK; ++i) {
        m.lineFeeds |= (uint64_t)(p[i] == '\n') << i;
        m.others |= (uint64_t)(p[i] >= 0x80 || p[i] == '\r' || p[i] == 0x1A) << i;
        m.carriageReturns |= (uint64_t)(p[i] == '\r') << i;
    }
    return m;
}

inline uint64_t PortableLineFeedsOfBlock(const unsigned char* p) {
    uint64_t m = 0;
    for (int i = 0; i < SCANBLOCK; ++i) m |= (uint64_t)(p[i] == '\n') << i;
    return m;
}

inline uint64_t PortableContinuationsOfBlock(const unsigned char* p) {
    uint64_t m = 0;
    for (int i = 0; i < SCANBLOCK; ++i) m |= (uint64_t)((p[i] & 0xC0) == 0x80) << i;
    return m;
}

// Whether none of the 64 bytes needs a closer look: none above 0x7F, no Ctrl-Z, and a carriage
// return only before a line feed (the byte after the block is read for the last); and the line
// feeds among them.
inline bool PortablePlainBlock(const unsigned char* p, uint64_t* lineFeeds) {
    bool plain = true;
    *lineFeeds = 0;
    for (int i = 0; i < SCANBLOCK; ++i) {
        *lineFeeds |= (uint64_t)(p[i] == '\n') << i;
        plain &= p[i] < 0x80 && p[i] != 0x1A && (p[i] != '\r' || p[i + 1] == '\n');
    }
    return plain;
}

#if defined(__SSE2__)

// Bytes equal to c among 16, and bytes above 0x7F or equal to c1 or c2.
inline uint64_t equalTo(__m128i v, __m128i c) { return (uint16_t)_mm_movemask_epi8(_mm_cmpeq_epi8(v, c)); }
inline uint64_t highOr(__m128i v, __m128i c1, __m128i c2) {
    // The byte's own top bit marks the bytes above 0x7F.
    return (uint16_t)_mm_movemask_epi8(_mm_or_si128(v, _mm_or_si128(_mm_cmpeq_epi8(v, c1), _mm_cmpeq_epi8(v, c2))));
}
inline __m128i load16(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

inline SCANMASKS ScanBlock(const unsigned char* p) {
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), eof = _mm_set1_epi8(0x1A);
    const __m128i a = load16(p), b = load16(p + 16), c = load16(p + 32), d = load16(p + 48);
    return {equalTo(a, lf) | equalTo(b, lf) << 16 | equalTo(c, lf) << 32 | equalTo(d, lf) << 48,
            highOr(a, cr, eof) | highOr(b, cr, eof) << 16 | highOr(c, cr, eof) << 32 | highOr(d, cr, eof) << 48,
            equalTo(a, cr) | equalTo(b, cr) << 16 | equalTo(c, cr) << 32 | equalTo(d, cr) << 48};
}

inline uint64_t LineFeedsOfBlock(const unsigned char* p) {
    const __m128i lf = _mm_set1_epi8('\n');
    return equalTo(load16(p), lf) | equalTo(load16(p + 16), lf) << 16 | equalTo(load16(p + 32), lf) << 32 |
           equalTo(load16(p + 48), lf) << 48;
}

inline bool PlainBlock(const unsigned char* p, uint64_t* lineFeeds) {
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), eof = _mm_set1_epi8(0x1A);
    __m128i closer = _mm_setzero_si128();
    uint64_t feeds = 0;
    for (int k = 0; k < SCANBLOCK; k += 16) {
        const __m128i v = load16(p + k);
        // A carriage return whose next byte is no line feed.
        const __m128i lone = _mm_andnot_si128(_mm_cmpeq_epi8(load16(p + k + 1), lf), _mm_cmpeq_epi8(v, cr));
        closer = _mm_or_si128(closer, _mm_or_si128(v, _mm_or_si128(_mm_cmpeq_epi8(v, eof), lone)));
        feeds |= equalTo(v, lf) << k;
    }
    *lineFeeds = feeds;
    return _mm_movemask_epi8(closer) == 0;
}

#if defined(__x86_64__)
#define KIV_AVX2 1
#include <immintrin.h>

// The same 32 bytes at a time, for a caller compiled for AVX2 (which most processors of x86-64
// have, not all), that has made sure it runs on one.
__attribute__((target("avx2"))) inline bool PlainBlockAvx2(const unsigned char* p, uint64_t* lineFeeds) {
    const __m256i lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r'), eof = _mm256_set1_epi8(0x1A);
    __m256i closer = _mm256_setzero_si256();
    uint64_t feeds = 0;
    for (int k = 0; k < SCANBLOCK; k += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k + 1));
        const __m256i lone = _mm256_andnot_si256(_mm256_cmpeq_epi8(next, lf), _mm256_cmpeq_epi8(v, cr));
        closer = _mm256_or_si256(closer, _mm256_or_si256(v, _mm256_or_si256(_mm256_cmpeq_epi8(v, eof), lone)));
        feeds |= (uint64_t)(uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lf)) << k;
    }
    *lineFeeds = feeds;
    return _mm256_movemask_epi8(closer) == 0;
}
#endif

// The bytes 0x80 to 0xBF, which continue a UTF-8 character.
inline uint64_t ContinuationsOfBlock(const unsigned char* p) {
    const __m128i top = _mm_set1_epi8((char)0xC0), cont = _mm_set1_epi8((char)0x80);
    auto of = [&](const unsigned char* q) { return equalTo(_mm_and_si128(load16(q), top), cont); };
    return of(p) | of(p + 16) << 16 | of(p + 32) << 32 | of(p + 48) << 48;
}

#else

inline SCANMASKS ScanBlock(const unsigned char* p) { return PortableScanBlock(p); }
inline bool PlainBlock(const unsigned char* p, uint64_t* lineFeeds) { return PortablePlainBlock(p, lineFeeds); }
inline uint64_t LineFeedsOfBlock(const unsigned char* p) { return PortableLineFeedsOfBlock(p); }
inline uint64_t ContinuationsOfBlock(const unsigned char* p) { return PortableContinuationsOfBlock(p); }

#endif

inline unsigned LowestBit(uint64_t m) { return (unsigned)__builtin_ctzll(m); }

#endif
