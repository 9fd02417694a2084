// script.cpp - parsing of the headless input script, with the X keysym names that it accepts.
#include "display/headless/script.h"

#include "base/decimal.h"
#include "base/utf8.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

namespace pm {

namespace {

// Turns the text of an input script into a flat list of ScriptAction values that a headless
// display can play back in order. loadScript reads the whole file into memory and hands it to
// parseScript, which cuts it into lines, strips blanks and gives each line that is not empty or a
// comment to parseLine. That function picks a branch by the first word, and the small helpers
// append the resulting events; key names go through parseKeyWord and the table below. Errors
// travel back up as a false return with a text in *why, to which parseScript adds the file name
// and line number. Actions are gathered in a local list first, so the caller's list changes only
// when the whole script is good.
struct NamedKey {
    const char* name;
    Key key;
    uint32_t ch;  // for KeyChar and KeySpace
};

// Keysym names are matched exactly, as X does: "a" and "A" are different keys.
const NamedKey kNamedKeys[] = {
    {"Return", KeyReturn, 0},
    {"KP_Enter", KeyKpEnter, 0},
    {"Escape", KeyEscape, 0},
    {"Tab", KeyTab, 0},
    {"BackSpace", KeyBackSpace, 0},
    {"Delete", KeyDelete, 0},
    {"Insert", KeyInsert, 0},
    {"Home", KeyHome, 0},
    {"End", KeyEnd, 0},
    {"Page_Up", KeyPageUp, 0},
    {"Prior", KeyPageUp, 0},
    {"Page_Down", KeyPageDown, 0},
    {"Next", KeyPageDown, 0},
    {"Left", KeyLeft, 0},
    {"Right", KeyRight, 0},
    {"Up", KeyUp, 0},
    {"Down", KeyDown, 0},
    {"space", KeySpace, ' '},
    {"F1", KeyF1, 0},
    {"F2", KeyF2, 0},
    {"F3", KeyF3, 0},
    {"F4", KeyF4, 0},
    {"F5", KeyF5, 0},
    {"F6", KeyF6, 0},
    {"F7", KeyF7, 0},
    {"F8", KeyF8, 0},
    {"F9", KeyF9, 0},
    {"F10", KeyF10, 0},
    {"F11", KeyF11, 0},
    {"F12", KeyF12, 0},
    {"Shift_L", KeyShift, 0},
    {"Shift_R", KeyShift, 0},
    {"Control_L", KeyCtrl, 0},
    {"Control_R", KeyCtrl, 0},
    {"Alt_L", KeyAlt, 0},
    {"Alt_R", KeyAlt, 0},
    // xdotool's own short names for the lone modifier keys.
    {"shift", KeyShift, 0},
    {"ctrl", KeyCtrl, 0},
    {"control", KeyCtrl, 0},
    {"alt", KeyAlt, 0},
    {"minus", KeyChar, '-'},
    {"period", KeyChar, '.'},
    {"comma", KeyChar, ','},
    {"slash", KeyChar, '/'},
    {"backslash", KeyChar, '\\'},
    {"semicolon", KeyChar, ';'},
    {"apostrophe", KeyChar, '\''},
    {"equal", KeyChar, '='},
    {"bracketleft", KeyChar, '['},
    {"bracketright", KeyChar, ']'},
    {"grave", KeyChar, '`'},
    {"plus", KeyChar, '+'},
    {"underscore", KeyChar, '_'},
    {"colon", KeyChar, ':'},
    {"exclam", KeyChar, '!'},
    {"at", KeyChar, '@'},
    {"numbersign", KeyChar, '#'},
    {"dollar", KeyChar, '$'},
    {"percent", KeyChar, '%'},
    {"asciicircum", KeyChar, '^'},
    {"ampersand", KeyChar, '&'},
    {"asterisk", KeyChar, '*'},
    {"parenleft", KeyChar, '('},
    {"parenright", KeyChar, ')'},
    {"question", KeyChar, '?'},
    {"less", KeyChar, '<'},
    {"greater", KeyChar, '>'},
    {"quotedbl", KeyChar, '"'},
    {"bar", KeyChar, '|'},
    {"braceleft", KeyChar, '{'},
    {"braceright", KeyChar, '}'},
    {"asciitilde", KeyChar, '~'},
};

// The characters that Shift gives on a US keyboard, where xdotool's default Xvfb keymap puts them.
const char kUnshifted[] = "`1234567890-=[]\\;',./";
// Runs parallel to kUnshifted: the character at an index here is the shifted form of the one at
// the same index there, as '!' at index 1 is of '1'. Both must keep the same length and order,
// because withShift carries an index from one to the other.
const char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";

// Zero is ruled out before the search because strchr also finds the terminating NUL and would
// report a match. Characters from 0x80 up never ask for Shift here.
bool needsShift(uint32_t ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch != 0 && ch < 0x80 && std::strchr(kShifted, int(ch)));
}

// Characters with no shifted partner come back unchanged, including those that are shifted
// already: 'a' gives 'A', '1' gives '!', and 'A' stays 'A'.
uint32_t withShift(uint32_t ch) {
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 'A';
    if (ch != 0 && ch < 0x80)
        if (const char* p = std::strchr(kUnshifted, int(ch))) return uint32_t(kShifted[p - kUnshifted]);
    return ch;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The second loop stops at b, so a string of nothing but blanks gives an empty result and e - b
// cannot wrap around.
std::string trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// A run of blanks separates words just as one blank does, and blanks at either end add no empty
// word, so callers can rely on each element having at least one character.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i])) ++i;
        size_t start = i;
        while (i < s.size() && !isBlank(s[i])) ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// Cuts a comment that starts with a '#' at the beginning or after a blank, so that "key
// numbersign" style names and file names with a '#' inside still work.
std::string withoutComment(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '#' && (i == 0 || isBlank(s[i - 1]))) return s.substr(0, i);
    return s;
}

// Modifiers travel as bits in mods on both events and get no events of their own: "ctrl+a" adds
// two actions, not four.
void addKeyPress(std::vector<ScriptAction>* actions, Key key, uint32_t ch, unsigned mods) {
    ScriptAction a;
    a.event.key = key;
    a.event.ch = ch;
    a.event.mods = mods;
    a.event.type = InputEvent::KeyPress;
    actions->push_back(a);
    a.event.type = InputEvent::KeyRelease;
    actions->push_back(a);
}

void addPointer(std::vector<ScriptAction>* actions, InputEvent::Type type, int x, int y, int button = 1) {
    ScriptAction a;
    a.event.type = type;
    a.event.x = x;
    a.event.y = y;
    // A plain motion leaves the button field at its default.
    if (type != InputEvent::MouseMove) a.event.button = button;
    actions->push_back(a);
}

// With a positive screen size, the point X, Y (the first two words of args) must lie on it.
bool onScreen(const std::vector<std::string>& args, int x, int y, int screenWidth, int screenHeight, std::string* why) {
    // Pixels count from 0, so on a 1024-wide screen x = 1023 is the last column and 1024 is
    // refused. If either size is zero or negative, the check is off altogether.
    if (screenWidth <= 0 || screenHeight <= 0 || (x < screenWidth && y < screenHeight)) return true;
    *why = "coordinates " + args[0] + " " + args[1] + " lie outside the " + std::to_string(screenWidth) + "x" +
           std::to_string(screenHeight) + " screen";
    return false;
}

// One "key" word such as "ctrl+shift+Tab", "A" or "ctrl++", as presses appended to actions.
bool parseKeyWord(const std::string& word, std::vector<ScriptAction>* actions, std::string* why) {
    std::string name, prefix;
    // '+' is both the separator and a key, so the words where it is the key are settled before any
    // splitting: "+" alone, and a word of three or more characters ending in "++", where "ctrl++"
    // gives the prefix "ctrl".
    if (word == "+") {
        name = "+";
    } else if (word.size() > 2 && word.compare(word.size() - 2, 2, "++") == 0) {
        name = "+";
        prefix = word.substr(0, word.size() - 2);
    } else {
        // The last '+' divides modifiers from key: "ctrl+shift+Tab" gives the prefix "ctrl+shift"
        // and the name "Tab". The word "++" is too short for the branch above and ends here with
        // an empty name, which is an error, as is the empty prefix of "+a".
        size_t plus = word.rfind('+');
        if (plus == std::string::npos) {
            name = word;
        } else {
            prefix = word.substr(0, plus);
            name = word.substr(plus + 1);
            if (name.empty()) {
                *why = "missing key name after the '+' in '" + word + "'";
                return false;
            }
            if (prefix.empty()) {
                *why = "missing modifier before the '+' in '" + word + "'";
                return false;
            }
        }
    }

    unsigned mods = 0;
    if (!prefix.empty()) {
        size_t start = 0;
        // Takes one modifier per round and ends after the piece with no '+' behind it. Repeating a
        // modifier does no harm as the bits are or-ed, but an empty piece, as in "ctrl++shift+a",
        // matches nothing and is reported as unknown.
        for (;;) {
            size_t end = prefix.find('+', start);
            std::string mod = prefix.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (strcasecmp(mod.c_str(), "shift") == 0)
                mods |= ModShift;
            else if (strcasecmp(mod.c_str(), "ctrl") == 0 || strcasecmp(mod.c_str(), "control") == 0)
                mods |= ModCtrl;
            else if (strcasecmp(mod.c_str(), "alt") == 0)
                mods |= ModAlt;
            else {
                *why = "unknown modifier '" + mod + "' in '" + word + "' (shift, ctrl or alt)";
                return false;
            }
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }

    Key key = KeyNone;
    uint32_t ch = 0;
    for (const NamedKey& k : kNamedKeys)
        if (name == k.name) {
            key = k.key;
            ch = k.ch;
            break;
        }
    // A name that is not in the table may still be a single character written as itself, such as
    // "a", "7" or "é". Counting code points rather than bytes lets non-ASCII letters through,
    // while control characters are refused.
    if (key == KeyNone) {
        std::vector<uint32_t> cps;
        if (decodeUtf8(name, &cps) && cps.size() == 1 && cps[0] > ' ' && cps[0] != 0x7F) {
            key = KeyChar;
            ch = cps[0];
        } else {
            *why = "unknown key name '" + name + "'";
            return false;
        }
    }
    // Character and modifier bits are made to agree, whichever way the script puts it: "shift+a"
    // and "A" both become 'A' with ModShift, and "shift+1" equals "exclam". Applying Shift comes
    // first, so that the second test sees the final character. Other keys, the space among them,
    // keep just the modifiers that were written.
    if (key == KeyChar) {
        if (mods & ModShift) ch = withShift(ch);
        if (needsShift(ch)) mods |= ModShift;
    }
    addKeyPress(actions, key, ch, mods);
    return true;
}

bool parseCoordinate(const std::string& s, int* value) { return parseDecimal(s, 6, value); }

// Expects a line that is trimmed and not empty. On failure, actions may already hold events from
// the earlier part of the line, so the caller must throw the list away.
bool parseLine(const std::string& line, int screenWidth, int screenHeight, std::vector<ScriptAction>* actions,
               std::string* why) {
    size_t wordEnd = 0;
    while (wordEnd < line.size() && !isBlank(line[wordEnd])) ++wordEnd;
    std::string action = line.substr(0, wordEnd);

    // Handled before comments are cut, so that a '#' in the text is typed like any other
    // character. Trailing blanks are already gone by now, since the whole line was trimmed.
    if (action == "type") {
        // The text keeps its inner and leading blanks: only the one separating blank goes.
        std::string text = wordEnd < line.size() ? line.substr(wordEnd + 1) : std::string();
        std::vector<uint32_t> cps;
        if (text.empty()) {
            *why = "type needs the text to type";
            return false;
        }
        if (!decodeUtf8(text, &cps)) {
            *why = "the text to type is not valid UTF-8";
            return false;
        }
        // Unlike a "key" word, typed text sets ModShift for A to Z alone: "type !" sends '!'
        // without Shift, while "key exclam" sends it with Shift.
        for (uint32_t cp : cps) {
            if (cp == ' ')
                addKeyPress(actions, KeySpace, ' ', 0);
            else if (cp == '\t')
                addKeyPress(actions, KeyTab, 0, 0);
            else if (cp < ' ' || cp == 0x7F) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", unsigned(cp));
                *why = std::string("cannot type the control character ") + code;
                return false;
            } else
                addKeyPress(actions, KeyChar, cp, cp >= 'A' && cp <= 'Z' ? unsigned(ModShift) : 0u);
        }
        return true;
    }

    // rest keeps the arguments as one string with their inner blanks, for file names and messages;
    // args holds the same text split into words.
    std::string rest = trimmed(withoutComment(line.substr(wordEnd)));
    std::vector<std::string> args = words(rest);

    if (action == "key") {
        if (args.empty()) {
            *why = "key needs at least one key name";
            return false;
        }
        for (const std::string& w : args)
            if (!parseKeyWord(w, actions, why)) return false;
        return true;
    }

    if (action == "shot") {
        if (rest.empty()) {
            *why = "shot needs the name of the PNG file to write";
            return false;
        }
        ScriptAction a;
        a.kind = ScriptAction::Shot;
        // Uses rest and not args, so a file name may contain blanks: "shot my screen.png # done"
        // writes to "my screen.png".
        a.shotFile = rest;
        actions->push_back(a);
        return true;
    }

    if (action == "wait") {
        ScriptAction a;
        a.kind = ScriptAction::Wait;
        if (args.size() != 1 || !parseDecimal(args[0], 7, &a.waitMs)) {
            *why = "wait needs the milliseconds to wait, a whole number of at most 7 digits";
            return false;
        }
        actions->push_back(a);
        return true;
    }

    if (action == "click" || action == "move" || action == "press" || action == "release") {
        int x = 0, y = 0;
        // The middle button after the coordinates: "click X Y middle".
        const bool middle = action != "move" && args.size() == 3 && args[2] == "middle";
        // With "middle" taken off, one count check serves both forms. Any other third word stays
        // in args and fails that check, and so does "move X Y middle".
        if (middle) args.pop_back();
        if (args.size() != 2) {
            *why = action + (action == "move" ? " needs X and Y" : " needs X and Y, and \"middle\" for that button");
            return false;
        }
        if (!parseCoordinate(args[0], &x) || !parseCoordinate(args[1], &y)) {
            *why = "bad coordinates '" + rest + "': X and Y are whole pixels from the top-left";
            return false;
        }
        if (!onScreen(args, x, y, screenWidth, screenHeight, why)) return false;
        const int button = middle ? 3 : 1;
        // A click becomes three actions at the same point: motion, button down, button up. "press"
        // and "release" add one action each and no motion, so a script that needs the pointer
        // moved first must say "move".
        if (action == "click" || action == "move") addPointer(actions, InputEvent::MouseMove, x, y);
        if (action == "click" || action == "press") addPointer(actions, InputEvent::ButtonDown, x, y, button);
        if (action == "click" || action == "release") addPointer(actions, InputEvent::ButtonUp, x, y, button);
        return true;
    }

    if (action == "wheel") {
        // wheel X Y DIRECTION [COUNT]: DIRECTION up, down, left or right, shift+ before it
        int x = 0, y = 0, count = 1;
        static const struct {
            const char* name;
            int wheelX, wheelY;
        } directions[] = {{"up", 0, 1}, {"down", 0, -1}, {"left", -1, 0}, {"right", 1, 0}};
        // With fewer than three words the direction is empty, matches no table entry and leads to
        // the usage message. The prefix "shift+" must be in lower case here, whereas "key" takes
        // modifiers in any case.
        std::string direction = args.size() >= 3 ? args[2] : std::string();
        const bool shift = direction.compare(0, 6, "shift+") == 0;
        if (shift) direction.erase(0, 6);
        int wheelX = 0, wheelY = 0;
        bool known = false;
        for (const auto& d : directions)
            if (direction == d.name) {
                wheelX = d.wheelX;
                wheelY = d.wheelY;
                known = true;
            }
        if (args.size() < 3 || args.size() > 4 || !known) {
            *why =
                "wheel needs X, Y, a direction (up, down, left or right, shift+ allowed) and a count if more than one";
            return false;
        }
        // The fourth word is parsed only if it is there; otherwise count keeps its 1.
        if (!parseCoordinate(args[0], &x) || !parseCoordinate(args[1], &y) ||
            (args.size() == 4 && (!parseCoordinate(args[3], &count) || count < 1 || count > 100))) {
            *why = "bad wheel '" + rest + "': X and Y are whole pixels from the top-left, the count 1 to 100";
            return false;
        }
        if (!onScreen(args, x, y, screenWidth, screenHeight, why)) return false;
        addPointer(actions, InputEvent::MouseMove, x, y);
        ScriptAction a;
        a.event.type = InputEvent::Wheel;
        a.event.x = x;
        a.event.y = y;
        // All notches go into one event: "wheel 10 20 shift+down 3" adds a motion to 10, 20 and
        // then a single wheel event with wheelY = -3 and ModShift.
        a.event.wheelX = wheelX * count;
        a.event.wheelY = wheelY * count;
        a.event.mods = shift ? unsigned(ModShift) : 0u;
        actions->push_back(a);
        return true;
    }

    *why = "unknown action '" + action + "' (key, type, click, move, press, release, wheel or shot)";
    return false;
}

}  // namespace

// Appends to *actions and keeps what is already there. On the first bad line it returns false with
// *actions untouched; an empty text succeeds and adds nothing.
bool parseScript(const std::string& text, const std::string& fileName, int screenWidth, int screenHeight,
                 std::vector<ScriptAction>* actions, std::string* error) {
    std::vector<ScriptAction> parsed;
    size_t pos = 0;
    // The line number advances in the loop header, so skipped blank and comment lines count too
    // and messages match what an editor shows.
    for (int lineNo = 1; pos < text.size(); ++lineNo) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        std::string raw = text.substr(pos, eol - pos);
        // Steps past the newline. For a last line without one, this goes beyond the end of the
        // text, which also ends the loop.
        pos = eol + 1;
        // Scripts written on other systems end their lines with "\r\n".
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#') continue;
        std::string why;
        if (!parseLine(line, screenWidth, screenHeight, &parsed, &why)) {
            *error = fileName + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        }
    }
    actions->insert(actions->end(), parsed.begin(), parsed.end());
    return true;
}

bool loadScript(const std::string& path, int screenWidth, int screenHeight, std::vector<ScriptAction>* actions,
                std::string* error) {
    // Plain reads: the C library's streams are not otherwise used this early.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot read the input script " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string text;
    char buf[4096];  // a page: a larger buffer on the stack costs a fault for each page it spans
    // Holds the error from read until after close, which may itself change errno.
    int readError = 0;
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            // A read may return less than the buffer holds, so pieces are joined until read
            // returns 0 at the end of the file. A call interrupted by a signal is simply repeated.
            text.append(buf, size_t(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // A directory opens fine on Linux and only fails here, with EISDIR.
            if (n < 0) readError = errno;
            break;
        }
    }
    close(fd);
    // A failed read discards the text gathered so far, so a script that was read only in part is
    // never run.
    if (readError) {
        *error = "cannot read the input script " + path + ": " + std::strerror(readError);
        return false;
    }
    return parseScript(text, path, screenWidth, screenHeight, actions, error);
}

}  // namespace pm
