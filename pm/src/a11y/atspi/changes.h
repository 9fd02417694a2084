// changes.h - what changed between two trees, as the events that a screen reader follows: windows
// activated, focus moved, states, names, values, text and children changed.
#ifndef PM_A11Y_ATSPI_CHANGES_H
#define PM_A11Y_ATSPI_CHANGES_H

#include <string>
#include <vector>

#include "a11y/atspi/snapshot.h"

namespace pm {

struct BusEvent {
    enum class Data { Int, String, Double, Reference };

    std::string path;       // the node it is about
    std::string interface;  // "org.a11y.atspi.Event.Object" or "org.a11y.atspi.Event.Window"
    std::string member;     // "StateChanged"
    std::string detail;     // "focused"
    int detail1 = 0, detail2 = 0;
    Data data = Data::Int;
    std::string text;  // String; Reference: the path of a node of ours
    double number = 0;

    // One line, for tests: "StateChanged:focused 1 0 @/org/a11y/atspi/accessible/3"
    std::string describe() const;
};

// The events that take a screen reader from before (null: nothing known yet) to now, in the order
// it needs them: windows that went and came, the active window, the focus, then the changes of
// the nodes that are in both.
std::vector<BusEvent> changesBetween(const Snapshot* before, const Snapshot& now);

}  // namespace pm

#endif
