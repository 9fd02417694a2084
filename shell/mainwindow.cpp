// mainwindow.cpp - the main window: its procedure, its menu commands and the file it shows.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dialogs/dialogs.h"
#include "model/kiv_struct.h"
#include "model/path.h"
#include "model/replacefile.h"
#include "model/writer.h"
#include "pm.h"
#include "resources/resources.h"
#include "shell/mainwindow.h"
#include "shell/cmdline.h"
#include "shell/commands.h"
#include "shell/settings.h"
#include "shell/textload.h"
#include "shell/viewer.h"

HAB hab;
HWND hWndFrame;
HWND hWndClient;
CHAR szTitle[64];
FILE* output;
CHAR help_file[260];

// The file that the view shows, by the name it was shown by; empty while it shows none.
static std::string viewedFile;

// Shows a file in the view. A file that cannot be read leaves the view, the save path and the
// record as they were, and the operator is told why; a file too large to show whole is shown as
// far as it goes, and the operator is told that too. TRUE when the file is shown.
BOOL ShowFile(HWND hwnd, PCSZ pszFile) {
    CHAR szReason[CCHMAXREASON];
    LONG lines = 0;
    BOOL shown = load_file(pszFile, &lines, szReason);
    if (shown) {
        TotalLines = lines;
        viewedFile = pszFile;
    }
    if (szReason[0])
        WinMessageBox(HWND_DESKTOP, hwnd, szReason, szTitle, 0, (shown ? MB_INFORMATION : MB_ERROR) | MB_OK | MB_MOVEABLE);
    return shown;
}

void ShowFileToBe(PCSZ pszFile) {
    TotalLines = 0;
    viewedFile = pszFile;
}

void ShowSavedFile(HWND hwnd, PCSZ pszSaved) {
    if (viewedFile.empty()) return;
    struct stat viewed, saved;
    bool same = viewedFile == pszSaved || (stat(viewedFile.c_str(), &viewed) == 0 && stat(pszSaved, &saved) == 0 &&
                                           viewed.st_dev == saved.st_dev && viewed.st_ino == saved.st_ino);
    if (!same) return;
    // The scroll position stays, as far as the new text reaches. A copy, as ShowFile sets the name.
    const std::string shown = viewedFile;
    ShowFile(hwnd, shown.c_str());
    ViewSetScrollRanges();
    WinInvalidateRect(hwnd, NULL, TRUE);
}

// The file chosen with File > Open is shown and becomes the file that File > Save writes.
// When it is a configuration file, its settings become the record's too.
void OpenChosenFile(HWND hwnd, PCSZ pszFile) {
    if (!ShowFile(hwnd, pszFile)) return;
    strcpy(filename, pszFile);
    ReadSettings(hwnd, pszFile);
}

// File > Open.
static void OpenFile(HWND hwnd) {
    FILEDLG FileDlg;
    memset(&FileDlg, 0, sizeof FileDlg);
    FileDlg.cbSize = sizeof FileDlg;
    FileDlg.fl = FDS_OPEN_DIALOG | FDS_CENTER;
    WinFileDlg(HWND_DESKTOP, hWndClient, &FileDlg);
    if (FileDlg.lReturn == DID_OK) OpenChosenFile(hwnd, FileDlg.szFullFile);
    ViewSetScrollRanges();
    WinInvalidateRect(hwnd, NULL, TRUE);
}

MRESULT EXPENTRY ClientWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    BOOL bHandled = TRUE;
    MRESULT mReturn = 0;

    switch (msg) {
    case WM_CREATE:
        ViewCreate(hwnd);
        DisplayAbout(hwnd, szTitle);
        break;

    case WM_SIZE:
        ViewSize(mp2);
        break;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case IDM_OPEN:
            OpenFile(hwnd);
            break;
        case IDM_INSTRUCTIONS:
            ShowInstructions(hwnd);
            break;
        case IDM_ABOUT:
            DisplayAbout(hwnd, szTitle);
            break;
        case IDM_SAVE:
            if (SaveSettings(hwnd)) ShowSavedFile(hwnd, filename);
            break;
        case IDM_NEW:
            DisplayNew(hwnd, szTitle);
            break;
        case IDM_CONFIG1:
            DisplayConfig(hwnd, szTitle);
            break;
        case IDM_CONFIG2:
            DisplayConfig2(hwnd, szTitle);
            break;
        case IDM_CONFIG3:
            DisplayCallClasses(hwnd, szTitle);
            break;
        case IDM_CONFIG4:
            DisplayTimeTables(hwnd, szTitle);
            break;
        case IDM_CONFIG5:
            DisplayAllSettings(hwnd, szTitle);
            break;
        case IDM_VIEWLOG:
            ViewKivLog(hwnd);
            break;
        case IDM_GROUPSUPGRADE:
        case IDM_GROUPSNOTUPGRADE:
        case IDM_STATISTICS:
            TellNotCarriedOut(hwnd, SHORT1FROMMP(mp1));
            break;
        default:
            break;
        }
        // Every command also gets default processing.
        [[fallthrough]];
    default:
        bHandled = FALSE;
        break;

    case WM_CLOSE:
        // Unsaved changes are never dropped without a question; the default ends the program.
        if (!MayClose(hwnd)) break;
        bHandled = FALSE;
        break;

    case WM_PAINT:
        ViewPaint(hwnd);
        break;

    case WM_VSCROLL:
        ViewVScroll(hwnd, mp2);
        break;

    case WM_HSCROLL:
        ViewHScroll(hwnd, mp2);
        break;

    case WM_CHAR:
        // The arrow and page keys scroll; every other key ends here.
        if (ViewKey(mp1, mp2, &mReturn)) return mReturn;
        break;
    }

    if (!bHandled) mReturn = WinDefWindowProc(hwnd, msg, mp1, mp2);
    return mReturn;
}
