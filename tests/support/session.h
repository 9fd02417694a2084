// session.h - what the window-system and program tests share: a session on the headless display,
// scripted input, pixel probes in screen coordinates, scoped environment variables and scratch
// folders; with it the recorder of the messages a window receives (messages.h).
#ifndef KIV_TEST_SUPPORT_SESSION_H
#define KIV_TEST_SUPPORT_SESSION_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>

#include "display/headless/headless.h"
#include "display/headless/script.h"
#include "gpi/screen.h"
#include "pm.h"
#include "tests/support/loop.h"
#include "tests/support/messages.h"
#include "tests/support/owner.h"
#include "window.h"

namespace pmtest {

// Input that runs out while the program waits would end the process; in a test it fails the test.
inline void failOnExhaustedInput() { throw std::runtime_error("the test's input ran out while the program waited"); }

// A fresh window-system session on a headless screen of the given size.
class Session : public ::testing::Test {
protected:
    void SetUp() override { start(1024, 768); }
    void TearDown() override {
        WinTerminate(hab);
        pm::inputExhaustedHandler = savedHandler;
    }
    void start(int width, int height) {
        setenv("PM_DISPLAY", "headless", 1);
        setenv("PM_SCREEN", (std::to_string(width) + "x" + std::to_string(height)).c_str(), 1);
        setenv("PM_SCRIPT", "/dev/null", 1);  // an empty script: the input is pushed from here
        savedHandler = pm::inputExhaustedHandler;
        pm::inputExhaustedHandler = failOnExhaustedInput;
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
    }

    pm::HeadlessDisplay& display() { return dynamic_cast<pm::HeadlessDisplay&>(*pm::sys().display); }

    // Queues script lines ("key alt+f", "click 10 20", ...) as input.
    void script(const std::string& text) {
        std::vector<pm::ScriptAction> actions;
        std::string error;
        ASSERT_TRUE(pm::parseScript(text, "test", 0, 0, &actions, &error)) << error;
        display().pushScript(actions);
    }

    // Dispatches until WM_QUIT; false when the input ran out first.
    bool runUntilQuit() {
        try {
            dispatchUntilQuit(hab);
        } catch (const std::runtime_error&) {
            return false;
        }
        return true;
    }

    // Delivers all queued input and dispatches what it causes, then settles.
    void pump() {
        try {
            deliverInput(hab, display());
        } catch (const std::runtime_error&) {
            // The last input caused nothing to dispatch: all of it has been delivered.
        }
        settle();
    }

    // Dispatches everything that is queued or waiting to be painted, without waiting for input.
    void settle() {
        if (pmtest::settle(hab)) quitSeen = true;
    }

    // The colour at screen point (x, y), origin at the bottom left.
    static uint32_t pixel(LONG x, LONG y) {
        const pm::Screen& s = pm::screen();
        return s.pixels[(size_t)(s.height - 1 - y) * s.width + x] & 0xFFFFFF;
    }

    HAB hab = 0;
    HMQ hmq = 0;
    bool quitSeen = false;
    void (*savedHandler)() = nullptr;
};

// Sets or unsets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A scratch directory, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/test_pm.XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    std::string file(const std::string& name, const std::string& content) const {
        std::string p = path_ + "/" + name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace pmtest

#endif
