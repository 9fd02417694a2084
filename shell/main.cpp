// main.cpp - start-up and shutdown: the command line, the main window and the message loop.
#include <csignal>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/path.h"
#include "model/replacefile.h"
#include "pm.h"
#include "resources/resources.h"
#include "shell/cmdline.h"
#include "shell/commands.h"
#include "shell/globals.h"
#include "shell/mainwindow.h"
#include "shell/settingscli.h"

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
    if (status != CMDLINE_RUN && status != CMDLINE_SETTINGS) return status;
    // A reader that goes away and a file-size limit are failures of a save to report, not the end.
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);

    // A save written in place that a kill cut short is undone before anything else reads the file.
    for (const std::string& undone : undoInterruptedSaves())
        fprintf(stderr, "kivconfig: %s: a save was cut short when the program ended; its earlier content is back\n",
                undone.c_str());
    if (status == CMDLINE_SETTINGS) return RunSettingsCommand(argc, argv);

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
