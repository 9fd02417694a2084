// The operator's settings survive: a configuration file that is opened gives its settings to the
// record, and nothing is replaced or dropped without a question: not a file whose settings were
// never read, not a file that changed since, not changes that were not saved.
#include "program/main_window_session.h"

#include <stdexcept>
#include <unistd.h>

#include "dialogs/loadreport.h"
#include "model/reader.h"
#include "model/writer.h"
#include "shell/mainwindow.h"
#include "shell/textload.h"
#include "shell/viewer.h"

using namespace kivtest;

namespace {

// The leading blank belongs to the text: the program puts this straight after the path, and the
// tests compare the whole message with path + question.
const char* const kNotConfig = " is not a configuration file. Replace it with the configuration?";
const char* const kNotRead = " holds settings that this program has not read. Replace them?";

// Keys in a message box: the question's default is No; Left reaches Yes.
const char* const kNo = "key Return";
const char* const kYes = "key Left Return";

// What a probe saw of the load report while it was up. A message posted before the report opens
// is dispatched by its loop before any input.
struct Report {
    bool seen = false;
    std::string title, heading;
    std::vector<std::string> items;
    RECTL frame{}, ok{};  // on the screen
    bool okHasFocus = false;
};
Report report;

RECTL onScreen(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    POINTL corners[2] = {{0, 0}, {swp.cx, swp.cy}};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, corners, 2);
    return RECTL{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

MRESULT EXPENTRY ReportProbeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_USER) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    const HWND dlg = WinQueryActiveWindow(HWND_DESKTOP);
    if (!WinWindowFromID(dlg, IDC_LOADREPORT_LIST)) return 0;
    report.seen = true;
    char text[512] = "";
    WinQueryWindowText(dlg, sizeof text, text);
    report.title = text;
    WinQueryDlgItemText(dlg, IDC_LOADREPORT_HEADING, sizeof text, text);
    report.heading = text;
    const LONG count = LONGFROMMR(WinSendDlgItemMsg(dlg, IDC_LOADREPORT_LIST, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG i = 0; i < count; ++i) {
        text[0] = 0;
        WinSendDlgItemMsg(dlg, IDC_LOADREPORT_LIST, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
        report.items.push_back(text);
    }
    report.frame = onScreen(dlg);
    report.ok = onScreen(WinWindowFromID(dlg, IDC_LOADREPORT_OK));
    report.okHasFocus = WinQueryFocus(HWND_DESKTOP) == WinWindowFromID(dlg, IDC_LOADREPORT_OK);
    return 0;
}

// A probe for the next load report: it looks when the next modal loop runs.
void watchReport() {
    report = Report{};
    WinRegisterClass(0, "REPORTPROBE", ReportProbeProc, 0, 0);
    HWND probe = WinCreateWindow(HWND_DESKTOP, "REPORTPROBE", "", 0, 0, 0, 1, 1, 0, HWND_BOTTOM, 9, 0, 0);
    WinPostMsg(probe, WM_USER, 0, 0);
}

class Settings : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        path = dir + "/board.cfg";
    }
    // The record and the save path as at start-up again, for whatever runs the program next.
    void TearDown() override {
        std::memset(&test, 0, sizeof test);
        std::memset(&savedConfig, 0, sizeof savedConfig);
        std::memset(filename, 0, sizeof filename);
        MainWindow::TearDown();
    }
    // A file that this program wrote, with the settings given, written by another run.
    std::string configuration(ULONG brth, LONG tries) {
        kiv_struct other;
        std::memset(&other, 0, sizeof other);
        other.EnableBrthCheck = brth;
        other.MaxBrthTries = tries;
        char reason[CCHMAXREASON];
        EXPECT_TRUE(ConfigOut(&other, path.c_str(), argtest, reason)) << reason;
        return contents(path);
    }
    void open(const std::string& file, const std::string& keys = "") {
        if (!keys.empty()) script(keys);
        OpenChosenFile(hWndClient, file.c_str());
        settle();
    }
    // What the boxes since the last call said, and how they were styled.
    std::vector<ShownBox> boxes() {
        std::vector<ShownBox> b = shownBoxes();
        shownBoxes().clear();
        return b;
    }
    std::string path;
};

TEST_F(Settings, SaveAsksBeforeReplacingAFileWhoseSettingsWereNotRead) {
    std::string bigLog;
    while (bigLog.size() <= 1024 * 1024) bigLog += "call-back " + std::to_string(bigLog.size()) + " verified\n";
    struct Case {
        const char* what;
        std::string earlier;  // "" for no file
        const char* question;
    } cases[] = {
        {"a new path", "", nullptr},
        {"a text file", "my notes\r\n", kNotConfig},
        {"an empty file", "", kNotConfig},
        {"a configuration that was not read", "EnableBrthCheck = YES\n", kNotRead},
        {"a log too large to be a configuration", bigLog, kNotConfig},
    };
    for (const Case& c : cases) {
        for (bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (yes ? ", Yes" : ", No"));
            unlink(path.c_str());
            if (c.question) write(path, c.earlier);
            std::strcpy(filename, path.c_str());
            test.MaxNameTries = 4;
            command(IDM_SAVE, c.question ? (yes ? kYes : kNo) : "");
            std::vector<ShownBox> shown = boxes();
            if (!c.question) {
                EXPECT_TRUE(shown.empty());
                EXPECT_NE(contents(path).find("MaxNameTries                       =4\r\n"), std::string::npos);
                break;
            }
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, path + c.question);
            EXPECT_EQ(shown[0].style & 0x0F0F, (ULONG)(MB_YESNO | MB_DEFBUTTON2)) << "No is the default";
            if (yes)
                EXPECT_NE(contents(path).find("MaxNameTries                       =4\r\n"), std::string::npos);
            else
                EXPECT_EQ(contents(path), c.earlier) << "No leaves the file byte for byte";
        }
    }
}

// When the save path is a link, the question names the file that would really be written.
TEST_F(Settings, TheQuestionNamesTheFileThatALinkLeadsTo) {
    const std::string target = dir + "/important.txt";
    write(target, "my notes\r\n");
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    std::strcpy(filename, path.c_str());
    command(IDM_SAVE, kNo);
    std::vector<ShownBox> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, path + " is a link to " + target + ", which is not a configuration file. Replace it?");
    EXPECT_EQ(contents(target), "my notes\r\n");
}

// The steps build on each other: each Save relies on what the program remembers of the file from
// the step before, so their order cannot be changed.
TEST_F(Settings, AFileThisRunWroteOrReadIsSavedWithoutAQuestionUntilItChanges) {
    std::strcpy(filename, path.c_str());
    command(IDM_SAVE);  // new: no question
    test.EnableNameCheck = 1;
    command(IDM_SAVE);  // written by this run
    EXPECT_TRUE(boxes().empty());

    // Changed on disk by someone else: asked again, and after Yes known again.
    write(path, contents(path) + "; a note\r\n");
    command(IDM_SAVE, kYes);
    EXPECT_EQ(boxes().size(), 1u);
    command(IDM_SAVE);
    EXPECT_TRUE(boxes().empty());

    // A configuration whose settings were read is the record's file too.
    std::string other = dir + "/other.cfg";
    std::string saved = path;
    // configuration() writes to the member path, so path points to the other file for the moment
    // and is put back at the end. The open that follows raises no question about unsaved changes,
    // because the last Save left none.
    path = other;
    configuration(1, 9);
    open(other);
    command(IDM_SAVE);
    EXPECT_TRUE(boxes().empty()) << "read, then saved";
    path = saved;
}

TEST_F(Settings, OpenTakesTheSettingsOfAConfigurationAndKeepsItsOtherValues) {
    write(path,
          "; by hand\n"
          "EnableBrthCheck = yes\n"
          "MaxBrthTries = 300000000000\n"
          "DateFormat = DD.MM.YY\n"
          "LoGroup = 7\n"
          "Colour = blue\n");
    test.MaxBrthTries = 3;
    std::memcpy(&savedConfig, &test, sizeof test);  // as if read or saved: nothing unsaved
    watchReport();
    open(path, "key Return");  // the report of the lines not taken

    EXPECT_EQ(std::string(filename), path);
    EXPECT_EQ(test.EnableBrthCheck, 1u);
    EXPECT_EQ(test.MaxBrthTries, 0) << "the value that could not be taken is that of a new configuration";
    EXPECT_STREQ(test.DateFormat, "DD.MM.YY");
    EXPECT_FALSE(SettingsChanged()) << "the record is the file's now";
    EXPECT_TRUE(boxes().empty()) << "no message box: the report is a dialog";
    ASSERT_TRUE(report.seen);
    EXPECT_EQ(report.title, "Lines Not Taken");
    EXPECT_EQ(report.heading, "The settings of " + path + " were read; these lines were not taken as they stand:");
    EXPECT_EQ(report.items, (std::vector<std::string>{
                                "Line 3: MaxBrthTries = 300000000000 (not a whole number from 0 to 255: taken as 0)",
                                "Line 6: Colour = blue (not a key of this configuration: kept, but not used)"}));
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hWndFrame) << "Enter closed it";

    command(IDM_SAVE);
    EXPECT_TRUE(boxes().empty()) << "its settings were read";
    std::string written = contents(path);
    EXPECT_NE(written.find("\r\n; by hand\r\nEnableBrthCheck                    =yes\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\nDateFormat                         =DD.MM.YY\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\nLoGroup                            =7\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\nMaxBrthTries                       =0\r\n"), std::string::npos);
    EXPECT_NE(written.find("=NO\r\nColour = blue\r\n"), std::string::npos);
}

TEST_F(Settings, OpenAsksBeforeReplacingUnsavedChanges) {
    configuration(1, 9);
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        std::memset(&test, 0, sizeof test);
        std::memset(&savedConfig, 0, sizeof savedConfig);
        test.EnablePassCheck = 1;  // a change not saved
        open(path, yes ? kYes : kNo);
        std::vector<ShownBox> shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "Replace your unsaved changes with the settings of " + path + "?");
        EXPECT_EQ(shown[0].style & 0x0F0F, (ULONG)(MB_YESNO | MB_DEFBUTTON2));
        EXPECT_EQ(std::string(filename), path) << "shown and the save target either way";
        EXPECT_EQ(test.EnablePassCheck, yes ? 0u : 1u);
        EXPECT_EQ(test.MaxBrthTries, yes ? 9 : 0);
        if (!yes) {
            // The file's settings were not read: Save asks.
            command(IDM_SAVE, kNo);
            shown = boxes();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, path + kNotRead);
        }
    }
}

TEST_F(Settings, OpenAfterAnotherConfigurationTakesOnlyTheSecondFilesSettings) {
    const std::string a = dir + "/a.cfg", b = dir + "/b.cfg";
    write(a, "EnableNameCheck = YES\n");
    write(b, "MaxNameTries = 4\n");
    open(a);
    ASSERT_EQ(test.EnableNameCheck, 1u);
    test.EnablePassCheck = 1;  // a change not saved
    open(b, kYes);
    ASSERT_EQ(boxes().size(), 1u) << "the question about the unsaved change";

    kiv_struct expected;
    std::memset(&expected, 0, sizeof expected);
    ASSERT_EQ(putValue(&expected, *findKey("MaxNameTries"), "4", nullptr), FIT_EXACT);
    EXPECT_EQ(std::memcmp(&test, &expected, sizeof test), 0) << "a new configuration with b.cfg's one setting";
    command(IDM_SAVE);
    EXPECT_TRUE(boxes().empty());
    const std::string written = contents(b);
    EXPECT_NE(written.find("\r\nEnableNameCheck                    =NO\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\nEnablePassCheck                    =NO\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\nMaxNameTries                       =4\r\n"), std::string::npos);
}

// A view that shows the file that Save wrote, by its name or another, shows what is in it now, where
// it was scrolled to; a view of another file stays.
TEST_F(Settings, SaveShowsTheSavedFileInAViewOfIt) {
    const std::string link = dir + "/link.cfg", notes = dir + "/notes.txt";
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    write(notes, "Dear sysop,\n");
    const std::string changed = "MaxNameTries                       =7";
    auto viewHas = [](const std::string& text) {
        for (LONG i = 0; i < TotalLines; ++i) {
            const LINE line = infobuffer.line(i);
            if (std::string(line.text, line.length) == text) return true;
        }
        return false;
    };
    struct Case {
        const char* what;
        std::string shown;  // the file that the view shows when Save writes path
        bool reloaded;
    } cases[] = {
        {"the file saved", path, true},
        {"a link to it", link, true},
        {"another file", notes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        configuration(0, 5);
        open(path);
        ASSERT_EQ(TotalLines, 151);
        if (c.shown != path) {
            ASSERT_TRUE(ShowFile(hWndClient, c.shown.c_str()));
        }
        ViewSetScrollRanges();  // as the commands do once a file shows
        WinSendMsg(hWndClient, WM_VSCROLL, 0, MPFROM2SHORT(0, SB_PAGEDOWN));
        const LONG scrolled = iVscrollPos;
        if (c.reloaded) {
            ASSERT_GT(scrolled, 0);
        }
        const LONG linesBefore = TotalLines;
        ASSERT_FALSE(viewHas(changed));
        test.MaxNameTries = 7;
        command(IDM_SAVE);
        ASSERT_TRUE(boxes().empty());
        ASSERT_NE(contents(path).find(changed + "\r\n"), std::string::npos);
        EXPECT_EQ(viewHas(changed), c.reloaded);
        EXPECT_EQ(TotalLines, linesBefore);
        EXPECT_EQ(iVscrollPos, scrolled) << "the scroll position stays";
    }
}

TEST_F(Settings, OpeningATextFileLeavesTheRecord) {
    // The second line alone would be a valid setting, but the first makes the file plain text, so
    // MaxBrthTries stays 2 and not 9.
    write(path, "Dear sysop,\nMaxBrthTries = 9\n");
    test.MaxBrthTries = 2;
    open(path);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(test.MaxBrthTries, 2);
    EXPECT_EQ(std::string(filename), path);
}

TEST_F(Settings, ClosingWithUnsavedChangesAsks) {
    struct Case {
        const char* what;
        bool changed;
        bool withPath;
        const char* keys;  // Yes, No, Cancel: Yes has the focus
        bool quits;
        bool saved;
    } cases[] = {
        {"nothing changed", false, true, "", true, false},
        {"Cancel", true, true, "key Tab Tab Return", false, false},
        {"Esc", true, true, "key Escape", false, false},
        {"No", true, true, "key Tab Return", true, false},
        {"Yes", true, true, "key Return", true, true},
        {"y, the letter of Yes", true, true, "key y", true, true},
        {"n, the letter of No", true, true, "key n", true, false},
        {"C, the letter of Cancel", true, true, "key C", false, false},
        {"Alt+N", true, true, "key alt+n", true, false},
        {"Yes without a path: the new-file dialog first", true, false, "key Return\ntype PATH\nkey Return", true, true},
        {"Yes without a path, the new-file dialog cancelled", true, false, "key Return\nkey Escape", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unlink(path.c_str());
        std::memset(&test, 0, sizeof test);
        std::memset(&savedConfig, 0, sizeof savedConfig);
        std::strcpy(filename, c.withPath ? path.c_str() : "");
        test.LockOutFailedUsr = c.changed ? 1 : 0;
        quitSeen = false;
        std::string keys = c.keys;
        if (keys.find("PATH") != std::string::npos) keys.replace(keys.find("PATH"), 4, path);
        if (!keys.empty()) script(keys);
        WinSendMsg(hWndClient, WM_CLOSE, 0, 0);
        settle();
        std::vector<ShownBox> shown = boxes();
        if (c.changed) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text,
                      "Save the changes to " + (c.withPath ? path : std::string("a new configuration file")) + "?");
            EXPECT_EQ(shown[0].style & 0x0F0F, (ULONG)MB_YESNOCANCEL);
        } else {
            EXPECT_TRUE(shown.empty());
        }
        EXPECT_EQ(quitSeen, c.quits);
        EXPECT_EQ(access(path.c_str(), F_OK) == 0, c.saved);
    }
}

// The report of the lines not taken, on screens down to the smallest: the whole dialog and its OK
// button on the screen, a line for each problem kept and one for the rest, a path too long for a
// line shortened at its front, and Enter (on OK or in the list) and Esc close it.
class LoadReport : public pmtest::Session {
protected:
    void restartOn(int width, int height) {
        void (*handler)() = savedHandler;
        WinTerminate(hab);
        start(width, height);
        savedHandler = handler;
    }
};

TEST_F(LoadReport, FitsTheScreenListsEveryProblemAndCloses) {
    std::string text = "Colour = caf\x82\n";  // code page 437, as the file's texts are
    for (int i = 1; i <= 250; ++i) text += "Unknown" + std::to_string(i) + " = value\n";
    text += "EnableBrthCheck = YES\n";
    ConfigReading reading;
    ASSERT_TRUE(ConfigIn(text.data(), text.size(), &reading));
    ASSERT_EQ(reading.problemCount, 251u);

    std::string longPath = "/srv";
    for (int i = 0; i < 12; ++i) longPath += "/board-folder-" + std::to_string(i);
    longPath += "/board.cfg";
    const std::string tail = " were read; these lines were not taken as they stand:";
    struct Case {
        int width, height;
        std::string path;
        const char* keys;
    } cases[] = {
        {640, 480, "/home/sysop/board.cfg", "key Return"},
        {800, 600, longPath, "key Escape"},
        {1024, 768, "/home/sysop/board.cfg", "key Tab Return"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " + c.keys);
        restartOn(c.width, c.height);
        watchReport();
        script(c.keys);
        bool closed = true;
        try {
            DisplayLoadReport(HWND_DESKTOP, &reading, c.path.c_str());
        } catch (const std::runtime_error&) {
            closed = false;  // it waited for more input
        }
        EXPECT_TRUE(closed);
        ASSERT_TRUE(report.seen);

        EXPECT_GE(report.frame.xLeft, 0);
        EXPECT_GE(report.frame.yBottom, 0);
        EXPECT_LE(report.frame.xRight, c.width);
        EXPECT_LE(report.frame.yTop, c.height);
        EXPECT_TRUE(report.ok.xLeft >= report.frame.xLeft && report.ok.xRight <= report.frame.xRight &&
                    report.ok.yBottom >= report.frame.yBottom && report.ok.yTop <= report.frame.yTop);
        EXPECT_TRUE(report.okHasFocus);

        ASSERT_EQ(report.items.size(), (size_t)MAXPROBLEMS + 1);
        EXPECT_EQ(report.items[0],
                  "Line 1: Colour = caf\xC3\xA9 (not a key of this configuration: kept, but not used)");
        for (size_t i = 1; i < MAXPROBLEMS; ++i) ASSERT_EQ(report.items[i], describeProblem(reading.problems[i]));
        EXPECT_EQ(report.items.back(), "and 51 more.");

        if (c.path == longPath) {
            const std::string lead = "The settings of ...";
            ASSERT_EQ(report.heading.rfind(lead, 0), 0u) << report.heading;
            ASSERT_GT(report.heading.size(), lead.size() + tail.size());
            const std::string shown = report.heading.substr(lead.size(),
                                                            report.heading.size() - lead.size() - tail.size());
            EXPECT_EQ(report.heading.substr(lead.size() + shown.size()), tail);
            EXPECT_EQ(shown[0], '/') << shown;
            EXPECT_LE(shown.size(), 72u) << shown;
            EXPECT_EQ(longPath.substr(longPath.size() - shown.size()), shown) << "the end of the path";
        } else {
            EXPECT_EQ(report.heading, "The settings of " + c.path + tail);
        }
    }
}

}  // namespace
