// button.cpp - the button control: push buttons, check boxes and radio buttons.
//
// All of them are pressed the same ways: the mouse (down, then up while still over the button),
// Space (down shows it pressed, the release presses it), BM_CLICK, and Enter for a push button.
// A press of a push button is posted to the owner as a command, so that the owner acts on it
// after the button has drawn itself released; check boxes and radio buttons send WM_CONTROL at
// once, after an automatic one has changed its state.
//
// A disabled button takes no part: it ignores the mouse, passes every key on and does nothing on
// BM_CLICK (the dialog manager sends that for a mnemonic, which must not press a disabled button).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "controls/mnemonic.h"
#include "gpi/ps.h"
#include "window.h"

using namespace pm;

namespace {

constexpr LONG kBoxSize = 13;  // a check box's box and a radio button's circle
constexpr LONG kLabelGap = 5;  // between the box and the label
constexpr LONG kEdge = 2;      // a push button's raised edge

struct ButtonData {
    USHORT check = 0;        // 0 unchecked, 1 checked, 2 indeterminate (3-state)
    bool hilite = false;     // drawn pressed
    bool tracking = false;   // the mouse button went down on it and is still held
    bool spaceDown = false;  // Space went down while it had the focus
    bool defaultEmphasis = false;
};

ButtonData* data(Window* w) { return w ? static_cast<ButtonData*>(w->controlState) : nullptr; }

ULONG typeOf(const Window* w) { return w->style & BS_PRIMARYSTYLES; }

bool isPushButton(const Window* w) {
    const ULONG t = typeOf(w);
    return t == BS_PUSHBUTTON || t == BS_USERBUTTON;
}
bool isRadioButton(const Window* w) { return typeOf(w) == BS_RADIOBUTTON || typeOf(w) == BS_AUTORADIOBUTTON; }
bool isThreeState(const Window* w) { return typeOf(w) == BS_3STATE || typeOf(w) == BS_AUTO3STATE; }

bool disabled(const Window* w) { return (w->style & WS_DISABLED) != 0; }
bool focused(const Window* w) { return WinQueryFocus(HWND_DESKTOP) == w->hwnd; }

void redraw(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

// --- colours ------------------------------------------------------------------------------------

uint32_t textColour(const Window* w) {
    return presParamColorOr(w, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, look::kWindowText);
}

// Check boxes and radio buttons sit on the dialog's surface and take its colour.
uint32_t surfaceColour(const Window* w) {
    return presParamColorOr(w, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, look::kFace);
}

// A push button's face is its own: a dialog's background colour is not meant for its buttons.
uint32_t faceColour(const Window* w) {
    return presParamColorOr(w, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, look::kFace, false);
}

// --- painting ------------------------------------------------------------------------------------

ULONG labelFlags(const Window* w) { return DT_MNEMONIC | (disabled(w) ? DT_HALFTONE : 0); }

void paintPushButton(HPS hps, PresentationSpace* ps, const Window* w, const ButtonData* d) {
    RECTL r{0, 0, w->cx, w->cy};
    // The default button's outline is a pixel thicker, so that Enter's target shows at a glance.
    const LONG outline = d->defaultEmphasis ? 2 : 1;
    for (LONG i = 0; i < outline; ++i) {
        psFrameRect(ps, r, look::kDark, look::kDark);
        r = RECTL{r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1};
    }
    const bool pressed = d->hilite;
    look::drawRaisedFace(ps, r, scaled(kEdge), pressed, faceColour(w));

    RECTL inside{r.xLeft + scaled(kEdge), r.yBottom + scaled(kEdge), r.xRight - scaled(kEdge), r.yTop - scaled(kEdge)};
    RECTL label = inside;
    if (pressed) {  // pushed in: the label moves with the face
        label.xLeft += 1;
        label.xRight += 1;
        label.yBottom -= 1;
        label.yTop -= 1;
    }
    WinDrawText(hps, -1, w->text.c_str(), &label, (LONG)textColour(w), 0, DT_CENTER | DT_VCENTER | labelFlags(w));
    if (focused(w))
        psDottedRect(ps, RECTL{inside.xLeft + 1, inside.yBottom + 1, inside.xRight - 1, inside.yTop - 1}, look::kDark);
}

// The check mark inside the box's white square, drawn from the top row down, a row a line.
constexpr const char* kCheckMark[] = {
    // clang-format off
    "......X",
    ".....XX",
    "X...XXX",
    "XX.XXX.",
    "XXXXX..",
    ".XXX...",
    "..X....",
    // clang-format on
};
constexpr LONG kCheckMarkSize = 7;

// The box: a sunken square (shadow and dark lines top and left, light and face lines bottom and
// right) with a white inside, unless disabled.
void paintCheckBox(PresentationSpace* ps, const Window* w, const ButtonData* d, const RECTL& box) {
    RECTL r = box;
    psFrameRect(ps, r, look::kShadow, look::kLight);
    r = RECTL{r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1};
    psFrameRect(ps, r, look::kDark, look::kFace);
    r = RECTL{r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1};

    // An indeterminate box is greyed inside, as a disabled one is, with a grey mark; a pressed
    // one is greyed inside as well, until it is let go.
    const bool grey = disabled(w) || d->check == 2;
    psFillRect(ps, r, grey || d->hilite ? look::kFace : look::kWindow);
    if (d->check == 0) return;
    const uint32_t mark = grey ? look::kShadow : look::kDark;
    const LONG left = r.xLeft + (r.xRight - r.xLeft - scaled(kCheckMarkSize)) / 2;
    const LONG top = r.yTop - 1 - (r.yTop - r.yBottom - scaled(kCheckMarkSize)) / 2;
    const LONG scale = scaled(1);  // the mark's pixels grow into squares
    for (LONG row = 0; row < scaled(kCheckMarkSize); ++row)
        for (LONG col = 0; col < scaled(kCheckMarkSize); ++col)
            if (kCheckMark[row / scale][col / scale] == 'X') psSetPixel(ps, left + col, top - row, mark);
}

// The round box, pixel by pixel: a ring shaded like the square box, lit from the upper left, and
// a dot in the middle when checked.
void paintRadioBox(PresentationSpace* ps, const Window* w, const ButtonData* d, const RECTL& box) {
    const double c = (scaled(kBoxSize) - 1) / 2.0;
    const bool grey = disabled(w);
    for (LONG row = 0; row < scaled(kBoxSize); ++row) {
        for (LONG col = 0; col < scaled(kBoxSize); ++col) {
            const double dist = std::hypot(col - c, row - c);
            const bool upperLeft = col + row < scaled(kBoxSize) - 1;
            uint32_t rgb;
            if (dist > c + 0.5) continue;
            if (dist > c - 0.5)
                rgb = upperLeft ? look::kShadow : look::kLight;
            else if (dist > c - 1.5)
                rgb = upperLeft ? look::kDark : look::kFace;
            else if (d->check && dist < 2.6)
                rgb = grey ? look::kShadow : look::kDark;
            else
                rgb = grey || d->hilite ? look::kFace : look::kWindow;
            psSetPixel(ps, box.xLeft + col, box.yTop - 1 - row, rgb);
        }
    }
}

void paintCheckable(HPS hps, PresentationSpace* ps, const Window* w, const ButtonData* d) {
    psFillRect(ps, RECTL{0, 0, w->cx, w->cy}, surfaceColour(w));
    const LONG boxBottom = (w->cy - scaled(kBoxSize)) / 2;
    const RECTL box{0, boxBottom, scaled(kBoxSize), boxBottom + scaled(kBoxSize)};
    if (isRadioButton(w))
        paintRadioBox(ps, w, d, box);
    else
        paintCheckBox(ps, w, d, box);

    const LONG textLeft = scaled(kBoxSize) + scaled(kLabelGap);
    RECTL label{textLeft, 0, w->cx, w->cy};
    WinDrawText(hps, -1, w->text.c_str(), &label, (LONG)textColour(w), 0, DT_LEFT | DT_VCENTER | labelFlags(w));
    if (!focused(w)) return;
    RECTL extent{textLeft, 0, w->cx, w->cy};
    WinDrawText(hps, -1, w->text.c_str(), &extent, 0, 0, DT_LEFT | DT_VCENTER | labelFlags(w) | DT_QUERYEXTENT);
    const RECTL ring{std::max<LONG>(textLeft - 2, scaled(kBoxSize) + 1), std::max<LONG>(extent.yBottom - 1, 0),
                     std::min<LONG>(extent.xRight + 2, w->cx), std::min<LONG>(extent.yTop + 1, w->cy)};
    psDottedRect(ps, ring, look::kDark);
}

void paintButton(Window* w, const ButtonData* d) {
    HPS hps = WinBeginPaint(w->hwnd, 0, nullptr);
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps) return;
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    if (isPushButton(w))
        paintPushButton(hps, ps, w, d);
    else
        paintCheckable(hps, ps, w, d);
    WinEndPaint(hps);
}

// --- state ----------------------------------------------------------------------------------------

void setHilite(Window* w, ButtonData* d, bool on) {
    if (d->hilite == on) return;
    d->hilite = on;
    redraw(w->hwnd);
}

// Returns the previous state. Only states the button can show are kept: 0, 1 and, for a 3-state
// box, 2; any other value reads as checked, so that BM_QUERYCHECK never answers something the
// screen does not show.
USHORT setCheck(Window* w, ButtonData* d, USHORT state) {
    const USHORT previous = d->check;
    if (state > 2 || (state == 2 && !isThreeState(w))) state = 1;
    if (state != d->check) {
        d->check = state;
        redraw(w->hwnd);
    }
    return previous;
}

// The windows of w's group among its siblings: from the nearest WS_GROUP at or before it to
// the next WS_GROUP after it.
std::vector<Window*> groupOf(Window* w) {
    if (!w->parent) return {w};
    const std::vector<Window*>& all = w->parent->children;
    auto self = std::find(all.begin(), all.end(), w);
    auto first = self;
    while (first != all.begin() && !((*first)->style & WS_GROUP)) --first;
    auto last = self + 1;
    while (last != all.end() && !((*last)->style & WS_GROUP)) ++last;
    return std::vector<Window*>(first, last);
}

void uncheckOtherAutoRadios(Window* w) {
    for (Window* other : groupOf(w)) {
        if (other == w || (other->style & BS_PRIMARYSTYLES) != BS_AUTORADIOBUTTON) continue;
        if (!(LONGFROMMR(sendMsg(other, WM_QUERYDLGCODE, 0, 0)) & DLGC_RADIOBUTTON)) continue;
        WinSendMsg(other->hwnd, BM_SETCHECK, MPFROMSHORT(0), 0);
    }
}

// The index among the radio buttons of its group of the one that is checked, or -1.
SHORT checkedIndexInGroup(Window* w) {
    SHORT index = 0;
    for (Window* other : groupOf(w)) {
        if (!(LONGFROMMR(sendMsg(other, WM_QUERYDLGCODE, 0, 0)) & DLGC_RADIOBUTTON)) continue;
        if (SHORT1FROMMR(sendMsg(other, BM_QUERYCHECK, 0, 0))) return index;
        ++index;
    }
    return -1;
}

// What every way of pressing the button comes to. fPointer: the mouse did it.
void click(HWND hwnd, bool fPointer) {
    Window* w = windowFromHandle(hwnd);
    ButtonData* d = data(w);
    if (!d) return;
    if (isPushButton(w)) {
        const ULONG msg = (w->style & BS_HELP) ? WM_HELP : (w->style & BS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND;
        WinPostMsg(w->owner, msg, MPFROMSHORT(w->id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, fPointer ? TRUE : FALSE));
        return;
    }
    switch (typeOf(w)) {
    case BS_AUTOCHECKBOX: setCheck(w, d, d->check ? 0 : 1); break;
    case BS_AUTO3STATE: setCheck(w, d, (USHORT)((d->check + 1) % 3)); break;
    case BS_AUTORADIOBUTTON:
        setCheck(w, d, 1);
        uncheckOtherAutoRadios(w);
        break;
    default: break;  // the owner decides what a plain check box or radio button shows
    }
    w = windowFromHandle(hwnd);
    if (w && w->owner) WinSendMsg(w->owner, WM_CONTROL, MPFROM2SHORT(w->id, BN_CLICKED), MPFROMHWND(hwnd));
}

// --- input ----------------------------------------------------------------------------------------

bool pointIn(const Window* w, MPARAM point) {
    const SHORT x = (SHORT)SHORT1FROMMP(point), y = (SHORT)SHORT2FROMMP(point);
    return x >= 0 && y >= 0 && x < w->cx && y < w->cy;
}

void releaseCapture(HWND hwnd) {
    if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
}

// Drops a press that has not been completed (the button was disabled, or lost the focus).
void cancelPress(Window* w, ButtonData* d) {
    if (d->tracking) releaseCapture(w->hwnd);
    d->tracking = false;
    d->spaceDown = false;
    setHilite(w, d, false);
}

void buttonDown(HWND hwnd) {
    if (!(windowFromHandle(hwnd)->style & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, hwnd);
    // Moving the focus runs other windows' code, which may have done away with this button.
    Window* w = windowFromHandle(hwnd);
    ButtonData* d = data(w);
    if (!d) return;
    d->tracking = true;
    WinSetCapture(HWND_DESKTOP, hwnd);
    setHilite(w, d, true);
}

void buttonUp(Window* w, ButtonData* d, MPARAM point) {
    if (!d->tracking) return;
    d->tracking = false;
    releaseCapture(w->hwnd);
    setHilite(w, d, false);
    if (pointIn(w, point)) click(w->hwnd, true);
}

// Space and, for a push button, Enter; every other key goes on to the dialog.
bool handleKey(Window* w, ButtonData* d, MPARAM mp1, MPARAM mp2) {
    const USHORT flags = SHORT1FROMMP(mp1);
    const USHORT vk = SHORT2FROMMP(mp2);
    if (!(flags & KC_VIRTUALKEY) || (flags & (KC_ALT | KC_CTRL))) return false;
    const bool up = flags & KC_KEYUP;
    if (vk == VK_SPACE) {
        if (!up) {
            d->spaceDown = true;
            setHilite(w, d, true);
        } else if (d->spaceDown) {
            d->spaceDown = false;
            setHilite(w, d, d->tracking);
            click(w->hwnd, false);
        }
        return true;
    }
    if ((vk == VK_NEWLINE || vk == VK_ENTER) && isPushButton(w)) {
        if (!up) click(w->hwnd, false);
        return true;  // its release too: the press was this button's
    }
    return false;
}

ULONG dlgCode(const Window* w, const ButtonData* d) {
    if (isPushButton(w)) return DLGC_BUTTON | DLGC_PUSHBUTTON | (d->defaultEmphasis ? DLGC_DEFAULT : 0);
    if (isRadioButton(w)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    return DLGC_BUTTON | DLGC_CHECKBOX;
}

MRESULT EXPENTRY ButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = windowFromHandle(hwnd);
    ButtonData* d = data(w);
    if (!d && msg != WM_CREATE) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_CREATE:
        d = new ButtonData;
        d->defaultEmphasis = isPushButton(w) && (w->style & BS_DEFAULT);
        w->controlState = d;
        return 0;
    case WM_DESTROY:
        releaseCapture(hwnd);
        delete d;
        w->controlState = nullptr;
        return 0;
    case WM_PAINT: paintButton(w, d); return 0;

    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
        if (!disabled(w)) buttonDown(hwnd);
        return MRFROMSHORT(TRUE);
    case WM_MOUSEMOVE:
        if (d->tracking) setHilite(w, d, pointIn(w, mp1));
        return MRFROMSHORT(TRUE);
    case WM_BUTTON1UP: buttonUp(w, d, mp1); return MRFROMSHORT(TRUE);
    case WM_CHAR:
        if (!disabled(w) && handleKey(w, d, mp1, mp2)) return MRFROMSHORT(TRUE);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);

    case WM_SETFOCUS:
        if (!SHORT1FROMMP(mp2) && d->spaceDown) {
            d->spaceDown = false;
            setHilite(w, d, d->tracking);
        }
        redraw(hwnd);
        return 0;
    case WM_ENABLE:
        if (disabled(w)) cancelPress(w, d);
        redraw(hwnd);
        return 0;
    case WM_SIZE:
    case WM_PRESPARAMCHANGED: redraw(hwnd); return 0;

    case BM_CLICK:
        if (!disabled(w)) click(hwnd, false);
        return 0;
    case BM_SETHILITE: {
        const bool was = d->hilite;
        setHilite(w, d, SHORT1FROMMP(mp1) != 0);
        return MRFROMSHORT(was);
    }
    case BM_QUERYHILITE: return MRFROMSHORT(d->hilite);
    case BM_SETCHECK:
        if (isPushButton(w)) return 0;
        return MRFROMSHORT(setCheck(w, d, SHORT1FROMMP(mp1)));
    case BM_QUERYCHECK: return MRFROMSHORT(d->check);
    case BM_QUERYCHECKINDEX: return MRFROMSHORT(isRadioButton(w) ? checkedIndexInGroup(w) : -1);
    case BM_SETDEFAULT:
        if (!isPushButton(w)) return MRFROMSHORT(FALSE);
        if (d->defaultEmphasis != (SHORT1FROMMP(mp1) != 0)) {
            d->defaultEmphasis = SHORT1FROMMP(mp1) != 0;
            redraw(hwnd);
        }
        return MRFROMSHORT(TRUE);

    case WM_QUERYDLGCODE: return MRFROMLONG(dlgCode(w, d));
    case WM_MATCHMNEMONIC: return MRFROMSHORT(labelHasMnemonic(w->text, SHORT1FROMMP(mp1)));
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void pm::registerButtonClass() { WinRegisterClass(0, WC_BUTTON, ButtonWndProc, 0, 0); }
