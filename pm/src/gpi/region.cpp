#include "gpi/region.h"

#include <algorithm>

namespace pm {

bool rectEmpty(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }

RECTL rectIntersect(const RECTL& a, const RECTL& b) {
    RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
            std::min(a.yTop, b.yTop)};
    if (rectEmpty(r)) r = RECTL{0, 0, 0, 0};
    return r;
}

RECTL rectOffset(const RECTL& r, LONG dx, LONG dy) {
    return RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight + dx, r.yTop + dy};
}

RECTL makeRect(LONG xLeft, LONG yBottom, LONG xRight, LONG yTop) { return RECTL{xLeft, yBottom, xRight, yTop}; }

Region::Region(const RECTL& r) {
    if (!rectEmpty(r)) rects_.push_back(r);
}

RECTL Region::bounds() const {
    if (rects_.empty()) return RECTL{0, 0, 0, 0};
    RECTL b = rects_[0];
    for (const RECTL& r : rects_) {
        b.xLeft = std::min(b.xLeft, r.xLeft);
        b.yBottom = std::min(b.yBottom, r.yBottom);
        b.xRight = std::max(b.xRight, r.xRight);
        b.yTop = std::max(b.yTop, r.yTop);
    }
    return b;
}

bool Region::contains(LONG x, LONG y) const {
    for (const RECTL& r : rects_)
        if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop) return true;
    return false;
}

// Pushes the parts of r that lie outside cut: at most four bands around the intersection.
static void pushDifference(RectList& out, const RECTL& r, const RECTL& cut) {
    RECTL i = rectIntersect(r, cut);
    if (rectEmpty(i)) {
        out.push_back(r);
        return;
    }
    if (r.yTop > i.yTop) out.push_back(RECTL{r.xLeft, i.yTop, r.xRight, r.yTop});
    if (i.yBottom > r.yBottom) out.push_back(RECTL{r.xLeft, r.yBottom, r.xRight, i.yBottom});
    if (i.xLeft > r.xLeft) out.push_back(RECTL{r.xLeft, i.yBottom, i.xLeft, i.yTop});
    if (r.xRight > i.xRight) out.push_back(RECTL{i.xRight, i.yBottom, r.xRight, i.yTop});
}

static bool overlaps(const RECTL& a, const RECTL& b) {
    return a.xLeft < b.xRight && b.xLeft < a.xRight && a.yBottom < b.yTop && b.yBottom < a.yTop;
}

static bool covers(const RECTL& outer, const RECTL& inner) {
    return outer.xLeft <= inner.xLeft && outer.xRight >= inner.xRight && outer.yBottom <= inner.yBottom &&
           outer.yTop >= inner.yTop;
}

void Region::subtract(const RECTL& cut) {
    if (rectEmpty(cut)) return;
    // Most cuts miss the region (a sibling beside a window): nothing to rebuild then.
    if (std::none_of(rects_.begin(), rects_.end(), [&](const RECTL& r) { return overlaps(r, cut); })) return;
    RectList out;
    out.reserve(rects_.size() + 4);
    for (const RECTL& r : rects_) pushDifference(out, r, cut);
    rects_ = std::move(out);
}

void Region::subtract(const Region& other) {
    if (&other == this) return clear();  // subtract(r) rewrites rects_ while we would walk it
    for (const RECTL& r : other.rects_) subtract(r);
}

void Region::unite(const RECTL& r) {
    if (rectEmpty(r)) return;
    if (rects_.empty()) {
        rects_.push_back(r);
        return;
    }
    // Invalidating a window again and again mostly adds what it already has.
    if (std::any_of(rects_.begin(), rects_.end(), [&](const RECTL& have) { return covers(have, r); })) return;
    // Add only the parts of r that are not covered yet, so rectangles never overlap.
    RectList pieces;
    pieces.push_back(r);
    for (const RECTL& have : rects_) {
        RectList next;
        for (const RECTL& p : pieces) pushDifference(next, p, have);
        pieces = std::move(next);
        if (pieces.empty()) return;
    }
    rects_.append(pieces.begin(), pieces.end());
}

void Region::unite(const Region& other) {
    if (rects_.empty()) {
        rects_ = other.rects_;
        return;
    }
    for (const RECTL& r : other.rects_) unite(r);
}

void Region::intersect(const RECTL& rect) {
    // In place: each rectangle only shrinks or goes.
    const RECTL clip = rect;  // rect may be one of ours
    size_t kept = 0;
    for (const RECTL& r : rects_) {
        RECTL i = rectIntersect(r, clip);
        if (!rectEmpty(i)) rects_[kept++] = i;
    }
    rects_.shrink(kept);
}

void Region::intersect(const Region& other) {
    if (other.rects_.size() == 1) return intersect(other.rects_[0]);
    RectList out;
    for (const RECTL& a : rects_)
        for (const RECTL& b : other.rects_) {
            RECTL i = rectIntersect(a, b);
            if (!rectEmpty(i)) out.push_back(i);
        }
    rects_ = std::move(out);
}

void Region::offset(LONG dx, LONG dy) {
    for (RECTL& r : rects_) r = rectOffset(r, dx, dy);
}

}  // namespace pm
