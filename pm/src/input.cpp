// input.cpp - turns the display's raw input into messages: WM_CHAR for the focus window,
// mouse messages for the window under the pointer (or the one that captured it), and the
// system keys that belong to the desktop rather than to any window.
#include <chrono>
#include <cstdlib>

#include "accel.h"
#include "frame.h"
#include "menu.h"
#include "gpi/screen.h"
#include "surfaces.h"
#include "window.h"

using namespace pm;

namespace {

struct KeyInfo {
    Key key;
    USHORT vk;
    USHORT ch;  // the character the key types, 0 for none
    UCHAR scan;
};

// Scan codes follow the usual PC keyboard so that programs comparing them see familiar values.
const KeyInfo kKeys[] = {
    {KeyReturn, VK_NEWLINE, 0x0D, 0x1C},
    {KeyKpEnter, VK_ENTER, 0x0D, 0x5A},
    {KeyEscape, VK_ESC, 0x1B, 0x01},
    {KeyTab, VK_TAB, 0x09, 0x0F},
    {KeyBackSpace, VK_BACKSPACE, 0x08, 0x0E},
    {KeyDelete, VK_DELETE, 0, 0x53},
    {KeyInsert, VK_INSERT, 0, 0x52},
    {KeyHome, VK_HOME, 0, 0x47},
    {KeyEnd, VK_END, 0, 0x4F},
    {KeyPageUp, VK_PAGEUP, 0, 0x49},
    {KeyPageDown, VK_PAGEDOWN, 0, 0x51},
    {KeyLeft, VK_LEFT, 0, 0x4B},
    {KeyRight, VK_RIGHT, 0, 0x4D},
    {KeyUp, VK_UP, 0, 0x48},
    {KeyDown, VK_DOWN, 0, 0x50},
    {KeySpace, VK_SPACE, 0x20, 0x39},
    {KeyShift, VK_SHIFT, 0, 0x2A},
    {KeyCtrl, VK_CTRL, 0, 0x1D},
    {KeyAlt, VK_ALT, 0, 0x38},
    {KeyF1, VK_F1, 0, 0x3B},
    {KeyF2, VK_F2, 0, 0x3C},
    {KeyF3, VK_F3, 0, 0x3D},
    {KeyF4, VK_F4, 0, 0x3E},
    {KeyF5, VK_F5, 0, 0x3F},
    {KeyF6, VK_F6, 0, 0x40},
    {KeyF7, VK_F7, 0, 0x41},
    {KeyF8, VK_F8, 0, 0x42},
    {KeyF9, VK_F9, 0, 0x43},
    {KeyF10, VK_F10, 0, 0x44},
    {KeyF11, VK_F11, 0, 0x57},
    {KeyF12, VK_F12, 0, 0x58},
};

const KeyInfo* keyInfo(Key k) {
    for (const KeyInfo& i : kKeys)
        if (i.key == k) return &i;
    return nullptr;
}

bool loneAltPending = false;

struct ClickMemory {
    std::chrono::steady_clock::time_point when;
    HWND hwnd = 0;
    LONG x = 0, y = 0;
} lastClick;

Window* focusTarget() {
    if (Window* f = windowFromHandle(sys().focus)) return f;
    return windowFromHandle(sys().active);
}

Window* activeFrame() { return windowFromHandle(sys().active); }

// The frame of the program's main window, which the desktop window stands for.
Window* taskFrame() {
    for (Window* c : sys().desktop->children)
        if (c->cls->style & CS_FRAME && (WinQueryWindowULong(c->hwnd, QWL_STYLE) & WS_VISIBLE) && c->owner == 0)
            return c;
    return nullptr;
}

struct CharFields {
    USHORT fs = KC_SCANCODE;
    USHORT vk = 0, ch = 0;
    UCHAR scan = 0;
};

// What WM_CHAR says of the key; false for a key it does not report.
bool charFields(const InputEvent& ev, CharFields* out) {
    USHORT& fs = out->fs;
    USHORT &vk = out->vk, &ch = out->ch;
    UCHAR& scan = out->scan;
    if (ev.key == KeyChar) {
        fs |= KC_CHAR;
        ch = (USHORT)(ev.ch <= 0xFFFF ? ev.ch : 0xFFFD);
        scan = (UCHAR)(ev.ch < 0x80 ? ev.ch : 0);
    } else if (const KeyInfo* k = keyInfo(ev.key)) {
        fs |= KC_VIRTUALKEY;
        vk = k->vk;
        scan = k->scan;
        if (k->ch) {
            fs |= KC_CHAR;
            ch = k->ch;
        }
        if (ev.key == KeyTab && (ev.mods & ModShift)) vk = VK_BACKTAB;
    } else {
        return false;
    }
    if (ev.mods & ModShift) fs |= KC_SHIFT;
    if (ev.mods & ModCtrl) fs |= KC_CTRL;
    if (ev.mods & ModAlt) fs |= KC_ALT;
    if (ev.type == InputEvent::KeyRelease) fs |= KC_KEYUP | KC_PREVDOWN;
    return true;
}

// A key of the active frame's accelerator table becomes its command instead of a character.
bool accelerated(const InputEvent& ev) {
    CharFields f;
    return charFields(ev, &f) && accelTranslate(f.fs, f.ch, f.vk);
}

void postChar(const InputEvent& ev) {
    CharFields f;
    if (!charFields(ev, &f)) return;
    const USHORT fs = f.fs, vk = f.vk, ch = f.ch;
    const UCHAR scan = f.scan;
    Window* target = focusTarget();
    if (!target) return;
    const uint64_t whole = (fs & KC_CHAR) ? (ev.key == KeyChar ? ev.ch : ch) : 0;
    WinPostMsg(target->hwnd, WM_CHAR, MPFROMSH2CH(fs, 1, scan),
               (MPARAM)(uintptr_t)((uint64_t)(uintptr_t)MPFROM2SHORT(ch, vk) | whole << 32));
}

// Keys that work on whatever window is active, as on any desktop of this kind.
bool systemKey(const InputEvent& ev) {
    Window* frame = activeFrame();
    if (!frame) return false;
    const bool alt = (ev.mods & ModAlt) && !(ev.mods & ModCtrl);
    if (alt && ev.key >= KeyF4 && ev.key <= KeyF10) {
        static const USHORT cmds[] = {SC_CLOSE, SC_RESTORE, 0, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE};
        USHORT cmd = cmds[ev.key - KeyF4];
        if (!cmd) return false;
        WinPostMsg(frame->hwnd, WM_SYSCOMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
        return true;
    }
    if (ev.key == KeyF10 && !ev.mods) return menuEnterBar(frame);
    if (alt && ev.key == KeySpace) return menuOpenSystem(frame);
    if (alt && ev.key == KeyChar && ev.ch < 0x80) return menuOpenByMnemonic(frame, ev.ch);
    return false;
}

void deliverKey(const InputEvent& ev) {
    if (ev.type == InputEvent::KeyPress) {
        loneAltPending = (ev.key == KeyAlt);
        if (menuTracking() && menuTrackKey(ev)) return;
        if (frameTracking() && frameTrackKey(ev)) return;
        if (accelerated(ev)) return;
        if (ev.key != KeyAlt && systemKey(ev)) return;
        postChar(ev);
        return;
    }
    // Alt pressed and released with nothing in between enters the menu bar, or leaves it.
    if (ev.key == KeyAlt && loneAltPending) {
        loneAltPending = false;
        if (menuTracking())
            menuEndTracking();
        else if (Window* frame = activeFrame())
            if (menuEnterBar(frame)) return;
    }
    if (menuTracking() || frameTracking()) return;
    postChar(ev);
}

// A roll of the wheel goes to the window under the pointer, not to the one with the capture or
// the focus; Shift turns a vertical roll sideways.
void deliverWheel(const InputEvent& ev) {
    if (menuTracking()) return;
    const LONG sx = ev.x, sy = screen().height - 1 - ev.y;
    Window* target = windowAtScreenPoint(sx, sy, surfaceWindow(ev.surface));
    if (!target || !isEnabled(target)) return;  // its frame, or itself, is behind a modal dialog
    const POINTL o = screenOrigin(target);
    const MPARAM pos = MPFROM2SHORT((SHORT)(sx - o.x), (SHORT)(sy - o.y));
    const bool sideways = (ev.mods & ModShift) != 0;
    if (ev.wheelY)
        WinPostMsg(target->hwnd, WM_MOUSEWHEEL, pos,
                   MPFROM2SHORT((SHORT)(sideways ? -ev.wheelY : ev.wheelY),
                                sideways ? WHEEL_HORIZONTAL : WHEEL_VERTICAL));
    if (ev.wheelX) WinPostMsg(target->hwnd, WM_MOUSEWHEEL, pos, MPFROM2SHORT((SHORT)ev.wheelX, WHEEL_HORIZONTAL));
}

void deliverMouse(const InputEvent& ev) {
    const LONG sx = ev.x, sy = screen().height - 1 - ev.y;
    if (menuTracking() && menuTrackMouse(ev, sx, sy)) return;
    // Button 1 does everything; the middle button pastes the primary selection, as on X desktops.
    if (ev.button != 1 && ev.button != 3 && ev.type != InputEvent::MouseMove) return;

    Window* target = windowFromHandle(sys().capture);
    if (!target) target = windowAtScreenPoint(sx, sy, surfaceWindow(ev.surface));
    if (!target) return;

    if (ev.type == InputEvent::ButtonDown && !sys().capture) {
        // A click on a window that cannot take input (its frame is disabled while a modal dialog
        // is up, or it is disabled itself) goes nowhere.
        Window* frame = frameOf(target);
        if (frame && (frame->style & WS_DISABLED)) return;
        if (!isEnabled(target)) return;
        if (frame && frame->hwnd != sys().active) WinSetActiveWindow(HWND_DESKTOP, frame->hwnd);
        target = windowAtScreenPoint(sx, sy, surfaceWindow(ev.surface));  // activation may have changed the z-order
        if (!target) return;
    }

    POINTL o = screenOrigin(target);
    MPARAM pos = MPFROM2SHORT((SHORT)(sx - o.x), (SHORT)(sy - o.y));
    ULONG msg = WM_MOUSEMOVE;
    if (ev.button == 3) {
        msg = ev.type == InputEvent::ButtonDown ? WM_BUTTON3DOWN : WM_BUTTON3UP;
    } else if (ev.type == InputEvent::ButtonDown) {
        auto now = std::chrono::steady_clock::now();
        bool dbl = lastClick.hwnd == target->hwnd && now - lastClick.when < std::chrono::milliseconds(400) &&
                   std::abs(lastClick.x - sx) <= 4 && std::abs(lastClick.y - sy) <= 4;
        msg = dbl ? WM_BUTTON1DBLCLK : WM_BUTTON1DOWN;
        lastClick = dbl ? ClickMemory{} : ClickMemory{now, target->hwnd, sx, sy};
    } else if (ev.type == InputEvent::ButtonUp) {
        msg = WM_BUTTON1UP;
    } else {
        // Only the latest pointer position matters.
        auto& q = sys().queue;
        if (!q.empty() && q.back().msg == WM_MOUSEMOVE && q.back().hwnd == target->hwnd) q.pop_back();
    }
    WinPostMsg(target->hwnd, msg, pos, MPFROM2SHORT(0, 0));
}

// The one desktop window of the virtual desktop lost the keyboard to another program, or got it
// back: the active window's title bar shows it.
void showActivation(bool active) {
    if (Window* frame = activeFrame())
        WinSendMsg(WinWindowFromID(frame->hwnd, FID_TITLEBAR), TBM_SETHILITE, MPFROMSHORT(active ? TRUE : FALSE), 0);
}

}  // namespace

void pm::deliverInput(const InputEvent& ev) {
    switch (ev.type) {
    case InputEvent::KeyPress:
    case InputEvent::KeyRelease: deliverKey(ev); break;
    case InputEvent::ButtonDown:
    case InputEvent::ButtonUp:
    case InputEvent::MouseMove: deliverMouse(ev); break;
    case InputEvent::Wheel: deliverWheel(ev); break;
    case InputEvent::Resize:
        syncScreenToDisplay();
        frameScreenResized();
        markAllInvalid();
        break;
    case InputEvent::CloseRequest:
        if (ev.surface)
            surfaceCloseRequested(ev.surface);
        else if (Window* f = taskFrame())
            WinPostMsg(f->hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        else
            postQuit();
        break;
    case InputEvent::SurfaceMoved: surfaceMoved(ev); break;
    case InputEvent::SurfaceState: surfaceStateChanged(ev); break;
    case InputEvent::Activate:
    case InputEvent::Deactivate:
        if (ev.surface)
            surfaceActivated(ev.surface);
        else
            showActivation(ev.type == InputEvent::Activate);
        break;
    case InputEvent::None: break;
    }
}
