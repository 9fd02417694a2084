// The entry field on the headless display, driven by a stream decoded from the input: typed
// characters, keys with modifiers, clicks and drags, clipboard text, EM_ messages, text set by
// the program, resizing, focus and enabling, and an owner that answers notifications in the ways
// that owners do (raising the limit, setting the text, destroying the field). After every step
// the field must hold whole characters within its limit, with its selection and first character
// inside the text; a read-only field keeps its text against the user, and an unreadable field
// never gives its text to the clipboard or the primary selection.
//
// Input: a style byte, width and height bytes, the owner's answer byte, then steps of an
// operation byte and its arguments. Clipboard text and the primary selection count as set by the
// user's desktop, not by the field.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/headless/headless.h"
#include "pm.h"
#include "base/utf8.h"
#include "tests/support/loop.h"
#include "tests/support/owner.h"
#include "window.h"

namespace {

constexpr USHORT kId = 7;
constexpr LONG kX = 20, kY = 40;  // the field's place in its owner

HAB hab;
pm::HeadlessDisplay* display;

enum class Answer { None, RaiseLimit, SetText, Destroy, Count };

struct Run {
    HWND owner = 0, field = 0;
    Answer answer = Answer::None;
    int limit = ENTRYFIELD_DEFAULT_LIMIT;
} run;

// Input never runs out here: the pump below just stops when the queue is empty.
void inputUsedUp() {}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "entry field: %s\n", what);
    std::abort();
}

MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == kId && HWNDFROMMP(mp2) == run.field) {
        const USHORT code = SHORT2FROMMP(mp1);
        if (run.answer == Answer::RaiseLimit && code == EN_OVERFLOW) {
            run.limit += 4;
            WinSendMsg(run.field, EM_SETTEXTLIMIT, MPFROMSHORT(run.limit), 0);
        } else if (run.answer == Answer::SetText && code == EN_CHANGE) {
            WinSetWindowText(run.field, "owner's");  // the same text the second time: no new change
        } else if (run.answer == Answer::Destroy && code == EN_CHANGE) {
            HWND field = run.field;
            run.field = 0;
            WinDestroyWindow(field);
        }
        return 0;
    }
    return pmtest::ErasingWndProc(hwnd, msg, mp1, mp2);
}

struct Reader {
    const uint8_t* p;
    const uint8_t* end;
    bool more() const { return p < end; }
    uint8_t byte() { return p < end ? *p++ : 0; }
    USHORT word() { return USHORT(byte() | byte() << 8); }
    std::string bytes() {
        size_t n = std::min<size_t>(byte() % 48, end - p);
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n;
        return s;
    }
};

// Characters of every UTF-8 length, blanks of several kinds, and the replacement character.
const uint32_t kChars[] = {'a',   'Z',    '0',    ' ',    '_',    '.',     0xA0, 0xE9,
                           0x3B1, 0x20AC, 0x3000, 0x4E2D, 0xFFFD, 0x1D11E, 0x7F, 0x1F};

const pm::Key kKeys[] = {pm::KeyLeft,   pm::KeyRight, pm::KeyHome, pm::KeyEnd, pm::KeyBackSpace, pm::KeyDelete,
                         pm::KeyInsert, pm::KeyUp,    pm::KeyDown, pm::KeyTab, pm::KeyReturn,    pm::KeyEscape,
                         pm::KeySpace,  pm::KeyShift, pm::KeyCtrl, pm::KeyAlt};

void press(pm::Key key, uint32_t ch, unsigned mods) {
    pm::InputEvent e;
    e.key = key;
    e.ch = ch;
    e.mods = mods;
    e.type = pm::InputEvent::KeyPress;
    display->push(e);
    e.type = pm::InputEvent::KeyRelease;
    display->push(e);
}

// A pointer event at (dx, dy) from the field's lower-left corner, kept on the screen.
void pointer(pm::InputEvent::Type type, int dx, int dy, int button = 1) {
    if (!run.field) return;
    POINTL o = pm::screenOrigin(pm::windowFromHandle(run.field));
    pm::InputEvent e;
    e.type = type;
    e.button = type == pm::InputEvent::MouseMove ? 0 : button;
    e.x = std::clamp<int>(o.x + dx, 0, display->width() - 1);
    e.y = std::clamp<int>(display->height() - 1 - (o.y + dy), 0, display->height() - 1);
    display->push(e);
}

std::string fieldText() {
    const LONG n = WinQueryWindowTextLength(run.field);
    std::string buf(size_t(n) + 1, '\0');
    const LONG got = WinQueryWindowText(run.field, n + 1, &buf[0]);
    if (got != n) fail("the text is not as long as its length says");
    buf.resize(size_t(got));
    return buf;
}

size_t characters(const std::string& s) {
    std::vector<uint32_t> cps;
    if (!pm::decodeUtf8(s, &cps)) fail("the text is not UTF-8");
    return cps.size();
}

void checkField() {
    if (!run.field) return;
    const std::string text = fieldText();
    const int n = int(characters(text));
    if (n > run.limit) fail("more characters than the limit");
    const MRESULT sel = WinSendMsg(run.field, EM_QUERYSEL, 0, 0);
    const int lo = SHORT1FROMMR(sel), hi = SHORT2FROMMR(sel);
    if (lo < 0 || lo > hi || hi > n) fail("a selection outside the text");
    const int first = SHORT1FROMMR(WinSendMsg(run.field, EM_QUERYFIRSTCHAR, 0, 0));
    if (first < 0 || first > n) fail("a first character outside the text");

    // A buffer one byte short of the text gets whole characters and its end mark, nothing more.
    if (!text.empty()) {
        std::vector<char> small(text.size());
        const LONG got = WinQueryWindowText(run.field, LONG(small.size()), small.data());
        if (got < 0 || size_t(got) >= small.size() || small[size_t(got)] != 0) fail("a short buffer not ended");
        if (text.compare(0, size_t(got), small.data(), size_t(got)) != 0) fail("a short buffer with other text");
        characters(std::string(small.data(), size_t(got)));
    }
}

// What a step is, for the checks after it.
enum : unsigned { ByUser = 1, SetsClipboard = 2 };

unsigned step(Reader& in) {
    const uint8_t op = in.byte();
    switch (op % 16) {
    case 0: press(pm::KeyChar, kChars[in.byte() % (sizeof kChars / sizeof kChars[0])], 0); return ByUser;
    case 1: {
        const pm::Key key = kKeys[in.byte() % (sizeof kKeys / sizeof kKeys[0])];
        press(key, key == pm::KeySpace ? ' ' : 0, in.byte() & 7);
        return ByUser;
    }
    case 2: {
        static const char kLetters[] = "xcvaz";
        press(pm::KeyChar, uint32_t(kLetters[in.byte() % 5]), pm::ModCtrl | (in.byte() & pm::ModShift));
        return ByUser;
    }
    case 3: {
        const int dx = in.byte() - 16, dy = in.byte() % 40 - 8;
        const int button = in.byte() & 1 ? 3 : 1;  // the middle one pastes the primary selection
        pointer(pm::InputEvent::MouseMove, dx, dy);
        pointer(pm::InputEvent::ButtonDown, dx, dy, button);
        pointer(pm::InputEvent::ButtonUp, dx, dy, button);
        return ByUser;
    }
    case 4: {
        const int from = in.byte() - 16, to = in.byte() * 2 - 64, dy = in.byte() % 40 - 8;
        pointer(pm::InputEvent::MouseMove, from, dy);
        pointer(pm::InputEvent::ButtonDown, from, dy);
        pointer(pm::InputEvent::MouseMove, to, dy);
        pointer(pm::InputEvent::ButtonUp, to, dy);
        return ByUser;
    }
    case 5:
        if (in.byte() & 1)
            display->setPrimarySelectionText(in.bytes());
        else
            display->setClipboardText(in.bytes());
        return SetsClipboard;
    case 6: {
        const USHORT a = in.word(), c = in.word();
        WinSendMsg(run.field, EM_SETSEL, MPFROM2SHORT(a, c), 0);
        return 0;
    }
    case 7: {
        const USHORT limit = in.byte() % 80;
        run.limit = limit;
        WinSendMsg(run.field, EM_SETTEXTLIMIT, MPFROMSHORT(limit), 0);
        return 0;
    }
    case 8: {
        static const ULONG kEdits[] = {EM_CUT, EM_COPY, EM_CLEAR, EM_PASTE};
        WinSendMsg(run.field, kEdits[in.byte() % 4], 0, 0);
        return ByUser;  // the user's edits, as a menu command sends them
    }
    case 9: WinSendMsg(run.field, EM_SETFIRSTCHAR, MPFROMSHORT(in.word()), 0); return 0;
    case 10: {
        const uint8_t b = in.byte();
        WinSendMsg(run.field, b & 1 ? EM_SETREADONLY : EM_SETINSERTMODE, MPFROMSHORT((b >> 1) & 1), 0);
        return 0;
    }
    case 11: WinSetWindowText(run.field, in.bytes().c_str()); return 0;
    case 12: {
        const LONG cx = in.byte(), cy = in.byte() % 48;
        WinSetWindowPos(run.field, 0, 0, 0, cx, cy, SWP_SIZE);
        return 0;
    }
    case 13: WinSetFocus(HWND_DESKTOP, in.byte() & 1 ? run.field : run.owner); return 0;
    case 14: WinEnableWindow(run.field, in.byte() & 1); return 0;
    default: {
        const MPARAM at = MPFROM2SHORT(SHORT(in.byte() - 16), 4);
        WinSendMsg(run.field, in.byte() & 1 ? WM_BUTTON1DBLCLK : WM_MOUSEMOVE, at, 0);
        return ByUser;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("PM_DISPLAY", "headless", 1);
    setenv("PM_SCREEN", "640x480", 1);
    setenv("PM_SCRIPT", "/dev/null", 1);  // an empty script: the input is pushed from here
    pm::inputExhaustedHandler = inputUsedUp;
    hab = WinInitialize(0);
    if (!hab || !WinCreateMsgQueue(hab, 0)) fail("no window-system session");
    display = dynamic_cast<pm::HeadlessDisplay*>(pm::sys().display.get());
    if (!display) fail("not on the headless display");
    WinRegisterClass(hab, "FUZZOWNER", OwnerProc, 0, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, data + size};
    static const ULONG kStyleBits[] = {ES_MARGIN, ES_CENTER, ES_RIGHT, ES_READONLY, ES_UNREADABLE, ES_AUTOSCROLL};
    const uint8_t styleByte = in.byte();
    ULONG style = WS_VISIBLE;
    for (size_t i = 0; i < sizeof kStyleBits / sizeof kStyleBits[0]; ++i)
        if (styleByte & (1u << i)) style |= kStyleBits[i];
    const LONG cx = in.byte(), cy = in.byte() % 48;
    run = Run{};
    run.answer = Answer(in.byte() % int(Answer::Count));

    run.owner = WinCreateWindow(HWND_DESKTOP, "FUZZOWNER", "", WS_VISIBLE, 0, 0, 600, 200, 0, HWND_TOP, 1, nullptr,
                                nullptr);
    run.field = WinCreateWindow(run.owner, WC_ENTRYFIELD, "", style, kX, kY, cx, cy, run.owner, HWND_TOP, kId, nullptr,
                                nullptr);
    if (!run.owner || !run.field) fail("cannot create the field");
    WinSetFocus(HWND_DESKTOP, run.field);
    pmtest::dispatchUntilQuit(hab);  // until the input is used up and nothing is left to do

    while (in.more() && run.field) {
        const std::string textBefore = fieldText();
        const std::string clipboardBefore = display->clipboardText();
        const std::string primaryBefore = display->primarySelectionText();
        const ULONG styleBefore = pm::windowFromHandle(run.field)->style;
        const unsigned what = step(in);
        pmtest::dispatchUntilQuit(hab);
        if (!run.field) break;
        checkField();
        if ((what & ByUser) && (styleBefore & ES_READONLY) && fieldText() != textBefore)
            fail("the user changed a read-only field");
        if (!(what & SetsClipboard) && (styleBefore & ES_UNREADABLE) &&
            (display->clipboardText() != clipboardBefore || display->primarySelectionText() != primaryBefore))
            fail("an unreadable field gave its text to the clipboard or the primary selection");
    }
    WinDestroyWindow(run.owner);
    pmtest::dispatchUntilQuit(hab);
    return 0;
}
