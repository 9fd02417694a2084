// classes.cpp - the desktop window and the registration of the window system's own classes.
#include "controls.h"
#include "frame.h"
#include "gpi/ps.h"
#include "menu.h"
#include "gpi/screen.h"

using namespace pm;

namespace {

MRESULT EXPENTRY DesktopWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        // The update rectangle isn't asked for, so every paint fills the full screen size.
        HPS hps = WinBeginPaint(hwnd, 0, nullptr);
        // Only the fill depends on a valid presentation space; WinEndPaint runs either way to
        // close the WinBeginPaint.
        if (PresentationSpace* ps = psFromHandle(hps))
            psFillRect(ps, RECTL{0, 0, screen().width, screen().height}, look::kDesktop);
        WinEndPaint(hps);
        return 0;
    }
    // There is no return here: the press that ends menu tracking still goes on to default
    // processing.
    if (msg == WM_BUTTON1DOWN && menuTracking()) menuEndTracking();
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void pm::registerBuiltinClasses() {
    // The zeros ask for no class style and no extra window bytes, as DesktopWndProc keeps no state
    // per window.
    WinRegisterClass(0, kDesktopClass, DesktopWndProc, 0, 0);
    registerFrameClass();
    registerTitleBarClass();
    registerMenuClass();
    registerScrollBarClass();
    registerStaticClass();
    registerButtonClass();
    registerEntryFieldClass();
    registerSpinButtonClass();
    registerListBoxClass();
}
