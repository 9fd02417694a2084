// Laying a colour over screen pixels through coverage, as text does: each channel is the
// coverage-weighted mean of colour and pixel, rounded to nearest, whatever the row's length.
#include "gpi/blend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace pm {
namespace {

// Each channel round((rgb * a + dst * (255 - a)) / 255); no coverage keeps the pixel whole, full
// coverage gives the colour whole, a blended pixel's top byte is 0.
uint32_t expected(uint32_t rgb, uint32_t dst, uint32_t a) {
    if (a == 0) return dst;
    if (a == 255) return rgb;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t s = (rgb >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

TEST(Blend, EveryCoverageOverEveryChannelValueRoundsToNearest) {
    // A row of 256 pixels, each channel taking every value once, at every coverage and under
    // every colour value: every (colour, pixel, coverage) triple of a channel.
    std::vector<uint32_t> row(256), original(256);
    std::vector<uint8_t> coverage(256);
    for (uint32_t j = 0; j < 256; ++j) original[j] = j << 24 | j << 16 | (255 - j) << 8 | (j ^ 0x5A);
    long wrong = 0;
    for (uint32_t a = 0; a < 256; ++a) {
        std::fill(coverage.begin(), coverage.end(), static_cast<uint8_t>(a));
        for (uint32_t s = 0; s < 256; ++s) {
            const uint32_t rgb = (255 - s) << 16 | s << 8 | (s ^ 0xA5);
            row = original;
            blendCoverageRow(row.data(), coverage.data(), 256, rgb);
            for (uint32_t j = 0; j < 256; ++j)
                if (row[j] != expected(rgb, original[j], a) && ++wrong <= 5)
                    ADD_FAILURE() << std::hex << "colour " << rgb << " over " << original[j] << " at " << a << " gave "
                                  << row[j] << ", not " << expected(rgb, original[j], a);
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Blend, RowsOfAnyLengthTouchTheirOwnPixelsOnly) {
    // Glyph rows are a few pixels wide: every length, at every start, with coverage that mixes
    // none, full and partial, and a guard pixel on each side that must stay as it was.
    std::mt19937 random(7);
    for (long n = 0; n <= 13; ++n)
        for (int trial = 0; trial < 200; ++trial) {
            std::vector<uint32_t> pixels(n + 2), before;
            std::vector<uint8_t> coverage(n);  // exactly n: a sanitizer build sees any read past it
            for (uint32_t& p : pixels) p = random();
            for (uint8_t& c : coverage) {
                const unsigned kind = random() % 4;
                c = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(random());
            }
            const uint32_t rgb = random() & (trial % 2 ? 0xFFFFFFFF : 0x00FFFFFF);
            before = pixels;
            blendCoverageRow(pixels.data() + 1, coverage.data(), n, rgb);
            EXPECT_EQ(pixels.front(), before.front()) << "length " << n;
            EXPECT_EQ(pixels.back(), before.back()) << "length " << n;
            for (long i = 0; i < n; ++i)
                ASSERT_EQ(pixels[i + 1], expected(rgb, before[i + 1], coverage[i]))
                    << "length " << n << ", pixel " << i;
        }
}

}  // namespace
}  // namespace pm
