// names.cpp - the names that AT-SPI2 gives its roles and states. Apart from the tree, for the
// bridge module, which has its own copy.
#include "a11y/tree.h"

namespace pm {

// Turns role and state values into fixed English words, one switch for each enum. The describing
// code in tree.cpp appends the results straight to its output, a role once for each node and a
// state for each bit set. Both functions return string literals, so the result is never null,
// needs no freeing and can be read from more than one thread.
const char* accessibleRoleName(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::Invalid: return "invalid";
    case AccessibleRole::Alert: return "alert";
    case AccessibleRole::CheckBox: return "check box";
    case AccessibleRole::Dialog: return "dialog";
    case AccessibleRole::Filler: return "filler";
    case AccessibleRole::Frame: return "frame";
    case AccessibleRole::Image: return "image";
    case AccessibleRole::Label: return "label";
    case AccessibleRole::List: return "list";
    case AccessibleRole::ListItem: return "list item";
    case AccessibleRole::Menu: return "menu";
    case AccessibleRole::MenuBar: return "menu bar";
    case AccessibleRole::MenuItem: return "menu item";
    case AccessibleRole::Panel: return "panel";
    case AccessibleRole::PasswordText: return "password text";
    case AccessibleRole::PushButton: return "push button";
    case AccessibleRole::RadioButton: return "radio button";
    case AccessibleRole::ScrollBar: return "scroll bar";
    case AccessibleRole::Separator: return "separator";
    case AccessibleRole::SpinButton: return "spin button";
    case AccessibleRole::Text: return "text";
    case AccessibleRole::Window: return "window";
    case AccessibleRole::Application: return "application";
    case AccessibleRole::Grouping: return "grouping";
    }
    // The switch has no default, so a compiler that checks enum switches can point out a role
    // added without a name. A value outside the list ends here.
    return "unknown";
}

// Takes a bit number, not a mask: describe() tries 0 to 63 and casts each set bit's number to the
// enum.
const char* accessibleStateName(AccessibleState state) {
    switch (state) {
    case AccessibleState::Active: return "active";
    case AccessibleState::Checked: return "checked";
    case AccessibleState::Editable: return "editable";
    case AccessibleState::Enabled: return "enabled";
    case AccessibleState::Expandable: return "expandable";
    case AccessibleState::Expanded: return "expanded";
    case AccessibleState::Focusable: return "focusable";
    case AccessibleState::Focused: return "focused";
    case AccessibleState::Horizontal: return "horizontal";
    case AccessibleState::Iconified: return "iconified";
    case AccessibleState::Modal: return "modal";
    // Hyphenated, unlike the role names: describe() parts states with spaces, so each must stay
    // one word.
    case AccessibleState::MultiLine: return "multi-line";
    case AccessibleState::Pressed: return "pressed";
    case AccessibleState::Resizable: return "resizable";
    case AccessibleState::Selectable: return "selectable";
    case AccessibleState::Selected: return "selected";
    case AccessibleState::Sensitive: return "sensitive";
    case AccessibleState::Showing: return "showing";
    case AccessibleState::SingleLine: return "single-line";
    case AccessibleState::Vertical: return "vertical";
    case AccessibleState::Visible: return "visible";
    // For a check box, a check value of 2 sets this and leaves Checked clear; 1 does the reverse.
    case AccessibleState::Indeterminate: return "indeterminate";
    case AccessibleState::SelectableText: return "selectable-text";
    case AccessibleState::IsDefault: return "default";
    case AccessibleState::Checkable: return "checkable";
    case AccessibleState::HasPopup: return "has-popup";
    case AccessibleState::ReadOnly: return "read-only";
    }
    // Reached by a set bit that has no enumerator above, which so still shows up in the
    // description.
    return "unknown";
}

}  // namespace pm
