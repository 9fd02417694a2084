// The scale that a session draws at: the display's, unless a dialog of the program's resource
// table would then be larger than the screen; then the largest at which every dialog fits.
#include <gtest/gtest.h>

#include <memory>

#include "display/headless/headless.h"
#include "pm.h"
#include "gpi/screen.h"
#include "window.h"

namespace {

constexpr ULONG kTestDialog = 100;  // the test resource table's only dialog

struct Shown {
    int scale = 0;
    LONG cx = 0, cy = 0;
};

// A session on a headless screen whose display asks for a scale: the scale it draws at, and the
// size of the test dialog built there.
Shown session(int width, int height, int asked) {
    auto d = std::make_unique<pm::HeadlessDisplay>(width, height);
    d->setScale(asked);
    pm::sys().display = std::move(d);
    HAB hab = WinInitialize(0);
    Shown shown;
    shown.scale = pm::screen().scale;
    HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, NULLHANDLE, kTestDialog, nullptr);
    SWP swp{};
    WinQueryWindowPos(dlg, &swp);
    shown.cx = swp.cx;
    shown.cy = swp.cy;
    WinDestroyWindow(dlg);
    WinTerminate(hab);
    return shown;
}

TEST(FittingScale, AScreenLargeEnoughDrawsAtTheScaleAsked) {
    for (int asked : {1, 2, 3, 5}) EXPECT_EQ(session(6000, 4000, asked).scale, asked);
}

// Each screen is too small for the dialog at the scale asked: it is drawn at a smaller one, at
// which it fits, and one more would not.
TEST(FittingScale, ADialogLargerThanTheScreenLowersTheScaleUntilItFits) {
    const Shown base = session(6000, 4000, 1);
    struct Case {
        int width, height, asked;
    } cases[] = {
        {int(base.cx * 2 - 1), 4000, 2},  // too narrow for scale 2
        {6000, int(base.cy * 2 - 1), 3},  // too low for 2 or 3
        {int(base.cx * 3 - 1), 4000, 8},  // room for 2 only
        {int(base.cx / 2), 4000, 4},      // not even scale 1 fits: 1 all the same
    };
    for (const Case& c : cases) {
        const Shown shown = session(c.width, c.height, c.asked);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " asking " << c.asked);
        EXPECT_LT(shown.scale, c.asked);
        EXPECT_GE(shown.scale, 1);
        if (shown.scale > 1) {
            EXPECT_LE(shown.cx, c.width);
            EXPECT_LE(shown.cy, c.height);
        }
        const Shown larger = session(6000, 4000, shown.scale + 1);
        EXPECT_TRUE(larger.cx > c.width || larger.cy > c.height);
    }
}

}  // namespace
