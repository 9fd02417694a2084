// script.h - the input script that drives the headless display.
//
// One action a line; blank lines and lines starting with '#' are ignored, and on every line but a
// `type` line a '#' after a blank starts a comment. Leading and trailing blanks do not count.
//
//   key KEY...        key presses: X keysym names as xdotool writes them (Return, shift+Tab,
//                     alt+F4, a, A, space, minus, ...); modifier prefixes shift+, ctrl+ (control+)
//                     and alt+, in any case; keysym names themselves are case-sensitive
//   type TEXT         everything after the one blank that follows "type", typed character by
//                     character (UTF-8); only upper-case A-Z carry Shift
//   click X Y         button 1 pressed and released at screen pixel X, Y (origin top-left);
//                     "click X Y middle" with the middle button, and so for press and release
//   move X Y          pointer motion alone
//   press X Y         button 1 down alone (with release: a drag)
//   release X Y       button 1 up alone
//   wheel X Y DIR [N] the pointer to X, Y and the wheel rolled N notches (1 unless given): DIR up,
//                     down, left or right, shift+up and shift+down to roll with Shift held
//   shot FILE         a PNG of the whole screen, written when the program gets this far
//   wait MS           the program runs on by itself for MS milliseconds (its timers do their work)
//                     before the next action
#ifndef PM_DISPLAY_HEADLESS_SCRIPT_H
#define PM_DISPLAY_HEADLESS_SCRIPT_H

#include "display/display.h"

#include <string>
#include <vector>

namespace pm {

struct ScriptAction {
    enum Kind { Input, Shot, Wait };
    Kind kind = Input;
    InputEvent event;      // for Input
    std::string shotFile;  // for Shot
    int waitMs = 0;        // for Wait
};

// Parses a whole script so that a mistake is reported before anything runs. fileName only names the
// script in messages ("FILE:LINE: what is wrong"). With a positive screen size, coordinates outside
// the screen are mistakes too.
bool parseScript(const std::string& text, const std::string& fileName, int screenWidth, int screenHeight,
                 std::vector<ScriptAction>* actions, std::string* error);

// Reads and parses the script in the file at path.
bool loadScript(const std::string& path, int screenWidth, int screenHeight, std::vector<ScriptAction>* actions,
                std::string* error);

}  // namespace pm

#endif
