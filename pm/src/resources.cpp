// resources.cpp - strings, icons and the look-up of menus and dialog templates in the table
// that the program binds into its executable.
#include "resources.h"

#include <algorithm>
#include <cstring>
#include <map>

// A program that binds no resources still links; the program's own table replaces this one.
extern "C" __attribute__((weak)) const RESOURCE pmResourceTable[] = {{0, 0, nullptr}};

using namespace pm;

const void* pm::findResource(ULONG type, ULONG id) {
    for (const RESOURCE* r = pmResourceTable; r->ulType; ++r)
        if (r->ulType == type && r->ulId == id) return r->pData;
    return nullptr;
}

namespace {

std::map<HPOINTER, IconImage>& icons() {
    static std::map<HPOINTER, IconImage> m;
    return m;
}

// The pixels are written as text, a character each: a hexadecimal digit is a palette entry, any
// other character a transparent pixel, and layout (blanks, line ends) is no pixel at all. Read
// with plain comparisons, not the C library's locale-aware classes: an icon is read at every start.
bool isLayout(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int paletteIndex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

IconImage decodeIcon(const ICONTEMPLATE& t) {
    IconImage img;
    img.cx = t.cx;
    img.cy = t.cy;
    img.argb.assign((size_t)t.cx * t.cy, 0);
    const char* p = t.pszPixels ? t.pszPixels : "";
    for (size_t i = 0; i < img.argb.size() && *p; ++p) {
        if (isLayout(*p)) continue;
        const int v = paletteIndex(*p);
        if (v >= 0) img.argb[i] = 0xFF000000u | (t.aulPalette[v] & 0xFFFFFF);
        ++i;
    }
    return img;
}

}  // namespace

const IconImage* pm::iconOf(HPOINTER hptr) {
    auto it = icons().find(hptr);
    return it == icons().end() ? nullptr : &it->second;
}

const IconImage* pm::iconOf(MRESULT mr) { return iconOf((HPOINTER)LONGFROMMR(mr)); }

HPOINTER WinLoadPointer(HWND, HMODULE, ULONG idres) {
    const auto* t = static_cast<const ICONTEMPLATE*>(findResource(RT_POINTER, idres));
    if (!t) return 0;
    HPOINTER h = 0x10000 + idres;
    if (!icons().count(h)) icons()[h] = decodeIcon(*t);
    return h;
}

LONG WinLoadString(HAB, HMODULE, ULONG id, LONG cchMax, PSZ pchBuffer) {
    if (!pchBuffer || cchMax <= 0) return 0;
    pchBuffer[0] = 0;
    const auto* s = static_cast<const STRINGTEMPLATE*>(findResource(RT_STRING, id));
    if (!s || !s->pszText) return 0;
    LONG n = std::min<LONG>((LONG)std::strlen(s->pszText), cchMax - 1);
    std::memcpy(pchBuffer, s->pszText, n);
    pchBuffer[n] = 0;
    return n;
}
