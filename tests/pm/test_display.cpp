// Tests of the displays' testable half: the input script, PM_ settings and the headless screen.
#include "opendisplay.h"
#include "display/display.h"
#include "display/headless/headless.h"
#include "display/headless/script.h"
#include "tests/support/session.h"

#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pm {
namespace {

using pmtest::ScopedEnv;
using pmtest::TempDir;

// ---- helpers ----

struct Press {
    // A press that stands for no character has ch 0, as KeyReturn does, while KeySpace carries '
    // '. Text comes as KeyChar with its code point in ch.
    Key key;
    uint32_t ch;
    unsigned mods;
};

// Parses for a screen of 1024x768, so coordinates in the text must lie inside that. The checks are
// EXPECT and not ASSERT because a fatal assertion can't be used in a function that returns a
// value. After a failed parse the caller still gets a list, perhaps an empty one, and has to check
// its size.
std::vector<InputEvent> parseOk(const std::string& text) {
    std::vector<ScriptAction> actions;
    std::string error;
    EXPECT_TRUE(parseScript(text, "t.txt", 1024, 768, &actions, &error)) << text << ": " << error;
    std::vector<InputEvent> events;
    for (const ScriptAction& a : actions) {
        EXPECT_EQ(a.kind, ScriptAction::Input) << text;
        events.push_back(a.event);
    }
    return events;
}

// Every press must come as a KeyDown and a KeyUp that carry the same key, character and modifiers.
void expectPresses(const std::string& text, const std::vector<Press>& presses) {
    std::vector<InputEvent> events = parseOk(text);
    // The count is fatal here because the loop below indexes events by it. It ends only this
    // helper; the calling test goes on with its next case.
    ASSERT_EQ(events.size(), presses.size() * 2) << text;
    for (size_t i = 0; i < presses.size(); ++i) {
        for (int half = 0; half < 2; ++half) {
            // Press i takes the two places from 2*i: press 0 is events 0 and 1, press 1 is events
            // 2 and 3, with the release second.
            const InputEvent& ev = events[i * 2 + half];
            SCOPED_TRACE(text + ", press " + std::to_string(i) + (half ? " up" : " down"));
            EXPECT_EQ(ev.type, half ? InputEvent::KeyRelease : InputEvent::KeyPress);
            EXPECT_EQ(ev.key, presses[i].key);
            EXPECT_EQ(ev.ch, presses[i].ch);
            EXPECT_EQ(ev.mods, presses[i].mods);
        }
    }
}

// A picture read back from disk, as packed rows of three bytes a pixel, top row first. The default
// is an empty picture, on which at() must not be called.
struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t at(int x, int y) const {
        // With a width of 7, the pixel (3,2) starts at byte (2*7+3)*3 = 51. The cast makes the
        // multiplication run in size_t and not in int.
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        // Red goes to the high byte, which gives 0xRRGGBB, the form in which the tests write
        // framebuffer pixels. The two can thus be compared directly.
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

// Reads a picture through libpng's simplified interface. False means that the file is missing, is
// no readable PNG or has another format than plain RGB; out may have been partly changed if the
// failure comes at the final read.
bool readPng(const std::string& path, Png* out) {
    png_image image{};
    // libpng refuses the structure unless the version is set before the first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // After the header is read, format describes the file itself. Testing it before anything is
    // converted catches a shot saved with alpha, as greyscale, with a palette or in 16 bits.
    if ((image.format & PNG_FORMAT_FLAG_ALPHA) || image.format != PNG_FORMAT_RGB) {
        // The successful start has allocated reading state. png_image_finish_read releases it on
        // the normal path, so this early return must do it by hand.
        png_image_free(&image);
        return false;  // a shot is plain 8-bit RGB
    }
    out->width = int(image.width);
    out->height = int(image.height);
    out->rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding, which is what PNG_IMAGE_SIZE reckoned with and
    // what at() relies on.
    return png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
}

// ---- the script ----

TEST(ScriptKeys, NamesModifiersAndCharacters) {
    // A capital and shift with the small letter must come out the same: "A" and "shift+a" both
    // give 'A' with ModShift. Modifiers are taken in any case and may stand for one another, as
    // ctrl and control do. In "ctrl++" the first plus separates and the second is the key. A
    // modifier pressed as a key of its own adds nothing to mods, so Shift_L has 0, but a prefix
    // before it counts, as in alt+Alt_L.
    const struct {
        const char* line;
        std::vector<Press> presses;
    } cases[] = {
        {"key Return", {{KeyReturn, 0, 0}}},
        {"key shift+Tab", {{KeyTab, 0, ModShift}}},
        {"key alt+F4", {{KeyF4, 0, ModAlt}}},
        {"key alt+f", {{KeyChar, 'f', ModAlt}}},
        {"key a", {{KeyChar, 'a', 0}}},
        {"key A", {{KeyChar, 'A', ModShift}}},
        {"key shift+a", {{KeyChar, 'A', ModShift}}},
        {"key CTRL+Shift+a", {{KeyChar, 'A', ModCtrl | ModShift}}},
        {"key control+x Alt+Control+Delete", {{KeyChar, 'x', ModCtrl}, {KeyDelete, 0, ModCtrl | ModAlt}}},
        {"key space shift+space", {{KeySpace, ' ', 0}, {KeySpace, ' ', ModShift}}},
        {"key Page_Up Prior Page_Down Next",
         {{KeyPageUp, 0, 0}, {KeyPageUp, 0, 0}, {KeyPageDown, 0, 0}, {KeyPageDown, 0, 0}}},
        {"key KP_Enter BackSpace Insert Home End Escape",
         {{KeyKpEnter, 0, 0},
          {KeyBackSpace, 0, 0},
          {KeyInsert, 0, 0},
          {KeyHome, 0, 0},
          {KeyEnd, 0, 0},
          {KeyEscape, 0, 0}}},
        {"key Left Right Up Down F1 F10 F12",
         {{KeyLeft, 0, 0},
          {KeyRight, 0, 0},
          {KeyUp, 0, 0},
          {KeyDown, 0, 0},
          {KeyF1, 0, 0},
          {KeyF10, 0, 0},
          {KeyF12, 0, 0}}},
        {"key Shift_L Control_R alt+Alt_L", {{KeyShift, 0, 0}, {KeyCtrl, 0, 0}, {KeyAlt, 0, ModAlt}}},
        // Punctuation by name; what needs Shift on the keyboard carries it.
        {"key minus period slash backslash grave",
         {{KeyChar, '-', 0}, {KeyChar, '.', 0}, {KeyChar, '/', 0}, {KeyChar, '\\', 0}, {KeyChar, '`', 0}}},
        {"key exclam shift+1 numbersign quotedbl asciitilde",
         {{KeyChar, '!', ModShift},
          {KeyChar, '!', ModShift},
          {KeyChar, '#', ModShift},
          {KeyChar, '"', ModShift},
          {KeyChar, '~', ModShift}}},
        {"key plus ctrl++ shift+equal",
         {{KeyChar, '+', ModShift}, {KeyChar, '+', ModCtrl | ModShift}, {KeyChar, '+', ModShift}}},
        {"key 1 ctrl+z \xC3\xA4", {{KeyChar, '1', 0}, {KeyChar, 'z', ModCtrl}, {KeyChar, 0xE4, 0}}},
        {"  key\tUp   Down  # the rest is a comment", {{KeyUp, 0, 0}, {KeyDown, 0, 0}}},
    };
    for (const auto& c : cases) expectPresses(c.line, c.presses);
}

// Typed text differs from named keys in its modifiers: '!' comes here without ModShift, whereas
// "key exclam" carries it. Code that looks at mods will therefore see the two differently.
TEST(ScriptType, KeepsBlanksAndUtf8AndShiftsOnlyCapitals) {
    expectPresses("type Hi you!", {{KeyChar, 'H', ModShift},
                                   {KeyChar, 'i', 0},
                                   {KeySpace, ' ', 0},
                                   {KeyChar, 'y', 0},
                                   {KeyChar, 'o', 0},
                                   {KeyChar, 'u', 0},
                                   {KeyChar, '!', 0}});
    // Only the one blank after "type" separates; a '#' is text here.
    expectPresses("type   a#b",
                  {{KeySpace, ' ', 0}, {KeySpace, ' ', 0}, {KeyChar, 'a', 0}, {KeyChar, '#', 0}, {KeyChar, 'b', 0}});
    // The text mixes sequences of one to four bytes, and a sequence must become a single press. C3
    // BC gives 0x3 << 6 | 0x3C = 0xFC, and the last four bytes give 0x1F600 as one code point, not
    // as two surrogates.
    expectPresses("type Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC\xF0\x9F\x98\x80", {{KeyChar, 'G', ModShift},
                                                                           {KeyChar, 'r', 0},
                                                                           {KeyChar, 0xFC, 0},
                                                                           {KeyChar, 0xDF, 0},
                                                                           {KeySpace, ' ', 0},
                                                                           {KeyChar, 0x20AC, 0},
                                                                           {KeyChar, 0x1F600, 0}});
}

// A click expands to a move, a button down and a button up at the same place, while press and
// release bring no move with them. So the four lines make 3 + 1 + 1 + 1 = 6 events. The press at
// 1023 767 hits the last pixel that the screen of 1024x768 has.
TEST(ScriptPointer, ClickMovePressRelease) {
    std::vector<InputEvent> ev = parseOk("click 10 20\nmove 0 0\npress 1023 767\nrelease 5 6\n");
    // Must be fatal, since the loop runs over ev and reads expected, which has six entries, at the
    // same index.
    ASSERT_EQ(ev.size(), 6u);
    const struct {
        InputEvent::Type type;
        int button, x, y;
    } expected[] = {
        {InputEvent::MouseMove, 0, 10, 20}, {InputEvent::ButtonDown, 1, 10, 20},    {InputEvent::ButtonUp, 1, 10, 20},
        {InputEvent::MouseMove, 0, 0, 0},   {InputEvent::ButtonDown, 1, 1023, 767}, {InputEvent::ButtonUp, 1, 5, 6},
    };
    for (size_t i = 0; i < ev.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ev[i].type, expected[i].type);
        EXPECT_EQ(ev[i].button, expected[i].button);
        EXPECT_EQ(ev[i].x, expected[i].x);
        EXPECT_EQ(ev[i].y, expected[i].y);
    }
}

TEST(ScriptLines, CommentsBlanksShotsAndLineEndings) {
    std::vector<ScriptAction> actions;
    std::string error;
    // The text mixes LF and CRLF and ends without a line break. A '#' opens a comment where a
    // blank stands before it, but belongs to the file name inside a word, as in x#1.png. A blank
    // within a name is kept; those before the comment are dropped.
    const std::string text =
        "# heading\n\n   \n\t# indented comment\r\nkey a\r\n  shot out/one two.png  # why\nshot x#1.png";
    // The screen size of 0x0 does no harm here, because the script has no coordinates to be
    // checked against it.
    ASSERT_TRUE(parseScript(text, "t.txt", 0, 0, &actions, &error)) << error;
    // The key makes two actions, down and up, and the two shots one each, which puts the first
    // shot at index 2. Comments and empty lines leave no action behind.
    ASSERT_EQ(actions.size(), 4u);
    EXPECT_EQ(actions[0].event.ch, 'a');
    EXPECT_EQ(actions[2].kind, ScriptAction::Shot);
    EXPECT_EQ(actions[2].shotFile, "out/one two.png");
    EXPECT_EQ(actions[3].shotFile, "x#1.png");
}

TEST(ScriptErrors, NameTheLineAndTheFault) {
    // Actions and key names are matched with their case, so "Key" and "return" are unknown,
    // although modifiers are not. Coordinates count from 0, which makes 1024 and 768 the first
    // values outside. The last wait has eight digits, one more than is allowed.
    const struct {
        const char* line;
        const char* says;
    } cases[] = {
        {"jump 1 2", "unknown action 'jump'"},
        {"Key a", "unknown action 'Key'"},
        {"key Retrun", "unknown key name 'Retrun'"},
        {"key return", "unknown key name 'return'"},
        {"key ab", "unknown key name 'ab'"},
        {"key super+a", "unknown modifier 'super'"},
        {"key ctrl+", "missing key name"},
        {"key +a", "missing modifier"},
        {"key", "key needs"},
        {"key # only a comment", "key needs"},
        {"type", "type needs"},
        {"type \xFF\xFE", "UTF-8"},
        {"click 10", "click needs X and Y"},
        {"move 1 2 3", "move needs X and Y"},
        {"click 10 -5", "bad coordinates"},
        {"press a b", "bad coordinates"},
        {"release 1.5 2", "bad coordinates"},
        {"click 1024 0", "outside the 1024x768 screen"},
        {"click 0 768", "outside the 1024x768 screen"},
        {"shot", "shot needs"},
        {"wait", "wait needs the milliseconds"},
        {"wait 1.5", "wait needs the milliseconds"},
        {"wait 10 20", "wait needs the milliseconds"},
        {"wait 12345678", "at most 7 digits"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptAction> actions;
        std::string error;
        const std::string text = std::string("# first\nkey a\n") + c.line + "\nkey b\n";
        EXPECT_FALSE(parseScript(text, "dir/run.txt", 1024, 768, &actions, &error)) << c.line;
        // A search backwards from position 0 can match only at the start, so this asks whether the
        // message begins with the file and the line.
        EXPECT_EQ(error.rfind("dir/run.txt:3: ", 0), 0u) << c.line << " -> " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_TRUE(actions.empty()) << c.line << ": nothing may run from a script with a mistake";
    }
}

// ---- openDisplay and its settings ----

TEST(DisplaySettings, ScreenSize) {
    // An empty script is enough to open the display: without PM_SCRIPT openDisplay would refuse
    // before the size mattered.
    ScopedEnv display("PM_DISPLAY", "headless"), script("PM_SCRIPT", "/dev/null");
    // A null value leaves PM_SCREEN unset; unset and empty both lead to 1024x768. The last entry
    // holds the smallest and the largest accepted side, and 16385 among the bad values below is
    // just past the limit.
    const struct {
        const char* value;
        int w, h;
    } good[] = {{nullptr, 1024, 768}, {"", 1024, 768}, {"640x480", 640, 480}, {"1x16384", 1, 16384}};
    for (const auto& g : good) {
        ScopedEnv screen("PM_SCREEN", g.value);
        std::string error;
        std::unique_ptr<Display> d = openDisplay(&error);
        ASSERT_TRUE(d) << (g.value ? g.value : "(unset)") << ": " << error;
        EXPECT_EQ(d->width(), g.w);
        EXPECT_EQ(d->height(), g.h);
        // Reading the last pixel, index 307199 for 640x480, also touches the far end of the
        // framebuffer, so a buffer made too small may show up under a memory checker.
        EXPECT_EQ(d->pixels()[size_t(g.w) * g.h - 1], 0u) << "starts black";
    }
    // The whole value must be two plain decimal numbers with a small x between them. Signs,
    // blanks, a capital X and anything after the second number are refused, as is a number too
    // long for the range.
    for (const char* bad : {"1024", "1024x", "x768", "0x768", "1024x0", "-5x5", "16385x10", "10x10x", "abcxdef",
                            "1024 x 768", "99999999999x1", "1024X768", "+10x10"}) {
        ScopedEnv screen("PM_SCREEN", bad);
        std::string error;
        EXPECT_FALSE(openDisplay(&error)) << bad;
        // The blank after the value makes sure that the message quotes it to its end: for "1024x"
        // a text that said only PM_SCREEN=1024 would not match.
        EXPECT_NE(error.find(std::string("PM_SCREEN=") + bad + " "), std::string::npos) << error;
    }
}

// Nothing would ever drive a headless screen without a script: refused at once, in one line.
TEST(DisplaySettings, HeadlessNeedsScript) {
    ScopedEnv display("PM_DISPLAY", "headless");
    // The cast gives both entries the type const char*; from a bare nullptr and a string literal
    // the list's type could not be deduced.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnv script("PM_SCRIPT", value);
        std::string error;
        EXPECT_FALSE(openDisplay(&error)) << (value ? "(empty)" : "(unset)");
        EXPECT_NE(error.find("PM_DISPLAY=headless needs PM_SCRIPT=FILE"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(DisplaySettings, UnknownDisplayIsRefused) {
    ScopedEnv display("PM_DISPLAY", "rdp");
    std::string error;
    EXPECT_FALSE(openDisplay(&error));
    EXPECT_NE(error.find("PM_DISPLAY=rdp"), std::string::npos) << error;
}

// Joins the given number of copies of line, which brings its own line break; with times 0 the
// result is empty.
std::string repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line;
    return text;
}

TEST(DisplaySettings, ScriptFileProblems) {
    TempDir dir;
    // The screen is 100 wide, so x runs from 0 to 99 and "click 100 10" fails by one pixel. That
    // also shows that the script is checked against PM_SCREEN and not against the default size,
    // where the click would be fine.
    ScopedEnv display("PM_DISPLAY", "headless"), screen("PM_SCREEN", "100x50");
    const struct {
        std::string file;
        std::string says;
    } cases[] = {
        {dir.path() + "/missing.txt", dir.path() + "/missing.txt: No such file or directory"},
        {dir.path(), dir.path() + ": Is a directory"},
        {dir.file("bad.txt", "key a\n\nclick 100 10\n"),
         dir.path() + "/bad.txt:3: coordinates 100 10 lie outside the 100x50 screen"},
        // Read to its end across many reads: the fault is on the last line.
        {dir.file("long.txt", repeated("key a\n", 3000) + "click 100 10\n"),
         dir.path() + "/long.txt:3001: coordinates 100 10 lie outside the 100x50 screen"},
    };
    for (const auto& c : cases) {
        ScopedEnv script("PM_SCRIPT", c.file.c_str());
        std::string error;
        EXPECT_FALSE(openDisplay(&error)) << c.file;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// ---- the headless display ----

TEST(DisplayHeadless, ScriptRunsInOrderAndThenEnds) {
    TempDir dir;
    std::string path = dir.file("run.txt", "key Escape\nclick 3 4\ntype x\n");
    ScopedEnv display("PM_DISPLAY", "headless"), screen("PM_SCREEN", "20x10"), script("PM_SCRIPT", path.c_str());
    std::string error;
    std::unique_ptr<Display> d = openDisplay(&error);
    ASSERT_TRUE(d) << error;
    InputEvent ev;
    // pollEvent reports nothing although the script is loaded; waitEvent is what moves the script
    // on. A program thus finishes its pending work before the next input reaches it.
    EXPECT_FALSE(d->pollEvent(ev)) << "events wait until the program waits";
    std::vector<InputEvent::Type> types;
    while (d->waitEvent(ev)) types.push_back(ev.type);
    using T = InputEvent;
    // Two events from Escape, three from the click and two from x.
    EXPECT_EQ(types, (std::vector<T::Type>{T::KeyPress, T::KeyRelease, T::MouseMove, T::ButtonDown, T::ButtonUp,
                                           T::KeyPress, T::KeyRelease}));
    EXPECT_FALSE(d->waitEvent(ev)) << "stays used up";
}

// A wait holds the next action back for its time; a shorter wait for input ends first, empty.
TEST(DisplayHeadless, WaitHoldsTheNextActionBack) {
    using Clock = std::chrono::steady_clock;
    HeadlessDisplay d(20, 10);
    std::vector<ScriptAction> actions;
    std::string error;
    ASSERT_TRUE(parseScript("wait 150\nkey a\n", "t", 0, 0, &actions, &error)) << error;
    d.pushScript(actions);
    const Clock::time_point start = Clock::now();
    InputEvent ev;
    // True with an event of type None means that the caller's time ran out while the script still
    // had something left. False is kept for a script that is used up, so the return value alone
    // doesn't tell whether input came.
    ASSERT_TRUE(d.waitEventFor(ev, 20));
    EXPECT_EQ(ev.type, InputEvent::None) << "the time ran out within the wait";
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(20));
    // The wait of 150 ms began during the call above, so about 130 ms are left of it here. The
    // limit of 5000 is far above that and must not be used up, which the upper bound of 2000 below
    // checks.
    ASSERT_TRUE(d.waitEventFor(ev, 5000));
    EXPECT_EQ(ev.type, InputEvent::KeyPress) << "the key after the wait";
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(150)) << "the wait counts from its first turn";
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000)) << "the wait's time, not the caller's";
    ASSERT_TRUE(d.waitEventFor(ev, 5000));
    EXPECT_EQ(ev.type, InputEvent::KeyRelease);
    EXPECT_FALSE(d.waitEventFor(ev, 10)) << "used up";
}

TEST(DisplayHeadless, ResizeTakesEffectWhenDelivered) {
    HeadlessDisplay d(4, 3);
    // A pixel's index is y * width + x, so (2,1) is at 6 in rows of four and has to move to 5 in
    // rows of three. Copying the buffer straight over, without regard to rows, would fail this.
    d.pixels()[0] = 0x111111;          // (0,0)
    d.pixels()[1 * 4 + 2] = 0x222222;  // (2,1)
    d.pixels()[2 * 4 + 3] = 0x333333;  // (3,2), cut off by the narrower size
    InputEvent key;
    key.type = InputEvent::KeyPress;
    key.key = KeyEscape;
    // The key is queued before the resize, so there is an event to deliver while the new size is
    // still pending. Its delivery must leave the old size in force.
    d.push(key);
    d.resize(3, 5);
    InputEvent ev;
    ASSERT_TRUE(d.waitEvent(ev));
    EXPECT_EQ(ev.key, KeyEscape);
    EXPECT_EQ(d.width(), 4) << "the old framebuffer stays valid until the Resize event";
    ASSERT_TRUE(d.waitEvent(ev));
    EXPECT_EQ(ev.type, InputEvent::Resize);
    EXPECT_EQ(ev.width, 3);
    EXPECT_EQ(ev.height, 5);
    ASSERT_EQ(d.width(), 3);
    ASSERT_EQ(d.height(), 5);
    // The pointer is fetched after the Resize event, since one taken earlier belongs to the
    // framebuffer of the old size.
    const uint32_t* p = d.pixels();
    EXPECT_EQ(p[0], 0x111111u);
    EXPECT_EQ(p[1 * 3 + 2], 0x222222u);
    // Index 8 is (2,2) in the new rows; the old neighbour (3,2) was cut off and must not slide
    // into it. The next check reads row 4, which the old height of 3 did not have: new area starts
    // black.
    EXPECT_EQ(p[2 * 3 + 2], 0u);
    EXPECT_EQ(p[4 * 3 + 0], 0u);
    EXPECT_FALSE(d.waitEvent(ev));
}

TEST(DisplayHeadless, ShotShowsWhatWasDrawnWhenReached) {
    TempDir dir;
    const std::string shot = dir.path() + "/screen.png";
    HeadlessDisplay d(7, 5);
    std::vector<ScriptAction> actions;
    std::string error;
    // The shot stands between two keys, so the events around it show exactly when it is taken:
    // after the release of a and before the press of b is handed out.
    ASSERT_TRUE(parseScript("key a\nshot " + shot + "\nkey b\n", "t", 7, 5, &actions, &error)) << error;
    d.pushScript(actions);

    InputEvent ev;
    ASSERT_TRUE(d.waitEvent(ev));  // a down
    // Drawn between the press and the release, this pixel must still be in the picture, as the
    // shot comes later.
    d.pixels()[0] = 0xFF0000;
    ASSERT_TRUE(d.waitEvent(ev));  // a up
    EXPECT_FALSE(std::ifstream(shot).good()) << "the shot comes only when the script gets there";
    // Drawn after the last event and before the wait that reaches the shot: in the picture.
    uint32_t* p = d.pixels();
    p[6] = 0x00FF00;          // top right
    p[4 * 7] = 0x0000FF;      // bottom left
    p[2 * 7 + 3] = 0x123456;  // centre: each channel in its place
    p[4 * 7 + 6] = 0xFFFFFF;  // bottom right
    // This call reaches the shot, writes the file and goes on to the next key, all before it
    // returns.
    ASSERT_TRUE(d.waitEvent(ev));
    EXPECT_EQ(ev.ch, 'b');
    p[2 * 7 + 3] = 0xABCDEF;  // after the shot: not in it

    // The corners and the centre would show a picture that is mirrored, shifted or has its
    // channels swapped; 0x123456 has a different value in each channel. The centre must also not
    // be 0xABCDEF, which was drawn too late.
    Png png;
    ASSERT_TRUE(readPng(shot, &png));
    ASSERT_EQ(png.width, 7);
    ASSERT_EQ(png.height, 5);
    EXPECT_EQ(png.at(0, 0), 0xFF0000u);
    EXPECT_EQ(png.at(6, 0), 0x00FF00u);
    EXPECT_EQ(png.at(0, 4), 0x0000FFu);
    EXPECT_EQ(png.at(3, 2), 0x123456u);
    EXPECT_EQ(png.at(6, 4), 0xFFFFFFu);
    EXPECT_EQ(png.at(1, 1), 0u);
}

TEST(DisplayHeadless, FailedShotIsReportedAndTheRunGoesOn) {
    TempDir dir;
    // The missing directories make opening the file fail without any need to change permissions.
    const std::string shot = dir.path() + "/no/such/dir/x.png";
    HeadlessDisplay d(4, 4);
    std::vector<ScriptAction> actions;
    std::string error;
    ASSERT_TRUE(
        parseScript("shot " + shot + "\nkey Tab\nshot " + dir.path() + "/last.png\n", "t", 4, 4, &actions, &error));
    d.pushScript(actions);
    InputEvent ev;
    // The capture covers just the one wait in which the failing shot comes up. It ends before the
    // fatal check on got, so a failure there doesn't leave stderr captured.
    testing::internal::CaptureStderr();
    bool got = d.waitEvent(ev);
    std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(got);
    EXPECT_EQ(ev.key, KeyTab);
    EXPECT_NE(said.find(shot + ": No such file or directory"), std::string::npos) << said;
    // The first line break must also be the last character, which means one complete line. Empty
    // output would pass this comparison by itself, so the search for the message above is needed
    // with it.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    ASSERT_TRUE(d.waitEvent(ev));
    // A shot at the very end is still taken before the script is reported used up.
    EXPECT_FALSE(d.waitEvent(ev));
    Png png;
    EXPECT_TRUE(readPng(dir.path() + "/last.png", &png));
}

// What stands at a path after a shot, and what the shot said.
struct ShotOutcome {
    std::string said;  // on stderr
    // Stays false if the shot was still running when the time was up and had to be released by
    // draining the path.
    bool finished = false;
};

// Returns the bytes unchanged. A file that can't be opened gives an empty string, the same as an
// empty file.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isFifo(const std::string& path) {
    struct stat st;
    // lstat looks at the path itself, so a link to a FIFO doesn't count. Nor is the path opened,
    // which could block on a FIFO without a writer.
    return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Takes one shot of d at path on a thread of its own, so that a shot that hangs fails the test
// instead of stopping it: after a few seconds the FIFO gets a reader that takes it all.
ShotOutcome shootWithin(HeadlessDisplay& d, const std::string& path) {
    std::vector<ScriptAction> actions;
    std::string error;
    EXPECT_TRUE(parseScript("shot " + path, "t", 0, 0, &actions, &error)) << error;
    d.pushScript(actions);
    ShotOutcome out;
    // Capturing starts before the thread does, so that nothing the shot says is missed.
    testing::internal::CaptureStderr();
    // The async policy is needed: a deferred task would not start by itself, and wait_for would
    // then not report it ready. Its reference to d stays good because this function waits for the
    // task before it returns. The result of waitEvent is of no interest, as the script holds
    // nothing but the shot.
    auto shot = std::async(std::launch::async, [&d] {
        InputEvent ev;
        d.waitEvent(ev);
    });
    out.finished = shot.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!out.finished) {
        // Opening the reading end releases a writer stuck in its own open, and reading to the end
        // releases one stuck on a full pipe. The test can then report the failure instead of
        // hanging in wait().
        const int reader = open(path.c_str(), O_RDONLY);
        char drained[4096];
        while (reader >= 0 && read(reader, drained, sizeof drained) > 0) {}
        shot.wait();
        if (reader >= 0) close(reader);
    }
    out.said = testing::internal::GetCapturedStderr();
    return out;
}

// Pixels that do not compress, so that a shot is larger than a pipe holds.
void fillWithNoise(HeadlessDisplay& d) {
    // A fixed start value makes the same noise in each run. The shift by 8 leaves 24 bits, so the
    // top byte of a pixel stays 0. At 256x256 the raw picture is 196608 bytes.
    uint32_t x = 12345;
    for (int i = 0; i < d.width() * d.height(); ++i) {
        x = x * 1103515245u + 12345u;
        d.pixels()[i] = x >> 8;
    }
}

TEST(DisplayHeadless, ShotNeverWaitsForAReaderAndRemovesOnlyWhatItMade) {
    signal(SIGPIPE, SIG_IGN);  // a reader that leaves makes the write fail, as it is to be seen here
    // Going past the file size limit raises this signal, which ends the process by default.
    // Ignored, it lets the write fail with an error that the shot can report.
    signal(SIGXFSZ, SIG_IGN);
    struct Case {
        const char* what;
        // Runs before the directory is listed, so what it makes there counts as having been there
        // before the shot.
        std::function<std::string(const std::string& dir)> prepare;  // the path to shoot at
        bool fileSizeLimit;                                          // no file may grow past a few kilobytes
        // Whether the picture is expected to be written. If so the shot must say nothing; if not
        // it must say one line that names the path.
        bool written;
        std::function<void(const std::string& dir, const std::string& path)> check;
    };
    // These two stand outside the cases because one case shares them between its steps: prepare
    // opens the FIFO and starts the thread, and check joins it.
    int reader = -1;
    std::thread readsALittle;
    const Case cases[] = {
        {"a FIFO that nothing reads",
         [](const std::string& dir) {
             // An ordinary open for writing blocks on a FIFO until a reader comes, and here none
             // does. The shot has to fail instead of waiting.
             const std::string p = dir + "/fifo.png";
             EXPECT_EQ(mkfifo(p.c_str(), 0644), 0);
             return p;
         },
         false, false,
         [](const std::string&, const std::string& path) { EXPECT_TRUE(isFifo(path)) << "the FIFO stays"; }},
        {"a FIFO whose reader leaves early",
         [&](const std::string& dir) {
             const std::string p = dir + "/fifo.png";
             EXPECT_EQ(mkfifo(p.c_str(), 0644), 0);
             // With O_NONBLOCK the reading end opens at once although there is no writer yet. The
             // shot therefore finds a reader in place from the start.
             reader = open(p.c_str(), O_RDONLY | O_NONBLOCK);
             EXPECT_GE(reader, 0);
             readsALittle = std::thread([&] {
                 // Until a writer comes a read would find the end; poll waits for the first bytes.
                 pollfd wait{reader, POLLIN, 0};
                 char some[100];
                 EXPECT_EQ(poll(&wait, 1, 10000), 1);
                 // Taking at most 100 bytes and closing leaves most of the picture unread, so the
                 // writer meets a closed pipe in the middle of its work.
                 EXPECT_GT(read(reader, some, sizeof some), 0);
                 close(reader);
             });
             return p;
         },
         false, false,
         [&](const std::string&, const std::string& path) {
             // The thread must be joined before the next case: destroying or assigning over a
             // std::thread that is still joinable ends the program.
             readsALittle.join();
             EXPECT_TRUE(isFifo(path)) << "the FIFO stays";
         }},
        {"a regular file, replaced whole",
         [](const std::string& dir) {
             const std::string p = dir + "/old.png";
             std::ofstream(p) << "old picture";
             // A mode set by hand shows that the old permissions are carried over, and not
             // replaced by whatever a newly created file would get.
             EXPECT_EQ(chmod(p.c_str(), 0640), 0);
             return p;
         },
         false, true,
         [](const std::string&, const std::string& path) {
             Png png;
             EXPECT_TRUE(readPng(path, &png));
             EXPECT_EQ(png.width, 256);
             struct stat st;
             ASSERT_EQ(stat(path.c_str(), &st), 0);
             EXPECT_EQ(st.st_mode & 07777, 0640u) << "it keeps its permissions";
         }},
        {"a regular file through a symbolic link",
         [](const std::string& dir) {
             std::ofstream(dir + "/real.png") << "old picture";
             // The target is relative and so resolves from the directory of the link, not from the
             // one the test runs in.
             EXPECT_EQ(symlink("real.png", (dir + "/link.png").c_str()), 0);
             return dir + "/link.png";
         },
         false, true,
         [](const std::string& dir, const std::string& path) {
             struct stat st;
             // stat would follow the link and describe real.png; lstat shows whether the link
             // itself was replaced by a file.
             ASSERT_EQ(lstat(path.c_str(), &st), 0);
             EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
             Png png;
             EXPECT_TRUE(readPng(dir + "/real.png", &png));
         }},
        {"a regular file that cannot be written whole",
         [](const std::string& dir) {
             const std::string p = dir + "/old.png";
             std::ofstream(p) << "old picture";
             return p;
         },
         true, false,
         [](const std::string&, const std::string& path) {
             EXPECT_EQ(contentOf(path), "old picture") << "the old file is left whole";
         }},
        {"a new file that cannot be written whole", [](const std::string& dir) { return dir + "/new.png"; }, true,
         false,
         [](const std::string&, const std::string& path) {
             // symlink_status doesn't follow links, so even a dangling link left at the path would
             // count as existing.
             EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path))) << "what it made is gone";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = c.prepare(dir.path());
        // The names are taken after prepare and compared again after the shot. A temporary file
        // left behind would show up as an extra name, and a removed FIFO or old file as a missing
        // one. For the new file that fails, both sets must be empty.
        std::set<std::string> before;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) before.insert(e.path().filename());
        HeadlessDisplay d(256, 256);
        fillWithNoise(d);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        if (c.fileSizeLimit) {
            // Only the soft limit is lowered. The hard limit stays as it was, so the process may
            // raise the soft one again afterwards.
            rlimit small = saved;
            small.rlim_cur = 4096;  // room for what is said, not for the picture
            setrlimit(RLIMIT_FSIZE, &small);
        }
        const ShotOutcome out = shootWithin(d, path);
        // The limit holds for the whole process, so it is lifted before the checks, whose own
        // output may go to a file.
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_TRUE(out.finished) << "the shot waited for a reader";
        if (c.written) {
            EXPECT_EQ(out.said, "");
        } else {
            EXPECT_NE(out.said.find("cannot write the screenshot " + path + ": "), std::string::npos) << out.said;
            EXPECT_EQ(out.said.find('\n'), out.said.size() - 1) << "one line: " << out.said;
        }
        c.check(dir.path(), path);
        std::set<std::string> after;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) after.insert(e.path().filename());
        EXPECT_EQ(after, before) << "no file of its own is left beside it";
    }
    // Signal dispositions belong to the process too; the default is put back so that later tests
    // don't run with these signals ignored.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
}

}  // namespace
}  // namespace pm
