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
    // And the byte-by-byte scan itself: bit i for byte i.
    const SCANMASKS m = PortableScanBlock(bytes);
    EXPECT_EQ(m.lineFeeds, 1ull << '\n');
    EXPECT_EQ(m.others, 1ull << '\r' | 1ull << 0x1A);
    EXPECT_EQ(m.carriageReturns, 1ull << '\r');
    EXPECT_EQ(PortableContinuationsOfBlock(bytes + 0x80), ~0ull);
    EXPECT_EQ(PortableContinuationsOfBlock(bytes + 0xC0), 0ull);
}

}  // namespace
