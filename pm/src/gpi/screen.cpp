/*
 * Keeps one process-wide list of the screen rectangles drawn since the display last asked, with y
 * counted up from the bottom. damageScreen adds to it, moveScreenDamage carries pending entries
 * along with moved pixels, and takeScreenDamage cuts them to the screen, flips them to top-down
 * rows and empties the list.
 */
#include "screen.h"

#include <algorithm>

namespace pm {

namespace {

std::vector<RECTL>& damage() {
    static std::vector<RECTL> rects;
    return rects;
}

}  // namespace

Screen& screen() {
    static Screen theScreen;
    return theScreen;
}

void damageScreen(const RECTL& r) {
    if (r.xRight <= r.xLeft || r.yTop <= r.yBottom) return;
    std::vector<RECTL>& d = damage();
    // A rectangle inside one already there adds nothing; repeated paints of one window are common.
    for (const RECTL& o : d)
        if (o.xLeft <= r.xLeft && o.yBottom <= r.yBottom && o.xRight >= r.xRight && o.yTop >= r.yTop) return;
    d.push_back(r);
}

void moveScreenDamage(const RECTL& to, LONG dx, LONG dy) {
    // Gathered in a separate vector first, because damageScreen appends to the list this loop
    // walks, and growing it would invalidate the loop's iterators.
    std::vector<RECTL> carried;
    for (const RECTL& r : damage()) {
        const RECTL there{std::max(r.xLeft + dx, to.xLeft), std::max(r.yBottom + dy, to.yBottom),
                          std::min(r.xRight + dx, to.xRight), std::min(r.yTop + dy, to.yTop)};
        if (there.xRight > there.xLeft && there.yTop > there.yBottom) carried.push_back(there);
    }
    for (const RECTL& r : carried) damageScreen(r);
}

std::vector<PixelRect> takeScreenDamage() {
    const Screen& s = screen();
    std::vector<PixelRect> out;
    for (const RECTL& r : damage()) {
        const LONG left = std::max<LONG>(0, r.xLeft), right = std::min<LONG>(s.width, r.xRight);
        const LONG bottom = std::max<LONG>(0, r.yBottom), top = std::min<LONG>(s.height, r.yTop);
        if (right <= left || top <= bottom) continue;
        // On a screen 600 high, yBottom 100 and yTop 150 become row 450 and height 50.
        out.push_back(PixelRect{int(left), int(s.height - top), int(right - left), int(top - bottom)});
    }
    damage().clear();
    return out;
}

}  // namespace pm
