// windowwords.cpp - window words: the bytes a class asks for, and the style, id and procedure.
#include <cstring>

#include "window.h"

using namespace pm;

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    if (index == QWS_ID) return w->id;
    // An index is a byte offset, and the whole value has to fit: with 4 bytes of window words, a
    // USHORT at 2 is read and one at 3 is refused. Negative indices are turned away before the
    // cast, which would make them huge.
    if (index < 0 || (size_t)index + sizeof(USHORT) > w->windowWords.size()) return 0;
    USHORT v;
    // Copied bytewise, because the offset need not be aligned for the type.
    std::memcpy(&v, &w->windowWords[index], sizeof v);
    return v;
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    if (index == QWL_STYLE) return w->style;
    if (index < 0 || (size_t)index + sizeof(ULONG) > w->windowWords.size()) return 0;
    ULONG v;
    std::memcpy(&v, &w->windowWords[index], sizeof v);
    return v;
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return FALSE;
    if (index == QWL_STYLE) {
        // Replaces the whole style word, sending no message and repainting nothing; showing or
        // hiding with WM_SHOW and a repaint goes through WinSetWindowPos.
        w->style = ul;
        return TRUE;
    }
    if (index < 0 || (size_t)index + sizeof(ULONG) > w->windowWords.size()) return FALSE;
    std::memcpy(&w->windowWords[index], &ul, sizeof ul);
    return TRUE;
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return nullptr;
    if (index == QWP_PFNWP) return reinterpret_cast<PVOID>(w->proc);
    if (index < 0 || (size_t)index + sizeof(PVOID) > w->windowWords.size()) return nullptr;
    PVOID v;
    std::memcpy(&v, &w->windowWords[index], sizeof v);
    return v;
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return FALSE;
    if (index == QWP_PFNWP) {
        w->proc = reinterpret_cast<PFNWP>(p);
        return TRUE;
    }
    if (index < 0 || (size_t)index + sizeof(PVOID) > w->windowWords.size()) return FALSE;
    std::memcpy(&w->windowWords[index], &p, sizeof p);
    return TRUE;
}

// Swaps the procedure and hands back the old one, which the new procedure needs to pass on the
// messages it does not handle itself.
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return nullptr;
    PFNWP old = w->proc;
    w->proc = pfnwp;
    return old;
}
