// objects.cpp - AT-SPI2's Accessible, Application, Component, Text, EditableText, Action, Value,
// Selection and Cache interfaces over a snapshot of the tree.
#include "a11y/atspi/objects.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "a11y/atspi/textspan.h"

namespace pm {

namespace {

using Role = AccessibleRole;
using State = AccessibleState;

constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kApplication = "org.a11y.atspi.Application";
constexpr const char* kComponent = "org.a11y.atspi.Component";
constexpr const char* kText = "org.a11y.atspi.Text";
constexpr const char* kEditableText = "org.a11y.atspi.EditableText";
constexpr const char* kAction = "org.a11y.atspi.Action";
constexpr const char* kValue = "org.a11y.atspi.Value";
constexpr const char* kSelection = "org.a11y.atspi.Selection";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kCache = "org.a11y.atspi.Cache";
constexpr const char* kCachePath = "/org/a11y/atspi/cache";

// These numbers go over the bus as they stand, so they have to keep AT-SPI's own numbering.
constexpr unsigned kRelationLabelFor = 1, kRelationLabelledBy = 2;
constexpr int kCoordWindow = 1, kCoordParent = 2;  // and 0 for the screen, where the extents are
constexpr unsigned kLayerWidget = 3, kLayerWindow = 7;

bool isApplication(const AccessibleNode& n) { return n.role == Role::Application; }

// Decides at once whether the Action interface is listed, whether its calls are answered and
// whether NActions exists. A role added here is offered the one "click", which becomes an Activate
// request.
bool hasAction(const AccessibleNode& n) {
    switch (n.role) {
    case Role::PushButton:
    case Role::CheckBox:
    case Role::RadioButton:
    case Role::MenuItem:
    case Role::ListItem: return true;
    default: return false;
    }
}

// All three conditions count: a text field without the Editable state can be read through Text,
// but its EditableText calls are not answered.
bool isEditable(const AccessibleNode& n) { return n.hasText && n.role == Role::Text && n.has(State::Editable); }
bool hasSelection(const AccessibleNode& n) { return n.role == Role::List; }

// Has to agree with the tests in answer(): an interface listed here but not dispatched there would
// be offered and then refused. GetAll also relies on it to decide whether a node has an
// interface's properties. The application root stops after two, having no place on the screen.
std::vector<const char*> interfacesOf(const AccessibleNode& n) {
    std::vector<const char*> out{kAccessible};
    if (isApplication(n)) {
        out.push_back(kApplication);
        return out;
    }
    out.push_back(kComponent);
    if (n.hasText) out.push_back(kText);
    if (isEditable(n)) out.push_back(kEditableText);
    if (hasAction(n)) out.push_back(kAction);
    if (n.hasValue) out.push_back(kValue);
    if (hasSelection(n)) out.push_back(kSelection);
    return out;
}

// The properties of an interface, each of which appendProperty gives for a node that has it.
std::vector<const char*> propertiesOf(const std::string& interface) {
    // A name listed here that appendProperty does not know makes GetAll fail for the whole
    // interface, so the two have to be extended together.
    if (interface == kAccessible)
        return {"Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId", "HelpText"};
    if (interface == kApplication) return {"ToolkitName", "Version", "AtspiVersion", "Id"};
    if (interface == kText) return {"CharacterCount", "CaretOffset"};
    if (interface == kValue) return {"MinimumValue", "MaximumValue", "MinimumIncrement", "CurrentValue", "Text"};
    if (interface == kAction) return {"NActions"};
    if (interface == kSelection) return {"NSelectedChildren"};
    // Component ends here too: it is offered by nodes but has no properties listed, so GetAll
    // answers it with an empty dictionary.
    return {};
}

// "Alt+F" as key bindings are written for screen readers: "<Alt>f".
std::string atkKey(const std::string& key) {
    // Takes one modifier off the front per round. "Ctrl+Shift+S" becomes "<Control>", then
    // "<Shift>", and the rest "S" is lowered to "s", giving "<Control><Shift>s".
    std::string out, rest = key;
    for (;;) {
        const size_t plus = rest.find('+');
        // A plus at the very end is the key itself and not a separator: "Ctrl++" leaves "+" as the
        // rest and gives "<Control>+".
        if (plus == std::string::npos || plus + 1 >= rest.size()) break;
        const std::string mod = rest.substr(0, plus);
        out += mod == "Ctrl" ? "<Control>" : "<" + mod + ">";
        rest = rest.substr(plus + 1);
    }
    // Just a single letter is lowered; a named key such as "F4" or "Delete" keeps its spelling.
    for (char& c : rest)
        if (rest.size() == 1 && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out + rest;
}

// The action's key binding: mnemonic, then key sequence, then shortcut.
std::string keyBindingOf(const AccessibleNode& n) {
    // The key sequence in the middle stays empty, hence two semicolons. "Alt+F" with the shortcut
    // "Ctrl+S" gives "<Alt>f;;<Control>s", and the shortcut alone gives ";;<Control>s". With
    // neither there is no binding at all, rather than bare separators.
    if (n.keyBinding.empty() && n.shortcut.empty()) return "";
    return atkKey(n.keyBinding) + ";;" + atkKey(n.shortcut);
}

// Extents are stored in screen pixels and shifted to the origin asked for: a node at x 130 in a
// window at x 100 is at 30 in window coordinates. A parent that is the application has no
// position, so a window asked about in parent coordinates gets screen ones, as does an unknown
// coordType.
AccessibleExtents extentsIn(const Snapshot& s, const Snapshot::Entry& e, int coordType) {
    AccessibleExtents x = e.node->extents;
    const AccessibleNode* origin = nullptr;
    if (coordType == kCoordWindow) origin = s.topLevelOf(accessiblePath(*e.node));
    if (coordType == kCoordParent && e.parent && !isApplication(*e.parent)) origin = e.parent;
    if (origin) {
        x.x -= origin->extents.x;
        x.y -= origin->extents.y;
    }
    return x;
}

// The right and bottom edges are outside: x 10 with width 5 covers 10 to 14. Neighbours that touch
// do not both claim a point, and an empty rectangle contains none.
bool contains(const AccessibleExtents& x, int px, int py) {
    return px >= x.x && py >= x.y && px < x.x + x.width && py < x.y + x.height;
}

// The deepest node under the point, the last drawn (the topmost) first.
const AccessibleNode* nodeAt(const AccessibleNode& n, int x, int y) {
    // Descends just through children whose own extents hold the point, and settles on the first
    // such child without trying the siblings beneath it. Null means that no child was hit, whether
    // or not the point lies on n itself.
    for (auto it = n.children.rbegin(); it != n.children.rend(); ++it)
        if (contains(it->extents, x, y)) {
            const AccessibleNode* deeper = nodeAt(*it, x, y);
            return deeper ? deeper : &*it;
        }
    return nullptr;
}

// D-Bus booleans are passed to sd-bus as int, so the result is widened explicitly.
int replyBool(sd_bus_message* m, bool b) { return sd_bus_reply_method_return(m, "b", (int)b); }

int replySpan(sd_bus_message* m, const TextSpan& s) {
    return sd_bus_reply_method_return(m, "sii", s.text.c_str(), s.start, s.end);
}

int replyExtents(sd_bus_message* m, const AccessibleExtents& x) {
    return sd_bus_reply_method_return(m, "(iiii)", (int)x.x, (int)x.y, (int)x.width, (int)x.height);
}

// Replies with an empty attribute dictionary, followed by two integers if after gives their
// signature: "ii" for a run with its start and end, null for the default attributes, which have no
// range.
int replyEmptyAttributes(sd_bus_message* m, const char* after, int start, int end) {
    sd_bus_message* r = nullptr;
    int rc = sd_bus_message_new_method_return(m, &r);
    // For an array sd-bus takes the number of entries before the entries, so this 0 is the length
    // of the dictionary.
    if (rc >= 0) rc = sd_bus_message_append(r, "a{ss}", 0);
    if (rc >= 0 && after) rc = sd_bus_message_append(r, after, start, end);
    // With a null bus sd-bus sends the message on the connection it was created for, here that of
    // the call m.
    if (rc >= 0) rc = sd_bus_send(nullptr, r, nullptr);
    sd_bus_message_unref(r);
    return rc;
}

// Here k counts selected children and not all of them: with children 1 and 3 selected, k = 1 gives
// child 3. The state is tested first so that k goes down just for selected ones; a negative or too
// large k gives null.
const AccessibleNode* selectedChild(const AccessibleNode& n, int k) {
    for (const AccessibleNode& c : n.children)
        if (c.has(State::Selected) && k-- == 0) return &c;
    return nullptr;
}

int selectedCount(const AccessibleNode& n) {
    int count = 0;
    for (const AccessibleNode& c : n.children) count += c.has(State::Selected);
    return count;
}

}  // namespace

// No node is written as the null path under our own bus name, since a D-Bus reference cannot be
// left out and an object path cannot be empty.
int ObjectServer::appendReference(sd_bus_message* r, const AccessibleNode* n) {
    if (!n) return sd_bus_message_append(r, "(so)", busName_.c_str(), kNullPath);
    return sd_bus_message_append(r, "(so)", busName_.c_str(), accessiblePath(*n).c_str());
}

// The message is released on success and failure alike: sd-bus takes its own reference when it
// sends, and releasing a null message does nothing.
int ObjectServer::replyReference(sd_bus_message* m, const AccessibleNode* n) {
    sd_bus_message* r = nullptr;
    int rc = sd_bus_message_new_method_return(m, &r);
    if (rc >= 0) rc = appendReference(r, n);
    if (rc >= 0) rc = sd_bus_send(nullptr, r, nullptr);
    sd_bus_message_unref(r);
    return rc;
}

// Called by sd-bus for paths below the prefix that Bridge::connect registers. Returning 0 means
// the call was not handled, and sd-bus then answers with an error of its own; a positive result
// means a reply was sent, and a negative one is turned into an error reply.
int ObjectServer::answer(sd_bus_message* m) {
    const char* path = sd_bus_message_get_path(m);
    const char* interface = sd_bus_message_get_interface(m);
    const char* member = sd_bus_message_get_member(m);
    // The interface is optional in a D-Bus method call; one that leaves it out is not guessed at
    // but left unhandled.
    if (!path || !interface || !member) return 0;
    uint8_t type = 0;
    if (sd_bus_message_get_type(m, &type) < 0 || type != SD_BUS_MESSAGE_METHOD_CALL) return 0;

    // The registry and screen readers ask what is there before they ask of any object: nothing is
    // cached ahead, every answer comes from the tree of now.
    if (std::strcmp(path, kCachePath) == 0 && std::strcmp(interface, kCache) == 0 &&
        std::strcmp(member, "GetItems") == 0)
        return sd_bus_reply_method_return(m, "a((so)(so)(so)iiassusau)", 0);

    // There is no snapshot before the first tree arrives, and then even the root is unknown. The
    // entry points into the snapshot and stays good for this call, because Bridge answers calls
    // and replaces the tree on the same thread.
    const Snapshot::Entry* e = snapshot_ ? snapshot_->find(path) : nullptr;
    if (!e) {
        return sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.UnknownObject", "%s is gone", path);
    }
    const AccessibleNode& n = *e->node;
    // Properties and Accessible come before the check for the application because the root has
    // them as well; the interfaces further down are for the nodes beneath it.
    if (std::strcmp(interface, kProperties) == 0) return answerProperties(m, *e, member);
    if (std::strcmp(interface, kAccessible) == 0) return answerAccessible(m, *e, member);
    if (std::strcmp(interface, kApplication) == 0 && isApplication(n) && std::strcmp(member, "GetLocale") == 0)
        return sd_bus_reply_method_return(m, "s", "");
    if (isApplication(n)) return 0;
    if (std::strcmp(interface, kComponent) == 0) return answerComponent(m, *e, member);
    // From here on a call is passed on under the same conditions that interfacesOf uses to list
    // the interface.
    if (std::strcmp(interface, kText) == 0 && n.hasText) return answerText(m, n, member);
    if (std::strcmp(interface, kEditableText) == 0 && isEditable(n)) return answerEditableText(m, n, member);
    if (std::strcmp(interface, kAction) == 0 && hasAction(n)) return answerAction(m, n, member);
    if (std::strcmp(interface, kSelection) == 0 && hasSelection(n)) return answerSelection(m, n, member);
    return 0;
}

// Arguments that do not have the expected types make the read fail, and the call is then left
// unhandled with 0, as in the other answer methods.
int ObjectServer::answerAccessible(sd_bus_message* m, const Snapshot::Entry& e, const char* member) {
    const AccessibleNode& n = *e.node;
    const std::string is = member;
    if (is == "GetChildAtIndex") {
        int i = 0;
        if (sd_bus_message_read(m, "i", &i) < 0) return 0;
        // An index outside the children is answered with the null reference and not with an error.
        return replyReference(m, i >= 0 && i < (int)n.children.size() ? &n.children[i] : nullptr);
    }
    if (is == "GetChildren") {
        sd_bus_message* r = nullptr;
        int rc = sd_bus_message_new_method_return(m, &r);
        if (rc >= 0) rc = sd_bus_message_open_container(r, 'a', "(so)");
        // After a failed append rc stays negative, so the remaining steps are skipped, the
        // half-written reply is dropped unsent and sd-bus gets the error. The other replies built
        // piece by piece work the same way.
        for (const AccessibleNode& c : n.children)
            if (rc >= 0) rc = appendReference(r, &c);
        if (rc >= 0) rc = sd_bus_message_close_container(r);
        if (rc >= 0) rc = sd_bus_send(nullptr, r, nullptr);
        sd_bus_message_unref(r);
        return rc;
    }
    if (is == "GetIndexInParent") return sd_bus_reply_method_return(m, "i", e.index);
    if (is == "GetRelationSet") {
        sd_bus_message* r = nullptr;
        int rc = sd_bus_message_new_method_return(m, &r);
        if (rc >= 0) rc = sd_bus_message_open_container(r, 'a', "(ua(so))");
        // Maps the node's two lists to AT-SPI's relation numbers; another kind of relation needs
        // one more pair here and nothing in the loop.
        const std::pair<unsigned, const std::vector<AccessibleRef>*> relations[] = {{kRelationLabelledBy,
                                                                                     &n.labelledBy},
                                                                                    {kRelationLabelFor, &n.labelFor}};
        for (const auto& [type, targets] : relations) {
            // A relation without targets is left out altogether, so a node with no labels answers
            // with an empty array.
            if (targets->empty() || rc < 0) continue;
            rc = sd_bus_message_open_container(r, 'r', "ua(so)");
            if (rc >= 0) rc = sd_bus_message_append(r, "u", type);
            if (rc >= 0) rc = sd_bus_message_open_container(r, 'a', "(so)");
            for (const AccessibleRef& t : *targets) {
                // A bare node with just the ref filled in is enough for appendReference to write a
                // path, which saves looking the target up in the snapshot.
                AccessibleNode target;
                target.ref = t;
                if (rc >= 0) rc = appendReference(r, &target);
            }
            // Closes the array of targets and then the structure around it; sd-bus wants
            // containers closed from the inside out.
            if (rc >= 0) rc = sd_bus_message_close_container(r);
            if (rc >= 0) rc = sd_bus_message_close_container(r);
        }
        if (rc >= 0) rc = sd_bus_message_close_container(r);
        if (rc >= 0) rc = sd_bus_send(nullptr, r, nullptr);
        sd_bus_message_unref(r);
        return rc;
    }
    if (is == "GetRole") return sd_bus_reply_method_return(m, "u", (unsigned)n.role);
    if (is == "GetRoleName" || is == "GetLocalizedRoleName")
        return sd_bus_reply_method_return(m, "s", accessibleRoleName(n.role));
    if (is == "GetState") {
        // The two states are added to a copy, so the tree stays as it was published and
        // changesBetween does not see them as changes.
        AccessibleNode shown = n;
        // Whatever is in the tree is shown: hidden windows are left out of it.
        if (!isApplication(n)) {
            shown.set(State::Visible);
            shown.set(State::Showing);
        }
        // The 64 state bits travel as two 32-bit words, the lower one first: bit 33 of states is
        // bit 1 of the second word. The leading 2 is the length of the array.
        return sd_bus_reply_method_return(m, "au", 2, (uint32_t)(shown.states & 0xFFFFFFFFu),
                                          (uint32_t)(shown.states >> 32));
    }
    if (is == "GetAttributes") {
        sd_bus_message* r = nullptr;
        int rc = sd_bus_message_new_method_return(m, &r);
        // The count decides whether the pair is read: with 1 the application names its toolkit,
        // with 0 the two strings after it are ignored and the dictionary is empty.
        if (rc >= 0) rc = sd_bus_message_append(r, "a{ss}", isApplication(n) ? 1 : 0, "toolkit", toolkit_.c_str());
        if (rc >= 0) rc = sd_bus_send(nullptr, r, nullptr);
        sd_bus_message_unref(r);
        return rc;
    }
    // The snapshot cannot be null here, as answer() has already found the entry in it.
    if (is == "GetApplication") return replyReference(m, &snapshot_->root());
    if (is == "GetInterfaces") {
        sd_bus_message* r = nullptr;
        int rc = sd_bus_message_new_method_return(m, &r);
        if (rc >= 0) rc = sd_bus_message_open_container(r, 'a', "s");
        for (const char* i : interfacesOf(n))
            if (rc >= 0) rc = sd_bus_message_append(r, "s", i);
        if (rc >= 0) rc = sd_bus_message_close_container(r);
        if (rc >= 0) rc = sd_bus_send(nullptr, r, nullptr);
        sd_bus_message_unref(r);
        return rc;
    }
    return 0;
}

// Reads positions through extentsIn, so that the coordinate type is handled in one place. Calls
// that would move or scroll something are refused at the end.
int ObjectServer::answerComponent(sd_bus_message* m, const Snapshot::Entry& e, const char* member) {
    const AccessibleNode& n = *e.node;
    const std::string is = member;
    if (is == "GetExtents") {
        uint32_t coord = 0;
        if (sd_bus_message_read(m, "u", &coord) < 0) return 0;
        return replyExtents(m, extentsIn(*snapshot_, e, (int)coord));
    }
    if (is == "GetPosition") {
        uint32_t coord = 0;
        if (sd_bus_message_read(m, "u", &coord) < 0) return 0;
        const AccessibleExtents x = extentsIn(*snapshot_, e, (int)coord);
        return sd_bus_reply_method_return(m, "ii", (int)x.x, (int)x.y);
    }
    if (is == "GetSize") return sd_bus_reply_method_return(m, "ii", (int)n.extents.width, (int)n.extents.height);
    if (is == "Contains" || is == "GetAccessibleAtPoint") {
        int x = 0, y = 0;
        uint32_t coord = 0;
        if (sd_bus_message_read(m, "iiu", &x, &y, &coord) < 0) return 0;
        // In screen pixels, where the nodes' extents are.
        const AccessibleExtents here = extentsIn(*snapshot_, e, (int)coord);
        // Adds the distance between the node's screen position and its position in the caller's
        // coordinates. For a node at 130 in a window at 100, here.x is 30, so window point 35
        // becomes 35 + 130 - 30 = 135. In screen coordinates the distance is 0.
        x += n.extents.x - here.x;
        y += n.extents.y - here.y;
        if (is == "Contains") return replyBool(m, contains(n.extents, x, y));
        return replyReference(m, nodeAt(n, x, y));
    }
    // A child of the application is a window and anything deeper a widget; the root itself does
    // not get this far.
    if (is == "GetLayer")
        return sd_bus_reply_method_return(m, "u", e.parent && isApplication(*e.parent) ? kLayerWindow : kLayerWidget);
    if (is == "GetMDIZOrder") return sd_bus_reply_method_return(m, "n", (int16_t)0);
    if (is == "GetAlpha") return sd_bus_reply_method_return(m, "d", 1.0);
    if (is == "GrabFocus") {
        // A window may be asked for the focus without being Focusable; another node needs the
        // state.
        if (!n.has(State::Focusable) && !(e.parent && isApplication(*e.parent))) return replyBool(m, false);
        // Merely hands the wish to the host. The true that follows says it was passed on, not that
        // the focus has moved; a move shows in a later tree, as a "focused" event.
        request_({AccessibleRequest::Kind::GrabFocus, n.ref, 0, ""});
        return replyBool(m, true);
    }
    // Answered with false instead of being left unhandled, so the caller learns of a refusal
    // rather than of a missing method.
    if (is == "SetExtents" || is == "SetPosition" || is == "SetSize" || is == "ScrollTo" || is == "ScrollToPoint")
        return replyBool(m, false);
    return 0;
}

// Offsets are counted by CharText, which is built from the node's text for each call, so they
// match those in the TextChanged events. The tree is not modified here, and requests to move the
// caret or selection are refused.
int ObjectServer::answerText(sd_bus_message* m, const AccessibleNode& n, const char* member) {
    const CharText text(n.text);
    const std::string is = member;
    if (is == "GetText") {
        int start = 0, end = 0;
        if (sd_bus_message_read(m, "ii", &start, &end) < 0) return 0;
        return sd_bus_reply_method_return(m, "s", text.slice(start, end).c_str());
    }
    if (is == "GetTextAtOffset" || is == "GetTextBeforeOffset" || is == "GetTextAfterOffset") {
        int offset = 0;
        uint32_t boundary = 0;
        if (sd_bus_message_read(m, "iu", &offset, &boundary) < 0) return 0;
        // The number comes from the caller, so it is brought into range before the cast: 0 to 6
        // are AT-SPI's boundary types, and anything above is treated as 0, a single character.
        // TextBoundary has to follow the same numbering.
        if (boundary > 6) boundary = 0;
        const auto b = static_cast<TextBoundary>(boundary);
        return replySpan(m, is == "GetTextAtOffset"       ? text.around(offset, b)
                            : is == "GetTextBeforeOffset" ? text.before(offset, b)
                                                          : text.after(offset, b));
    }
    if (is == "GetStringAtOffset") {
        int offset = 0;
        uint32_t granularity = 0;
        if (sd_bus_message_read(m, "iu", &offset, &granularity) < 0) return 0;
        // The same guard for the granularity, which runs from 0 to 4, with 0 as the fallback for
        // larger numbers.
        if (granularity > 4) granularity = 0;
        return replySpan(m, text.stringAt(offset, static_cast<TextGranularity>(granularity)));
    }
    if (is == "GetCharacterAtOffset") {
        int offset = 0;
        if (sd_bus_message_read(m, "i", &offset) < 0) return 0;
        return sd_bus_reply_method_return(m, "i", (int)text.at(offset));
    }
    // A node has at most one selection, and equal ends mean none. With 3 and 7 the count is 1, and
    // GetSelection answers 3, 7 for index 0 but 0, 0 for any other.
    if (is == "GetNSelections") return sd_bus_reply_method_return(m, "i", n.selectionStart != n.selectionEnd ? 1 : 0);
    if (is == "GetSelection") {
        int k = 0;
        if (sd_bus_message_read(m, "i", &k) < 0) return 0;
        const bool any = k == 0 && n.selectionStart != n.selectionEnd;
        return sd_bus_reply_method_return(m, "ii", any ? n.selectionStart : 0, any ? n.selectionEnd : 0);
    }
    // The text is presented as one run without attributes, from 0 to its length, so a reader that
    // walks from run to run is done after the first.
    if (is == "GetAttributes" || is == "GetAttributeRun") return replyEmptyAttributes(m, "ii", 0, text.length());
    if (is == "GetDefaultAttributes" || is == "GetDefaultAttributeSet") return replyEmptyAttributes(m, nullptr, 0, 0);
    if (is == "GetAttributeValue") return sd_bus_reply_method_return(m, "s", "");
    // Where each character is drawn is the control's own business: the whole field stands for it.
    if (is == "GetCharacterExtents" || is == "GetRangeExtents") return replyExtents(m, n.extents);
    // With no character positions known, a point cannot be matched to an offset, and -1 says so.
    if (is == "GetOffsetAtPoint") return sd_bus_reply_method_return(m, "i", -1);
    if (is == "GetBoundedRanges") return sd_bus_reply_method_return(m, "a(iisv)", 0);
    if (is == "SetCaretOffset" || is == "AddSelection" || is == "RemoveSelection" || is == "SetSelection" ||
        is == "ScrollSubstringTo" || is == "ScrollSubstringToPoint")
        return replyBool(m, false);
    return 0;
}

// Turns each edit into the complete new text, worked out from the tree's text, and sends it as one
// SetText request. The host therefore needs no notion of inserting or deleting.
int ObjectServer::answerEditableText(sd_bus_message* m, const AccessibleNode& n, const char* member) {
    const std::string is = member;
    const CharText text(n.text);
    std::string now;
    if (is == "SetTextContents") {
        const char* s = nullptr;
        if (sd_bus_message_read(m, "s", &s) < 0) return 0;
        now = s;
    } else if (is == "InsertText") {
        int at = 0, length = 0;
        const char* s = nullptr;
        if (sd_bus_message_read(m, "isi", &at, &s, &length) < 0) return 0;
        // Here length limits how much of s is used, and -1 stands for the end of the text.
        // Inserting "lp" with length 1 at 3 in "helo" gives "hel" + "l" + "o", that is "hello".
        now = text.slice(0, at) + CharText(s).slice(0, length) + text.slice(at, -1);
    } else if (is == "DeleteText") {
        int start = 0, end = 0;
        if (sd_bus_message_read(m, "ii", &start, &end) < 0) return 0;
        // Joins what lies before start and from end on: deleting 1 to 3 from "hello" leaves "h" +
        // "lo".
        now = text.slice(0, start) + text.slice(end, -1);
    } else if (is == "CopyText" || is == "CutText" || is == "PasteText") {
        return replyBool(m, false);
    } else {
        // Returns before the request below; otherwise an unknown method would reach it with now
        // still empty and clear the field.
        return 0;
    }
    request_({AccessibleRequest::Kind::SetText, n.ref, 0, now});
    return replyBool(m, true);
}

// A node that gets here has exactly one action, number 0, called "click", which matches the
// NActions of 1 in appendProperty.
int ObjectServer::answerAction(sd_bus_message* m, const AccessibleNode& n, const char* member) {
    const std::string is = member;
    if (is == "GetName" || is == "GetLocalizedName" || is == "GetDescription" || is == "GetKeyBinding" ||
        is == "DoAction") {
        int i = 0;
        if (sd_bus_message_read(m, "i", &i) < 0) return 0;
        // An index other than 0 is an error and not an empty answer, and it is checked before
        // DoAction can send a request.
        if (i != 0) return sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.InvalidArgs", "no action %d", i);
        if (is == "DoAction") {
            request_({AccessibleRequest::Kind::Activate, n.ref, 0, ""});
            return replyBool(m, true);
        }
        if (is == "GetDescription") return sd_bus_reply_method_return(m, "s", "");
        if (is == "GetKeyBinding") return sd_bus_reply_method_return(m, "s", keyBindingOf(n).c_str());
        return sd_bus_reply_method_return(m, "s", "click");
    }
    // The 1 is the number of entries; the three strings after it are the name, the empty
    // description and the key binding of the single action.
    if (is == "GetActions") return sd_bus_reply_method_return(m, "a(sss)", 1, "click", "", keyBindingOf(n).c_str());
    return 0;
}

int ObjectServer::answerSelection(sd_bus_message* m, const AccessibleNode& n, const char* member) {
    const std::string is = member;
    // Handled before the read below, because these two calls have no index to read.
    if (is == "SelectAll" || is == "ClearSelection") return replyBool(m, false);
    int i = 0;
    if (sd_bus_message_read(m, "i", &i) < 0) return 0;
    // The index counts selected children here and in DeselectSelectedChild, but all children in
    // the other calls. With A, B and C, of which B and C are selected, GetSelectedChild 0 is B and
    // DeselectSelectedChild 1 is C, while DeselectChild 1 is B.
    if (is == "GetSelectedChild") return replyReference(m, selectedChild(n, i));
    const AccessibleNode* child = i >= 0 && i < (int)n.children.size() ? &n.children[i] : nullptr;
    if (is == "IsChildSelected") return replyBool(m, child && child->has(State::Selected));
    if (is == "DeselectSelectedChild") child = selectedChild(n, i);
    if (is == "SelectChild" || is == "DeselectChild" || is == "DeselectSelectedChild") {
        if (!child) return replyBool(m, false);
        // The request names the child and not the list, so the host does not depend on an index
        // that may have shifted since this tree was published.
        request_({is == "SelectChild" ? AccessibleRequest::Kind::Select : AccessibleRequest::Kind::Deselect, child->ref,
                  0, ""});
        return replyBool(m, true);
    }
    return 0;
}

// Appends the property's value as a variant, and returns false if the node has no such property or
// the writing failed. The message may then be incomplete, so both callers give it up: Get replies
// with an error instead, and GetAll fails.
bool ObjectServer::appendProperty(sd_bus_message* r, const Snapshot::Entry& e, const std::string& interface,
                                  const std::string& name) {
    const AccessibleNode& n = *e.node;
    // The one type string both declares the variant and tells sd-bus how to read the arguments,
    // which are not checked by the compiler: "i" needs an int, "d" a double and "s" a C string.
    auto variant = [r](const char* type, auto... values) {
        int rc = sd_bus_message_open_container(r, 'v', type);
        if (rc >= 0) rc = sd_bus_message_append(r, type, values...);
        if (rc >= 0) rc = sd_bus_message_close_container(r);
        return rc >= 0;
    };
    if (interface == kAccessible) {
        // sd-bus refuses strings that are not valid UTF-8, and one bad name would fail the whole
        // reply. The temporary string lives until the end of the statement, so its pointer holds
        // for the call.
        if (name == "Name") return variant("s", validUtf8(n.name).c_str());
        if (name == "Description") return variant("s", validUtf8(n.description).c_str());
        if (name == "Locale") return variant("s", "");
        if (name == "AccessibleId") return variant("s", "");
        if (name == "HelpText") return variant("s", "");
        if (name == "ChildCount") return variant("i", (int)n.children.size());
        if (name == "Parent") {
            // The root has no parent in our tree; its parent is the desktop that the registry
            // returned when Bridge::embed registered the application.
            if (!e.parent) return variant("(so)", desktopName_.c_str(), desktopPath_.c_str());
            // Spelled out instead of using variant, as appendReference already writes the bus name
            // and path of one of our own nodes.
            int rc = sd_bus_message_open_container(r, 'v', "(so)");
            if (rc >= 0) rc = appendReference(r, e.parent);
            if (rc >= 0) rc = sd_bus_message_close_container(r);
            return rc >= 0;
        }
        return false;
    }
    if (interface == kApplication && isApplication(n)) {
        if (name == "ToolkitName") return variant("s", toolkit_.c_str());
        if (name == "Version") return variant("s", "1");
        if (name == "AtspiVersion") return variant("s", "2.1");
        if (name == "Id") return variant("i", applicationId_);
        return false;
    }
    if (interface == kText && n.hasText) {
        // Counted with CharText, like the offsets that answerText takes, so the count is also the
        // end of the last character.
        if (name == "CharacterCount") return variant("i", CharText(n.text).length());
        if (name == "CaretOffset") return variant("i", n.caret);
        return false;
    }
    if (interface == kValue && n.hasValue) {
        if (name == "MinimumValue") return variant("d", n.minimum);
        if (name == "MaximumValue") return variant("d", n.maximum);
        if (name == "MinimumIncrement") return variant("d", 1.0);
        if (name == "CurrentValue") return variant("d", n.value);
        if (name == "Text") return variant("s", n.hasText ? validUtf8(n.text).c_str() : "");
        return false;
    }
    if (interface == kAction && hasAction(n) && name == "NActions") return variant("i", 1);
    if (interface == kSelection && hasSelection(n) && name == "NSelectedChildren")
        return variant("i", selectedCount(n));
    return false;
}

int ObjectServer::answerProperties(sd_bus_message* m, const Snapshot::Entry& e, const char* member) {
    const std::string is = member;
    const char* interface = nullptr;
    if (is == "Get") {
        const char* name = nullptr;
        if (sd_bus_message_read(m, "ss", &interface, &name) < 0) return 0;
        sd_bus_message* r = nullptr;
        int rc = sd_bus_message_new_method_return(m, &r);
        // The reply begun above cannot be sent any more, so it is released and an error reply goes
        // out in its place.
        if (rc >= 0 && !appendProperty(r, e, interface, name)) {
            sd_bus_message_unref(r);
            return sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.UnknownProperty", "no property %s.%s",
                                              interface, name);
        }
        if (rc >= 0) rc = sd_bus_send(nullptr, r, nullptr);
        sd_bus_message_unref(r);
        return rc;
    }
    if (is == "GetAll") {
        if (sd_bus_message_read(m, "s", &interface) < 0) return 0;
        // Asked about an interface that the node does not have, GetAll answers with an empty
        // dictionary, whereas Get replies with an error.
        const std::vector<const char*> interfaces = interfacesOf(*e.node);
        const bool has = std::any_of(interfaces.begin(), interfaces.end(),
                                     [&](const char* i) { return std::strcmp(i, interface) == 0; });
        sd_bus_message* r = nullptr;
        int rc = sd_bus_message_new_method_return(m, &r);
        if (rc >= 0) rc = sd_bus_message_open_container(r, 'a', "{sv}");
        for (const char* name : has ? propertiesOf(interface) : std::vector<const char*>{}) {
            if (rc < 0) break;
            rc = sd_bus_message_open_container(r, 'e', "sv");
            if (rc >= 0) rc = sd_bus_message_append(r, "s", name);
            // A listed property that cannot be written ends the whole reply, as its dictionary
            // entry already has a key and cannot be taken back. The -1 keeps the steps below from
            // closing and sending it.
            if (rc >= 0 && !appendProperty(r, e, interface, name)) rc = -1;
            if (rc >= 0) rc = sd_bus_message_close_container(r);
        }
        if (rc >= 0) rc = sd_bus_message_close_container(r);
        if (rc >= 0) rc = sd_bus_send(nullptr, r, nullptr);
        sd_bus_message_unref(r);
        return rc;
    }
    if (is == "Set") {
        const char* name = nullptr;
        if (sd_bus_message_read(m, "ss", &interface, &name) < 0) return 0;
        const std::string i = interface, p = name;
        if (i == kApplication && p == "Id" && isApplication(*e.node)) {
            // The number is given from outside, over the bus, and is kept in the server and not in
            // the snapshot, so it survives the change to the next tree and Get can return it.
            if (sd_bus_message_read(m, "v", "i", &applicationId_) < 0) return 0;
            return sd_bus_reply_method_return(m, "");
        }
        if (i == kValue && p == "CurrentValue" && e.node->hasValue) {
            double v = 0;
            if (sd_bus_message_read(m, "v", "d", &v) < 0) return 0;
            // The reply confirms that the request was handed to the host. CurrentValue goes on
            // giving the old number until a tree with the new one is published.
            request_({AccessibleRequest::Kind::SetValue, e.node->ref, v, ""});
            return sd_bus_reply_method_return(m, "");
        }
        // Covers everything else, including properties that do not exist, so a Set whose names can
        // be read gets either a confirmation or this error unless its value has the wrong type.
        return sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.PropertyReadOnly", "%s.%s cannot be set",
                                          interface, name);
    }
    return 0;
}

}  // namespace pm
