// scrollbar.cpp - the scroll bar: an arrow button at each end, a track with a thumb between,
// turning clicks, thumb drags and arrow keys into WM_VSCROLL / WM_HSCROLL for its owner.
//
// The bar reports and never scrolls by itself: for line and page commands the owner decides
// how far to go and answers with SBM_SETPOS. Only a dragged thumb moves on its own, following
// the pointer until the button is released.
//
// There are no timers yet, so holding the button on an arrow or in the track scrolls once,
// not repeatedly.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "controls/controls.h"
#include "gpi/ps.h"
#include "window.h"

using namespace pm;

namespace {

constexpr uint32_t kTrack = 0xE0E0E0;  // a shade apart from the face, so the thumb stands out
constexpr LONG kMinThumb = 8;

enum class Part { None, LineUp, LineDown, PageUp, PageDown, Thumb };

struct ScrollBarData {
    // Values arrive as 16-bit fields; read unsigned, so a long document can use 0..65535.
    int pos = 0, first = 0, last = 0;
    bool thumbSized = false;  // SBM_SETTHUMBSIZE was sent; until then the thumb is square
    int visible = 0, total = 0;

    Part pressed = Part::None;  // the part the mouse button went down on, while it is held
    LONG grab = 0;              // where on the thumb the pointer took it, from its up/left end
    LONG dragThumbStart = 0;    // where the dragged thumb is drawn
    int dragPos = 0;            // the position last reported while dragging
};

ScrollBarData* data(Window* w) { return w ? static_cast<ScrollBarData*>(w->controlState) : nullptr; }

bool vertical(const Window* w) { return (w->style & SBS_VERT) != 0; }

// Nothing to scroll through looks and behaves like a disabled bar.
bool inactive(const Window* w, const ScrollBarData* d) { return (w->style & WS_DISABLED) || d->first == d->last; }

// Where everything lies, measured along the bar from its up/left end, in pixels.
struct Layout {
    LONG length = 0;
    LONG thickness = 0;
    LONG arrow = 0;  // each arrow button's length
    LONG trackStart = 0, trackEnd = 0;
    LONG thumbLength = 0;  // 0: no thumb
    LONG thumbStart = 0;

    LONG slack() const { return trackEnd - trackStart - thumbLength; }  // how far the thumb can travel
};

LONG thumbLengthFor(const ScrollBarData* d, LONG track, LONG thickness) {
    if (track <= 0) return 0;
    LONG len = thickness;
    if (d->thumbSized) {
        if (d->total == 0 || d->visible >= d->total)
            len = track;
        else
            len = std::max<LONG>(scaled(kMinThumb), (LONG)((int64_t)d->visible * track / d->total));
    }
    return std::clamp<LONG>(len, 1, track);
}

// Rounds to the nearest whole number, for values that are never negative.
LONG scaled(int64_t value, int64_t numerator, int64_t denominator) {
    return (LONG)((2 * value * numerator + denominator) / (2 * denominator));
}

LONG thumbOffsetFor(const ScrollBarData* d, LONG slack) {
    const int range = d->last - d->first;
    if (range <= 0 || slack <= 0) return 0;
    return scaled(d->pos - d->first, slack, range);
}

int positionForOffset(const ScrollBarData* d, LONG offset, LONG slack) {
    if (slack <= 0) return d->pos;
    return d->first + (int)scaled(std::clamp<LONG>(offset, 0, slack), d->last - d->first, slack);
}

Layout layoutOf(const Window* w, const ScrollBarData* d) {
    Layout l;
    l.length = std::max<LONG>(0, vertical(w) ? w->cy : w->cx);
    l.thickness = std::max<LONG>(0, vertical(w) ? w->cx : w->cy);
    // A bar shorter than two square buttons shares its length between them.
    l.arrow = std::min(l.thickness, l.length / 2);
    l.trackStart = l.arrow;
    l.trackEnd = l.length - l.arrow;
    if (inactive(w, d)) return l;
    l.thumbLength = thumbLengthFor(d, l.trackEnd - l.trackStart, l.thickness);
    if (l.thumbLength == 0) return l;
    // The owner may change the range or the thumb's size while the thumb is dragged.
    l.thumbStart = d->pressed == Part::Thumb ? std::clamp(d->dragThumbStart, l.trackStart, l.trackStart + l.slack())
                                             : l.trackStart + thumbOffsetFor(d, l.slack());
    return l;
}

// The window rectangle of the stretch [from, to) along the bar.
RECTL stretch(const Window* w, LONG from, LONG to) {
    if (vertical(w)) return RECTL{0, w->cy - to, w->cx, w->cy - from};
    return RECTL{from, 0, to, w->cy};
}

LONG alongBar(const Window* w, MPARAM point) {
    if (vertical(w)) return w->cy - 1 - (SHORT)SHORT2FROMMP(point);
    return (SHORT)SHORT1FROMMP(point);
}

Part partAt(const Layout& l, LONG along) {
    if (along < 0 || along >= l.length) return Part::None;
    if (along < l.trackStart) return Part::LineUp;
    if (along >= l.trackEnd) return Part::LineDown;
    if (l.thumbLength == 0) return Part::None;
    if (along < l.thumbStart) return Part::PageUp;
    if (along >= l.thumbStart + l.thumbLength) return Part::PageDown;
    return Part::Thumb;
}

// ---------------------------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------------------------
// An arrow button: a raised face, sunken while pressed, with an arrow a quarter of its size.
void drawArrowButton(PresentationSpace* ps, const RECTL& r, look::Direction dir, bool enabled, bool pressed) {
    look::drawRaisedFace(ps, r, 1, pressed);
    const LONG rows = std::max<LONG>(1, (std::min(r.xRight - r.xLeft, r.yTop - r.yBottom) + 1) / 4);
    look::drawArrow(ps, r, dir, rows, enabled, pressed);
}

void paintScrollBar(Window* w, ScrollBarData* d) {
    HPS hps = WinBeginPaint(w->hwnd, 0, nullptr);
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps) return;
    const Layout l = layoutOf(w, d);
    const bool off = inactive(w, d);

    psFillRect(ps, stretch(w, l.trackStart, l.trackEnd), kTrack);
    if (l.thumbLength > 0) look::drawRaisedFace(ps, stretch(w, l.thumbStart, l.thumbStart + l.thumbLength), 1, false);

    const RECTL up = stretch(w, 0, l.arrow), down = stretch(w, l.length - l.arrow, l.length);
    const look::Direction toStart = vertical(w) ? look::Direction::Up : look::Direction::Left;
    const look::Direction toEnd = vertical(w) ? look::Direction::Down : look::Direction::Right;
    drawArrowButton(ps, up, toStart, !off, d->pressed == Part::LineUp);
    drawArrowButton(ps, down, toEnd, !off, d->pressed == Part::LineDown);
    WinEndPaint(hps);
}

void invalidateTrack(Window* w, const ScrollBarData* d) {
    const Layout l = layoutOf(w, d);
    RECTL r = stretch(w, l.trackStart, l.trackEnd);
    WinInvalidateRect(w->hwnd, &r, FALSE);
}

// A pressed arrow is drawn sunken; the page areas look the same pressed or not.
void invalidateArrow(Window* w, const ScrollBarData* d, Part part) {
    if (part != Part::LineUp && part != Part::LineDown) return;
    const Layout l = layoutOf(w, d);
    RECTL r = part == Part::LineUp ? stretch(w, 0, l.arrow) : stretch(w, l.length - l.arrow, l.length);
    WinInvalidateRect(w->hwnd, &r, FALSE);
}

// ---------------------------------------------------------------------------------------------
// Notifications and input
// ---------------------------------------------------------------------------------------------

// Tells the owner; false when the bar did not survive the owner's answer.
bool notifyOwner(HWND hwnd, USHORT command, int pos) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return false;
    if (w->owner) {
        ULONG msg = vertical(w) ? WM_VSCROLL : WM_HSCROLL;
        WinSendMsg(w->owner, msg, MPFROMSHORT(w->id), MPFROM2SHORT(pos, command));
    }
    return data(windowFromHandle(hwnd)) != nullptr;
}

USHORT commandFor(Part part) {
    switch (part) {
    case Part::LineUp: return SB_LINEUP;
    case Part::LineDown: return SB_LINEDOWN;
    case Part::PageUp: return SB_PAGEUP;
    case Part::PageDown: return SB_PAGEDOWN;
    default: return 0;
    }
}

void buttonDown(HWND hwnd, MPARAM point) {
    Window* w = windowFromHandle(hwnd);
    ScrollBarData* d = data(w);
    if (inactive(w, d) || d->pressed != Part::None) return;
    const Layout l = layoutOf(w, d);
    const LONG along = alongBar(w, point);
    const Part part = partAt(l, along);
    if (part == Part::None) return;

    // Capture, so that the release reaches this bar wherever the pointer went meanwhile.
    WinSetCapture(HWND_DESKTOP, hwnd);
    d->pressed = part;
    if (part == Part::Thumb) {
        d->grab = along - l.thumbStart;
        d->dragThumbStart = l.thumbStart;
        d->dragPos = d->pos;
        return;
    }
    invalidateArrow(w, d, part);
    notifyOwner(hwnd, commandFor(part), d->pos);
}

// Moves the dragged thumb under the pointer; the position it stands for goes to dragPos.
// True when that position changed.
bool dragThumbTo(Window* w, ScrollBarData* d, MPARAM point) {
    const Layout l = layoutOf(w, d);
    const LONG grab = l.thumbLength > 0 ? std::min(d->grab, l.thumbLength - 1) : 0;  // the thumb may have shrunk
    const LONG lastStart = l.trackStart + std::max<LONG>(0, l.slack());
    const LONG start = std::clamp<LONG>(alongBar(w, point) - grab, l.trackStart, lastStart);
    if (start != d->dragThumbStart) {
        invalidateTrack(w, d);
        d->dragThumbStart = start;
    }
    const int pos = positionForOffset(d, start - l.trackStart, l.slack());
    if (pos == d->dragPos) return false;
    d->dragPos = pos;
    return true;
}

void mouseMove(HWND hwnd, MPARAM point) {
    Window* w = windowFromHandle(hwnd);
    ScrollBarData* d = data(w);
    if (d->pressed != Part::Thumb) return;
    if (dragThumbTo(w, d, point)) notifyOwner(hwnd, SB_SLIDERTRACK, d->dragPos);
}

void releaseCapture(HWND hwnd) {
    if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
}

void buttonUp(HWND hwnd, MPARAM point) {
    Window* w = windowFromHandle(hwnd);
    ScrollBarData* d = data(w);
    const Part part = d->pressed;
    if (part == Part::None) return;
    if (part == Part::Thumb) {
        dragThumbTo(w, d, point);
        d->pressed = Part::None;
        // From now on the thumb stands where the bar's position puts it, which the owner sets.
        invalidateTrack(w, d);
        if (!notifyOwner(hwnd, SB_SLIDERPOSITION, d->dragPos)) return;
        w = windowFromHandle(hwnd);
        d = data(w);
    } else {
        d->pressed = Part::None;
        invalidateArrow(w, d, part);
    }
    releaseCapture(hwnd);
    notifyOwner(hwnd, SB_ENDSCROLL, d->pos);
}

// A disabled bar lets go of the mouse at once; the press it drops is not reported.
void cancelPress(Window* w, ScrollBarData* d) {
    if (d->pressed == Part::None) return;
    d->pressed = Part::None;
    releaseCapture(w->hwnd);
}

USHORT commandForKey(const Window* w, USHORT vk) {
    if (vk == VK_PAGEUP) return SB_PAGEUP;
    if (vk == VK_PAGEDOWN) return SB_PAGEDOWN;
    if (vertical(w)) {
        if (vk == VK_UP) return SB_LINEUP;
        if (vk == VK_DOWN) return SB_LINEDOWN;
    } else {
        if (vk == VK_LEFT) return SB_LINELEFT;
        if (vk == VK_RIGHT) return SB_LINERIGHT;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Messages that set and query the bar
// ---------------------------------------------------------------------------------------------
void setPosition(Window* w, ScrollBarData* d, int pos) {
    pos = std::clamp(pos, d->first, d->last);
    if (pos == d->pos) return;
    d->pos = pos;
    invalidateTrack(w, d);
}

void setRange(Window* w, ScrollBarData* d, int pos, int first, int last) {
    d->first = first;
    d->last = std::max(first, last);
    d->pos = std::clamp(pos, d->first, d->last);
    // Becoming active or inactive changes the arrows as well.
    WinInvalidateRect(w->hwnd, nullptr, FALSE);
}

MRESULT EXPENTRY ScrollBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = windowFromHandle(hwnd);
    ScrollBarData* d = data(w);
    if (!d && msg != WM_CREATE) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_CREATE: w->controlState = new ScrollBarData; return 0;
    case WM_DESTROY:
        releaseCapture(hwnd);
        delete d;
        w->controlState = nullptr;
        return 0;
    case WM_PAINT: paintScrollBar(w, d); return 0;
    case WM_SIZE: WinInvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_ENABLE:
        if (w->style & WS_DISABLED) cancelPress(w, d);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return 0;

    case SBM_SETSCROLLBAR:
        setRange(w, d, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
        return MRFROMSHORT(TRUE);
    case SBM_SETPOS: setPosition(w, d, SHORT1FROMMP(mp1)); return MRFROMSHORT(TRUE);
    case SBM_QUERYPOS: return MRFROMSHORT(d->pos);
    case SBM_QUERYRANGE: return MRFROM2SHORT(d->first, d->last);
    case SBM_SETTHUMBSIZE:
        d->thumbSized = true;
        d->visible = SHORT1FROMMP(mp1);
        d->total = SHORT2FROMMP(mp1);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMSHORT(TRUE);

    // The bar does not take the focus on a click: a frame's scroll bars must leave the keyboard
    // with the client.
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: buttonDown(hwnd, mp1); return MRFROMSHORT(TRUE);
    case WM_MOUSEMOVE: mouseMove(hwnd, mp1); return MRFROMSHORT(TRUE);
    case WM_BUTTON1UP: buttonUp(hwnd, mp1); return MRFROMSHORT(TRUE);

    case WM_MOUSEWHEEL: {
        // Three lines a notch, as the owner would scroll for three presses of an arrow.
        const bool horizontal = (SHORT2FROMMP(mp2) & WHEEL_HORIZONTAL) != 0;
        if (horizontal == vertical(w) || inactive(w, d)) return MRFROMSHORT(TRUE);
        const SHORT notches = (SHORT)SHORT1FROMMP(mp2);
        // Rolled away (up) or to the left moves towards the start; to the right towards the end.
        const bool back = horizontal ? notches < 0 : notches > 0;
        const int lines = 3 * std::abs((int)notches);
        for (int i = 0; i < lines; ++i)
            if (!notifyOwner(hwnd, back ? SB_LINEUP : SB_LINEDOWN, data(w)->pos)) return MRFROMSHORT(TRUE);
        notifyOwner(hwnd, SB_ENDSCROLL, data(w)->pos);
        return MRFROMSHORT(TRUE);
    }
    case WM_CHAR: {
        const USHORT flags = SHORT1FROMMP(mp1);
        const USHORT command = (flags & KC_VIRTUALKEY) ? commandForKey(w, SHORT2FROMMP(mp2)) : 0;
        if (!command) return WinDefWindowProc(hwnd, msg, mp1, mp2);
        if (inactive(w, d)) return MRFROMSHORT(FALSE);
        notifyOwner(hwnd, (flags & KC_KEYUP) ? SB_ENDSCROLL : command, d->pos);
        return MRFROMSHORT(TRUE);
    }
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void pm::registerScrollBarClass() { WinRegisterClass(0, WC_SCROLLBAR, ScrollBarWndProc, 0, 0); }
