// region.h - a set of pixels as non-overlapping rectangles, for invalid and visible regions.
//
// Rectangles are in one coordinate space chosen by the user of the region (the window system uses
// screen coordinates, lower-left origin), with exclusive right and top edges.
#ifndef PM_REGION_H
#define PM_REGION_H

#include "gpi/rectlist.h"
#include "pm.h"

namespace pm {

bool rectEmpty(const RECTL& r);
RECTL rectIntersect(const RECTL& a, const RECTL& b);
RECTL rectOffset(const RECTL& r, LONG dx, LONG dy);
RECTL makeRect(LONG xLeft, LONG yBottom, LONG xRight, LONG yTop);

class Region {
public:
    Region() = default;
    explicit Region(const RECTL& r);

    bool empty() const { return rects_.empty(); }
    const RectList& rects() const { return rects_; }
    RECTL bounds() const;  // all zero when empty
    bool contains(LONG x, LONG y) const;

    void clear() { rects_.clear(); }
    void unite(const RECTL& r);
    void unite(const Region& other);
    void subtract(const RECTL& r);
    void subtract(const Region& other);
    void intersect(const RECTL& r);
    void intersect(const Region& other);
    void offset(LONG dx, LONG dy);

private:
    RectList rects_;  // never overlapping, never empty
};

}  // namespace pm

#endif
