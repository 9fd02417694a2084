// look.cpp - the painter of the shapes the controls share; see look.h.
#include "look.h"

#include "gpi/ps.h"

namespace pm {
namespace look {

void drawEdge(PresentationSpace* ps, const RECTL& r, LONG width, bool sunken) {
    if (r.xRight <= r.xLeft || r.yTop <= r.yBottom) return;
    psDrawEdges(ps, r, width, width, sunken ? kShadow : kLight, sunken ? kLight : kShadow);
}

// The fill covers the whole rectangle, so the edge has to be drawn after it.
void drawRaisedFace(PresentationSpace* ps, const RECTL& r, LONG edge, bool pressed, uint32_t face) {
    psFillRect(ps, r, face);
    drawEdge(ps, r, edge, pressed);
}

void drawSunkenBorder(PresentationSpace* ps, const RECTL& r) {
    const LONG x0 = r.xLeft, y0 = r.yBottom, x1 = r.xRight - 1, y1 = r.yTop - 1;  // inclusive
    if (x1 - x0 < 1 || y1 - y0 < 1) return;
    // The top line and the left line run their full length and the light lines stop one pixel
    // short of them, so the upper-right and lower-left corners stay shadow.
    psHLine(ps, x0, x1, y1, kShadow);
    psVLine(ps, x0, y0, y1, kShadow);
    psHLine(ps, x0 + 1, x1, y0, kLight);
    psVLine(ps, x1, y0, y1 - 1, kLight);
    if (x1 - x0 < 3 || y1 - y0 < 3) return;
    psHLine(ps, x0 + 1, x1 - 1, y1 - 1, kDark);
    psVLine(ps, x0 + 1, y0 + 1, y1 - 1, kDark);
    psHLine(ps, x0 + 2, x1 - 1, y0 + 1, kFace);
    psVLine(ps, x1 - 1, y0 + 1, y1 - 2, kFace);
}

void drawArrow(PresentationSpace* ps, const RECTL& r, Direction dir, LONG rows, bool enabled, bool pressed) {
    const uint32_t rgb = enabled ? kDark : kShadow;
    const LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
    const LONG shift = pressed ? 1 : 0;
    const LONG midX = r.xLeft + w / 2 + shift, midY = r.yBottom + h / 2 - shift;
    // Centres the arrow's depth as midX and midY centre its width. With w 16 and rows 4, baseX is
    // 6 from the left. Shift is added to x but taken from y, because y grows upwards.
    const LONG baseX = r.xLeft + (w - rows) / 2 + shift, baseY = r.yBottom + (h - rows) / 2 - shift;
    for (LONG k = 0; k < rows; ++k) {  // k: distance from the tip, also the half-width there
        switch (dir) {
        // For Up with 4 rows, k 0 draws the one-pixel tip at baseY + 3 and k 3 the seven-pixel
        // base at baseY.
        case Direction::Up: psHLine(ps, midX - k, midX + k, baseY + rows - 1 - k, rgb); break;
        case Direction::Down: psHLine(ps, midX - k, midX + k, baseY + k, rgb); break;
        case Direction::Left: psVLine(ps, baseX + k, midY - k, midY + k, rgb); break;
        case Direction::Right: psVLine(ps, baseX + rows - 1 - k, midY - k, midY + k, rgb); break;
        }
    }
}

}  // namespace look
}  // namespace pm
