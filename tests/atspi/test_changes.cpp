// Paths of the published tree, and the events that take a screen reader from one tree to the next.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>

#include "a11y/atspi/changes.h"

namespace {

using namespace pm;
using Role = AccessibleRole;
using State = AccessibleState;

AccessibleNode node(Role role, HWND hwnd, int index, std::initializer_list<State> states, const std::string& name = "",
                    std::vector<AccessibleNode> children = {}) {
    AccessibleNode n;
    n.role = role;
    n.ref = {hwnd, index};
    n.name = name;
    for (State s : states) n.set(s);
    n.children = std::move(children);
    return n;
}

std::string path(HWND hwnd, int index = -1) {
    AccessibleNode n;
    n.ref = {hwnd, index};
    return accessiblePath(n);
}

constexpr HWND kFrame = 0x10, kOk = 0x11, kCancel = 0x12, kCheck = 0x13, kEntry = 0x14, kSpin = 0x15, kList = 0x16;
constexpr HWND kDialog = 0x2a, kFind = 0x2b;

// A frame with the keyboard on its OK button, and controls of every kind that changes.
AccessibleNode mainWindow() {
    AccessibleNode entry = node(Role::Text, kEntry, -1, {State::Editable, State::Focusable}, "Name");
    entry.hasText = true;
    entry.text = "abc";
    entry.caret = 3;
    AccessibleNode spin = node(Role::SpinButton, kSpin, -1, {State::Focusable}, "Count");
    spin.hasValue = true;
    spin.value = 5;
    spin.minimum = 0;
    spin.maximum = 10;
    spin.hasText = true;
    spin.text = "5";
    return node(Role::Frame, kFrame, -1, {State::Active, State::Showing}, "Main",
                {node(Role::PushButton, kOk, -1, {State::Focusable, State::Focused, State::Sensitive, State::Enabled},
                      "OK"),
                 node(Role::PushButton, kCancel, -1, {State::Focusable, State::Sensitive, State::Enabled}, "Cancel"),
                 node(Role::CheckBox, kCheck, -1, {State::Focusable}, "Verbose"), entry, spin,
                 node(Role::List, kList, -1, {State::Focusable}, "Items",
                      {node(Role::ListItem, kList, 0, {State::Selectable, State::Selected}, "first"),
                       node(Role::ListItem, kList, 1, {State::Selectable}, "second")})});
}

AccessibleNode findDialog(bool active) {
    AccessibleNode n = node(Role::Dialog, kDialog, -1, {}, "Find",
                            {node(Role::PushButton, kFind, -1, {State::Focusable}, "Find next")});
    n.set(State::Active, active);
    return n;
}

AccessibleNode application(std::vector<AccessibleNode> windows) {
    return node(Role::Application, 0, -1, {}, "kivconfig", std::move(windows));
}

Snapshot snapshot(AccessibleNode root) { return Snapshot(std::make_shared<const AccessibleNode>(std::move(root))); }

std::vector<std::string> describe(const std::vector<BusEvent>& events) {
    std::vector<std::string> out;
    for (const BusEvent& e : events) out.push_back(e.describe());
    return out;
}

std::vector<std::string> changes(const AccessibleNode& before, const AccessibleNode& now) {
    const Snapshot a = snapshot(before), b = snapshot(now);
    return describe(changesBetween(&a, b));
}

AccessibleNode& child(AccessibleNode& n, std::initializer_list<int> indices) {
    AccessibleNode* at = &n;
    for (int i : indices) at = &at->children.at(i);
    return *at;
}

TEST(AccessiblePath, NamesWindowsAndTheirItems) {
    EXPECT_EQ(accessiblePath(node(Role::Application, 0x99, -1, {})), kRootPath);
    EXPECT_EQ(accessiblePath(node(Role::Frame, 0x2a, -1, {})), std::string(kAccessiblePathPrefix) + "2a");
    EXPECT_EQ(accessiblePath(node(Role::ListItem, 0x2a, 0, {})), std::string(kAccessiblePathPrefix) + "2a_0");
    EXPECT_EQ(accessiblePath(node(Role::MenuItem, 0xffffffff, 12, {})),
              std::string(kAccessiblePathPrefix) + "ffffffff_12");
    // The path follows the window and the item, not what the node says of itself.
    EXPECT_EQ(accessiblePath(node(Role::PushButton, 0x2a, -1, {State::Focused}, "OK")),
              accessiblePath(node(Role::CheckBox, 0x2a, -1, {}, "Other")));
    EXPECT_NE(path(0x2a, 1), path(0x2a, 2));
    EXPECT_NE(path(0x2a), path(0x2a, 0));
}

TEST(Snapshot, FindsNodesWithTheirParents) {
    const Snapshot s = snapshot(application({mainWindow(), findDialog(false)}));
    const Snapshot::Entry* root = s.find(kRootPath);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->node, &s.root());
    EXPECT_EQ(root->parent, nullptr);

    const Snapshot::Entry* dialog = s.find(path(kDialog));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->node, &s.root().children[1]);
    EXPECT_EQ(dialog->parent, &s.root());
    EXPECT_EQ(dialog->index, 1);

    const Snapshot::Entry* item = s.find(path(kList, 1));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->node->name, "second");
    EXPECT_EQ(item->parent, &s.root().children[0].children[5]);
    EXPECT_EQ(item->index, 1);

    EXPECT_EQ(s.find(path(kList, 2)), nullptr);
    EXPECT_EQ(s.find(path(0x77)), nullptr);
}

TEST(Snapshot, TopLevelOfEachNode) {
    const Snapshot s = snapshot(application({mainWindow(), findDialog(false)}));
    const AccessibleNode* frame = &s.root().children[0];
    const AccessibleNode* dialog = &s.root().children[1];
    EXPECT_EQ(s.topLevelOf(path(kFrame)), frame);
    EXPECT_EQ(s.topLevelOf(path(kOk)), frame);
    EXPECT_EQ(s.topLevelOf(path(kList, 0)), frame);
    EXPECT_EQ(s.topLevelOf(path(kFind)), dialog);
    EXPECT_EQ(s.topLevelOf(kRootPath), nullptr);
    EXPECT_EQ(s.topLevelOf(path(0x77)), nullptr);
}

TEST(Snapshot, FocusedNode) {
    const Snapshot s = snapshot(application({mainWindow(), findDialog(false)}));
    ASSERT_TRUE(s.focused());
    EXPECT_EQ(s.focused(), &s.root().children[0].children[0]);

    AccessibleNode none = application({mainWindow()});
    child(none, {0, 0}).set(State::Focused, false);
    EXPECT_EQ(snapshot(none).focused(), nullptr);

    AccessibleNode item = application({mainWindow()});
    child(item, {0, 0}).set(State::Focused, false);
    child(item, {0, 5, 1}).set(State::Focused);
    const Snapshot withItem = snapshot(item);
    EXPECT_EQ(withItem.focused(), &withItem.root().children[0].children[5].children[1]);

    // Should two nodes claim the keyboard, the first in the tree has it, the same every time.
    AccessibleNode two = application({mainWindow()});
    child(two, {0, 5, 1}).set(State::Focused);
    const Snapshot withTwo = snapshot(two);
    EXPECT_EQ(withTwo.focused(), &withTwo.root().children[0].children[0]);
}

TEST(Changes, NothingChangedNothingSaid) {
    const AccessibleNode tree = application({mainWindow(), findDialog(false)});
    EXPECT_EQ(changes(tree, tree), std::vector<std::string>{});
}

TEST(Changes, FirstTreeGivesActiveWindowAndFocusOnly) {
    const Snapshot now = snapshot(application({mainWindow(), findDialog(false)}));
    const std::vector<BusEvent> events = changesBetween(nullptr, now);
    EXPECT_EQ(describe(events), (std::vector<std::string>{
                                    "StateChanged:active 1 0 @" + path(kFrame),
                                    "Activate 0 0 \"Main\" @" + path(kFrame),
                                    "StateChanged:focused 1 0 @" + path(kOk),
                                }));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].interface, "org.a11y.atspi.Event.Object");
    EXPECT_EQ(events[1].interface, "org.a11y.atspi.Event.Window");
    EXPECT_EQ(events[2].interface, "org.a11y.atspi.Event.Object");
}

TEST(Changes, FocusMovesOnceWithinAWindow) {
    const AccessibleNode before = application({mainWindow()});
    AccessibleNode now = before;
    child(now, {0, 0}).set(State::Focused, false);
    child(now, {0, 1}).set(State::Focused);
    EXPECT_EQ(changes(before, now), (std::vector<std::string>{
                                        "StateChanged:focused 0 0 @" + path(kOk),
                                        "StateChanged:focused 1 0 @" + path(kCancel),
                                    }));
}

TEST(Changes, FocusComesBeforeTheChangesOfTheNodes) {
    const AccessibleNode before = application({mainWindow()});
    AccessibleNode now = before;
    child(now, {0, 0}).set(State::Focused, false);
    child(now, {0, 2}).set(State::Focused);
    child(now, {0, 2}).set(State::Checked);
    EXPECT_EQ(changes(before, now), (std::vector<std::string>{
                                        "StateChanged:focused 0 0 @" + path(kOk),
                                        "StateChanged:focused 1 0 @" + path(kCheck),
                                        "StateChanged:checked 1 0 @" + path(kCheck),
                                    }));
}

TEST(Changes, NewActiveWindowTakesTheFocus) {
    const AccessibleNode before = application({mainWindow()});
    AccessibleNode frame = mainWindow();
    frame.set(State::Active, false);
    child(frame, {0}).set(State::Focused, false);
    AccessibleNode dialog = findDialog(true);
    child(dialog, {0}).set(State::Focused);
    const Snapshot a = snapshot(before), b = snapshot(application({frame, dialog}));
    const std::vector<BusEvent> events = changesBetween(&a, b);
    EXPECT_EQ(describe(events), (std::vector<std::string>{
                                    "ChildrenChanged:add 1 0 ->" + path(kDialog) + " @" + kRootPath,
                                    "Create 0 0 \"Find\" @" + path(kDialog),
                                    "StateChanged:active 0 0 @" + path(kFrame),
                                    "Deactivate 0 0 \"Main\" @" + path(kFrame),
                                    "StateChanged:active 1 0 @" + path(kDialog),
                                    "Activate 0 0 \"Find\" @" + path(kDialog),
                                    "StateChanged:focused 0 0 @" + path(kOk),
                                    "StateChanged:focused 1 0 @" + path(kFind),
                                }));
    for (const BusEvent& e : events) {
        const bool window = e.member == "Create" || e.member == "Activate" || e.member == "Deactivate";
        EXPECT_EQ(e.interface, window ? "org.a11y.atspi.Event.Window" : "org.a11y.atspi.Event.Object") << e.describe();
    }
    EXPECT_EQ(events[0].data, BusEvent::Data::Reference);
}

TEST(Changes, ClosedWindowGivesTheFocusBack) {
    AccessibleNode frame = mainWindow();
    frame.set(State::Active, false);
    child(frame, {0}).set(State::Focused, false);
    AccessibleNode dialog = findDialog(true);
    child(dialog, {0}).set(State::Focused);
    // Neither the dialog nor its button is there to lose anything.
    EXPECT_EQ(changes(application({frame, dialog}), application({mainWindow()})),
              (std::vector<std::string>{
                  "Destroy 0 0 @" + path(kDialog),
                  "ChildrenChanged:remove 1 0 ->" + path(kDialog) + " @" + kRootPath,
                  "StateChanged:active 1 0 @" + path(kFrame),
                  "Activate 0 0 \"Main\" @" + path(kFrame),
                  "StateChanged:focused 1 0 @" + path(kOk),
              }));
}

TEST(Changes, ChildrenRemovedAndAdded) {
    const AccessibleNode before = application({mainWindow()});
    AccessibleNode now = before;
    child(now, {0, 1}) = node(Role::PushButton, 0x17, -1, {State::Focusable}, "Close");
    now.children[0].children.erase(now.children[0].children.begin() + 2);  // the check box
    EXPECT_EQ(changes(before, now), (std::vector<std::string>{
                                        "ChildrenChanged:remove 1 0 ->" + path(kCancel) + " @" + path(kFrame),
                                        "ChildrenChanged:remove 2 0 ->" + path(kCheck) + " @" + path(kFrame),
                                        "ChildrenChanged:add 1 0 ->" + path(0x17) + " @" + path(kFrame),
                                    }));
}

TEST(Changes, ChangesOfANode) {
    struct Case {
        const char* what;
        std::function<void(AccessibleNode& frame)> change;
        std::vector<std::string> expected;
    } cases[] = {
        {"check box checked",
         [](AccessibleNode& f) { child(f, {2}).set(State::Checked); },
         {"StateChanged:checked 1 0 @" + path(kCheck)}},
        {"button disabled",
         [](AccessibleNode& f) {
             child(f, {1}).set(State::Sensitive, false);
             child(f, {1}).set(State::Enabled, false);
         },
         {"StateChanged:sensitive 0 0 @" + path(kCancel), "StateChanged:enabled 0 0 @" + path(kCancel)}},
        {"window iconified",
         [](AccessibleNode& f) { f.set(State::Iconified); },
         {"StateChanged:iconified 1 0 @" + path(kFrame)}},
        {"states of no interest",
         [](AccessibleNode& f) {
             f.set(State::Showing, false);
             child(f, {1}).set(State::IsDefault);
         },
         {}},
        {"name",
         [](AccessibleNode& f) { child(f, {1}).name = "Close"; },
         {"PropertyChange:accessible-name 0 0 \"Close\" @" + path(kCancel)}},
        {"description",
         [](AccessibleNode& f) { child(f, {2}).description = "Log more"; },
         {"PropertyChange:accessible-description 0 0 \"Log more\" @" + path(kCheck)}},
        {"spin value",
         [](AccessibleNode& f) { child(f, {4}).value = 6; },
         {"PropertyChange:accessible-value 0 0 6.000000 @" + path(kSpin)}},
        {"spin range alone", [](AccessibleNode& f) { child(f, {4}).maximum = 20; }, {}},
        {"text inserted",
         [](AccessibleNode& f) { child(f, {3}).text = "abXc"; },
         {"TextChanged:insert 2 1 \"X\" @" + path(kEntry), "TextCaretMoved 3 0 @" + path(kEntry)}},
        {"text replaced",
         [](AccessibleNode& f) {
             child(f, {3}).text = "aYc";
             child(f, {3}).caret = 2;
         },
         {"TextChanged:delete 1 1 \"b\" @" + path(kEntry), "TextChanged:insert 1 1 \"Y\" @" + path(kEntry),
          "TextCaretMoved 2 0 @" + path(kEntry)}},
        {"text cleared",
         [](AccessibleNode& f) {
             child(f, {3}).text = "";
             child(f, {3}).caret = 0;
         },
         {"TextChanged:delete 0 3 \"abc\" @" + path(kEntry), "TextCaretMoved 0 0 @" + path(kEntry)}},
        {"text repeated at its end",
         [](AccessibleNode& f) {
             child(f, {3}).text = "abcc";
             child(f, {3}).caret = 4;
         },
         {"TextChanged:insert 3 1 \"c\" @" + path(kEntry), "TextCaretMoved 4 0 @" + path(kEntry)}},
        {"caret alone", [](AccessibleNode& f) { child(f, {3}).caret = 1; }, {"TextCaretMoved 1 0 @" + path(kEntry)}},
        {"selection",
         [](AccessibleNode& f) {
             child(f, {3}).selectionStart = 0;
             child(f, {3}).selectionEnd = 3;
         },
         {"TextSelectionChanged 0 0 @" + path(kEntry)}},
        {"list selection",
         [](AccessibleNode& f) {
             child(f, {5, 0}).set(State::Selected, false);
             child(f, {5, 1}).set(State::Selected);
         },
         {"SelectionChanged 0 0 @" + path(kList), "StateChanged:selected 0 0 @" + path(kList, 0),
          "StateChanged:selected 1 0 @" + path(kList, 1)}},
        {"list item renamed",
         [](AccessibleNode& f) {
             child(f, {5, 1}).name = "zweite";
         },
         {"PropertyChange:accessible-name 0 0 \"zweite\" @" + path(kList, 1)}},
    };
    for (const Case& c : cases) {
        AccessibleNode frame = mainWindow();
        c.change(frame);
        EXPECT_EQ(changes(application({mainWindow()}), application({frame})), c.expected) << c.what;
    }
}

TEST(Changes, TextOffsetsInCharacters) {
    struct Case {
        const char* before;
        const char* now;
        std::vector<std::string> expected;
    } cases[] = {
        {"Grüße", "Grüsse", {"TextChanged:delete 3 1 \"ß\"", "TextChanged:insert 3 2 \"ss\""}},
        {"中文", "中x文", {"TextChanged:insert 1 1 \"x\""}},
        {"日本語です", "日本です", {"TextChanged:delete 2 1 \"語\""}},
        {"", "ü", {"TextChanged:insert 0 1 \"ü\""}},
    };
    for (const Case& c : cases) {
        AccessibleNode was = node(Role::Text, kEntry, -1, {}), is = was;
        was.hasText = is.hasText = true;
        was.text = c.before;
        is.text = c.now;
        const Snapshot a = snapshot(application({node(Role::Frame, kFrame, -1, {}, "", {was})}));
        const Snapshot b = snapshot(application({node(Role::Frame, kFrame, -1, {}, "", {is})}));
        std::vector<std::string> got;
        for (const BusEvent& e : changesBetween(&a, b))
            if (e.member == "TextChanged") {
                EXPECT_EQ(e.data, BusEvent::Data::String);
                got.push_back(e.member + ":" + e.detail + " " + std::to_string(e.detail1) + " " +
                              std::to_string(e.detail2) + " \"" + e.text + "\"");
            }
        EXPECT_EQ(got, c.expected) << c.before << " -> " << c.now;
    }
}

}  // namespace
