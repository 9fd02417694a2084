// tree.cpp - the accessible tree, built from the window tree and the controls' query messages.
#include "a11y/tree.h"

#include <errno.h>  // program_invocation_short_name

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "accessible.h"
#include "base/utf8.h"
#include "controls/mnemonic.h"
#include "dialog.h"
#include "gpi/font.h"
#include "menu.h"
#include "surfaces.h"
#include "window.h"

using namespace pm;

namespace {

using Role = AccessibleRole;
using State = AccessibleState;

// A label as it is shown: "~" marks the mnemonic, "~~" is a "~".
std::string withoutMnemonic(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '~') {
            if (i + 1 < text.size() && text[i + 1] == '~') out += '~';
            if (i + 1 < text.size()) ++i;
            if (text[i] == '~') continue;
        }
        out += text[i];
    }
    return out;
}

std::string mnemonicKey(const std::string& text, bool withAlt) {
    uint32_t cp = labelMnemonic(text);
    if (cp == 0) return "";
    if (cp >= 'a' && cp <= 'z') cp -= 32;
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) cp -= 32;
    std::string key = withAlt ? "Alt+" : "";
    utf8Append(key, cp);
    return key;
}

std::string windowText(HWND hwnd) {
    const LONG n = WinQueryWindowTextLength(hwnd);
    if (n <= 0) return "";
    std::string buf((size_t)n + 1, '\0');
    const LONG got = WinQueryWindowText(hwnd, n + 1, buf.data());
    buf.resize((size_t)std::max<LONG>(got, 0));
    return buf;
}

int characterCount(const std::string& s) {
    int n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

AccessibleExtents extentsOfScreenRect(const RECTL& r) {
    const LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    return AccessibleExtents{r.xLeft, cyScreen - r.yTop, r.xRight - r.xLeft, r.yTop - r.yBottom};
}

AccessibleExtents extentsWithin(const Window* w, const RECTL& rc) {
    const POINTL o = screenOrigin(w);
    return extentsOfScreenRect(RECTL{rc.xLeft + o.x, rc.yBottom + o.y, rc.xRight + o.x, rc.yTop + o.y});
}

// What every window's node has: what it stands for, where it is, and whether it can be used.
AccessibleNode windowNode(const Window* w, Role role) {
    AccessibleNode n;
    n.role = role;
    n.ref = AccessibleRef{w->hwnd, -1};
    n.extents = extentsOfScreenRect(screenRect(w));
    const bool enabled = isEnabled(w);
    n.set(State::Enabled, enabled);
    n.set(State::Sensitive, enabled);
    n.set(State::Visible, (w->style & WS_VISIBLE) != 0);
    n.set(State::Showing, isVisible(w));
    // While a menu is in use its selected item has the keyboard, not the window that keeps it.
    n.set(State::Focused, sys().focus == w->hwnd && !menuKeyboardWindow());
    return n;
}

// A child of w that is no window: it shares w's visibility and, unless it says otherwise, its use.
AccessibleNode virtualNode(const AccessibleNode& owner, Role role, int index) {
    AccessibleNode n;
    n.role = role;
    n.ref = AccessibleRef{owner.ref.hwnd, index};
    for (State s : {State::Enabled, State::Sensitive, State::Visible, State::Showing}) n.set(s, owner.has(s));
    return n;
}

void addChildren(const Window* w, AccessibleNode& n);
void pairLabels(AccessibleNode& n);

// --- menus ------------------------------------------------------------------------------------

std::string menuItemText(HWND menu, USHORT id) {
    const SHORT len = SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, 0), nullptr));
    if (len <= 0) return "";
    std::string buf((size_t)len + 1, '\0');
    const SHORT got = SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, len + 1), buf.data()));
    buf.resize((size_t)std::max<SHORT>(got, 0));
    return buf;
}

AccessibleNode menuNode(const Window* w, bool bar, const std::string& name) {
    AccessibleNode n = windowNode(w, bar ? Role::MenuBar : Role::Menu);
    n.name = name;
    const HWND hwnd = w->hwnd;
    const bool shown = isVisible(w);
    const USHORT selected = SHORT1FROMMR(WinSendMsg(hwnd, MM_QUERYSELITEMID, 0, 0));
    const int count = SHORT1FROMMR(WinSendMsg(hwnd, MM_QUERYITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const USHORT id = SHORT1FROMMR(WinSendMsg(hwnd, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), 0));
        MENUITEM mi{};
        if (!WinSendMsg(hwnd, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), &mi)) continue;
        AccessibleNode item = virtualNode(n, (mi.afStyle & MIS_SEPARATOR) ? Role::Separator : Role::MenuItem, i);
        const std::string text = menuItemText(hwnd, id);
        const size_t tab = text.find('\t');
        item.name = withoutMnemonic(text.substr(0, tab));
        if (tab != std::string::npos) item.shortcut = text.substr(tab + 1);
        // Alt+letter opens a menu of the bar; in an open pull-down the letter alone chooses.
        item.keyBinding = mnemonicKey(text.substr(0, tab), bar);
        const bool enabled = n.has(State::Enabled) && !(mi.afAttribute & MIA_DISABLED);
        item.set(State::Enabled, enabled);
        item.set(State::Sensitive, enabled);
        const bool isSelected = selected != (USHORT)MIT_NONE && selected == id;
        item.set(State::Selected, (mi.afAttribute & MIA_HILITED) || isSelected);
        item.set(State::Focusable, enabled && item.role == Role::MenuItem);
        item.set(State::Focused, isSelected && menuKeyboardWindow() == hwnd);
        item.set(State::Checked, (mi.afAttribute & MIA_CHECKED) != 0);
        // A pull-down lays itself out when asked where an item is: only ask one that is shown.
        RECTL rc{};
        if (shown && WinSendMsg(hwnd, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), &rc))
            item.extents = extentsWithin(w, rc);
        if (Window* sub = (mi.afStyle & MIS_SUBMENU) ? windowFromHandle(mi.hwndSubMenu) : nullptr) {
            item.set(State::HasPopup);
            item.set(State::Expandable);
            item.set(State::Expanded, isVisible(sub));
            item.children.push_back(menuNode(sub, false, item.name));
        }
        n.children.push_back(std::move(item));
    }
    return n;
}

// --- controls ---------------------------------------------------------------------------------

AccessibleNode buttonNode(const Window* w) {
    const HWND hwnd = w->hwnd;
    const ULONG kind = w->style & BS_PRIMARYSTYLES;
    Role role = Role::PushButton;
    if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE)
        role = Role::CheckBox;
    else if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON)
        role = Role::RadioButton;
    AccessibleNode n = windowNode(w, role);
    n.name = withoutMnemonic(w->text);
    n.keyBinding = mnemonicKey(w->text, true);
    n.set(State::Focusable);
    if (role == Role::PushButton) {
        const ULONG code = LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, 0, 0));
        n.set(State::IsDefault, (code & DLGC_DEFAULT) != 0);
        n.set(State::Pressed, SHORT1FROMMR(WinSendMsg(hwnd, BM_QUERYHILITE, 0, 0)) != 0);
    } else {
        const USHORT check = SHORT1FROMMR(WinSendMsg(hwnd, BM_QUERYCHECK, 0, 0));
        n.set(State::Checkable);
        n.set(State::Checked, check == 1);
        n.set(State::Indeterminate, check == 2);
    }
    return n;
}

AccessibleNode staticNode(const Window* w) {
    switch (w->style & 0x000F) {
    case SS_TEXT: {
        AccessibleNode n = windowNode(w, Role::Label);
        n.name = (w->style & DT_MNEMONIC) ? withoutMnemonic(w->text) : w->text;
        if (w->style & DT_MNEMONIC) n.keyBinding = mnemonicKey(w->text, true);
        return n;
    }
    case SS_GROUPBOX: {
        AccessibleNode n = windowNode(w, Role::Grouping);
        n.name = withoutMnemonic(w->text);
        return n;
    }
    case SS_ICON:
    case SS_BITMAP:
    case SS_SYSICON: return windowNode(w, Role::Image);
    default: return windowNode(w, Role::Filler);
    }
}

void setEditable(AccessibleNode& n, bool readOnly) {
    n.set(State::Editable, !readOnly);
    n.set(State::ReadOnly, readOnly);
    n.set(State::SingleLine);
    n.set(State::Focusable);
}

AccessibleNode entryFieldNode(const Window* w) {
    const HWND hwnd = w->hwnd;
    // What an unreadable field holds is not read out: its stars are all that the screen shows.
    const bool unreadable = (w->style & ES_UNREADABLE) != 0;
    AccessibleNode n = windowNode(w, unreadable ? Role::PasswordText : Role::Text);
    setEditable(n, SHORT1FROMMR(WinSendMsg(hwnd, EM_QUERYREADONLY, 0, 0)) != 0);
    n.set(State::SelectableText, !unreadable);
    n.hasText = true;
    const std::string text = windowText(hwnd);
    n.text = unreadable ? std::string((size_t)characterCount(text), '*') : text;
    const MRESULT sel = WinSendMsg(hwnd, EM_QUERYSEL, 0, 0);
    n.selectionStart = SHORT1FROMMR(sel);
    n.selectionEnd = SHORT2FROMMR(sel);
    // The field keeps no caret apart from its selection; with none, both are the caret.
    n.caret = n.selectionEnd;
    return n;
}

AccessibleNode spinButtonNode(const Window* w) {
    const HWND hwnd = w->hwnd;
    AccessibleNode n = windowNode(w, Role::SpinButton);
    setEditable(n, (w->style & SPBS_READONLY) != 0);
    LONG value = 0, upper = 0, lower = 0;
    // Without taking over what is being typed: the tree must not change the control.
    WinSendMsg(hwnd, SPBM_QUERYVALUE, &value, MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    WinSendMsg(hwnd, SPBM_QUERYLIMITS, &upper, &lower);
    n.hasValue = true;
    n.value = value;
    n.minimum = lower;
    n.maximum = upper;
    n.hasText = true;
    n.text = windowText(hwnd);
    n.caret = n.selectionStart = n.selectionEnd = characterCount(n.text);
    return n;
}

AccessibleNode listBoxNode(const Window* w) {
    const HWND hwnd = w->hwnd;
    AccessibleNode n = windowNode(w, Role::List);
    n.set(State::Focusable);
    const LONG count = LONGFROMMR(WinSendMsg(hwnd, LM_QUERYITEMCOUNT, 0, 0));
    const SHORT selected = (SHORT)SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
    for (LONG i = 0; i < count; ++i) {
        AccessibleNode item = virtualNode(n, Role::ListItem, (int)i);
        const SHORT len = (SHORT)SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(i), 0));
        if (len > 0) {
            std::string buf((size_t)len + 1, '\0');
            const SHORT got = (SHORT)SHORT1FROMMR(
                WinSendMsg(hwnd, LM_QUERYITEMTEXT, MPFROM2SHORT(i, len + 1), buf.data()));
            buf.resize((size_t)std::max<SHORT>(got, 0));
            item.name = buf;
        }
        item.set(State::Selectable);
        item.set(State::Selected, i == selected);
        n.children.push_back(std::move(item));
    }
    return n;
}

AccessibleNode scrollBarNode(const Window* w) {
    const HWND hwnd = w->hwnd;
    AccessibleNode n = windowNode(w, Role::ScrollBar);
    const bool vertical = (w->style & SBS_VERT) != 0;
    n.set(State::Vertical, vertical);
    n.set(State::Horizontal, !vertical);
    const MRESULT range = WinSendMsg(hwnd, SBM_QUERYRANGE, 0, 0);
    n.hasValue = true;
    n.value = (SHORT)SHORT1FROMMR(WinSendMsg(hwnd, SBM_QUERYPOS, 0, 0));
    n.minimum = (SHORT)SHORT1FROMMR(range);
    n.maximum = (SHORT)SHORT2FROMMR(range);
    return n;
}

// --- frames -----------------------------------------------------------------------------------

bool isFrameDecoration(const Window* w) {
    return isOfClass(w, WC_TITLEBAR) || w->id == FID_TITLEBAR || w->id == FID_SYSMENU || w->id == FID_MINMAX;
}

// The children of a client that draws them itself: a message box's buttons.
bool addDrawnChildren(const Window* client, AccessibleNode& n) {
    std::vector<AccessibleChild> drawn;
    if (!WinSendMsg(client->hwnd, WM_QUERYACCESSIBLECHILDREN, &drawn, 0)) return false;
    const AccessibleNode owner = windowNode(client, Role::Panel);
    for (size_t i = 0; i < drawn.size(); ++i) {
        const AccessibleChild& p = drawn[i];
        AccessibleNode b = virtualNode(owner, Role::PushButton, (int)i);
        b.name = withoutMnemonic(p.name);
        b.keyBinding = mnemonicKey(p.name, false);  // a message box takes the letter alone
        b.extents = extentsWithin(client, p.rc);
        b.set(State::Focusable);
        b.set(State::Focused, p.focused);
        b.set(State::IsDefault, p.isDefault);
        b.set(State::Pressed, p.pressed);
        n.children.push_back(std::move(b));
    }
    return true;
}

// A client that draws text of its own, such as a viewer, is read as a multi-line text of what it
// shows: only the lines in view, however long the file.
void addDrawnText(const Window* client, AccessibleNode& n) {
    const ULONG size = LONGFROMMR(WinSendMsg(client->hwnd, WM_QUERYACCESSIBLETEXT, 0, 0));
    if (size == 0) return;
    std::string text(size, '\0');
    const ULONG got = LONGFROMMR(WinSendMsg(client->hwnd, WM_QUERYACCESSIBLETEXT, text.data(), MPFROMLONG(size)));
    text.resize(got > 0 ? std::min(got, size) - 1 : 0);
    n.role = Role::Text;
    n.set(State::MultiLine);
    n.set(State::ReadOnly);
    n.set(State::Focusable);
    n.set(State::SelectableText);
    n.hasText = true;
    n.text = std::move(text);
}

AccessibleNode frameNode(const Window* w) {
    AccessibleNode n = windowNode(w, isDialog(w->hwnd) ? Role::Dialog : Role::Frame);
    // As the desktop names it.
    n.name = w->text.empty() ? programTitle() : w->text;
    n.set(State::Active, sys().active == w->hwnd);
    n.set(State::Iconified, (w->style & WS_MINIMIZED) != 0);
    n.set(State::Resizable, (w->style & FS_SIZEBORDER) != 0);
    // Modal as the desktop is told: its owner takes no input while it shows.
    const Window* owner = frameOf(windowFromHandle(w->owner));
    n.set(State::Modal, owner && owner != w && (owner->style & WS_DISABLED));
    for (const Window* c : w->children) {
        if (!(c->style & WS_VISIBLE) || isFrameDecoration(c)) continue;
        AccessibleNode drawn;
        if (c->id == FID_CLIENT && addDrawnChildren(c, drawn)) {
            // A client that describes what it draws is a message box: it stands for the whole,
            // its text a label that screen readers read out with the alert.
            n.role = Role::Alert;
            n.set(State::Modal);
            AccessibleNode text = windowNode(c, Role::Label);
            text.name = c->text;
            text.set(State::Focused, false);
            n.children.push_back(std::move(text));
            for (AccessibleNode& b : drawn.children) n.children.push_back(std::move(b));
            continue;
        }
        AccessibleNode child;
        if (c->id == FID_CLIENT && !isOfClass(c, WC_FRAME)) {
            child = windowNode(c, Role::Panel);
            child.name = c->text;
            addDrawnText(c, child);
            addChildren(c, child);
        } else if (c->id == FID_MENU && isOfClass(c, WC_MENU)) {
            child = menuNode(c, true, "");
        } else {
            continue;
        }
        n.children.push_back(std::move(child));
    }
    // The controls of a dialog and the frame's scroll bars follow, from addChildren.
    return n;
}

AccessibleNode nodeOf(const Window* w);

// w's shown children, each as its node, in z-order from the bottom.
void addChildren(const Window* w, AccessibleNode& n) {
    for (const Window* c : w->children) {
        if (!(c->style & WS_VISIBLE)) continue;
        if (isOfClass(w, WC_FRAME) && (isFrameDecoration(c) || c->id == FID_CLIENT || c->id == FID_MENU)) continue;
        n.children.push_back(nodeOf(c));
    }
    pairLabels(n);
}

AccessibleNode nodeOf(const Window* w) {
    AccessibleNode n;
    if (isOfClass(w, WC_FRAME)) {
        n = frameNode(w);
    } else if (isOfClass(w, WC_MENU)) {
        n = menuNode(w, (w->style & MS_ACTIONBAR) != 0, "");
        return n;
    } else if (isOfClass(w, WC_BUTTON)) {
        n = buttonNode(w);
    } else if (isOfClass(w, WC_STATIC)) {
        n = staticNode(w);
    } else if (isOfClass(w, WC_ENTRYFIELD)) {
        n = entryFieldNode(w);
    } else if (isOfClass(w, WC_SPINBUTTON)) {
        n = spinButtonNode(w);
    } else if (isOfClass(w, WC_LISTBOX)) {
        n = listBoxNode(w);
    } else if (isOfClass(w, WC_SCROLLBAR)) {
        n = scrollBarNode(w);
    } else {
        n = windowNode(w, w->parent == sys().desktop ? Role::Window : Role::Panel);
        n.name = w->text;
    }
    if (n.role != Role::Alert) addChildren(w, n);
    return n;
}

// --- labels -----------------------------------------------------------------------------------

bool wantsLabel(const AccessibleNode& n) {
    switch (n.role) {
    case Role::Text:
    case Role::PasswordText:
    case Role::SpinButton:
    case Role::List: return true;
    case Role::CheckBox:
    case Role::RadioButton: return n.name.empty();
    default: return false;
    }
}

void pair(AccessibleNode& field, AccessibleNode& label) {
    field.name = label.name;
    field.labelledBy.push_back(label.ref);
    label.labelFor.push_back(field.ref);
}

// The labels that position offers field f among n's children: the nearest static text on its
// row just to its left, and the nearest just above it and over its columns.
struct Placed {
    AccessibleNode* row = nullptr;
    AccessibleNode* above = nullptr;
};

Placed placedLabels(const Window* f, AccessibleNode& n) {
    const FontInfo& fi = fontInfo(systemFont());
    const LONG charWidth = std::max<LONG>(1, fi.avgCharWidth), charHeight = std::max<LONG>(1, fi.baselineExt);
    // Dialog units are a quarter of the average character width and an eighth of its height.
    auto unitsX = [&](LONG du) { return du * charWidth / 4; };
    auto unitsY = [&](LONG du) { return du * charHeight / 8; };
    Placed placed;
    LONG rowDistance = 0, aboveDistance = 0;
    for (AccessibleNode& label : n.children) {
        if (label.role != Role::Label || label.name.empty()) continue;
        const Window* l = windowFromHandle(label.ref.hwnd);
        if (!l) continue;
        const LONG right = l->x + l->cx;
        const bool rowsOverlap = l->y < f->y + f->cy && f->y < l->y + l->cy;
        const bool columnsOverlap = l->x < f->x + f->cx && f->x < right;
        if (rowsOverlap && right >= f->x - unitsX(12) && right <= f->x + unitsX(2)) {
            const LONG distance = std::abs(f->x - right);
            if (!placed.row || distance < rowDistance) placed.row = &label, rowDistance = distance;
        } else if (columnsOverlap && l->y >= f->y + f->cy - unitsY(2) && l->y <= f->y + f->cy + unitsY(12)) {
            const LONG distance = std::abs(l->y - (f->y + f->cy));
            if (!placed.above || distance < aboveDistance) placed.above = &label, aboveDistance = distance;
        }
    }
    return placed;
}

// In a grid of fields, fields in line with f: the first of its row and the top of its column.
// Neither when f shares no row or no column with another field.
struct GridEnds {
    const Window* rowStart = nullptr;
    const Window* columnTop = nullptr;
};

GridEnds gridEnds(const Window* f, const AccessibleNode& n) {
    GridEnds ends{f, f};
    bool inRow = false, inColumn = false;
    for (const AccessibleNode& other : n.children) {
        if (!wantsLabel(other) || other.ref.hwnd == f->hwnd) continue;
        const Window* g = windowFromHandle(other.ref.hwnd);
        if (!g) continue;
        if (g->y == f->y && g->cy == f->cy) {
            inRow = true;
            if (g->x < ends.rowStart->x) ends.rowStart = g;
        }
        if (g->x == f->x && g->cx == f->cx) {
            inColumn = true;
            if (g->y > ends.columnTop->y) ends.columnTop = g;
        }
    }
    return inRow && inColumn ? ends : GridEnds{};
}

// Gives each field among n's children the static text that names it: on its row just to its
// left, or else just above it. The template's order is no guide, as labels follow their fields.
// A field of a grid is named by both its column's heading and its row's label, though only the
// top row stands just under the heading and only the first column just beside the label.
void pairLabels(AccessibleNode& n) {
    for (AccessibleNode& field : n.children) {
        if (!wantsLabel(field)) continue;
        const Window* f = windowFromHandle(field.ref.hwnd);
        if (!f) continue;
        if (f->accessibleLabel) {
            AccessibleNode* given = nullptr;
            for (AccessibleNode& label : n.children)
                if (label.ref.hwnd == f->accessibleLabel && label.ref.index < 0) given = &label;
            if (given) {
                pair(field, *given);
                continue;
            }
        }
        const GridEnds ends = gridEnds(f, n);
        AccessibleNode* heading = ends.columnTop ? placedLabels(ends.columnTop, n).above : nullptr;
        AccessibleNode* rowLabel = ends.rowStart ? placedLabels(ends.rowStart, n).row : nullptr;
        if (heading && rowLabel) {
            pair(field, *heading);
            pair(field, *rowLabel);
            field.name = heading->name + ", " + rowLabel->name;
            continue;
        }
        const Placed placed = placedLabels(f, n);
        if (AccessibleNode* best = placed.row ? placed.row : placed.above) pair(field, *best);
    }
}

// --- describing -------------------------------------------------------------------------------

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

std::string number(double v) {
    std::ostringstream os;
    if (std::floor(v) == v)
        os << (long long)v;
    else
        os << v;
    return os.str();
}

void describe(const AccessibleNode& root, const AccessibleNode& n, int depth, std::string& out) {
    out.append((size_t)depth * 2, ' ');
    out += accessibleRoleName(n.role);
    out += ' ' + quoted(n.name);
    out += " [";
    bool first = true;
    for (int s = 0; s < 64; ++s) {
        if (!((n.states >> s) & 1)) continue;
        if (!first) out += ' ';
        out += accessibleStateName(static_cast<State>(s));
        first = false;
    }
    out += ']';
    if (!n.description.empty()) out += " description=" + quoted(n.description);
    if (n.hasValue) out += " value=" + number(n.value) + " range=" + number(n.minimum) + ".." + number(n.maximum);
    if (n.hasText) {
        out += " text=" + quoted(n.text) + " caret=" + std::to_string(n.caret);
        if (n.selectionStart != n.selectionEnd)
            out += " selection=" + std::to_string(n.selectionStart) + ".." + std::to_string(n.selectionEnd);
    }
    if (!n.keyBinding.empty()) out += " key=" + n.keyBinding;
    if (!n.shortcut.empty()) out += " shortcut=" + quoted(n.shortcut);
    auto relation = [&](const char* what, const std::vector<AccessibleRef>& targets) {
        for (const AccessibleRef& r : targets) {
            const AccessibleNode* t = findAccessibleNode(root, r);
            out += std::string(" ") + what + "=" + (t ? quoted(t->name) : std::string("?"));
        }
    };
    relation("labelled-by", n.labelledBy);
    relation("label-for", n.labelFor);
    out += '\n';
    for (const AccessibleNode& c : n.children) describe(root, c, depth + 1, out);
}

}  // namespace

AccessibleNode pm::accessibleTree() {
    AccessibleNode app;
    app.role = Role::Application;
    app.name = program_invocation_short_name;
    Window* desktop = sys().desktop;
    if (!desktop) return app;
    std::vector<const Window*> tops;
    for (const Window* w : desktop->children)
        if ((w->style & WS_VISIBLE) && !isOfClass(w, WC_MENU)) tops.push_back(w);
    // Creation order: handles are given out in increasing order.
    std::sort(tops.begin(), tops.end(), [](const Window* a, const Window* b) { return a->hwnd < b->hwnd; });
    for (const Window* w : tops) app.children.push_back(nodeOf(w));
    return app;
}

BOOL WinSetAccessibleLabel(HWND hwndField, HWND hwndLabel) {
    Window* field = windowFromHandle(hwndField);
    const Window* label = windowFromHandle(hwndLabel);
    if (!field || (hwndLabel && (!label || label->parent != field->parent))) return FALSE;
    field->accessibleLabel = hwndLabel;
    return TRUE;
}

AccessibleNode pm::accessibleTreeOf(HWND hwnd) {
    const Window* w = windowFromHandle(hwnd);
    return w ? nodeOf(w) : AccessibleNode{};
}

const AccessibleNode* pm::findAccessibleNode(const AccessibleNode& root, const AccessibleRef& ref) {
    if (root.ref == ref && root.role != Role::Application) return &root;
    for (const AccessibleNode& c : root.children)
        if (const AccessibleNode* found = findAccessibleNode(c, ref)) return found;
    return nullptr;
}

std::string pm::describeAccessibleTree(const AccessibleNode& root) {
    std::string out;
    describe(root, root, 0, out);
    return out;
}
