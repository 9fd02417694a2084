// commands.cpp - menu commands of the main window beyond opening, saving and the dialogs.
#include "shell/commands.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "model/path.h"
#include "resources/resources.h"
#include "shell/cmdline.h"
#include "shell/document.h"
#include "shell/find.h"
#include "shell/globals.h"
#include "shell/settings.h"
#include "shell/viewer.h"

// What the view shows has changed: scroll ranges for its lines, and everything repainted.
static void ShowNewContent(HWND hwnd) {
    ViewSetScrollRanges();
    WinInvalidateRect(hwnd, NULL, TRUE);
}

// Follows symbolic links. Whatever is not a directory counts, and a path that stat cannot reach
// counts as absent.
static BOOL IsFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Where the instructions may be, best first: the current directory (a copy of the operator's
// own), the data folder of the installation the program belongs to, and the program's folder.
static std::vector<std::string> InstructionPlaces() {
    // This first place stays relative, and PlaceShown knows it by the missing leading slash.
    std::vector<std::string> places = {SZ_INSTRUCTIONS};
    PSZ pszProgramDir = NULL;
    queryarguments(&pszProgramDir);
    if (pszProgramDir && pszProgramDir[0]) {
        char szPath[PATH_MAX];
        const std::string installed = std::string(pszProgramDir) + KIV_DATA_FROM_BINDIR "/" SZ_INSTRUCTIONS;
        // Nothing is put between the two, so the program's directory has to come with its closing
        // slash.
        const std::string beside = std::string(pszProgramDir) + SZ_INSTRUCTIONS;
        // AbsolutePath takes the ".." steps out of the names that the operator may be shown; a
        // path that does not fit is left out of the list, not shortened.
        for (const std::string& p : {installed, beside})
            if (AbsolutePath("/", p.c_str(), szPath, sizeof szPath)) places.push_back(szPath);
    }
    // The directory string belongs to this function once queryarguments has set it; without one,
    // free gets NULL, which does nothing.
    free(pszProgramDir);
    return places;
}

// A place as the operator is told it: the current directory by its name.
static std::string PlaceShown(const std::string& place) {
    char szDirectory[PATH_MAX];
    // When the current directory cannot be told, the bare file name has to do.
    if (place[0] == '/' || !getcwd(szDirectory, sizeof szDirectory)) return place;
    return std::string(szDirectory) + "/" + place;
}

void ShowInstructions(HWND hwnd) {
    const std::vector<std::string> places = InstructionPlaces();
    for (const std::string& place : places) {
        // The size test keeps the strcpy below within help_file: of its 260 bytes, one is for the
        // closing zero, so a place of 260 characters is passed over and the next one tried.
        if (!IsFile(place) || place.size() >= sizeof help_file) continue;
        strcpy(help_file, place.c_str());
        // The search ends at the first file found, even if it cannot be shown: ShowFile reports
        // that itself, and the later places are not tried.
        ShowFile(hwnd, help_file);
        ShowNewContent(hwnd);
        return;
    }
    std::string text = "The instructions, " SZ_INSTRUCTIONS ", are in none of these places:";
    for (const std::string& place : places) text += "\n" + PlaceShown(place);
    WinMessageBox(HWND_DESKTOP, hwnd, text.c_str(), szTitle, 0, MB_OK | MB_ERROR | MB_MOVEABLE);
    ShowNewContent(hwnd);
}

void ViewKivLog(HWND hwnd) {
    static CHAR szDialogTitle[] = "View KIV Log";
    FILEDLG FileDlg;
    // Zeroing first leaves every field that is not set below at null or 0.
    memset(&FileDlg, 0, sizeof FileDlg);
    FileDlg.cbSize = sizeof FileDlg;
    FileDlg.fl = FDS_OPEN_DIALOG | FDS_CENTER;
    FileDlg.pszTitle = szDialogTitle;
    WinFileDlg(HWND_DESKTOP, hWndClient, &FileDlg);
    // ShowFile, not OpenChosenFile: that would make the log the save target, and the next File >
    // Save would be aimed at it. After a cancelled dialog the old text stays and is only
    // repainted.
    if (FileDlg.lReturn == DID_OK) ShowFile(hwnd, FileDlg.szFullFile);
    ShowNewContent(hwnd);
}

// One menu command and the message that answers it. A command is added by a new row in the table
// below; the code that searches it stays as it is.
struct NotCarriedOut {
    USHORT idCommand;
    const char* text;
};

static const NotCarriedOut notCarriedOut[] = {
    {IDM_GROUPSUPGRADE,
     "Groups to Upgrade: this version does not edit the groups that verified callers are moved to yet.\n"
     "The group that a verified caller gets in each class of call, with its flags, levels and limits, "
     "is set in Configuration > 3 Call Classes."},
    {IDM_GROUPSNOTUPGRADE,
     "Groups Not To Upgrade: this version does not edit the groups that are left as they are yet.\n"
     "The group that a verified caller gets in each class of call, with its flags, levels and limits, "
     "is set in Configuration > 3 Call Classes."},
    {IDM_STATISTICS,
     "Statistics: this version does not show the verifier's statistics yet.\n"
     "Kiv-Control > View KIV Log shows the verifier's log file instead."},
};

// A command without a row in the table shows nothing.
void TellNotCarriedOut(HWND hwnd, USHORT idCommand) {
    for (const NotCarriedOut& n : notCarriedOut)
        if (n.idCommand == idCommand)
            WinMessageBox(HWND_DESKTOP, hwnd, n.text, szTitle, 0, MB_OK | MB_INFORMATION | MB_MOVEABLE);
}

// A name that no file has yet, in a folder that there is: the file that Save will create. A
// dangling link is not one: it is reported as a file that cannot be opened.
static BOOL IsFileToBe(PCSZ pszFile) {
    struct stat st;
    if (!pathFits(pszFile) || lstat(pszFile, &st) == 0 || errno != ENOENT) return FALSE;
    const char* slash = strrchr(pszFile, '/');
    const std::string folder = slash ? std::string(pszFile, (size_t)(slash - pszFile) + 1) : std::string(".");
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void OpenFileAtStart(HWND hwnd, PCSZ pszFile) {
    if (!IsFileToBe(pszFile)) {
        OpenChosenFile(hwnd, pszFile);
        ShowNewContent(hwnd);
        ShowTitle(hwnd);
        return;
    }
    // As an editor starts a new file: an empty configuration, said once, that Save writes there.
    strcpy(filename, pszFile);
    ShowFileToBe(pszFile);
    ShowNewContent(hwnd);
    ShowTitle(hwnd);
    const std::string text = std::string(pszFile) +
                             " does not exist yet: File > Save will create it with your settings.";
    WinMessageBox(HWND_DESKTOP, hwnd, text.c_str(), szTitle, 0, MB_OK | MB_INFORMATION | MB_MOVEABLE);
}

void ShowTitle(HWND hwnd, BOOL justSaved) {
    static std::string savedTo;  // the file that the last save wrote, while nothing has changed since
    if (justSaved)
        savedTo = filename;
    else if (SettingsChanged() || savedTo != filename)
        savedTo.clear();
    std::string title = szTitle;
    if (filename[0]) {
        const char* slash = strrchr(filename, '/');
        const std::string name = slash && slash[1] ? slash + 1 : filename;
        title = (SettingsChanged() ? "*" : "") + name + (savedTo.empty() ? "" : " (saved)") + " \xE2\x80\x93 " +
                szTitle;  // an en dash
    }
    // What a search has to say, where Save says that it saved, without a box to dismiss.
    if (FindNote()[0]) title += std::string(" \xE2\x80\x93 Find: ") + FindNote();
    const HWND frame = WinQueryWindow(hwnd, QW_PARENT);
    CHAR szShown[CCHMAXPATH + 96];
    WinQueryWindowText(frame, sizeof szShown, szShown);
    if (title != szShown) WinSetWindowText(frame, title.c_str());
}
