// Integrated displays: the top-level windows as desktop windows of their own, what the desktop
// does with them coming back as moves, maximises, minimises, clicks and close requests, the damage
// that a present is given; and the screen drawn larger by a whole factor.
#include "tests/support/session.h"

#include <map>
#include <memory>

using namespace pmtest;

namespace {

// A screen in memory that says it is integrated, and keeps what it is told.
class SurfaceRecorder : public pm::HeadlessDisplay {
public:
    SurfaceRecorder() : HeadlessDisplay(1024, 768) {}
    bool integrated() const override { return true; }
    void showSurface(const pm::Surface& s) override {
        surfaces[s.id] = s;
        ++shows;
    }
    void removeSurface(uint32_t id) override { surfaces.erase(id); }
    void activateSurface(uint32_t id) override { activated = id; }
    void present(const std::vector<pm::PixelRect>& damaged) override {
        damage.insert(damage.end(), damaged.begin(), damaged.end());
    }

    std::map<uint32_t, pm::Surface> surfaces;
    int shows = 0;
    uint32_t activated = 0;
    std::vector<pm::PixelRect> damage;
};

constexpr ULONG kMainFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                             FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_TASKLIST;

class Surfaces : public Session {
protected:
    void SetUp() override {
        auto d = std::make_unique<SurfaceRecorder>();
        desk = d.get();
        pm::sys().display = std::move(d);
        Session::SetUp();
        received().clear();
        WinRegisterClass(hab, "RECORDING", RecordingWndProc, 0, 0);
        ULONG flags = kMainFlags;
        frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_MAXIMIZED, &flags, "RECORDING", "Main", 0, 0, 0,
                                   &client);
        settle();
    }

    // A dialog frame of the main window at (x, y), cx x cy, with a title bar and a dialog border.
    HWND dialog(LONG x, LONG y, LONG cx, LONG cy, bool modal) {
        FRAMECDATA fc{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, 0, 0};
        HWND dlg = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Dialog", 0, x, y, cx, cy, frame, HWND_TOP, 1, &fc, nullptr);
        if (modal) WinEnableWindow(frame, FALSE);
        WinSetWindowPos(dlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
        settle();
        return dlg;
    }

    void deliver(pm::InputEvent ev) {
        display().push(ev);
        pump();
    }

    // The desktop maximised, minimised or restored a surface, and then placed it at x, y, cx x cy
    // (for a minimise it leaves it where it was).
    void desktopState(HWND id, bool maximized, bool minimized, int x = 0, int y = 0, int cx = 0, int cy = 0) {
        pm::InputEvent state;
        state.type = pm::InputEvent::SurfaceState;
        state.surface = id;
        state.maximized = maximized;
        state.minimized = minimized;
        display().push(state);
        if (cx > 0) {
            pm::InputEvent moved;
            moved.type = pm::InputEvent::SurfaceMoved;
            moved.surface = id;
            moved.x = x;
            moved.y = y;
            moved.width = cx;
            moved.height = cy;
            display().push(moved);
        }
        pump();
    }

    // What the program sees of the frame: its place and state, and the state bits of its style.
    static std::vector<LONG> seen(HWND hwnd) {
        SWP swp;
        EXPECT_TRUE(WinQueryWindowPos(hwnd, &swp));
        const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
        return {swp.x,
                swp.y,
                swp.cx,
                swp.cy,
                (swp.fl & SWP_MAXIMIZE) != 0,
                (swp.fl & SWP_MINIMIZE) != 0,
                (style & WS_MAXIMIZED) != 0,
                (style & WS_MINIMIZED) != 0};
    }
    static std::vector<LONG> withState(std::vector<LONG> at, bool maximized, bool minimized) {
        at.resize(4);
        at.insert(at.end(), {maximized, minimized, maximized, minimized});
        return at;
    }

    SurfaceRecorder* desk = nullptr;
    HWND frame = 0, client = 0;
};

TEST_F(Surfaces, TheMainWindowIsASurfaceWithTheDesktopsTitleBarAndFillsTheScreenMaximised) {
    ASSERT_EQ(desk->surfaces.size(), 1u);
    const pm::Surface& s = desk->surfaces.begin()->second;
    EXPECT_EQ(s.id, frame);
    EXPECT_EQ(s.title, "Main");
    EXPECT_TRUE(s.decorated);
    EXPECT_TRUE(s.resizable);
    EXPECT_TRUE(s.maximized);
    EXPECT_FALSE(s.popup);
    EXPECT_EQ(s.owner, 0u);
    // The border and the band of the title bar lie off the screen: the scroll bar reaches the top.
    EXPECT_EQ((std::vector<int>{s.rect.x, s.rect.y, s.rect.width, s.rect.height}), (std::vector<int>{0, 0, 1024, 768}));
    for (ULONG id : {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX}) EXPECT_EQ(WinWindowFromID(frame, id), 0u) << id;
    SWP bar;
    ASSERT_TRUE(WinQueryWindowPos(WinWindowFromID(frame, FID_VERTSCROLL), &bar));
    POINTL top{0, bar.y + bar.cy};
    WinMapWindowPoints(frame, HWND_DESKTOP, &top, 1);
    EXPECT_EQ(top.y, 768);
    EXPECT_EQ(desk->activated, frame);
}

TEST_F(Surfaces, ADialogIsTransientForItsOwnerModalWhileTheOwnerIsDisabledAndGoesWithItsWindow) {
    HWND dlg = dialog(100, 200, 300, 150, true);
    ASSERT_EQ(desk->surfaces.count(dlg), 1u);
    pm::Surface s = desk->surfaces[dlg];
    EXPECT_EQ(s.owner, frame);
    EXPECT_TRUE(s.modal);
    EXPECT_TRUE(s.decorated);
    EXPECT_FALSE(s.resizable);
    EXPECT_EQ(desk->activated, dlg);
    // Shown without its 3-pixel border and the title bar's 22 pixels at the top; rows from the top.
    EXPECT_EQ((std::vector<int>{s.rect.x, s.rect.y, s.rect.width, s.rect.height}),
              (std::vector<int>{103, 768 - (200 + 150) + 3 + 22, 294, 150 - 6 - 22}));
    // Its own drawing still covers the whole frame, border and band included.
    EXPECT_EQ((std::vector<int>{s.drawn.x, s.drawn.y, s.drawn.width, s.drawn.height}),
              (std::vector<int>{100, 768 - (200 + 150), 300, 150}));

    WinDestroyWindow(dlg);
    WinEnableWindow(frame, TRUE);
    settle();
    EXPECT_EQ(desk->surfaces.count(dlg), 0u);
    EXPECT_EQ(desk->surfaces.count(frame), 1u);
}

// A dialog that sets a heading of its own where its title bar would stand keeps that band in sight
// under the desktop's title bar; only its border is left out.
TEST_F(Surfaces, ADialogsHeadingInTheTitleBarsBandStaysInSight) {
    HWND dlg = dialog(100, 200, 300, 150, false);
    WinCreateWindow(dlg, WC_STATIC, "Heading", WS_VISIBLE | SS_TEXT, 20, 150 - 3 - 12, 200, 10, dlg, HWND_TOP, 310,
                    nullptr, nullptr);
    WinInvalidateRect(dlg, nullptr, TRUE);
    settle();
    const pm::Surface& s = desk->surfaces[dlg];
    EXPECT_EQ((std::vector<int>{s.rect.x, s.rect.y, s.rect.width, s.rect.height}),
              (std::vector<int>{103, 768 - (200 + 150) + 3, 294, 150 - 6}));
}

TEST_F(Surfaces, TheDesktopMovingOrSizingASurfaceMovesTheFrameWithoutAnEcho) {
    HWND dlg = dialog(100, 200, 300, 150, false);
    const int shows = desk->shows;
    pm::InputEvent moved;
    moved.type = pm::InputEvent::SurfaceMoved;
    moved.surface = dlg;
    moved.x = 500;
    moved.y = 40;
    moved.width = 320;
    moved.height = 130;
    deliver(moved);
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(dlg, &swp));
    EXPECT_EQ((std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy}),
              (std::vector<LONG>{497, 768 - 40 - 130 - 3, 326, 130 + 6 + 22}));
    EXPECT_EQ(desk->shows, shows) << "the display was told again what it had said";

    // The window system's own move is told, with the frame's drawing where it now is.
    WinSetWindowPos(dlg, 0, 10, 20, 0, 0, SWP_MOVE);
    settle();
    const pm::Surface& s = desk->surfaces[dlg];
    EXPECT_EQ((std::vector<int>{s.drawn.x, s.drawn.y, s.drawn.width, s.drawn.height}),
              (std::vector<int>{10, 768 - 20 - 158, 326, 158}));
}

// The desktop's maximise and restore buttons: the frame takes each state where the desktop puts it,
// without telling the desktop again, and a restore of ours goes back to the size before maximising.
TEST_F(Surfaces, TheDesktopsMaximiseAndRestoreAreTheFramesOwn) {
    desktopState(frame, false, false, 100, 80, 600, 400);
    const std::vector<LONG> restored = seen(frame);
    EXPECT_EQ(restored, withState(restored, false, false));
    EXPECT_EQ(restored[2], 600 + 2 * pm::metrics::sizeBorder()) << "it follows the desktop's move";
    const int shows = desk->shows;

    desktopState(frame, true, false, 0, 0, 1024, 768);
    EXPECT_EQ(seen(frame), withState(seen(frame), true, false));
    EXPECT_EQ(seen(frame)[2], 1024 + 2 * pm::metrics::sizeBorder());
    EXPECT_EQ(desk->shows, shows) << "the display was told again what it had said";

    WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), 0);
    settle();
    EXPECT_EQ(seen(frame), restored);
    const pm::Surface& s = desk->surfaces[frame];
    EXPECT_FALSE(s.maximized);
    EXPECT_EQ((std::vector<int>{s.rect.x, s.rect.y, s.rect.width, s.rect.height}),
              (std::vector<int>{100, 80, 600, 400}));
}

// Minimised by the desktop, the frame stays where it is while only the desktop's icon shows, and
// comes back in the state that the desktop says, with the keyboard in its client again.
TEST_F(Surfaces, TheDesktopsMinimiseAndItsWayBack) {
    WinSetFocus(HWND_DESKTOP, client);
    const std::vector<LONG> maximized = seen(frame);
    const int shows = desk->shows;
    desktopState(frame, false, true);
    EXPECT_EQ(seen(frame), withState(maximized, false, true));
    EXPECT_FALSE(WinIsWindowVisible(client));
    EXPECT_EQ(desk->shows, shows);

    desktopState(frame, true, false);
    EXPECT_EQ(seen(frame), maximized);
    EXPECT_TRUE(WinIsWindowVisible(client));
    received().clear();
    script("type x");
    pump();
    auto chars = receivedOnly(WM_CHAR);
    ASSERT_FALSE(chars.empty());
    EXPECT_EQ(chars[0].hwnd, client);

    // Back from its icon as a window of its usual size, which is where a restore of ours goes.
    desktopState(frame, false, true);
    desktopState(frame, false, false, 100, 80, 600, 400);
    const std::vector<LONG> restored = seen(frame);
    EXPECT_EQ(restored, withState(restored, false, false));
    WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), 0);
    settle();
    EXPECT_EQ(seen(frame), restored);
}

// A window minimised with the keyboard in one of its controls has it there again when it is back,
// not in the first one.
TEST_F(Surfaces, TheKeyboardComesBackFromTheIconToTheControlThatHadIt) {
    HWND dlg = dialog(100, 200, 300, 150, false);
    HWND first = WinCreateWindow(dlg, WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP, 10, 10, 100, 20, dlg, HWND_TOP, 11,
                                 nullptr, nullptr);
    HWND second = WinCreateWindow(dlg, WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP, 10, 40, 100, 20, dlg, HWND_TOP, 12,
                                  nullptr, nullptr);
    ASSERT_TRUE(first && second);
    WinSetFocus(HWND_DESKTOP, second);
    desktopState(dlg, false, true);
    EXPECT_NE(WinQueryFocus(HWND_DESKTOP), second);
    desktopState(dlg, false, false);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), second);
}

// Our own minimise leaves the window where it is and asks the display for the desktop's icon; a
// restore of ours brings it back maximised, as it was.
TEST_F(Surfaces, OurMinimiseAndRestoreAreTheSurfacesState) {
    const std::vector<LONG> maximized = seen(frame);
    WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), 0);
    settle();
    EXPECT_EQ(seen(frame), withState(maximized, false, true));
    EXPECT_TRUE(desk->surfaces[frame].minimized);
    EXPECT_FALSE(desk->surfaces[frame].maximized);
    WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_RESTORE);
    settle();
    EXPECT_EQ(seen(frame), maximized);
    EXPECT_FALSE(desk->surfaces[frame].minimized);
    EXPECT_TRUE(desk->surfaces[frame].maximized);
}

TEST_F(Surfaces, InputFromASurfaceGoesToItsWindowWhateverCoversThatPlaceInTheFramebuffer) {
    dialog(0, 0, 1024, 768, false);  // covers the whole main window in the framebuffer
    received().clear();
    pm::InputEvent click;
    click.type = pm::InputEvent::ButtonDown;
    click.button = 1;
    click.surface = frame;
    click.x = 500;
    click.y = 400;
    deliver(click);
    auto downs = receivedOnly(WM_BUTTON1DOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, client);
}

TEST_F(Surfaces, TheDesktopsCloseBoxClosesTheWindowUnlessAModalDialogHoldsIt) {
    pm::InputEvent close;
    close.type = pm::InputEvent::CloseRequest;
    close.surface = frame;
    WinEnableWindow(frame, FALSE);
    deliver(close);
    EXPECT_TRUE(receivedOnly(WM_CLOSE).empty());
    WinEnableWindow(frame, TRUE);
    deliver(close);
    auto closes = receivedOnly(WM_CLOSE);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].hwnd, client);
}

TEST_F(Surfaces, APresentIsGivenWhatWasPaintedSinceTheLastOne) {
    desk->damage.clear();
    RECTL r{10, 20, 60, 50};  // in the client
    WinInvalidateRect(client, &r, FALSE);
    settle();
    ASSERT_FALSE(desk->damage.empty());
    POINTL at{10, 50};  // the rectangle's top-left corner on the screen
    WinMapWindowPoints(client, HWND_DESKTOP, &at, 1);
    bool covered = false;
    for (const pm::PixelRect& d : desk->damage) {
        EXPECT_LT(d.width * d.height, 1024 * 768 / 4) << "no more than about what was painted";
        covered = covered ||
                  (d.x <= at.x && d.y <= 768 - at.y && d.x + d.width >= at.x + 50 && d.y + d.height >= 768 - at.y + 30);
    }
    EXPECT_TRUE(covered);
}

// Everything grows by the factor: the frame controls' measures and the fonts, which are drawn at
// that many times the resolution rather than blown up.
TEST(Scale, MeasuresAndFontsGrowByTheWholeFactor) {
    LONG base = 0;
    for (int scale : {1, 2, 3}) {
        auto d = std::make_unique<pm::HeadlessDisplay>(1024, 768);
        d->setScale(scale);
        pm::sys().display = std::move(d);
        HAB hab = WinInitialize(0);
        ASSERT_TRUE(hab);
        EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), 22 * scale);
        EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL), 17 * scale);
        HPS hps = WinGetPS(HWND_DESKTOP);
        FONTMETRICS fm;
        ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
        WinReleasePS(hps);
        if (scale == 1) base = fm.lMaxBaselineExt;
        EXPECT_NEAR(fm.lMaxBaselineExt, scale * base, scale) << "at scale " << scale;
        WinTerminate(hab);
    }
}

}  // namespace
