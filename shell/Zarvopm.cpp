// Zarvopm.cpp - start-up and shutdown, the main window procedure and its menu commands.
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
#include "shell/Zarvopm.h"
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

// "debug.output" in the current directory, created empty. Only a regular file of that name with
// no other names is emptied: a symbolic link, a FIFO, a device or a file linked elsewhere is left
// alone (think of the program started in /tmp), and nothing here waits. NULL when there is none.
static FILE* OpenDebugOutput(void) {
    static const char szName[] = "debug.output";
    struct stat info;
    if (lstat(szName, &info) == 0 && !(S_ISREG(info.st_mode) && info.st_nlink == 1)) return NULL;
    int fd = open(szName, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return NULL;
    // Checked again on what was opened, in case the name changed hands in between.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 ||
        (info.st_size != 0 && ftruncate(fd, 0) != 0)) {
        close(fd);
        return NULL;
    }
    FILE* file = fdopen(fd, "w");
    if (!file) close(fd);
    return file;
}

int main(int argc, char* argv[]) {
    HMQ hmq;
    QMSG qmsg;
    ULONG flFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                         FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ICON | FCF_AUTOICON;
    static CHAR szClientClass[] = "CLIENT";

    PCSZ pszStartFile = NULL;
    int status = ParseCommandLine(argc, argv, &pszStartFile);
    if (status != CMDLINE_RUN) return status;
    // A reader that goes away and a file-size limit are failures of a save to report, not the end.
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);

    // A save written in place that a kill cut short is undone before anything else reads the file.
    for (const std::string& undone : undointerruptedsaves())
        fprintf(stderr, "kivconfig: %s: a save was cut short when the program ended; its earlier content is back\n",
                undone.c_str());

    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    argtest = argv;
    WinRegisterClass(hab, szClientClass, ClientWndProc, CS_SIZEREDRAW, 0);
    WinLoadString(hab, NULLHANDLE, ID_RESOURCE, sizeof szTitle, szTitle);
    hWndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_MAXIMIZED, &flFrameFlags, szClientClass, szTitle, 0,
                                   NULLHANDLE, ID_RESOURCE, &hWndClient);
    output = OpenDebugOutput();
    if (pszStartFile) OpenFileAtStart(hWndClient, pszStartFile);

    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);

    if (output) fclose(output);
    WinDestroyWindow(hWndFrame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
#if defined(KIV_QUICK_EXIT) && !defined(__SANITIZE_ADDRESS__)
    // Everything is written and closed and the window system has shut down. What is left, the
    // destructors and the libraries' own clean-up, only frees memory that the end of the process
    // frees anyway, and maps in the libraries' clean-up code just for that (some 50 us of a run).
    // A build that checks for leaks ends as usual.
    fflush(NULL);
    _exit(0);
#else
    return 0;
#endif
}
