// entryfield.cpp - the one-line entry field: a sunken box of editable text with a caret, a
// selection, the clipboard keys and a text limit, telling its owner of every change.
//
// Positions (the caret, the selection's anchor, the first character shown) count characters,
// not bytes, and the text is kept decoded, so that no edit can split a multi-byte character.
//
// Where users of such fields could expect either of two behaviours, this field:
// - takes its colours from its own presentation parameters only, never inherited: dialogs often
//   give their face a colour that must not reach the white writing surface;
// - is drawn disabled only when it is disabled itself, so that a dialog disabled behind a modal
//   one keeps its fields readable;
// - always scrolls to keep the caret in view, with or without ES_AUTOSCROLL: text that runs on
//   out of sight while it is typed helps nobody;
// - starts EM_QUERYCHANGED afresh when the program sets the text: the program knows what it
//   set, and asks about what happened since;
// - shows an unreadable (password) field's text as one asterisk a character and never gives it
//   to the clipboard; a double click there selects everything, as its words are hidden;
// - cuts text set by the program to the limit, as it refuses typing past it.
//
// A hint (EM_SETHINT) is only painted: it shows in grey while the text is empty and is never
// part of the text, so nothing that reads or edits the text sees it.
#include <algorithm>
#include <cctype>
#include <cstdint>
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

constexpr USHORT kToEnd = 0xFFFF;  // EM_SETSEL's "the end of the text"

// With ES_MARGIN a two-line sunken border and a little space before the text; without it a
// single line and a pixel of space.
constexpr LONG kSunkenBorder = 2, kMarginSpace = 2;
constexpr LONG kThinBorder = 1, kThinSpace = 1;

struct EntryFieldData {
    std::u32string text;
    std::string hint;  // UTF-8, painted while the text is empty
    int limit = ENTRYFIELD_DEFAULT_LIMIT;
    int anchor = 0, cursor = 0;  // the selection runs between them; the caret stands at cursor
    int firstChar = 0;           // the first character shown when the text is wider than the field
    bool insertMode = true;
    bool changed = false;  // since the last EM_QUERYCHANGED or the text the program set
    bool focused = false;
    bool dragging = false;      // button 1 went down in the field and the mouse is captured
    bool focusByClick = false;  // the focus comes with a click, which places the caret itself
};

EntryFieldData* data(Window* w) { return w ? static_cast<EntryFieldData*>(w->controlState) : nullptr; }

int length(const EntryFieldData* d) { return (int)d->text.size(); }
int selectionStart(const EntryFieldData* d) { return std::min(d->anchor, d->cursor); }
int selectionEnd(const EntryFieldData* d) { return std::max(d->anchor, d->cursor); }
bool hasSelection(const EntryFieldData* d) { return d->anchor != d->cursor; }
bool readOnly(const Window* w) { return (w->style & ES_READONLY) != 0; }
bool unreadable(const Window* w) { return (w->style & ES_UNREADABLE) != 0; }

// ---------------------------------------------------------------------------------------------
// UTF-8
// ---------------------------------------------------------------------------------------------
std::u32string decode(const char* s, size_t bytes) {
    std::u32string out;
    for (const char *p = s, *end = s + bytes; p < end;) out.push_back(utf8Next(p, end));
    return out;
}

std::string encode(const std::u32string& s, size_t from = 0, size_t to = std::u32string::npos) {
    std::string out;
    to = std::min(to, s.size());
    for (size_t i = from; i < to; ++i) utf8Append(out, s[i]);
    return out;
}

// The first line of the clipboard without its control characters: what a one-line field can take.
std::u32string pasteableText(const std::string& clipboard) {
    std::u32string out;
    for (char32_t c : decode(clipboard.data(), clipboard.size())) {
        if (c == U'\n' || c == U'\r') break;
        if (c >= 0x20 && c != 0x7F) out.push_back(c);
    }
    return out;
}

bool isWordChar(char32_t c) { return c >= 0x80 || c == U'_' || std::isalnum((int)c); }
bool isSpace(char32_t c) { return c == U' ' || c == 0xA0 || c == 0x3000; }

int wordLeft(const EntryFieldData* d, int i) {
    while (i > 0 && isSpace(d->text[i - 1])) --i;
    while (i > 0 && !isSpace(d->text[i - 1])) --i;
    return i;
}

int wordRight(const EntryFieldData* d, int i) {
    const int n = length(d);
    while (i < n && !isSpace(d->text[i])) ++i;
    while (i < n && isSpace(d->text[i])) ++i;
    return i;
}

// ---------------------------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------------------------

// Where text may be drawn: inside the border and, across, inside the space beside it. Up and
// down only the border counts, so that a field no taller than its font still shows whole letters.
RECTL textArea(const Window* w) {
    const bool margin = (w->style & ES_MARGIN) != 0;
    const LONG border = margin ? scaled(kSunkenBorder) : scaled(kThinBorder);
    const LONG side = border + (margin ? scaled(kMarginSpace) : scaled(kThinSpace));
    return RECTL{side, border, std::max(side, w->cx - side), std::max(border, w->cy - border)};
}

// The pixels that the caret may use: one after the last character is needed for it.
LONG roomForText(const RECTL& area) { return std::max<LONG>(0, area.xRight - area.xLeft - 1); }

std::u32string shownText(const Window* w, const EntryFieldData* d) {
    return unreadable(w) ? std::u32string(d->text.size(), U'*') : d->text;
}

// The x of every character boundary from the start of the text: n + 1 values, the first 0.
std::vector<LONG> boundaries(const Window* w, const EntryFieldData* d) {
    const Font* font = windowFont(w);
    const std::u32string shown = shownText(w, d);
    std::vector<LONG> xs(shown.size() + 1, 0);
    std::string one;
    for (size_t i = 0; i < shown.size(); ++i) {
        one.clear();
        utf8Append(one, shown[i]);
        xs[i + 1] = xs[i] + fontTextWidth(font, one.data(), (int)one.size());
    }
    return xs;
}

// Where a run of the given width starts when it is aligned as the style says; a run too wide
// for the field starts at the left edge.
LONG alignedStart(const Window* w, LONG width) {
    const RECTL area = textArea(w);
    const LONG room = roomForText(area);
    if (width > room) return area.xLeft;
    switch (w->style & (ES_CENTER | ES_RIGHT)) {
    case ES_RIGHT: return area.xLeft + room - width;
    case ES_CENTER: return area.xLeft + (room - width) / 2;
    default: return area.xLeft;
    }
}

// Where the first character starts, in window coordinates. Text that fits is aligned as the
// style says; text that does not runs from the first visible character at the left edge.
LONG textOrigin(const Window* w, const EntryFieldData* d, const std::vector<LONG>& xs) {
    const RECTL area = textArea(w);
    if (d->firstChar == 0 && xs.back() <= roomForText(area)) return alignedStart(w, xs.back());
    return area.xLeft - xs[std::clamp(d->firstChar, 0, (int)xs.size() - 1)];
}

// Chooses the first visible character so that the caret is in view, moving the view as little
// as possible, and so that no space is left after the text while characters before it are hidden.
void scrollToCaret(const Window* w, EntryFieldData* d) {
    const std::vector<LONG> xs = boundaries(w, d);
    const int n = length(d);
    const LONG room = roomForText(textArea(w));
    int first = std::clamp(d->firstChar, 0, n);
    if (xs[n] <= room) {
        first = 0;
    } else {
        if (d->cursor < first) first = d->cursor;
        while (first < d->cursor && xs[d->cursor] - xs[first] > room) ++first;
        while (first > 0 && xs[n] - xs[first - 1] <= room) --first;
    }
    d->firstChar = first;
}

// The character boundary nearest to window x.
int boundaryAt(const Window* w, const EntryFieldData* d, LONG x) {
    const std::vector<LONG> xs = boundaries(w, d);
    const LONG origin = textOrigin(w, d, xs);
    int best = 0;
    for (int i = 1; i < (int)xs.size(); ++i)
        if (std::abs(origin + xs[i] - x) < std::abs(origin + xs[best] - x)) best = i;
    return best;
}

// ---------------------------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------------------------

void drawBorder(PresentationSpace* ps, const Window* w) {
    const RECTL all{0, 0, w->cx, w->cy};
    if (w->style & ES_MARGIN)
        look::drawSunkenBorder(ps, all);
    else if (w->cx >= 2 && w->cy >= 2)
        psFrameRect(ps, all, look::kShadow, look::kShadow);
}

void paintField(Window* w, EntryFieldData* d) {
    HPS hps = WinBeginPaint(w->hwnd, 0, nullptr);
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps) return;
    const bool disabled = (w->style & WS_DISABLED) != 0;
    const uint32_t field = disabled
                               ? presParamColorOr(w, PP_DISABLEDBACKGROUNDCOLOR, PP_DISABLEDBACKGROUNDCOLORINDEX,
                                                  look::kFace, false)
                               : presParamColorOr(w, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, look::kWindow, false);
    const uint32_t grey = presParamColorOr(w, PP_DISABLEDFOREGROUNDCOLOR, PP_DISABLEDFOREGROUNDCOLORINDEX,
                                           look::kDisabledText, false);
    const uint32_t ink = disabled ? grey
                                  : presParamColorOr(w, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, look::kWindowText,
                                                     false);
    const uint32_t hiliteBack = presParamColorOr(w, PP_HILITEBACKGROUNDCOLOR, PP_HILITEBACKGROUNDCOLORINDEX,
                                                 look::kMenuHilite, false);
    const uint32_t hiliteInk = presParamColorOr(w, PP_HILITEFOREGROUNDCOLOR, PP_HILITEFOREGROUNDCOLORINDEX,
                                                look::kMenuHiliteText, false);

    psFillRect(ps, RECTL{0, 0, w->cx, w->cy}, field);
    drawBorder(ps, w);

    const RECTL area = textArea(w);
    if (!rectEmpty(area)) {
        const Font* font = windowFont(w);
        const FontInfo& fi = fontInfo(font);
        const LONG lineBottom = area.yBottom + (area.yTop - area.yBottom - fi.baselineExt) / 2;
        const LONG lineTop = lineBottom + fi.baselineExt;  // exclusive
        const LONG baseline = lineBottom + fi.descent;
        const std::vector<LONG> xs = boundaries(w, d);
        const LONG origin = textOrigin(w, d, xs);
        const std::u32string shown = shownText(w, d);

        const Region wholeClip = ps->clip;
        ps->clip.intersect(rectOffset(area, ps->orgX, ps->orgY));
        auto drawRun = [&](int from, int to, uint32_t rgb) {
            if (from >= to) return;
            const std::string run = encode(shown, from, to);
            psText(ps, font, origin + xs[from], baseline, run.data(), (int)run.size(), rgb);
        };
        // The selection shows only while the field has the focus, as on any desktop of this kind.
        const int lo = d->focused ? selectionStart(d) : 0, hi = d->focused ? selectionEnd(d) : 0;
        drawRun(0, lo, ink);
        if (lo < hi) {
            psFillRect(ps, RECTL{origin + xs[lo], lineBottom, origin + xs[hi], lineTop}, hiliteBack);
            drawRun(lo, hi, hiliteInk);
        }
        drawRun(hi, length(d), ink);
        if (d->text.empty() && !d->hint.empty()) {
            const int bytes = (int)d->hint.size();
            const LONG x = alignedStart(w, fontTextWidth(font, d->hint.data(), bytes));
            psText(ps, font, x, baseline, d->hint.data(), bytes, grey);
        }
        if (d->focused) psVLine(ps, origin + xs[d->cursor], lineBottom, lineTop - 1, ink);
        ps->clip = wholeClip;
    }
    WinEndPaint(hps);
}

// ---------------------------------------------------------------------------------------------
// Changes, and what the owner hears of them
// ---------------------------------------------------------------------------------------------

// Tells the owner; false when the field did not survive the owner's answer.
bool notify(HWND hwnd, USHORT code) {
    Window* w = windowFromHandle(hwnd);
    if (!data(w)) return false;
    if (w->owner) WinSendMsg(w->owner, WM_CONTROL, MPFROM2SHORT(w->id, code), MPFROMHWND(hwnd));
    return data(windowFromHandle(hwnd)) != nullptr;
}

// The state that the notifications after a change compare with.
struct Before {
    std::u32string text;
    int firstChar;
    int anchor, cursor;
};

Before before(const EntryFieldData* d) { return Before{d->text, d->firstChar, d->anchor, d->cursor}; }

enum class Source { User, Program };

// Ends every edit and every move: the caret comes into view, the field repaints and the owner
// hears what changed. The owner may destroy the field on the way, so nothing of it is used after.
void finish(HWND hwnd, const Before& was, Source source = Source::User) {
    Window* w = windowFromHandle(hwnd);
    EntryFieldData* d = data(w);
    if (!d) return;
    d->anchor = std::clamp(d->anchor, 0, length(d));
    d->cursor = std::clamp(d->cursor, 0, length(d));
    scrollToCaret(w, d);
    const bool textChanged = d->text != was.text;
    const bool scrolled = d->firstChar != was.firstChar;
    if (textChanged) {
        w->text = encode(d->text);
        d->changed = source == Source::User;
    }
    if (source == Source::Program) d->changed = false;
    // What is selected becomes the primary selection, as in any program of an X desktop.
    const bool selectionMoved = d->anchor != was.anchor || d->cursor != was.cursor || textChanged;
    if (selectionMoved && hasSelection(d) && !unreadable(w))
        sys().display->setPrimarySelectionText(encode(d->text, selectionStart(d), selectionEnd(d)));
    WinInvalidateRect(hwnd, nullptr, FALSE);
    if (textChanged && !notify(hwnd, EN_CHANGE)) return;
    if (scrolled) notify(hwnd, EN_SCROLL);
}

// Puts s in place of the selection (or at the caret), as much of it as the limit lets in. The
// owner hears of an overflow first and may raise the limit in its answer.
void replaceSelection(HWND hwnd, std::u32string s) {
    EntryFieldData* d = data(windowFromHandle(hwnd));
    auto room = [](const EntryFieldData* f) {
        return (size_t)std::max(0, f->limit - (length(f) - (selectionEnd(f) - selectionStart(f))));
    };
    if (s.size() > room(d)) {
        if (!notify(hwnd, EN_OVERFLOW)) return;
        d = data(windowFromHandle(hwnd));
        s.resize(std::min(s.size(), room(d)));
    }
    if (s.empty() && !hasSelection(d)) return;
    const Before was = before(d);
    const int at = selectionStart(d);
    d->text.replace(at, selectionEnd(d) - at, s);
    d->anchor = d->cursor = at + (int)s.size();
    finish(hwnd, was);
}

void deleteRange(HWND hwnd, int from, int to) {
    EntryFieldData* d = data(windowFromHandle(hwnd));
    if (from >= to) return;
    const Before was = before(d);
    d->text.erase(from, to - from);
    d->anchor = d->cursor = from;
    finish(hwnd, was);
}

void moveCaret(HWND hwnd, int to, bool extend) {
    EntryFieldData* d = data(windowFromHandle(hwnd));
    const Before was = before(d);
    d->cursor = to;
    if (!extend) d->anchor = to;
    finish(hwnd, was);
}

void select(HWND hwnd, int anchor, int cursor) {
    EntryFieldData* d = data(windowFromHandle(hwnd));
    const Before was = before(d);
    d->anchor = anchor;
    d->cursor = cursor;
    finish(hwnd, was);
}

void setText(HWND hwnd, std::u32string text) {
    EntryFieldData* d = data(windowFromHandle(hwnd));
    const Before was = before(d);
    if ((int)text.size() > d->limit) text.resize(d->limit);
    d->text = std::move(text);
    d->anchor = d->cursor = d->firstChar = 0;
    finish(hwnd, was, Source::Program);
}

void setLimit(HWND hwnd, int limit) {
    EntryFieldData* d = data(windowFromHandle(hwnd));
    d->limit = limit;
    if (length(d) <= limit) return;
    const Before was = before(d);
    d->text.resize(limit);
    finish(hwnd, was);
}

void copySelection(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    EntryFieldData* d = data(w);
    if (unreadable(w) || !hasSelection(d)) return;
    sys().display->setClipboardText(encode(d->text, selectionStart(d), selectionEnd(d)));
}

void cutSelection(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    EntryFieldData* d = data(w);
    if (readOnly(w) || unreadable(w) || !hasSelection(d)) return;
    copySelection(hwnd);
    deleteRange(hwnd, selectionStart(d), selectionEnd(d));
}

void clearSelection(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    EntryFieldData* d = data(w);
    if (readOnly(w)) return;
    deleteRange(hwnd, selectionStart(d), selectionEnd(d));
}

void paste(HWND hwnd) {
    if (readOnly(windowFromHandle(hwnd))) return;
    std::u32string s = pasteableText(sys().display->clipboardText());
    if (!s.empty()) replaceSelection(hwnd, std::move(s));
}

void typeChar(HWND hwnd, char32_t c) {
    Window* w = windowFromHandle(hwnd);
    EntryFieldData* d = data(w);
    if (readOnly(w)) return;
    // Overwriting takes the character under the caret, as a selection of one.
    if (!d->insertMode && !hasSelection(d) && d->cursor < length(d)) d->anchor = d->cursor + 1;
    replaceSelection(hwnd, std::u32string(1, c));
}

void selectWordAt(HWND hwnd, int i) {
    Window* w = windowFromHandle(hwnd);
    EntryFieldData* d = data(w);
    const int n = length(d);
    if (unreadable(w)) {
        select(hwnd, 0, n);
        return;
    }
    // The run of characters of the same kind as the one clicked (or the one before, at the end).
    const int at = std::min(i, n - 1);
    if (at < 0) return;
    auto kind = [](char32_t c) { return isWordChar(c) ? 0 : isSpace(c) ? 1 : 2; };
    const int k = kind(d->text[at]);
    int from = at, to = at + 1;
    while (from > 0 && kind(d->text[from - 1]) == k) --from;
    while (to < n && kind(d->text[to]) == k) ++to;
    select(hwnd, from, to);
}

// ---------------------------------------------------------------------------------------------
// Keyboard and mouse
// ---------------------------------------------------------------------------------------------
enum class Command {
    None,
    Left,
    Right,
    WordLeft,
    WordRight,
    Home,
    End,
    Backspace,
    Delete,
    ToggleInsert,
    Cut,
    Copy,
    Paste,
    Type
};

struct KeyCommand {
    Command command = Command::None;
    bool extend = false;  // Shift held: the caret moves and the anchor stays
    char32_t ch = 0;      // for Type
};

// What a key does in the field; Command::None for the keys that belong to the dialog.
KeyCommand commandForKey(USHORT flags, char32_t ch, USHORT vk) {
    KeyCommand k;
    if (flags & KC_ALT) return k;
    const bool shift = (flags & KC_SHIFT) != 0, ctrl = (flags & KC_CTRL) != 0;
    if (flags & KC_VIRTUALKEY) {
        switch (vk) {
        case VK_LEFT: return KeyCommand{ctrl ? Command::WordLeft : Command::Left, shift};
        case VK_RIGHT: return KeyCommand{ctrl ? Command::WordRight : Command::Right, shift};
        case VK_HOME: return KeyCommand{Command::Home, shift};
        case VK_END: return KeyCommand{Command::End, shift};
        case VK_BACKSPACE: return KeyCommand{Command::Backspace};
        case VK_DELETE: return KeyCommand{shift ? Command::Cut : Command::Delete};
        case VK_INSERT: return KeyCommand{ctrl ? Command::Copy : shift ? Command::Paste : Command::ToggleInsert};
        default: break;
        }
    }
    if (!(flags & KC_CHAR)) return k;
    if (ctrl) {
        // Displays report Ctrl+letter either as the letter or as its control code.
        switch (ch) {
        case 'x':
        case 'X':
        case 0x18: return KeyCommand{Command::Cut};
        case 'c':
        case 'C':
        case 0x03: return KeyCommand{Command::Copy};
        case 'v':
        case 'V':
        case 0x16: return KeyCommand{Command::Paste};
        default: return k;
        }
    }
    if (ch >= 0x20 && ch != 0x7F) return KeyCommand{Command::Type, false, ch};
    return k;
}

void runKeyCommand(HWND hwnd, const KeyCommand& k) {
    Window* w = windowFromHandle(hwnd);
    EntryFieldData* d = data(w);
    const int n = length(d), lo = selectionStart(d), hi = selectionEnd(d);
    // A plain arrow on a selection lands on the selection's edge in its direction.
    const bool collapse = !k.extend && lo != hi;
    switch (k.command) {
    case Command::None: break;
    case Command::Left: moveCaret(hwnd, collapse ? lo : std::max(0, d->cursor - 1), k.extend); break;
    case Command::Right: moveCaret(hwnd, collapse ? hi : std::min(n, d->cursor + 1), k.extend); break;
    case Command::WordLeft: moveCaret(hwnd, wordLeft(d, d->cursor), k.extend); break;
    case Command::WordRight: moveCaret(hwnd, wordRight(d, d->cursor), k.extend); break;
    case Command::Home: moveCaret(hwnd, 0, k.extend); break;
    case Command::End: moveCaret(hwnd, n, k.extend); break;
    case Command::Backspace:
        if (!readOnly(w)) deleteRange(hwnd, lo != hi ? lo : std::max(0, d->cursor - 1), lo != hi ? hi : d->cursor);
        break;
    case Command::Delete:
        if (!readOnly(w)) deleteRange(hwnd, lo != hi ? lo : d->cursor, lo != hi ? hi : std::min(n, d->cursor + 1));
        break;
    case Command::ToggleInsert:
        d->insertMode = !d->insertMode;
        notify(hwnd, EN_INSERTMODETOGGLE);
        break;
    case Command::Cut: cutSelection(hwnd); break;
    case Command::Copy: copySelection(hwnd); break;
    case Command::Paste: paste(hwnd); break;
    case Command::Type: typeChar(hwnd, k.ch); break;
    }
}

// Takes the focus for a click without selecting everything, as a tab into the field would.
// False when the field went away meanwhile.
bool takeFocusForClick(HWND hwnd) {
    EntryFieldData* d = data(windowFromHandle(hwnd));
    if (d->focused) return true;
    d->focusByClick = true;
    WinSetFocus(HWND_DESKTOP, hwnd);
    d = data(windowFromHandle(hwnd));
    if (!d) return false;
    d->focusByClick = false;
    return true;
}

void releaseCapture(HWND hwnd, EntryFieldData* d) {
    d->dragging = false;
    if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
}

LONG pointX(MPARAM mp) { return (SHORT)SHORT1FROMMP(mp); }

void gainFocus(HWND hwnd) {
    EntryFieldData* d = data(windowFromHandle(hwnd));
    d->focused = true;
    const Before was = before(d);
    if (!d->focusByClick) {
        d->anchor = 0;
        d->cursor = length(d);
    }
    finish(hwnd, was);
    notify(hwnd, EN_SETFOCUS);
}

void loseFocus(HWND hwnd) {
    EntryFieldData* d = data(windowFromHandle(hwnd));
    d->focused = false;
    if (d->dragging) releaseCapture(hwnd, d);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    notify(hwnd, EN_KILLFOCUS);
}

// ---------------------------------------------------------------------------------------------
// Window parameters: the text as WinSetWindowText and WinQueryWindowText see it
// ---------------------------------------------------------------------------------------------
MRESULT setWindowParams(HWND hwnd, const WNDPARAMS* wp) {
    if (!wp || !(wp->fsStatus & WPM_TEXT)) return MRFROMSHORT(FALSE);
    const char* s = wp->pszText ? wp->pszText : "";
    const size_t bytes = !wp->pszText ? 0 : (wp->fsStatus & WPM_CCHTEXT) ? strnlen(s, wp->cchText) : std::strlen(s);
    setText(hwnd, decode(s, bytes));
    return MRFROMSHORT(TRUE);
}

MRESULT queryWindowParams(const EntryFieldData* d, WNDPARAMS* wp) {
    if (!wp) return MRFROMSHORT(FALSE);
    const std::string utf8 = encode(d->text);
    if (wp->fsStatus & WPM_TEXT) {
        // Whole characters only: stop where the next one would not fit.
        size_t n = std::min<size_t>(wp->pszText ? wp->cchText : 0, utf8.size());
        while (n > 0 && n < utf8.size() && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
        if (n > 0) std::memcpy(wp->pszText, utf8.data(), n);
        if (wp->pszText && n < wp->cchText) wp->pszText[n] = 0;
        wp->cchText = (ULONG)n;
    } else if (wp->fsStatus & WPM_CCHTEXT) {
        wp->cchText = (ULONG)utf8.size();
    }
    return MRFROMSHORT(TRUE);
}

USHORT fromSelectionEnd(USHORT value, int n) { return value == kToEnd ? (USHORT)n : (USHORT)std::min<int>(value, n); }

MRESULT EXPENTRY EntryFieldWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = windowFromHandle(hwnd);
    EntryFieldData* d = data(w);
    if (!d && msg != WM_CREATE) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_CREATE: {
        d = new EntryFieldData;
        w->controlState = d;
        d->text = decode(w->text.data(), w->text.size());
        if (length(d) > d->limit) d->text.resize(d->limit);
        w->text = encode(d->text);
        return 0;
    }
    case WM_DESTROY:
        releaseCapture(hwnd, d);
        delete d;
        w->controlState = nullptr;
        return 0;
    case WM_PAINT: paintField(w, d); return 0;
    case WM_SIZE:
    case WM_PRESPARAMCHANGED:  // a new font moves every character
        finish(hwnd, before(d));
        return 0;
    case WM_ENABLE:
        if ((w->style & WS_DISABLED) && d->dragging) releaseCapture(hwnd, d);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_QUERYDLGCODE: return MRFROMLONG(DLGC_ENTRYFIELD);
    case WM_MATCHMNEMONIC: return MRFROMSHORT(FALSE);
    case WM_SETWINDOWPARAMS: return setWindowParams(hwnd, static_cast<const WNDPARAMS*>(mp1));
    case WM_QUERYWINDOWPARAMS: return queryWindowParams(d, static_cast<WNDPARAMS*>(mp1));

    case WM_SETFOCUS:
        if (SHORT1FROMMP(mp2))
            gainFocus(hwnd);
        else
            loseFocus(hwnd);
        return 0;

    case WM_CHAR: {
        const USHORT flags = SHORT1FROMMP(mp1);
        // The whole character where a caller gave one, else its 16 bits.
        const char32_t ch = CHAR32FROMMP(mp2) ? CHAR32FROMMP(mp2) : SHORT1FROMMP(mp2);
        const KeyCommand k = commandForKey(flags, ch, SHORT2FROMMP(mp2));
        if (k.command == Command::None) return WinDefWindowProc(hwnd, msg, mp1, mp2);
        if (!(flags & KC_KEYUP)) runKeyCommand(hwnd, k);
        return MRFROMSHORT(TRUE);
    }

    case WM_BUTTON1DOWN:
        if (!takeFocusForClick(hwnd)) return MRFROMSHORT(TRUE);
        d = data(w);
        d->dragging = true;
        WinSetCapture(HWND_DESKTOP, hwnd);
        moveCaret(hwnd, boundaryAt(w, d, pointX(mp1)), false);
        return MRFROMSHORT(TRUE);
    case WM_BUTTON1DBLCLK:
        if (!takeFocusForClick(hwnd)) return MRFROMSHORT(TRUE);
        d = data(w);
        selectWordAt(hwnd, boundaryAt(w, d, pointX(mp1)));
        return MRFROMSHORT(TRUE);
    case WM_MOUSEMOVE:
        if (!d->dragging) return WinDefWindowProc(hwnd, msg, mp1, mp2);
        moveCaret(hwnd, boundaryAt(w, d, pointX(mp1)), true);
        return MRFROMSHORT(TRUE);
    case WM_BUTTON1UP:
        if (d->dragging) releaseCapture(hwnd, d);
        return MRFROMSHORT(TRUE);
    case WM_BUTTON3DOWN:
        // The middle button pastes the primary selection where it is pressed.
        if (!takeFocusForClick(hwnd)) return MRFROMSHORT(TRUE);
        d = data(w);
        if (d->dragging) return MRFROMSHORT(TRUE);
        moveCaret(hwnd, boundaryAt(w, d, pointX(mp1)), false);
        if (!readOnly(w)) {
            std::u32string s = pasteableText(sys().display->primarySelectionText());
            if (!s.empty()) replaceSelection(hwnd, std::move(s));
        }
        return MRFROMSHORT(TRUE);
    case WM_BUTTON3UP: return MRFROMSHORT(TRUE);

    case EM_QUERYCHANGED: {
        const bool changed = d->changed;
        d->changed = false;
        return MRFROMSHORT(changed);
    }
    case EM_QUERYSEL: return MRFROM2SHORT(selectionStart(d), selectionEnd(d));
    case EM_SETSEL:  // the anchor at the first position, the caret at the second
        select(hwnd, fromSelectionEnd(SHORT1FROMMP(mp1), length(d)), fromSelectionEnd(SHORT2FROMMP(mp1), length(d)));
        return MRFROMSHORT(TRUE);
    case EM_SETTEXTLIMIT: setLimit(hwnd, SHORT1FROMMP(mp1)); return MRFROMSHORT(TRUE);
    case EM_CUT: cutSelection(hwnd); return MRFROMSHORT(TRUE);
    case EM_COPY: copySelection(hwnd); return MRFROMSHORT(TRUE);
    case EM_CLEAR: clearSelection(hwnd); return MRFROMSHORT(TRUE);
    case EM_PASTE: paste(hwnd); return MRFROMSHORT(TRUE);
    case EM_QUERYFIRSTCHAR: return MRFROMSHORT(d->firstChar);
    case EM_SETFIRSTCHAR: {
        const int first = std::clamp<int>(SHORT1FROMMP(mp1), 0, length(d));
        if (first != d->firstChar) {
            d->firstChar = first;
            WinInvalidateRect(hwnd, nullptr, FALSE);
            notify(hwnd, EN_SCROLL);
        }
        return MRFROMSHORT(TRUE);
    }
    case EM_QUERYREADONLY: return MRFROMSHORT(readOnly(w));
    case EM_SETREADONLY: {
        const bool was = readOnly(w);
        if (SHORT1FROMMP(mp1))
            w->style |= ES_READONLY;
        else
            w->style &= ~(ULONG)ES_READONLY;
        return MRFROMSHORT(was);
    }
    case EM_SETINSERTMODE: {
        const bool was = d->insertMode;
        d->insertMode = SHORT1FROMMP(mp1) != 0;
        return MRFROMSHORT(was);
    }
    case EM_SETHINT:
        d->hint = mp1 ? static_cast<const char*>(mp1) : "";
        if (d->text.empty()) WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMSHORT(TRUE);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void pm::registerEntryFieldClass() { WinRegisterClass(0, WC_ENTRYFIELD, EntryFieldWndProc, 0, 0); }
