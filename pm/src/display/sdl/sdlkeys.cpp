// sdlkeys.cpp - the desktop display's keyboard: SDL's keys and typed text as the window system's key events.
#include "display/sdl/sdldisplay.h"

#include "base/utf8.h"

#include <cstring>
#include <vector>

namespace pm {

namespace {

unsigned modsOf(Uint16 sdlMods) {
    unsigned m = 0;
    if (sdlMods & KMOD_SHIFT) m |= ModShift;
    if (sdlMods & KMOD_CTRL) m |= ModCtrl;
    if (sdlMods & KMOD_ALT) m |= ModAlt;
    return m;
}

// Keys that are not characters. With Num Lock off the keypad moves the cursor.
Key keyOf(SDL_Keycode sym, Uint16 sdlMods) {
    switch (sym) {
    case SDLK_RETURN: return KeyReturn;
    case SDLK_KP_ENTER: return KeyKpEnter;
    case SDLK_ESCAPE: return KeyEscape;
    case SDLK_TAB: return KeyTab;
    case SDLK_BACKSPACE: return KeyBackSpace;
    case SDLK_DELETE: return KeyDelete;
    case SDLK_INSERT: return KeyInsert;
    case SDLK_HOME: return KeyHome;
    case SDLK_END: return KeyEnd;
    case SDLK_PAGEUP: return KeyPageUp;
    case SDLK_PAGEDOWN: return KeyPageDown;
    case SDLK_LEFT: return KeyLeft;
    case SDLK_RIGHT: return KeyRight;
    case SDLK_UP: return KeyUp;
    case SDLK_DOWN: return KeyDown;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return KeyShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return KeyCtrl;
    case SDLK_LALT:
    case SDLK_RALT: return KeyAlt;
    case SDLK_F1: return KeyF1;
    case SDLK_F2: return KeyF2;
    case SDLK_F3: return KeyF3;
    case SDLK_F4: return KeyF4;
    case SDLK_F5: return KeyF5;
    case SDLK_F6: return KeyF6;
    case SDLK_F7: return KeyF7;
    case SDLK_F8: return KeyF8;
    case SDLK_F9: return KeyF9;
    case SDLK_F10: return KeyF10;
    case SDLK_F11: return KeyF11;
    case SDLK_F12: return KeyF12;
    default: break;
    }
    if (sdlMods & KMOD_NUM) return KeyNone;
    switch (sym) {
    case SDLK_KP_0: return KeyInsert;
    case SDLK_KP_1: return KeyEnd;
    case SDLK_KP_2: return KeyDown;
    case SDLK_KP_3: return KeyPageDown;
    case SDLK_KP_4: return KeyLeft;
    case SDLK_KP_6: return KeyRight;
    case SDLK_KP_7: return KeyHome;
    case SDLK_KP_8: return KeyUp;
    case SDLK_KP_9: return KeyPageUp;
    case SDLK_KP_PERIOD: return KeyDelete;
    default: return KeyNone;
    }
}

// A modifier key's own event does not count that modifier as held, whether it goes down or up.
unsigned ownModifier(Key key) {
    switch (key) {
    case KeyShift: return ModShift;
    case KeyCtrl: return ModCtrl;
    case KeyAlt: return ModAlt;
    default: return 0;
    }
}

bool isCharacterKey(SDL_Keycode sym) { return sym >= ' ' && sym != SDLK_DELETE && !(sym & SDLK_SCANCODE_MASK); }

// What a character key gives with Shift, when ctrl or alt is held too and the desktop does not say.
uint32_t shifted(uint32_t ch) {
    static const char kUnshifted[] = "`1234567890-=[]\\;',./";
    static const char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 'A';
    if (ch != 0 && ch < 0x80)
        if (const char* p = std::strchr(kUnshifted, int(ch))) return uint32_t(kShifted[p - kUnshifted]);
    return ch;
}

InputEvent keyEvent(InputEvent::Type type, Key key, uint32_t ch, unsigned mods) {
    InputEvent ev;
    ev.type = type;
    ev.key = key;
    ev.ch = ch;
    ev.mods = mods;
    return ev;
}

}  // namespace

// Typed characters come through the desktop's text input. On Wayland it can be started only
// once there is a window (SDL crashes otherwise), so each new window makes sure of it.
void SdlDisplay::startTextInput() {
    if (!SDL_IsTextInputActive()) SDL_StartTextInput();
}

void SdlDisplay::typed(const char* utf8) {
    std::vector<uint32_t> cps;
    if (!decodeUtf8(utf8, &cps)) return;
    for (uint32_t cp : cps) {
        Key key = cp == ' ' ? KeySpace : KeyChar;
        out_.push_back(keyEvent(InputEvent::KeyPress, key, cp, 0));
        out_.push_back(keyEvent(InputEvent::KeyRelease, key, cp, 0));
    }
}

// Each key press must reach the program once. A character key without ctrl or alt takes its
// character from the text event that SDL queues right behind it, so that the keyboard layout,
// dead keys and non-ASCII letters work; with ctrl or alt the key itself gives the character
// and a text event behind it is dropped. Text that comes on its own (an input method, the
// keypad with Num Lock) is typed as characters.
//
// The right Alt key is AltGr on many layouts: when the text it gives with a key is another
// character than the key's own (AltGr+Q typing "@"), that character is typed, without Alt.
void SdlDisplay::keyDown(const SDL_KeyboardEvent& k) {
    const SDL_Keycode sym = k.keysym.sym;
    if (heldBeforeStart_.count(sym)) return;  // its repeats are not presses of ours
    unsigned mods = modsOf(k.keysym.mod);
    if (isCharacterKey(sym)) {
        SDL_Event text;
        std::vector<uint32_t> cps;
        const bool hasText = takeNext(SDL_TEXTINPUT, &text) && decodeUtf8(text.text.text, &cps) && !cps.empty();
        const uint32_t own = (mods & ModShift) ? shifted(uint32_t(sym)) : uint32_t(sym);
        const bool altGr = (k.keysym.mod & (KMOD_RALT | KMOD_MODE)) && !(k.keysym.mod & (KMOD_LALT | KMOD_CTRL));
        if (altGr && hasText && foldCase(cps[0]) != foldCase(own)) {
            mods &= ~ModAlt;
        } else if (mods & (ModCtrl | ModAlt)) {
            cps.assign(1, own);
        } else if (!hasText) {
            return;  // still composing (a dead key, an input method): its text comes on its own
        }
        downChar_[k.keysym.scancode] = cps[0];
        out_.push_back(keyEvent(InputEvent::KeyPress, cps[0] == ' ' ? KeySpace : KeyChar, cps[0], mods));
        for (size_t i = 1; i < cps.size(); ++i) {
            out_.push_back(keyEvent(InputEvent::KeyPress, KeyChar, cps[i], 0));
            out_.push_back(keyEvent(InputEvent::KeyRelease, KeyChar, cps[i], 0));
        }
        return;
    }
    Key key = keyOf(sym, k.keysym.mod);
    if (key != KeyNone) out_.push_back(keyEvent(InputEvent::KeyPress, key, 0, mods & ~ownModifier(key)));
}

uint32_t SdlDisplay::foldCase(uint32_t ch) { return ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch; }

void SdlDisplay::keyUp(const SDL_KeyboardEvent& k) {
    const SDL_Keycode sym = k.keysym.sym;
    if (heldBeforeStart_.erase(sym)) return;  // let go at last: from now on it is a key like any
    unsigned mods = modsOf(k.keysym.mod);
    if (isCharacterKey(sym)) {
        uint32_t& ch = downChar_[k.keysym.scancode];
        if (ch) out_.push_back(keyEvent(InputEvent::KeyRelease, ch == ' ' ? KeySpace : KeyChar, ch, mods));
        ch = 0;
        return;
    }
    Key key = keyOf(sym, k.keysym.mod);
    if (key != KeyNone) out_.push_back(keyEvent(InputEvent::KeyRelease, key, 0, mods & ~ownModifier(key)));
}

}  // namespace pm
