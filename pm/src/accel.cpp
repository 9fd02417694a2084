// accel.cpp - accelerator tables: which key stands for which command, and the frame they belong to.
#include "accel.h"

#include <map>
#include <vector>

#include "resources.h"
#include "window.h"

using namespace pm;

namespace {

std::map<HACCEL, std::vector<ACCEL>>& tables() {
    static std::map<HACCEL, std::vector<ACCEL>> m;
    return m;
}

std::map<HWND, HACCEL>& frameTables() {
    static std::map<HWND, HACCEL> m;
    return m;
}

HACCEL nextHandle = 0x30000001;

bool isFrame(const Window* w) { return w && w->cls && (w->cls->style & CS_FRAME); }

HACCEL tableOf(HWND frame) {
    auto it = frameTables().find(frame);
    return it == frameTables().end() ? 0 : it->second;
}

USHORT foldCase(USHORT ch) { return ch >= 'A' && ch <= 'Z' ? (USHORT)(ch + 32) : ch; }

bool matches(const ACCEL& a, USHORT fs, USHORT ch, USHORT vk) {
    constexpr USHORT kMods = KC_SHIFT | KC_CTRL | KC_ALT;
    static_assert(AF_SHIFT == KC_SHIFT && AF_CONTROL == KC_CTRL && AF_ALT == KC_ALT, "the same bits");
    USHORT held = fs & kMods;
    const USHORT wanted = a.fs & kMods;
    if (a.fs & AF_VIRTUALKEY) return (fs & KC_VIRTUALKEY) && vk == a.key && held == wanted;
    if (a.fs & AF_CHAR) {
        // Shift makes the letter a capital; it counts only for an entry that asks for it.
        if (!(a.fs & AF_SHIFT)) held &= ~KC_SHIFT;
        return (fs & KC_CHAR) && ch && foldCase(ch) == foldCase(a.key) && held == wanted;
    }
    return false;
}

}  // namespace

HACCEL WinCreateAccelTable(HAB, const ACCELTABLE* pAccelTable) {
    if (!pAccelTable) return 0;
    const HACCEL h = nextHandle++;
    tables()[h].assign(pAccelTable->aaccel, pAccelTable->aaccel + pAccelTable->cAccel);
    return h;
}

HACCEL WinLoadAccelTable(HAB, HMODULE, ULONG idAccelTable) {
    const auto* t = static_cast<const ACCELTEMPLATE*>(findResource(RT_ACCELTABLE, idAccelTable));
    if (!t || !t->pAccel) return 0;
    const HACCEL h = nextHandle++;
    tables()[h].assign(t->pAccel, t->pAccel + t->cAccel);
    return h;
}

BOOL WinDestroyAccelTable(HACCEL haccel) {
    if (!tables().erase(haccel)) return FALSE;
    for (auto it = frameTables().begin(); it != frameTables().end();)
        it = it->second == haccel ? frameTables().erase(it) : std::next(it);
    return TRUE;
}

BOOL WinSetAccelTable(HAB, HACCEL haccel, HWND hwndFrame) {
    if (!isFrame(windowFromHandle(hwndFrame))) return FALSE;
    if (!haccel) {
        frameTables().erase(hwndFrame);
        return TRUE;
    }
    if (!tables().count(haccel)) return FALSE;
    frameTables()[hwndFrame] = haccel;
    return TRUE;
}

HACCEL WinQueryAccelTable(HAB, HWND hwndFrame) { return tableOf(hwndFrame); }

bool pm::accelTranslate(USHORT fs, USHORT ch, USHORT vk) {
    if (fs & KC_KEYUP) return false;
    // The active frame's table, or the one of the frame that owns it. A frame disabled under a
    // modal window takes no commands from the keyboard, as it takes none from the mouse.
    Window* frame = windowFromHandle(sys().active);
    for (int depth = 0; frame && !tableOf(frame->hwnd) && depth < 8; ++depth)
        frame = frame->owner ? frameOf(windowFromHandle(frame->owner)) : nullptr;
    if (frame && !tableOf(frame->hwnd)) return false;
    if (!frame || (frame->style & WS_DISABLED)) return false;
    auto t = tables().find(tableOf(frame->hwnd));
    if (t == tables().end()) return false;
    for (const ACCEL& a : t->second) {
        if (!matches(a, fs, ch, vk)) continue;
        // A command that the menu shows disabled is not available by its key either.
        const HWND menu = WinWindowFromID(frame->hwnd, FID_MENU);
        if (menu &&
            SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(a.cmd, TRUE), MPFROMSHORT(MIA_DISABLED))) &
                MIA_DISABLED)
            return true;
        const HWND client = WinWindowFromID(frame->hwnd, FID_CLIENT);
        WinPostMsg(client ? client : frame->hwnd, WM_COMMAND, MPFROMSHORT(a.cmd),
                   MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
        return true;
    }
    return false;
}

void pm::accelFrameDestroyed(HWND frame) { frameTables().erase(frame); }
