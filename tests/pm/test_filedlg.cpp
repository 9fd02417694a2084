// The file dialog: the names that the keyboard and the mouse choose in a scratch directory tree,
// going into directories and out again, cancelling, names that it refuses and says so, what its
// lists hold, where it stands and what it looks like.
#include "tests/support/session.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gpi/font.h"
#include "msgbox.h"

using namespace pmtest;

namespace {

constexpr ULONG kProbe = WM_USER + 7;
constexpr ULONG kOpen = FDS_CENTER | FDS_OPEN_DIALOG;
constexpr uint32_t kErrorSignRed = 0xD42424;  // the fill of a message box's error sign

// Called from inside the dialog's loop, before any input reaches it, with the dialog.
std::function<void(HWND)> onOpen;

MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == kProbe) {
        if (onOpen) onOpen(WinQueryActiveWindow(HWND_DESKTOP));
        return 0;
    }
    return ErasingWndProc(hwnd, msg, mp1, mp2);
}

std::string className(HWND hwnd) {
    char buf[32] = "";
    WinQueryClassName(hwnd, sizeof buf, buf);
    return buf;
}

std::string windowText(HWND hwnd) {
    std::string s((size_t)WinQueryWindowTextLength(hwnd) + 1, '\0');
    s.resize((size_t)WinQueryWindowText(hwnd, (LONG)s.size(), s.data()));
    return s;
}

// The dialog's controls of a class, in the order they were made.
std::vector<HWND> controls(HWND dlg, const char* cls) {
    std::vector<HWND> out;
    for (HWND c = WinQueryWindow(dlg, QW_BOTTOM); c; c = WinQueryWindow(c, QW_PREV))
        if (className(c) == cls) out.push_back(c);
    return out;
}

// The directory list stands left of the file list.
HWND dirList(HWND dlg) { return controls(dlg, WC_LISTBOX).at(0); }
HWND fileList(HWND dlg) { return controls(dlg, WC_LISTBOX).at(1); }

HWND button(HWND dlg, const std::string& text) {
    for (HWND b : controls(dlg, WC_BUTTON))
        if (windowText(b) == text) return b;
    return 0;
}

// The label that shows the dialog's directory: the static whose text is a path.
HWND pathLabel(HWND dlg) {
    for (HWND s : controls(dlg, WC_STATIC)) {
        const std::string t = windowText(s);
        if (!t.empty() && (t[0] == '/' || t.rfind("\u2026", 0) == 0)) return s;
    }
    return 0;
}

std::vector<std::string> itemsOf(HWND list) {
    std::vector<std::string> out;
    const int n = SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char buf[256];
        WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buf), buf);
        out.push_back(buf);
    }
    return out;
}

LONG rowHeight() { return pm::fontInfo(pm::systemFont()).baselineExt + 2; }

// Script coordinates (origin top-left) of a point on the screen (origin bottom-left).
std::string scriptPoint(LONG x, LONG y) { return std::to_string(x) + " " + std::to_string(767 - y); }

// The middle of a window, and of the row of a list that shows item i (the lists start at the top).
std::string middleOf(HWND hwnd) {
    const RECTL r = pm::screenRect(pm::windowFromHandle(hwnd));
    return scriptPoint((r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
}
std::string rowOf(HWND list, int i) {
    const RECTL r = pm::screenRect(pm::windowFromHandle(list));
    return scriptPoint(r.xLeft + 30, r.yTop - 2 - i * rowHeight() - rowHeight() / 2);
}

struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t at(int x, int y) const {  // y from the top, as in the file
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    int count(uint32_t colour) const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += at(x, y) == colour;
        return n;
    }
};

bool readPng(const std::string& path, Png* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    out->width = int(image.width);
    out->height = int(image.height);
    out->rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
}

std::string currentDirectory() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? buf : "";
}

void touch(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(f) << path;
    std::fclose(f);
}

class FileDialog : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        onOpen = nullptr;
        WinRegisterClass(hab, "FDOWNER", OwnerProc, 0, 0);
        ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
        owner = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_MAXIMIZED, &fcf, "FDOWNER", "Owner", 0, 0, 1,
                                   &ownerClient);
        settle();

        char tmpl[] = "/tmp/fdlgtestXXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        root = tmpl;
        savedCwd = currentDirectory();
        ASSERT_EQ(chdir(root.c_str()), 0);
        // root: alpha.txt Beta.cfg notes.txt .hidden, a link to notes.txt, a broken link, a pipe;
        // sub/ (inner.txt), Zeta/, .cache/ and a link to sub.
        for (const char* f : {"notes.txt", "Beta.cfg", "alpha.txt", ".hidden", "sub/inner.txt"}) {
            if (std::strchr(f, '/')) mkdir((root + "/sub").c_str(), 0755);
            touch(root + "/" + f);
        }
        mkdir((root + "/Zeta").c_str(), 0755);
        mkdir((root + "/.cache").c_str(), 0755);
        ASSERT_EQ(symlink("notes.txt", (root + "/link-to-notes").c_str()), 0);
        ASSERT_EQ(symlink("nowhere", (root + "/broken").c_str()), 0);
        ASSERT_EQ(symlink("sub", (root + "/linkdir").c_str()), 0);
        ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0644), 0);
    }
    void TearDown() override {
        onOpen = nullptr;
        if (!savedCwd.empty()) {
            EXPECT_EQ(chdir(savedCwd.c_str()), 0);
        }
        if (!root.empty()) std::filesystem::remove_all(root);
        Session::TearDown();
    }

    // Runs the dialog with the input queued; input that runs out with it still up fails the test.
    FILEDLG run(const std::string& input, ULONG fl = kOpen, const std::string& start = "", PSZ title = nullptr,
                PSZ okButton = nullptr, SHORT x = 0, SHORT y = 0) {
        FILEDLG fd{};
        fd.cbSize = sizeof fd;
        fd.fl = fl;
        fd.pszTitle = title;
        fd.pszOKButton = okButton;
        fd.x = x;
        fd.y = y;
        std::snprintf(fd.szFullFile, sizeof fd.szFullFile, "%s", start.c_str());
        if (!input.empty()) script(input);
        WinPostMsg(ownerClient, kProbe, 0, 0);
        returned = 0;
        try {
            returned = WinFileDlg(HWND_DESKTOP, ownerClient, &fd);
        } catch (const std::runtime_error&) {
            ADD_FAILURE() << "the dialog was still up when the input ran out: " << input;
        }
        if (display().pending() > 0) pump();
        EXPECT_EQ(currentDirectory(), root) << "the process stays in its directory";
        EXPECT_TRUE(WinIsWindowEnabled(owner)) << "the owner takes input again";
        return fd;
    }

    std::string shot(const char* name) const { return root + "/" + name; }

    HWND owner = 0, ownerClient = 0;
    HWND returned = 0;
    std::string root, savedCwd;
};

// --- choosing a file --------------------------------------------------------------------------

TEST_F(FileDialog, TheKeyboardChoosesFilesHereAndInOtherDirectories) {
    struct Case {
        std::string input;
        ULONG fl;
        std::string expected;  // relative to the scratch directory
    } cases[] = {
        {"type notes.txt\nkey Return", kOpen, "notes.txt"},
        {"type sub\nkey Return\ntype inner.txt\nkey Return", kOpen, "sub/inner.txt"},
        {"type sub/inner.txt\nkey Return", kOpen, "sub/inner.txt"},
        {"type sub\nkey Return\ntype ..\nkey Return\ntype notes.txt\nkey Return", kOpen, "notes.txt"},
        {"type ./sub/../sub//inner.txt\nkey Return", kOpen, "sub/inner.txt"},
        {"type linkdir/inner.txt\nkey Return", kOpen, "linkdir/inner.txt"},  // links are not followed
        {"type " + root + "/sub/inner.txt\nkey Return", kOpen, "sub/inner.txt"},
        // In the file list: Down selects the first file, Enter opens the selected one.
        {"key Tab Tab Down Return", kOpen, "alpha.txt"},
        {"key Tab Tab End Return", kOpen, ".hidden"},
        // A selected file's name goes into the field, and Enter there takes it.
        {"key Tab Tab Down Down shift+Tab shift+Tab Return", kOpen, "Beta.cfg"},
        // In the directory list: "..", linkdir/, sub/; Enter goes into the selected one.
        {"key Tab Down Down Down Return Tab Down Return", kOpen, "sub/inner.txt"},
        {"type sub\nkey Return Tab Down Return shift+Tab\ntype notes.txt\nkey Return", kOpen, "notes.txt"},
        // OK with an empty field goes into the directory selected in the list.
        {"key Tab Down Down Down Tab Tab Return shift+Tab shift+Tab shift+Tab\ntype inner.txt\nkey Return", kOpen,
         "sub/inner.txt"},
        // A pattern filters the file list: alpha.txt and notes.txt are left.
        {"type *.txt\nkey Return Tab Tab End Return", kOpen, "notes.txt"},
        {"type sub/*.txt\nkey Return Tab Tab End Return", kOpen, "sub/inner.txt"},
        // A save-as dialog also takes a file that is not there yet.
        {"type new.txt\nkey Return", FDS_CENTER | FDS_SAVEAS_DIALOG, "new.txt"},
        {"type sub/notes.txt\nkey Return", FDS_CENTER | FDS_SAVEAS_DIALOG, "sub/notes.txt"},
        {"type notes.txt\nkey Return", FDS_CENTER | FDS_SAVEAS_DIALOG, "notes.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const FILEDLG fd = run(c.input, c.fl);
        EXPECT_EQ(fd.lReturn, DID_OK);
        EXPECT_STREQ(fd.szFullFile, (root + "/" + c.expected).c_str());
        EXPECT_NE(returned, 0u);
    }
}

TEST_F(FileDialog, TheMouseChoosesFilesAndDirectories) {
    struct Case {
        const char* what;
        std::function<std::string(HWND)> clicks;
        std::string expected;
    } cases[] = {
        {"a file, then OK",
         [](HWND dlg) { return "click " + rowOf(fileList(dlg), 1) + "\nclick " + middleOf(button(dlg, "OK")); },
         "Beta.cfg"},
        {"a double click on a directory, then on a file",
         [](HWND dlg) {
             const std::string sub = rowOf(dirList(dlg), 2), first = rowOf(fileList(dlg), 0);
             return "click " + sub + "\nclick " + sub + "\nclick " + first + "\nclick " + first;
         },
         "sub/inner.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onOpen = [&](HWND dlg) { script(c.clicks(dlg)); };
        const FILEDLG fd = run("");
        EXPECT_EQ(fd.lReturn, DID_OK);
        EXPECT_STREQ(fd.szFullFile, (root + "/" + c.expected).c_str());
    }
}

TEST_F(FileDialog, CancelLeavesTheNameAlone) {
    const char* cases[] = {
        "key Escape",
        "type notes.txt\nkey Escape",
        "key Tab Tab Tab Tab Return",  // Enter on the focused Cancel button
        "key alt+F4",
        "type sub\nkey Return Escape",
        "click Cancel",
    };
    for (const std::string input : cases) {
        SCOPED_TRACE(input);
        onOpen = [&](HWND dlg) {
            if (input == "click Cancel") script("click " + middleOf(button(dlg, "Cancel")));
        };
        const FILEDLG fd = run(input == "click Cancel" ? "" : input, kOpen, "keep.me");
        EXPECT_EQ(fd.lReturn, DID_CANCEL);
        EXPECT_STREQ(fd.szFullFile, "keep.me");
        EXPECT_NE(returned, 0u);
    }
}

TEST_F(FileDialog, StartsWhereTheNameItIsGivenSays) {
    const struct {
        std::string start, input, expected;
    } cases[] = {
        {"sub/inner.txt", "key Return", "sub/inner.txt"},  // the name is in the field
        {"sub", "key Tab Tab Down Return", "sub/inner.txt"},
        {root + "/sub/", "key Tab Tab Down Return", "sub/inner.txt"},
        {"*.cfg", "key Tab Tab End Return", "Beta.cfg"},
        {"nodir/x.txt", "type notes.txt\nkey Return", "notes.txt"},  // no such directory: the current one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const FILEDLG fd = run(c.input, kOpen, c.start);
        EXPECT_EQ(fd.lReturn, DID_OK);
        EXPECT_STREQ(fd.szFullFile, (root + "/" + c.expected).c_str());
    }
}

// --- names that it refuses --------------------------------------------------------------------

// Each refusal is an error message over the dialog, which stays open after it.
TEST_F(FileDialog, RefusesNamesThatItCannotTakeAndSaysSo) {
    const struct {
        const char* name;
        ULONG fl;
    } cases[] = {
        {"nothing.txt", kOpen},
        {"nodir/x.txt", kOpen},
        {"notes.txt/", kOpen},  // a file is no directory
        {"zeta/*.txt", kOpen},  // the directory is "Zeta"
        {"pipe", kOpen},        // no regular file
        {"nodir/new.txt", FDS_CENTER | FDS_SAVEAS_DIALOG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FILEDLG fd = run(std::string("type ") + c.name + "\nkey Return\nshot " + shot("up.png") +
                                   "\nkey Return\nshot " + shot("down.png") + "\nkey Escape",
                               c.fl);
        EXPECT_EQ(fd.lReturn, DID_CANCEL) << "the dialog stayed until Esc";
        EXPECT_STREQ(fd.szFullFile, "");
        Png up, down;
        ASSERT_TRUE(readPng(shot("up.png"), &up));
        ASSERT_TRUE(readPng(shot("down.png"), &down));
        EXPECT_GT(up.count(kErrorSignRed), 100) << "an error message is up";
        EXPECT_EQ(down.count(kErrorSignRed), 0) << "and Enter answered it";
    }
    // After the message the field's text is selected: what is typed next replaces it.
    const FILEDLG fd = run("type nothing.txt\nkey Return Return\ntype notes.txt\nkey Return");
    EXPECT_EQ(fd.lReturn, DID_OK);
    EXPECT_STREQ(fd.szFullFile, (root + "/notes.txt").c_str());
}

TEST_F(FileDialog, AFullNameMustFitInTheRecord) {
    // Two long directories and files whose fully qualified names are 259 and 260 characters long.
    const std::string deep = root + "/" + std::string(100, 'd') + "/" + std::string(30, 'e');
    std::filesystem::create_directories(deep);
    const size_t room = 259 - deep.size() - 1;
    const std::string fits = deep + "/" + std::string(room, 'f'), tooLong = deep + "/" + std::string(room + 1, 'f');
    ASSERT_EQ(fits.size(), 259u);
    ASSERT_EQ(tooLong.size(), 260u);
    touch(fits);
    touch(tooLong);

    const std::string relative = tooLong.substr(root.size() + 1);
    FILEDLG fd = run("type " + relative + "\nkey Return\nshot " + shot("up.png") + "\nkey Return Escape");
    EXPECT_EQ(fd.lReturn, DID_CANCEL);
    EXPECT_STREQ(fd.szFullFile, "");
    Png up;
    ASSERT_TRUE(readPng(shot("up.png"), &up));
    EXPECT_GT(up.count(kErrorSignRed), 100) << "the refusal is said";

    fd = run("type " + fits.substr(root.size() + 1) + "\nkey Return");
    EXPECT_EQ(fd.lReturn, DID_OK) << "the longest name that fits";
    EXPECT_EQ(std::string(fd.szFullFile), fits);

    // A directory this deep shows its end in the label, after an ellipsis: its last directories
    // as far as they fit, or the end of a name too long by itself.
    std::string label;
    LONG labelWidth = 0, textWidth = 0;
    onOpen = [&](HWND dlg) {
        HWND l = pathLabel(dlg);
        ASSERT_TRUE(l);
        label = windowText(l);
        SWP swp;
        WinQueryWindowPos(l, &swp);
        labelWidth = swp.cx;
        textWidth = pm::fontTextWidth(pm::windowFont(pm::windowFromHandle(l)), label.data(), (int)label.size());
    };
    run("key Escape", kOpen, deep);
    EXPECT_EQ(label, "\u2026/" + std::string(30, 'e'));
    EXPECT_LE(textWidth, labelWidth);
    run("key Escape", kOpen, root + "/" + std::string(100, 'd'));
    EXPECT_EQ(label.rfind("\u2026ddd", 0), 0u) << label;
    EXPECT_EQ(label.find('/'), std::string::npos) << label;
    EXPECT_LE(textWidth, labelWidth);
    EXPECT_GT(textWidth, labelWidth - 3 * pm::fontTextWidth(pm::systemFont(), "d")) << "as much of it as fits";
}

TEST_F(FileDialog, SaysHowManyBytesAFullNameHasThatDoesNotFit) {
    // Two-byte characters: "/" and 130 of them are 261 bytes, but only 131 characters.
    std::string name = "/";
    for (int i = 0; i < 130; ++i) name += "\u00E9";
    run("type " + name + "\nkey Return\nshot " + shot("said.png") + "\nkey Return Escape");
    // The message that it should say, shown by itself, draws the very same box.
    const std::string expected =
        "The fully qualified name of this file has 261 bytes; a file name can have at most 259 bytes.";
    const ULONG style = MB_OK | MB_ERROR | MB_MOVEABLE;
    script("shot " + shot("expected.png") + "\nkey Return");
    WinMessageBox(HWND_DESKTOP, ownerClient, expected.c_str(), "Open", 0, style);
    Png said, shown;
    ASSERT_TRUE(readPng(shot("said.png"), &said));
    ASSERT_TRUE(readPng(shot("expected.png"), &shown));
    const RECTL box = pm::messageBoxLayout(expected.c_str(), "Open", style).frame;
    int differ = 0;
    for (LONG y = box.yBottom; y < box.yTop; ++y)
        for (LONG x = box.xLeft; x < box.xRight; ++x) differ += said.at(x, 767 - y) != shown.at(x, 767 - y);
    EXPECT_EQ(differ, 0) << "pixels of the message box that differ from one saying: " << expected;
}

TEST_F(FileDialog, TakesTheBytesOfANameThatIsNotUtf8) {
    // odd/ holds "café.txt" in UTF-8 and in Latin-1, whose é is a byte that UTF-8 does not allow
    // and that shows as a replacement character; the Latin-1 one is listed second.
    const std::string latin1 = "caf\xE9.txt", utf8 = "caf\u00E9.txt";
    ASSERT_EQ(mkdir((root + "/odd").c_str(), 0755), 0);
    touch(root + "/odd/" + latin1);
    touch(root + "/odd/" + utf8);
    const struct {
        const char* what;
        std::string start;
        std::function<std::string(HWND)> input;
        std::string expected;
    } cases[] = {
        {"selected with the keyboard, then Enter in the field", "odd",
         [](HWND) { return "key Tab Tab Down Down shift+Tab shift+Tab Return"; }, latin1},
        {"clicked, then OK", "odd",
         [](HWND dlg) { return "click " + rowOf(fileList(dlg), 1) + "\nclick " + middleOf(button(dlg, "OK")); },
         latin1},
        {"double-clicked", "odd",
         [](HWND dlg) { return "click " + rowOf(fileList(dlg), 1) + "\nclick " + rowOf(fileList(dlg), 1); }, latin1},
        {"the name that the dialog starts with", "odd/" + latin1, [](HWND) { return "key Return"; }, latin1},
        {"the other one typed", "odd", [](HWND) { return "type caf\u00E9.txt\nkey Return"; }, utf8},
        {"the other one typed over the chosen one", "odd",
         [](HWND) { return "key Tab Tab Down Down shift+Tab shift+Tab\ntype caf\u00E9.txt\nkey Return"; }, utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        onOpen = [&](HWND dlg) { script(c.input(dlg)); };
        const FILEDLG fd = run("", kOpen, c.start);
        EXPECT_EQ(fd.lReturn, DID_OK);
        EXPECT_EQ(std::string(fd.szFullFile), root + "/odd/" + c.expected);
    }
}

TEST_F(FileDialog, ListsEveryFileOfALargeDirectory) {
    // More files than a signed 16-bit index reaches; links to one file are made quickly.
    constexpr int kMany = 32800;
    const std::string many = root + "/many";
    ASSERT_EQ(mkdir(many.c_str(), 0755), 0);
    auto nameOf = [](int i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%05d", i);
        return std::string(name);
    };
    touch(many + "/" + nameOf(0));
    for (int i = 1; i < kMany; ++i)
        ASSERT_EQ(link((many + "/" + nameOf(0)).c_str(), (many + "/" + nameOf(i)).c_str()), 0);
    const char* inputs[] = {
        "key Tab Tab End Return",                      // Enter in the list
        "key Tab Tab End shift+Tab shift+Tab Return",  // the selected name, taken in the field
    };
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        LONG listed = 0;
        onOpen = [&](HWND dlg) { listed = (LONG)LONGFROMMR(WinSendMsg(fileList(dlg), LM_QUERYITEMCOUNT, 0, 0)); };
        const FILEDLG fd = run(input, kOpen, "many");
        EXPECT_EQ(listed, kMany);
        EXPECT_EQ(fd.lReturn, DID_OK);
        EXPECT_EQ(std::string(fd.szFullFile), many + "/" + nameOf(kMany - 1));
    }
}

// --- what it shows ----------------------------------------------------------------------------

TEST_F(FileDialog, ListsDirectoriesAndFilesSortedWithHiddenOnesLast) {
    std::vector<std::string> dirs, files, dirsInSub;
    std::string path, focusClass;
    onOpen = [&](HWND dlg) {
        dirs = itemsOf(dirList(dlg));
        files = itemsOf(fileList(dlg));
        path = windowText(pathLabel(dlg));
        focusClass = className(WinQueryFocus(HWND_DESKTOP));
    };
    run("key Escape");
    EXPECT_EQ(dirs, (std::vector<std::string>{"..", "linkdir/", "sub/", "Zeta/", ".cache/"}));
    EXPECT_EQ(files, (std::vector<std::string>{"alpha.txt", "Beta.cfg", "link-to-notes", "notes.txt", ".hidden"}))
        << "no broken link, no pipe";
    EXPECT_EQ(path, root);
    EXPECT_EQ(focusClass, WC_ENTRYFIELD) << "the name field has the focus";

    // At the root there is no way further up.
    onOpen = [&](HWND dlg) { dirs = itemsOf(dirList(dlg)); };
    run("key Escape", kOpen, "/");
    ASSERT_FALSE(dirs.empty());
    EXPECT_NE(dirs.front(), "..");
}

TEST_F(FileDialog, StandsWhereItIsToldWithItsTitleAndButton) {
    static char pick[] = "Pick a file", load[] = "Load";
    const struct {
        ULONG fl;
        PSZ title, ok;
        SHORT x, y;
        const char* expectedTitle;
        const char* expectedOk;
        LONG expectedX, expectedY;  // -1: centred on the screen
    } cases[] = {
        {kOpen, nullptr, nullptr, 0, 0, "Open", "OK", -1, -1},
        {FDS_CENTER | FDS_SAVEAS_DIALOG, nullptr, nullptr, 0, 0, "Save As", "OK", -1, -1},
        {FDS_OPEN_DIALOG, pick, load, 100, 50, "Pick a file", "Load", 100, 50},
        {FDS_OPEN_DIALOG, nullptr, nullptr, 5000, -20, "Open", "OK", -2, 0},  // -2: at the right edge
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedTitle);
        SWP swp{};
        std::string title;
        HWND ok = 0;
        onOpen = [&](HWND dlg) {
            WinQueryWindowPos(dlg, &swp);
            title = windowText(dlg);
            ok = button(dlg, c.expectedOk);
        };
        run("key Escape", c.fl, "", c.title, c.ok, c.x, c.y);
        EXPECT_EQ(title, c.expectedTitle);
        EXPECT_NE(ok, 0u) << "a button says " << c.expectedOk;
        const LONG x = c.expectedX == -1 ? (1024 - swp.cx) / 2 : c.expectedX == -2 ? 1024 - swp.cx : c.expectedX;
        const LONG y = c.expectedY == -1 ? (768 - swp.cy) / 2 : c.expectedY;
        EXPECT_EQ(swp.x, x);
        EXPECT_EQ(swp.y, y);
    }
}

TEST_F(FileDialog, LooksLikeAFileDialog) {
    RECTL frame{}, dirs{}, files{}, field{};
    onOpen = [&](HWND dlg) {
        frame = pm::screenRect(pm::windowFromHandle(dlg));
        dirs = pm::screenRect(pm::windowFromHandle(dirList(dlg)));
        files = pm::screenRect(pm::windowFromHandle(fileList(dlg)));
        field = pm::screenRect(pm::windowFromHandle(controls(dlg, WC_ENTRYFIELD).at(0)));
    };
    run("key Tab Tab Down\nshot " + shot("look.png") + "\nkey Escape");
    Png png;
    ASSERT_TRUE(readPng(shot("look.png"), &png));
    auto at = [&](LONG x, LONG y) { return png.at(x, 767 - y); };  // screen coordinates, y up

    // Side by side under the field, directories on the left, both as tall as each other.
    EXPECT_LT(dirs.xRight, files.xLeft);
    EXPECT_EQ(dirs.yTop, files.yTop);
    EXPECT_EQ(dirs.yBottom, files.yBottom);
    EXPECT_LT(dirs.yTop, field.yBottom);
    EXPECT_GE(dirs.xLeft, frame.xLeft + 8);
    EXPECT_LE(files.xRight, frame.xRight - 8);

    // White insides with a sunken edge; the first file selected and highlighted.
    const LONG row = rowHeight();
    EXPECT_EQ(at(dirs.xLeft, dirs.yTop - 1), pm::look::kShadow);
    EXPECT_EQ(at(dirs.xRight - 1, dirs.yBottom), pm::look::kLight);
    EXPECT_EQ(at(dirs.xLeft + 60, dirs.yBottom + 10), pm::look::kWindow);
    const LONG rowMiddle = files.yTop - 2 - row / 2, nearRight = files.xRight - 2 - pm::metrics::scrollBar() - 4;
    EXPECT_EQ(at(nearRight, rowMiddle), pm::look::kMenuHilite);
    EXPECT_EQ(at(nearRight, rowMiddle - row), pm::look::kWindow);
    EXPECT_EQ(at(dirs.xLeft + 60, rowMiddle), pm::look::kWindow) << "nothing selected among the directories";
    EXPECT_EQ(at(field.xRight - 4, (field.yBottom + field.yTop) / 2), pm::look::kWindow) << "the name field";

    // Centred, with the active title bar.
    EXPECT_NEAR((frame.xLeft + frame.xRight) / 2, 512, 1);
    EXPECT_NEAR((frame.yBottom + frame.yTop) / 2, 384, 1);
    EXPECT_EQ(at(frame.xRight - 8, frame.yTop - pm::metrics::dlgFrame() - 3), pm::look::kTitleActive);
}

TEST_F(FileDialog, RefusesARecordItCannotUse) {
    EXPECT_EQ(WinFileDlg(HWND_DESKTOP, ownerClient, nullptr), 0u);
    FILEDLG fd{};
    fd.cbSize = 8;
    fd.lReturn = 99;
    EXPECT_EQ(WinFileDlg(HWND_DESKTOP, ownerClient, &fd), 0u);
    EXPECT_EQ(fd.lReturn, 0);
}

}  // namespace
