// headless.cpp - the in-memory display that scripts and tests drive.
#include "display/headless/headless.h"

#include "display/headless/png.h"

#include <cerrno>
#include <thread>
#include <cstdio>

namespace pm {

// Plays a queue of actions in place of a user: callers add events or whole scripts at the back,
// and both wait calls take from the front through nextAction. Shots and waits are carried out on
// the way there, so the caller sees just the events, or an empty one when its time limit falls
// inside a wait.
HeadlessDisplay::HeadlessDisplay(int width, int height) : fb_(width, height) {}

bool HeadlessDisplay::waitEvent(InputEvent& ev) { return nextAction(ev, nullptr); }

bool HeadlessDisplay::waitEventFor(InputEvent& ev, int timeoutMs) {
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    return nextAction(ev, &until);
}

bool HeadlessDisplay::nextAction(InputEvent& ev, const Clock::time_point* until) {
    while (!queue_.empty()) {
        ScriptAction& next = queue_.front();
        if (next.kind == ScriptAction::Wait) {
            // The wait counts from when the program first gets this far.
            if (!waiting_) waitEnds_ = Clock::now() + std::chrono::milliseconds(next.waitMs);
            waiting_ = true;
            // The wait stays at the front with its end time fixed, so repeated calls add up: a 500
            // ms wait polled back to back with a 200 ms limit gives None at about 200 and 400 ms,
            // and the third call finishes it at 500.
            if (until && *until < waitEnds_) {
                std::this_thread::sleep_until(*until);
                ev = InputEvent{};
                return true;
            }
            std::this_thread::sleep_until(waitEnds_);
            waiting_ = false;
            queue_.pop_front();
            continue;
        }
        // Moved out first, because pop_front destroys the element that next refers to.
        const ScriptAction action = std::move(next);
        queue_.pop_front();
        if (action.kind == ScriptAction::Shot) {
            // A failed shot is the script's problem, not the program's: say so and go on.
            writePng(action.shotFile);
            continue;
        }
        // Resized before returning, so width(), height() and pixels() already match the event;
        // pixel pointers fetched earlier are dead from here on.
        if (action.event.type == InputEvent::Resize) fb_.resize(action.event.width, action.event.height);
        ev = action.event;
        return true;
    }
    // With a time limit too, an empty queue returns at once instead of sleeping until the limit.
    return false;
}

void HeadlessDisplay::setIcon(const uint32_t* argb, int w, int h) {
    icon_.assign(argb, argb + size_t(w) * size_t(h));
    iconWidth_ = w;
    iconHeight_ = h;
}

void HeadlessDisplay::push(const InputEvent& ev) {
    ScriptAction a;
    a.event = ev;
    queue_.push_back(a);
}

void HeadlessDisplay::pushScript(const std::vector<ScriptAction>& actions) {
    queue_.insert(queue_.end(), actions.begin(), actions.end());
}

void HeadlessDisplay::resize(int width, int height) {
    InputEvent ev;
    ev.type = InputEvent::Resize;
    ev.width = width;
    ev.height = height;
    push(ev);
}

bool HeadlessDisplay::writePng(const std::string& path) {
    std::string why;
    // The pm:: is needed: inside the class, the plain name finds this member instead of the PNG
    // writer.
    if (pm::writePng(path, fb_.pixels(), fb_.width(), fb_.height(), &why)) return true;
    std::fprintf(stderr, "%s: cannot write the screenshot %s: %s\n", program_invocation_short_name, path.c_str(),
                 why.c_str());
    return false;
}

}  // namespace pm
