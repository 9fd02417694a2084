// A scroll told to a display that moves what it shows itself: the display hears of the move, only
// what the move uncovered is damaged, and what it shows after its next present is the framebuffer,
// also after several scrolls between two presents and where it refuses a move.
#include "tests/support/session.h"

#include <algorithm>
#include <memory>

using namespace pmtest;

namespace {

// The headless display, with a picture of its own as a desktop would show it: moves are repeated
// in it when taken, damage is copied into it from the framebuffer at each present.
class Showing : public pm::Display {
public:
    explicit Showing(std::unique_ptr<pm::Display> real)
        : real_(std::move(real)), shown_(pixels(), pixels() + size_t(width()) * size_t(height())) {}

    struct Move {
        pm::PixelRect to;
        int dx, dy;
    };
    bool takesMoves = true;
    std::vector<Move> moves;            // since the last clear
    std::vector<pm::PixelRect> damage;  // of the presents since the last clear
    bool showsFramebuffer() const {
        return std::equal(shown_.begin(), shown_.end(), const_cast<Showing*>(this)->pixels());
    }

    int width() const override { return real_->width(); }
    int height() const override { return real_->height(); }
    uint32_t* pixels() override { return real_->pixels(); }
    void present(const std::vector<pm::PixelRect>& damaged) override {
        for (const pm::PixelRect& r : damaged) {
            damage.push_back(r);
            for (int y = r.y; y < r.y + r.height; ++y)
                std::copy_n(pixels() + size_t(y) * width() + r.x, r.width, shown_.begin() + size_t(y) * width() + r.x);
        }
    }
    bool moved(const pm::PixelRect& to, int dx, int dy) override {
        if (!takesMoves) return false;
        moves.push_back(Move{to, dx, dy});
        const std::vector<uint32_t> before = shown_;
        for (int y = to.y; y < to.y + to.height; ++y)
            std::copy_n(before.begin() + size_t(y - dy) * width() + (to.x - dx), to.width,
                        shown_.begin() + size_t(y) * width() + to.x);
        return true;
    }
    bool waitEvent(pm::InputEvent& ev) override { return real_->waitEvent(ev); }
    bool waitEventFor(pm::InputEvent& ev, int timeoutMs) override { return real_->waitEventFor(ev, timeoutMs); }
    bool pollEvent(pm::InputEvent& ev) override { return real_->pollEvent(ev); }
    void setTitle(const std::string& t) override { real_->setTitle(t); }
    void setIcon(const uint32_t* argb, int w, int h) override { real_->setIcon(argb, w, h); }
    std::string clipboardText() override { return real_->clipboardText(); }
    void setClipboardText(const std::string& t) override { real_->setClipboardText(t); }
    std::string primarySelectionText() override { return real_->primarySelectionText(); }
    void setPrimarySelectionText(const std::string& t) override { real_->setPrimarySelectionText(t); }

private:
    std::unique_ptr<pm::Display> real_;
    std::vector<uint32_t> shown_;
};

// The line of a long text that the window's bottom row shows: a scroll of the content up by dy
// rows takes it dy lines back.
LONG firstRow = 0;

// Each line its own colour, so that a move and a missed repaint show in the pixels.
uint32_t rowColour(LONG line) { return uint32_t(0x010203 * (((line % 80) + 80) % 80) + 0x100000); }

MRESULT EXPENTRY RowsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    RECTL paint;
    HPS hps = WinBeginPaint(hwnd, 0, &paint);
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    for (LONG y = paint.yBottom; y < paint.yTop; ++y) {
        RECTL row{0, y, 200, y + 1};
        WinFillRect(hps, &row, LONG(rowColour(firstRow + y)));
    }
    WinEndPaint(hps);
    return 0;
}

class ScrollCopy : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        firstRow = 0;
        auto showing = std::make_unique<Showing>(std::move(pm::sys().display));
        shows = showing.get();
        pm::sys().display = std::move(showing);
        WinRegisterClass(hab, "ROWS", RowsProc, 0, 0);
        // At (100, 100) of the screen, 200 x 200: framebuffer rows 468 to 667.
        win = WinCreateWindow(HWND_DESKTOP, "ROWS", "", WS_VISIBLE, 100, 100, 200, 200, 0, HWND_TOP, 1, 0, 0);
        settle();
        shows->moves.clear();
        shows->damage.clear();
    }
    // Scrolls the content by dy rows up (a line down in a view), as the view does.
    void scroll(LONG dy) {
        firstRow -= dy;
        WinScrollWindow(win, 0, dy, nullptr, nullptr, 0, nullptr, SW_INVALIDATERGN);
    }
    long damagedArea() const {
        long area = 0;
        for (const pm::PixelRect& r : shows->damage) area += long(r.width) * r.height;
        return area;
    }
    Showing* shows = nullptr;
    HWND win = 0;
};

TEST_F(ScrollCopy, TheDisplayMovesWhatItShowsAndIsSentOnlyTheUncoveredBand) {
    struct Case {
        const char* what;
        LONG dy;
        int bandTop;  // framebuffer row of the band that the move uncovers
    } cases[] = {
        {"content up by 17", 17, 768 - 100 - 17},
        {"content down by 17", -17, 768 - 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shows->moves.clear();
        shows->damage.clear();
        scroll(c.dy);
        WinUpdateWindow(win);
        settle();
        ASSERT_EQ(shows->moves.size(), 1u);
        const Showing::Move& m = shows->moves[0];
        EXPECT_EQ(m.dx, 0);
        EXPECT_EQ(m.dy, int(-c.dy)) << "framebuffer rows run downwards";
        EXPECT_EQ(m.to.x, 100);
        EXPECT_EQ(m.to.width, 200);
        EXPECT_EQ(m.to.height, 200 - 17);
        EXPECT_EQ(m.to.y, c.dy > 0 ? 768 - 300 : 768 - 300 + 17);
        ASSERT_FALSE(shows->damage.empty());
        for (const pm::PixelRect& r : shows->damage) {
            EXPECT_GE(r.y, c.bandTop);
            EXPECT_LE(r.y + r.height, c.bandTop + 17);
        }
        EXPECT_EQ(damagedArea(), 200L * 17);
        EXPECT_TRUE(shows->showsFramebuffer());
        // The rows that moved and the band: each row is the colour of the row it now shows.
        for (LONG y : {0L, 16L, 17L, 100L, 182L, 183L, 199L})
            EXPECT_EQ(pixel(150, 100 + y), rowColour(firstRow + y)) << "row " << y;
    }
}

TEST_F(ScrollCopy, WhatTheDisplayShowsAfterAPresentIsTheFramebuffer) {
    struct Case {
        const char* what;
        bool takesMoves;
        std::vector<LONG> scrolls;  // between two presents, each painted or not before the next
        bool paintBetween;
    } cases[] = {
        {"three scrolls, each painted, one present", true, {17, 17, -5}, true},
        // The first band is still to be painted when the second scroll moves it.
        {"three scrolls painted only at the end", true, {17, 17, 30}, false},
        {"a display that refuses moves", false, {17, -40}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shows->takesMoves = c.takesMoves;
        shows->moves.clear();
        shows->damage.clear();
        for (LONG dy : c.scrolls) {
            scroll(dy);
            if (c.paintBetween) WinUpdateWindow(win);
        }
        settle();
        EXPECT_EQ(shows->moves.size(), c.takesMoves ? c.scrolls.size() : 0u);
        EXPECT_TRUE(shows->showsFramebuffer());
        if (!c.takesMoves) {
            EXPECT_GE(damagedArea(), 200L * (200 - 17)) << "the moved pixels are sent";
        }
    }
}

TEST_F(ScrollCopy, AWindowPartlyCoveredIsMovedInPiecesAndSent) {
    HWND above = WinCreateWindow(HWND_DESKTOP, "ROWS", "", WS_VISIBLE, 250, 150, 100, 50, 0, HWND_TOP, 2, 0, 0);
    settle();
    shows->moves.clear();
    shows->damage.clear();
    scroll(17);
    settle();
    EXPECT_TRUE(shows->moves.empty()) << "pieces that read each other's sources are not told as moves";
    EXPECT_TRUE(shows->showsFramebuffer());
    // Away from the window above, the window shows the rows it scrolled to.
    for (LONG y : {0L, 16L, 120L, 199L}) EXPECT_EQ(pixel(120, 100 + y), rowColour(firstRow + y)) << "row " << y;
    WinDestroyWindow(above);
}

}  // namespace
