// changes.cpp - compares two trees node by node, by path.
#include "a11y/atspi/changes.h"

#include <algorithm>

#include "a11y/atspi/textspan.h"

namespace pm {

namespace {

using State = AccessibleState;
// These two names go into BusEvent::interface and from there unchanged into the D-Bus signal, so
// they must stay spelled as AT-SPI2 has them.
constexpr const char* kObject = "org.a11y.atspi.Event.Object";
constexpr const char* kWindow = "org.a11y.atspi.Event.Window";

// Leaves data at Int, for which Bridge::send writes an integer variant of 0. An event with a
// payload is wrapped in withText or withReference, or has data and number set by hand as
// nodeChanged does for a value.
BusEvent event(const std::string& path, const char* interface, const char* member, const std::string& detail = "",
               int d1 = 0, int d2 = 0) {
    BusEvent e;
    e.path = path;
    e.interface = interface;
    e.member = member;
    e.detail = detail;
    e.detail1 = d1;
    e.detail2 = d2;
    return e;
}

BusEvent withText(BusEvent e, const std::string& text) {
    e.data = BusEvent::Data::String;
    e.text = text;
    return e;
}

// Keeps just the path, in the same field a string payload uses; Bridge::send adds our own bus name
// when it writes the reference. A node of another application therefore cannot be expressed.
BusEvent withReference(BusEvent e, const std::string& path) {
    e.data = BusEvent::Data::Reference;
    e.text = path;
    return e;
}

// The states whose changes a screen reader speaks; focus and activity have events of their own.
constexpr State kFollowedStates[] = {State::Checked,  State::Indeterminate, State::Selected, State::Sensitive,
                                     State::Enabled,  State::Expanded,      State::Pressed,  State::Editable,
                                     State::ReadOnly, State::Iconified,     State::Modal};

// False for a path the snapshot lacks and also for a node deeper in the tree, so a window that
// became a child of something else counts as gone.
bool isTopLevel(const Snapshot& s, const std::string& path) {
    const Snapshot::Entry* e = s.find(path);
    return e && e->parent == &s.root();
}

// Children are matched by path, not by content. Going from 1, 2, 3 to 1, 3, 4 gives "remove" with
// index 1 for node 2, an index in the old list, and then "add" with index 2 for node 4, an index
// in the new one.
void childrenChanged(const AccessibleNode& was, const AccessibleNode& is, std::vector<BusEvent>& out) {
    const std::string path = accessiblePath(is);
    std::vector<std::string> before, after;
    for (const AccessibleNode& c : was.children) before.push_back(accessiblePath(c));
    for (const AccessibleNode& c : is.children) after.push_back(accessiblePath(c));
    if (before == after) return;
    for (size_t i = 0; i < before.size(); ++i)
        if (std::find(after.begin(), after.end(), before[i]) == after.end())
            out.push_back(withReference(event(path, kObject, "ChildrenChanged", "remove", (int)i), before[i]));
    for (size_t i = 0; i < after.size(); ++i)
        if (std::find(before.begin(), before.end(), after[i]) == before.end())
            out.push_back(withReference(event(path, kObject, "ChildrenChanged", "add", (int)i), after[i]));
}

// Describes the change as one replaced stretch between the common beginning and the common end.
// "hello" to "help" has prefix 3 and suffix 0, so it gives delete 3 2 "lo" and then insert 3 1
// "p".
void textChanged(const AccessibleNode& was, const AccessibleNode& is, const std::string& path,
                 std::vector<BusEvent>& out) {
    if (was.text != is.text) {
        const CharText a(was.text), b(is.text);
        int prefix = 0;
        while (prefix < a.length() && prefix < b.length() && a.at(prefix) == b.at(prefix)) ++prefix;
        // The suffix may use just what the prefix has left over. From "aa" to "aaa" the prefix is
        // 2 and nothing of the old text remains, so the suffix stays 0 and one character is
        // inserted at 2; without the limit the counts would overlap and removed would turn
        // negative.
        int suffix = 0;
        while (suffix < a.length() - prefix && suffix < b.length() - prefix &&
               a.at(a.length() - 1 - suffix) == b.at(b.length() - 1 - suffix))
            ++suffix;
        const int removed = a.length() - prefix - suffix, inserted = b.length() - prefix - suffix;
        // Deletion goes first, as both events start at prefix: applied in this order to the old
        // text they yield the new one.
        if (removed > 0)
            out.push_back(withText(event(path, kObject, "TextChanged", "delete", prefix, removed),
                                   a.slice(prefix, prefix + removed)));
        if (inserted > 0)
            out.push_back(withText(event(path, kObject, "TextChanged", "insert", prefix, inserted),
                                   b.slice(prefix, prefix + inserted)));
    }
    // Carries no positions; the reader asks for them with GetSelection, which answers from the new
    // tree because Bridge::takeTree installs it before sending events for nodes that remain.
    if (was.selectionStart != is.selectionStart || was.selectionEnd != is.selectionEnd)
        out.push_back(event(path, kObject, "TextSelectionChanged"));
    // Sent for a text change too, even if the caret's number is the same: deleting the character
    // after a caret at 3 leaves it at 3, but with something else behind it.
    if (was.caret != is.caret || was.text != is.text)
        out.push_back(event(path, kObject, "TextCaretMoved", "", is.caret));
}

// Expects two nodes with the same path and role, which compare has checked. Of the two, was is the
// old one, and the events carry the new values.
void nodeChanged(const AccessibleNode& was, const AccessibleNode& is, std::vector<BusEvent>& out) {
    const std::string path = accessiblePath(is);
    if (was.name != is.name)
        out.push_back(withText(event(path, kObject, "PropertyChange", "accessible-name"), is.name));
    if (was.description != is.description)
        out.push_back(withText(event(path, kObject, "PropertyChange", "accessible-description"), is.description));
    // detail1 tells the direction, 1 for a state gained and 0 for one lost.
    for (State s : kFollowedStates)
        if (was.has(s) != is.has(s))
            out.push_back(event(path, kObject, "StateChanged", accessibleStateName(s), is.has(s) ? 1 : 0));
    // A value that has just appeared counts as changed, even if it equals the number stored
    // before; a value that disappeared sends nothing.
    if (is.hasValue && (!was.hasValue || was.value != is.value)) {
        BusEvent e = event(path, kObject, "PropertyChange", "accessible-value");
        e.data = BusEvent::Data::Double;
        e.number = is.value;
        out.push_back(e);
    }
    // Text that appears or disappears as a whole is not reported as an edit; both nodes must have
    // text for the comparison to mean anything.
    if (is.hasText && was.hasText) textChanged(was, is, path, out);
    // Compares the paths of the selected children, so a selected item that is added or removed
    // changes the selection as well, not just a state that flips.
    if (is.role == AccessibleRole::List) {
        std::vector<std::string> a, b;
        for (const AccessibleNode& c : was.children)
            if (c.has(State::Selected)) a.push_back(accessiblePath(c));
        for (const AccessibleNode& c : is.children)
            if (c.has(State::Selected)) b.push_back(accessiblePath(c));
        if (a != b) out.push_back(event(path, kObject, "SelectionChanged"));
    }
    childrenChanged(was, is, out);
}

// The old node is looked up by path in the whole tree, so one that moved to another parent is
// still compared with its former self. A new node ends the descent, since its parent's
// ChildrenChanged announces it, and so does one whose role differs.
void compare(const Snapshot& before, const AccessibleNode& is, std::vector<BusEvent>& out) {
    if (const Snapshot::Entry* e = before.find(accessiblePath(is))) {
        if (e->node->role == is.role) {
            nodeChanged(*e->node, is, out);
            for (const AccessibleNode& c : is.children) compare(before, c, out);
        }
    }
}

// The first one in child order, should several carry the state; null when none does.
const AccessibleNode* activeTopLevel(const Snapshot& s) {
    for (const AccessibleNode& top : s.root().children)
        if (top.has(State::Active)) return &top;
    return nullptr;
}

}  // namespace

// A number is printed by std::to_string with six decimals, so a value of 50 reads
// "PropertyChange:accessible-value 0 0 50.000000 @" and the path.
std::string BusEvent::describe() const {
    std::string out = member;
    if (!detail.empty()) out += ":" + detail;
    out += " " + std::to_string(detail1) + " " + std::to_string(detail2);
    switch (data) {
    case Data::Int: break;
    case Data::String: out += " \"" + text + "\""; break;
    case Data::Double: out += " " + std::to_string(number); break;
    case Data::Reference: out += " ->" + text; break;
    }
    return out + " @" + path;
}

// Without an earlier tree just the active window and the focus are reported; windows already open
// then get no Create, and no node is compared.
std::vector<BusEvent> changesBetween(const Snapshot* before, const Snapshot& now) {
    std::vector<BusEvent> out;
    const AccessibleNode& root = now.root();
    if (before) {
        // Windows that went, and windows that came.
        for (const AccessibleNode& top : before->root().children)
            if (!isTopLevel(now, accessiblePath(top))) out.push_back(event(accessiblePath(top), kWindow, "Destroy"));
        childrenChanged(before->root(), root, out);
        for (const AccessibleNode& top : root.children)
            if (!isTopLevel(*before, accessiblePath(top)))
                out.push_back(withText(event(accessiblePath(top), kWindow, "Create"), top.name));
    }
    // The active window, before the focus within it.
    const AccessibleNode* wasActive = before ? activeTopLevel(*before) : nullptr;
    // Compared below by path and not by pointer, since the nodes belong to two different trees.
    const AccessibleNode* isActive = activeTopLevel(now);
    const std::string wasActivePath = wasActive ? accessiblePath(*wasActive) : "";
    const std::string isActivePath = isActive ? accessiblePath(*isActive) : "";
    if (wasActivePath != isActivePath) {
        // A window that is no longer in the tree gets no Deactivate, as its Destroy is already in
        // the list. The name sent is the one it had in the old tree.
        if (wasActive && now.find(wasActivePath)) {
            out.push_back(event(wasActivePath, kObject, "StateChanged", "active", 0));
            out.push_back(withText(event(wasActivePath, kWindow, "Deactivate"), wasActive->name));
        }
        if (isActive) {
            out.push_back(event(isActivePath, kObject, "StateChanged", "active", 1));
            out.push_back(withText(event(isActivePath, kWindow, "Activate"), isActive->name));
        }
    }
    // One focus change: the old node loses it, if it is still there, and the new one gains it.
    const AccessibleNode* wasFocused = before ? before->focused() : nullptr;
    const AccessibleNode* isFocused = now.focused();
    const std::string wasFocusedPath = wasFocused ? accessiblePath(*wasFocused) : "";
    const std::string isFocusedPath = isFocused ? accessiblePath(*isFocused) : "";
    if (wasFocusedPath != isFocusedPath) {
        if (wasFocused && now.find(wasFocusedPath))
            out.push_back(event(wasFocusedPath, kObject, "StateChanged", "focused", 0));
        if (isFocused) out.push_back(event(isFocusedPath, kObject, "StateChanged", "focused", 1));
    }
    // Starts at the windows and not at the root, whose children were handled above; a change of
    // the root's own name or states sends nothing.
    if (before)
        for (const AccessibleNode& top : root.children) compare(*before, top, out);
    return out;
}

}  // namespace pm
