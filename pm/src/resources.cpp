// resources.cpp - strings, icons and the look-up of menus and dialog templates in the table
// that the program binds into its executable.
#include "resources.h"

#include <algorithm>
#include <cctype>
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

IconImage decodeIcon(const ICONTEMPLATE& t) {
    IconImage img;
    img.cx = t.cx;
    img.cy = t.cy;
    img.argb.assign((size_t)t.cx * t.cy, 0);
    const char* p = t.pszPixels ? t.pszPixels : "";
    for (size_t i = 0; i < img.argb.size() && *p; ++p) {
        char c = *p;
        if (std::isspace((unsigned char)c)) continue;
        if (c != '.') {
            int v = std::isdigit((unsigned char)c) ? c - '0' : std::toupper((unsigned char)c) - 'A' + 10;
            if (v >= 0 && v < 16) img.argb[i] = 0xFF000000u | (t.aulPalette[v] & 0xFFFFFF);
        }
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
