// accessibility.h - the accessible tree served to the desktop's screen readers, when one listens: the
// bridge module's thread, and what it asks of the window system.
#ifndef PM_ACCESSIBILITY_H
#define PM_ACCESSIBILITY_H

#include <atomic>

namespace pm {

class Display;

// Once the first screen shows: starts the bridge's thread when PM_A11Y=1 asks for it, or, unless
// PM_A11Y=0, when the program is on the desktop of this machine and a session bus is there to
// ask whether a screen reader listens. Never blocks; at most once a session.
void accessibilityStart(Display& display);

// True once a screen reader is served: the message loop then calls accessibilityIdle.
extern std::atomic<bool> accessibilityServed;

// Before the message loop waits for input: carries out what the screen reader asked for and
// returns true if there was anything (the loop then looks at its queue again); otherwise
// publishes the tree when something may have changed (screenChanged: the screen was drawn on).
bool accessibilityIdle(bool screenChanged);

// When the window system ends: the bridge's thread ends and is waited for.
void accessibilityStop();

}  // namespace pm

#endif
