// The view keeps up with the file it shows: lines added to it, a last line that goes on, a file
// cut short or replaced under its name; whatever happened, the view shows what a fresh read of
// the file shows. F5 reads it again by hand.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "shell/document.h"
#include "shell/globals.h"
#include "shell/textload.h"
#include "shell/viewer.h"
#include "tests/program/main_window_session.h"

namespace {

std::vector<std::string> viewLines() {
    std::vector<std::string> lines;
    for (LONG i = 0; i < TotalLines; ++i) {
        const LINE line = infobuffer.line(i);
        lines.emplace_back(line.text, line.length);
    }
    return lines;
}

class Follow : public kivtest::MainWindow {
protected:
    void SetUp() override {
        kivtest::MainWindow::SetUp();
        log = dir + "/kiv.log";
    }
    static void append(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
    }
    // What a fresh read of the file shows, the view's own lines left as they are.
    std::vector<std::string> freshLines(const std::string& path) {
        LINEBUFFER kept = std::move(infobuffer);
        const LONG keptLines = TotalLines;
        infobuffer = LINEBUFFER{};
        LONG lines = 0;
        char reason[CCHMAXREASON];
        EXPECT_TRUE(load_file(path.c_str(), &lines, reason)) << reason;
        TotalLines = lines;
        std::vector<std::string> fresh = viewLines();
        infobuffer = std::move(kept);
        TotalLines = keptLines;
        return fresh;
    }
    // Lets the program run until the view shows these lines, for at most a few seconds.
    bool shows(const std::vector<std::string>& want) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (viewLines() != want && std::chrono::steady_clock::now() < end) {
            script("wait 20");
            pump();
        }
        EXPECT_EQ(viewLines(), want);
        return viewLines() == want;
    }
    // Until the view shows what the file holds.
    bool catchesUp(const std::string& path) { return shows(freshLines(path)); }
    std::string log;
};

std::string numbered(int from, int to, const char* end = "\r\n") {
    std::string s;
    for (int i = from; i <= to; ++i) s += "2026-12-30 10:00:" + std::to_string(i) + " call-back verified" + end;
    return s;
}

TEST_F(Follow, ShowsWhatTheFileBecomes) {
    const std::string longLine(150, 'L');
    struct Step {
        const char* what;
        std::function<void(const std::string&)> change;
    };
    const std::vector<Step> steps = {
        {"lines added", [](const std::string& f) { append(f, numbered(4, 40)); }},
        {"a last line without its end", [](const std::string& f) { append(f, "half a li"); }},
        {"the last line goes on and ends", [](const std::string& f) { append(f, "ne\r\nnext\r"); }},
        {"a line feed after its carriage return", [](const std::string& f) { append(f, "\n"); }},
        {"a long line, in pieces", [&](const std::string& f) { append(f, longLine.substr(0, 80)); }},
        {"past the piece's length", [&](const std::string& f) { append(f, longLine.substr(80) + "\n"); }},
        {"the file cut short", [](const std::string& f) { truncate(f.c_str(), 30); }},
        {"then written anew", [](const std::string& f) { std::ofstream(f, std::ios::binary) << numbered(1, 5); }},
        {"replaced under its name",
         [](const std::string& f) {
             std::ofstream(f + ".new", std::ios::binary) << numbered(100, 180);
             std::rename((f + ".new").c_str(), f.c_str());
         }},
        {"the new file grows", [](const std::string& f) { append(f, numbered(181, 190)); }},
        {"rotated away, and a new one made",
         [](const std::string& f) {
             std::rename(f.c_str(), (f + ".1").c_str());
             std::ofstream(f, std::ios::binary) << "fresh\r\n";
         }},
        {"a byte that is no UTF-8: code page 437 from the start",
         [](const std::string& f) { append(f, "\xC9\xCD\xBB\r\n"); }},
        {"more of code page 437", [](const std::string& f) { append(f, "caf\x82 \xB3 ok\r\n"); }},
        {"a byte above ASCII at the very end, which no UTF-8 waits for",
         [](const std::string& f) { append(f, "\xC3"); }},
        {"the line goes on", [](const std::string& f) { append(f, "\xB3\r\n"); }},
        {"an end mark at the start of a line: nothing after it shows",
         [](const std::string& f) {
             append(f,
                    "\x1A"
                    "after\r\n");
         }},
        {"nor what comes later", [](const std::string& f) { append(f, "later\r\n"); }},
    };
    write(log, numbered(1, 3));
    ASSERT_TRUE(ShowFile(hWndClient, log.c_str()));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(log);
        if (!catchesUp(log)) break;
    }
}

TEST_F(Follow, AUtf8FileGrowsInUtf8) {
    write(log, "gr\xC3\xBC\xC3\x9F\n");
    ASSERT_TRUE(ShowFile(hWndClient, log.c_str()));
    // A character cut short by the writer waits for the rest of it, where a fresh read would
    // take the whole file for code page 437.
    append(log, "\xE2\x94\x80\xE2");
    ASSERT_TRUE(shows({"gr\xC3\xBC\xC3\x9F", "\xE2\x94\x80"}));
    append(log, "\x94\x80 line\n");
    ASSERT_TRUE(catchesUp(log));
    EXPECT_EQ(viewLines().back(), "\xE2\x94\x80\xE2\x94\x80 line");
}

TEST_F(Follow, KeepsTheLastLineInViewOnlyWhileItShows) {
    write(log, numbered(1, 200));
    ASSERT_TRUE(ShowFile(hWndClient, log.c_str()));
    ViewSetScrollRanges();
    script("key ctrl+End");
    pump();
    ASSERT_EQ(iVscrollPos, iVscrollMax);
    append(log, numbered(201, 260));
    ASSERT_TRUE(catchesUp(log));
    EXPECT_EQ(iVscrollPos, iVscrollMax) << "the view went on with the file";
    EXPECT_EQ(iVscrollMax, TotalLines - cyClient / cyChar);

    script("key Page_Up");
    pump();
    const LONG top = iVscrollPos;
    append(log, numbered(261, 300));
    ASSERT_TRUE(catchesUp(log));
    EXPECT_EQ(iVscrollPos, top) << "scrolled back, the operator reads on undisturbed";
    EXPECT_LT(iVscrollPos, iVscrollMax);
}

TEST_F(Follow, F5ReadsTheFileAgain) {
    write(log, "first\n");
    ASSERT_TRUE(ShowFile(hWndClient, log.c_str()));
    // Changed in place to the same size: nothing the view follows.
    struct stat before;
    ASSERT_EQ(stat(log.c_str(), &before), 0);
    { std::fstream(log, std::ios::binary | std::ios::in | std::ios::out) << "FIRST"; }
    script("wait 300");
    pump();
    EXPECT_EQ(viewLines(), std::vector<std::string>{"first"});
    script("key F5");
    pump();
    EXPECT_EQ(viewLines(), std::vector<std::string>{"FIRST"});
}

}  // namespace
