// The 64-byte scan of a text: the vector version finds the same bytes as the one byte by byte.
#include <gtest/gtest.h>

#include "shell/textscan.h"

namespace {

TEST(TextScan, FindsWhatTheByteByByteScanFinds) {
    // Every byte value, so that each stands at every place of a block for one of the offsets.
    unsigned char bytes[256 + SCANBLOCK];
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = (unsigned char)i;
    for (size_t offset = 0; offset < 256; ++offset) {
        SCOPED_TRACE(offset);
        const unsigned char* p = bytes + offset;
        const SCANMASKS fast = ScanBlock(p), slow = PortableScanBlock(p);
        EXPECT_EQ(fast.lineFeeds, slow.lineFeeds);
        EXPECT_EQ(fast.others, slow.others);
        EXPECT_EQ(fast.carriageReturns, slow.carriageReturns);
        EXPECT_EQ(LineFeedsOfBlock(p), PortableLineFeedsOfBlock(p));
        EXPECT_EQ(ContinuationsOfBlock(p), PortableContinuationsOfBlock(p));
    }
    // Whether a block is plain, which hangs on a carriage return's next byte, also the one after
    // the block: each kind of byte at each place of a block of ASCII and line ends.
    const unsigned char kinds[][2] = {{'\n', 'x'}, {'\r', '\n'}, {'\r', 'x'}, {0x1A, 'x'},
                                      {0x7F, 'x'}, {0x80, 'x'},  {0xFF, 'x'}};
    for (size_t at = 0; at <= SCANBLOCK; ++at) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(testing::Message() << "byte " << (int)kind[0] << " at " << at);
            unsigned char block[SCANBLOCK + 2];
            for (size_t i = 0; i < sizeof block; ++i) block[i] = i % 9 == 8 ? '\n' : 'a';
            block[at] = kind[0];
            block[at + 1] = kind[1];
            uint64_t slowFeeds, fastFeeds;
            const bool slow = PortablePlainBlock(block, &slowFeeds);
            EXPECT_EQ(PlainBlock(block, &fastFeeds), slow);
            EXPECT_EQ(fastFeeds, slowFeeds);
#if defined(KIV_AVX2)
            if (__builtin_cpu_supports("avx2")) {
                EXPECT_EQ(PlainBlockAvx2(block, &fastFeeds), slow);
                EXPECT_EQ(fastFeeds, slowFeeds);
            }
#endif
            // Only a lone carriage return among the block's bytes, or a byte that is not ASCII.
            EXPECT_EQ(slow,
                      at == SCANBLOCK || kind[0] == '\n' || kind[0] == 0x7F || (kind[0] == '\r' && kind[1] == '\n'));
            EXPECT_EQ(slowFeeds, PortableLineFeedsOfBlock(block));
        }
    }
    // And the byte-by-byte scan itself: bit i for byte i.
    const SCANMASKS m = PortableScanBlock(bytes);
    EXPECT_EQ(m.lineFeeds, 1ull << '\n');
    EXPECT_EQ(m.others, 1ull << '\r' | 1ull << 0x1A);
    EXPECT_EQ(m.carriageReturns, 1ull << '\r');
    EXPECT_EQ(PortableContinuationsOfBlock(bytes + 0x80), ~0ull);
    EXPECT_EQ(PortableContinuationsOfBlock(bytes + 0xC0), 0ull);
}

}  // namespace
