// dialog.cpp - the dialog manager: dialogs built from templates, their modal loop, and the
// dialog item calls.
#include "dialog.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "frame.h"
#include "resources.h"

using namespace pm;

namespace {

// Builds dialogs from templates, runs them modally and handles their keyboard. A dialog is a
// created window whose procedure is swapped for the dialog procedure; the old one is kept in a map
// under the window handle, and the default dialog procedure hands it the messages it does not
// treat itself. The map entry is made while the dialog is built, marked when it is dismissed and
// erased on WM_DESTROY, and the modal loop looks it up before each message to see either end.
// Dismissing only records the result and hides the window, so whoever loaded the dialog still has
// to destroy it.
struct DialogState {
    PFNWP frameProc = nullptr;  // the frame's own procedure, under the dialog procedure
    bool dismissed = false;
    ULONG result = 0;
};

std::map<HWND, DialogState>& dialogs() {
    static std::map<HWND, DialogState> m;
    return m;
}

// Dialog units: a quarter of the system font's average character width, an eighth of its height.
LONG unitsToPixelsX(LONG du) { return du * fontInfo(systemFont()).avgCharWidth / 4; }
// Multiplied before dividing to keep precision; the fraction is then dropped. With a baselineExt
// of 18, 15 units give 270 / 8 = 33 pixels.
LONG unitsToPixelsY(LONG du) { return du * fontInfo(systemFont()).baselineExt / 8; }

// A template's presentation parameters in the layout that WinCreateWindow takes.
std::vector<BYTE> presParamBytes(const DLGPRESPARAM* pp) {
    // Room for the total byte count, which is known only at the end. A null list yields just this
    // count, set to zero.
    std::vector<BYTE> out(sizeof(ULONG), 0);
    for (; pp && pp->id; ++pp) {
        std::vector<BYTE> value;
        if (pp->pszValue) {
            // The terminating null is part of the value and of its size. With a 4-byte ULONG, "AB"
            // takes an 8-byte header and 3 bytes, so the final count is 11.
            value.assign(pp->pszValue, pp->pszValue + std::strlen(pp->pszValue) + 1);
        } else {
            value.resize(sizeof(ULONG));
            std::memcpy(value.data(), &pp->ulValue, sizeof(ULONG));
        }
        ULONG header[2] = {pp->id, (ULONG)value.size()};
        const BYTE* h = reinterpret_cast<const BYTE*>(header);
        out.insert(out.end(), h, h + sizeof header);
        out.insert(out.end(), value.begin(), value.end());
    }
    ULONG cb = (ULONG)(out.size() - sizeof(ULONG));
    std::memcpy(out.data(), &cb, sizeof cb);
    return out;
}

ULONG dlgCode(HWND hwnd) { return LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, 0, 0)); }

// Looks at the control's own style bits only, not at those of its parents.
bool takesFocus(const Window* w) { return (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED); }

// Moves the focus to a control as the keyboard does: an entry field shows its whole text selected.
void focusControl(HWND hwnd) {
    // The searches below return 0 when they find nothing, so their result can be passed here
    // unchecked and the focus stays where it is.
    if (!hwnd) return;
    WinSetFocus(HWND_DESKTOP, hwnd);
    if (dlgCode(hwnd) & DLGC_ENTRYFIELD) WinSendMsg(hwnd, EM_SETSEL, MPFROM2SHORT(0, 0xFFFF), 0);
}

// The control of hwnd's group (the run of siblings from one WS_GROUP to the next) in direction
// step, wrapping within the group.
HWND nextInGroup(Window* dlg, HWND hwnd, int step) {
    auto& kids = dlg->children;
    int n = (int)kids.size(), at = -1;
    for (int i = 0; i < n; ++i)
        if (kids[i]->hwnd == hwnd) at = i;
    // Only direct children of the dialog belong to a group; the handle of a deeper window ends
    // here.
    if (at < 0) return 0;
    // A control that has WS_GROUP itself starts its group. With WS_GROUP on children 0 and 3 of
    // six, starting from 4 gives first = 3 and last = 5.
    int first = at, last = at;
    while (first > 0 && !(kids[first]->style & WS_GROUP)) --first;
    while (last + 1 < n && !(kids[last + 1]->style & WS_GROUP)) ++last;
    int size = last - first + 1;
    // Stops one short of a full round, so the starting control is never its own neighbour.
    for (int k = 1; k < size; ++k) {
        // % keeps the sign of a negative number, hence the added size. With first = 3, size = 3,
        // at = 3 and step = -1, the first turn gives -1, then 2, so i = 5: the group's last
        // control.
        int i = first + ((at - first + step * k) % size + size) % size;
        if (takesFocus(kids[i]) && !(dlgCode(kids[i]->hwnd) & DLGC_STATIC)) return kids[i]->hwnd;
    }
    return 0;
}

HWND defaultButton(Window* dlg) {
    for (Window* c : dlg->children)
        if (takesFocus(c) && (dlgCode(c->hwnd) & DLGC_DEFAULT)) return c->hwnd;
    return 0;
}

// A mnemonic picks the control whose text has it; a static passes the focus on to the next
// control that takes it.
bool mnemonic(Window* dlg, USHORT ch) {
    auto& kids = dlg->children;
    // The first match in child order wins; a later control with the same mnemonic is reached only
    // while the earlier ones are hidden or disabled.
    for (size_t i = 0; i < kids.size(); ++i) {
        Window* c = kids[i];
        if (!takesFocus(c) || !WinSendMsg(c->hwnd, WM_MATCHMNEMONIC, MPFROMSHORT(ch), 0)) continue;
        ULONG code = dlgCode(c->hwnd);
        if (code & DLGC_STATIC) {
            // The search runs forward from the label without wrapping. If no tab stop follows, the
            // key still counts as used.
            for (size_t j = i + 1; j < kids.size(); ++j)
                if (takesFocus(kids[j]) && (kids[j]->style & WS_TABSTOP)) {
                    focusControl(kids[j]->hwnd);
                    return true;
                }
            return true;
        }
        // Check boxes and radio buttons take the focus before the click; a push button is clicked
        // while the focus stays where it was.
        if (code & (DLGC_CHECKBOX | DLGC_RADIOBUTTON)) WinSetFocus(HWND_DESKTOP, c->hwnd);
        WinSendMsg(c->hwnd, BM_CLICK, MPFROMSHORT(FALSE), 0);
        return true;
    }
    return false;
}

// The keys of a dialog that its controls leave to it.
bool dialogKey(Window* dlg, MPARAM mp1, MPARAM mp2) {
    USHORT fs = SHORT1FROMMP(mp1), ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
    if (fs & KC_KEYUP) return false;
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (!isAncestor(dlg, windowFromHandle(focus))) focus = 0;
    ULONG code = focus ? dlgCode(focus) : 0;
    if (fs & KC_VIRTUALKEY) {
        switch (vk) {
        case VK_TAB:
        case VK_BACKTAB: {
            HWND next = WinEnumDlgItem(dlg->hwnd, focus, vk == VK_TAB ? EDI_NEXTTABITEM : EDI_PREVTABITEM);
            focusControl(next);
            return true;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (!focus) return false;
            int step = (vk == VK_RIGHT || vk == VK_DOWN) ? 1 : -1;
            focusControl(nextInGroup(dlg, focus, step));
            return true;
        }
        case VK_NEWLINE:
        case VK_ENTER: {
            HWND button = (code & DLGC_PUSHBUTTON) ? focus : defaultButton(dlg);
            if (button) WinSendMsg(button, BM_CLICK, MPFROMSHORT(FALSE), 0);
            return true;
        }
        case VK_ESC:
            WinPostMsg(dlg->hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            return true;
        case VK_F1:
            // Help for the dialog as a whole; Shift, Ctrl and Alt with F1 are left to others.
            if (fs & (KC_SHIFT | KC_CTRL | KC_ALT)) break;
            WinSendMsg(dlg->hwnd, WM_HELP, MPFROMSHORT(0), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
            return true;
        default: break;
        }
    }
    // A letter is a mnemonic with Alt, or alone where no entry field takes it as text.
    if ((fs & KC_CHAR) && ch > ' ' && !(fs & KC_CTRL) && ((fs & KC_ALT) || !(code & DLGC_ENTRYFIELD))) {
        USHORT lower = (ch < 0x80) ? (USHORT)std::tolower(ch) : ch;
        return mnemonic(dlg, lower);
    }
    return false;
}

void dismiss(HWND hwnd, ULONG result) {
    auto it = dialogs().find(hwnd);
    // The first dismissal decides the result; later ones change nothing.
    if (it == dialogs().end() || it->second.dismissed) return;
    it->second.dismissed = true;
    it->second.result = result;
    WinShowWindow(hwnd, FALSE);
}

// A template may set a control (a heading) at its very top, where the title bar that we draw inside
// the frame would cover it: the frame grows upwards by the title bar, each control keeping its place
// from the bottom left. A title bar that the desktop draws outside the window covers nothing.
void makeRoomForTitleBar(Window* w) {
    if (!WinWindowFromID(w->hwnd, FID_TITLEBAR)) return;
    const LONG t = metrics::titleBar();
    const LONG below = w->cy - frameBorderWidth(w) - t;
    bool covered = false;
    for (const Window* c : w->children)
        covered = covered || (c->id < FID_SYSMENU && (c->style & WS_VISIBLE) && c->y + c->cy > below);
    if (covered) WinSetWindowPos(w->hwnd, 0, 0, 0, w->cx, w->cy + t, SWP_SIZE);
}

}  // namespace

// Stays true for a dismissed dialog until its entry is erased on WM_DESTROY.
bool pm::isDialog(HWND hwnd) { return dialogs().count(hwnd) != 0; }

// ---------------------------------------------------------------------------------------------
// Building a dialog from its template
// ---------------------------------------------------------------------------------------------
HWND pm::dialogFromTemplate(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const DLGTEMPLATE* tmpl,
                            PVOID pCreateParams) {
    if (!tmpl || tmpl->cItems == 0 || !tmpl->pItems) return 0;
    const DLGTITEM& f = tmpl->pItems[0];
    FRAMECDATA fc{sizeof(FRAMECDATA), f.flCreateFlags, 0, 0};
    std::vector<BYTE> pp = presParamBytes(f.pPresParams);
    HWND dlg = WinCreateWindow(hwndParent ? hwndParent : HWND_DESKTOP, f.pszClass ? f.pszClass : WC_FRAME, f.pszText,
                               f.flStyle & ~WS_VISIBLE, unitsToPixelsX(f.x), unitsToPixelsY(f.y), unitsToPixelsX(f.cx),
                               unitsToPixelsY(f.cy), hwndOwner, HWND_TOP, f.id, &fc, pp.data());
    Window* w = windowFromHandle(dlg);
    if (!w) return 0;
    // The frame lays out its title bar when it is sized; it was created at its size already.
    WinSendMsg(dlg, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(w->cx, w->cy));
    DialogState& st = dialogs()[dlg];
    st.frameProc = w->proc;
    w->proc = pfnDlgProc ? pfnDlgProc : WinDefDlgProc;

    for (ULONG i = 1; i < tmpl->cItems; ++i) {
        const DLGTITEM& it = tmpl->pItems[i];
        std::vector<BYTE> ipp = presParamBytes(it.pPresParams);
        WinCreateWindow(dlg, it.pszClass, it.pszText, it.flStyle, unitsToPixelsX(it.x), unitsToPixelsY(it.y),
                        unitsToPixelsX(it.cx), unitsToPixelsY(it.cy), dlg, HWND_TOP, it.id, nullptr,
                        it.pPresParams ? ipp.data() : nullptr);
    }

    makeRoomForTitleBar(w);

    HWND focusBefore = WinQueryFocus(HWND_DESKTOP);
    HWND first = WinEnumDlgItem(dlg, 0, EDI_FIRSTTABITEM);
    bool procSetFocus = WinSendMsg(dlg, WM_INITDLG, MPFROMHWND(first), pCreateParams) != 0;
    if (!windowFromHandle(dlg)) return 0;
    if (f.flStyle & WS_VISIBLE) WinSetWindowPos(dlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    // The first tab stop gets the focus unless the procedure put it somewhere in the dialog.
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    bool focusInside = focus != focusBefore && isAncestor(windowFromHandle(dlg), windowFromHandle(focus)) &&
                       focus != dlg;
    if (!procSetFocus && !focusInside) focusControl(WinEnumDlgItem(dlg, 0, EDI_FIRSTTABITEM));
    return dlg;
}

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE, ULONG idDlg, PVOID pCreateParams) {
    // An id without a resource gives a null template, which dialogFromTemplate answers with 0. The
    // module handle is ignored.
    const auto* tmpl = static_cast<const DLGTEMPLATE*>(findResource(RT_DIALOG, idDlg));
    return dialogFromTemplate(hwndParent, hwndOwner, pfnDlgProc, tmpl, pCreateParams);
}

ULONG WinProcessDlg(HWND hwndDlg) {
    Window* dlg = windowFromHandle(hwndDlg);
    if (!dlg || !isDialog(hwndDlg)) return DID_ERROR;
    // The owner's window takes no input while the dialog is up.
    Window* ownerFrame = frameOf(windowFromHandle(dlg->owner));
    HWND owner = ownerFrame ? ownerFrame->hwnd : 0;
    // Only an owner that was enabled is enabled again. In nested dialogs with the same owner, the
    // inner one thus leaves it disabled for the outer one.
    bool ownerWasEnabled = owner && WinIsWindowEnabled(owner);
    if (ownerWasEnabled) WinEnableWindow(owner, FALSE);
    if (WinIsWindowVisible(hwndDlg)) WinSetActiveWindow(HWND_DESKTOP, hwndDlg);

    ULONG result = DID_ERROR;
    QMSG q;
    for (;;) {
        // Looked up anew on each turn, as the message just dispatched may have erased the entry.
        // Testing before WinGetMsg lets a dialog dismissed during WM_INITDLG end without waiting
        // for a message.
        auto it = dialogs().find(hwndDlg);
        if (it == dialogs().end()) break;  // destroyed from outside
        if (it->second.dismissed) {
            result = it->second.result;
            break;
        }
        if (!WinGetMsg(0, &q, 0, 0, 0)) {
            // The program is ending: the loop outside must see the quit too.
            WinPostMsg(0, WM_QUIT, 0, 0);
            break;
        }
        WinDispatchMsg(0, &q);
    }
    // The owner may have been destroyed while the loop ran. It is enabled here, before WinDlgBox
    // destroys the dialog and activates the owner's frame.
    if (ownerWasEnabled && windowFromHandle(owner)) WinEnableWindow(owner, TRUE);
    return result;
}

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams) {
    HWND dlg = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
    if (!dlg) return DID_ERROR;
    ULONG result = WinProcessDlg(dlg);
    Window* ownerFrame = frameOf(windowFromHandle(hwndOwner));
    WinDestroyWindow(dlg);
    if (ownerFrame && isVisible(ownerFrame)) WinSetActiveWindow(HWND_DESKTOP, ownerFrame->hwnd);
    return result;
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
    if (!isDialog(hwndDlg)) return FALSE;
    dismiss(hwndDlg, usResult);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// The default dialog procedure
// ---------------------------------------------------------------------------------------------
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* dlg = windowFromHandle(hwndDlg);
    auto it = dialogs().find(hwndDlg);
    if (!dlg || it == dialogs().end()) return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
    PFNWP frameProc = it->second.frameProc;
    switch (msg) {
    case WM_INITDLG: return MRFROMSHORT(FALSE);
    case WM_COMMAND:
        // A command that the dialog procedure leaves alone ends the dialog with its id.
        dismiss(hwndDlg, SHORT1FROMMP(mp1));
        return 0;
    case WM_CLOSE:
        WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return 0;
    case WM_CHAR: return MRFROMSHORT(dialogKey(dlg, mp1, mp2) ? TRUE : FALSE);
    case WM_HELP:
    case WM_CONTROL: return 0;
    case WM_SETFOCUS:
        // The dialog itself passes the keyboard on to its first control.
        if (SHORT1FROMMP(mp2) && !(dlg->style & WS_MINIMIZED))
            focusControl(WinEnumDlgItem(hwndDlg, 0, EDI_FIRSTTABITEM));
        return 0;
    case WM_DESTROY: {
        MRESULT r = frameProc(hwndDlg, msg, mp1, mp2);
        dialogs().erase(hwndDlg);
        return r;
    }
    default: return frameProc(hwndDlg, msg, mp1, mp2);
    }
}

// ---------------------------------------------------------------------------------------------
// Dialog items
// ---------------------------------------------------------------------------------------------
HWND WinEnumDlgItem(HWND hwndDlg, HWND hwnd, ULONG code) {
    Window* dlg = windowFromHandle(hwndDlg);
    if (!dlg) return 0;
    std::vector<Window*> stops;
    for (Window* c : dlg->children)
        if ((c->style & WS_TABSTOP) && takesFocus(c)) stops.push_back(c);
    switch (code) {
    case EDI_FIRSTTABITEM: return stops.empty() ? 0 : stops.front()->hwnd;
    case EDI_LASTTABITEM: return stops.empty() ? 0 : stops.back()->hwnd;
    case EDI_NEXTTABITEM:
    case EDI_PREVTABITEM: {
        if (stops.empty()) return 0;
        // From a control that is no tab stop, go by its place among the children.
        auto& kids = dlg->children;
        int n = (int)kids.size(), at = -1;
        for (int i = 0; i < n; ++i)
            if (kids[i]->hwnd == hwnd) at = i;
        // A start of 0 or a window that is no child enters at the end that suits the direction.
        if (at < 0) return code == EDI_NEXTTABITEM ? stops.front()->hwnd : stops.back()->hwnd;
        int step = code == EDI_NEXTTABITEM ? 1 : -1;
        // Unlike nextInGroup, this goes the full round back to the start, so a sole tab stop is
        // its own successor.
        for (int k = 1; k <= n; ++k) {
            // The same wrap for negative values: with n = 4, at = 0 and step = -1, the first turn
            // gives -1, then 3.
            Window* c = kids[((at + step * k) % n + n) % n];
            if ((c->style & WS_TABSTOP) && takesFocus(c)) return c->hwnd;
        }
        return 0;
    }
    case EDI_NEXTGROUPITEM: return nextInGroup(dlg, hwnd, 1);
    case EDI_PREVGROUPITEM: return nextInGroup(dlg, hwnd, -1);
    case EDI_FIRSTGROUPITEM:
    case EDI_LASTGROUPITEM: {
        auto& kids = dlg->children;
        int n = (int)kids.size(), at = -1;
        for (int i = 0; i < n; ++i)
            if (kids[i]->hwnd == hwnd) at = i;
        if (at < 0) return 0;
        int first = at, last = at;
        while (first > 0 && !(kids[first]->style & WS_GROUP)) --first;
        while (last + 1 < n && !(kids[last + 1]->style & WS_GROUP)) ++last;
        // The ends of a group are returned even if hidden or disabled, unlike the neighbours from
        // nextInGroup.
        return kids[code == EDI_FIRSTGROUPITEM ? first : last]->hwnd;
    }
    default: return 0;
    }
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinSendMsg(WinWindowFromID(hwndDlg, idItem), msg, mp1, mp2);
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
    return WinSetWindowText(WinWindowFromID(hwndDlg, idItem), pszText);
}

ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG lMaxText, PSZ pszText) {
    return (ULONG)WinQueryWindowText(WinWindowFromID(hwndDlg, idItem), lMaxText, pszText);
}

BOOL WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned) {
    char buf[16];
    // The cast to SHORT brings back the sign: 65535 is written as "-1" when signed and as "65535"
    // otherwise.
    std::snprintf(buf, sizeof buf, fSigned ? "%d" : "%u", fSigned ? (int)(SHORT)usValue : (unsigned)usValue);
    return WinSetDlgItemText(hwndDlg, idItem, buf);
}

BOOL WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, SHORT* pResult, BOOL fSigned) {
    char buf[16];
    if (!pResult || !WinQueryDlgItemText(hwndDlg, idItem, sizeof buf, buf)) return FALSE;
    char* end = nullptr;
    long v = std::strtol(buf, &end, 10);
    // The whole text must be a number within range: "12a" fails, and "40000" passes only as
    // unsigned. It is then stored in the SHORT as -25536, so the caller has to read it back as a
    // USHORT. On failure *pResult stays untouched.
    if (end == buf || *end || v > (fSigned ? 32767 : 65535) || v < (fSigned ? -32768 : 0)) return FALSE;
    *pResult = (SHORT)v;
    return TRUE;
}
