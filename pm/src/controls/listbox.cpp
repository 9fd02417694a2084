// listbox.cpp - the list box: a sunken white column of text items, one of which may be selected,
// scrolled by whole items with a scroll bar of its own, driven by the keyboard (arrows, pages,
// Home and End, type-ahead) and the mouse, and telling its owner of every change.
//
// The scroll bar is a child window whose owner is the list box: the bar reports, the list decides
// how far to go and moves the bar to where it went.
//
// Where users of such lists could expect either of two behaviours, this list:
// - keeps one selection even with LS_MULTIPLESEL, which the window system's own dialogs never need;
// - starts the keyboard from the top item shown when nothing is selected: Down, Up and Home select
//   the first item, Page Down the last one shown;
// - moves a page by the rows shown less one, so that the item it left stays in view;
// - keeps Enter for itself (LN_ENTER) instead of passing it on to the dialog's default button:
//   the owner knows better what Enter on an item means;
// - matches typed characters against the starts of items ignoring the case of A-Z; the text typed
//   so far is forgotten after any key that is not a character, a click or a change of focus, and,
//   as there are no timers, when a character matches nothing: the search then starts again from
//   that character alone, so that typing one letter again and again steps through the items that
//   start with it;
// - treats Left and Right as keys of its own that do nothing, rather than moving the focus;
// - takes the focus when its scroll bar is used with the mouse, as the bar is part of the list;
// - takes its colours from its own presentation parameters only, as the entry field does, so that
//   a dialog's face colour never reaches the white writing surface; its font is inherited.
//
// The list holds as many items as memory allows. The indexes that messages take are the
// platform's signed 16-bit values, so items past 32,767 are reached by the keyboard, the mouse
// and the scroll bar; the answers carry the whole index or count as a LONG, whose low 16 bits
// are the platform's answer. The scroll bar counts in 16 bits as well: a list of more tops than
// that is shown to it in proportion.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "gpi/ps.h"
#include "base/utf8.h"
#include "window.h"

using namespace pm;

namespace {

constexpr LONG kBorder = 2;            // the sunken two-line border
constexpr LONG kTextIndent = 3;        // from the item area's left edge to the text
constexpr LONG kRowPadding = 2;        // added to the font's line height: room for the focus rectangle
constexpr int64_t kBarUnits = 0xFFFF;  // the most that the scroll bar's 16-bit fields hold
constexpr USHORT kScrollBarId = FID_VERTSCROLL;

struct ListBoxData {
    std::vector<std::string> items;  // UTF-8
    int selected = LIT_NONE;
    int top = 0;  // the first item shown
    bool focused = false;
    bool tracking = false;  // button 1 went down in the list and the mouse is captured
    std::string typed;      // type-ahead: the characters typed so far, UTF-8
    HWND scrollBar = 0;
    bool adjusting = false;  // the list is changing its own height
};

ListBoxData* data(Window* w) { return w ? static_cast<ListBoxData*>(w->controlState) : nullptr; }
ListBoxData* data(HWND hwnd) { return data(windowFromHandle(hwnd)); }

int count(const ListBoxData* d) { return (int)d->items.size(); }
bool validIndex(const ListBoxData* d, int i) { return i >= 0 && i < count(d); }
bool disabled(const Window* w) { return (w->style & WS_DISABLED) != 0; }

// ---------------------------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------------------------
// A-Z folded to a-z; the bytes of other characters stay as they are, which keeps UTF-8 intact.
std::string folded(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return s;
}

// The order of LIT_SORTASCENDING: ignoring case first, then byte by byte, so that the order is total.
bool sortsBefore(const std::string& a, const std::string& b) {
    const std::string fa = folded(a), fb = folded(b);
    if (fa != fb) return fa < fb;
    return a < b;
}

bool matches(const std::string& item, const std::string& text, USHORT flags) {
    const bool exactCase = (flags & LSS_CASESENSITIVE) != 0;
    const std::string hay = exactCase ? item : folded(item), needle = exactCase ? text : folded(text);
    if (flags & LSS_SUBSTRING) return hay.find(needle) != std::string::npos;
    if (flags & LSS_PREFIX) return hay.compare(0, needle.size(), needle) == 0;
    return hay == needle;
}

// The first item at or after `from` (wrapping round) that matches; LIT_NONE when none does.
int search(const ListBoxData* d, const std::string& text, USHORT flags, int from) {
    const int n = count(d);
    if (n == 0) return LIT_NONE;
    from = ((from % n) + n) % n;
    for (int k = 0; k < n; ++k) {
        const int i = (from + k) % n;
        if (matches(d->items[i], text, flags)) return i;
    }
    return LIT_NONE;
}

// ---------------------------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------------------------
LONG rowHeight(const Window* w) { return fontInfo(windowFont(w)).baselineExt + scaled(kRowPadding); }

// Where the items are drawn: inside the border, left of the scroll bar.
RECTL itemArea(const Window* w) {
    const LONG right = std::max(scaled(kBorder), w->cx - scaled(kBorder) - metrics::scrollBar());
    return RECTL{scaled(kBorder), scaled(kBorder), right, std::max(scaled(kBorder), w->cy - scaled(kBorder))};
}

// The rows shown whole, at least one, so that scrolling always moves.
int rowsShown(const Window* w) {
    const RECTL a = itemArea(w);
    return std::max<int>(1, (a.yTop - a.yBottom) / rowHeight(w));
}

int lastTop(const Window* w, const ListBoxData* d) { return std::max(0, count(d) - rowsShown(w)); }

// The window rectangle of the row that shows item i (which may lie outside the window).
RECTL rowRect(const Window* w, const ListBoxData* d, int i) {
    const RECTL a = itemArea(w);
    const LONG h = rowHeight(w);
    const LONG rowTop = a.yTop - (i - d->top) * h;
    return RECTL{a.xLeft, rowTop - h, a.xRight, rowTop};
}

// The item shown at window height y; LIT_NONE below the last item or outside the area.
int itemAtY(const Window* w, const ListBoxData* d, LONG y) {
    const RECTL a = itemArea(w);
    if (y < a.yBottom || y >= a.yTop) return LIT_NONE;
    const int i = d->top + (int)((a.yTop - 1 - y) / rowHeight(w));
    return validIndex(d, i) ? i : LIT_NONE;
}

// Places the scroll bar and, unless the style says otherwise, makes the list exactly as high as its
// whole rows, keeping its top edge where it was.
void layOut(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    ListBoxData* d = data(w);
    if (!(w->style & LS_NOADJUSTPOS) && !d->adjusting) {
        const LONG h = rowHeight(w);
        const LONG rows = std::max<LONG>(1, (w->cy - 2 * scaled(kBorder)) / h);
        const LONG cy = rows * h + 2 * scaled(kBorder);
        if (cy != w->cy) {
            d->adjusting = true;
            WinSetWindowPos(hwnd, 0, w->x, w->y + w->cy - cy, w->cx, cy, SWP_MOVE | SWP_SIZE);
            d = data(hwnd);
            if (!d) return;
            d->adjusting = false;
        }
    }
    WinSetWindowPos(d->scrollBar, 0, std::max(scaled(kBorder), w->cx - scaled(kBorder) - metrics::scrollBar()),
                    scaled(kBorder), metrics::scrollBar(), std::max<LONG>(0, w->cy - 2 * scaled(kBorder)),
                    SWP_MOVE | SWP_SIZE);
}

// ---------------------------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------------------------
uint32_t ownColourOr(const Window* w, ULONG idRgb, ULONG idIndex, uint32_t fallback) {
    if (const PresParam* p = findPresParam(w, idRgb, false); p && p->value.size() >= 4) {
        ULONG v;
        std::memcpy(&v, p->value.data(), 4);
        return v & 0xFFFFFF;
    }
    if (const PresParam* p = findPresParam(w, idIndex, false); p && p->value.size() >= 4) {
        LONG v;
        std::memcpy(&v, p->value.data(), 4);
        return colorIndexToRgb(v);
    }
    return fallback;
}

// A list too small for both lines of its border shows none.
void drawBorder(PresentationSpace* ps, const Window* w) {
    if (w->cx >= 4 && w->cy >= 4) look::drawSunkenBorder(ps, RECTL{0, 0, w->cx, w->cy});
}

void paintList(Window* w, ListBoxData* d) {
    HPS hps = WinBeginPaint(w->hwnd, 0, nullptr);
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps) return;
    const bool off = disabled(w);
    const uint32_t field = ownColourOr(w, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, look::kWindow);
    const uint32_t ink = off ? ownColourOr(w, PP_DISABLEDFOREGROUNDCOLOR, PP_DISABLEDFOREGROUNDCOLORINDEX,
                                           look::kDisabledText)
                             : ownColourOr(w, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, look::kWindowText);
    const uint32_t hiliteBack = ownColourOr(w, PP_HILITEBACKGROUNDCOLOR, PP_HILITEBACKGROUNDCOLORINDEX,
                                            look::kMenuHilite);
    const uint32_t hiliteInk = ownColourOr(w, PP_HILITEFOREGROUNDCOLOR, PP_HILITEFOREGROUNDCOLORINDEX,
                                           look::kMenuHiliteText);

    psFillRect(ps, RECTL{0, 0, w->cx, w->cy}, field);
    drawBorder(ps, w);

    const RECTL area = itemArea(w);
    if (!rectEmpty(area)) {
        const Font* font = windowFont(w);
        const FontInfo& fi = fontInfo(font);
        const Region wholeClip = ps->clip;
        ps->clip.intersect(rectOffset(area, ps->orgX, ps->orgY));
        const LONG h = rowHeight(w);
        const int rows = (int)((area.yTop - area.yBottom + h - 1) / h);  // the last one may show in part
        for (int i = d->top; i < std::min(count(d), d->top + rows); ++i) {
            const RECTL r = rowRect(w, d, i);
            const bool selected = i == d->selected;
            if (selected) psFillRect(ps, r, hiliteBack);
            const LONG baseline = r.yBottom + (h - fi.baselineExt) / 2 + fi.descent;
            const std::string& text = d->items[i];
            psText(ps, font, r.xLeft + scaled(kTextIndent), baseline, text.data(), (int)text.size(),
                   selected && !off ? hiliteInk : ink);
        }
        // The focus shows on the selected item, or where the keyboard would start.
        if (d->focused) {
            const int at = validIndex(d, d->selected) ? d->selected : d->top;
            psDottedRect(ps, rowRect(w, d, at), at == d->selected ? hiliteInk : look::kDark);
        }
        ps->clip = wholeClip;
    }
    WinEndPaint(hps);
}

void redraw(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

// ---------------------------------------------------------------------------------------------
// Changes, and what the owner hears of them
// ---------------------------------------------------------------------------------------------

// Tells the owner; false when the list did not survive the owner's answer.
bool notify(HWND hwnd, USHORT code) {
    Window* w = windowFromHandle(hwnd);
    if (!data(w)) return false;
    if (w->owner) WinSendMsg(w->owner, WM_CONTROL, MPFROM2SHORT(w->id, code), MPFROMHWND(hwnd));
    return data(hwnd) != nullptr;
}

// A value out of `whole` in the scroll bar's units: itself while the whole fits them, else in
// proportion, rounded, so that the whole is the bar's last unit.
USHORT toBar(int64_t value, int64_t whole) {
    if (whole <= kBarUnits) return (USHORT)value;
    return (USHORT)((2 * value * kBarUnits + whole) / (2 * whole));
}

int fromBar(USHORT units, int64_t whole) {
    if (whole <= kBarUnits) return units;
    return (int)((2 * units * whole + kBarUnits) / (2 * kBarUnits));
}

// The scroll bar shows where the list stands; it is enabled only when there is something to scroll.
void syncScrollBar(Window* w, ListBoxData* d) {
    const int last = lastTop(w, d);
    WinSendMsg(d->scrollBar, SBM_SETSCROLLBAR, MPFROMSHORT(toBar(d->top, last)), MPFROM2SHORT(0, toBar(last, last)));
    const USHORT rows = std::max<USHORT>(1, toBar(rowsShown(w), count(d)));
    WinSendMsg(d->scrollBar, SBM_SETTHUMBSIZE, MPFROM2SHORT(rows, toBar(count(d), count(d))), 0);
    const bool wanted = last > 0 && !disabled(w);
    if ((WinIsWindowEnabled(d->scrollBar) != 0) != wanted) WinEnableWindow(d->scrollBar, wanted);
}

// Brings the top item within range after the items or the size changed; true when it moved.
bool clampTop(Window* w, ListBoxData* d) {
    const int top = std::clamp(d->top, 0, lastTop(w, d));
    if (top == d->top) return false;
    d->top = top;
    return true;
}

// Shows item `top` first, as far as the list can go; the owner hears of a move.
bool setTop(HWND hwnd, int top) {
    Window* w = windowFromHandle(hwnd);
    ListBoxData* d = data(w);
    top = std::clamp(top, 0, lastTop(w, d));
    if (top == d->top) return true;
    d->top = top;
    redraw(hwnd);
    WinSendMsg(d->scrollBar, SBM_SETPOS, MPFROMSHORT(toBar(top, lastTop(w, d))), 0);
    return notify(hwnd, LN_SCROLL);
}

bool scrollIntoView(HWND hwnd, int i) {
    Window* w = windowFromHandle(hwnd);
    ListBoxData* d = data(w);
    if (!validIndex(d, i)) return true;
    if (i < d->top) return setTop(hwnd, i);
    const int rows = rowsShown(w);
    if (i >= d->top + rows) return setTop(hwnd, i - rows + 1);
    return true;
}

// Selects item i (LIT_NONE: nothing), scrolls it into view and tells the owner when it changed.
void select(HWND hwnd, int i) {
    ListBoxData* d = data(hwnd);
    if (!validIndex(d, i)) i = LIT_NONE;
    if (i == d->selected) {
        scrollIntoView(hwnd, i);
        return;
    }
    d->selected = i;
    redraw(hwnd);
    if (!scrollIntoView(hwnd, i)) return;
    notify(hwnd, LN_SELECT);
}

// After items came or went: the top and the scroll bar follow, and the list repaints.
void itemsChanged(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    ListBoxData* d = data(w);
    clampTop(w, d);
    syncScrollBar(w, d);
    redraw(hwnd);
}

int insertItem(HWND hwnd, int at, const char* text) try {
    ListBoxData* d = data(hwnd);
    std::string s = text ? text : "";
    if (at == LIT_SORTASCENDING) {
        at = (int)(std::upper_bound(d->items.begin(), d->items.end(), s, sortsBefore) - d->items.begin());
    } else if (at == LIT_SORTDESCENDING) {
        auto after = [](const std::string& a, const std::string& b) { return sortsBefore(b, a); };
        at = (int)(std::upper_bound(d->items.begin(), d->items.end(), s, after) - d->items.begin());
    } else if (at < 0 || at > count(d)) {
        at = count(d);
    }
    d->items.insert(d->items.begin() + at, std::move(s));
    if (d->selected >= at) ++d->selected;
    itemsChanged(hwnd);
    return at;
} catch (const std::bad_alloc&) {
    return LIT_MEMERROR;
}

int deleteItem(HWND hwnd, int i) {
    ListBoxData* d = data(hwnd);
    if (!validIndex(d, i)) return count(d);
    d->items.erase(d->items.begin() + i);
    if (d->selected == i)
        d->selected = LIT_NONE;
    else if (d->selected > i)
        --d->selected;
    itemsChanged(hwnd);
    return count(d);
}

void deleteAll(HWND hwnd) {
    ListBoxData* d = data(hwnd);
    d->items.clear();
    d->selected = LIT_NONE;
    d->top = 0;
    d->typed.clear();
    itemsChanged(hwnd);
}

MRESULT queryItemText(const ListBoxData* d, int i, USHORT cch, char* buffer) {
    if (!validIndex(d, i) || !buffer || cch == 0) return MRFROMSHORT(0);
    const std::string& s = d->items[i];
    size_t n = std::min<size_t>(s.size(), cch - 1);
    // Whole characters only: stop where the next one would not fit.
    while (n > 0 && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buffer, s.data(), n);
    buffer[n] = 0;
    return MRFROMSHORT(n);
}

// ---------------------------------------------------------------------------------------------
// Keyboard and mouse
// ---------------------------------------------------------------------------------------------
enum class Command { None, Up, Down, PageUp, PageDown, Home, End, Enter, Ignore, Type };

struct KeyCommand {
    Command command = Command::None;
    uint32_t ch = 0;  // for Type
};

bool isModifierKey(USHORT vk) {
    return vk == VK_SHIFT || vk == VK_CTRL || vk == VK_ALT || vk == VK_ALTGRAF || vk == VK_CAPSLOCK || vk == VK_NUMLOCK;
}

// What a key does in the list; Command::None for the keys that belong to the dialog.
KeyCommand commandForKey(USHORT flags, USHORT ch, USHORT vk) {
    if (flags & (KC_ALT | KC_CTRL)) return {};
    if (flags & KC_VIRTUALKEY) {
        switch (vk) {
        case VK_UP: return {Command::Up};
        case VK_DOWN: return {Command::Down};
        case VK_PAGEUP: return {Command::PageUp};
        case VK_PAGEDOWN: return {Command::PageDown};
        case VK_HOME: return {Command::Home};
        case VK_END: return {Command::End};
        case VK_NEWLINE:
        case VK_ENTER: return {Command::Enter};
        case VK_LEFT:
        case VK_RIGHT: return {Command::Ignore};
        case VK_SPACE: return {Command::Type, ' '};
        default: return {};
        }
    }
    if ((flags & KC_CHAR) && ch >= 0x20 && ch != 0x7F) return {Command::Type, ch};
    return {};
}

// Where a movement key takes the selection.
int moveTarget(const Window* w, const ListBoxData* d, Command c) {
    const int n = count(d), page = std::max(1, rowsShown(w) - 1);
    const bool none = !validIndex(d, d->selected);
    const int from = none ? d->top : d->selected;
    int to = from;
    switch (c) {
    case Command::Up: to = none ? from : from - 1; break;
    case Command::Down: to = none ? from : from + 1; break;
    case Command::PageUp: to = none ? from : from - page; break;
    case Command::PageDown: to = none ? from + rowsShown(w) - 1 : from + page; break;
    case Command::Home: to = 0; break;
    case Command::End: to = n - 1; break;
    default: break;
    }
    return std::clamp(to, 0, n - 1);
}

// Selects the next item that starts with the characters typed so far and this one.
void typeAhead(HWND hwnd, uint32_t ch) {
    ListBoxData* d = data(hwnd);
    std::string one;
    utf8Append(one, ch);
    const bool continuing = !d->typed.empty();
    std::string typed = d->typed + one;
    // A longer prefix may still be the selected item; a new one moves on from it.
    int found = search(d, typed, LSS_PREFIX, continuing ? std::max(0, d->selected) : d->selected + 1);
    if (found == LIT_NONE && continuing) {
        typed = one;
        found = search(d, typed, LSS_PREFIX, d->selected + 1);
    }
    if (found == LIT_NONE) {
        d->typed.clear();
        return;
    }
    d->typed = typed;
    select(hwnd, found);
}

void runKeyCommand(HWND hwnd, const KeyCommand& k) {
    Window* w = windowFromHandle(hwnd);
    ListBoxData* d = data(w);
    if (k.command != Command::Type) d->typed.clear();
    switch (k.command) {
    case Command::None:
    case Command::Ignore: break;
    case Command::Enter: notify(hwnd, LN_ENTER); break;
    case Command::Type: typeAhead(hwnd, k.ch); break;
    default:
        if (count(d) > 0) select(hwnd, moveTarget(w, d, k.command));
        break;
    }
}

LONG pointY(MPARAM mp) { return (SHORT)SHORT2FROMMP(mp); }

void releaseCapture(HWND hwnd, ListBoxData* d) {
    d->tracking = false;
    if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
}

// Takes the focus for a click; false when the list went away meanwhile.
bool takeFocus(HWND hwnd) {
    if (data(hwnd)->focused) return true;
    WinSetFocus(HWND_DESKTOP, hwnd);
    return data(hwnd) != nullptr;
}

void buttonDown(HWND hwnd, MPARAM point, bool doubleClick) {
    Window* w = windowFromHandle(hwnd);
    if (disabled(w) || !takeFocus(hwnd)) return;
    ListBoxData* d = data(w);
    d->typed.clear();
    const int i = itemAtY(w, d, pointY(point));
    d->tracking = true;
    WinSetCapture(HWND_DESKTOP, hwnd);
    if (i == LIT_NONE) return;
    select(hwnd, i);
    d = data(hwnd);
    if (doubleClick && d && d->selected == i) notify(hwnd, LN_ENTER);
}

// While the button is held the selection follows the pointer; above or below the list it moves on
// by one item a motion, scrolling.
void drag(HWND hwnd, MPARAM point) {
    Window* w = windowFromHandle(hwnd);
    ListBoxData* d = data(w);
    if (count(d) == 0) return;
    const RECTL a = itemArea(w);
    const LONG y = pointY(point);
    int i;
    if (y >= a.yTop)
        i = d->top - 1;
    else if (y < a.yBottom)
        i = d->top + rowsShown(w);
    else
        i = itemAtY(w, d, y);
    if (i == LIT_NONE) i = count(d) - 1;  // below the last item of a short list
    select(hwnd, std::clamp(i, 0, count(d) - 1));
}

void scrollCommand(HWND hwnd, USHORT command, USHORT pos) {
    Window* w = windowFromHandle(hwnd);
    ListBoxData* d = data(w);
    const int rows = rowsShown(w);
    switch (command) {
    case SB_LINEUP: setTop(hwnd, d->top - 1); break;
    case SB_LINEDOWN: setTop(hwnd, d->top + 1); break;
    case SB_PAGEUP: setTop(hwnd, d->top - rows); break;
    case SB_PAGEDOWN: setTop(hwnd, d->top + rows); break;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION: setTop(hwnd, fromBar(pos, lastTop(w, d))); break;
    default: break;
    }
}

void focusChanged(HWND hwnd, bool gained) {
    ListBoxData* d = data(hwnd);
    d->focused = gained;
    d->typed.clear();
    if (!gained && d->tracking) releaseCapture(hwnd, d);
    redraw(hwnd);
    notify(hwnd, gained ? LN_SETFOCUS : LN_KILLFOCUS);
}

MRESULT EXPENTRY ListBoxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = windowFromHandle(hwnd);
    ListBoxData* d = data(w);
    if (!d && msg != WM_CREATE) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_CREATE:
        d = new ListBoxData;
        w->controlState = d;
        d->scrollBar = WinCreateWindow(hwnd, WC_SCROLLBAR, "", WS_VISIBLE | SBS_VERT, 0, 0, 0, 0, hwnd, HWND_TOP,
                                       kScrollBarId, nullptr, nullptr);
        if (!d->scrollBar) return MRFROMSHORT(TRUE);  // refuses to be created
        layOut(hwnd);
        itemsChanged(hwnd);
        return 0;
    case WM_DESTROY:
        releaseCapture(hwnd, d);
        delete d;
        w->controlState = nullptr;
        return 0;
    case WM_PAINT: paintList(w, d); return 0;
    case WM_SIZE:
    case WM_PRESPARAMCHANGED:  // a new font changes the height of the rows
        if (d->adjusting) return 0;
        layOut(hwnd);
        if ((d = data(hwnd)) == nullptr) return 0;
        itemsChanged(hwnd);
        return 0;
    case WM_ENABLE:
        if (disabled(w) && d->tracking) releaseCapture(hwnd, d);
        syncScrollBar(w, d);
        redraw(hwnd);
        return 0;
    case WM_QUERYDLGCODE: return MRFROMLONG(DLGC_LISTBOX);
    case WM_MATCHMNEMONIC: return MRFROMSHORT(FALSE);

    case WM_SETFOCUS: focusChanged(hwnd, SHORT1FROMMP(mp2) != 0); return 0;

    case WM_CHAR: {
        const USHORT flags = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
        const KeyCommand k = commandForKey(flags, SHORT1FROMMP(mp2), vk);
        if (k.command == Command::None) {
            if (!(flags & KC_KEYUP) && !isModifierKey(vk)) d->typed.clear();
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        }
        if (!(flags & KC_KEYUP)) runKeyCommand(hwnd, k);
        return MRFROMSHORT(TRUE);
    }

    case WM_MOUSEWHEEL:
        // The list scrolls, three items a notch; the selection stays where it is.
        if (SHORT2FROMMP(mp2) & WHEEL_HORIZONTAL) return WinDefWindowProc(hwnd, msg, mp1, mp2);
        setTop(hwnd, d->top - 3 * (SHORT)SHORT1FROMMP(mp2));
        return MRFROMSHORT(TRUE);

    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: buttonDown(hwnd, mp1, msg == WM_BUTTON1DBLCLK); return MRFROMSHORT(TRUE);
    case WM_MOUSEMOVE:
        if (!d->tracking) return WinDefWindowProc(hwnd, msg, mp1, mp2);
        drag(hwnd, mp1);
        return MRFROMSHORT(TRUE);
    case WM_BUTTON1UP:
        if (d->tracking) releaseCapture(hwnd, d);
        return MRFROMSHORT(TRUE);

    case WM_VSCROLL: {
        const USHORT command = SHORT2FROMMP(mp2);
        if (command != SB_ENDSCROLL && !disabled(w) && !takeFocus(hwnd)) return 0;
        scrollCommand(hwnd, command, SHORT1FROMMP(mp2));
        return 0;
    }

    case LM_QUERYITEMCOUNT: return MRFROMLONG(count(d));
    case LM_INSERTITEM: return MRFROMLONG(insertItem(hwnd, (SHORT)SHORT1FROMMP(mp1), static_cast<const char*>(mp2)));
    case LM_SETTOPINDEX: setTop(hwnd, (SHORT)SHORT1FROMMP(mp1)); return MRFROMSHORT(TRUE);
    case LM_DELETEITEM: return MRFROMLONG(deleteItem(hwnd, (SHORT)SHORT1FROMMP(mp1)));
    case LM_DELETEALL: deleteAll(hwnd); return MRFROMSHORT(TRUE);
    case LM_SELECTITEM: {
        const int i = (SHORT)SHORT1FROMMP(mp1);
        const bool on = SHORT1FROMMP(mp2) != 0;
        if (i != LIT_NONE && !validIndex(d, i)) return MRFROMSHORT(FALSE);
        if (on)
            select(hwnd, i);
        else if (i == LIT_NONE || i == d->selected)
            select(hwnd, LIT_NONE);
        return MRFROMSHORT(TRUE);
    }
    case LM_QUERYSELECTION: {
        // After a given item only later ones count, as for a list of many selections.
        const int after = (SHORT)SHORT1FROMMP(mp1);
        if (!validIndex(d, d->selected) || (after != LIT_FIRST && d->selected <= after)) return MRFROMLONG(LIT_NONE);
        return MRFROMLONG(d->selected);
    }
    case LM_SETITEMTEXT: {
        const int i = (SHORT)SHORT1FROMMP(mp1);
        if (!validIndex(d, i)) return MRFROMSHORT(FALSE);
        d->items[i] = mp2 ? static_cast<const char*>(mp2) : "";
        redraw(hwnd);
        return MRFROMSHORT(TRUE);
    }
    case LM_QUERYITEMTEXTLENGTH: {
        const int i = (SHORT)SHORT1FROMMP(mp1);
        return MRFROMLONG(validIndex(d, i) ? (LONG)d->items[i].size() : LIT_ERROR);
    }
    case LM_QUERYITEMTEXT:
        return queryItemText(d, (SHORT)SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), static_cast<char*>(mp2));
    case LM_QUERYTOPINDEX: return MRFROMLONG(count(d) > 0 ? d->top : LIT_NONE);
    case LM_SEARCHSTRING: {
        if (!mp2) return MRFROMLONG(LIT_NONE);
        const int after = (SHORT)SHORT2FROMMP(mp1);
        return MRFROMLONG(
            search(d, static_cast<const char*>(mp2), SHORT1FROMMP(mp1), after == LIT_FIRST ? 0 : after + 1));
    }
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void pm::registerListBoxClass() { WinRegisterClass(0, WC_LISTBOX, ListBoxWndProc, 0, 0); }
