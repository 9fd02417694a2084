// screen.h - the framebuffer that everything is drawn into, as the display hands it over.
#ifndef PM_GPI_SCREEN_H
#define PM_GPI_SCREEN_H

#include <cstdint>
#include <vector>

#include "display/display.h"
#include "pm.h"

namespace pm {

// 0x00RRGGBB pixels, row 0 at the top. Screen coordinates have y = 0 at the bottom row, so a
// point (x, y) is pixels[(height - 1 - y) * width + x]; only the drawing code converts.
struct Screen {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int scale = 1;  // everything is drawn this many times as large: fonts, frames, controls
};

Screen& screen();

// A measure in pixels at scale 1, as drawn on this screen.
inline LONG scaled(LONG pixels) { return pixels * screen().scale; }

// What has been drawn since the display last showed the screen, so that it copies only that.
void damageScreen(const RECTL& screenRc);
std::vector<PixelRect> takeScreenDamage();  // framebuffer rectangles, cut to the screen
// The pixels of screenRc were just moved there by (dx, dy) from what lies that far below and to
// the left: what was damaged and not yet shown at their old place is damaged at the new place
// too, for a display that moves what it last showed instead of being sent the moved pixels.
void moveScreenDamage(const RECTL& screenRc, LONG dx, LONG dy);

}  // namespace pm

#endif
