// ps.cpp - presentation spaces, colours and the pixel primitives everything else draws with.
//
// Drawing works in window coordinates until the last moment: a primitive offsets by the window's
// origin to screen coordinates, cuts by the clip region and the screen, and only the loops that
// write pixels turn screen y (up) into framebuffer rows (down).
#include "gpi/ps.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <unordered_map>

#include "gpi/blend.h"
#include "gpi/screen.h"

namespace pm {

namespace {

struct PsTable {
    std::unordered_map<HPS, std::unique_ptr<PresentationSpace>> byHandle;
    HPS next = 1;
};

PsTable& psTable() {
    static PsTable table;
    return table;
}

RECTL screenRect() {
    const Screen& scr = screen();
    return RECTL{0, 0, scr.width, scr.height};
}

uint32_t* pixelAt(const Screen& scr, LONG x, LONG y) {
    return scr.pixels + static_cast<size_t>(scr.height - 1 - y) * scr.width + x;
}

// Most of a first screen is filled areas: the C library's fill of 32-bit units (wchar_t here)
// is the fastest there is for them.
static_assert(sizeof(wchar_t) == sizeof(uint32_t), "a pixel fill is a wide-character fill");
void fillPixels(uint32_t* p, LONG n, uint32_t rgb) {
    std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(rgb), static_cast<size_t>(n));
}

// Fills r (screen coordinates) wherever clip and the screen allow, a row at a time.
void fillScreenRect(const Region& clip, const RECTL& r, uint32_t rgb) {
    const Screen& scr = screen();
    if (!scr.pixels) return;
    RECTL onScreen = rectIntersect(r, screenRect());
    if (rectEmpty(onScreen)) return;
    for (const RECTL& c : clip.rects()) {
        RECTL i = rectIntersect(onScreen, c);
        if (rectEmpty(i)) continue;
        LONG n = i.xRight - i.xLeft;
        if (n == scr.width) {  // whole rows lie end to end: one fill for all of them
            fillPixels(pixelAt(scr, 0, i.yTop - 1), n * (i.yTop - i.yBottom), rgb);
            continue;
        }
        for (LONG y = i.yBottom; y < i.yTop; ++y) fillPixels(pixelAt(scr, i.xLeft, y), n, rgb);
    }
}

bool visible(const PresentationSpace* ps, LONG sx, LONG sy) {
    const Screen& scr = screen();
    return scr.pixels && sx >= 0 && sy >= 0 && sx < scr.width && sy < scr.height && ps->clip.contains(sx, sy);
}

// The default colour table in index order, CLR_WHITE (-2) first.
constexpr LONG kFirstIndex = CLR_WHITE;
constexpr uint32_t kPalette[] = {
    0xFFFFFF,  // CLR_WHITE
    0x000000,  // CLR_BLACK
    0xFFFFFF,  // CLR_BACKGROUND
    0x0000FF,  // CLR_BLUE
    0xFF0000,  // CLR_RED
    0xFF00FF,  // CLR_PINK
    0x00FF00,  // CLR_GREEN
    0x00FFFF,  // CLR_CYAN
    0xFFFF00,  // CLR_YELLOW
    0x000000,  // CLR_NEUTRAL
    0x808080,  // CLR_DARKGRAY
    0x000080,  // CLR_DARKBLUE
    0x800000,  // CLR_DARKRED
    0x800080,  // CLR_DARKPINK
    0x008000,  // CLR_DARKGREEN
    0x008080,  // CLR_DARKCYAN
    0x808000,  // CLR_BROWN
    0xCCCCCC,  // CLR_PALEGRAY
};

// The colour index a pixel reads back as when the table is not in RGB mode: the nearest entry,
// skipping CLR_BACKGROUND and CLR_NEUTRAL, which only repeat white and black.
LONG nearestIndex(uint32_t rgb) {
    LONG best = CLR_BLACK;
    long bestDistance = -1;
    for (LONG index = kFirstIndex; index <= CLR_PALEGRAY; ++index) {
        if (index == CLR_BACKGROUND || index == CLR_NEUTRAL) continue;
        uint32_t c = colorIndexToRgb(index);
        long dr = long((c >> 16) & 0xFF) - long((rgb >> 16) & 0xFF);
        long dg = long((c >> 8) & 0xFF) - long((rgb >> 8) & 0xFF);
        long db = long(c & 0xFF) - long(rgb & 0xFF);
        long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

void drawLine(PresentationSpace* ps, POINTL from, POINTL to, uint32_t rgb) {
    if (from.y == to.y) return psHLine(ps, from.x, to.x, from.y, rgb);
    if (from.x == to.x) return psVLine(ps, from.x, from.y, to.y, rgb);
    // Bresenham: one pixel per step along the major axis, both ends included.
    long long dx = std::llabs(static_cast<long long>(to.x) - from.x);
    long long dy = -std::llabs(static_cast<long long>(to.y) - from.y);
    LONG sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    long long err = dx + dy;
    LONG x = from.x, y = from.y;
    for (;;) {
        psSetPixel(ps, x, y, rgb);
        if (x == to.x && y == to.y) break;
        long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Presentation spaces
// ---------------------------------------------------------------------------------------------

HPS psCreate(HWND hwnd, LONG orgX, LONG orgY, const Region& clip) {
    auto ps = std::make_unique<PresentationSpace>();
    ps->hwnd = hwnd;
    ps->orgX = orgX;
    ps->orgY = orgY;
    ps->clip = clip;
    ps->defaultFont = systemFont();
    damageScreen(clip.bounds());
    PsTable& table = psTable();
    HPS hps = table.next++;
    table.byHandle.emplace(hps, std::move(ps));
    return hps;
}

PresentationSpace* psFromHandle(HPS hps) {
    PsTable& table = psTable();
    auto it = table.byHandle.find(hps);
    return it == table.byHandle.end() ? nullptr : it->second.get();
}

void psDestroy(HPS hps) {
    // A presentation space kept across a showing of the screen may have drawn since.
    if (PresentationSpace* ps = psFromHandle(hps)) damageScreen(ps->clip.bounds());
    psTable().byHandle.erase(hps);
}

const Font* psCurrentFont(const PresentationSpace* ps) {
    if (ps->charSet != LCID_DEFAULT) {
        auto it = ps->logFonts.find(ps->charSet);
        if (it != ps->logFonts.end() && it->second) return it->second;
    }
    return ps->defaultFont ? ps->defaultFont : systemFont();
}

// ---------------------------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------------------------

uint32_t colorIndexToRgb(LONG index) {
    switch (index) {
    case SYSCLR_WINDOW: return 0xFFFFFF;
    case SYSCLR_WINDOWTEXT: return 0x000000;
    case SYSCLR_DIALOGBACKGROUND: return 0xCCCCCC;
    default: break;
    }
    if (index < kFirstIndex || index > CLR_PALEGRAY) return 0x000000;
    return kPalette[index - kFirstIndex];
}

uint32_t psResolveColor(const PresentationSpace* ps, LONG color, bool isBack) {
    if (ps->rgbColors && color >= 0) return static_cast<uint32_t>(color) & 0xFFFFFF;
    switch (color) {
    case CLR_DEFAULT: return isBack ? ps->defaultBack : ps->defaultFore;
    case CLR_BACKGROUND: return ps->defaultBack;
    // Neutral is the colour that contrasts with the background, whichever attribute asks.
    case CLR_NEUTRAL: return ps->defaultFore;
    default: return colorIndexToRgb(color);
    }
}

// ---------------------------------------------------------------------------------------------
// Pixel primitives, window coordinates
// ---------------------------------------------------------------------------------------------

void psFillRect(PresentationSpace* ps, const RECTL& r, uint32_t rgb) {
    fillScreenRect(ps->clip, rectOffset(r, ps->orgX, ps->orgY), rgb);
}

void psHLine(PresentationSpace* ps, LONG x0, LONG x1, LONG y, uint32_t rgb) {
    if (x0 > x1) std::swap(x0, x1);
    psFillRect(ps, RECTL{x0, y, x1 + 1, y + 1}, rgb);
}

void psVLine(PresentationSpace* ps, LONG x, LONG y0, LONG y1, uint32_t rgb) {
    if (y0 > y1) std::swap(y0, y1);
    psFillRect(ps, RECTL{x, y0, x + 1, y1 + 1}, rgb);
}

void psSetPixel(PresentationSpace* ps, LONG x, LONG y, uint32_t rgb) {
    LONG sx = x + ps->orgX, sy = y + ps->orgY;
    if (visible(ps, sx, sy)) *pixelAt(screen(), sx, sy) = rgb;
}

void psFrameRect(PresentationSpace* ps, const RECTL& r, uint32_t topLeft, uint32_t bottomRight) {
    if (r.xRight <= r.xLeft || r.yTop <= r.yBottom) return;
    psHLine(ps, r.xLeft, r.xRight - 1, r.yTop - 1, topLeft);
    psVLine(ps, r.xLeft, r.yBottom, r.yTop - 1, topLeft);
    psHLine(ps, r.xLeft, r.xRight - 1, r.yBottom, bottomRight);
    psVLine(ps, r.xRight - 1, r.yBottom, r.yTop - 1, bottomRight);
}

void psDottedRect(PresentationSpace* ps, const RECTL& r, uint32_t rgb) {
    if (r.xRight - r.xLeft < 2 || r.yTop - r.yBottom < 2) return;
    for (LONG x = r.xLeft; x < r.xRight; x += 2) {
        psSetPixel(ps, x, r.yTop - 1, rgb);
        psSetPixel(ps, x, r.yBottom, rgb);
    }
    for (LONG y = r.yBottom; y < r.yTop; y += 2) {
        psSetPixel(ps, r.xLeft, y, rgb);
        psSetPixel(ps, r.xRight - 1, y, rgb);
    }
}

int psText(PresentationSpace* ps, const Font* font, LONG x, LONG y, const char* utf8, int len, uint32_t rgb) {
    if (!font) font = psCurrentFont(ps);
    return fontDrawText(font, x + ps->orgX, y + ps->orgY, utf8, len, rgb, ps->clip);
}

void psBlit(PresentationSpace* ps, LONG x, LONG y, const uint32_t* argb, int w, int h, int factor) {
    const Screen& scr = screen();
    if (!scr.pixels || !argb || w <= 0 || h <= 0 || factor < 1) return;
    // The image in screen coordinates: its top row (row 0) is at screen y = top - 1.
    const LONG left = x + ps->orgX, bottom = y + ps->orgY, top = bottom + LONG(h) * factor;
    RECTL image = rectIntersect(RECTL{left, bottom, left + LONG(w) * factor, top}, screenRect());
    if (rectEmpty(image)) return;
    for (const RECTL& c : ps->clip.rects()) {
        RECTL i = rectIntersect(image, c);
        if (rectEmpty(i)) continue;
        for (LONG sy = i.yBottom; sy < i.yTop; ++sy) {
            const uint32_t* row = argb + static_cast<size_t>((top - 1 - sy) / factor) * w;
            uint32_t* dst = pixelAt(scr, i.xLeft, sy);
            for (LONG sx = i.xLeft; sx < i.xRight; ++sx, ++dst) {
                const uint32_t s = row[(sx - left) / factor];
                *dst = coverPixel(s & 0xFFFFFF, *dst, s >> 24);  // the pixel's alpha as its coverage
            }
        }
    }
}

}  // namespace pm

// ---------------------------------------------------------------------------------------------
// The drawing calls of the graphics interface
// ---------------------------------------------------------------------------------------------
using namespace pm;

BOOL APIENTRY GpiErase(HPS hps) {
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps) return FALSE;
    fillScreenRect(ps->clip, ps->clip.bounds(), ps->defaultBack);
    return TRUE;
}

BOOL APIENTRY GpiSetColor(HPS hps, LONG lColor) {
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps) return FALSE;
    ps->color = lColor;
    return TRUE;
}

LONG APIENTRY GpiQueryColor(HPS hps) {
    PresentationSpace* ps = psFromHandle(hps);
    return ps ? ps->color : CLR_ERROR;
}

BOOL APIENTRY GpiSetBackColor(HPS hps, LONG lColor) {
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps) return FALSE;
    ps->backColor = lColor;
    return TRUE;
}

LONG APIENTRY GpiQueryBackColor(HPS hps) {
    PresentationSpace* ps = psFromHandle(hps);
    return ps ? ps->backColor : CLR_ERROR;
}

BOOL APIENTRY GpiSetBackMix(HPS hps, LONG lMixMode) {
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps) return FALSE;
    switch (lMixMode) {
    case BM_DEFAULT: ps->backMix = BM_LEAVEALONE; return TRUE;
    case BM_OR:  // text has no background pixels worth combining: as leave-alone
    case BM_OVERPAINT:
    case BM_LEAVEALONE: ps->backMix = lMixMode; return TRUE;
    default: return FALSE;
    }
}

// LCOLF_RGB switches to RGB mode, LCOL_RESET back to the default table. Loading entries into the
// table (LCOLF_CONSECRGB with a count) is not supported and fails without changing anything.
BOOL APIENTRY GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG /*lStart*/, LONG lCount,
                                     const LONG* /*alTable*/) {
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps) return FALSE;
    if (lFormat == LCOLF_RGB) {
        ps->rgbColors = true;
        return TRUE;
    }
    if (lFormat != LCOLF_CONSECRGB || lCount > 0) return FALSE;
    if (flOptions & LCOL_RESET) ps->rgbColors = false;
    return TRUE;
}

BOOL APIENTRY GpiMove(HPS hps, const POINTL* pptlPoint) {
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps || !pptlPoint) return FALSE;
    ps->pos = *pptlPoint;
    return TRUE;
}

BOOL APIENTRY GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint) {
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps || !pptlPoint) return FALSE;
    *pptlPoint = ps->pos;
    return TRUE;
}

LONG APIENTRY GpiLine(HPS hps, const POINTL* pptlEndPoint) {
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps || !pptlEndPoint) return GPI_ERROR;
    drawLine(ps, ps->pos, *pptlEndPoint, psResolveColor(ps, ps->color, false));
    ps->pos = *pptlEndPoint;
    return GPI_OK;
}

// Both corners are part of the box. Rounded corners (lHRound, lVRound) are drawn square. The fill
// and the outline share the current colour, so DRO_OUTLINEFILL looks like DRO_FILL.
LONG APIENTRY GpiBox(HPS hps, LONG lControl, const POINTL* pptlPoint, LONG /*lHRound*/, LONG /*lVRound*/) {
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps || !pptlPoint || lControl < DRO_FILL || lControl > DRO_OUTLINEFILL) return GPI_ERROR;
    const LONG x0 = std::min(ps->pos.x, pptlPoint->x), x1 = std::max(ps->pos.x, pptlPoint->x);
    const LONG y0 = std::min(ps->pos.y, pptlPoint->y), y1 = std::max(ps->pos.y, pptlPoint->y);
    const uint32_t rgb = psResolveColor(ps, ps->color, false);
    if (lControl == DRO_OUTLINE) {
        psHLine(ps, x0, x1, y0, rgb);
        psHLine(ps, x0, x1, y1, rgb);
        psVLine(ps, x0, y0, y1, rgb);
        psVLine(ps, x1, y0, y1, rgb);
    } else {
        psFillRect(ps, RECTL{x0, y0, x1 + 1, y1 + 1}, rgb);
    }
    return GPI_OK;
}

LONG APIENTRY GpiSetPel(HPS hps, const POINTL* pptlPoint) {
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps || !pptlPoint) return GPI_ERROR;
    psSetPixel(ps, pptlPoint->x, pptlPoint->y, psResolveColor(ps, ps->color, false));
    return GPI_OK;
}

// A pixel outside the clip region belongs to some other window: CLR_ERROR.
LONG APIENTRY GpiQueryPel(HPS hps, const POINTL* pptlPoint) {
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps || !pptlPoint) return CLR_ERROR;
    LONG sx = pptlPoint->x + ps->orgX, sy = pptlPoint->y + ps->orgY;
    if (!visible(ps, sx, sy)) return CLR_ERROR;
    uint32_t rgb = *pixelAt(screen(), sx, sy) & 0xFFFFFF;
    return ps->rgbColors ? static_cast<LONG>(rgb) : nearestIndex(rgb);
}

// CLR_DEFAULT fills with the default background: a filled area is background unless told otherwise.
BOOL APIENTRY WinFillRect(HPS hps, const RECTL* prcl, LONG lColor) {
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps || !prcl) return FALSE;
    psFillRect(ps, *prcl, psResolveColor(ps, lColor, true));
    return TRUE;
}

// The border lies inside *prcl: horizontal edges cy rows high, vertical edges cx columns wide.
// The horizontal edges run the full width, so besides the upper-left corner (top/left colour) and
// the lower-right corner (bottom/right colour), the upper-right corner takes the top edge's colour
// and the lower-left corner the bottom edge's. In a rectangle too small for both edges of a pair,
// the top and the left edge win. DB_INTERIOR fills what the edges leave with clrBack, in every
// style, raised and depressed included.
BOOL APIENTRY WinDrawBorder(HPS hps, const RECTL* prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack, ULONG flCmd) {
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps || !prcl) return FALSE;
    const RECTL& r = *prcl;
    if (rectEmpty(r)) return TRUE;
    const uint32_t fore = psResolveColor(ps, clrFore, false), back = psResolveColor(ps, clrBack, true);
    uint32_t topLeft = fore, bottomRight = fore;
    if (flCmd & DB_RAISED) {
        topLeft = back;  // lit from the upper left
    } else if (flCmd & DB_DEPRESSED) {
        bottomRight = back;
    }
    const RECTL inside = psDrawEdges(ps, r, cx, cy, topLeft, bottomRight);
    if (flCmd & DB_INTERIOR) psFillRect(ps, inside, back);
    return TRUE;
}

RECTL pm::psDrawEdges(PresentationSpace* ps, const RECTL& r, LONG cx, LONG cy, uint32_t topLeft, uint32_t bottomRight) {
    const LONG width = r.xRight - r.xLeft, height = r.yTop - r.yBottom;
    const LONG topRows = std::clamp<LONG>(cy, 0, height), bottomRows = std::clamp<LONG>(cy, 0, height - topRows);
    const LONG leftCols = std::clamp<LONG>(cx, 0, width), rightCols = std::clamp<LONG>(cx, 0, width - leftCols);
    const LONG innerBottom = r.yBottom + bottomRows, innerTop = r.yTop - topRows;
    psFillRect(ps, RECTL{r.xLeft, innerTop, r.xRight, r.yTop}, topLeft);
    psFillRect(ps, RECTL{r.xLeft, r.yBottom, r.xRight, innerBottom}, bottomRight);
    psFillRect(ps, RECTL{r.xLeft, innerBottom, r.xLeft + leftCols, innerTop}, topLeft);
    psFillRect(ps, RECTL{r.xRight - rightCols, innerBottom, r.xRight, innerTop}, bottomRight);
    return RECTL{r.xLeft + leftCols, innerBottom, r.xRight - rightCols, innerTop};
}
