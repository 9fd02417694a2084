// ps.h - presentation spaces: the drawing state and clip region of one window's drawing.
#ifndef PM_PS_H
#define PM_PS_H

#include <cstdint>
#include <map>

#include "gpi/font.h"
#include "gpi/region.h"
#include "pm.h"

namespace pm {

// What a logical font made from an entry of the public font list says of itself: the entry's
// match number, sizes, resolution and definition. Its measures are those of the face that draws
// it, which is always measured at the screen's 96 dpi.
struct ListedFontId {
    LONG match = 0;
    SHORT nominalPointSize = 0, minimumPointSize = 0, maximumPointSize = 0;
    SHORT xDeviceRes = 0, yDeviceRes = 0;
    USHORT fsDefn = 0;
};

struct PresentationSpace {
    HWND hwnd = 0;
    LONG orgX = 0, orgY = 0;   // the window's lower-left corner in screen coordinates
    Region clip;               // where drawing may land, screen coordinates
    POINTL pos{0, 0};          // current position, window coordinates
    LONG color = CLR_DEFAULT;  // foreground: an index, or RGB after LCOLF_RGB
    LONG backColor = CLR_DEFAULT;
    LONG backMix = BM_LEAVEALONE;
    bool rgbColors = false;             // GpiCreateLogColorTable(LCOLF_RGB) was called
    uint32_t defaultFore = 0x000000;    // what CLR_DEFAULT / CLR_NEUTRAL mean for the foreground
    uint32_t defaultBack = 0xFFFFFF;    // what CLR_BACKGROUND means; GpiErase fills with it
    const Font* defaultFont = nullptr;  // the window's font; LCID_DEFAULT selects it
    LONG charSet = LCID_DEFAULT;
    std::map<LONG, const Font*> logFonts;  // by local font identifier
    std::map<LONG, FATTRS> logFontAttrs;
    std::map<LONG, ListedFontId> logFontListed;  // the logical fonts made from the public font list
};

// Creates a presentation space for drawing into hwnd's area; defaults as above, the system font.
HPS psCreate(HWND hwnd, LONG orgX, LONG orgY, const Region& clip);
PresentationSpace* psFromHandle(HPS hps);  // null for an unknown handle
void psDestroy(HPS hps);

// The font that text in this presentation space is drawn with now.
const Font* psCurrentFont(const PresentationSpace* ps);

// 0x00RRGGBB for a colour index (CLR_*, SYSCLR_*) or, in RGB mode, an RGB value. isBack chooses
// what CLR_DEFAULT and CLR_BACKGROUND mean.
uint32_t psResolveColor(const PresentationSpace* ps, LONG color, bool isBack);
// The fixed RGB of a colour index of the default colour table (CLR_WHITE ... CLR_PALEGRAY).
uint32_t colorIndexToRgb(LONG index);

// Drawing in window coordinates of the presentation space, clipped; rgb is 0x00RRGGBB.
void psFillRect(PresentationSpace* ps, const RECTL& r, uint32_t rgb);
void psHLine(PresentationSpace* ps, LONG x0, LONG x1, LONG y, uint32_t rgb);  // x0..x1 inclusive
void psVLine(PresentationSpace* ps, LONG x, LONG y0, LONG y1, uint32_t rgb);  // y0..y1 inclusive
void psSetPixel(PresentationSpace* ps, LONG x, LONG y, uint32_t rgb);
// A one-pixel outline just inside r: topLeft on the top and left edges, bottomRight on the bottom
// and right ones (which take the top-right and bottom-left corners).
void psFrameRect(PresentationSpace* ps, const RECTL& r, uint32_t topLeft, uint32_t bottomRight);
// Edges cx wide at the left and right and cy high at the top and bottom, as WinDrawBorder draws
// them: the horizontal ones run the full width; in a rectangle too small for both edges of a pair,
// the top and the left one win. Returns the rectangle that they leave inside.
RECTL psDrawEdges(PresentationSpace* ps, const RECTL& r, LONG cx, LONG cy, uint32_t topLeft, uint32_t bottomRight);
// The focus mark of the controls: every other pixel round r, starting from its corners so that
// the dots line up there; nothing for a rectangle under 2 pixels either way.
void psDottedRect(PresentationSpace* ps, const RECTL& r, uint32_t rgb);
// Text with its baseline starting at (x, y); returns the advance.
int psText(PresentationSpace* ps, const Font* font, LONG x, LONG y, const char* utf8, int len, uint32_t rgb);
// Copies 32-bit ARGB pixels (top row first), alpha 0 transparent, with the image's lower-left at (x, y),
// each pixel of the image a square of factor by factor on the screen.
void psBlit(PresentationSpace* ps, LONG x, LONG y, const uint32_t* argb, int w, int h, int factor = 1);

}  // namespace pm

#endif
