// spinbutton.cpp - the spin button: a one-line field that holds a value within limits, with an
// up and a down arrow beside it that step the value.
//
// How it behaves where users' expectations leave room:
// - The limits are 0 to 100 until SPBM_SETLIMITS. Nothing lets the value leave the limits: a
//   value set outside them is clamped, and new limits clamp the value. Limits with the upper
//   below the lower are refused.
// - Until a value is set the field shows the window's own text (a dialog template's text); the
//   value meanwhile is the lower limit.
// - Spinning up from the upper limit wraps to the lower one and down from the lower to the upper;
//   a longer step that would pass a limit stops at it, so Page Up goes to the top first and only
//   the next Page Up wraps.
// - There are no timers, so holding an arrow spins once. SPBS_FASTSPIN multiplies the step of a
//   key press whose repeat count is above 1 by kFastSpinFactor; that is all it does.
// - Typed text that is not a valid value stays shown until the field loses the focus or is asked
//   for its value; then it becomes the value when it is a number within the limits, or else the
//   last valid value is shown again.
// - The owner hears SPBN_CHANGE whenever the value or the shown text changes, whatever changed it
//   (typing, spinning, SPBM_SETCURRENTVALUE); a spin by key or arrow is reported with
//   SPBN_UPARROW or SPBN_DOWNARROW first even when the value cannot move.
// - Every spin button is its own master with its own arrows; SPBM_SETMASTER changes nothing.
// - SPBM_SETARRAY turns the value into an index into the strings given (limits 0 to count - 1);
//   an empty array returns the control to numbers with the default limits.
// - The field keeps no partial selection: just focused, the whole text is selected and typing
//   replaces it; otherwise there is only the caret.
#include "controls/spinbutton.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "gpi/ps.h"
#include "base/utf8.h"
#include "window.h"

using namespace pm;

namespace {

constexpr LONG kDefaultLower = 0, kDefaultUpper = 100;
constexpr LONG kPageStep = 10;
constexpr LONG kFastSpinFactor = 4;
constexpr LONG kBorder = 1;      // the sunken edge of the field
constexpr LONG kTextMargin = 2;  // between the edge and the text
constexpr uint32_t kField = look::kWindow;

enum class Arrow { None, Up, Down };
enum class Update { IfValid, Always, Never };

struct SpinButtonData {
    LONG lower = kDefaultLower, upper = kDefaultUpper;
    LONG value = kDefaultLower;
    std::vector<std::string> items;  // SPBM_SETARRAY: the value is an index into them
    int textLimit = 0;               // SPBM_SETTEXTLIMIT; 0: as wide as the widest limit
    bool valueSet = false;           // false while the window's own text is still shown
    bool edited = false;             // the text was typed (or set) and is not the value's yet
    size_t caret = 0;                // byte offset into the window text
    bool allSelected = false;        // just focused: typing replaces the whole text
    Arrow pressed = Arrow::None;     // the arrow the mouse button holds down
    bool keySpinning = false;        // an arrow key went down; its release ends the spin
};

SpinButtonData* data(Window* w) { return w ? static_cast<SpinButtonData*>(w->controlState) : nullptr; }

bool hasFocus(const Window* w) { return WinQueryFocus(HWND_DESKTOP) == w->hwnd; }

void invalidate(Window* w) { WinInvalidateRect(w->hwnd, nullptr, FALSE); }

// ---------------------------------------------------------------------------------------------
// Text: UTF-8, so the caret moves and the limit counts by characters, not bytes
// ---------------------------------------------------------------------------------------------
bool continuationByte(char c) { return ((unsigned char)c & 0xC0) == 0x80; }

size_t nextChar(const std::string& s, size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && continuationByte(s[i])) ++i;
    return i;
}

size_t prevChar(const std::string& s, size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && continuationByte(s[i])) --i;
    return i;
}

int charCount(const std::string& s) {
    int n = 0;
    for (char c : s)
        if (!continuationByte(c)) ++n;
    return n;
}

std::string utf8(USHORT cp) {
    std::string s;
    utf8Append(s, cp);
    return s;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Values and their text
// ---------------------------------------------------------------------------------------------
bool numeric(const SpinButtonData* d) { return d->items.empty(); }

std::string digitsOf(LONG v) { return std::to_string(v < 0 ? -(long long)v : (long long)v); }

std::string formatValue(const Window* w, const SpinButtonData* d, LONG v) {
    if (!numeric(d)) return d->items[(size_t)v];
    std::string digits = digitsOf(v);
    if (w->style & SPBS_PADWITHZEROS) {
        const size_t width = digitsOf(d->upper).size();
        if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    }
    return v < 0 ? "-" + digits : digits;
}

// A number is an optional minus and up to 18 digits, nothing else; in an array, one of its
// strings. True when the text is one.
bool parseText(const SpinButtonData* d, const std::string& text, long long* out) {
    if (!numeric(d)) {
        for (size_t i = 0; i < d->items.size(); ++i)
            if (sameIgnoringCase(d->items[i], text)) {
                *out = (long long)i;
                return true;
            }
        return false;
    }
    size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
    const size_t digits = text.size() - i;
    if (digits == 0 || digits > 18) return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    *out = text[0] == '-' ? -v : v;
    return true;
}

int textLimitOf(const Window* w, const SpinButtonData* d) {
    if (d->textLimit > 0) return d->textLimit;
    int widest = 1;
    if (numeric(d)) {
        widest = std::max(charCount(formatValue(w, d, d->lower)), charCount(formatValue(w, d, d->upper)));
    } else {
        for (const std::string& item : d->items) widest = std::max(widest, charCount(item));
    }
    return widest;
}

// Shows the value as text; whatever was typed is gone.
void showValue(Window* w, SpinButtonData* d) {
    w->text = formatValue(w, d, d->value);
    d->valueSet = true;
    d->edited = false;
    d->caret = w->text.size();
    invalidate(w);
}

// Takes typed text over as the update mode says; true when the text was a valid value.
bool takeOverText(Window* w, SpinButtonData* d, Update mode) {
    if (!d->edited) return true;
    long long typed = 0;
    const bool number = parseText(d, w->text, &typed);
    const bool valid = number && typed >= d->lower && typed <= d->upper;
    if (mode == Update::Never) return valid;
    if (valid || (number && mode == Update::Always)) d->value = (LONG)std::clamp<long long>(typed, d->lower, d->upper);
    showValue(w, d);
    return valid;
}

// From a limit a spin wraps to the other one; otherwise it stops at the limit it would pass.
LONG spunValue(LONG value, LONG lower, LONG upper, long long steps) {
    if (steps > 0) return value >= upper ? lower : (LONG)std::min<long long>(upper, (long long)value + steps);
    if (steps < 0) return value <= lower ? upper : (LONG)std::max<long long>(lower, (long long)value + steps);
    return value;
}

// What the owner is told about: a change of the value or of the text shown.
struct Shown {
    LONG value;
    std::string text;
    bool differs(const Window* w, const SpinButtonData* d) const { return value != d->value || text != w->text; }
};

Shown shownNow(const Window* w, const SpinButtonData* d) { return Shown{d->value, w->text}; }

// Tells the owner; false when the control did not survive the owner's answer.
bool notifyOwner(HWND hwnd, USHORT code) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return false;
    if (w->owner) WinSendMsg(w->owner, WM_CONTROL, MPFROM2SHORT(w->id, code), MPFROMHWND(hwnd));
    return data(windowFromHandle(hwnd)) != nullptr;
}

bool notifyIfChanged(HWND hwnd, const Shown& before) {
    Window* w = windowFromHandle(hwnd);
    SpinButtonData* d = data(w);
    if (!d || !before.differs(w, d)) return d != nullptr;
    return notifyOwner(hwnd, SPBN_CHANGE);
}

void setValue(HWND hwnd, LONG v) {
    Window* w = windowFromHandle(hwnd);
    SpinButtonData* d = data(w);
    const Shown before = shownNow(w, d);
    d->value = std::clamp(v, d->lower, d->upper);
    showValue(w, d);
    notifyIfChanged(hwnd, before);
}

BOOL setLimits(HWND hwnd, LONG upper, LONG lower) {
    Window* w = windowFromHandle(hwnd);
    SpinButtonData* d = data(w);
    if (!numeric(d) || lower > upper) return FALSE;
    const Shown before = shownNow(w, d);
    d->lower = lower;
    d->upper = upper;
    d->value = d->valueSet ? std::clamp(d->value, lower, upper) : lower;
    // The padding follows the upper limit, so the shown value may change its width.
    if (d->valueSet && !d->edited) showValue(w, d);
    notifyIfChanged(hwnd, before);
    return TRUE;
}

BOOL setArray(HWND hwnd, const char* const* strings, USHORT count) {
    Window* w = windowFromHandle(hwnd);
    SpinButtonData* d = data(w);
    const Shown before = shownNow(w, d);
    d->items.clear();
    for (USHORT i = 0; strings && i < count; ++i) d->items.push_back(strings[i] ? strings[i] : "");
    d->lower = numeric(d) ? kDefaultLower : 0;
    d->upper = numeric(d) ? kDefaultUpper : (LONG)d->items.size() - 1;
    d->value = d->lower;
    showValue(w, d);
    notifyIfChanged(hwnd, before);
    return TRUE;
}

// The user's spins: typed text is taken over first, so that the spin starts from what was typed.
void spin(HWND hwnd, long long steps) {
    Window* w = windowFromHandle(hwnd);
    SpinButtonData* d = data(w);
    const Shown before = shownNow(w, d);
    takeOverText(w, d, Update::IfValid);
    d->value = spunValue(d->value, d->lower, d->upper, steps);
    showValue(w, d);
    if (!notifyOwner(hwnd, steps > 0 ? SPBN_UPARROW : SPBN_DOWNARROW)) return;
    notifyIfChanged(hwnd, before);
}

MRESULT queryValue(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    Window* w = windowFromHandle(hwnd);
    SpinButtonData* d = data(w);
    const USHORT cchBuffer = SHORT1FROMMP(mp2), how = SHORT2FROMMP(mp2);
    const Update mode = how == SPBQ_ALWAYSUPDATE  ? Update::Always
                        : how == SPBQ_DONOTUPDATE ? Update::Never
                                                  : Update::IfValid;
    const Shown before = shownNow(w, d);
    const bool valid = takeOverText(w, d, mode);
    if (mp1 && cchBuffer > 0) {
        const size_t n = std::min<size_t>(w->text.size(), cchBuffer - 1);
        std::memcpy(mp1, w->text.data(), n);
        static_cast<char*>(mp1)[n] = 0;
    } else if (mp1) {
        *static_cast<LONG*>(mp1) = d->value;
    }
    notifyIfChanged(hwnd, before);
    return MRFROMSHORT(valid ? TRUE : FALSE);
}

// ---------------------------------------------------------------------------------------------
// Layout and painting
// ---------------------------------------------------------------------------------------------

// Where the text goes: the area inside the edge, the x of its first character (scrolled so that
// the caret stays in sight when the text is wider than the field) and its baseline.
struct TextPlacement {
    const Font* font;
    RECTL inside;
    LONG x;
    LONG baseline;
};

TextPlacement placeText(const Window* w, const SpinButtonData* d) {
    const SpinButtonLayout l = spinButtonLayout(w->cx, w->cy);
    const LONG edge = (w->style & SPBS_NOBORDER) ? 0 : scaled(kBorder);
    TextPlacement p;
    p.font = windowFont(w);
    p.inside = RECTL{l.field.xLeft + edge, l.field.yBottom + edge, l.field.xRight - edge, l.field.yTop - edge};
    const LONG left = p.inside.xLeft + scaled(kTextMargin), right = p.inside.xRight - scaled(kTextMargin);
    const LONG room = right - left;
    const LONG width = fontTextWidth(p.font, w->text.c_str(), (int)w->text.size());
    if (width > room) {
        const LONG caretX = fontTextWidth(p.font, w->text.c_str(), (int)d->caret);
        p.x = left - std::max<LONG>(0, caretX - room);
    } else {
        switch (w->style & SPBS_JUSTCENTER) {
        case SPBS_JUSTRIGHT: p.x = right - width; break;
        case SPBS_JUSTCENTER: p.x = left + (room - width) / 2; break;
        default: p.x = left; break;
        }
    }
    const FontInfo& fi = fontInfo(p.font);
    const LONG height = p.inside.yTop - p.inside.yBottom;
    p.baseline = p.inside.yBottom + (height - (fi.ascent + fi.descent)) / 2 + fi.descent;
    return p;
}

// The character boundary nearest to window x.
size_t caretAt(const Window* w, const SpinButtonData* d, LONG x) {
    const TextPlacement p = placeText(w, d);
    const std::string& t = w->text;
    size_t best = 0;
    LONG bestDistance = -1;
    for (size_t i = 0;; i = nextChar(t, i)) {
        const LONG distance = std::abs(x - (p.x + fontTextWidth(p.font, t.c_str(), (int)i)));
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
        if (i >= t.size()) break;
    }
    return best;
}

// The arrows are as large as the half-height buttons let them be, clear of their edges.
void drawArrowButton(PresentationSpace* ps, const RECTL& r, bool up, bool pressed, bool enabled) {
    look::drawRaisedFace(ps, r, 1, pressed);
    const LONG width = r.xRight - r.xLeft, height = r.yTop - r.yBottom;
    const LONG rows = std::max<LONG>(1, std::min((height - 2 - 1) / 2, (width - 2) / 3));
    look::drawArrow(ps, r, up ? look::Direction::Up : look::Direction::Down, rows, enabled, pressed);
}

void paintSpinButton(Window* w, SpinButtonData* d) {
    HPS hps = WinBeginPaint(w->hwnd, 0, nullptr);
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps) return;
    const SpinButtonLayout l = spinButtonLayout(w->cx, w->cy);
    const bool enabled = isEnabled(w);
    const bool focused = hasFocus(w);

    psFillRect(ps, l.field, kField);
    if (!(w->style & SPBS_NOBORDER)) look::drawEdge(ps, l.field, scaled(kBorder), true);

    uint32_t textColour = look::kWindowText;
    if (!enabled)
        textColour = look::kDisabledText;
    else
        presParamColor(w, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, &textColour);

    // Text stays inside the field, off the edge and the arrows.
    const TextPlacement p = placeText(w, d);
    const Region saved = ps->clip;
    ps->clip.intersect(rectOffset(p.inside, ps->orgX, ps->orgY));
    const std::string& t = w->text;
    const LONG width = fontTextWidth(p.font, t.c_str(), (int)t.size());
    if (focused && d->allSelected && !t.empty()) {
        psFillRect(ps, RECTL{p.x, p.inside.yBottom, p.x + width, p.inside.yTop}, look::kMenuHilite);
        psText(ps, p.font, p.x, p.baseline, t.c_str(), (int)t.size(), look::kMenuHiliteText);
    } else {
        psText(ps, p.font, p.x, p.baseline, t.c_str(), (int)t.size(), textColour);
        if (focused) {
            const LONG caretX = p.x + fontTextWidth(p.font, t.c_str(), (int)d->caret);
            psVLine(ps, caretX, p.inside.yBottom + 1, p.inside.yTop - 2, textColour);
        }
    }
    ps->clip = saved;

    drawArrowButton(ps, l.up, true, d->pressed == Arrow::Up, enabled);
    drawArrowButton(ps, l.down, false, d->pressed == Arrow::Down, enabled);
    WinEndPaint(hps);
}

// ---------------------------------------------------------------------------------------------
// Keyboard
// ---------------------------------------------------------------------------------------------
void typeCharacter(HWND hwnd, USHORT ch) {
    Window* w = windowFromHandle(hwnd);
    SpinButtonData* d = data(w);
    if (w->style & SPBS_READONLY) return;
    std::string& t = w->text;
    const size_t at = d->allSelected ? 0 : d->caret;
    const std::string after = d->allSelected ? std::string() : t.substr(d->caret);
    if ((w->style & SPBS_NUMERICONLY) && numeric(d)) {
        const bool digit = ch >= '0' && ch <= '9';
        const bool minus = ch == '-' && d->lower < 0 && at == 0 && (after.empty() || after[0] != '-');
        if (!digit && !minus) return;
    }
    const std::string typed = utf8(ch);
    const std::string next = (d->allSelected ? std::string() : t.substr(0, at)) + typed + after;
    if (charCount(next) > textLimitOf(w, d)) return;
    const Shown before = shownNow(w, d);
    t = next;
    d->caret = at + typed.size();
    d->allSelected = false;
    d->edited = true;
    invalidate(w);
    notifyIfChanged(hwnd, before);
}

void editKey(HWND hwnd, USHORT vk) {
    Window* w = windowFromHandle(hwnd);
    SpinButtonData* d = data(w);
    std::string& t = w->text;
    const Shown before = shownNow(w, d);
    const bool deleting = vk == VK_BACKSPACE || vk == VK_DELETE;
    if (deleting && (w->style & SPBS_READONLY)) return;
    if (d->allSelected && deleting) {
        t.clear();
        d->caret = 0;
    } else if (vk == VK_BACKSPACE && d->caret > 0) {
        const size_t from = prevChar(t, d->caret);
        t.erase(from, d->caret - from);
        d->caret = from;
    } else if (vk == VK_DELETE && d->caret < t.size()) {
        t.erase(d->caret, nextChar(t, d->caret) - d->caret);
    } else if (vk == VK_LEFT) {
        d->caret = d->allSelected ? 0 : prevChar(t, d->caret);
    } else if (vk == VK_RIGHT) {
        d->caret = d->allSelected ? t.size() : nextChar(t, d->caret);
    } else if (vk == VK_HOME) {
        d->caret = 0;
    } else if (vk == VK_END) {
        d->caret = t.size();
    }
    d->allSelected = false;
    if (t != before.text) d->edited = true;
    invalidate(w);
    notifyIfChanged(hwnd, before);
}

void spinKey(HWND hwnd, USHORT vk, int repeat) {
    Window* w = windowFromHandle(hwnd);
    SpinButtonData* d = data(w);
    const bool page = vk == VK_PAGEUP || vk == VK_PAGEDOWN;
    long long steps = (long long)(page ? kPageStep : 1) * repeat;
    if (!page && repeat > 1 && (w->style & SPBS_FASTSPIN)) steps *= kFastSpinFactor;
    d->keySpinning = true;
    spin(hwnd, (vk == VK_UP || vk == VK_PAGEUP) ? steps : -steps);
}

void endKeySpin(HWND hwnd) {
    SpinButtonData* d = data(windowFromHandle(hwnd));
    if (!d->keySpinning) return;
    d->keySpinning = false;
    notifyOwner(hwnd, SPBN_ENDSPIN);
}

// False for the keys the control leaves to its owner (the dialog's keys).
bool handleKey(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    const USHORT flags = SHORT1FROMMP(mp1);
    const int repeat = std::max(1, (int)CHAR3FROMMP(mp1));
    const USHORT ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
    const bool keyUp = (flags & KC_KEYUP) != 0;
    if (flags & KC_VIRTUALKEY) {
        switch (vk) {
        case VK_UP:
        case VK_DOWN:
        case VK_PAGEUP:
        case VK_PAGEDOWN:
            if (keyUp)
                endKeySpin(hwnd);
            else
                spinKey(hwnd, vk, repeat);
            return true;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_HOME:
        case VK_END:
        case VK_BACKSPACE:
        case VK_DELETE:
            if (!keyUp) editKey(hwnd, vk);
            return true;
        case VK_TAB:
        case VK_BACKTAB:
        case VK_NEWLINE:
        case VK_ENTER:
        case VK_ESC: return false;  // they come with characters, but they are the dialog's
        default: break;
        }
    }
    // Printable characters are the field's, refused or not; with Alt or Ctrl they are commands.
    if ((flags & KC_CHAR) && !(flags & (KC_CTRL | KC_ALT)) && ch >= 0x20 && ch != 0x7F) {
        if (!keyUp) typeCharacter(hwnd, ch);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Mouse and focus
// ---------------------------------------------------------------------------------------------
bool inside(const RECTL& r, LONG x, LONG y) { return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop; }

void releaseCapture(HWND hwnd) {
    if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
}

void buttonDown(HWND hwnd, MPARAM point) {
    Window* w = windowFromHandle(hwnd);
    if (!isEnabled(w) || data(w)->pressed != Arrow::None) return;
    if (!hasFocus(w)) {
        WinSetFocus(HWND_DESKTOP, hwnd);
        w = windowFromHandle(hwnd);
        if (!data(w)) return;
    }
    SpinButtonData* d = data(w);
    const LONG x = (SHORT)SHORT1FROMMP(point), y = (SHORT)SHORT2FROMMP(point);
    const SpinButtonLayout l = spinButtonLayout(w->cx, w->cy);
    if (inside(l.up, x, y) || inside(l.down, x, y)) {
        d->pressed = inside(l.up, x, y) ? Arrow::Up : Arrow::Down;
        // Captured, so that the release ends the spin wherever the pointer went meanwhile.
        WinSetCapture(HWND_DESKTOP, hwnd);
        spin(hwnd, d->pressed == Arrow::Up ? 1 : -1);
    } else if (inside(l.field, x, y)) {
        d->caret = caretAt(w, d, x);
        d->allSelected = false;
        invalidate(w);
    }
}

void buttonUp(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    SpinButtonData* d = data(w);
    if (d->pressed == Arrow::None) return;
    d->pressed = Arrow::None;
    releaseCapture(hwnd);
    invalidate(w);
    notifyOwner(hwnd, SPBN_ENDSPIN);
}

void cancelPress(Window* w, SpinButtonData* d) {
    if (d->pressed == Arrow::None) return;
    d->pressed = Arrow::None;
    releaseCapture(w->hwnd);
    invalidate(w);
}

void focusChanged(HWND hwnd, bool gaining) {
    Window* w = windowFromHandle(hwnd);
    SpinButtonData* d = data(w);
    invalidate(w);
    if (gaining) {
        d->allSelected = true;
        d->caret = w->text.size();
        notifyOwner(hwnd, SPBN_SETFOCUS);
        return;
    }
    cancelPress(w, d);
    d->keySpinning = false;
    d->allSelected = false;
    const Shown before = shownNow(w, d);
    takeOverText(w, d, Update::IfValid);
    if (!notifyIfChanged(hwnd, before)) return;
    notifyOwner(hwnd, SPBN_KILLFOCUS);
}

// ---------------------------------------------------------------------------------------------
// Window text
// ---------------------------------------------------------------------------------------------
MRESULT queryWindowParams(Window* w, PWNDPARAMS wp) {
    if (!wp) return 0;
    if (wp->fsStatus & WPM_TEXT) {
        const ULONG n = std::min<ULONG>(wp->cchText, (ULONG)w->text.size());
        if (wp->pszText) std::memcpy(wp->pszText, w->text.data(), n);
        wp->cchText = n;
    } else if (wp->fsStatus & WPM_CCHTEXT) {
        wp->cchText = (ULONG)w->text.size();
    }
    return MRFROMSHORT(TRUE);
}

// Text set from outside counts as typed: a valid value is taken over at once, anything else
// stays shown until the value is next asked for.
MRESULT setWindowParams(HWND hwnd, PWNDPARAMS wp) {
    Window* w = windowFromHandle(hwnd);
    SpinButtonData* d = data(w);
    if (!wp || !(wp->fsStatus & WPM_TEXT)) return 0;
    const Shown before = shownNow(w, d);
    w->text.assign(wp->pszText ? wp->pszText : "", wp->pszText ? wp->cchText : 0);
    d->caret = w->text.size();
    d->edited = true;
    long long v = 0;
    if (parseText(d, w->text, &v) && v >= d->lower && v <= d->upper) takeOverText(w, d, Update::IfValid);
    invalidate(w);
    notifyIfChanged(hwnd, before);
    return MRFROMSHORT(TRUE);
}

MRESULT EXPENTRY SpinButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = windowFromHandle(hwnd);
    SpinButtonData* d = data(w);
    if (!d && msg != WM_CREATE) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_CREATE:
        w->controlState = d = new SpinButtonData;
        d->caret = w->text.size();
        return 0;
    case WM_DESTROY:
        releaseCapture(hwnd);
        delete d;
        w->controlState = nullptr;
        return 0;
    case WM_PAINT: paintSpinButton(w, d); return 0;
    case WM_SIZE:
    case WM_PRESPARAMCHANGED: invalidate(w); return 0;
    case WM_ENABLE:
        if (w->style & WS_DISABLED) cancelPress(w, d);
        invalidate(w);
        return 0;

    case SPBM_SETLIMITS:
    case SPBM_OVERRIDESETLIMITS: return MRFROMSHORT(setLimits(hwnd, (LONG)LONGFROMMP(mp1), (LONG)LONGFROMMP(mp2)));
    case SPBM_QUERYLIMITS:
        if (mp1) *static_cast<LONG*>(mp1) = d->upper;
        if (mp2) *static_cast<LONG*>(mp2) = d->lower;
        return MRFROMSHORT(TRUE);
    case SPBM_SETCURRENTVALUE: setValue(hwnd, (LONG)LONGFROMMP(mp1)); return MRFROMSHORT(TRUE);
    case SPBM_QUERYVALUE: return queryValue(hwnd, mp1, mp2);
    case SPBM_SPINUP:
    case SPBM_SPINDOWN: {
        const LONG steps = (LONG)LONGFROMMP(mp1);
        if (steps <= 0) return MRFROMSHORT(FALSE);
        const Shown before = shownNow(w, d);
        takeOverText(w, d, Update::IfValid);
        d->value = spunValue(d->value, d->lower, d->upper, msg == SPBM_SPINUP ? steps : -(long long)steps);
        showValue(w, d);
        notifyIfChanged(hwnd, before);
        return MRFROMSHORT(TRUE);
    }
    case SPBM_SETTEXTLIMIT: d->textLimit = SHORT1FROMMP(mp1); return MRFROMSHORT(TRUE);
    case SPBM_SETARRAY: return MRFROMSHORT(setArray(hwnd, static_cast<const char* const*>(mp1), SHORT1FROMMP(mp2)));
    case SPBM_SETMASTER: return MRFROMSHORT(TRUE);
    case EM_SETSEL: {
        // The dialog selects the text of a field it tabs into. The field keeps no partial
        // selection: an empty range places the caret, any other selects the whole text.
        const USHORT first = SHORT1FROMMP(mp1), last = SHORT2FROMMP(mp1);
        d->allSelected = first != last;
        if (first == last) {
            d->caret = 0;
            for (USHORT i = 0; i < first && d->caret < w->text.size(); ++i) d->caret = nextChar(w->text, d->caret);
        }
        invalidate(w);
        return MRFROMSHORT(TRUE);
    }

    case WM_SETFOCUS: focusChanged(hwnd, SHORT1FROMMP(mp2) != 0); return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: buttonDown(hwnd, mp1); return MRFROMSHORT(TRUE);
    case WM_BUTTON1UP: buttonUp(hwnd); return MRFROMSHORT(TRUE);
    case WM_CHAR:
        if (handleKey(hwnd, mp1, mp2)) return MRFROMSHORT(TRUE);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_MOUSEWHEEL:
        // A step a notch, up when rolled away, as the arrows step it.
        if ((SHORT2FROMMP(mp2) & WHEEL_HORIZONTAL) || (w->style & WS_DISABLED))
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        if ((SHORT)SHORT1FROMMP(mp2) != 0) spin(hwnd, (SHORT)SHORT1FROMMP(mp2));
        return MRFROMSHORT(TRUE);

    case WM_QUERYDLGCODE: return MRFROMLONG(DLGC_SPINBUTTON | DLGC_ENTRYFIELD);
    case WM_MATCHMNEMONIC: return MRFROMSHORT(FALSE);
    case WM_QUERYWINDOWPARAMS: return queryWindowParams(w, static_cast<PWNDPARAMS>(mp1));
    case WM_SETWINDOWPARAMS: return setWindowParams(hwnd, static_cast<PWNDPARAMS>(mp1));
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

// The arrows are a column about as wide as the field is high, narrower than 15 pixels so that
// the value keeps its room; a very narrow control gives them at most half its width.
SpinButtonLayout pm::spinButtonLayout(LONG cx, LONG cy) {
    cx = std::max<LONG>(0, cx);
    cy = std::max<LONG>(0, cy);
    const LONG arrows = std::min(std::clamp<LONG>(cy - 4, 12, 14), cx / 2);
    const LONG split = cy / 2;  // the up arrow gets the odd row
    SpinButtonLayout l;
    l.field = RECTL{0, 0, cx - arrows, cy};
    l.up = RECTL{cx - arrows, split, cx, cy};
    l.down = RECTL{cx - arrows, 0, cx, split};
    return l;
}

void pm::registerSpinButtonClass() { WinRegisterClass(0, WC_SPINBUTTON, SpinButtonWndProc, 0, 0); }
