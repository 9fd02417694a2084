// spinbutton.cpp - the spin button: a numeric field with up and down arrows.
#include "controls/controls.h"
#include "window.h"

using namespace pm;

namespace {

MRESULT EXPENTRY SpinButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void pm::registerSpinButtonClass() { WinRegisterClass(0, WC_SPINBUTTON, SpinButtonWndProc, 0, 0); }
