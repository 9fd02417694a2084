// bridge.h - between the window system and the module that serves its accessible tree to the
// desktop's screen readers. The module runs on a thread of its own: it reads only the trees the
// window system publishes, and what a screen reader asks for comes back as requests that the
// window system carries out on its own thread, between two messages.
#ifndef PM_A11Y_BRIDGE_H
#define PM_A11Y_BRIDGE_H

#include <memory>
#include <string>

#include "a11y/tree.h"

namespace pm {

// What a screen reader asks of a node.
struct AccessibleRequest {
    enum class Kind {
        Activate,   // press a button, toggle a check box, choose a menu item, select a list item
        GrabFocus,  // give it the keyboard
        SetValue,   // a spin button's value
        SetText,    // an entry field's text
        Select,     // an item of a list
        Deselect,
    };
    Kind kind = Kind::Activate;
    AccessibleRef target;
    double value = 0;
    std::string text;
};

// The module's side; both calls may come from any thread.
class AccessibleBridge {
public:
    // The tree as it is now. The bridge answers from it from now on and tells the screen reader
    // what changed since the one before.
    virtual void publish(std::shared_ptr<const AccessibleNode> tree) = 0;
    // Ends the wait of the module's loop, which then looks at AccessibleHost::ending().
    virtual void wake() = 0;

protected:
    ~AccessibleBridge() = default;
};

// The window system's side, called from the module's thread.
class AccessibleHost {
public:
    // Queued for the window system's thread, whose wait for input ends.
    virtual void request(AccessibleRequest r) = 0;
    // The bridge that the window system may wake and publish to: given first thing, and null
    // before the bridge goes.
    virtual void attach(AccessibleBridge* bridge) = 0;
    // The bridge is registered with the desktop's accessibility bus: the window system publishes
    // its trees from now on, beginning with the one of now. Called once, if ever.
    virtual void serving() = 0;
    // Whether the window system is ending; the module's loop then returns.
    virtual bool ending() const = 0;

protected:
    ~AccessibleHost() = default;
};

struct AccessibleBridgeOptions {
    // PM_A11Y=1: serve even when no screen reader has turned accessibility on, and say on stderr
    // why it cannot.
    bool forced = false;
    const char* programName = "";
};

}  // namespace pm

// The module's entry point: connects to the accessibility bus when a screen reader listens,
// serves until host->ending(), and returns. Returns at once when no screen reader listens.
extern "C" void pmRunAccessibilityBridge(pm::AccessibleHost* host, const pm::AccessibleBridgeOptions* options);

#endif
