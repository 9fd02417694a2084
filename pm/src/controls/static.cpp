// static.cpp - the static control: a label, an icon, a group box or a plain rectangle, drawn in
// the colours its dialog gives it. It never takes the focus and answers no input.
//
// A static always paints its whole rectangle, also where it shows nothing: its parent does not
// draw under its children, so a static that skipped its background would show stale pixels.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "controls/controls.h"
#include "controls/mnemonic.h"
#include "gpi/ps.h"
#include "resources.h"
#include "window.h"

using namespace pm;

namespace {

// The kind of static is a number in the low bits; the DT_ flags above it lay out SS_TEXT.
constexpr ULONG kTypeMask = 0x000F;
constexpr ULONG kTextLayoutFlags = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_HALFTONE | DT_MNEMONIC |
                                   DT_WORDBREAK;

constexpr LONG kGroupTextIndent = 8;  // from the group box's left edge to its title
constexpr LONG kGroupTextGap = 2;     // the frame line stops this far before and after the title

struct StaticData {
    HPOINTER icon = 0;  // SS_ICON
};

StaticData* data(Window* w) { return w ? static_cast<StaticData*>(w->controlState) : nullptr; }

ULONG typeOf(const Window* w) { return w->style & kTypeMask; }

bool showsMnemonic(const Window* w) {
    const ULONG type = typeOf(w);
    return (type == SS_TEXT || type == SS_GROUPBOX) && (w->style & DT_MNEMONIC);
}

// --- colours ------------------------------------------------------------------------------------

uint32_t backgroundOf(const Window* w) {
    return presParamColorOr(w, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, look::kFace);
}

uint32_t foregroundOf(const Window* w) {
    return presParamColorOr(w, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, look::kWindowText);
}

// The colour of the plain rectangles and frames. "Background" means the background of a window's
// contents, white unless the dialog says otherwise, so that it stands out on the grey face.
uint32_t shapeColour(const Window* w) {
    switch (typeOf(w)) {
    case SS_FGNDRECT:
    case SS_FGNDFRAME: return foregroundOf(w);
    case SS_BKGNDRECT:
    case SS_BKGNDFRAME: return presParamColorOr(w, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, look::kWindow);
    default: return look::kShadow;
    }
}

// --- painting ------------------------------------------------------------------------------------

ULONG textFlags(const Window* w) {
    ULONG flags = w->style & kTextLayoutFlags;
    if (w->style & WS_DISABLED) flags |= DT_HALFTONE;
    return flags;
}

// Several lines, broken at words by WinDrawText; the block as a whole is aligned vertically.
void drawWrappedText(HPS hps, const Window* w, const RECTL& r, uint32_t fore, ULONG flags) {
    const FontInfo& fi = fontInfo(windowFont(w));
    const LONG lineHeight = std::max(1, fi.baselineExt);
    const ULONG lineFlags = flags & ~(DT_VCENTER | DT_BOTTOM);

    std::vector<std::pair<size_t, size_t>> lines;  // offset, length
    const std::string& text = w->text;
    for (size_t at = 0; at < text.size();) {
        RECTL probe = r;
        const LONG used = WinDrawText(hps, (LONG)(text.size() - at), text.c_str() + at, &probe, 0, 0,
                                      lineFlags | DT_QUERYEXTENT);
        if (used <= 0) break;
        lines.emplace_back(at, (size_t)used);
        at += (size_t)used;
    }

    const LONG blockHeight = (LONG)lines.size() * lineHeight;
    LONG top = r.yTop;
    if (flags & DT_BOTTOM)
        top = r.yBottom + blockHeight;
    else if (flags & DT_VCENTER)
        top = r.yTop - (r.yTop - r.yBottom - blockHeight) / 2;
    for (const auto& [offset, length] : lines) {
        if (top <= r.yBottom) break;
        RECTL lr{r.xLeft, top - lineHeight, r.xRight, top};
        WinDrawText(hps, (LONG)length, text.c_str() + offset, &lr, (LONG)fore, 0, lineFlags);
        top -= lineHeight;
    }
}

void paintText(HPS hps, const Window* w, const RECTL& r) {
    if (w->text.empty()) return;
    const ULONG flags = textFlags(w);
    const uint32_t fore = foregroundOf(w);
    if (flags & DT_WORDBREAK) {
        drawWrappedText(hps, w, r, fore, flags);
        return;
    }
    RECTL tr = r;
    WinDrawText(hps, -1, w->text.c_str(), &tr, (LONG)fore, 0, flags);
}

void paintIcon(PresentationSpace* ps, const Window* w, HPOINTER icon) {
    const IconImage* img = iconOf(icon);
    if (!img || img->argb.empty()) return;
    // As large as the rest of the screen: pixels of a picture are whole squares there.
    const int f = screen().scale;
    psBlit(ps, (w->cx - img->cx * f) / 2, (w->cy - img->cy * f) / 2, img->argb.data(), img->cx, img->cy, f);
}

// A frame etched into the surface (a shadow line with a light line beside it), with the title
// breaking its top edge near the left.
void paintGroupBox(HPS hps, PresentationSpace* ps, const Window* w, uint32_t back) {
    const FontInfo& fi = fontInfo(windowFont(w));
    const bool hasTitle = !w->text.empty();
    const LONG frameTop = hasTitle ? w->cy - std::max(1, fi.baselineExt / 2) : w->cy;

    psFrameRect(ps, RECTL{1, 0, w->cx, frameTop - 1}, look::kLight, look::kLight);
    psFrameRect(ps, RECTL{0, 1, w->cx - 1, frameTop}, look::kShadow, look::kShadow);
    if (!hasTitle) return;

    const ULONG flags = textFlags(w) & (DT_MNEMONIC | DT_HALFTONE);
    RECTL extent{scaled(kGroupTextIndent), 0, w->cx - scaled(kGroupTextIndent), w->cy};
    WinDrawText(hps, -1, w->text.c_str(), &extent, 0, 0, flags | DT_QUERYEXTENT);
    psFillRect(ps,
               RECTL{extent.xLeft - scaled(kGroupTextGap), frameTop - 2, extent.xRight + scaled(kGroupTextGap), w->cy},
               back);
    RECTL tr{scaled(kGroupTextIndent), 0, w->cx - scaled(kGroupTextIndent), w->cy};
    WinDrawText(hps, -1, w->text.c_str(), &tr, (LONG)foregroundOf(w), 0, flags);
}

void paintStatic(Window* w, StaticData* d) {
    HPS hps = WinBeginPaint(w->hwnd, 0, nullptr);
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps) return;
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    const RECTL all{0, 0, w->cx, w->cy};
    const uint32_t back = backgroundOf(w);
    psFillRect(ps, all, back);

    switch (typeOf(w)) {
    case SS_TEXT: paintText(hps, w, all); break;
    case SS_ICON: paintIcon(ps, w, d->icon); break;
    case SS_GROUPBOX: paintGroupBox(hps, ps, w, back); break;
    case SS_FGNDRECT:
    case SS_HALFTONERECT:
    case SS_BKGNDRECT: psFillRect(ps, all, shapeColour(w)); break;
    case SS_FGNDFRAME:
    case SS_HALFTONEFRAME:
    case SS_BKGNDFRAME: {
        const uint32_t edge = shapeColour(w);
        psFrameRect(ps, all, edge, edge);
        break;
    }
    default: break;  // bitmaps and system icons are not drawn
    }
    WinEndPaint(hps);
}

// "#12" or "12": the id of a pointer resource of the program.
HPOINTER iconNamedBy(const std::string& text) {
    const char* digits = text.c_str();
    if (*digits == '#') ++digits;
    char* end = nullptr;
    const long id = std::strtol(digits, &end, 10);
    if (end == digits || *end != 0 || id <= 0) return 0;
    return WinLoadPointer(HWND_DESKTOP, 0, (ULONG)id);
}

MRESULT EXPENTRY StaticWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = windowFromHandle(hwnd);
    StaticData* d = data(w);
    if (!d && msg != WM_CREATE) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_CREATE:
        d = new StaticData;
        w->controlState = d;
        if (typeOf(w) == SS_ICON) d->icon = iconNamedBy(w->text);
        return 0;
    case WM_DESTROY:
        delete d;
        w->controlState = nullptr;
        return 0;
    case WM_PAINT: paintStatic(w, d); return 0;
    case WM_SETWINDOWPARAMS: {
        MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
        if (typeOf(w) == SS_ICON) d->icon = iconNamedBy(w->text);
        return r;
    }
    case WM_SIZE:
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, FALSE); return 0;
    case SM_SETHANDLE:
        d->icon = (HPOINTER)LONGFROMMP(mp1);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMSHORT(TRUE);
    case SM_QUERYHANDLE: return MRFROMLONG(d->icon);
    case WM_QUERYDLGCODE: return MRFROMLONG(DLGC_STATIC);
    case WM_MATCHMNEMONIC: return MRFROMSHORT(showsMnemonic(w) && labelHasMnemonic(w->text, SHORT1FROMMP(mp1)));
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void pm::registerStaticClass() { WinRegisterClass(0, WC_STATIC, StaticWndProc, 0, 0); }
