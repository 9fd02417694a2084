// test_gpi.cpp - presentation spaces, colours, text, fonts and regions, probed pixel by pixel on a
// screen buffer of the test's own. Rendered text is checked by where its ink lands, never against
// stored images, which would break with every font version.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "gpi/font.h"
#include "gpi/ps.h"
#include "gpi/region.h"
#include "base/utf8.h"
#include "gpi/screen.h"

using namespace pm;

namespace {

// Fill value that marks a pixel as not yet drawn. It differs from the colours the tests draw with,
// so a pixel that still holds it counts as untouched. A test that drew in 0x123456 itself would go
// unnoticed by the guard check and by the pixel counts.
constexpr uint32_t kUntouched = 0x123456;
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kGray = 0x808080;

// Half-open like the drawing calls: the left and bottom edges belong to the rectangle, the right
// and top edges do not. {2,2,5,4} holds x 2 to 4 and y 2 to 3. An empty or inverted rectangle
// holds no pixel, which the region tests rely on.
bool rectContains(const RECTL& r, LONG x, LONG y) {
    return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

// Compares edges only, so equal rectangles count as within. An inkBounds result of all zeros is
// not treated specially, which is why callers check rectEmpty on the ink first.
bool rectWithin(const RECTL& inner, const RECTL& outer) {
    return inner.xLeft >= outer.xLeft && inner.yBottom >= outer.yBottom && inner.xRight <= outer.xRight &&
           inner.yTop <= outer.yTop;
}

// Turning both sides into text lets one EXPECT_EQ compare four edges and print them in the order
// left, bottom, right, top when they differ.
std::string str(const RECTL& r) {
    std::ostringstream out;
    out << "{" << r.xLeft << "," << r.yBottom << "," << r.xRight << "," << r.yTop << "}";
    return out.str();
}

// Points pm::screen() at a W x H buffer of its own, with guard rows before and after it that no
// drawing may touch, and gives back the previous screen afterwards.
class GpiScreen : public ::testing::Test {
protected:
    // The guard is 64 rows of 80 pixels, 5120 pixels, on each side of the 4800 visible ones, so
    // buffer_ holds 15040 in total. A stray write up to 64 rows off the screen lands in memory the
    // test owns and can inspect.
    static constexpr int W = 80, H = 60, kGuard = W * 64;

    // The old screen is saved before its fields are overwritten, and buffer_ gets its full size
    // before a pointer into it is handed out. Resizing buffer_ later in a test would leave
    // screen().pixels dangling.
    void SetUp() override {
        saved_ = screen();
        buffer_.assign(static_cast<size_t>(W) * H + 2 * kGuard, kUntouched);
        screen().pixels = buffer_.data() + kGuard;
        screen().width = W;
        screen().height = H;
    }

    // The guard check runs after each test of the fixture, so a drawing test also fails for writes
    // beyond the screen without checking that itself. The presentation spaces are destroyed while
    // the test's screen is still in place, and only then is the previous one restored.
    void TearDown() override {
        int guardWrites = 0;
        // Index i runs over both guards at once: buffer_[i] lies before the screen, buffer_[kGuard
        // + W * H + i] after it. With i = 0 these are elements 0 and 9920.
        for (int i = 0; i < kGuard; ++i)
            guardWrites += (buffer_[i] != kUntouched) + (buffer_[kGuard + W * H + i] != kUntouched);
        EXPECT_EQ(guardWrites, 0) << "pixels written outside the screen buffer";
        for (HPS hps : created_) psDestroy(hps);
        screen() = saved_;
    }

    // The origin is the window's lower-left corner on the screen, and the clip is in screen
    // coordinates, not window ones. The handle is kept for TearDown to destroy, and tests that
    // don't store it themselves use created_.back() for the newest space.
    HPS makePs(LONG orgX, LONG orgY, const Region& clip) {
        HPS hps = psCreate(1, orgX, orgY, clip);
        created_.push_back(hps);
        return hps;
    }
    HPS makePs(LONG orgX = 0, LONG orgY = 0) { return makePs(orgX, orgY, Region(RECTL{0, 0, W, H})); }

    // Leaves the guard rows alone, so a stray write made before a refill is still found in
    // TearDown.
    void fillScreen(uint32_t rgb) { std::fill_n(screen().pixels, W * H, rgb); }

    // The pixel at screen point (x, y), origin lower-left.
    uint32_t pel(int x, int y) const { return buffer_[kGuard + static_cast<size_t>(H - 1 - y) * W + x]; }

    // Screen pixels that differ from background, as their bounding box (all zero when none).
    RECTL inkBounds(uint32_t background) const {
        // Starts as an inverted box, so the first differing pixel sets all four edges. A lone
        // pixel at (3, 4) gives {3,4,4,5}, since the right and top edges are exclusive.
        RECTL b{W, H, 0, 0};
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (pel(x, y) != background) {
                    b.xLeft = std::min<LONG>(b.xLeft, x);
                    b.yBottom = std::min<LONG>(b.yBottom, y);
                    b.xRight = std::max<LONG>(b.xRight, x + 1);
                    b.yTop = std::max<LONG>(b.yTop, y + 1);
                }
        // A found pixel makes xRight at least 1, even at x = 0, so an xRight of 0 can only mean
        // that nothing differed. The inverted start box must not reach the callers.
        return b.xRight == 0 ? RECTL{0, 0, 0, 0} : b;
    }

    // Counts exact matches only. Pixels on the soft edge of a glyph, mixed from text and
    // background colour, are not counted, so text tests use it to find fully covered pixels.
    int countPixels(uint32_t rgb) const {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) n += pel(x, y) == rgb;
        return n;
    }

    std::vector<uint32_t> buffer_;
    Screen saved_;
    std::vector<HPS> created_;
};

// ---------------------------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------------------------

TEST(GpiColor, IndexesMapToTheFixedPalette) {
    // The lookup has no presentation space to consult, so CLR_NEUTRAL is plain black here.
    // psResolveColor, tested next, gives the space's default foreground for the same index.
    const struct {
        LONG index;
        uint32_t rgb;
    } cases[] = {
        {CLR_WHITE, 0xFFFFFF},         {CLR_BLACK, 0x000000},
        {CLR_BLUE, 0x0000FF},          {CLR_RED, 0xFF0000},
        {CLR_PINK, 0xFF00FF},          {CLR_GREEN, 0x00FF00},
        {CLR_CYAN, 0x00FFFF},          {CLR_YELLOW, 0xFFFF00},
        {CLR_NEUTRAL, 0x000000},       {CLR_DARKGRAY, 0x808080},
        {CLR_DARKBLUE, 0x000080},      {CLR_DARKRED, 0x800000},
        {CLR_DARKPINK, 0x800080},      {CLR_DARKGREEN, 0x008000},
        {CLR_DARKCYAN, 0x008080},      {CLR_BROWN, 0x808000},
        {CLR_PALEGRAY, 0xCCCCCC},      {SYSCLR_WINDOW, 0xFFFFFF},
        {SYSCLR_WINDOWTEXT, 0x000000}, {SYSCLR_DIALOGBACKGROUND, 0xCCCCCC},
    };
    for (const auto& c : cases) EXPECT_EQ(colorIndexToRgb(c.index), c.rgb) << "index " << c.index;
}

TEST_F(GpiScreen, GpiColorDefaultsAndRgbMode) {
    PresentationSpace* ps = psFromHandle(makePs());
    ASSERT_NE(ps, nullptr);
    // Both defaults are values outside the palette, so a result shows clearly whether it came from
    // a default or from an index.
    ps->defaultFore = 0x112233;
    ps->defaultBack = 0x445566;
    // Each row is resolved twice, first with colours as indexes and then as RGB. CLR_RED has the
    // value 2, so it is 0xFF0000 as an index and 0x000002 as RGB. 0xABCDEF is no known index and
    // gives black in the first mode, but stands for itself in the second. CLR_DEFAULT gives the
    // defaults in both.
    const struct {
        LONG color;
        bool isBack;
        uint32_t indexMode, rgbMode;
    } cases[] = {
        {CLR_DEFAULT, false, 0x112233, 0x112233},
        {CLR_DEFAULT, true, 0x445566, 0x445566},
        {CLR_BACKGROUND, true, 0x445566, 0x000000},  // 0 is black once colours are RGB
        {CLR_NEUTRAL, false, 0x112233, 0x000007},    // the contrast to the background
        {CLR_NEUTRAL, true, 0x112233, 0x000007},
        {CLR_RED, false, 0xFF0000, 0x000002},
        {CLR_WHITE, false, 0xFFFFFF, 0xFFFFFF},  // negative values stay indexes
        {SYSCLR_DIALOGBACKGROUND, true, 0xCCCCCC, 0xCCCCCC},
        {0xABCDEF, false, 0x000000, 0xABCDEF},
    };
    // Runs before a colour table call is made, so it also pins that a new presentation space
    // starts in index mode.
    for (const auto& c : cases) EXPECT_EQ(psResolveColor(ps, c.color, c.isBack), c.indexMode) << c.color;

    ASSERT_TRUE(GpiCreateLogColorTable(created_.back(), LCOL_RESET, LCOLF_RGB, 0, 0, nullptr));
    for (const auto& c : cases) EXPECT_EQ(psResolveColor(ps, c.color, c.isBack), c.rgbMode) << c.color;
    // Checks that the mode reaches drawing too: the colour set here must arrive on the screen as
    // it is, not be looked up as an index.
    GpiSetColor(created_.back(), 0xABCDEF);
    POINTL p{4, 4};
    GpiSetPel(created_.back(), &p);
    EXPECT_EQ(pel(4, 4), 0xABCDEFu);

    // Loading table entries is refused and changes nothing; a plain reset returns to indexes.
    const LONG entries[] = {0x010203};
    // CLR_RED must still give 0x000002 after the refused call, which shows that RGB mode survived
    // it. The next call passes a count of 0 with the same format and is accepted, and CLR_RED is
    // red again.
    EXPECT_FALSE(GpiCreateLogColorTable(created_.back(), LCOL_RESET, LCOLF_CONSECRGB, 0, 1, entries));
    EXPECT_EQ(psResolveColor(ps, CLR_RED, false), 0x000002u);
    ASSERT_TRUE(GpiCreateLogColorTable(created_.back(), LCOL_RESET, LCOLF_CONSECRGB, 0, 0, nullptr));
    EXPECT_EQ(psResolveColor(ps, CLR_RED, false), 0xFF0000u);
}

TEST_F(GpiScreen, GpiQueryPelReadsBackWhatSetPelWrote) {
    // With the origin at (10, 10), window point (3, 4) is screen pixel (13, 14). The clip ends at
    // screen x = 30, which is window x = 20.
    HPS hps = makePs(10, 10, Region(RECTL{10, 10, 30, 30}));
    POINTL p{3, 4};
    GpiSetColor(hps, CLR_DARKCYAN);
    EXPECT_EQ(GpiSetPel(hps, &p), GPI_OK);
    EXPECT_EQ(pel(13, 14), 0x008080u);
    // Reading back in index mode needs a search from the pixel's RGB value to an index. Where two
    // indexes share a colour, as black does, the answer has to be a fixed one.
    EXPECT_EQ(GpiQueryPel(hps, &p), CLR_DARKCYAN);
    GpiSetColor(hps, CLR_BLACK);
    GpiSetPel(hps, &p);
    EXPECT_EQ(GpiQueryPel(hps, &p), CLR_BLACK);  // not CLR_NEUTRAL, which is also black

    // In RGB mode the query returns the pixel's colour itself: 0x008080 comes back as that number
    // and no longer as CLR_DARKCYAN.
    GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr);
    GpiSetColor(hps, 0x008080);
    GpiSetPel(hps, &p);
    EXPECT_EQ(GpiQueryPel(hps, &p), 0x008080);

    // Window x = 25 is screen x = 35, on the screen but right of the clip. Window x = -20 is
    // screen x = -10, where there is no pixel to read. Both must give CLR_ERROR and not a colour.
    POINTL outsideClip{25, 4}, offScreen{-20, 4};
    EXPECT_EQ(GpiQueryPel(hps, &outsideClip), CLR_ERROR);
    EXPECT_EQ(GpiQueryPel(hps, &offScreen), CLR_ERROR);
}

// ---------------------------------------------------------------------------------------------
// Coordinates, fills, clipping
// ---------------------------------------------------------------------------------------------

TEST_F(GpiScreen, GpiWindowPointsAreFlippedOnlyAtTheBottom) {
    // psSetPixel takes window coordinates with y growing upwards, while the framebuffer stores its
    // top row first. The test reads the raw buffer instead of using pel, so that a mistake in
    // pel's own flip could not hide one in the drawing.
    PresentationSpace* ps = psFromHandle(makePs(10, 5));
    psSetPixel(ps, 0, 0, 0xFF0000);
    // With the origin at y = 5, window y = 54 is screen y = 59, the top row, which is framebuffer
    // row 0. Window y = 0 is screen y = 5 and framebuffer row 54.
    psSetPixel(ps, 0, H - 1 - 5, 0x00FF00);
    const uint32_t* fb = screen().pixels;
    EXPECT_EQ(fb[(H - 1 - 5) * W + 10], 0xFF0000u) << "window y = 0 is org y rows above the bottom row";
    EXPECT_EQ(fb[0 * W + 10], 0x00FF00u) << "the top screen row is framebuffer row 0";

    // Right and top edges are exclusive: {2,2,5,4} is 3 x 2 pixels.
    fillScreen(kUntouched);
    // Moved by the origin (10, 5), {2,2,5,4} becomes {12,7,15,9} on the screen. The pixel count
    // and the bounds together show that the six pixels are a full block.
    RECTL r{2, 2, 5, 4};
    WinFillRect(created_.back(), &r, CLR_BLUE);
    EXPECT_EQ(countPixels(0x0000FF), 6);
    EXPECT_EQ(str(inkBounds(kUntouched)), str(RECTL{12, 7, 15, 9}));
}

TEST_F(GpiScreen, GpiEraseFillsExactlyTheClipWithTheDefaultBackground) {
    // Two separate parts make sure that the erase walks the region's rectangles instead of filling
    // its bounding box. The gap between them must keep kUntouched.
    Region clip(RECTL{5, 5, 20, 20});
    clip.unite(RECTL{40, 30, 90, 70});  // runs off the screen
    PresentationSpace* ps = psFromHandle(makePs(0, 0, clip));
    ps->defaultBack = 0x445566;
    ASSERT_TRUE(GpiErase(created_.back()));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_EQ(pel(x, y), clip.contains(x, y) ? 0x445566u : kUntouched) << x << "," << y;
}

// Every primitive, drawn much larger than a clip region that has a hole and runs off all four
// sides of the screen, changes only pixels inside the clip and on the screen. The clip's two parts
// sit so that a row that wrapped around the screen edge lands outside both.
TEST_F(GpiScreen, GpiEveryPrimitiveStaysInsideClipAndScreen) {
    // The first part runs off the left and top, the second off the right and bottom, and the hole
    // lies in the first. If a pixel at x = 85, y = 5 were written without a check, it would land
    // at (5, 4) in the buffer, which is outside both parts and so is counted as a fault.
    Region clip(RECTL{-20, 20, 30, 80});
    clip.unite(RECTL{40, -20, 200, 15});
    clip.subtract(RECTL{5, 30, 15, 40});
    // Two opaque pixels, one half-transparent and one fully transparent, so that psBlit's handling
    // of alpha is exercised under the clip as well. Being static, the array can be used in the
    // lambda without a capture.
    static const uint32_t kImage[4] = {0xFF00FF00, 0xFF0000FF, 0x80FF0000, 0x00FFFFFF};
    const std::string longText(40, 'W');
    const struct {
        const char* name;
        // The draw functions get both forms of the presentation space, because the Gpi and Win
        // calls take the handle and psBlit takes the pointer.
        std::function<void(HPS, PresentationSpace*)> draw;
    } cases[] = {
        {"WinFillRect",
         [](HPS hps, PresentationSpace*) {
             RECTL r{-100, -100, 300, 300};
             WinFillRect(hps, &r, CLR_RED);
         }},
        {"GpiErase", [](HPS hps, PresentationSpace*) { GpiErase(hps); }},
        {"GpiLine",
         [](HPS hps, PresentationSpace*) {
             // The second GpiLine starts where the first one ended, since GpiLine moves the
             // current position. The lines therefore run from a to b and from b to c.
             POINTL a{-50, -40}, b{150, 120}, c{-50, 120};
             GpiMove(hps, &a);
             GpiLine(hps, &b);
             GpiLine(hps, &c);
         }},
        {"GpiBox outline",
         [](HPS hps, PresentationSpace*) {
             // With the origin at (-10, -7) the corners are (-13, -10) and (50, 43) on the screen.
             // The left and bottom edges fall off it, while the top edge crosses the clip's first
             // part and the right edge its second, so some ink is always left to find.
             POINTL a{-3, -3}, b{60, 50};
             GpiMove(hps, &a);
             GpiBox(hps, DRO_OUTLINE, &b, 0, 0);
         }},
        {"GpiBox fill",
         [](HPS hps, PresentationSpace*) {
             POINTL a{-100, -100}, b{300, 300};
             GpiMove(hps, &a);
             GpiBox(hps, DRO_FILL, &b, 0, 0);
         }},
        {"GpiSetPel",
         [](HPS hps, PresentationSpace*) {
             // A grid of single pixels in steps of three, from beyond the lower-left corner of the
             // screen to beyond the upper-right, so each point needs its own clip test.
             for (LONG y = -30; y < 100; y += 3)
                 for (LONG x = -30; x < 130; x += 3) {
                     POINTL p{x, y};
                     GpiSetPel(hps, &p);
                 }
         }},
        {"WinDrawBorder",
         [](HPS hps, PresentationSpace*) {
             // On the screen the rectangle is {-50,-47,190,193}, and its 45-pixel edges end at x =
             // -5 and y = -2 on the near sides and begin beyond the screen on the far ones. What
             // shows inside the clip is the interior, so DB_INTERIOR is needed for the check that
             // something was drawn.
             RECTL r{-40, -40, 200, 200};
             WinDrawBorder(hps, &r, 45, 45, CLR_DARKGRAY, CLR_WHITE, DB_RAISED | DB_INTERIOR);
         }},
        {"GpiCharStringAt",
         [&longText](HPS hps, PresentationSpace*) {
             // Baselines every eight pixels put glyphs across the clip's edges and the hole at
             // many heights, and the string begins left of the screen, so glyphs are cut on the
             // sides as well.
             for (LONG y = -20; y < 100; y += 8) {
                 POINTL p{-30, y};
                 GpiCharStringAt(hps, &p, static_cast<LONG>(longText.size()), longText.c_str());
             }
         }},
        {"WinDrawText",
         [&longText](HPS hps, PresentationSpace*) {
             RECTL r{-30, -30, 150, 100};
             WinDrawText(hps, -1, longText.c_str(), &r, CLR_BLACK, CLR_YELLOW, DT_ERASERECT | DT_VCENTER);
         }},
        {"psBlit",
         [](HPS, PresentationSpace* ps) {
             // A 200 x 150 image at window (-50, -40) covers screen x from -60 to 139 and y from
             // -47 to 102, so it overhangs the screen on all four sides.
             std::vector<uint32_t> image(200 * 150);
             for (size_t i = 0; i < image.size(); ++i) image[i] = kImage[i % 4];
             psBlit(ps, -50, -40, image.data(), 200, 150);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fillScreen(kUntouched);
        // The negative origin keeps window and screen coordinates apart: a primitive that compared
        // window points with the clip would be off by (10, 7) and paint outside it.
        HPS hps = makePs(-10, -7, clip);
        GpiSetColor(hps, CLR_RED);
        c.draw(hps, psFromHandle(hps));
        int inside = 0, outside = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (pel(x, y) != kUntouched) ++(clip.contains(x, y) ? inside : outside);
        // Without this check a primitive that drew nothing at all would pass the test.
        EXPECT_GT(inside, 0) << "drew nothing";
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(GpiScreen, PsBlitPutsTheTopRowHighestAndSkipsTransparentPixels) {
    // 2 x 2: top row red, transparent; bottom row green, blue.
    const uint32_t image[] = {0xFFFF0000, 0x00FFFFFF, 0xFF00FF00, 0xFF0000FF};
    // Pixels are 0xAARRGGBB with the top row first. Origin (3, 4) plus position (1, 1) puts the
    // image's lower-left pixel at screen (4, 5), so the first row of the array appears at y = 6.
    psBlit(psFromHandle(makePs(3, 4)), 1, 1, image, 2, 2);
    EXPECT_EQ(pel(4, 6), 0xFF0000u);
    EXPECT_EQ(pel(5, 6), kUntouched);
    EXPECT_EQ(pel(4, 5), 0x00FF00u);
    EXPECT_EQ(pel(5, 5), 0x0000FFu);

    // Each pixel a square of three on a screen drawn three times as large, the top row still
    // highest, and cut by the clip like anything else.
    fillScreen(kUntouched);
    // At a scale of 3 the position is not scaled: the image still starts at (4, 5) and now covers
    // x 4 to 9 and y 5 to 10. The clip ends at x = 8, in the middle of the right-hand squares, so
    // only their first column, x = 7, may be drawn.
    psBlit(psFromHandle(makePs(3, 4, Region(RECTL{0, 0, 8, H}))), 1, 1, image, 2, 2, 3);
    for (int y = 5; y < 11; ++y)
        for (int x = 4; x < 10; ++x) {
            const bool top = y >= 8, left = x < 7;
            const uint32_t want = x >= 8 ? kUntouched
                                  : top  ? (left ? 0xFF0000u : kUntouched)
                                         : (left ? 0x00FF00u : 0x0000FFu);
            EXPECT_EQ(pel(x, y), want) << x << "," << y;
        }
    // The pixels just above and just below the enlarged image must be left as they were, which
    // shows that each source row gave exactly three screen rows.
    EXPECT_EQ(pel(4, 11), kUntouched);
    EXPECT_EQ(pel(4, 4), kUntouched);
}

// ---------------------------------------------------------------------------------------------
// Lines and boxes
// ---------------------------------------------------------------------------------------------

TEST_F(GpiScreen, GpiBoxIncludesBothCorners) {
    // A 12 x 9 window at (20, 10) whose clip is two pixels wider on every side, so that a box one
    // pixel too big would show.
    constexpr LONG w = 12, h = 9, ox = 20, oy = 10;
    // The expected shapes are tested in screen coordinates, while the corners in the table are
    // window coordinates. Both corners belong to the box, so (0, 0) to (11, 8) fills the whole 12
    // x 9 window.
    const RECTL window{ox, oy, ox + w, oy + h};
    auto onEdge = [&](LONG x, LONG y) {
        return rectContains(window, x, y) && (x == ox || x == ox + w - 1 || y == oy || y == oy + h - 1);
    };
    auto inWindow = [&](LONG x, LONG y) { return rectContains(window, x, y); };
    // The outline is drawn from different corner pairs, since GpiBox must sort the corners itself
    // and give the same pixels whichever one the current position is at.
    const struct {
        const char* name;
        LONG control;
        POINTL from, to;
        std::function<bool(LONG, LONG)> expected;
    } cases[] = {
        {"outline lower-left to upper-right", DRO_OUTLINE, {0, 0}, {w - 1, h - 1}, onEdge},
        {"outline upper-right to lower-left", DRO_OUTLINE, {w - 1, h - 1}, {0, 0}, onEdge},
        {"outline upper-left to lower-right", DRO_OUTLINE, {0, h - 1}, {w - 1, 0}, onEdge},
        {"fill", DRO_FILL, {0, 0}, {w - 1, h - 1}, inWindow},
        {"outline and fill", DRO_OUTLINEFILL, {w - 1, 0}, {0, h - 1}, inWindow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fillScreen(kUntouched);
        HPS hps = makePs(ox, oy, Region(RECTL{ox - 2, oy - 2, ox + w + 2, oy + h + 2}));
        GpiSetColor(hps, CLR_BLUE);
        GpiMove(hps, &c.from);
        EXPECT_EQ(GpiBox(hps, c.control, &c.to, 0, 0), GPI_OK);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(pel(x, y), c.expected(x, y) ? 0x0000FFu : kUntouched) << x << "," << y;
        // GpiBox leaves the current position at the corner it started from, unlike GpiLine, which
        // moves it to the end point.
        POINTL pos;
        GpiQueryCurrentPosition(hps, &pos);
        EXPECT_EQ(pos.x, c.from.x);
        EXPECT_EQ(pos.y, c.from.y);
    }
}

// A line from (40, 30) to (2, 22) has dx = 38 and dy = 8, so it takes 39 pixels, one for each
// column from 2 to 40. Both end points are part of the line.
TEST_F(GpiScreen, GpiLineDrawsOnePixelPerStepToTheEndPointInclusive) {
    const struct {
        POINTL from, to;
    } cases[] = {
        {{30, 20}, {10, 20}},  // right to left
        {{5, 40}, {5, 3}},     // downwards
        {{2, 2}, {12, 12}},    // diagonal
        {{40, 30}, {2, 22}},   // shallow, leftwards
        {{20, 5}, {26, 50}},   // steep
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(str(RECTL{c.from.x, c.from.y, c.to.x, c.to.y}));
        fillScreen(kUntouched);
        HPS hps = makePs();
        GpiSetColor(hps, CLR_RED);
        GpiMove(hps, &c.from);
        EXPECT_EQ(GpiLine(hps, &c.to), GPI_OK);
        EXPECT_EQ(pel(c.from.x, c.from.y), 0xFF0000u);
        EXPECT_EQ(pel(c.to.x, c.to.y), 0xFF0000u);
        const LONG dx = std::abs(c.to.x - c.from.x), dy = std::abs(c.to.y - c.from.y);
        EXPECT_EQ(countPixels(0xFF0000), std::max(dx, dy) + 1);
        // Exactly one pixel on each column (or row) of the major axis.
        for (LONG i = 0; i <= std::max(dx, dy); ++i) {
            // Walks the longer axis and counts the red pixels across it. With the total already
            // known to be the number of steps plus one, exactly one on each step means there are
            // no gaps, no doubled pixels and none beyond the ends.
            int n = 0;
            for (LONG j = 0; j < (dx >= dy ? H : W); ++j) {
                LONG x = dx >= dy ? std::min(c.from.x, c.to.x) + i : j;
                LONG y = dx >= dy ? j : std::min(c.from.y, c.to.y) + i;
                n += pel(x, y) == 0xFF0000u;
            }
            EXPECT_EQ(n, 1) << "step " << i;
        }
        // The column or row counts leave the shorter axis open, so the bounds check makes sure the
        // line does not stray beyond its end points there.
        EXPECT_TRUE(
            rectWithin(inkBounds(kUntouched), RECTL{std::min(c.from.x, c.to.x), std::min(c.from.y, c.to.y),
                                                    std::max(c.from.x, c.to.x) + 1, std::max(c.from.y, c.to.y) + 1}));
        POINTL pos;
        GpiQueryCurrentPosition(hps, &pos);
        EXPECT_EQ(pos.x, c.to.x);
        EXPECT_EQ(pos.y, c.to.y);
    }
}

// ---------------------------------------------------------------------------------------------
// Borders
// ---------------------------------------------------------------------------------------------

TEST_F(GpiScreen, GpiWinDrawBorderEdgesAndCorners) {
    // A 10 x 8 rectangle, edges cx = 2 wide and cy = 3 high; dark fore, light back.
    const RECTL rect{0, 0, 10, 8};
    // L is the light back colour, D the dark fore colour, and U means the interior is left as it
    // was because DB_INTERIOR was not given. In the table each corner square takes the colour of
    // the horizontal edge it touches: a raised border has a dark right edge but a light
    // upper-right corner.
    constexpr uint32_t L = kWhite, D = kGray, U = kUntouched;
    const struct {
        const char* name;
        ULONG flags;
        uint32_t top, bottom, left, right, upperLeft, upperRight, lowerLeft, lowerRight, interior;
    } cases[] = {
        {"raised", DB_RAISED, L, D, L, D, L, L, D, D, U},
        {"depressed", DB_DEPRESSED, D, L, D, L, D, D, L, L, U},
        {"flat", 0, D, D, D, D, D, D, D, D, U},
        {"raised interior", DB_RAISED | DB_INTERIOR, L, D, L, D, L, L, D, D, L},
        {"depressed interior", DB_DEPRESSED | DB_INTERIOR, D, L, D, L, D, D, L, L, L},
        {"flat interior", DB_INTERIOR, D, D, D, D, D, D, D, D, L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fillScreen(kUntouched);
        HPS hps = makePs(5, 5);
        ASSERT_TRUE(WinDrawBorder(hps, &rect, 2, 3, CLR_DARKGRAY, CLR_WHITE, c.flags));
        // Takes points relative to the rectangle and adds the window origin (5, 5).
        auto at = [&](LONG x, LONG y) { return pel(5 + x, 5 + y); };
        // With edges 3 high in a rectangle 8 high, the top edge is rows 5 to 7 and the bottom edge
        // rows 0 to 2. That leaves rows 3 and 4, columns 2 to 7, as the interior. The probes at x
        // = 5 and y = 4 stay clear of the corner squares.
        for (LONG y = 5; y <= 7; ++y) EXPECT_EQ(at(5, y), c.top) << "top row " << y;
        for (LONG y = 0; y <= 2; ++y) EXPECT_EQ(at(5, y), c.bottom) << "bottom row " << y;
        for (LONG x = 0; x <= 1; ++x) EXPECT_EQ(at(x, 4), c.left) << "left column " << x;
        for (LONG x = 8; x <= 9; ++x) EXPECT_EQ(at(x, 4), c.right) << "right column " << x;
        EXPECT_EQ(at(0, 7), c.upperLeft);
        EXPECT_EQ(at(1, 5), c.upperLeft);
        EXPECT_EQ(at(9, 7), c.upperRight);
        EXPECT_EQ(at(8, 5), c.upperRight);  // inner pixel of the corner square
        EXPECT_EQ(at(0, 0), c.lowerLeft);
        EXPECT_EQ(at(1, 2), c.lowerLeft);
        EXPECT_EQ(at(9, 0), c.lowerRight);
        EXPECT_EQ(at(8, 2), c.lowerRight);
        for (LONG y = 3; y <= 4; ++y)
            for (LONG x = 2; x <= 7; ++x) EXPECT_EQ(at(x, y), c.interior) << x << "," << y;
        // The border lies inside the rectangle.
        EXPECT_EQ(str(inkBounds(kUntouched)), str(RECTL{5, 5, 15, 13}));
    }
}

// ---------------------------------------------------------------------------------------------
// Text in a presentation space
// ---------------------------------------------------------------------------------------------

class GpiText : public GpiScreen {
protected:
    // The base SetUp has to come first, because fillScreen writes through the screen it installs.
    // The screen is made white so that ink is whatever is not white. font_ and fi_ describe the
    // space's font at this moment; a test that selects another font must fetch them again.
    void SetUp() override {
        GpiScreen::SetUp();
        fillScreen(kWhite);
        hps_ = makePs();
        ps_ = psFromHandle(hps_);
        font_ = psCurrentFont(ps_);
        fi_ = &fontInfo(font_);
    }
    int width(const char* s) const { return fontTextWidth(font_, s); }

    HPS hps_ = 0;
    PresentationSpace* ps_ = nullptr;
    const Font* font_ = nullptr;
    const FontInfo* fi_ = nullptr;
};

TEST_F(GpiText, GpiCharStringAtDrawsInItsCellFromTheBaselineAndAdvances) {
    const POINTL at{5, 20};
    GpiSetColor(hps_, CLR_BLACK);
    EXPECT_EQ(GpiCharStringAt(hps_, &at, 3, "Hxg"), GPI_OK);
    const LONG w = width("Hxg");
    // The cell runs from the descent below the baseline to the ascent above it, and its width is
    // the sum of the advances. The descent is a positive number here, so it is subtracted.
    const RECTL cell{at.x, at.y - fi_->descent, at.x + w, at.y + fi_->ascent};
    const RECTL ink = inkBounds(kWhite);
    EXPECT_FALSE(rectEmpty(ink));
    EXPECT_TRUE(rectWithin(ink, cell)) << str(ink) << " not in " << str(cell);
    EXPECT_LT(ink.yBottom, at.y) << "the g descends below the baseline";
    EXPECT_GE(ink.yTop, at.y + fi_->ascent / 2) << "the H rises well above it";

    POINTL pos;
    GpiQueryCurrentPosition(hps_, &pos);
    EXPECT_EQ(pos.x, at.x + w);
    EXPECT_EQ(pos.y, at.y);

    // The next string continues there, standing on the baseline: an H's lowest row is the one
    // just above it, y = baseline.
    fillScreen(kWhite);
    // Drawn without a position of its own, the H shows that the current position is really used by
    // the next string and not just reported.
    EXPECT_EQ(GpiCharString(hps_, 1, "H"), GPI_OK);
    EXPECT_GE(inkBounds(kWhite).xLeft, at.x + w);
    EXPECT_EQ(inkBounds(kWhite).yBottom, at.y);

    // The text box is relative to the starting point, so its bottom is minus the descent. The
    // concatenation point is where the next string would start, the same w by which the position
    // moved above.
    POINTL box[TXTBOX_COUNT];
    ASSERT_TRUE(GpiQueryTextBox(hps_, 3, "Hxg", TXTBOX_COUNT, box));
    EXPECT_EQ(box[TXTBOX_TOPLEFT].y, fi_->ascent);
    EXPECT_EQ(box[TXTBOX_BOTTOMRIGHT].x, w);
    EXPECT_EQ(box[TXTBOX_BOTTOMRIGHT].y, -fi_->descent);
    EXPECT_EQ(box[TXTBOX_CONCAT].x, w);
}

TEST_F(GpiText, GpiOverpaintFillsTheTextCellWithTheBackColour) {
    // The trailing space matters: it leaves the right end of the cell without ink, so that the
    // corner pixel there shows the plain back colour. The A has no ink below the baseline, which
    // does the same for the lower-left corner.
    const POINTL at{10, 20};
    GpiSetColor(hps_, CLR_BLACK);
    GpiSetBackColor(hps_, CLR_YELLOW);
    GpiSetBackMix(hps_, BM_OVERPAINT);
    GpiCharStringAt(hps_, &at, 2, "A ");
    const RECTL cell{at.x, at.y - fi_->descent, at.x + width("A "), at.y + fi_->ascent};
    EXPECT_EQ(str(inkBounds(kWhite)), str(cell));
    EXPECT_EQ(pel(cell.xRight - 1, cell.yTop - 1), 0xFFFF00u);
    EXPECT_EQ(pel(cell.xLeft, cell.yBottom), 0xFFFF00u);
    EXPECT_GT(countPixels(kBlack), 0);

    // The same string with BM_LEAVEALONE must leave no yellow, though the back colour is still
    // set.
    fillScreen(kWhite);
    GpiSetBackMix(hps_, BM_LEAVEALONE);
    GpiCharStringAt(hps_, &at, 2, "A ");
    EXPECT_EQ(countPixels(0xFFFF00), 0);
}

TEST_F(GpiText, WinDrawTextAlignsInTheRectangle) {
    const RECTL rect{10, 5, 70, 45};
    const char* text = "Ab";
    // The expected baselines follow from a rectangle 60 wide and 40 high. Centring splits the
    // spare room: a text 20 wide would start at 10 + (60 - 20) / 2 = 30. For DT_VCENTER the cell's
    // bottom is found first and the descent is added to reach the baseline.
    const LONG w = width(text), asc = fi_->ascent, desc = fi_->descent, ext = fi_->baselineExt;
    const struct {
        ULONG flags;
        LONG x, baseline;
    } cases[] = {
        {DT_LEFT | DT_TOP, 10, 45 - asc},
        {DT_CENTER | DT_TOP, 10 + (60 - w) / 2, 45 - asc},
        {DT_RIGHT | DT_TOP, 70 - w, 45 - asc},
        {DT_LEFT | DT_VCENTER, 10, 5 + (40 - ext) / 2 + desc},
        {DT_CENTER | DT_VCENTER, 10 + (60 - w) / 2, 5 + (40 - ext) / 2 + desc},
        {DT_RIGHT | DT_BOTTOM, 70 - w, 5 + desc},
        {DT_CENTER | DT_BOTTOM, 10 + (60 - w) / 2, 5 + desc},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        const RECTL expected{c.x, c.baseline - desc, c.x + w, c.baseline + asc};
        fillScreen(kWhite);
        // DT_QUERYEXTENT replaces the rectangle passed in by the text's own box, so the query and
        // the drawing below each get a fresh copy of rect.
        RECTL extent = rect;
        EXPECT_EQ(WinDrawText(hps_, -1, text, &extent, CLR_BLACK, CLR_WHITE, c.flags | DT_QUERYEXTENT), 2);
        EXPECT_EQ(str(extent), str(expected));
        EXPECT_EQ(countPixels(kWhite), W * H) << "a query draws nothing";

        RECTL r = rect;
        EXPECT_EQ(WinDrawText(hps_, -1, text, &r, CLR_BLACK, CLR_WHITE, c.flags), 2);
        const RECTL ink = inkBounds(kWhite);
        EXPECT_FALSE(rectEmpty(ink));
        // Ink may be smaller than the cell, so it is only required to lie within it, whereas the
        // queried box must match it exactly.
        EXPECT_TRUE(rectWithin(ink, expected)) << str(ink) << " not in " << str(expected);
    }
}

TEST_F(GpiText, WinDrawTextClipsToTheRectangleAndErasesIt) {
    // Defaults unlike other colours in the test make it possible to tell erased background and
    // text apart from the white around the rectangle.
    ps_->defaultBack = 0x00AA00;
    ps_->defaultFore = 0xAA0000;
    RECTL rect{10, 10, 30, 30};
    WinDrawText(hps_, -1, "WWWWWWWWWWWWWWWWWWWW", &rect, CLR_DEFAULT, CLR_DEFAULT,
                DT_CENTER | DT_VCENTER | DT_ERASERECT);
    // Equal bounds show two things at once: the erase reaches the rectangle's edges, and the long
    // string, much wider than the 20 pixels available, does not run past them.
    EXPECT_EQ(str(inkBounds(kWhite)), str(rect));
    EXPECT_EQ(pel(10, 10), 0x00AA00u) << "erased with the default background";
    EXPECT_EQ(pel(29, 29), 0x00AA00u);
    EXPECT_GT(countPixels(0xAA0000), 0) << "full-coverage pixels in the default foreground";
}

TEST_F(GpiText, WinDrawTextMnemonicUnderlinesTheMarkedCharacter) {
    // In \"a~~b~c\" the doubled tilde shows as one and marks nothing, then the single one marks
    // the c: shown is \"a~bc\", and the underline starts after \"a~b\". A tilde at the very end
    // has nothing to mark and disappears.
    const struct {
        const char* text;
        ULONG flags;
        const char* shown;
        const char* before;  // shown text before the underlined part; null: no underline
        const char* marked;
    } cases[] = {
        {"~File", DT_MNEMONIC, "File", "", "F"},
        {"Fi~le", DT_MNEMONIC, "File", "Fi", "l"},
        {"~~File", DT_MNEMONIC, "~File", nullptr, nullptr},
        {"a~~b~c", DT_MNEMONIC, "a~bc", "a~b", "c"},
        {"Exit~", DT_MNEMONIC, "Exit", nullptr, nullptr},
        {"~File", 0, "~File", nullptr, nullptr},  // without DT_MNEMONIC a tilde is a tilde
        {"Exit", DT_UNDERSCORE, "Exit", "", "Exit"},
    };
    const RECTL rect{10, 10, 75, 40};
    // DT_BOTTOM puts the cell on the rectangle's lower edge, so the baseline is one descent above
    // it. The underline is expected in the single row below the baseline.
    const LONG baseline = rect.yBottom + fi_->descent;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        fillScreen(kWhite);
        RECTL extent = rect;
        WinDrawText(hps_, -1, c.text, &extent, CLR_BLACK, CLR_WHITE, DT_BOTTOM | c.flags | DT_QUERYEXTENT);
        // The extent is measured on the text as shown, while the return value below counts the
        // characters taken from the source, tildes included: \"~File\" measures like \"File\" but
        // returns 5.
        EXPECT_EQ(extent.xRight - extent.xLeft, width(c.shown));

        RECTL r = rect;
        EXPECT_EQ(WinDrawText(hps_, -1, c.text, &r, CLR_BLACK, CLR_WHITE, DT_BOTTOM | c.flags),
                  static_cast<LONG>(std::strlen(c.text)));
        // None of these characters reaches below the baseline: that row holds only the underline.
        LONG x0 = -1, x1 = -2;
        // For \"Fi~le\" the underline begins at 10 plus the width of \"Fi\" and is as wide as the
        // l. Without an underline x0 and x1 stay at -1 and -2, an empty range, so the whole row
        // must be white.
        if (c.before) {
            x0 = rect.xLeft + width(c.before);
            x1 = x0 + width(c.marked) - 1;
        }
        for (LONG x = 0; x < W; ++x) EXPECT_EQ(pel(x, baseline - 1), x >= x0 && x <= x1 ? kBlack : kWhite) << "x " << x;
    }
}

TEST_F(GpiText, WinDrawTextHalftoneDrawsInDarkGray) {
    RECTL rect{5, 5, 75, 40};
    WinDrawText(hps_, -1, "Hill", &rect, CLR_BLACK, CLR_WHITE, DT_HALFTONE);
    int darker = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Text in 0x808080 on white can only mix to values between the two, so a channel below
            // 0x80 would mean that the black passed as foreground was used. The count of exact
            // gray pixels then shows that text was drawn at all.
            uint32_t p = pel(x, y);
            darker += ((p >> 16) & 0xFF) < 0x80 || ((p >> 8) & 0xFF) < 0x80 || (p & 0xFF) < 0x80;
        }
    EXPECT_EQ(darker, 0);
    EXPECT_GT(countPixels(kGray), 0);
}

TEST_F(GpiText, WinDrawTextTakesOneLineOrWhatFitsBetweenWords) {
    const LONG x = 5;
    // Wide enough for two words with two pixels to spare, but not for the third. The result 8 is
    // \"aaa bbb\" plus the space after it, so a caller that continues at that offset starts on
    // \"ccc\".
    RECTL rect{x, 5, x + width("aaa bbb") + 2, 40};
    RECTL r = rect;
    EXPECT_EQ(WinDrawText(hps_, -1, "aaa bbb ccc", &r, CLR_BLACK, CLR_WHITE, DT_WORDBREAK), 8);
    EXPECT_LE(inkBounds(kWhite).xRight, x + width("aaa bbb"));
    EXPECT_GT(inkBounds(kWhite).xRight, x + width("aaa b"));

    // A word longer than the line is still drawn, or a caller's loop would never end.
    RECTL narrow{x, 5, x + 3, 40};
    // The rectangle is three pixels wide, yet the first word is taken whole together with its
    // space, which gives 4.
    EXPECT_EQ(WinDrawText(hps_, -1, "aaa bbb", &narrow, CLR_BLACK, CLR_WHITE, DT_WORDBREAK | DT_QUERYEXTENT), 4);

    RECTL extent = rect;
    // Without DT_WORDBREAK the text ends at the line break. The result 5 includes the CR and LF so
    // that the next call starts on \"two\", but the extent measures only \"one\".
    EXPECT_EQ(WinDrawText(hps_, -1, "one\r\ntwo", &extent, CLR_BLACK, CLR_WHITE, DT_QUERYEXTENT), 5);
    EXPECT_EQ(extent.xRight - extent.xLeft, width("one"));
    extent = rect;
    // An explicit count limits what is read and measured, even though the string goes on after it.
    EXPECT_EQ(WinDrawText(hps_, 3, "twothree", &extent, CLR_BLACK, CLR_WHITE, DT_QUERYEXTENT), 3);
    EXPECT_EQ(extent.xRight - extent.xLeft, width("two"));
}

// ---------------------------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------------------------

TEST(FontFaces, SystemFacesMapToTheirFamilies) {
    // Names are matched without regard to case and reported in their usual spelling, and style
    // words after the face name select bold and italic. An unknown name gives the system font
    // under that font's own name, not the one asked for.
    const struct {
        const char* name;
        const char* family;
        bool fixed, bold, italic;
        const char* faceName;
    } cases[] = {
        {"System Proportional", "DejaVu Sans", false, false, false, "System Proportional"},
        {"System Monospaced", "DejaVu Sans Mono", true, false, false, "System Monospaced"},
        {"Courier", "Liberation Mono", true, false, false, "Courier"},
        {"Helv", "Liberation Sans", false, false, false, "Helv"},
        {"Tms Rmn", "Liberation Serif", false, false, false, "Tms Rmn"},
        {"Courier Bold Italic", "Liberation Mono", true, true, true, "Courier Bold Italic"},
        {"tms rmn italic", "Liberation Serif", false, false, true, "Tms Rmn Italic"},
        {"System Monospaced Bold", "DejaVu Sans Mono", true, true, false, "System Monospaced Bold"},
        {"Nonesuch", "DejaVu Sans", false, false, false, "System Proportional"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Font* font = fontFind(c.name, 10);
        ASSERT_NE(font, nullptr);
        const FontInfo& fi = fontInfo(font);
        EXPECT_EQ(fi.familyName, c.family);
        EXPECT_EQ(fi.faceName, c.faceName);
        EXPECT_EQ(fi.fixedPitch, c.fixed);
        EXPECT_EQ(fi.bold, c.bold);
        EXPECT_EQ(fi.italic, c.italic);
        EXPECT_EQ(fi.weightClass, c.bold ? 7 : 5);
        EXPECT_GT(fi.match, 0);
        // The match number must lead back to the very same Font object, which
        // FontLogicalFontsAndCharSets relies on when it selects a font by number with an empty
        // face name.
        EXPECT_EQ(fontFromMatch(fi.match), font);
    }
    // fontFind answers for an unknown name too, so fontFaceKnown is what tells a real face from
    // the fallback.
    EXPECT_FALSE(fontFaceKnown("Nonesuch"));
    EXPECT_TRUE(fontFaceKnown("Helv Bold"));
    // One Font per face, size and style, however the style is asked for.
    EXPECT_EQ(fontFind("Helv", 12, FATTR_SEL_BOLD), fontFind("Helv Bold", 12));
    EXPECT_NE(fontFind("Helv", 12), fontFind("Helv", 14));
    EXPECT_NE(fontFind("Helv", 12), fontFind("Helv Bold", 12));
    EXPECT_EQ(systemFont(), fontFind("System Proportional", 10));
}

TEST_F(GpiScreen, FontMetricsOfSystemMonospaced10) {
    HPS hps = makePs();
    // Zeroing leaves the match number and the style flags at 0, so the font is chosen by its face
    // name alone. No point size is given, and 10 points is what the checks below expect.
    FATTRS fat{};
    fat.usRecordLength = sizeof fat;
    std::strcpy(fat.szFacename, "System Monospaced");
    ASSERT_EQ(GpiCreateLogFont(hps, nullptr, 1, &fat), FONT_MATCH);
    ASSERT_TRUE(GpiSetCharSet(hps, 1));
    FONTMETRICS fm;
    ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
    const Font* font = fontFind("System Monospaced", 10);
    EXPECT_STREQ(fm.szFacename, "System Monospaced");
    EXPECT_STREQ(fm.szFamilyname, "DejaVu Sans Mono");
    EXPECT_TRUE(fm.fsType & FM_TYPE_FIXED);
    EXPECT_EQ(fm.fsDefn, 0);
    EXPECT_EQ(fm.lAveCharWidth, fontTextWidth(font, "M"));
    EXPECT_EQ(fm.lMaxCharInc, fm.lAveCharWidth);
    EXPECT_EQ(fontTextWidth(font, "iW"), 2 * fm.lAveCharWidth);
    EXPECT_GT(fm.lMaxAscender, fm.lMaxDescender);
    EXPECT_GT(fm.lMaxDescender, 0);
    EXPECT_EQ(fm.lMaxBaselineExt, fm.lMaxAscender + fm.lMaxDescender);
    // 10 points of 1/72 inch at 96 dots per inch are 13.3 pixels, rounded to 13. The nominal size
    // below is in tenths of a point, hence 100.
    EXPECT_EQ(fm.lEmHeight, 13);  // 10 points at 96 dpi
    EXPECT_EQ(fm.lInternalLeading, fm.lMaxBaselineExt - fm.lEmHeight);
    EXPECT_EQ(fm.sNominalPointSize, 100);
    EXPECT_EQ(fm.sXDeviceRes, 96);
    EXPECT_EQ(fm.sYDeviceRes, 96);
    EXPECT_EQ(fm.usWeightClass, 5);
    EXPECT_EQ(fm.lMatch, fontInfo(font).match);

    // The proportional system font, and a copy cut off after the names.
    ASSERT_TRUE(GpiSetCharSet(hps, LCID_DEFAULT));
    // The 0xAB fill makes a write past the requested length visible. The cut lies at the field
    // after the names, so the face name must be complete and each byte from there on unchanged.
    std::vector<unsigned char> raw(sizeof(FONTMETRICS), 0xAB);
    const LONG cut = offsetof(FONTMETRICS, idRegistry);
    ASSERT_TRUE(GpiQueryFontMetrics(hps, cut, reinterpret_cast<FONTMETRICS*>(raw.data())));
    EXPECT_STREQ(reinterpret_cast<const char*>(raw.data() + offsetof(FONTMETRICS, szFacename)), "System Proportional");
    for (size_t i = cut; i < raw.size(); ++i) ASSERT_EQ(raw[i], 0xAB) << "byte " << i;
    ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
    EXPECT_FALSE(fm.fsType & FM_TYPE_FIXED);
    EXPECT_LT(fontTextWidth(systemFont(), "i"), fontTextWidth(systemFont(), "M"));
}

TEST_F(GpiScreen, FontLogicalFontsAndCharSets) {
    HPS hps = makePs();
    const Font* mono12 = fontFind("System Monospaced", 12);
    // Identifiers 0 and 255 are refused, while 1 and 254 at the ends of the range work. The row
    // for 254 has no face name and is found by match number alone, which also brings the 12 point
    // size: nominal 120. An unknown number falls back to the name, and an unknown name to the
    // system font with FONT_DEFAULT.
    const struct {
        LONG lcid;
        const char* face;
        USHORT selection;
        LONG match;
        LONG result;
        const char* faceName;  // after GpiSetCharSet(lcid)
        SHORT nominal;
    } cases[] = {
        {0, "Courier", 0, 0, GPI_ERROR, nullptr, 0},
        {255, "Courier", 0, 0, GPI_ERROR, nullptr, 0},
        {1, "Courier", 0, 0, FONT_MATCH, "Courier", 100},
        {2, "Courier", FATTR_SEL_BOLD | FATTR_SEL_ITALIC, 0, FONT_MATCH, "Courier Bold Italic", 100},
        {3, "Nonesuch", 0, 0, FONT_DEFAULT, "System Proportional", 100},
        {254, "", 0, fontInfo(mono12).match, FONT_MATCH, "System Monospaced", 120},
        {4, "Tms Rmn", 0, 99999, FONT_MATCH, "Tms Rmn", 100},  // unknown match number: by name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lcid);
        FATTRS fat{};
        fat.usRecordLength = sizeof fat;
        fat.fsSelection = c.selection;
        fat.lMatch = c.match;
        std::strcpy(fat.szFacename, c.face);
        EXPECT_EQ(GpiCreateLogFont(hps, nullptr, c.lcid, &fat), c.result);
        // A refused identifier must leave no entry behind, and there is then no font to select, so
        // the remaining checks are skipped.
        if (!c.faceName) {
            EXPECT_EQ(psFromHandle(hps)->logFonts.count(c.lcid), 0u) << "nothing stored";
            continue;
        }
        ASSERT_TRUE(GpiSetCharSet(hps, c.lcid));
        EXPECT_EQ(GpiQueryCharSet(hps), c.lcid);
        FONTMETRICS fm;
        GpiQueryFontMetrics(hps, sizeof fm, &fm);
        EXPECT_STREQ(fm.szFacename, c.faceName);
        EXPECT_EQ(fm.sNominalPointSize, c.nominal);
    }

    // An unknown identifier changes nothing; deleting the current one falls back to the default.
    ASSERT_TRUE(GpiSetCharSet(hps, 2));
    EXPECT_FALSE(GpiSetCharSet(hps, 77));
    EXPECT_EQ(GpiQueryCharSet(hps), 2);
    // Font 2 is the current one here. The first delete succeeds and puts the space back on
    // LCID_DEFAULT; the second finds nothing and fails, as does selecting it again.
    EXPECT_TRUE(GpiDeleteSetId(hps, 2));
    EXPECT_FALSE(GpiDeleteSetId(hps, 2));
    EXPECT_EQ(GpiQueryCharSet(hps), LCID_DEFAULT);
    EXPECT_FALSE(GpiSetCharSet(hps, 2));
    // Changed while the default set is already selected, and the next metrics query must show it:
    // the default font is looked up when needed, not fixed at selection.
    psFromHandle(hps)->defaultFont = fontFind("Helv", 10);
    FONTMETRICS fm;
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    EXPECT_STREQ(fm.szFacename, "Helv");
}

TEST_F(GpiScreen, FontGlyphsArePreparedOnFirstUseOnly) {
    // The counter covers work done by earlier tests in the same process too, so only differences
    // from this starting value mean anything.
    const long before = fontGlyphsPrepared();
    const Font* font = fontFind("Tms Rmn", 23);  // a size no other test uses
    FONTMETRICS fm;
    fontFillMetrics(font, fm);
    EXPECT_EQ(fontGlyphsPrepared(), before) << "opening a font and reading its metrics prepares no glyph";
    const Region clip(RECTL{0, 0, W, H});
    // The first drawing prepares a and b, the second must find both ready, so the count rises by 2
    // in total. The reversed string below adds only the box character, which makes 3.
    fontDrawText(font, 2, 30, "ab", -1, kBlack, clip);
    fontDrawText(font, 2, 30, "ab", -1, kBlack, clip);
    EXPECT_EQ(fontGlyphsPrepared(), before + 2);
    fontDrawText(font, 2, 30, "ba\xE2\x94\x80", -1, kBlack, clip);
    EXPECT_EQ(fontGlyphsPrepared(), before + 3);
}

TEST(FontUtf8, DecodesWellFormedAndReplacesEachBadByte) {
    const uint32_t R = kReplacementChar;
    // One replacement for each bad byte, not one for each broken sequence, so a cut-off
    // \"\\xE2\\x94\" before z gives two and the z is still decoded normally. The nul case passes
    // its length, since the constructor would otherwise stop at the nul.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<uint32_t> codePoints;
    } cases[] = {
        {"ascii", "Ab~", {'A', 'b', '~'}},
        {"latin-1", "\xC3\xA9\xC3\xBF", {0xE9, 0xFF}},
        {"box drawing", "\xE2\x94\x80\xE2\x94\x82\xE2\x94\x8C", {0x2500, 0x2502, 0x250C}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"highest", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"stray continuation", "a\x80z", {'a', R, 'z'}},
        {"cut off at the end", "a\xE2\x94", {'a', R, R}},
        {"cut off by ascii", "\xE2\x94z", {R, R, 'z'}},
        {"overlong slash", "\xC0\xAF", {R, R}},
        {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"not a lead byte", "\xFF\xFE", {R, R}},
        {"nul inside", std::string("a\0b", 3), {'a', 0, 'b'}},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> got;
        // utf8Next moves p itself, and the loop ends only because each call consumes at least one
        // byte, also when the byte is bad.
        for (const char *p = c.bytes.data(), *end = p + c.bytes.size(); p < end;) got.push_back(utf8Next(p, end));
        EXPECT_EQ(got, c.codePoints) << c.name;
    }
    // A sequence cut off by the end of the count, though the bytes after it would complete it.
    const char boxThenMore[] = "\xE2\x94\x80";
    std::vector<uint32_t> got;
    // The end lies two bytes in, though the third byte is there in memory and would complete the
    // character. The decoder must go by the end pointer and return two replacements.
    for (const char *p = boxThenMore, *end = p + 2; p < end;) got.push_back(utf8Next(p, end));
    EXPECT_EQ(got, (std::vector<uint32_t>{R, R}));
}

TEST_F(GpiScreen, FontDrawsBoxDrawingAndShowsBadBytesAsReplacement) {
    const Font* mono = fontFind("System Monospaced", 10);
    const int cell = fontInfo(mono).avgCharWidth;
    EXPECT_EQ(fontTextWidth(mono, "\xE2\x94\x80\xE2\x94\x82\xE2\x94\x8C"), 3 * cell);
    const Font* prop = systemFont();
    const int replacement = fontTextWidth(prop, "\xEF\xBF\xBD");
    EXPECT_GT(replacement, 0);
    // The two bad bytes are measured as two U+FFFD characters, in line with the decoder's rule of
    // one replacement for each byte.
    EXPECT_EQ(fontTextWidth(prop, "a\xE2\x94z"), fontTextWidth(prop, "az") + 2 * replacement);

    // The horizontal line is a flat band across its cell, the vertical one a tall narrow band: the
    // real glyphs, not a .notdef box.
    const Region clip(RECTL{0, 0, W, H});
    fillScreen(kWhite);
    fontDrawText(mono, 10, 30, "\xE2\x94\x80", -1, kBlack, clip);
    RECTL ink = inkBounds(kWhite);
    EXPECT_GE(ink.xRight - ink.xLeft, cell - 1);
    EXPECT_LE(ink.yTop - ink.yBottom, 3);
    fillScreen(kWhite);
    fontDrawText(mono, 10, 30, "\xE2\x94\x82", -1, kBlack, clip);
    ink = inkBounds(kWhite);
    EXPECT_LE(ink.xRight - ink.xLeft, 3);
    EXPECT_GE(ink.yTop - ink.yBottom, fontInfo(mono).baselineExt - 1);
}

TEST_F(GpiScreen, FontCodePointsWithoutGlyphDrawTheNotdefGlyph) {
    const Font* font = systemFont();
    const Region clip(RECTL{0, 0, W, H});
    // Holds the whole screen after the first character. The second is drawn at the same point in
    // the same font, so equal screens mean the same glyph.
    std::vector<uint32_t> first;
    for (const char* text : {"\xF4\x8F\xBF\xBD", "\xCD\xB8"}) {  // U+10FFFD, U+0378: no glyph anywhere
        fillScreen(kWhite);
        EXPECT_GT(fontDrawText(font, 10, 30, text, -1, kBlack, clip), 0);
        EXPECT_LT(countPixels(kWhite), W * H) << "something is drawn";
        std::vector<uint32_t> now(screen().pixels, screen().pixels + W * H);
        if (first.empty())
            first = now;
        else
            EXPECT_TRUE(now == first) << "both show the same .notdef glyph";
    }
}

// Characters that the face lacks come from an installed face that has them (setup installs one
// that covers CJK), at the same size and on the same baseline: real, different glyphs, not the
// one .notdef box.
TEST_F(GpiScreen, FontCharactersTheFaceLacksAreDrawnFromAnotherFace) {
    const Font* font = systemFont();
    const Region clip(RECTL{0, 0, W, H});
    const int baseline = 40;
    // Returns a copy of the pixels, because the next call clears the same screen.
    auto draw = [&](const char* text) {
        fillScreen(kWhite);
        fontDrawText(font, 10, baseline, text, -1, kBlack, clip);
        return std::vector<uint32_t>(screen().pixels, screen().pixels + W * H);
    };
    const std::vector<uint32_t> notdef = draw("\xF4\x8F\xBF\xBD");
    const std::vector<uint32_t> zhong = draw("\xE4\xB8\xAD");  // U+4E2D
    // Has to be taken before the next draw, which overwrites the screen: these are the bounds of
    // the first character, checked against the font's measures below.
    const RECTL ink = inkBounds(kWhite);
    const std::vector<uint32_t> guo = draw("\xE5\x9B\xBD");  // U+56FD
    EXPECT_TRUE(zhong != notdef) << "a glyph of its own, not the missing-glyph box";
    EXPECT_TRUE(zhong != guo) << "two characters, two glyphs";

    const FontInfo& fi = fontInfo(font);
    EXPECT_GE(ink.yTop - ink.yBottom, fi.ascent / 2) << "at the font's size, not a dot";
    EXPECT_LE(ink.yTop - ink.yBottom, fi.baselineExt + 2) << "not larger than a line";
    EXPECT_GE(ink.yBottom, baseline - fi.descent - 1) << "on the same baseline";
    EXPECT_LE(ink.yTop, baseline + fi.ascent + 1);
    const int advance = fontTextWidth(font, "\xE4\xB8\xAD");
    EXPECT_GE(advance, fi.emHeight * 3 / 4) << "a full-width character";
    // The literal is split because a hex escape takes in as many hex digits as follow, and b is
    // one: \"\\xADb\" would be read as a single value. The sum also shows that the borrowed
    // glyph's advance fits between glyphs of the font's own face.
    EXPECT_EQ(fontTextWidth(font,
                            "a\xE4\xB8\xAD"
                            "b"),
              fontTextWidth(font, "a") + advance + fontTextWidth(font, "b"));
}

// A font family that fontconfig cannot find is named once on stderr with the package to install,
// and text falls back to a font that is there. Run in a fresh process, so that fontconfig starts
// with a configuration that has only the Liberation fonts.
TEST(FontFallback, MissingFamilyIsReportedOnceAndAnotherFontIsUsed) {
    const char* liberation = "/usr/share/fonts/truetype/liberation2";
    if (!std::ifstream(std::string(liberation) + "/LiberationSans-Regular.ttf")) GTEST_SKIP() << "no Liberation fonts";
    // In this style the child process runs the test binary afresh instead of continuing as a copy
    // of the parent, in which earlier tests may already have started fontconfig. The code above
    // the EXPECT_EXIT runs in the child as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string dir = ::testing::TempDir();
    const std::string conf = dir + "/gpi-fonts.conf", log = dir + "/gpi-fonts.log";
    {
        // The inner block closes the stream, so the configuration is fully on disk before the
        // child reads it.
        std::ofstream out(conf);
        out << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << liberation << "</dir><cachedir>" << dir
            << "/gpi-fc-cache</cachedir></fontconfig>\n";
    }
    // Runs in the child, where only the exit code reports what went wrong: 10 the log could not be
    // opened, 2 not exactly one line, 3 the wrong text, 4 the wrong family, 5 no text width. The
    // environment must be set before the first fontFind, as fontconfig reads it when it starts.
    auto child = [&] {
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
        if (!std::freopen(log.c_str(), "w", stderr)) std::exit(10);
        const Font* a = fontFind("System Proportional", 10);
        const Font* b = fontFind("System Proportional Bold", 12);
        // Pending output must be in the log before it is read back through a second stream.
        std::fflush(stderr);
        std::ifstream in(log);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        // Two fonts of the missing family have been asked for by now, in different sizes and
        // styles, and together they may give only one line.
        if (lines.size() != 1) std::exit(2);
        if (lines[0].find("DejaVu Sans") == std::string::npos ||
            lines[0].find("fonts-dejavu-core") == std::string::npos)
            std::exit(3);
        // rfind with position 0 looks only at the start of the string, so the comparison tests for
        // a prefix.
        if (fontInfo(a).familyName.rfind("Liberation", 0) != 0 || fontInfo(b).familyName.rfind("Liberation", 0) != 0)
            std::exit(4);
        if (fontTextWidth(a, "abc") <= 0) std::exit(5);
        std::exit(0);
    };
    // The pattern is empty because the child's stderr goes to the log file and is checked there.
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------------------------------------
// Regions, compared with a grid of pixels
// ---------------------------------------------------------------------------------------------

constexpr int kGridMin = -4, kGridMax = 20;

// A plain model of a region: one flag for each pixel from -4 to 19 in both directions, 24 x 24 in
// total. It is simple enough to be right by inspection, and the Region results are judged against
// it.
struct Grid {
    bool cell[kGridMax - kGridMin][kGridMax - kGridMin] = {};
    // Does no range check, so x and y must stay within kGridMin and kGridMax - 1.
    bool& at(int x, int y) { return cell[y - kGridMin][x - kGridMin]; }
    // Whatever part of r lies outside the grid is ignored. Region keeps such pixels, so the final
    // region of a test must lie within the grid, or the area and bounds comparisons fail.
    void apply(char op, const RECTL& r) {
        for (int y = kGridMin; y < kGridMax; ++y)
            for (int x = kGridMin; x < kGridMax; ++x) {
                bool in = rectContains(r, x, y);
                if (op == 'u') at(x, y) = at(x, y) || in;
                if (op == 's') at(x, y) = at(x, y) && !in;
                if (op == 'i') at(x, y) = at(x, y) && in;
            }
    }
};

// Uses the same letters as Grid::apply, so that one list of steps can drive both the region and
// its model.
void apply(Region& region, char op, const RECTL& r) {
    if (op == 'u') region.unite(r);
    if (op == 's') region.subtract(r);
    if (op == 'i') region.intersect(r);
}

// The region holds exactly the grid's pixels, in rectangles that do not overlap.
void expectSamePixels(const Region& region, Grid& grid) {
    long count = 0;
    RECTL box{kGridMax, kGridMax, kGridMin, kGridMin};
    for (int y = kGridMin; y < kGridMax; ++y)
        for (int x = kGridMin; x < kGridMax; ++x) {
            // As an ASSERT in a helper, it leaves only this function at the first wrong pixel; the
            // calling test goes on.
            ASSERT_EQ(region.contains(x, y), grid.at(x, y)) << x << "," << y;
            if (!grid.at(x, y)) continue;
            ++count;
            box = RECTL{std::min<LONG>(box.xLeft, x), std::min<LONG>(box.yBottom, y), std::max<LONG>(box.xRight, x + 1),
                        std::max<LONG>(box.yTop, y + 1)};
        }
    long area = 0;
    // contains cannot show whether two rectangles cover the same pixel. The sum of the areas can:
    // an overlap is counted twice and makes it larger than the number of pixels. It also catches
    // rectangles outside the grid, which the loop above never looks at.
    for (const RECTL& r : region.rects()) {
        EXPECT_FALSE(rectEmpty(r));
        area += long(r.xRight - r.xLeft) * (r.yTop - r.yBottom);
    }
    EXPECT_EQ(area, count) << "rectangles overlap";
    EXPECT_EQ(region.empty(), count == 0);
    EXPECT_EQ(str(region.bounds()), str(count ? box : RECTL{0, 0, 0, 0}));
}

struct Step {
    char op;  // 'u'nite, 's'ubtract, 'i'ntersect
    RECTL r;
};

TEST(RegionOps, RectangleOperationsMatchPixelSets) {
    // Each row aims at one way rectangles can meet. In \"covered by two together\" the last
    // rectangle lies across the seam at x = 4, inside the union but inside neither part. \"cut
    // beside it\" subtracts areas that only touch. The empty rectangles include an inverted one,
    // {5,5,2,2}, which must count as nothing too.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"disjoint", {{'u', {0, 0, 4, 4}}, {'u', {6, 6, 9, 9}}}},
        {"overlapping", {{'u', {0, 0, 6, 6}}, {'u', {3, 3, 9, 9}}}},
        {"touching edges", {{'u', {0, 0, 4, 4}}, {'u', {4, 0, 8, 4}}, {'u', {0, 4, 8, 5}}}},
        {"contained", {{'u', {0, 0, 10, 10}}, {'u', {2, 2, 4, 4}}}},
        {"covered by two together", {{'u', {0, 0, 4, 6}}, {'u', {4, 0, 8, 6}}, {'u', {2, 1, 6, 5}}}},
        {"cut beside it", {{'u', {0, 0, 4, 4}}, {'u', {6, 0, 9, 4}}, {'s', {4, 0, 6, 9}}, {'s', {0, 4, 9, 9}}}},
        {"containing", {{'u', {2, 2, 4, 4}}, {'u', {0, 0, 10, 10}}}},
        {"hole", {{'u', {0, 0, 10, 10}}, {'s', {3, 3, 6, 6}}}},
        {"cut in two", {{'u', {0, 0, 10, 10}}, {'s', {-2, 4, 12, 6}}}},
        {"cut away entirely", {{'u', {0, 0, 5, 5}}, {'s', {-1, -1, 6, 6}}}},
        {"intersect two parts", {{'u', {0, 0, 6, 6}}, {'u', {8, 0, 14, 6}}, {'i', {4, 2, 10, 4}}}},
        {"intersect nothing", {{'u', {0, 0, 4, 4}}, {'i', {5, 5, 8, 8}}}},
        {"empty rectangles change nothing",
         {{'u', {3, 3, 3, 8}}, {'u', {5, 5, 2, 2}}, {'u', {1, 1, 2, 2}}, {'s', {0, 0, 0, 9}}}},
        {"negative coordinates", {{'u', {-4, -4, 2, 2}}, {'s', {-2, -2, 0, 0}}}},
        {"frame and fill",
         {{'u', {0, 0, 12, 12}},
          {'s', {2, 2, 10, 10}},
          {'u', {4, 4, 8, 8}},
          {'i', {3, 0, 9, 12}},
          {'u', {1, 5, 11, 7}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Region region;
        Grid grid;
        for (const Step& s : c.steps) {
            apply(region, s.op, s.r);
            grid.apply(s.op, s.r);
        }
        expectSamePixels(region, grid);
    }
}

// A region of a few rectangles keeps them inline, one of many on the heap: copies, moves and
// self-assignments of both keep every pixel, and the source of a move is left empty.
TEST(RegionOps, CopiesAndMovesKeepTheirPixels) {
    for (int squares : {1, 3, 9}) {
        SCOPED_TRACE(squares);
        Region region;
        Grid grid;
        for (int i = 0; i < squares; ++i) {
            // Squares of two pixels at a spacing of four, three in a row, so none touch and they
            // cannot be joined into fewer rectangles. Square 4 is {4,4,6,6}.
            const RECTL r{(i % 3) * 4, (i / 3) * 4, (i % 3) * 4 + 2, (i / 3) * 4 + 2};
            region.unite(r);
            grid.apply('u', r);
        }
        Region copy = region;
        expectSamePixels(copy, grid);
        Region assigned;
        // Gives the target contents of its own before the assignment. The pixel lies outside the
        // grid, so contains would not reveal it if it were left over, but the area and the bounds
        // would.
        assigned.unite(RECTL{-5, -5, -4, -4});
        assigned = copy;
        expectSamePixels(assigned, grid);
        // Self-assignment: the pixels must not be released or cleared before they are read from
        // the same object.
        assigned = *&assigned;
        expectSamePixels(assigned, grid);
        Region moved = std::move(copy);
        expectSamePixels(moved, grid);
        // The test depends on a moved-from region being empty and still usable, and the next line
        // assigns to it again.
        EXPECT_TRUE(copy.empty());
        copy = std::move(moved);
        expectSamePixels(copy, grid);
        // The original took no part in the moves, so a change here would mean that a copy shared
        // its storage.
        expectSamePixels(region, grid);
    }
}

TEST(RegionOps, RegionOperationsMatchPixelSets) {
    // Builds the region and its model from the same steps. The grid passed in must be empty at the
    // start, as the region is.
    auto build = [](std::initializer_list<Step> steps, Grid& grid) {
        Region region;
        for (const Step& s : steps) {
            apply(region, s.op, s.r);
            grid.apply(s.op, s.r);
        }
        return region;
    };
    const std::initializer_list<Step> ringSteps = {{'u', {0, 0, 12, 12}}, {'s', {3, 3, 9, 9}}};
    // The bars of the cross stick out of the ring on all sides and also pass through its hole. The
    // ring has 108 pixels, the cross 68, and they share 24, so the union has 152, the difference
    // 84 and the intersection 24.
    const std::initializer_list<Step> crossSteps = {{'u', {5, -2, 7, 16}}, {'u', {-3, 5, 15, 7}}};
    for (char op : {'u', 's', 'i'}) {
        SCOPED_TRACE(op);
        Grid grid, crossGrid;
        Region ring = build(ringSteps, grid);
        Region cross = build(crossSteps, crossGrid);
        if (op == 'u') ring.unite(cross);
        if (op == 's') ring.subtract(cross);
        if (op == 'i') ring.intersect(cross);
        for (int y = kGridMin; y < kGridMax; ++y)
            for (int x = kGridMin; x < kGridMax; ++x) {
                bool other = crossGrid.at(x, y);
                // A reference into the grid, so the ring's model is updated in place and then
                // holds the expected result. Each pixel depends only on itself in the two grids,
                // so the order of the loop does not matter.
                bool& mine = grid.at(x, y);
                mine = op == 'u' ? (mine || other) : op == 's' ? (mine && !other) : (mine && other);
            }
        expectSamePixels(ring, grid);
    }

    // Into an empty region: a copy of the other.
    Grid crossGrid;
    const Region cross = build(crossSteps, crossGrid);
    Region none;
    none.unite(cross);
    expectSamePixels(none, crossGrid);

    // With itself: unite and intersect keep it, subtract empties it.
    Grid grid;
    Region ring = build(ringSteps, grid);
    // Operand and target are the same object here, so an operation that changed its rectangles
    // while still reading them from the operand would lose or repeat pixels.
    ring.unite(ring);
    ring.intersect(ring);
    expectSamePixels(ring, grid);
    ring.subtract(ring);
    EXPECT_TRUE(ring.empty());

    Grid shiftedGrid;
    Region shifted = build({{'u', {1, 2, 4, 6}}}, shiftedGrid);
    // Moving {1,2,4,6} by (-3, 5) gives {-2,7,1,11}: the offset is added to both edges on each
    // axis, and the size stays 3 x 4.
    shifted.offset(-3, 5);
    Grid expected;
    expected.apply('u', RECTL{-2, 7, 1, 11});
    expectSamePixels(shifted, expected);
}

}  // namespace
