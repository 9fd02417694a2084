// owner.h - a window that owns controls in a test or a benchmark: it erases itself when painted
// and leaves everything else to the default.
#ifndef KIV_TEST_SUPPORT_OWNER_H
#define KIV_TEST_SUPPORT_OWNER_H

#include "pm.h"

namespace pmtest {

// Also the last word of an owner that answers some messages itself.
inline MRESULT EXPENTRY ErasingWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        HPS hps = WinBeginPaint(hwnd, 0, nullptr);
        GpiErase(hps);
        WinEndPaint(hps);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pmtest

#endif
