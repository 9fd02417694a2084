// The main window's commands beyond opening, saving and the dialogs: where Help > Instructions
// looks, View KIV Log, the items that answer with what this version does instead, and the file
// named on the command line.
#include "program/main_window_session.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "model/path.h"
#include "resources/resources.h"
#include "shell/mainwindow.h"
#include "shell/cmdline.h"
#include "shell/commands.h"
#include "shell/textload.h"

using namespace pmtest;

namespace {

// What a probe saw of the window that was active when its message came, which a modal loop (a
// message box's, a file dialog's) dispatches before any input.
struct Observed {
    bool seen = false;
    std::string title;       // the active window's
    std::string clientText;  // its client's: a message box's text
};
Observed observed;

MRESULT EXPENTRY ProbeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_USER) {
        const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
        char text[1024] = "";
        WinQueryWindowText(active, sizeof text, text);
        observed.title = text;
        text[0] = 0;
        WinQueryWindowText(WinWindowFromID(active, FID_CLIENT), sizeof text, text);
        observed.clientText = text;
        observed.seen = true;
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void writeLines(const std::string& path, int n, const std::string& prefix) {
    std::ofstream out(path);
    for (int i = 0; i < n; ++i) out << prefix << i << "\n";
}

// The first line of the view.
std::string firstLine() {
    if (TotalLines == 0) return "";
    const LINE line = infobuffer.line(0);
    return std::string(line.text, line.length);
}

class Commands : public MainWindowSession {
protected:
    void SetUp() override {
        MainWindowSession::SetUp();
        char tmpl[] = "/tmp/kivconfig-commands-XXXXXX";
        dir = mkdtemp(tmpl);
        ASSERT_EQ(getcwd(oldDir, sizeof oldDir), oldDir);
        // An installation: the program in bin/, its data in the folder beside; and a working
        // directory of the operator's.
        for (const char* sub : {"/bin", "/share", "/share/kivconfig", "/work"})
            ASSERT_EQ(mkdir((dir + sub).c_str(), 0755), 0);
        ASSERT_EQ(chdir((dir + "/work").c_str()), 0);
        std::strcpy(program, (dir + "/bin/kivconfig").c_str());
        savedArgs = argtest;
        argtest = programArgs;
        TotalLines = 0;
        infobuffer = LINEBUFFER{};
        std::strcpy(filename, kSaveTarget);
        WinRegisterClass(hab, "PROBE", ProbeProc, 0, 0);
        openMainWindow();
    }
    void TearDown() override {
        argtest = savedArgs;
        ASSERT_EQ(chdir(oldDir), 0);
        std::system(("rm -rf " + dir).c_str());
        Session::TearDown();
    }
    // Chooses a menu command; input answers what it brings up, and a probe sees the first modal
    // window that it opens.
    void choose(USHORT id, const std::string& input) {
        watch(input, [id] { WinSendMsg(hWndClient, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE)); });
    }
    void watch(const std::string& input, const std::function<void()>& act) {
        observed = Observed{};
        HWND probe = WinCreateWindow(HWND_DESKTOP, "PROBE", "", 0, 0, 0, 1, 1, 0, HWND_BOTTOM, 9, 0, 0);
        WinPostMsg(probe, WM_USER, 0, 0);
        if (!input.empty()) script(input);
        act();
        pump();
        WinDestroyWindow(probe);
    }
    std::string installed() const { return dir + "/bin/" KIV_DATA_FROM_BINDIR "/" SZ_INSTRUCTIONS; }

    static constexpr const char* kSaveTarget = "/elsewhere/rez-configuration";
    std::string dir;
    char oldDir[4096];
    char** savedArgs = nullptr;
    char program[4096];
    char* programArgs[2] = {program, nullptr};
};

// The current directory first, then the installation's data folder, then the program's folder;
// the first one that holds the instructions is shown, and the save target stays.
TEST_F(Commands, InstructionsComeFromTheFirstPlaceThatHasThem) {
    struct Case {
        const char* what;
        bool work, data, beside;
        const char* shown;  // the prefix of its lines
    } cases[] = {
        {"all three", true, true, true, "work "},
        {"the installation and beside", false, true, true, "data "},
        {"beside the program only", false, false, true, "beside "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unlink(SZ_INSTRUCTIONS);
        unlink(installed().c_str());
        unlink((dir + "/bin/" SZ_INSTRUCTIONS).c_str());
        if (c.work) writeLines(SZ_INSTRUCTIONS, 3, "work ");
        if (c.data) writeLines(installed(), 4, "data ");
        if (c.beside) writeLines(dir + "/bin/" SZ_INSTRUCTIONS, 5, "beside ");
        TotalLines = 0;
        choose(IDM_INSTRUCTIONS, "");
        EXPECT_FALSE(observed.seen && observed.title == szTitle && !observed.clientText.empty()) << "no message";
        EXPECT_EQ(firstLine(), std::string(c.shown) + "0");
        EXPECT_STREQ(filename, kSaveTarget);
    }
    EXPECT_EQ(std::string(help_file), dir + "/bin/" SZ_INSTRUCTIONS) << "the file last shown";
}

TEST_F(Commands, InstructionsFoundNowhereNameEveryPlaceLookedIn) {
    writeLines("notes.txt", 7, "notes ");
    OpenFileAtStart(hWndClient, (dir + "/work/notes.txt").c_str());
    ASSERT_EQ(TotalLines, 7);
    std::strcpy(filename, kSaveTarget);
    mkdir(installed().c_str(), 0755);  // a folder of that name is not the file
    choose(IDM_INSTRUCTIONS, "key Return");
    ASSERT_TRUE(observed.seen);
    EXPECT_EQ(observed.title, szTitle);
    const std::string& text = observed.clientText;
    const size_t work = text.find("\n" + dir + "/work/" SZ_INSTRUCTIONS);
    const size_t data = text.find("\n" + dir + "/share/kivconfig/" SZ_INSTRUCTIONS);
    const size_t beside = text.find("\n" + dir + "/bin/" SZ_INSTRUCTIONS);
    EXPECT_NE(work, std::string::npos) << text;
    EXPECT_NE(data, std::string::npos) << "the data folder, without any \"..\": " << text;
    EXPECT_NE(beside, std::string::npos) << text;
    EXPECT_TRUE(work < data && data < beside) << "in the order looked in: " << text;
    EXPECT_EQ(TotalLines, 7) << "the view is as it was";
    EXPECT_STREQ(filename, kSaveTarget);
}

// View KIV Log: a file dialog of that title; the chosen file is shown and the save target stays.
TEST_F(Commands, ViewKivLogShowsTheChosenFileAndKeepsTheSaveTarget) {
    writeLines("kiv.log", 12, "log ");
    struct Case {
        const char* what;
        const char* input;
        LONG lines;
    } cases[] = {
        {"cancelled", "key Escape", 0},
        {"a log chosen by name", "type kiv.log\nkey Return", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        choose(IDM_VIEWLOG, c.input);
        ASSERT_TRUE(observed.seen);
        EXPECT_EQ(observed.title, "View KIV Log");
        EXPECT_EQ(TotalLines, c.lines);
        EXPECT_STREQ(filename, kSaveTarget);
    }
    EXPECT_EQ(firstLine(), "log 0");
}

// The items that this version does not carry out say so, and what the operator can do instead.
TEST_F(Commands, ItemsNotCarriedOutSaySoAndWhatServesInstead) {
    struct Case {
        USHORT id;
        const char* names;
        const char* instead;
    } cases[] = {
        {IDM_GROUPSUPGRADE, "Groups to Upgrade", "Configuration > 3 Call Classes"},
        {IDM_GROUPSNOTUPGRADE, "Groups Not To Upgrade", "Configuration > 3 Call Classes"},
        {IDM_STATISTICS, "Statistics", "View KIV Log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        choose(c.id, "key Return");
        ASSERT_TRUE(observed.seen);
        EXPECT_EQ(observed.title, szTitle);
        EXPECT_EQ(observed.clientText.rfind(c.names, 0), 0u) << observed.clientText;
        EXPECT_NE(observed.clientText.find("does not"), std::string::npos) << observed.clientText;
        EXPECT_NE(observed.clientText.find(c.instead), std::string::npos) << observed.clientText;
        EXPECT_EQ(TotalLines, 0);
        EXPECT_STREQ(filename, kSaveTarget);
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hWndFrame) << "the box is gone";
    }
}

// The file named on the command line: shown and made the save target as File > Open does. A name
// that no file has yet, in a folder that exists, starts a new configuration that Save writes
// there, said once, with the view empty until Save has made the file. A missing folder, or a name
// that cannot be read as a file, is reported, and the view and the save target stay.
TEST_F(Commands, FileAtStartIsShownOrIsTheNewFileThatSaveCreates) {
    writeLines("notes.txt", 7, "notes ");
    writeLines("kiv.cfg", 9, "cfg ");
    const std::string work = dir + "/work";
    const std::string fresh = work + "/new.cfg", nowhere = work + "/nowhere/new.cfg";
    struct Case {
        const char* what;
        std::string path;
        std::string message;  // "" for none
        bool target;          // it becomes the save target
        LONG lines;           // the view's
    } cases[] = {
        {"a file", work + "/kiv.cfg", "", true, 9},
        {"a name no file has yet", fresh, fresh + " does not exist yet: File > Save will create it with your settings.",
         true, 0},
        {"a missing folder", nowhere, "Cannot open \"" + nowhere + "\": " + std::strerror(ENOENT), false, 7},
        {"a folder", work, "Cannot open \"" + work + "\": " + std::strerror(EISDIR), false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenFileAtStart(hWndClient, (work + "/notes.txt").c_str());
        ASSERT_EQ(TotalLines, 7);
        std::strcpy(filename, kSaveTarget);
        watch(c.message.empty() ? "" : "key Return", [&c] { OpenFileAtStart(hWndClient, c.path.c_str()); });
        EXPECT_EQ(observed.clientText, c.message);
        EXPECT_EQ(std::string(filename), c.target ? c.path : std::string(kSaveTarget));
        EXPECT_EQ(TotalLines, c.lines);
    }

    // Save creates the new file, and the view shows it.
    ASSERT_NE(access(fresh.c_str(), F_OK), 0);
    watch("key Return", [&fresh] { OpenFileAtStart(hWndClient, fresh.c_str()); });
    choose(IDM_SAVE, "");
    EXPECT_EQ(std::string(filename), fresh);
    EXPECT_EQ(TotalLines, 151);
    EXPECT_EQ(firstLine(), "; **** Filename was " + fresh + " ");
}

// A path made absolute as the system resolves it: its folder with links and ".." followed, its
// last name as written; as text where the folder does not exist.
TEST(AbsolutePath, ResolvesTheFolderAsTheSystemDoes) {
    TempDir scratch;
    char real[PATH_MAX];
    ASSERT_NE(realpath(scratch.path().c_str(), real), nullptr);
    const std::string base = real;
    ASSERT_EQ(mkdir((base + "/real").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((base + "/real/sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink((base + "/real/sub").c_str(), (base + "/lnk").c_str()), 0);
    scratch.file("real/x.cfg", "");
    ASSERT_EQ(symlink("../x.cfg", (base + "/real/sub/alias.cfg").c_str()), 0);
    struct Case {
        const char* directory;  // "" for the scratch folder
        std::string path;
        std::string result;
    } cases[] = {
        {"", "kiv.cfg", base + "/kiv.cfg"},
        {"", "lnk/../x.cfg", base + "/real/x.cfg"},
        {"", "./lnk//x.cfg", base + "/real/sub/x.cfg"},
        {"", "lnk/alias.cfg", base + "/real/sub/alias.cfg"},
        {"", "lnk/..", base + "/real"},
        {"", "missing/../cfg/./kiv.cfg", base + "/cfg/kiv.cfg"},
        {"", base + "/lnk/../x.cfg", base + "/real/x.cfg"},
        {"/", "../../kiv.cfg", "/kiv.cfg"},
        {"/", ".", "/"},
    };
    for (const Case& c : cases) {
        char out[PATH_MAX];
        const std::string directory = c.directory[0] ? c.directory : base;
        ASSERT_TRUE(AbsolutePath(directory.c_str(), c.path.c_str(), out, sizeof out)) << c.path;
        EXPECT_EQ(std::string(out), c.result) << directory << " + " << c.path;
    }
    char small[14];
    EXPECT_TRUE(AbsolutePath("/", "abc/defg.cfg", small, sizeof small)) << "13 characters and the end";
    EXPECT_FALSE(AbsolutePath("/", "abc/defgh.cfg", small, sizeof small));
}

}  // namespace
