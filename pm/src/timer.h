// timer.h - the windows' timers, as the message loop sees them.
#ifndef PM_TIMER_H
#define PM_TIMER_H

#include <functional>

#include "pm.h"

namespace pm {

// A WM_TIMER for the timer that has waited longest past its time, among those whose message
// passes; the timer's next time is then an interval from now, so that a program that
// was busy gets one message, not one for every interval it missed.
bool takeDueTimer(QMSG* pqmsg, const std::function<bool(const QMSG&)>& passes);
// Milliseconds until the next timer is due, 0 when one is due already; -1 without timers.
int msUntilNextTimer();

}  // namespace pm

#endif
