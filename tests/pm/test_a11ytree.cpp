// The accessible tree: what a screen reader is told of dialogs, message boxes and menus, built on
// demand from the windows and the controls' own queries.
#include "tests/support/session.h"

#include <algorithm>

#include "a11y/tree.h"
#include "dialog.h"
#include "menu.h"
#include "msgbox.h"

using namespace pmtest;

namespace {

// Template order as the program's dialogs have it: each label follows its field.
const DLGTITEM kItems[] = {
    {WC_FRAME, "Settings", WS_VISIBLE | FS_DLGBORDER, 10, 10, 200, 120, 1, FCF_TITLEBAR | FCF_SYSMENU, nullptr},
    {WC_ENTRYFIELD, "hello", WS_VISIBLE | WS_TABSTOP | ES_MARGIN, 60, 95, 60, 10, 11, 0, nullptr},
    {WC_STATIC, "~Name", WS_VISIBLE | SS_TEXT | DT_MNEMONIC, 5, 95, 50, 10, 12, 0, nullptr},
    {WC_SPINBUTTON, "", WS_VISIBLE | WS_TABSTOP | SPBS_NUMERICONLY | SPBS_MASTER, 60, 80, 30, 10, 13, 0, nullptr},
    {WC_STATIC, "Tries", WS_VISIBLE | SS_TEXT, 5, 80, 55, 10, 14, 0, nullptr},
    {WC_BUTTON, "~Loud", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 5, 65, 80, 10, 15, 0, nullptr},
    {WC_LISTBOX, "", WS_VISIBLE | WS_TABSTOP, 100, 20, 90, 35, 16, 0, nullptr},
    {WC_STATIC, "Colours", WS_VISIBLE | SS_TEXT, 100, 56, 60, 8, 17, 0, nullptr},
    {WC_BUTTON, "~OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 5, 5, 40, 14, DID_OK, 0, nullptr},
};
// The count includes the frame, which has to be the first entry, with its controls after it.
const DLGTEMPLATE kTemplate = {0, sizeof kItems / sizeof kItems[0], kItems};

// Gives each test an open dialog built from kTemplate, with the spin button and list filled in.
// The trees are snapshots: a test changes the windows through messages and then asks for a new
// tree to see the effect.
class AccessibleTree : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        dlg = pm::dialogFromTemplate(HWND_DESKTOP, HWND_DESKTOP, nullptr, &kTemplate, nullptr);
        // A fatal failure in SetUp keeps the test body from running with a zero dialog handle.
        ASSERT_NE(dlg, 0u);
        // The upper limit comes first, then the lower one. With the value 3 set next, the tree
        // shows "value=3 range=1..9".
        WinSendDlgItemMsg(dlg, 13, SPBM_SETLIMITS, MPFROMLONG(9), MPFROMLONG(1));
        WinSendDlgItemMsg(dlg, 13, SPBM_SETCURRENTVALUE, MPFROMLONG(3), 0);
        for (const char* c : {"Red", "Green"})
            WinSendDlgItemMsg(dlg, 16, LM_INSERTITEM, MPFROMSHORT(LIT_END), const_cast<char*>(c));
        // List indexes start at 0, so this selects "Green" and leaves "Red" merely selectable.
        WinSendDlgItemMsg(dlg, 16, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
        settle();
    }
    // Finds a control's node by its window; the -1 stands for the window itself, where 0 and up
    // name an item inside it. The result points into the tree passed in, so that tree must outlive
    // it. A temporary tree serves only within the one expression.
    const pm::AccessibleNode& control(const pm::AccessibleNode& tree, USHORT id) {
        const pm::AccessibleNode* n = pm::findAccessibleNode(tree, {WinWindowFromID(dlg, id), -1});
        EXPECT_NE(n, nullptr) << "control " << id;
        static const pm::AccessibleNode none;
        return n ? *n : none;
    }
    HWND dlg = 0;
};

TEST_F(AccessibleTree, DescribesADialogWithItsLabelsPaired) {
    // Two blanks of indentation mark one level of the tree. The names follow from the template's
    // geometry: "Name" ends at 5 + 50 = 55, just left of its field at 60, "Tries" ends at 60,
    // right at the spin button, and "Colours" at y 56 stands above the list, whose top is 20 + 35
    // = 55. The tilde is gone from the names, and where it marks a mnemonic it gives the key
    // instead. The entry field has the focus with its five characters selected.
    const std::string golden = R"(dialog "Settings" [active enabled sensitive showing visible]
  text "Name" [editable enabled focusable focused sensitive showing single-line visible selectable-text] text="hello" caret=5 selection=0..5 labelled-by="Name"
  label "Name" [enabled sensitive showing visible] key=Alt+N label-for="Name"
  spin button "Tries" [editable enabled focusable sensitive showing single-line visible] value=3 range=1..9 text="3" caret=1 labelled-by="Tries"
  label "Tries" [enabled sensitive showing visible] label-for="Tries"
  check box "Loud" [enabled focusable sensitive showing visible checkable] key=Alt+L
  list "Colours" [enabled focusable sensitive showing visible] labelled-by="Colours"
    list item "Red" [enabled selectable sensitive showing visible]
    list item "Green" [enabled selectable selected sensitive showing visible]
    scroll bar "" [showing vertical visible] value=0 range=0..0
  label "Colours" [enabled sensitive showing visible] label-for="Colours"
  push button "OK" [enabled focusable sensitive showing visible default] key=Alt+O
)";
    EXPECT_EQ(pm::describeAccessibleTree(pm::accessibleTreeOf(dlg)), golden);
}

TEST_F(AccessibleTree, IsTheApplicationWithItsShownTopLevelWindows) {
    ULONG fcf = FCF_TITLEBAR;
    // Created without WS_VISIBLE, so this window exists on the desktop but must not be counted
    // among the application's children.
    WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, nullptr, "Hidden", 0, 0, 3, nullptr);
    const pm::AccessibleNode app = pm::accessibleTree();
    EXPECT_EQ(app.role, pm::AccessibleRole::Application);
    ASSERT_EQ(app.children.size(), 1u);
    EXPECT_EQ(app.children[0].ref.hwnd, dlg);
    // Extents are desktop pixels from the top-left corner.
    SWP swp{};
    WinQueryWindowPos(dlg, &swp);
    const pm::AccessibleExtents& e = app.children[0].extents;
    EXPECT_EQ(e.x, swp.x);
    // Window positions count upwards from the bottom of the 768-pixel desktop, extents downwards
    // from its top. A window at y 100 with height 200 has its top edge at 768 - 300 = 468.
    EXPECT_EQ(e.y, 768 - (swp.y + swp.cy));
    EXPECT_EQ(e.width, swp.cx);
    EXPECT_EQ(e.height, swp.cy);
}

TEST_F(AccessibleTree, FollowsTheControlsStateAndTheFocus) {
    using pm::AccessibleState;
    // Confirms the unchecked state first, so that the later check proves a change.
    EXPECT_FALSE(control(pm::accessibleTreeOf(dlg), 15).has(AccessibleState::Checked));
    WinSendDlgItemMsg(dlg, 15, BM_SETCHECK, MPFROMSHORT(1), 0);
    WinSendDlgItemMsg(dlg, 13, SPBM_SETCURRENTVALUE, MPFROMLONG(7), 0);
    WinSendDlgItemMsg(dlg, 11, EM_SETSEL, MPFROM2SHORT(1, 4), 0);
    // Taken after the three messages, since a tree built earlier would still hold the old values.
    pm::AccessibleNode tree = pm::accessibleTreeOf(dlg);
    EXPECT_TRUE(control(tree, 15).has(AccessibleState::Checked));
    EXPECT_EQ(control(tree, 13).value, 7);
    EXPECT_EQ(control(tree, 13).text, "7");
    EXPECT_EQ(control(tree, 11).selectionStart, 1);
    EXPECT_EQ(control(tree, 11).selectionEnd, 4);

    // The dialog opens with the focus on 11. Putting that id last makes each step of the loop a
    // real move of the focus.
    const USHORT ids[] = {13, 15, 16, DID_OK, 11};
    for (USHORT id : ids) {
        SCOPED_TRACE(id);
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, id));
        tree = pm::accessibleTreeOf(dlg);
        // Checks the five controls on each pass, so a control that keeps the focus state after
        // losing it fails just like one that never gets it.
        for (USHORT other : ids) EXPECT_EQ(control(tree, other).has(AccessibleState::Focused), other == id) << other;
    }
}

// A field at x 100, y 50 (dialog units, 40 x 10) and two static texts placed around it: which of
// them names it. Positions are the labels' lower-left corners and widths.
TEST_F(AccessibleTree, PairsAFieldWithTheNearestTextOnItsRowElseJustAbove) {
    struct Place {
        SHORT x, y, cx;
    };
    struct Case {
        const char* what;
        // Cases about a single label park the second one at the dialog's lower-left corner, where
        // 0 to 10 in both directions is too far from the field to name it.
        Place first, second;
        const char* named;  // "" for neither
    } cases[] = {
        {"ending at the field", {40, 50, 60}, {0, 0, 10}, "first"},
        {"ending two units inside it", {42, 50, 60}, {0, 0, 10}, "first"},
        {"ending eleven units before it", {29, 50, 60}, {0, 0, 10}, "first"},
        {"ending fourteen units before it", {26, 50, 60}, {0, 0, 10}, ""},
        {"a row lower", {40, 39, 60}, {0, 0, 10}, ""},
        {"above and over it", {100, 61, 60}, {0, 0, 10}, "first"},
        {"above but beside it", {150, 61, 60}, {0, 0, 10}, ""},
        {"the nearer of two on the row", {20, 50, 60}, {35, 50, 64}, "second"},
        {"on the row rather than above", {100, 61, 40}, {30, 50, 65}, "second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built inside the loop because the two labels take their positions from the current case;
        // the field stays the same.
        const DLGTITEM items[] = {
            {WC_FRAME, "Pairs", WS_VISIBLE | FS_DLGBORDER, 10, 10, 250, 100, 2, FCF_TITLEBAR, nullptr},
            {WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP, 100, 50, 40, 10, 21, 0, nullptr},
            {WC_STATIC, "first", WS_VISIBLE | SS_TEXT, c.first.x, c.first.y, c.first.cx, 10, 22, 0, nullptr},
            {WC_STATIC, "second", WS_VISIBLE | SS_TEXT, c.second.x, c.second.y, c.second.cx, 10, 23, 0, nullptr},
        };
        const DLGTEMPLATE tmpl = {0, sizeof items / sizeof items[0], items};
        HWND pairs = pm::dialogFromTemplate(HWND_DESKTOP, HWND_DESKTOP, nullptr, &tmpl, nullptr);
        ASSERT_NE(pairs, 0u);
        const pm::AccessibleNode tree = pm::accessibleTreeOf(pairs);
        const pm::AccessibleNode* field = pm::findAccessibleNode(tree, {WinWindowFromID(pairs, 21), -1});
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->name, c.named);
        // An unnamed field must also have no label reference, not merely an empty name.
        ASSERT_EQ(field->labelledBy.size(), *c.named ? 1u : 0u);
        if (*c.named) {
            const USHORT labelId = std::string(c.named) == "first" ? 22 : 23;
            EXPECT_EQ(field->labelledBy[0].hwnd, WinWindowFromID(pairs, labelId));
            const pm::AccessibleNode* label = pm::findAccessibleNode(tree, field->labelledBy[0]);
            ASSERT_NE(label, nullptr);
            // The relation has to be recorded on both ends: the label points back at this field
            // and at nothing else.
            ASSERT_EQ(label->labelFor.size(), 1u);
            EXPECT_EQ(label->labelFor[0], field->ref);
        }
        WinDestroyWindow(pairs);
    }
}

// The Name field stands by "Name"; given "Tries", a sibling, it goes by that one instead.
TEST_F(AccessibleTree, NamesAFieldByTheLabelGivenRatherThanByPosition) {
    const HWND field = WinWindowFromID(dlg, 11), tries = WinWindowFromID(dlg, 14);
    // Checks the pairing from both sides. An ASSERT in here leaves only the lambda, so the test
    // itself goes on with its next step.
    auto expectNamedBy = [&](USHORT labelId, const char* name) {
        const pm::AccessibleNode tree = pm::accessibleTreeOf(dlg);
        const pm::AccessibleNode& f = control(tree, 11);
        EXPECT_EQ(f.name, name);
        ASSERT_EQ(f.labelledBy.size(), 1u);
        EXPECT_EQ(f.labelledBy[0].hwnd, WinWindowFromID(dlg, labelId));
        const std::vector<pm::AccessibleRef>& back = control(tree, labelId).labelFor;
        // Searches the list instead of comparing it whole, because "Tries" may label the spin
        // button and this field at once.
        EXPECT_NE(std::find(back.begin(), back.end(), f.ref), back.end());
        // The label left by the field names nothing then.
        const USHORT otherId = labelId == 12 ? 14 : 12;
        // The other of the two labels must have let go of the field, or a screen reader would find
        // it claimed by both.
        const std::vector<pm::AccessibleRef>& other = control(tree, otherId).labelFor;
        EXPECT_EQ(std::find(other.begin(), other.end(), f.ref), other.end());
    };
    expectNamedBy(12, "Name");
    ASSERT_TRUE(WinSetAccessibleLabel(field, tries));
    expectNamedBy(14, "Tries");
    // The spin button on the row of "Tries" keeps it as well.
    EXPECT_EQ(control(pm::accessibleTreeOf(dlg), 13).name, "Tries");

    // A text that is no sibling is refused, and the label given stays.
    HWND other = pm::dialogFromTemplate(HWND_DESKTOP, HWND_DESKTOP, nullptr, &kTemplate, nullptr);
    ASSERT_NE(other, 0u);
    EXPECT_FALSE(WinSetAccessibleLabel(field, WinWindowFromID(other, 12)));
    // The dialog is the field's parent, not its sibling, so it is refused too.
    EXPECT_FALSE(WinSetAccessibleLabel(field, dlg));
    expectNamedBy(14, "Tries");

    // Zero takes the given label away, and the name goes back to what the position yields.
    ASSERT_TRUE(WinSetAccessibleLabel(field, 0));
    expectNamedBy(12, "Name");
    WinDestroyWindow(other);
}

// A grid of two rows and two columns: the first column stands by the rows' labels and the top
// row under the headings, yet every cell is named by both.
TEST_F(AccessibleTree, NamesAGridsFieldsByTheirColumnsHeadingAndTheirRowsLabel) {
    // Each field needs help from the grid for at least one of its names, except the upper left
    // one. The lower right field at 105, 48 is 50 units from "Bottom", which ends at 55, and has
    // another field between it and "Right", so it can get neither name from its own surroundings.
    const DLGTITEM items[] = {
        {WC_FRAME, "Grid", WS_VISIBLE | FS_DLGBORDER, 10, 10, 200, 100, 3, FCF_TITLEBAR, nullptr},
        {WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP, 60, 60, 40, 10, 31, 0, nullptr},
        {WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP, 105, 60, 40, 10, 32, 0, nullptr},
        {WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP, 60, 48, 40, 10, 33, 0, nullptr},
        {WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP, 105, 48, 40, 10, 34, 0, nullptr},
        {WC_STATIC, "~Left", WS_VISIBLE | SS_TEXT | DT_MNEMONIC, 60, 72, 40, 8, 35, 0, nullptr},
        {WC_STATIC, "Right", WS_VISIBLE | SS_TEXT, 105, 72, 40, 8, 36, 0, nullptr},
        {WC_STATIC, "Top", WS_VISIBLE | SS_TEXT, 5, 60, 50, 10, 37, 0, nullptr},
        {WC_STATIC, "Bottom", WS_VISIBLE | SS_TEXT, 5, 48, 50, 10, 38, 0, nullptr},
    };
    const DLGTEMPLATE tmpl = {0, sizeof items / sizeof items[0], items};
    HWND cells = pm::dialogFromTemplate(HWND_DESKTOP, HWND_DESKTOP, nullptr, &tmpl, nullptr);
    ASSERT_NE(cells, 0u);
    // The heading comes before the row's label, both in the joined name and in the order of the
    // labelled-by entries. Each label in turn lists its two fields in template order.
    const std::string golden = R"(dialog "Grid" [active enabled sensitive showing visible]
  text "Left, Top" [editable enabled focusable focused sensitive showing single-line visible selectable-text] text="" caret=0 labelled-by="Left" labelled-by="Top"
  text "Right, Top" [editable enabled focusable sensitive showing single-line visible selectable-text] text="" caret=0 labelled-by="Right" labelled-by="Top"
  text "Left, Bottom" [editable enabled focusable sensitive showing single-line visible selectable-text] text="" caret=0 labelled-by="Left" labelled-by="Bottom"
  text "Right, Bottom" [editable enabled focusable sensitive showing single-line visible selectable-text] text="" caret=0 labelled-by="Right" labelled-by="Bottom"
  label "Left" [enabled sensitive showing visible] key=Alt+L label-for="Left, Top" label-for="Left, Bottom"
  label "Right" [enabled sensitive showing visible] label-for="Right, Top" label-for="Right, Bottom"
  label "Top" [enabled sensitive showing visible] label-for="Left, Top" label-for="Right, Top"
  label "Bottom" [enabled sensitive showing visible] label-for="Left, Bottom" label-for="Right, Bottom"
)";
    EXPECT_EQ(pm::describeAccessibleTree(pm::accessibleTreeOf(cells)), golden);
    WinDestroyWindow(cells);
}

// Carries the description out of the hook, because the box is already gone when WinMessageBox
// returns.
std::string gBoxTree;
// Runs while the box is up and is the active window, so the active window is the one to describe.
void describeActiveBox(PCSZ, PCSZ, ULONG) {
    gBoxTree = pm::describeAccessibleTree(pm::accessibleTreeOf(WinQueryActiveWindow(HWND_DESKTOP)));
}

TEST_F(AccessibleTree, ShowsAMessageBoxAsAnAlertWithItsTextAndButtons) {
    // If the hook were not called, the comparison would meet an empty string and fail, not a
    // leftover from before.
    gBoxTree.clear();
    pm::messageBoxShown = describeActiveBox;
    // Queued before the call because WinMessageBox does not return until the box is answered;
    // Escape then closes it.
    script("key Escape");
    // MB_DEFBUTTON2 makes the second button, "No", the default, and the expected tree shows both
    // the default and the focus there.
    WinMessageBox(HWND_DESKTOP, dlg, "Save the changes?", "Question", 1, MB_YESNOCANCEL | MB_DEFBUTTON2);
    // The hook is shared by the whole program, so it is taken out again before another box could
    // call it.
    pm::messageBoxShown = nullptr;
    pump();
    EXPECT_EQ(gBoxTree,
              R"(alert "Question" [active enabled modal sensitive showing visible]
  label "Save the changes?" [enabled sensitive showing visible]
  push button "Yes" [enabled focusable sensitive showing visible] key=Y
  push button "No" [enabled focusable focused sensitive showing visible default] key=N
  push button "Cancel" [enabled focusable sensitive showing visible] key=C
)");
}

// The tab splits the first text into the label "Open..." and its shortcut "Ctrl+O". The separator
// counts as an item, so "Exit" has index 2.
const MENUTEMPLATEITEM kFileItems[] = {
    {MIS_TEXT, 0, 101, "~Open...\tCtrl+O", nullptr},
    {MIS_SEPARATOR, 0, 102, "", nullptr},
    {MIS_TEXT, MIA_DISABLED, 103, "E~xit", nullptr},
};
const MENUTEMPLATE kFileMenu = {3, kFileItems};
// "File" has a pull-down through its template pointer, and its style is plain MIS_TEXT; the tree
// must still report has-popup for it.
const MENUTEMPLATEITEM kBarItems[] = {
    {MIS_TEXT, 0, 100, "~File", &kFileMenu},
    {MIS_TEXT, MIA_CHECKED, 200, "~Wrap", nullptr},
};
const MENUTEMPLATE kBar = {2, kBarItems};

// Looks at a frame with the client, menu bar and scroll bar as its children, first with the menu
// closed, then follows the focus as the keyboard opens the pull-down and leaves it in two steps.
TEST_F(AccessibleTree, KeepsAFramesMenuBarAndScrollBarButNotItsTitleBarButtons) {
    WinRegisterClass(hab, "A11YCLIENT", WinDefWindowProc, 0, 0);
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_VERTSCROLL;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "A11YCLIENT", "Editor", 0, 0, 7, &client);
    // The id FID_MENU marks the menu as the frame's own bar and is also how the test finds it
    // again below.
    pm::menuCreateFromTemplate(frame, frame, &kBar, MS_ACTIONBAR | WS_VISIBLE, FID_MENU);
    WinSetWindowPos(frame, HWND_TOP, 10, 10, 300, 200, SWP_MOVE | SWP_SIZE | SWP_ACTIVATE);
    settle();
    // With the menu closed, the pull-down's items are described already but are neither showing
    // nor visible. The disabled "Exit" has no states at all. The title bar, system menu and size
    // buttons requested in the flags do not appear.
    EXPECT_EQ(pm::describeAccessibleTree(pm::accessibleTreeOf(frame)),
              R"(frame "Editor" [active enabled resizable sensitive showing visible]
  panel "" [enabled focused sensitive showing visible]
  menu bar "" [enabled sensitive showing visible]
    menu item "File" [enabled expandable focusable sensitive showing visible has-popup] key=Alt+F
      menu "File" [enabled sensitive]
        menu item "Open..." [enabled focusable sensitive] key=O shortcut="Ctrl+O"
        separator "" [enabled sensitive]
        menu item "Exit" [] key=X
    menu item "Wrap" [checked enabled focusable sensitive showing visible] key=Alt+W
  scroll bar "" [enabled sensitive showing vertical visible] value=0 range=0..0
)");

    // Opened, the pull-down shows, and its items say where they are.
    script("key alt+f");
    // The scripted key is worked off here, so the tree has to be taken afterwards.
    pump();
    const pm::AccessibleNode tree = pm::accessibleTreeOf(frame);
    const HWND bar = WinWindowFromID(frame, FID_MENU);
    // The item is addressed by its position in the bar, 0 for "File", not by its menu id 100.
    const pm::AccessibleNode* file = pm::findAccessibleNode(tree, {bar, 0});
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->has(pm::AccessibleState::Expanded));
    ASSERT_EQ(file->children.size(), 1u);
    const pm::AccessibleNode& pullDown = file->children[0];
    EXPECT_TRUE(pullDown.has(pm::AccessibleState::Showing));
    ASSERT_EQ(pullDown.children.size(), 3u);
    const pm::AccessibleExtents& open = pullDown.children[0].extents;
    const pm::AccessibleExtents& menu = pullDown.extents;
    EXPECT_GT(open.width, 0);
    EXPECT_GT(open.height, 0);
    // The item's rectangle must lie within the pull-down's on all four sides, which also shows
    // that both use the same coordinates.
    EXPECT_GE(open.x, menu.x);
    EXPECT_GE(open.y, menu.y);
    EXPECT_LE(open.x + open.width, menu.x + menu.width);
    EXPECT_LE(open.y + open.height, menu.y + menu.height);
    // The pull-down opens below the bar.
    EXPECT_GE(menu.y, file->extents.y + file->extents.height);
    // While the menu has the keyboard, its selected item is what has the focus, not the client.
    EXPECT_TRUE(pullDown.children[0].has(pm::AccessibleState::Focused));
    // Focus sits on one node at a time: the open pull-down's first item has it, so neither "File"
    // nor the client may claim it.
    EXPECT_FALSE(file->has(pm::AccessibleState::Focused));
    EXPECT_FALSE(tree.children[0].has(pm::AccessibleState::Focused));
    script("key Escape");  // back to the bar, File selected
    pump();
    // Kept in a variable because the lookup returns a pointer into the tree.
    const pm::AccessibleNode onBar = pm::accessibleTreeOf(frame);
    EXPECT_TRUE(pm::findAccessibleNode(onBar, {bar, 0})->has(pm::AccessibleState::Focused));
    // The first Escape closed only the pull-down; this second one leaves the bar, and the focus
    // returns to the client.
    script("key Escape");
    pump();
    const pm::AccessibleNode after = pm::accessibleTreeOf(frame);
    EXPECT_TRUE(after.children[0].has(pm::AccessibleState::Focused));
    EXPECT_FALSE(pm::findAccessibleNode(after, {bar, 0})->has(pm::AccessibleState::Focused));
}

}  // namespace
