// blend.h - a colour laid over screen pixels through coverage (grey levels, or an image's alpha):
// how text and icons reach the screen.
#ifndef PM_GPI_BLEND_H
#define PM_GPI_BLEND_H

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pm {

// rgb over dst at alpha / 255 in each channel, rounded to nearest: red and blue side by side in
// one word and green in another, each channel in 16 bits, where (t + 128 + ((t + 128) >> 8)) >> 8
// is t / 255 rounded for every t up to 255 * 255. The pixel's top byte ends up 0.
inline uint32_t blendPixel(uint32_t rgb, uint32_t dst, uint32_t alpha) {
    const uint32_t rest = 255 - alpha;
    uint32_t rb = (rgb & 0xFF00FF) * alpha + (dst & 0xFF00FF) * rest + 0x800080;
    uint32_t g = (rgb & 0xFF00) * alpha + (dst & 0xFF00) * rest + 0x8000;
    rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    g = ((g + ((g >> 8) & 0xFF00)) >> 8) & 0xFF00;
    return rb | g;
}

// One pixel as blendCoverageRow lays it: no coverage leaves it as it is, full coverage makes it
// rgb, anything between blends.
inline uint32_t coverPixel(uint32_t rgb, uint32_t dst, uint32_t alpha) {
    return alpha == 0 ? dst : alpha == 255 ? rgb : blendPixel(rgb, dst, alpha);
}

#if defined(__SSE2__)
namespace blend_detail {

// Two pixels (the low 8 bytes of dst) blended in 16-bit lanes, where the same rounding is exact:
// every sum stays below 65536. alpha16 holds each pixel's coverage in its four lanes.
inline __m128i blendTwo(__m128i dst, __m128i rgb16, __m128i alpha16) {
    const __m128i d16 = _mm_unpacklo_epi8(dst, _mm_setzero_si128());
    const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), alpha16);
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(rgb16, alpha16), _mm_mullo_epi16(d16, rest));
    t = _mm_add_epi16(t, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Four pixels under four coverage bytes (the low 32 bits of cov), as coverPixel lays each.
inline __m128i coverFour(__m128i dst, __m128i cov, __m128i rgb16, __m128i rgb32) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a16 = _mm_unpacklo_epi8(cov, zero);    // a0 a1 a2 a3 in 16 bits
    const __m128i pairs = _mm_unpacklo_epi16(a16, a16);  // a0 a0 a1 a1 a2 a2 a3 a3
    const __m128i lo = blendTwo(dst, rgb16, _mm_unpacklo_epi32(pairs, pairs));
    const __m128i hi = blendTwo(_mm_srli_si128(dst, 8), rgb16, _mm_unpackhi_epi32(pairs, pairs));
    __m128i out = _mm_and_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(0x00FFFFFF));
    const __m128i a32 = _mm_unpacklo_epi16(a16, zero);
    const __m128i full = _mm_cmpeq_epi32(a32, _mm_set1_epi32(255));
    const __m128i none = _mm_cmpeq_epi32(a32, zero);
    out = _mm_or_si128(_mm_andnot_si128(full, out), _mm_and_si128(full, rgb32));
    return _mm_or_si128(_mm_andnot_si128(none, out), _mm_and_si128(none, dst));
}

}  // namespace blend_detail
#endif

// Lays rgb over the n pixels at dst through the n coverage bytes at cov, each as coverPixel does.
inline void blendCoverageRow(uint32_t* dst, const uint8_t* cov, long n, uint32_t rgb) {
    long i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, then two, so that the narrow rows of glyphs are mostly vector work.
    const __m128i rgb32 = _mm_set1_epi32(static_cast<int>(rgb));
    const __m128i rgb16 = _mm_unpacklo_epi8(rgb32, _mm_setzero_si128());
    for (; i + 4 <= n; i += 4) {
        uint32_t c;
        std::memcpy(&c, cov + i, 4);
        if (c == 0) continue;
        __m128i* p = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(p, blend_detail::coverFour(_mm_loadu_si128(p), _mm_cvtsi32_si128(static_cast<int>(c)), rgb16,
                                                    rgb32));
    }
    if (i + 2 <= n) {
        uint16_t c;
        std::memcpy(&c, cov + i, 2);
        if (c != 0) {
            __m128i* p = reinterpret_cast<__m128i*>(dst + i);
            _mm_storel_epi64(p, blend_detail::coverFour(_mm_loadl_epi64(p), _mm_cvtsi32_si128(c), rgb16, rgb32));
        }
        i += 2;
    }
#endif
    for (; i < n; ++i) dst[i] = coverPixel(rgb, dst[i], cov[i]);
}

}  // namespace pm

#endif
