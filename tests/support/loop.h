// loop.h - running a headless session's message loop until it is idle, for the tests, the
// benchmarks and the fuzz harnesses alike. Needs no test framework.
#ifndef KIV_TEST_SUPPORT_LOOP_H
#define KIV_TEST_SUPPORT_LOOP_H

#include "display/headless/headless.h"
#include "pm.h"

namespace pmtest {

// How many of the loops below are dispatching at this moment. A message that a window receives
// while it is zero came from the caller's own call (sent), not out of the queue by a loop here.
inline int loopDepth = 0;

struct InLoop {
    InLoop() { ++loopDepth; }
    ~InLoop() { --loopDepth; }
    InLoop(const InLoop&) = delete;
    InLoop& operator=(const InLoop&) = delete;
};

// Dispatches everything that is queued or waiting to be painted, without waiting for input. A
// WM_QUIT among it is not dispatched: true when there was one.
inline bool settle(HAB hab) {
    InLoop in;
    bool quit = false;
    QMSG q;
    while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) {
        if (q.msg == WM_QUIT) {
            quit = true;
            continue;
        }
        WinDispatchMsg(hab, &q);
    }
    return quit;
}

// Delivers the display's queued input and dispatches what it causes, up to the last of it.
inline void deliverInput(HAB hab, pm::HeadlessDisplay& display) {
    InLoop in;
    QMSG q;
    while (display.pending() > 0 && WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
}

// Dispatches until WM_QUIT, or until the input runs out where its handler lets the wait end.
inline void dispatchUntilQuit(HAB hab) {
    InLoop in;
    QMSG q;
    while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
}

}  // namespace pmtest

#endif
