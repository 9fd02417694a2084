// document.cpp - the file that the view shows and the file that File > Save writes.
#include "shell/document.h"

#include <cstring>
#include <string>

#include <sys/stat.h>

#include "model/path.h"
#include "model/writer.h"
#include "shell/follow.h"
#include "shell/selection.h"
#include "shell/globals.h"
#include "shell/settings.h"
#include "shell/textload.h"
#include "shell/viewer.h"

CHAR help_file[260];

// The file that the view shows, by the name it was shown by; empty while it shows none.
static std::string viewedFile;

// Shows a file in the view. A file that cannot be read leaves the view, the save path and the
// record as they were, and the operator is told why; a file too large to show whole is shown as
// far as it goes, and the operator is told that too. TRUE when the file is shown.
BOOL ShowFile(HWND hwnd, PCSZ pszFile) {
    CHAR szReason[CCHMAXREASON];
    LONG lines = 0;
    TEXTSOURCE source;
    BOOL shown = load_file(pszFile, &lines, szReason, &source);
    if (shown) {
        TotalLines = lines;
        viewedFile = pszFile;
        FollowFile(hWndClient, pszFile, source);
        SelectNoLines(hWndClient);
    }
    if (szReason[0])
        WinMessageBox(HWND_DESKTOP, hwnd, szReason, szTitle, 0,
                      (shown ? MB_INFORMATION : MB_ERROR) | MB_OK | MB_MOVEABLE);
    return shown;
}

void ShowFileToBe(PCSZ pszFile) {
    TotalLines = 0;
    viewedFile = pszFile;
    FollowNothing(hWndClient);
    SelectNoLines(hWndClient);
}

void ShowFileAgain(HWND hwnd) {
    if (viewedFile.empty()) return;
    // The scroll position stays, as far as the new text reaches. A copy, as ShowFile sets the name.
    const std::string shown = viewedFile;
    ShowFile(hwnd, shown.c_str());
    ViewSetScrollRanges();
    WinInvalidateRect(hwnd, NULL, TRUE);
}

void ShowSavedFile(HWND hwnd, PCSZ pszSaved) {
    if (viewedFile.empty()) return;
    struct stat viewed, saved;
    bool same = viewedFile == pszSaved || (stat(viewedFile.c_str(), &viewed) == 0 && stat(pszSaved, &saved) == 0 &&
                                           viewed.st_dev == saved.st_dev && viewed.st_ino == saved.st_ino);
    if (same) ShowFileAgain(hwnd);
}

// The file chosen with File > Open is shown and becomes the file that File > Save writes.
// When it is a configuration file, its settings become the record's too.
void OpenChosenFile(HWND hwnd, PCSZ pszFile) {
    if (!ShowFile(hwnd, pszFile)) return;
    strcpy(filename, pszFile);
    ReadSettings(hwnd, pszFile);
}
