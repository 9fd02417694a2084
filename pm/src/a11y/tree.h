// tree.h - everything on the screen as an accessible tree, as a screen reader asks for it: roles,
// names, states, values and text of the windows and of the items that controls draw themselves.
//
// The tree is a snapshot, built on demand from what the window system knows and the controls'
// own query messages; nothing is kept or updated between two calls.
#ifndef PM_A11Y_TREE_H
#define PM_A11Y_TREE_H

#include <cstdint>
#include <string>
#include <vector>

#include "pm.h"

namespace pm {

// The roles of AT-SPI2, with its numbers, so that a bridge passes them on as they are.
enum class AccessibleRole : int {
    Invalid = 0,
    Alert = 2,
    CheckBox = 7,
    Dialog = 16,
    Filler = 20,
    Frame = 23,
    Image = 27,
    Label = 29,
    List = 31,
    ListItem = 32,
    Menu = 33,
    MenuBar = 34,
    MenuItem = 35,
    Panel = 39,
    PasswordText = 40,
    PushButton = 43,
    RadioButton = 44,
    ScrollBar = 48,
    Separator = 50,
    SpinButton = 52,
    Text = 61,
    Window = 69,
    Application = 75,
    Grouping = 99,
};

// The states of AT-SPI2, with its numbers: a node's state set holds bit (1 << state).
enum class AccessibleState : int {
    Active = 1,
    Checked = 4,
    Editable = 7,
    Enabled = 8,
    Expandable = 9,
    Expanded = 10,
    Focusable = 11,
    Focused = 12,
    Horizontal = 14,
    Iconified = 15,
    Modal = 16,
    MultiLine = 17,
    Pressed = 20,
    Resizable = 21,
    Selectable = 22,
    Selected = 23,
    Sensitive = 24,
    Showing = 25,
    SingleLine = 26,
    Vertical = 29,
    Visible = 30,
    Indeterminate = 32,
    SelectableText = 38,
    IsDefault = 39,
    Checkable = 41,
    HasPopup = 42,
    ReadOnly = 43,
};

const char* accessibleRoleName(AccessibleRole role);     // "push button", as AT-SPI2 names it
const char* accessibleStateName(AccessibleState state);  // "focusable"

// What a node stands for: a window, or (index >= 0) an item of it that is no window, such as an
// item of a list box or of a menu (for a menu, the index is the item's position).
struct AccessibleRef {
    HWND hwnd = 0;
    int index = -1;
    bool operator==(const AccessibleRef& o) const { return hwnd == o.hwnd && index == o.index; }
    bool operator!=(const AccessibleRef& o) const { return !(*this == o); }
};

// Desktop pixels with the origin at the top-left corner of the screen.
struct AccessibleExtents {
    LONG x = 0, y = 0, width = 0, height = 0;
};

struct AccessibleNode {
    AccessibleRole role = AccessibleRole::Invalid;
    std::string name;  // without the "~" of a mnemonic
    std::string description;
    uint64_t states = 0;

    bool hasValue = false;  // spin buttons and scroll bars
    double value = 0, minimum = 0, maximum = 0;

    bool hasText = false;  // entry fields and spin buttons; offsets in characters
    std::string text;
    int caret = 0;
    int selectionStart = 0, selectionEnd = 0;  // equal when nothing is selected

    std::string keyBinding;  // the mnemonic: "Alt+F", or "F" for an item of an open pull-down
    std::string shortcut;    // a menu item's accelerator as its text shows it: "Ctrl+S"

    AccessibleExtents extents;
    AccessibleRef ref;
    std::vector<AccessibleRef> labelledBy;
    std::vector<AccessibleRef> labelFor;
    std::vector<AccessibleNode> children;

    bool has(AccessibleState s) const { return (states >> static_cast<int>(s)) & 1; }
    void set(AccessibleState s, bool on = true) {
        const uint64_t bit = uint64_t{1} << static_cast<int>(s);
        states = on ? (states | bit) : (states & ~bit);
    }
};

// The application, with every shown top-level window (frames, dialogs, message boxes) as its
// children in the order they were created. Within a window, children follow the z-order from the
// bottom, which is the order of a dialog's template and of its Tab key; a control's own items
// come before its child windows. Hidden windows are left out, but a menu's pull-downs are always
// there, under their items.
AccessibleNode accessibleTree();
// The same for one window and what it holds; a node of the Invalid role when there is no such window.
AccessibleNode accessibleTreeOf(HWND hwnd);

// The node that stands for ref within root, or null.
const AccessibleNode* findAccessibleNode(const AccessibleNode& root, const AccessibleRef& ref);

// One line a node, indented two spaces a level:
//   role "name" [states] value=… text=… key=… labelled-by="…"
// with only the fields that the node has. Relations name their targets when root holds them.
std::string describeAccessibleTree(const AccessibleNode& root);

}  // namespace pm

#endif
