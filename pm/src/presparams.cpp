// presparams.cpp - presentation parameters: the fonts and colours a window or its parents set.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gpi/font.h"
#include "gpi/ps.h"
#include "window.h"

using namespace pm;

// The parameters lie packed one after the other, each its id, its length and its bytes, so
// they are read byte-wise: a value of odd length leaves the next one unaligned.
void pm::readPresParams(Window* w, const PRESPARAMS* pp) {
    // Without a block the list stays as it is: the window then shows only what its parents or the
    // defaults give.
    if (!pp) return;
    ULONG cb;
    // The count covers the bytes after itself, so the entries end at p + cb.
    std::memcpy(&cb, &pp->cb, sizeof cb);
    const BYTE* p = reinterpret_cast<const BYTE*>(pp) + sizeof cb;
    const BYTE* end = p + cb;
    // An entry takes at least 8 bytes, id and length. With cb = 17, an entry of length 9 uses 8 +
    // 9 = 17 and the loop ends; a tail shorter than 8 is ignored.
    while (end - p >= 8) {
        ULONG id, len;
        std::memcpy(&id, p, sizeof id);
        std::memcpy(&len, p + 4, sizeof len);
        // The length is compared with what remains before any pointer is formed from it. A value
        // that would run past the end stops the reading; the entries before it are kept.
        if ((size_t)(end - p - 8) < len) break;
        w->presParams.push_back(PresParam{id, std::vector<BYTE>(p + 8, p + 8 + len)});
        p += 8 + len;
    }
}

// The search stops short of the desktop, so parameters set there are not inherited. The result
// points into the window's own list and holds only until that list changes.
const PresParam* pm::findPresParam(const Window* w, ULONG id, bool inherit) {
    for (; w && w != sys().desktop; w = inherit ? w->parent : nullptr) {
        for (const PresParam& p : w->presParams)
            if (p.id == id) return &p;
        if (!inherit) break;
    }
    return nullptr;
}

// The value reads as size, dot, face: "12.Courier" asks fontFind for "Courier" at 12 points.
// Without a dot, or with a size that is not positive, the system font is used.
const Font* pm::windowFont(const Window* w) {
    const PresParam* p = findPresParam(w, PP_FONTNAMESIZE, true);
    if (!p || p->value.empty()) return systemFont();
    std::string spec(p->value.begin(), p->value.end());
    spec = spec.c_str();  // stop at the terminator
    size_t dot = spec.find('.');
    if (dot == std::string::npos) return systemFont();
    // Text without a leading number gives 0 and is caught by the next test.
    int points = std::atoi(spec.substr(0, dot).c_str());
    if (points <= 0) return systemFont();
    return fontFind(spec.substr(dot + 1), points);
}

// Relies on presParamColor leaving the colour alone when it finds nothing, so the fallback
// survives.
uint32_t pm::presParamColorOr(const Window* w, ULONG idRgb, ULONG idIndex, uint32_t fallback, bool inherit) {
    uint32_t rgb = fallback;
    presParamColor(w, idRgb, idIndex, &rgb, inherit);
    return rgb;
}

// An idIndex of 0 means there is no index form to look for. Values shorter than 4 bytes are passed
// over, and on false *rgb is untouched.
bool pm::presParamColor(const Window* w, ULONG idRgb, ULONG idIndex, uint32_t* rgb, bool inherit) {
    // The nearest window that sets either wins, the RGB form before the index at the same window.
    for (; w && w != sys().desktop; w = inherit ? w->parent : nullptr) {
        for (const PresParam& p : w->presParams) {
            if (p.id == idRgb && p.value.size() >= 4) {
                ULONG v;
                std::memcpy(&v, p.value.data(), 4);
                *rgb = v & 0xFFFFFF;
                return true;
            }
        }
        // A second pass, so that an RGB entry wins even where the index stands earlier in the
        // list.
        for (const PresParam& p : w->presParams) {
            if (idIndex && p.id == idIndex && p.value.size() >= 4) {
                LONG v;
                std::memcpy(&v, p.value.data(), 4);
                *rgb = colorIndexToRgb(v);
                return true;
            }
        }
    }
    return false;
}

// Searches the whole chain of parents for id1 before it tries id2, so id1 on a distant parent
// beats id2 on the window itself. Returns the number of bytes, cut to cbBuf.
ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf, ULONG fs) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    bool inherit = !(fs & QPF_NOINHERIT);
    for (ULONG id : {id1, id2}) {
        if (!id) continue;
        const PresParam* p = findPresParam(w, id, inherit);
        if (!p) continue;
        if (pulId) *pulId = id;
        ULONG n = std::min<ULONG>(cbBuf, (ULONG)p->value.size());
        if (pbBuf) std::memcpy(pbBuf, p->value.data(), n);
        return n;
    }
    return 0;
}

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return FALSE;
    const BYTE* b = static_cast<const BYTE*>(pbParam);
    std::vector<BYTE> value(b, b + cbParam);
    bool found = false;
    for (PresParam& p : w->presParams)
        if (p.id == id) {
            p.value = value;
            found = true;
        }
    if (!found) w->presParams.push_back(PresParam{id, value});
    // Sent after the value is stored, so the procedure already reads the new one. From here only
    // the handle is used, since the procedure may destroy the window.
    sendMsg(w, WM_PRESPARAMCHANGED, MPFROMLONG(id), 0);
    WinInvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}
