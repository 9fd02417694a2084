// menu.cpp - the menu control: action bars, pull-down menus and title-bar buttons, and the menu
// mode in which a menu owns the keyboard and the mouse until an item is chosen or it is left.
#include "menu.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "gpi/ps.h"
#include "resources.h"
#include "gpi/screen.h"

using namespace pm;

namespace {

// One entry of a menu, in display order; the indexes used throughout are positions in
// MenuData::items.
struct Item {
    // Copied from the MENUITEM given to MM_INSERTITEM. Its hwndSubMenu is destroyed along with
    // this menu, or by MM_DELETEITEM.
    MENUITEM mi{};
    std::string text;
    // Filled in by layout; for a pull-down it stays empty until the menu opens or is asked for an
    // item's rectangle.
    RECTL rc{};  // where the item is drawn, menu window coordinates
};

// Hangs off the window's controlState: made in WM_CREATE and freed in WM_DESTROY.
struct MenuData {
    std::vector<Item> items;
    // Index of the highlighted item, or -1 for none.
    int selected = -1;
    int pressed = -1;  // a title button held down with the mouse
};

// The cast is unchecked, so w must be a menu window or null.
MenuData* data(Window* w) { return w ? static_cast<MenuData*>(w->controlState) : nullptr; }

// Title buttons count as bars too. A menu with neither style is a pull-down, which sizes itself
// and sits on the desktop.
bool isBar(const Window* w) { return w && (w->style & (MS_ACTIONBAR | MS_TITLEBUTTON)); }

// The mnemonic of an item: the character after "~", lower case.
int mnemonicOf(const std::string& text) {
    // Gives -1 when there is no "~" or nothing follows it. The result is lower case, so callers
    // lower the typed character before comparing.
    size_t t = text.find('~');
    if (t == std::string::npos || t + 1 >= text.size()) return -1;
    return std::tolower((unsigned char)text[t + 1]);
}

// The arrow keys, the mnemonics and choose all test this, so a separator or a disabled item cannot
// post a command.
bool selectable(const Item& it) { return !(it.mi.afStyle & MIS_SEPARATOR) && !(it.mi.afAttribute & MIA_DISABLED); }

constexpr LONG kBarPad = 8;  // blank left and right of an action bar item's text
// These measures hold at scale 1 and pass through scaled() where they are used.
constexpr LONG kPopupPadX = 20;
constexpr LONG kPopupItemExtra = 6;
constexpr LONG kPopupBorder = 2;
constexpr LONG kSeparatorHeight = 8;

// An item's text may carry an accelerator after a tab, shown right-aligned.
std::string labelOf(const std::string& text) { return text.substr(0, text.find('\t')); }
// "Open\tCtrl+O" splits into the label "Open" and the accelerator "Ctrl+O"; without a tab the
// accelerator is empty and the label is the whole text.
std::string acceleratorOf(const std::string& text) {
    size_t t = text.find('\t');
    return t == std::string::npos ? std::string() : text.substr(t + 1);
}

constexpr LONG kAccelGap = 24;

// Leaves out the "~" that marks a mnemonic. In "A~~B" the first "~" is kept because another
// follows it, and the second is dropped because "B" follows, which measures "A~B".
LONG plainWidth(const Window* w, const std::string& text) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '~' && i + 1 < text.size() && text[i + 1] != '~') continue;
        shown += text[i];
    }
    return fontTextWidth(windowFont(w), shown.c_str(), (int)shown.size());
}

// Counts label, gap and accelerator of one item together, so that a pull-down as wide as its
// widest item has room for both texts side by side.
LONG textWidth(const Window* w, const std::string& text) {
    std::string accel = acceleratorOf(text);
    return plainWidth(w, labelOf(text)) + (accel.empty() ? 0 : scaled(kAccelGap) + plainWidth(w, accel));
}

LONG itemHeight(const Window* w) { return fontInfo(windowFont(w)).baselineExt + scaled(kPopupItemExtra); }

// Places the items of a menu in its window; pull-downs also take their size from it.
void layout(Window* w) {
    MenuData* d = data(w);
    if (!d) return;
    if (w->style & MS_TITLEBUTTON) {
        // Each title button is a square as high as the window, set side by side from the left.
        LONG x = 0;
        for (Item& it : d->items) {
            it.rc = RECTL{x, 0, x + w->cy, w->cy};
            x += w->cy;
        }
    } else if (w->style & MS_ACTIONBAR) {
        LONG x = 2;
        for (Item& it : d->items) {
            LONG wdt = textWidth(w, it.text) + 2 * scaled(kBarPad);
            // Row 0 is left out of the items because paintMenu draws the bar's shadow line there,
            // and a highlight would cover it.
            it.rc = RECTL{x, 1, x + wdt, w->cy - 1};
            x += wdt;
        }
    } else {
        // Two passes: the first finds the widest item and the total height, the second places the
        // items from the top down, since y grows upwards. At scale 1, a 20-pixel item, a separator
        // and another 20-pixel item give cy 52 and the ranges 30 to 50, 22 to 30 and 2 to 22.
        LONG wdt = 0, h = 0;
        const LONG ih = itemHeight(w);
        for (Item& it : d->items) {
            wdt = std::max(wdt, textWidth(w, it.text));
            h += (it.mi.afStyle & MIS_SEPARATOR) ? scaled(kSeparatorHeight) : ih;
        }
        w->cx = wdt + 2 * scaled(kPopupPadX) + 2 * scaled(kPopupBorder);
        w->cy = h + 2 * scaled(kPopupBorder);
        LONG y = w->cy - scaled(kPopupBorder);
        for (Item& it : d->items) {
            LONG ht = (it.mi.afStyle & MIS_SEPARATOR) ? scaled(kSeparatorHeight) : ih;
            it.rc = RECTL{scaled(kPopupBorder), y - ht, w->cx - scaled(kPopupBorder), y};
            y -= ht;
        }
    }
}

// The right and top edges are exclusive, so neighbouring items never both match. A point on the
// border or past the last item gives -1.
int itemAt(Window* w, LONG x, LONG y) {
    MenuData* d = data(w);
    if (!d) return -1;
    for (size_t i = 0; i < d->items.size(); ++i) {
        const RECTL& r = d->items[i].rc;
        if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop) return (int)i;
    }
    return -1;
}

// The range check lets callers pass -1 for no item.
void invalidateItem(Window* w, int i) {
    MenuData* d = data(w);
    if (d && i >= 0 && i < (int)d->items.size()) WinInvalidateRect(w->hwnd, &d->items[i].rc, FALSE);
}

// Repaints just the item that loses the highlight and the one that gains it; i of -1 clears the
// selection.
void setSelected(Window* w, int i) {
    MenuData* d = data(w);
    if (!d || d->selected == i) return;
    invalidateItem(w, d->selected);
    d->selected = i;
    invalidateItem(w, i);
}

// --- the title-bar buttons ---------------------------------------------------------------------
void drawTitleButtonGlyph(PresentationSpace* ps, const Item& it, bool down) {
    RECTL r = it.rc;
    psFillRect(ps, r, look::kFace);
    uint32_t tl = down ? look::kShadow : look::kLight, br = down ? look::kLight : look::kShadow;
    psFrameRect(ps, r, tl, br);
    const LONG cx = (r.xLeft + r.xRight) / 2, cy = (r.yBottom + r.yTop) / 2;
    // The glyphs are drawn in squares of s pixels, so that they grow with the screen's scale.
    const LONG s = screen().scale;
    const LONG off = down ? s : 0;
    // Takes coordinates in squares from the button's centre, with the right and top ends
    // exclusive. A pressed button's glyph moves one square right and down.
    auto fill = [&](LONG x0, LONG y0, LONG x1, LONG y1, uint32_t rgb) {
        psFillRect(ps, RECTL{cx + x0 * s + off, cy + y0 * s - off, cx + x1 * s + off, cy + y1 * s - off}, rgb);
    };
    // Here the corners are inclusive, unlike those of fill: box(-6, -5, 6, 5) covers 13 by 11
    // squares, or 26 by 22 pixels at scale 2.
    auto box = [&](LONG x0, LONG y0, LONG x1, LONG y1) {
        fill(x0, y1 - 1, x1 + 1, y1 + 1, look::kDark);  // a title edge two squares thick
        fill(x0, y0, x1 + 1, y0 + 1, look::kDark);
        fill(x0, y0, x0 + 1, y1 + 1, look::kDark);
        fill(x1, y0, x1 + 1, y1 + 1, look::kDark);
    };
    switch (it.mi.id) {
    case SC_MINIMIZE: fill(-3, -4, 3, -1, look::kDark); break;
    case SC_MAXIMIZE: box(-6, -5, 6, 5); break;
    case SC_RESTORE:
        box(-2, -1, 6, 6);
        // Clears the area the front window is about to cover, from -6 to 3 across and -6 to 2 up,
        // so that the back window's outline does not show through it.
        fill(-6, -6, 3, 2, look::kFace);
        box(-6, -6, 2, 1);
        break;
    default: {
        // The system menu button shows the window's icon at half its size on a screen of 96 dpi.
        HWND frame = WinQueryWindow(ps->hwnd, QW_PARENT);
        const IconImage* icon = iconOf(WinSendMsg(frame, WM_QUERYICON, 0, 0));
        if (icon && icon->cx > 0) {
            // Sizes change by whole numbers: step skips pixels to shrink and factor repeats them
            // to enlarge. A 32-pixel icon at scale 1 has target 16, step 2 and factor 1; at scale
            // 4 it has target 64, step 1 and factor 2. Step never exceeds cx, so w is at least 1
            // and can be divided by.
            const int target = 16 * (int)s;
            int step = std::max(1, (int)icon->cx / target);
            int w = icon->cx / step, h = icon->cy / step;
            const int factor = std::max(1, target / w);
            std::vector<uint32_t> small((size_t)w * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    small[(size_t)y * w + x] = icon->argb[(size_t)(y * step) * icon->cx + x * step];
            psBlit(ps, cx - w * factor / 2 + off, cy - h * factor / 2 - off, small.data(), w, h, factor);
        } else {
            // Without an icon the button shows a plain dark bar.
            fill(-6, -1, 6, 2, look::kDark);
        }
    }
    }
}

void paintMenu(Window* w) {
    MenuData* d = data(w);
    HPS hps = WinBeginPaint(w->hwnd, 0, nullptr);
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps || !d) {
        // WinBeginPaint has already run, so every way out of this function has to pass through
        // WinEndPaint.
        WinEndPaint(hps);
        return;
    }
    const RECTL all{0, 0, w->cx, w->cy};
    if (w->style & MS_TITLEBUTTON) {
        // A button looks pressed both while the mouse holds it down and while it is selected in
        // menu mode. Each one paints its own background, so the window is not filled first.
        for (size_t i = 0; i < d->items.size(); ++i)
            drawTitleButtonGlyph(ps, d->items[i], d->pressed == (int)i || d->selected == (int)i);
        WinEndPaint(hps);
        return;
    }
    psFillRect(ps, all, look::kFace);
    if (w->style & MS_ACTIONBAR) {
        psHLine(ps, 0, w->cx - 1, 0, look::kShadow);
    } else {
        // A raised pull-down with a dark outline.
        psHLine(ps, 0, w->cx - 1, 0, look::kDark);
        psVLine(ps, w->cx - 1, 0, w->cy - 1, look::kDark);
        psHLine(ps, 0, w->cx - 1, w->cy - 1, look::kLight);
        psVLine(ps, 0, 0, w->cy - 1, look::kLight);
        psHLine(ps, 1, w->cx - 2, 1, look::kShadow);
        psVLine(ps, w->cx - 2, 1, w->cy - 2, look::kShadow);
    }
    for (size_t i = 0; i < d->items.size(); ++i) {
        const Item& it = d->items[i];
        RECTL r = it.rc;
        if (it.mi.afStyle & MIS_SEPARATOR) {
            // A shadow line with a light line just under it looks like a groove cut into the menu.
            LONG y = (r.yBottom + r.yTop) / 2;
            psHLine(ps, r.xLeft + 2, r.xRight - 3, y, look::kShadow);
            psHLine(ps, r.xLeft + 2, r.xRight - 3, y - 1, look::kLight);
            continue;
        }
        bool hilite = d->selected == (int)i;
        LONG fore = (LONG)(hilite ? look::kMenuHiliteText : look::kWindowText);
        if (hilite) psFillRect(ps, r, look::kMenuHilite);
        RECTL tr = r;
        tr.xLeft += (w->style & MS_ACTIONBAR) ? scaled(kBarPad) : scaled(kPopupPadX);
        ULONG flags = DT_LEFT | DT_VCENTER | DT_MNEMONIC;
        if (it.mi.afAttribute & MIA_DISABLED) flags |= DT_HALFTONE;
        // Switches the space to RGB colours, since the values from look are RGB; otherwise
        // WinDrawText's colours would be taken as colour indexes.
        GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
        std::string label = labelOf(it.text), accel = acceleratorOf(it.text);
        WinDrawText(hps, -1, label.c_str(), &tr, fore, (LONG)look::kFace, flags);
        if (!accel.empty()) {
            // The accelerator ends half the side padding short of the item's right edge, 10 pixels
            // at scale 1. The DT_RIGHT added to the flags takes precedence over the DT_LEFT
            // already there.
            RECTL ar = r;
            ar.xRight -= scaled(kPopupPadX) / 2;
            WinDrawText(hps, -1, accel.c_str(), &ar, fore, (LONG)look::kFace, (flags & ~DT_MNEMONIC) | DT_RIGHT);
        }
        if (it.mi.afAttribute & MIA_CHECKED) {
            LONG cy = (r.yBottom + r.yTop) / 2;
            // The check mark is drawn one pixel per column: three columns going down, then six
            // going up, meeting at the lowest point in column 8.
            for (int k = 0; k < 3; ++k) psHLine(ps, r.xLeft + 6 + k, r.xLeft + 6 + k, cy - k, (uint32_t)fore);
            for (int k = 0; k < 6; ++k) psHLine(ps, r.xLeft + 8 + k, r.xLeft + 8 + k, cy - 2 + k, (uint32_t)fore);
        }
    }
    WinEndPaint(hps);
}

// --- menu mode ---------------------------------------------------------------------------------
struct Tracking {
    // Menu mode is on as long as this names an existing window.
    HWND bar = 0;    // the action bar or title button that menu mode runs in
    HWND popup = 0;  // its pull-down that is open, if any
    // Set when the mouse drives the menu and cleared by a key. The posted command reports it, and
    // a pull-down opened by startTracking preselects its first item only when it is false.
    bool mouse = false;
} track;

// Accepts an index out of range, such as a selection of -1, and returns null for it.
Window* submenuOf(Window* bar, int i) {
    MenuData* d = data(bar);
    if (!d || i < 0 || i >= (int)d->items.size()) return nullptr;
    return windowFromHandle(d->items[i].mi.hwndSubMenu);
}

// The pull-down is hidden, not destroyed, so the same window can open again. Its highlight is
// cleared so that it does not reappear with the old item selected.
void closePopup() {
    if (Window* p = windowFromHandle(track.popup)) {
        setSelected(p, -1);
        WinShowWindow(p->hwnd, FALSE);
    }
    track.popup = 0;
}

// Searches from the given index in the direction of step and wraps round at either end. The double
// remainder is needed because % keeps the sign: with 5 items, -1 becomes 4. Returns -1 for an
// empty menu or one with nothing selectable.
int firstSelectable(MenuData* d, int from, int step) {
    int n = (int)d->items.size();
    for (int k = 0; k < n; ++k) {
        int i = ((from + step * k) % n + n) % n;
        if (selectable(d->items[i])) return i;
    }
    return -1;
}

void openPopup(Window* bar, int i, bool selectFirst) {
    closePopup();
    Window* p = submenuOf(bar, i);
    if (!p) return;
    MenuData* bd = data(bar);
    // Has to come before the position is worked out, because it sets the cx and cy used below, and
    // adding items to a pull-down does not lay it out.
    layout(p);
    // Below the item, kept on the screen.
    POINTL o = screenOrigin(bar);
    const RECTL& r = bd->items[i].rc;
    LONG x = o.x + r.xLeft, y = o.y + r.yBottom - p->cy;
    // The lower limit is applied last, so a pull-down wider than the screen starts at the left
    // edge.
    x = std::max<LONG>(0, std::min<LONG>(x, screen().width - p->cx));
    // With no room below, it opens upwards from the item's top. For an item from y 30 to 50 and a
    // pull-down 100 high, y would be -70, so it becomes 50 if the screen is high enough.
    if (y < 0) y = std::min<LONG>(o.y + r.yTop, screen().height - p->cy);
    MenuData* pd = data(p);
    pd->selected = selectFirst ? firstSelectable(pd, 0, 1) : -1;
    WinSetWindowPos(p->hwnd, HWND_TOP, x, y, p->cx, p->cy, SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
    track.popup = p->hwnd;
}

// At most one menu is in menu mode: another bar's mode is ended first, which also tells that bar's
// owner. A pull-down opened from the keyboard starts with its first selectable item highlighted,
// one opened by mouse with none.
void startTracking(Window* bar, int sel, bool open, bool mouse) {
    if (track.bar && track.bar != bar->hwnd) menuEndTracking();
    track.bar = bar->hwnd;
    track.mouse = mouse;
    setSelected(bar, sel);
    if (open && sel >= 0) openPopup(bar, sel, !mouse);
}

// Posts the command of a chosen item to the owner of the menu it belongs to.
void choose(Window* menu, int i) {
    MenuData* d = data(menu);
    if (!d || i < 0 || i >= (int)d->items.size() || !selectable(d->items[i])) return;
    const Item it = d->items[i];
    // The mouse flag and the bar are read now because menuEndTracking below clears track.
    bool mouse = track.mouse;
    Window* bar = windowFromHandle(track.bar);
    if (!bar) bar = menu;
    // Commands go to the bar's owner even when the item is in a nested pull-down, whose own owner
    // is another menu. A bar without an owner reports to its parent.
    HWND owner = bar->owner ? bar->owner : WinQueryWindow(bar->hwnd, QW_PARENT);
    // Leaving menu mode first puts WM_MENUEND in the queue ahead of the command.
    menuEndTracking();
    ULONG msg = (it.mi.afStyle & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : (it.mi.afStyle & MIS_HELP) ? WM_HELP : WM_COMMAND;
    WinPostMsg(owner, msg, MPFROMSHORT(it.mi.id), MPFROM2SHORT(CMDSRC_MENU, mouse ? TRUE : FALSE));
}

// The neighbouring menu of a frame: from its system menu to its action bar and back.
Window* neighbourBar(Window* bar, int dir) {
    Window* frame = windowFromHandle(WinQueryWindow(bar->hwnd, QW_PARENT));
    if (!frame) return nullptr;
    Window* sysm = windowFromHandle(WinWindowFromID(frame->hwnd, FID_SYSMENU));
    Window* action = windowFromHandle(WinWindowFromID(frame->hwnd, FID_MENU));
    // The system menu counts as lying left of the action bar. In the other directions there is no
    // neighbour, and moveAcross wraps round within the same bar.
    if (bar == sysm && action && dir > 0) return action;
    if (bar == action && sysm && dir < 0) return sysm;
    return nullptr;
}

void moveAcross(Window* bar, int dir) {
    MenuData* d = data(bar);
    // Remembered before closePopup clears track.popup: if a pull-down was open, the next item's
    // opens too.
    bool wasOpen = track.popup != 0;
    int next = d->selected + dir;
    if (next < 0 || next >= (int)d->items.size()) {
        if (Window* other = neighbourBar(bar, dir)) {
            MenuData* od = data(other);
            closePopup();
            setSelected(bar, -1);
            track.bar = other->hwnd;
            // Enters the other bar at the near end: its first selectable item when moving right,
            // its last when moving left.
            int sel = dir > 0 ? firstSelectable(od, 0, 1) : firstSelectable(od, (int)od->items.size() - 1, -1);
            setSelected(other, sel);
            if (wasOpen) openPopup(other, sel, true);
            return;
        }
    }
    // An index past either end is wrapped by firstSelectable: with four items, moving right from 3
    // asks for 4 and gets 0 if that one can be selected.
    int sel = firstSelectable(d, next, dir);
    closePopup();
    setSelected(bar, sel);
    if (wasOpen) openPopup(bar, sel, true);
}

}  // namespace

bool pm::menuTracking() { return windowFromHandle(track.bar) != nullptr; }

// The window that keys act on in menu mode: the open pull-down if there is one, otherwise the bar.
HWND pm::menuKeyboardWindow() {
    if (!menuTracking()) return 0;
    return windowFromHandle(track.popup) ? track.popup : track.bar;
}

void pm::menuEndTracking() {
    // The pull-down goes first, while track still names it.
    closePopup();
    if (Window* bar = windowFromHandle(track.bar)) {
        MenuData* d = data(bar);
        if (d) d->pressed = -1;
        setSelected(bar, -1);
        HWND owner = bar->owner;
        track = Tracking{};
        WinPostMsg(owner, WM_MENUEND, MPFROMSHORT(bar->id), MPFROMHWND(bar->hwnd));
    }
    // Also resets the state when the bar no longer exists, in which case nobody is notified.
    track = Tracking{};
}

// Highlights an item without opening it. The system menu stands in when there is no visible action
// bar; false tells the caller that no menu took the key.
bool pm::menuEnterBar(Window* frame) {
    Window* bar = windowFromHandle(WinWindowFromID(frame->hwnd, FID_MENU));
    if (!bar || !isVisible(bar)) bar = windowFromHandle(WinWindowFromID(frame->hwnd, FID_SYSMENU));
    if (!bar || !isVisible(bar)) return false;
    startTracking(bar, firstSelectable(data(bar), 0, 1), false, false);
    return true;
}

// Opens item 0 of the system menu at once, unlike menuEnterBar, with the first selectable command
// highlighted.
bool pm::menuOpenSystem(Window* frame) {
    Window* bar = windowFromHandle(WinWindowFromID(frame->hwnd, FID_SYSMENU));
    if (!bar || !isVisible(bar)) return false;
    startTracking(bar, 0, true, false);
    return true;
}

bool pm::menuOpenByMnemonic(Window* frame, uint32_t ch) {
    Window* bar = windowFromHandle(WinWindowFromID(frame->hwnd, FID_MENU));
    if (!bar || !isVisible(bar) || (frame->style & WS_DISABLED)) return false;
    MenuData* d = data(bar);
    for (size_t i = 0; i < d->items.size(); ++i)
        if (selectable(d->items[i]) && mnemonicOf(d->items[i].text) == std::tolower((int)ch)) {
            startTracking(bar, (int)i, true, false);
            // An item without a pull-down is carried out right away, and choose leaves the menu
            // mode just started.
            if (!submenuOf(bar, (int)i)) choose(bar, (int)i);
            return true;
        }
    return false;
}

// Acts as if the item had been picked from the keyboard: on a bar it opens the pull-down or
// carries out the item, in a pull-down it posts the command. Returns false for an invalid index or
// an item that cannot be selected.
bool pm::menuActivateItem(HWND hwnd, int i) {
    Window* w = windowFromHandle(hwnd);
    MenuData* d = data(w);
    if (!d || i < 0 || i >= (int)d->items.size() || !selectable(d->items[i])) return false;
    if (isBar(w)) {
        startTracking(w, i, true, false);
        if (!submenuOf(w, i)) choose(w, i);
        return true;
    }
    // A pull-down's command goes where its bar's would: the bar is the pull-down's owner.
    Window* bar = windowFromHandle(w->owner);
    while (bar && !isBar(bar) && data(bar)) bar = windowFromHandle(bar->owner);
    // choose finds the window to notify through track.bar, so menu mode is started on the bar
    // first, with nothing highlighted or opened.
    if (bar && isBar(bar) && track.bar != bar->hwnd) startTracking(bar, -1, false, false);
    choose(w, i);
    return true;
}

// Returns true for a key the menu has used up, which the caller then does not deliver to any
// window.
bool pm::menuTrackKey(const InputEvent& ev) {
    Window* bar = windowFromHandle(track.bar);
    if (!bar) return false;
    track.mouse = false;
    MenuData* bd = data(bar);
    Window* popup = windowFromHandle(track.popup);
    MenuData* pd = data(popup);

    switch (ev.key) {
    case KeyEscape:
        // On an action bar the first Escape closes the pull-down and keeps the bar active, and the
        // next one leaves menu mode. A title button's menu is left at once.
        if (popup && (bar->style & MS_ACTIONBAR))
            closePopup();
        else
            menuEndTracking();
        return true;
    case KeyF10: menuEndTracking(); return true;
    case KeyLeft:
    case KeyRight: moveAcross(bar, ev.key == KeyRight ? 1 : -1); return true;
    case KeyUp:
    case KeyDown:
        if (popup) {
            int step = ev.key == KeyDown ? 1 : -1;
            // With nothing selected yet, Down starts at the first item and Up at the last;
            // otherwise the search starts one step from the selection and wraps.
            int from = pd->selected >= 0 ? pd->selected + step : (step > 0 ? 0 : (int)pd->items.size() - 1);
            setSelected(popup, firstSelectable(pd, from, step));
        } else if (bd->selected >= 0 && submenuOf(bar, bd->selected)) {
            openPopup(bar, bd->selected, true);
        }
        return true;
    case KeyReturn:
    case KeyKpEnter:
        // Enter carries out the item selected in the open pull-down. With none selected there, it
        // acts on the bar: it opens the selected item's pull-down, or carries out an item that has
        // none.
        if (popup && pd->selected >= 0)
            choose(popup, pd->selected);
        else if (bd->selected >= 0 && submenuOf(bar, bd->selected))
            openPopup(bar, bd->selected, true);
        else if (bd->selected >= 0)
            choose(bar, bd->selected);
        return true;
    case KeyChar: {
        int ch = std::tolower((int)ev.ch);
        // While a pull-down is open, letters are matched against its items and not those of the
        // bar.
        MenuData* in = popup ? pd : bd;
        Window* inw = popup ? popup : bar;
        for (size_t i = 0; i < in->items.size(); ++i)
            if (selectable(in->items[i]) && mnemonicOf(in->items[i].text) == ch) {
                if (popup || !submenuOf(bar, (int)i)) {
                    choose(inw, (int)i);
                } else {
                    setSelected(bar, (int)i);
                    openPopup(bar, (int)i, true);
                }
                return true;
            }
        return true;  // other characters do nothing while a menu is in use
    }
    default: return ev.key != KeyAlt;  // a lone Alt is decided when it is released
    }
}

// Returns true when the event is used up by the menu. sx and sy are screen coordinates, with y
// counted from the bottom.
bool pm::menuTrackMouse(const InputEvent& ev, LONG sx, LONG sy) {
    Window* bar = windowFromHandle(track.bar);
    if (!bar) return false;
    Window* popup = windowFromHandle(track.popup);
    Window* under = windowAtScreenPoint(sx, sy);
    auto local = [&](Window* w, LONG& x, LONG& y) {
        POINTL o = screenOrigin(w);
        x = sx - o.x;
        y = sy - o.y;
    };
    LONG x, y;
    // The second test matters when no pull-down is open and no window lies under the pointer: both
    // are then null and compare equal.
    if (under == popup && popup) {
        local(popup, x, y);
        int i = itemAt(popup, x, y);
        if (ev.type == InputEvent::MouseMove || ev.type == InputEvent::ButtonDown) {
            setSelected(popup, i >= 0 && selectable(data(popup)->items[i]) ? i : -1);
        } else if (ev.type == InputEvent::ButtonUp && i >= 0) {
            track.mouse = true;
            // Releasing the button picks the item, so pressing on the bar, dragging and letting go
            // works as well as two clicks. On a separator or a disabled item choose returns
            // without closing the menu.
            choose(popup, i);
        }
        return true;
    }
    if (under == bar) {
        local(bar, x, y);
        int i = itemAt(bar, x, y);
        MenuData* bd = data(bar);
        if (ev.type == InputEvent::ButtonDown) {
            track.mouse = true;
            if (i >= 0 && i == bd->selected && popup) {
                menuEndTracking();  // a second click on an open item closes it
            } else if (i >= 0) {
                setSelected(bar, i);
                if (submenuOf(bar, i)) openPopup(bar, i, false);
            }
        } else if (ev.type == InputEvent::MouseMove && popup && i >= 0 && i != bd->selected) {
            setSelected(bar, i);
            openPopup(bar, i, false);
        } else if (ev.type == InputEvent::ButtonUp && i >= 0 && i == bd->selected && !submenuOf(bar, i)) {
            choose(bar, i);
        }
        return true;
    }
    if (ev.type == InputEvent::ButtonDown) {
        // A click anywhere else leaves the menu and is not passed on.
        menuEndTracking();
        return true;
    }
    // With no pull-down open, movement is passed on to the window under the pointer; other mouse
    // events are held back.
    return ev.type != InputEvent::MouseMove || popup != nullptr;
}

// ---------------------------------------------------------------------------------------------
// The menu window procedure
// ---------------------------------------------------------------------------------------------
static MRESULT EXPENTRY MenuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = windowFromHandle(hwnd);
    MenuData* d = data(w);
    switch (msg) {
    case WM_CREATE: w->controlState = new MenuData; return 0;
    case WM_DESTROY:
        // Forgets menu mode if it ran in this window, so that track does not keep the handle of a
        // destroyed window.
        if (track.bar == hwnd || track.popup == hwnd) track = Tracking{};
        if (d)
            for (Item& it : d->items)
                if (it.mi.hwndSubMenu) WinDestroyWindow(it.mi.hwndSubMenu);
        // Looked up again because destroying the submenus can run other window procedures, so the
        // earlier pointer is not relied on.
        w = windowFromHandle(hwnd);
        if (w) {
            delete data(w);
            w->controlState = nullptr;
        }
        return 0;
    case WM_SIZE: layout(w); return 0;
    case WM_PAINT: paintMenu(w); return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
        // Not yet in menu mode: a click on an item starts it.
        int i = itemAt(w, (SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1));
        if (i < 0 || !isBar(w) || !selectable(d->items[i])) return MRFROMSHORT(TRUE);
        // A title button without a menu works like a push button: it is shown pressed now and acts
        // on release. Everything else on a bar enters menu mode at once.
        if (!submenuOf(w, i) && (w->style & MS_TITLEBUTTON)) {
            d->pressed = i;
            invalidateItem(w, i);
            // The capture brings the release here even if the pointer has left the button, so that
            // it does not stay drawn as pressed.
            WinSetCapture(HWND_DESKTOP, hwnd);
            return MRFROMSHORT(TRUE);
        }
        startTracking(w, i, true, true);
        return MRFROMSHORT(TRUE);
    }
    case WM_BUTTON1UP:
        if (d && d->pressed >= 0) {
            int i = itemAt(w, (SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1));
            int was = d->pressed;
            d->pressed = -1;
            invalidateItem(w, was);
            WinSetCapture(HWND_DESKTOP, 0);
            // Letting go anywhere but on the button that was pressed cancels the command.
            if (i == was) {
                const Item it = d->items[i];
                HWND owner = w->owner ? w->owner : WinQueryWindow(hwnd, QW_PARENT);
                ULONG cmd = (it.mi.afStyle & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND;
                WinPostMsg(owner, cmd, MPFROMSHORT(it.mi.id), MPFROM2SHORT(CMDSRC_MENU, TRUE));
            }
        }
        return MRFROMSHORT(TRUE);
    case WM_MOUSEMOVE: return MRFROMSHORT(TRUE);
    case MM_QUERYITEMCOUNT: return MRFROMSHORT(d ? d->items.size() : 0);
    case MM_ITEMIDFROMPOSITION: {
        size_t i = SHORT1FROMMP(mp1);
        return MRFROMSHORT(d && i < d->items.size() ? d->items[i].mi.id : (USHORT)MIT_ERROR);
    }
    case MM_INSERTITEM: {
        auto* mi = static_cast<PMENUITEM>(mp1);
        if (!mi || !d) return MRFROMSHORT(MIT_ERROR);
        Item it;
        it.mi = *mi;
        it.text = mp2 ? static_cast<PCSZ>(mp2) : "";
        // A negative position, or one beyond the end, appends the item. With 3 items, position 3
        // also adds it last, while 1 moves the second item back.
        size_t pos = (mi->iPosition < 0 || (size_t)mi->iPosition > d->items.size()) ? d->items.size()
                                                                                    : (size_t)mi->iPosition;
        d->items.insert(d->items.begin() + pos, it);
        // A pull-down is laid out when it opens or is asked where an item is, not at each item
        // added: building a menu would measure every item as many times as there are items.
        if (isBar(w)) layout(w);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMSHORT(pos);
    }
    case MM_DELETEITEM:
    case MM_REMOVEITEM: {
        if (!d) return MRFROMSHORT(0);
        for (size_t i = 0; i < d->items.size(); ++i)
            if (d->items[i].mi.id == SHORT1FROMMP(mp1)) {
                // MM_REMOVEITEM leaves the submenu window alive for the caller; MM_DELETEITEM
                // destroys it.
                if (msg == MM_DELETEITEM && d->items[i].mi.hwndSubMenu) WinDestroyWindow(d->items[i].mi.hwndSubMenu);
                d->items.erase(d->items.begin() + i);
                if (d->selected >= (int)d->items.size()) d->selected = -1;
                if (isBar(w)) layout(w);
                WinInvalidateRect(hwnd, nullptr, FALSE);
                return MRFROMSHORT(d->items.size());
            }
        return MRFROMSHORT(d->items.size());
    }
    case MM_QUERYITEM: {
        auto* out = static_cast<PMENUITEM>(mp2);
        if (!d || !out) return MRFROMSHORT(FALSE);
        for (Item& it : d->items) {
            if (it.mi.id == SHORT1FROMMP(mp1)) {
                *out = it.mi;
                return MRFROMSHORT(TRUE);
            }
            // If the second half of mp1 is set, each submenu is searched before going on to the
            // next item, and the message recurses through all levels.
            if (SHORT2FROMMP(mp1) && it.mi.hwndSubMenu && WinSendMsg(it.mi.hwndSubMenu, MM_QUERYITEM, mp1, mp2))
                return MRFROMSHORT(TRUE);
        }
        return MRFROMSHORT(FALSE);
    }
    case MM_QUERYITEMRECT: {
        auto* out = static_cast<PRECTL>(mp2);
        if (!d || !out) return MRFROMSHORT(FALSE);
        if (!isBar(w)) layout(w);  // a pull-down that has not been shown yet
        for (Item& it : d->items) {
            if (it.mi.id == SHORT1FROMMP(mp1)) {
                *out = it.rc;
                return MRFROMSHORT(TRUE);
            }
            if (SHORT2FROMMP(mp1) && it.mi.hwndSubMenu && WinSendMsg(it.mi.hwndSubMenu, msg, mp1, mp2))
                return MRFROMSHORT(TRUE);
        }
        return MRFROMSHORT(FALSE);
    }
    case MM_QUERYITEMTEXT: {
        char* buf = static_cast<char*>(mp2);
        SHORT cch = (SHORT)SHORT2FROMMP(mp1);
        if (!d) return 0;
        for (Item& it : d->items)
            if (it.mi.id == SHORT1FROMMP(mp1)) {
                // Without a buffer the answer is the full length, not counting the NUL. Otherwise
                // cch includes the NUL: "Open" with cch 3 gives "Op" and returns 2.
                if (!buf || cch <= 0) return MRFROMSHORT(it.text.size());
                size_t n = std::min<size_t>(it.text.size(), (size_t)cch - 1);
                std::memcpy(buf, it.text.data(), n);
                buf[n] = 0;
                return MRFROMSHORT(n);
            }
        return 0;
    }
    case MM_QUERYITEMATTR:
    case MM_SETITEMATTR: {
        if (!d) return 0;
        for (Item& it : d->items) {
            if (it.mi.id == SHORT1FROMMP(mp1)) {
                if (msg == MM_QUERYITEMATTR) return MRFROMSHORT(it.mi.afAttribute & SHORT1FROMMP(mp2));
                USHORT mask = SHORT1FROMMP(mp2), value = SHORT2FROMMP(mp2);
                const USHORT was = it.mi.afAttribute;
                // Only the bits in mask change: attributes 5 with mask 4 and value 0 become 1.
                it.mi.afAttribute = (USHORT)((it.mi.afAttribute & ~mask) | (value & mask));
                // Set as it was, it shows as it did.
                if (it.mi.afAttribute != was) WinInvalidateRect(hwnd, &it.rc, FALSE);
                return MRFROMSHORT(TRUE);
            }
            if (SHORT2FROMMP(mp1) && it.mi.hwndSubMenu)
                if (MRESULT r = WinSendMsg(it.mi.hwndSubMenu, msg, mp1, mp2))
                    return msg == MM_QUERYITEMATTR ? r : MRFROMSHORT(TRUE);
        }
        return 0;
    }
    case MM_STARTMENUMODE:
        // The first half of mp1 says whether the selected item's pull-down opens too.
        if (isBar(w)) startTracking(w, firstSelectable(d, 0, 1), SHORT1FROMMP(mp1) != 0, false);
        return MRFROMSHORT(TRUE);
    case MM_ENDMENUMODE: menuEndTracking(); return MRFROMSHORT(TRUE);
    case MM_QUERYSELITEMID: return MRFROMSHORT(d && d->selected >= 0 ? d->items[d->selected].mi.id : (USHORT)MIT_NONE);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

void pm::registerMenuClass() { WinRegisterClass(0, WC_MENU, MenuWndProc, 0, 0); }

HWND pm::menuCreateFromTemplate(HWND hwndParent, HWND hwndOwner, const MENUTEMPLATE* tmpl, ULONG style, USHORT id) {
    // A pull-down is a child of the desktop, so that the frame does not clip it, and is created
    // hidden until openPopup shows it.
    bool popup = !(style & (MS_ACTIONBAR | MS_TITLEBUTTON));
    HWND hwnd = WinCreateWindow(popup ? HWND_DESKTOP : hwndParent, WC_MENU, "", popup ? (style & ~WS_VISIBLE) : style,
                                0, 0, 0, 0, hwndOwner, HWND_TOP, id, nullptr, nullptr);
    if (!hwnd || !tmpl) return hwnd;
    for (ULONG i = 0; i < tmpl->cItems; ++i) {
        const MENUTEMPLATEITEM& t = tmpl->pItems[i];
        MENUITEM mi{};
        mi.iPosition = MIT_END;
        mi.afStyle = t.afStyle;
        mi.afAttribute = t.afAttribute;
        mi.id = t.id;
        if (t.pSubmenu) {
            mi.afStyle |= MIS_SUBMENU;
            // The new submenu is owned by this menu, the chain that menuActivateItem climbs to
            // find the bar. Style 0 makes it a pull-down at every depth.
            mi.hwndSubMenu = menuCreateFromTemplate(HWND_DESKTOP, hwnd, t.pSubmenu, 0, t.id);
        }
        // Passing the local mi is fine because the message is sent, not posted, and the handler
        // copies both the structure and the text.
        WinSendMsg(hwnd, MM_INSERTITEM, &mi, const_cast<PSZ>(t.pszText ? t.pszText : ""));
    }
    return hwnd;
}

HWND WinLoadMenu(HWND hwndFrame, HMODULE, ULONG idMenu) {
    const MENUTEMPLATE* tmpl = static_cast<const MENUTEMPLATE*>(findResource(RT_MENU, idMenu));
    if (!tmpl) return 0;
    // The frame is parent and owner, so the bar's commands are posted to it. The id FID_MENU is
    // how the keyboard functions find the bar.
    return menuCreateFromTemplate(hwndFrame, hwndFrame, tmpl, MS_ACTIONBAR | WS_VISIBLE, FID_MENU);
}
