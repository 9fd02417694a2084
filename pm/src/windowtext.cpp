// windowtext.cpp - window texts, asked of the window first, since a control may keep its own.
#include <algorithm>
#include <cstring>
#include <vector>

#include "window.h"

using namespace pm;

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
    Window* w = windowFromHandle(hwnd);
    if (!pchBuffer || cchBufferMax <= 0) return 0;
    pchBuffer[0] = 0;
    if (!w) return 0;
    // Controls that keep their text themselves answer WM_QUERYWINDOWPARAMS.
    WNDPARAMS wp{};
    std::vector<char> buf(cchBufferMax);
    wp.fsStatus = WPM_TEXT | WPM_CCHTEXT;
    wp.cchText = (ULONG)cchBufferMax - 1;  // room for the terminator, so no character is cut
    wp.pszText = buf.data();
    if (sendMsg(w, WM_QUERYWINDOWPARAMS, &wp, 0)) {
        LONG n = std::min<LONG>((LONG)wp.cchText, cchBufferMax - 1);
        std::memcpy(pchBuffer, buf.data(), n);
        pchBuffer[n] = 0;
        return n;
    }
    LONG n = std::min<LONG>((LONG)w->text.size(), cchBufferMax - 1);
    std::memcpy(pchBuffer, w->text.data(), n);
    pchBuffer[n] = 0;
    return n;
}

LONG WinQueryWindowTextLength(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    WNDPARAMS wp{};
    wp.fsStatus = WPM_CCHTEXT;
    if (sendMsg(w, WM_QUERYWINDOWPARAMS, &wp, 0)) return (LONG)wp.cchText;
    return (LONG)w->text.size();
}

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return FALSE;
    WNDPARAMS wp{};
    wp.fsStatus = WPM_TEXT | WPM_CCHTEXT;
    wp.cchText = pszText ? (ULONG)std::strlen(pszText) : 0;
    wp.pszText = const_cast<PSZ>(pszText ? pszText : "");
    return sendMsg(w, WM_SETWINDOWPARAMS, &wp, 0) ? TRUE : FALSE;
}
