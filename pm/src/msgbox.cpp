// msgbox.cpp - WinMessageBox: a modal frame with a sign, the text and push buttons, sized to what it
// shows and centred on the screen, answered with the keyboard or the mouse.
//
// The box is a frame with a title bar, a system menu and a dialog border, and a client of its own
// class that draws everything inside and keeps the buttons as its own state: the client has the
// keyboard focus the whole time and moves a focus of its own between the buttons. Closing the box
// (Alt+F4, the system menu) reaches the client as WM_CLOSE through the frame.
#include "msgbox.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "accessible.h"
#include "gpi/ps.h"
#include "gpi/screen.h"
#include "base/utf8.h"
#include "window.h"

using namespace pm;

namespace {

constexpr const char* kClientClass = "#msgbox";

// Measures of the inside, in pixels.
constexpr LONG kMargin = 16;  // left, right and above the content
constexpr LONG kIconSize = 32;
constexpr LONG kIconGap = 14;       // between the sign and the text
constexpr LONG kButtonsGap = 18;    // between the content and the buttons
constexpr LONG kBottomMargin = 12;  // below the buttons
constexpr LONG kButtonGap = 8;      // between two buttons
constexpr LONG kButtonMinWidth = 76;
constexpr LONG kButtonPadX = 14;  // beside a button's label
constexpr LONG kButtonPadY = 10;  // above and below a button's label, together
constexpr LONG kMinClientWidth = 200;
constexpr LONG kMinTextWidth = 120;  // on a very small screen the box may be wider than 2/3 of it
constexpr LONG kTitlePad = 16;       // room beside the caption in the title bar

// Colours of the signs.
constexpr uint32_t kErrorFill = 0xD42424;
constexpr uint32_t kErrorEdge = 0x7A0E0E;
constexpr uint32_t kBlueFill = 0x2E64C8;
constexpr uint32_t kBlueEdge = 0x163A7E;
constexpr uint32_t kWarningFill = 0xF6C81E;
constexpr uint32_t kWarningEdge = 0x7A5C00;
constexpr uint32_t kSymbolLight = 0xFFFFFF;
constexpr uint32_t kSymbolDark = 0x000000;

// --- text -------------------------------------------------------------------------------------

LONG textWidth(const Font* font, const std::string& s) { return fontTextWidth(font, s.data(), (int)s.size()); }

// Puts out a word that is wider than a line by itself, as many characters to a line as fit (at
// least one), and returns what is left of it for the line that follows.
std::string breakLongWord(const Font* font, std::string word, LONG maxWidth, std::vector<std::string>& lines) {
    while (textWidth(font, word) > maxWidth) {
        const char* begin = word.data();
        const char* end = begin + word.size();
        const char* p = begin;
        utf8Next(p, end);  // one character goes onto the line even if it does not fit
        size_t fit = p - begin;
        while (p < end) {
            utf8Next(p, end);
            if (fontTextWidth(font, begin, (int)(p - begin)) > maxWidth) break;
            fit = p - begin;
        }
        lines.push_back(word.substr(0, fit));
        word.erase(0, fit);
    }
    return word;
}

// Lines of at most maxWidth pixels: "\n" ends a line, longer lines break between words, and a word
// wider than a line breaks between its characters. Spaces where a line breaks disappear.
std::vector<std::string> wrapText(const Font* font, std::string text, LONG maxWidth) {
    std::replace(text.begin(), text.end(), '\t', ' ');
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        std::string paragraph = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();

        std::string line, gap;  // gap: the spaces before the next word
        size_t i = 0;
        while (i < paragraph.size()) {
            size_t wordEnd = paragraph.find(' ', i);
            if (wordEnd == std::string::npos) wordEnd = paragraph.size();
            std::string word = paragraph.substr(i, wordEnd - i);
            size_t gapEnd = paragraph.find_first_not_of(' ', wordEnd);
            if (gapEnd == std::string::npos) gapEnd = paragraph.size();

            if (textWidth(font, line + gap + word) <= maxWidth) {
                line += gap + word;
            } else {
                if (!line.empty()) lines.push_back(line);
                line = breakLongWord(font, word, maxWidth, lines);
            }
            gap = paragraph.substr(wordEnd, gapEnd - wordEnd);
            i = gapEnd;
        }
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// --- layout -----------------------------------------------------------------------------------

MessageBoxSign signOf(ULONG style) {
    switch (style & 0x00F0) {
    case MB_ICONHAND: return MessageBoxSign::Error;
    case MB_ICONEXCLAMATION: return MessageBoxSign::Warning;
    case MB_ICONASTERISK: return MessageBoxSign::Information;
    case MB_ICONQUESTION: return MessageBoxSign::Question;
    default: return MessageBoxSign::None;
    }
}

// A button's label as it is shown: its mnemonic marked by the "~" before it.
std::string shownLabel(const char* label) {
    std::string out;
    for (const char* p = label; *p; ++p)
        if (*p != '~') out += *p;
    return out;
}

void chooseButtons(ULONG style, MessageBoxLayout& layout) {
    switch (style & 0x000F) {
    case MB_OKCANCEL:
        layout.buttons = {{"~OK", MBID_OK, {}}, {"~Cancel", MBID_CANCEL, {}}};
        layout.escapeResult = MBID_CANCEL;
        break;
    case MB_YESNO:
        layout.buttons = {{"~Yes", MBID_YES, {}}, {"~No", MBID_NO, {}}};
        layout.escapeResult = MBID_NO;  // leaving the question unanswered is the safe answer
        break;
    case MB_YESNOCANCEL:
        layout.buttons = {{"~Yes", MBID_YES, {}}, {"~No", MBID_NO, {}}, {"~Cancel", MBID_CANCEL, {}}};
        layout.escapeResult = MBID_CANCEL;
        break;
    default:
        layout.buttons = {{"~OK", MBID_OK, {}}};
        layout.escapeResult = MBID_OK;
        break;
    }
    const int wanted = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
    layout.defaultButton = std::min(wanted, (int)layout.buttons.size() - 1);
}

}  // namespace

MessageBoxLayout pm::messageBoxLayout(PCSZ text, PCSZ caption, ULONG style) {
    MessageBoxLayout layout;
    const Font* font = systemFont();
    const FontInfo& fi = fontInfo(font);
    const LONG border = metrics::dlgFrame();

    layout.sign = signOf(style);
    const LONG signSpace = layout.sign == MessageBoxSign::None ? 0 : kIconSize + scaled(kIconGap);
    const LONG maxClientWidth = std::max<LONG>(scaled(kMinClientWidth), screen().width * 2 / 3 - 2 * border);
    layout.maxLineWidth = std::max<LONG>(scaled(kMinTextWidth), maxClientWidth - 2 * scaled(kMargin) - signSpace);
    layout.lines = wrapText(font, text ? text : "", layout.maxLineWidth);
    layout.lineHeight = fi.baselineExt;

    LONG textW = 0;
    for (const std::string& line : layout.lines) textW = std::max(textW, textWidth(font, line));
    const LONG textH = (LONG)layout.lines.size() * layout.lineHeight;

    chooseButtons(style, layout);
    LONG buttonW = scaled(kButtonMinWidth);  // all of one width, as they stand in a row
    for (const MessageBoxButton& b : layout.buttons)
        buttonW = std::max<LONG>(buttonW, fontTextWidth(font, shownLabel(b.label).c_str()) + 2 * scaled(kButtonPadX));
    const LONG buttonH = fi.baselineExt + scaled(kButtonPadY);
    const LONG n = (LONG)layout.buttons.size();
    const LONG rowW = n * buttonW + (n - 1) * scaled(kButtonGap);

    const LONG contentW = signSpace + textW;
    const LONG contentH = std::max(textH, signSpace ? kIconSize : 0);
    const LONG captionW = (caption ? fontTextWidth(font, caption) : 0) + metrics::titleBar() + 2 * scaled(kTitlePad);
    const LONG clientW = std::min(maxClientWidth, std::max({contentW + 2 * scaled(kMargin), rowW + 2 * scaled(kMargin),
                                                            captionW, scaled(kMinClientWidth)}));
    const LONG clientH = scaled(kMargin) + contentH + scaled(kButtonsGap) + buttonH + scaled(kBottomMargin);

    // The sign and the text stand together in the middle; text shorter than the sign sits beside
    // its middle.
    const LONG contentLeft = scaled(kMargin) + std::max<LONG>(0, (clientW - 2 * scaled(kMargin) - contentW) / 2);
    const LONG contentTop = clientH - scaled(kMargin);
    if (signSpace) layout.icon = RECTL{contentLeft, contentTop - kIconSize, contentLeft + kIconSize, contentTop};
    layout.textLeft = contentLeft + signSpace;
    layout.textTop = contentTop - (contentH - textH) / 2;

    LONG x = (clientW - rowW) / 2;
    for (MessageBoxButton& b : layout.buttons) {
        b.rc = RECTL{x, scaled(kBottomMargin), x + buttonW, scaled(kBottomMargin) + buttonH};
        x += buttonW + scaled(kButtonGap);
    }

    // The frame puts its client inside the border, below the title bar.
    const LONG frameW = clientW + 2 * border, frameH = clientH + 2 * border + metrics::titleBar();
    const LONG fx = (screen().width - frameW) / 2, fy = (screen().height - frameH) / 2;
    layout.frame = RECTL{fx, fy, fx + frameW, fy + frameH};
    layout.client = RECTL{border, border, border + clientW, border + clientH};
    return layout;
}

RECTL pm::messageBoxToScreen(const MessageBoxLayout& layout, const RECTL& r) {
    const LONG dx = layout.frame.xLeft + layout.client.xLeft, dy = layout.frame.yBottom + layout.client.yBottom;
    return RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight + dx, r.yTop + dy};
}

namespace {

// --- the signs --------------------------------------------------------------------------------
//
// Each sign is a shape over a 32 x 32 square (origin at its lower left, y up) that says what
// colour a point has; a pixel takes the average of 4 x 4 points, which smooths the edges.

double distanceToSegment(double x, double y, double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
}

bool inDisc(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) <= r; }

// A disc with a darker rim: error, information and question.
bool roundSign(double x, double y, uint32_t fill, uint32_t edge, uint32_t& out) {
    const double d = std::hypot(x - 16, y - 16);
    if (d > 15.5) return false;
    out = d > 14.3 ? edge : fill;
    return true;
}

uint32_t signColourAt(MessageBoxSign sign, double x, double y) {
    uint32_t c = look::kFace;
    switch (sign) {
    case MessageBoxSign::Error:
        if (!roundSign(x, y, kErrorFill, kErrorEdge, c)) break;
        if (distanceToSegment(x, y, 10, 10, 22, 22) <= 2.3 || distanceToSegment(x, y, 10, 22, 22, 10) <= 2.3)
            c = kSymbolLight;
        break;
    case MessageBoxSign::Information:
        if (!roundSign(x, y, kBlueFill, kBlueEdge, c)) break;
        if (inDisc(x, y, 16, 23.5, 2.4) || distanceToSegment(x, y, 16, 8.5, 16, 17.5) <= 2.2) c = kSymbolLight;
        break;
    case MessageBoxSign::Question: {
        if (!roundSign(x, y, kBlueFill, kBlueEdge, c)) break;
        // The hook is a ring open at its lower left, running into a short stem.
        const double dx = x - 16, dy = y - 20.5;
        const bool hook = std::abs(std::hypot(dx, dy) - 5.0) <= 2.1 && !(dx < 0 && dy < 0);
        if (hook || distanceToSegment(x, y, 16, 15.5, 16, 12.5) <= 2.1 || inDisc(x, y, 16, 7, 2.2)) c = kSymbolLight;
        break;
    }
    case MessageBoxSign::Warning: {
        // A triangle standing on its base, with a darker rim.
        const double apex = 30.5, base = 2.5, halfBase = 15.0;
        const double slope = halfBase / (apex - base);
        const double side = ((apex - y) * slope - std::abs(x - 16)) / std::hypot(1.0, slope);
        const double inside = std::min(side, y - base);
        if (inside < 0) break;
        c = inside < 1.2 ? kWarningEdge : kWarningFill;
        if (distanceToSegment(x, y, 16, 12.5, 16, 22) <= 2.0 || inDisc(x, y, 16, 7.5, 2.1)) c = kSymbolDark;
        break;
    }
    case MessageBoxSign::None: break;
    }
    return c;
}

void paintSign(PresentationSpace* ps, MessageBoxSign sign, const RECTL& at) {
    if (sign == MessageBoxSign::None) return;
    constexpr int kSamples = 4;
    for (LONG py = 0; py < kIconSize; ++py) {
        for (LONG px = 0; px < kIconSize; ++px) {
            unsigned r = 0, g = 0, b = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    uint32_t c = signColourAt(sign, px + (sx + 0.5) / kSamples, py + (sy + 0.5) / kSamples);
                    r += (c >> 16) & 0xFF;
                    g += (c >> 8) & 0xFF;
                    b += c & 0xFF;
                }
            }
            const unsigned n = kSamples * kSamples;
            const uint32_t average = ((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 | (b + n / 2) / n;
            psSetPixel(ps, at.xLeft + px, at.yBottom + py, average);
        }
    }
}

// --- the buttons ------------------------------------------------------------------------------

RECTL inset(const RECTL& r, LONG d) { return RECTL{r.xLeft + d, r.yBottom + d, r.xRight - d, r.yTop - d}; }

// A push button: raised, or sunken while the mouse holds it; the default button has a dark frame
// around it and the focused one a dotted rectangle inside.
void paintButton(HPS hps, PresentationSpace* ps, const MessageBoxButton& b, bool isDefault, bool focused, bool sunken) {
    RECTL r = b.rc;
    if (isDefault) {
        psFrameRect(ps, r, look::kDark, look::kDark);
        r = inset(r, 1);
    }
    psFillRect(ps, r, look::kFace);
    LONG shift = 0;
    if (sunken) {
        psFrameRect(ps, r, look::kShadow, look::kShadow);
        shift = 1;
    } else {
        psFrameRect(ps, r, look::kLight, look::kDark);
        const RECTL inner = inset(r, 1);
        psHLine(ps, inner.xLeft, inner.xRight - 1, inner.yBottom, look::kShadow);
        psVLine(ps, inner.xRight - 1, inner.yBottom, inner.yTop - 1, look::kShadow);
    }
    RECTL label{b.rc.xLeft + shift, b.rc.yBottom - shift, b.rc.xRight + shift, b.rc.yTop - shift};
    WinDrawText(hps, -1, b.label, &label, (LONG)look::kWindowText, 0, DT_CENTER | DT_VCENTER | DT_MNEMONIC);
    if (focused) psDottedRect(ps, inset(b.rc, 4), look::kDark);
}

// --- the client -------------------------------------------------------------------------------

struct BoxState {
    MessageBoxLayout layout;
    int focus = 0;                  // the button that Enter and Space press
    int pressed = -1;               // the button that the mouse holds down
    bool pointerOnPressed = false;  // shows it sunken while the pointer is on it
    bool done = false;
    ULONG result = MBID_ERROR;
};

BoxState* stateOf(Window* w) { return w ? static_cast<BoxState*>(w->controlState) : nullptr; }

void answer(BoxState* s, ULONG result) {
    if (s->done) return;
    s->result = result;
    s->done = true;
}

void invalidateButtons(HWND hwnd, const BoxState* s) {
    for (const MessageBoxButton& b : s->layout.buttons) WinInvalidateRect(hwnd, &b.rc, FALSE);
}

int buttonAt(const BoxState* s, LONG x, LONG y) {
    for (size_t i = 0; i < s->layout.buttons.size(); ++i) {
        const RECTL& r = s->layout.buttons[i].rc;
        if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop) return (int)i;
    }
    return -1;
}

void paintBox(Window* w, const BoxState* s) {
    HPS hps = WinBeginPaint(w->hwnd, 0, nullptr);
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps) return;
    psFillRect(ps, RECTL{0, 0, w->cx, w->cy}, look::kFace);
    if (s) {
        const MessageBoxLayout& l = s->layout;
        const Font* font = systemFont();
        paintSign(ps, l.sign, l.icon);
        LONG top = l.textTop;
        for (const std::string& line : l.lines) {
            psText(ps, font, l.textLeft, top - fontInfo(font).ascent, line.data(), (int)line.size(), look::kWindowText);
            top -= l.lineHeight;
        }
        const bool hasFocus = sys().focus == w->hwnd;
        for (size_t i = 0; i < l.buttons.size(); ++i) {
            const bool current = (int)i == s->focus;
            paintButton(hps, ps, l.buttons[i], current, current && hasFocus,
                        (int)i == s->pressed && s->pointerOnPressed);
        }
    }
    WinEndPaint(hps);
}

USHORT foldCase(USHORT ch) { return ch >= 'A' && ch <= 'Z' ? USHORT(ch + 32) : ch; }

// A button's letter (an ASCII one, after the "~" of its label) answers with it, alone or with Alt.
bool handleMnemonic(BoxState* s, USHORT flags, USHORT ch) {
    if ((flags & (KC_KEYUP | KC_CTRL)) || !(flags & KC_CHAR) || (flags & KC_VIRTUALKEY)) return false;
    for (const MessageBoxButton& b : s->layout.buttons)
        if (const char* marked = std::strchr(b.label, '~'); marked && foldCase((UCHAR)marked[1]) == foldCase(ch)) {
            answer(s, b.result);
            return true;
        }
    return false;
}

bool handleKey(HWND hwnd, BoxState* s, USHORT flags, USHORT vk) {
    if ((flags & (KC_KEYUP | KC_ALT | KC_CTRL)) || !(flags & KC_VIRTUALKEY)) return false;
    const int n = (int)s->layout.buttons.size();
    switch (vk) {
    case VK_NEWLINE:
    case VK_ENTER:
    case VK_SPACE: answer(s, s->layout.buttons[s->focus].result); return true;
    case VK_ESC: answer(s, s->layout.escapeResult); return true;
    case VK_TAB:
    case VK_RIGHT:
    case VK_DOWN:
        s->focus = (s->focus + 1) % n;
        invalidateButtons(hwnd, s);
        return true;
    case VK_BACKTAB:
    case VK_LEFT:
    case VK_UP:
        s->focus = (s->focus + n - 1) % n;
        invalidateButtons(hwnd, s);
        return true;
    default: return false;
    }
}

MRESULT EXPENTRY MessageBoxClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = windowFromHandle(hwnd);
    BoxState* s = stateOf(w);
    const LONG x = (SHORT)SHORT1FROMMP(mp1), y = (SHORT)SHORT2FROMMP(mp1);
    switch (msg) {
    case WM_PAINT: paintBox(w, s); return 0;
    case WM_SETFOCUS:
        if (s) invalidateButtons(hwnd, s);  // the focus rectangle comes and goes with the keyboard
        return 0;
    case WM_CHAR:
        if (s && handleKey(hwnd, s, SHORT1FROMMP(mp1), SHORT2FROMMP(mp2))) return MRFROMSHORT(TRUE);
        if (s && handleMnemonic(s, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2))) return MRFROMSHORT(TRUE);
        break;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
        if (s && s->pressed < 0 && !s->done) {
            const int i = buttonAt(s, x, y);
            if (i >= 0) {
                s->pressed = i;
                s->pointerOnPressed = true;
                s->focus = i;
                WinSetCapture(HWND_DESKTOP, hwnd);
                invalidateButtons(hwnd, s);
            }
        }
        return MRFROMSHORT(TRUE);
    case WM_MOUSEMOVE:
        if (s && s->pressed >= 0) {
            const bool on = buttonAt(s, x, y) == s->pressed;
            if (on != s->pointerOnPressed) {
                s->pointerOnPressed = on;
                invalidateButtons(hwnd, s);
            }
        }
        return MRFROMSHORT(TRUE);
    case WM_BUTTON1UP:
        if (s && s->pressed >= 0) {
            const int i = s->pressed;
            s->pressed = -1;
            WinSetCapture(HWND_DESKTOP, 0);
            invalidateButtons(hwnd, s);
            // A button acts only when the pointer is let go over the button it went down on.
            if (buttonAt(s, x, y) == i) answer(s, s->layout.buttons[i].result);
        }
        return MRFROMSHORT(TRUE);
    case WM_CLOSE:
        // Not the default, which would end the program.
        if (s) answer(s, s->layout.escapeResult);
        return 0;
    case WM_QUERYACCESSIBLECHILDREN: {
        auto* drawn = static_cast<std::vector<AccessibleChild>*>(mp1);
        if (!s || !drawn) return MRFROMSHORT(FALSE);
        const bool hasFocus = sys().focus == hwnd;
        for (size_t i = 0; i < s->layout.buttons.size(); ++i) {
            const MessageBoxButton& b = s->layout.buttons[i];
            const bool current = (int)i == s->focus;
            drawn->push_back({AccessibleChild::Kind::PushButton, b.label, b.rc, current && hasFocus, current,
                              (int)i == s->pressed && s->pointerOnPressed});
        }
        return MRFROMSHORT(TRUE);
    }
    case WM_PRESSACCESSIBLECHILD: {
        const size_t i = SHORT1FROMMP(mp1);
        if (!s || i >= s->layout.buttons.size()) return MRFROMSHORT(FALSE);
        answer(s, s->layout.buttons[i].result);
        return MRFROMSHORT(TRUE);
    }
    case WM_DESTROY:
        // Destroyed from outside, with its owner for instance: the loop must not wait for an answer.
        if (s) {
            answer(s, MBID_ERROR);
            w->controlState = nullptr;
        }
        return 0;
    default: break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// While it lives, the owner's frame is disabled and the box is up; afterwards the owner takes the
// keyboard again, however the box ended.
class ModalBox {
public:
    ModalBox(HWND frame, HWND client, HWND owner)
        : frame_(frame), client_(client), owner_(owner), ownerWasEnabled_(owner && WinIsWindowEnabled(owner)) {
        if (ownerWasEnabled_) WinEnableWindow(owner_, FALSE);
    }
    ~ModalBox() {
        // Enabled first, so that the owner can take over when the box goes.
        if (ownerWasEnabled_) WinEnableWindow(owner_, TRUE);
        if (Window* c = windowFromHandle(client_)) c->controlState = nullptr;  // the state dies with the call
        WinDestroyWindow(frame_);
        if (owner_ && WinIsWindow(0, owner_) && WinIsWindowEnabled(owner_)) WinSetActiveWindow(HWND_DESKTOP, owner_);
    }
    ModalBox(const ModalBox&) = delete;
    ModalBox& operator=(const ModalBox&) = delete;

private:
    HWND frame_, client_, owner_;
    bool ownerWasEnabled_;
};

}  // namespace

void (*pm::messageBoxShown)(PCSZ text, PCSZ caption, ULONG style) = nullptr;

// The box is always a top-level window centred on the screen, whatever hwndParent says, and it is
// always moveable and modal for the application (MB_MOVEABLE, MB_APPLMODAL).
ULONG WinMessageBox(HWND, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, USHORT idWindow, ULONG flStyle) {
    if (!sys().hab || !sys().desktop) return MBID_ERROR;
    WinRegisterClass(sys().hab, kClientClass, MessageBoxClientProc, 0, 0);

    BoxState state;
    state.layout = messageBoxLayout(pszText, pszCaption, flStyle);
    state.focus = state.layout.defaultButton;
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, kClientClass, pszCaption ? pszCaption : "", 0, 0, idWindow,
                                    &client);
    Window* fw = windowFromHandle(frame);
    Window* cw = windowFromHandle(client);
    if (!fw || !cw) {
        WinDestroyWindow(frame);
        return MBID_ERROR;
    }
    // The box has no sizing border, so its system menu offers no Size.
    WinSendMsg(WinWindowFromID(frame, FID_SYSMENU), MM_SETITEMATTR, MPFROM2SHORT(SC_SIZE, TRUE),
               MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
    Window* ownerFrame = frameOf(windowFromHandle(hwndOwner));
    fw->owner = ownerFrame ? ownerFrame->hwnd : 0;
    cw->controlState = &state;
    // The text is also the client's window text, so that it can be read back as any window's.
    cw->text = pszText ? pszText : "";

    ModalBox modal(frame, client, fw->owner);
    const RECTL& r = state.layout.frame;
    WinSetWindowPos(frame, HWND_TOP, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom,
                    SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
    WinSetFocus(HWND_DESKTOP, client);
    if (messageBoxShown) messageBoxShown(pszText ? pszText : "", pszCaption ? pszCaption : "", flStyle);

    QMSG qmsg;
    while (!state.done) {
        if (!WinGetMsg(sys().hab, &qmsg, 0, 0, 0)) {
            // The program is ending: its own loop has to see the quit as well.
            WinPostMsg(NULLHANDLE, WM_QUIT, qmsg.mp1, qmsg.mp2);
            return MBID_ERROR;
        }
        WinDispatchMsg(sys().hab, &qmsg);
    }
    return state.result;
}
