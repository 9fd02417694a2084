// entryfield.cpp - the one-line entry field (being written).
#include "controls/controls.h"
#include "window.h"

using namespace pm;

namespace {

MRESULT EXPENTRY EntryFieldWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void pm::registerEntryFieldClass() { WinRegisterClass(0, WC_ENTRYFIELD, EntryFieldWndProc, 0, 0); }
