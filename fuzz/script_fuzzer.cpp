// The headless display's script parser on arbitrary text: it either reports one mistake with its
// line, keeping what it was given, or yields well-formed actions within the screen.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/headless/script.h"

using pm::InputEvent;
using pm::ScriptAction;

namespace {

constexpr int kWidth = 640, kHeight = 480;

// Aborting is what makes libFuzzer stop and keep the input as a failing one; a plain return would
// let the run go on as if nothing had happened.
[[noreturn]] void fail(const char* what, const std::string& detail = std::string()) {
    std::fprintf(stderr, "script parser: %s %s\n", what, detail.c_str());
    std::abort();
}

// Parses with a sentinel action in front, which a failed parse must leave alone.
bool parse(const std::string& text, int width, int height, std::vector<ScriptAction>* actions) {
    ScriptAction sentinel;
    sentinel.kind = ScriptAction::Shot;
    sentinel.shotFile = "sentinel";
    // assign drops whatever the vector held, so the sentinel is at index 0 and the parsed actions
    // start at index 1, where checkActions begins.
    actions->assign(1, sentinel);
    std::string error;
    const bool ok = pm::parseScript(text, "fuzz", width, height, actions, &error);
    if (actions->empty() || actions->front().shotFile != "sentinel") fail("lost the actions it was given");
    if (!ok) {
        if (actions->size() != 1) fail("appended actions although it failed:", error);
        // The digits are counted from offset 5, the length of "fuzz:". For an error that begins
        // "fuzz:12:" digits becomes 2 and the character at offset 7 must be the second colon. With
        // an error too short for a number, digits stays 0 and the test below ends before it looks
        // for that colon.
        size_t digits = 0;
        while (5 + digits < error.size() && error[5 + digits] >= '0' && error[5 + digits] <= '9') ++digits;
        if (error.compare(0, 5, "fuzz:") != 0 || digits == 0 || error[5 + digits] != ':')
            fail("reported a mistake without its line:", error);
    }
    return ok;
}

// Expects the result of a successful parse with the size kWidth by kHeight, because the pointer
// test measures against these.
void checkActions(const std::vector<ScriptAction>& actions) {
    for (size_t i = 1; i < actions.size(); ++i) {
        const ScriptAction& a = actions[i];
        if (a.kind == ScriptAction::Shot) {
            if (a.shotFile.empty()) fail("a shot without a file name");
            continue;
        }
        if (a.kind == ScriptAction::Wait) {
            // The upper limit is seven nines, in milliseconds: about 2 hours and 46 minutes.
            if (a.waitMs < 0 || a.waitMs > 9999999) fail("a wait of no time a script can say");
            continue;
        }
        const InputEvent& e = a.event;
        switch (e.type) {
        case InputEvent::KeyPress: {
            if (e.key == pm::KeyNone) fail("a key press of no key");
            // This has to come before the next line, which reads the following action.
            if (i + 1 >= actions.size()) fail("a key pressed and never released");
            const InputEvent& up = actions[i + 1].event;
            if (up.type != InputEvent::KeyRelease || up.key != e.key || up.ch != e.ch || up.mods != e.mods)
                fail("a key press not followed by its release");
            if (e.key == pm::KeyChar && (e.ch < 0x20 || e.ch == 0x7F || e.ch > 0x10FFFF))
                fail("a character key with a control or invalid character");
            // The release was judged together with its press, so it is stepped over. A release met
            // on its own lands in the default case and fails.
            ++i;
            break;
        }
        case InputEvent::MouseMove:
        case InputEvent::ButtonDown:
        case InputEvent::ButtonUp:
        case InputEvent::Wheel:
            if (e.x < 0 || e.y < 0 || e.x >= kWidth || e.y >= kHeight) fail("a pointer event off the screen");
            if ((e.type == InputEvent::ButtonDown || e.type == InputEvent::ButtonUp) && e.button != 1 && e.button != 3)
                fail("a button other than the first and the middle one");
            // A roll goes one way, 1 to 100 notches, and the pointer is there first.
            if (e.type == InputEvent::Wheel &&
                ((e.wheelX != 0) == (e.wheelY != 0) || std::abs(e.wheelX) > 100 || std::abs(e.wheelY) > 100 ||
                 actions[i - 1].event.type != InputEvent::MouseMove || actions[i - 1].event.x != e.x ||
                 actions[i - 1].event.y != e.y))
                fail("a wheel roll not as a script can give it");
            break;
        default: fail("an event that a script cannot make");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptAction> bounded, unbounded;
    const bool okBounded = parse(text, kWidth, kHeight, &bounded);
    const bool okUnbounded = parse(text, 0, 0, &unbounded);
    // The comparison goes one way: a text that is refused only with the screen's size is no
    // failure. The unbounded actions are compared by number alone, since checkActions would hold
    // them to a screen they were not parsed for.
    if (okBounded) {
        checkActions(bounded);
        // The screen's size only adds mistakes; it never changes what a good script means.
        if (!okUnbounded || unbounded.size() != bounded.size()) fail("the screen's size changed a good script");
    }
    return 0;
}
