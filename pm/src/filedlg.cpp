// filedlg.cpp - WinFileDlg: the modal dialog for choosing a file, with a name field, the current
// directory, a list of its directories and one of its files.
//
// The dialog keeps a directory of its own, which starts at the process's current directory (or at
// the one that szFullFile names) and changes as the user goes into other directories; the
// process's current directory never changes. Names are made fully qualified lexically: "." and
// ".." are resolved by their text, symbolic links are left as they are.
//
// What the lists show, and how:
// - Directories: ".." first (except at the root), then the subdirectories with a "/" after their
//   names; files: regular files. A symbolic link counts as what it points to; a broken one, and
//   anything that is neither a directory nor a regular file (devices, pipes, sockets), is left out.
// - Names that start with a dot are shown too, after the others, so that every file can be reached
//   without a switch for them. Each group is sorted ignoring the case of A-Z, then byte by byte.
//
// The name field takes:
// - a directory, relative to the dialog's directory or absolute: the dialog goes into it;
// - a name with * ? or [ in it: a pattern that filters the file list, until another one replaces
//   it ("*" shows every file again); a directory part before it is gone into first;
// - a file: an open dialog takes a regular file that exists (no device or pipe, which could keep
//   the program waiting); a save-as dialog also takes a new one in a directory that exists. Its
//   fully qualified name must fit szFullFile (259 bytes).
// Names are bytes, which need not be UTF-8: the lists and the field show them decoded, and a name
// that the dialog put into the field (a chosen file, the starting name) is taken as its own bytes
// for as long as the field shows it unchanged.
// Enter and OK with an empty field go into the directory selected in the directory list, if any.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "dialog.h"
#include "gpi/font.h"
#include "gpi/screen.h"
#include "window.h"

using namespace pm;

namespace {

// Control ids; OK and Cancel are the dialog's own answers.
constexpr USHORT kNameLabel = 10, kNameField = 11, kDirLabel = 12, kDirPath = 13, kDirsLabel = 14, kDirList = 15,
                 kFilesLabel = 16, kFileList = 17;

// The field takes longer names than szFullFile can hold; OK says so instead of cutting them.
constexpr USHORT kFieldLimit = PATH_MAX - 1;
constexpr size_t kMaxFullName = CCHMAXPATH - 1;

constexpr ULONG kFrameStyle = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER;
constexpr ULONG kLabel = WS_VISIBLE | SS_TEXT | DT_VCENTER | DT_MNEMONIC;
constexpr ULONG kPlainText = WS_VISIBLE | SS_TEXT | DT_VCENTER;  // a path may hold a "~"
constexpr ULONG kField = WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_MARGIN | ES_AUTOSCROLL;
constexpr ULONG kList = WS_VISIBLE | WS_TABSTOP | WS_GROUP;
constexpr ULONG kDefaultButton = WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT;
constexpr ULONG kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// In dialog units, x and y the lower-left corners; the frame's border and title bar take the
// dialog's outer few units. The lists show whole rows: they shrink from the bottom to fit them.
const DLGTITEM kItems[] = {
    {WC_FRAME, "Open", kFrameStyle, 0, 0, 298, 176, 0, FCF_TITLEBAR | FCF_SYSMENU, nullptr},
    {WC_STATIC, "File ~name:", kLabel, 7, 154, 120, 8, kNameLabel, 0, nullptr},
    {WC_ENTRYFIELD, "", kField, 7, 140, 283, 11, kNameField, 0, nullptr},
    {WC_STATIC, "Directory:", kPlainText, 7, 128, 44, 8, kDirLabel, 0, nullptr},
    {WC_STATIC, "", kPlainText, 52, 128, 238, 8, kDirPath, 0, nullptr},
    {WC_STATIC, "~Directories:", kLabel, 7, 116, 138, 8, kDirsLabel, 0, nullptr},
    {WC_LISTBOX, "", kList, 7, 22, 138, 93, kDirList, 0, nullptr},
    {WC_STATIC, "~Files:", kLabel, 152, 116, 138, 8, kFilesLabel, 0, nullptr},
    {WC_LISTBOX, "", kList, 152, 22, 138, 93, kFileList, 0, nullptr},
    {WC_BUTTON, "OK", kDefaultButton, 190, 5, 48, 12, DID_OK, 0, nullptr},
    {WC_BUTTON, "Cancel", kButton, 242, 5, 48, 12, DID_CANCEL, 0, nullptr},
};
constexpr ULONG kItemCount = sizeof kItems / sizeof kItems[0];
constexpr ULONG kOkItem = kItemCount - 2;

struct FileDialog {
    PFILEDLG fd = nullptr;
    HWND parent = 0;  // places the dialog without FDS_CENTER
    bool saveAs = false;
    std::string title;
    std::string dir;                // absolute, resolved lexically
    std::string pattern;            // filters the file list; empty: every file
    std::string startName;          // for the name field at the start
    std::vector<std::string> dirs;  // as listed: ".." and the subdirectories
    std::vector<std::string> files;
    std::string fieldName;   // the name that the dialog last put into the field, as bytes
    std::string fieldShows;  // the field's text for it, with a replacement character for a bad byte
};

FileDialog* stateOf(HWND dlg) { return static_cast<FileDialog*>(WinQueryWindowPtr(dlg, QWL_USER)); }

// ---------------------------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------------------------

// An absolute name with "." and ".." resolved and no empty parts: "/" alone for the root.
std::string resolved(const std::string& absolute) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= absolute.size()) {
        size_t j = absolute.find('/', i);
        if (j == std::string::npos) j = absolute.size();
        const std::string part = absolute.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string joined(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// A typed name made fully qualified against the dialog's directory.
std::string fullName(const std::string& dir, const std::string& typed) {
    return resolved(!typed.empty() && typed[0] == '/' ? typed : joined(dir, typed));
}

std::string parentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isPattern(const std::string& s) { return s.find_first_of("*?[") != std::string::npos; }

std::string currentDirectory() {
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf)) return "/";
    return resolved(buf);
}

// Names without a leading dot first, each group ignoring the case of A-Z, then byte by byte.
bool listedBefore(const std::string& a, const std::string& b) {
    const bool hiddenA = !a.empty() && a[0] == '.', hiddenB = !b.empty() && b[0] == '.';
    if (hiddenA != hiddenB) return hiddenB;
    auto fold = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        return s;
    };
    const std::string fa = fold(a), fb = fold(b);
    if (fa != fb) return fa < fb;
    return a < b;
}

// Reads a directory into its subdirectories and the files that the pattern lets through; false
// (errno set) when it cannot be read.
bool readDirectory(const std::string& dir, const std::string& pattern, std::vector<std::string>* dirs,
                   std::vector<std::string>* files) {
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    dirs->clear();
    files->clear();
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        if (stat(joined(dir, name).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            dirs->push_back(name);
        else if (S_ISREG(st.st_mode) && (pattern.empty() || fnmatch(pattern.c_str(), name.c_str(), 0) == 0))
            files->push_back(name);
    }
    closedir(d);
    std::sort(dirs->begin(), dirs->end(), listedBefore);
    std::sort(files->begin(), files->end(), listedBefore);
    if (dir != "/") dirs->insert(dirs->begin(), "..");
    return true;
}

// ---------------------------------------------------------------------------------------------
// What the dialog shows
// ---------------------------------------------------------------------------------------------

// The path as it fits the label: leading directories give way to an ellipsis, and a last part
// that is too long by itself keeps its end.
std::string fittedPath(HWND label, const std::string& path) {
    Window* w = windowFromHandle(label);
    if (!w) return path;
    const Font* font = windowFont(w);
    const LONG room = w->cx;
    auto fits = [&](const std::string& s) { return fontTextWidth(font, s.data(), (int)s.size()) <= room; };
    if (fits(path)) return path;
    const std::string ellipsis = "\u2026";
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        if (fits(ellipsis + path.substr(slash))) return ellipsis + path.substr(slash);
    std::string tail = path.substr(path.rfind('/'));
    while (!tail.empty() && !fits(ellipsis + tail)) {
        tail.erase(0, 1);
        while (!tail.empty() && (static_cast<unsigned char>(tail[0]) & 0xC0) == 0x80) tail.erase(0, 1);
    }
    return ellipsis + tail;
}

void fillList(HWND list, const std::vector<std::string>& names, bool directories) {
    WinSendMsg(list, LM_DELETEALL, 0, 0);
    for (const std::string& name : names) {
        const std::string shown = directories && name != ".." ? name + "/" : name;
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(shown.c_str()));
    }
}

void showDirectory(HWND dlg, const FileDialog* s) {
    fillList(WinWindowFromID(dlg, kDirList), s->dirs, true);
    fillList(WinWindowFromID(dlg, kFileList), s->files, false);
    HWND path = WinWindowFromID(dlg, kDirPath);
    WinSetWindowText(path, fittedPath(path, s->dir).c_str());
    const std::string filesLabel = s->pattern.empty() ? "~Files:" : "~Files: " + s->pattern;
    WinSetDlgItemText(dlg, kFilesLabel, filesLabel.c_str());
}

void complain(HWND dlg, const FileDialog* s, const std::string& text) {
    WinMessageBox(HWND_DESKTOP, dlg, text.c_str(), s->title.c_str(), 0, MB_OK | MB_ERROR | MB_MOVEABLE);
    // Back to the name, ready to be typed over.
    HWND field = WinWindowFromID(dlg, kNameField);
    WinSetFocus(HWND_DESKTOP, field);
    WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, 0xFFFF), 0);
}

// Shows another directory, or the same one with another pattern; false, and the user told why,
// when it cannot be read (the dialog then stays where it was).
bool changeDirectory(HWND dlg, FileDialog* s, const std::string& dir, const std::string& pattern) {
    std::vector<std::string> dirs, files;
    if (!readDirectory(dir, pattern, &dirs, &files)) {
        complain(dlg, s, dir + ": cannot open the directory: " + std::strerror(errno));
        return false;
    }
    s->dir = dir;
    s->pattern = pattern;
    s->dirs = std::move(dirs);
    s->files = std::move(files);
    showDirectory(dlg, s);
    return true;
}

std::string fieldText(HWND dlg) {
    HWND field = WinWindowFromID(dlg, kNameField);
    std::string text((size_t)WinQueryWindowTextLength(field) + 1, '\0');
    text.resize((size_t)WinQueryWindowText(field, (LONG)text.size(), text.data()));
    return text;
}

void setFieldName(HWND dlg, FileDialog* s, const std::string& name) {
    WinSetDlgItemText(dlg, kNameField, name.c_str());
    s->fieldName = name;
    s->fieldShows = fieldText(dlg);
}

// What the field holds: the bytes of the name that the dialog put there, or what was typed.
std::string nameInField(HWND dlg, const FileDialog* s) {
    const std::string text = fieldText(dlg);
    return text == s->fieldShows ? s->fieldName : text;
}

// The whole index: a directory may hold more files than 16 bits count.
int selectionOf(HWND dlg, USHORT list) {
    return (LONG)LONGFROMMR(WinSendDlgItemMsg(dlg, list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
}

void enterSelectedDirectory(HWND dlg, FileDialog* s) {
    const int i = selectionOf(dlg, kDirList);
    if (i < 0 || i >= (int)s->dirs.size()) return;
    if (changeDirectory(dlg, s, fullName(s->dir, s->dirs[i]), s->pattern)) setFieldName(dlg, s, "");
}

// The dialog's answer: the name is taken, and the dialog ends.
void finish(HWND dlg, FileDialog* s, const std::string& full) {
    std::memcpy(s->fd->szFullFile, full.c_str(), full.size() + 1);
    s->fd->lReturn = DID_OK;
    WinDismissDlg(dlg, DID_OK);
}

// Enter or OK with what the name field holds.
void accept(HWND dlg, FileDialog* s, const std::string& typed) {
    if (typed.empty()) {
        enterSelectedDirectory(dlg, s);
        return;
    }
    if (isPattern(typed)) {
        // The pattern is the last part; what comes before it is a directory to go into.
        const size_t slash = typed.rfind('/');
        const std::string pattern = slash == std::string::npos ? typed : typed.substr(slash + 1);
        const std::string dir = slash == std::string::npos ? s->dir : fullName(s->dir, typed.substr(0, slash + 1));
        if (isPattern(dir) || !isDirectory(dir)) {
            complain(dlg, s, dir + ": no such directory");
            return;
        }
        if (changeDirectory(dlg, s, dir, pattern == "*" ? "" : pattern)) setFieldName(dlg, s, "");
        return;
    }
    const std::string full = fullName(s->dir, typed);
    struct stat st;
    const bool exists = stat(full.c_str(), &st) == 0;
    const int why = errno;
    if (exists && S_ISDIR(st.st_mode)) {
        if (changeDirectory(dlg, s, full, s->pattern)) setFieldName(dlg, s, "");
        return;
    }
    if (typed.back() == '/') {
        complain(dlg, s, full + ": no such directory");
        return;
    }
    if (full.size() > kMaxFullName) {
        complain(dlg, s,
                 "The fully qualified name of this file has " + std::to_string(full.size()) +
                     " bytes; a file name can have at most " + std::to_string(kMaxFullName) + " bytes.");
        return;
    }
    if (!exists) {
        if (why != ENOENT) {
            complain(dlg, s, full + ": " + std::strerror(why));
            return;
        }
        if (!s->saveAs) {
            complain(dlg, s, full + ": no such file");
            return;
        }
        if (!isDirectory(parentOf(full))) {
            complain(dlg, s, parentOf(full) + ": no such directory");
            return;
        }
    } else if (!s->saveAs && !S_ISREG(st.st_mode)) {
        complain(dlg, s, full + ": not a regular file");
        return;
    }
    finish(dlg, s, full);
}

// ---------------------------------------------------------------------------------------------
// The dialog procedure
// ---------------------------------------------------------------------------------------------
void placeDialog(HWND dlg, HWND parent, const FILEDLG* fd) {
    SWP swp;
    WinQueryWindowPos(dlg, &swp);
    POINTL at{(screen().width - swp.cx) / 2, (screen().height - swp.cy) / 2};
    if (!(fd->fl & FDS_CENTER)) {
        at = POINTL{fd->x, fd->y};
        WinMapWindowPoints(parent ? parent : HWND_DESKTOP, HWND_DESKTOP, &at, 1);
        // Kept on the screen as far as it fits.
        at.x = std::max<LONG>(0, std::min<LONG>(at.x, screen().width - swp.cx));
        at.y = std::max<LONG>(0, std::min<LONG>(at.y, screen().height - swp.cy));
    }
    WinSetWindowPos(dlg, 0, at.x, at.y, 0, 0, SWP_MOVE);
}

MRESULT EXPENTRY FileDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    FileDialog* s = stateOf(dlg);
    switch (msg) {
    case WM_INITDLG: {
        s = static_cast<FileDialog*>(PVOIDFROMMP(mp2));
        WinSetWindowPtr(dlg, QWL_USER, s);
        placeDialog(dlg, s->parent, s->fd);
        // The dialog has no sizing border.
        WinSendMsg(WinWindowFromID(dlg, FID_SYSMENU), MM_SETITEMATTR, MPFROM2SHORT(SC_SIZE, TRUE),
                   MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
        HWND field = WinWindowFromID(dlg, kNameField);
        WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(kFieldLimit), 0);
        if (!readDirectory(s->dir, s->pattern, &s->dirs, &s->files)) {
            s->dir = "/";
            readDirectory(s->dir, s->pattern, &s->dirs, &s->files);
        }
        showDirectory(dlg, s);
        setFieldName(dlg, s, s->startName);
        WinSetFocus(HWND_DESKTOP, field);
        WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, 0xFFFF), 0);
        return MRFROMSHORT(TRUE);
    }
    case WM_CONTROL: {
        if (!s) break;
        const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
        if (id == kFileList && (code == LN_SELECT || code == LN_ENTER)) {
            const int i = selectionOf(dlg, kFileList);
            if (i < 0 || i >= (int)s->files.size()) return 0;
            setFieldName(dlg, s, s->files[i]);
            if (code == LN_ENTER) accept(dlg, s, s->files[i]);
        } else if (id == kDirList && code == LN_ENTER) {
            enterSelectedDirectory(dlg, s);
        }
        return 0;
    }
    case WM_COMMAND:
        if (!s) break;
        switch (SHORT1FROMMP(mp1)) {
        case DID_OK: accept(dlg, s, nameInField(dlg, s)); return 0;
        case DID_CANCEL:
            s->fd->lReturn = DID_CANCEL;
            WinDismissDlg(dlg, DID_CANCEL);
            return 0;
        default: return 0;
        }
    default: break;
    }
    return WinDefDlgProc(dlg, msg, mp1, mp2);
}

// Where the dialog starts: szFullFile may name a directory, or a directory and a name (or a
// pattern) for the field; otherwise the process's current directory with an empty field.
void startFrom(FileDialog* s, const char* given) {
    s->dir = currentDirectory();
    const std::string name(given, strnlen(given, CCHMAXPATH));
    if (name.empty()) return;
    const std::string full = fullName(s->dir, name);
    if (!isPattern(name) && isDirectory(full)) {
        s->dir = full;
        return;
    }
    const size_t slash = name.rfind('/');
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::string dir = slash == std::string::npos ? s->dir : fullName(s->dir, name.substr(0, slash + 1));
    if (!isDirectory(dir)) return;
    s->dir = dir;
    if (isPattern(last))
        s->pattern = last == "*" ? "" : last;
    else
        s->startName = last;
}

}  // namespace

// The dialog is always a top-level window; hwndParent only places it when FDS_CENTER is not given.
HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild) {
    if (!pfild) return 0;
    pfild->lReturn = 0;
    if (pfild->cbSize < sizeof(FILEDLG) || !sys().hab || !sys().desktop) return 0;

    FileDialog state;
    state.fd = pfild;
    state.parent = hwndParent;
    state.saveAs = (pfild->fl & FDS_SAVEAS_DIALOG) != 0;
    state.title = pfild->pszTitle ? pfild->pszTitle : state.saveAs ? "Save As" : "Open";
    startFrom(&state, pfild->szFullFile);

    DLGTITEM items[kItemCount];
    std::copy(std::begin(kItems), std::end(kItems), items);
    items[0].pszText = state.title.c_str();
    if (pfild->pszOKButton) items[kOkItem].pszText = pfild->pszOKButton;
    const DLGTEMPLATE tmpl{0, kItemCount, items};

    HWND dlg = dialogFromTemplate(HWND_DESKTOP, hwndOwner, FileDlgProc, &tmpl, &state);
    if (!dlg) return 0;
    const ULONG result = WinProcessDlg(dlg);
    Window* ownerFrame = frameOf(windowFromHandle(hwndOwner));
    WinDestroyWindow(dlg);
    if (ownerFrame && isVisible(ownerFrame)) WinSetActiveWindow(HWND_DESKTOP, ownerFrame->hwnd);
    // Cancel, Esc, closing the dialog and the end of the program all leave szFullFile alone.
    pfild->lReturn = result == DID_OK ? DID_OK : DID_CANCEL;
    return (HWND)TRUE;
}
